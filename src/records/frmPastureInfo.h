#pragma once

#include "mainwindow/ToolWindow.h"

class QPushButton;

// The characteristics of the pasture clicked on the map.
class frmPastureInfo : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmPastureInfo(QWidget *parent);

private:
    QPushButton *cmdSave;
};
