#pragma once

#include "mainwindow/ToolWindow.h"

class QPushButton;

// Records an observation of the pasture clicked on the map.
class frmObservations : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmObservations(QWidget *parent);

private:
    QPushButton *cmdAdd;
};
