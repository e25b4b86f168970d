#pragma once

#include "mainwindow/ToolWindow.h"

class QPushButton;

// Adds animals to the pasture clicked on the map.
class frmAddAnimals : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmAddAnimals(QWidget *parent);

private:
    QPushButton *cmdAdd;
};
