#pragma once

#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

class BoundCombo;
class DataControl;
class QPushButton;

// Records an activity done on one of the objects of the pasture clicked on the map.
class frmObject_Act : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmObject_Act(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

private:
    PastureFields m_pasture;
    DataControl *Data1;
    BoundCombo *cboObject;
    QPushButton *cmdAdd;
};
