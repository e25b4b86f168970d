#pragma once

#include <QLockFile>
#include <QMainWindow>
#include <memory>

// The program's one main window.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    // Creates the main window and runs its load step; gives nullptr when the
    // program is to end (another copy is running, or the load failed).
    static frmMain *load();
    static frmMain *instance();
    ~frmMain() override;

private:
    frmMain();
    bool Form_Load();

    std::unique_ptr<QLockFile> m_singleCopy;
};
