#pragma once

#include <QDialog>

// The help index, opened modally from the Help menu and the button bar.
class frmHelp : public QDialog
{
    Q_OBJECT
public:
    explicit frmHelp(QWidget *parent);
};
