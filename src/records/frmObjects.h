#pragma once

#include "mainwindow/ToolWindow.h"

class BoundGrid;
class DataControl;
class QLabel;

// The objects kept in the pasture clicked on the map.
class frmObjects : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmObjects(QWidget *parent);

protected:
    void activated() override;
    void closing() override;

private:
    QLabel *lblPasture;
    DataControl *Data1;
    BoundGrid *SSGrid1;
};
