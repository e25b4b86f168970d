#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The splash window of the start, shown again as the About box; at start
// (AppMode still empty) it has no button.
class frmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    // The splash that the start procedure showed, until the main window closes it.
    static void showAtStart();
    static void closeStartSplash();

private:
    QLabel *lblProductName;
    QLabel *lblVersion;
    QLabel *lblCompany;
    QLabel *lblCopyright;
    QPushButton *cmdOK;
};
