#include "records/frmPastureInfo.h"
#include "records/PastureFields.h"

#include "platform/WindowGeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
struct Box
{
    const char *name;
    const char *caption;
    int maxLength;
};

const Box Boxes[] = {
    {"txtSize", "Size", 0},
    {"txtCapacitySeason", "Capacity per Season", 0},
    {"txtCapacityGrazing", "Capacity per Grazing", 0},
    {"txtNumGrazing", "Number of Grazings", 0},
    {"txtSeqGrazing", "Sequence of Grazing", 0},
    {"txtTerrain", "Terrain", 50},
    {"txtVegetation", "Vegetation", 50},
    {"txtCondition", "Condition", 50},
    {"txtOwner", "Owner", 50},
    {"txtTenant", "Tenant", 255},
};
}

frmPastureInfo::frmPastureInfo(QWidget *parent)
    : ToolWindow("frmPastureInfo", "Pasture Info", "EditPastureInfo", false, parent)
{
    addPastureFields(this, 120, 120);
    int top = 600;
    for (const Box &box : Boxes) {
        auto *label = new QLabel(box.caption, this);
        setGeometryTwips(label, 120, top + 30, 1900, 255);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(box.name);
        if (box.maxLength > 0)
            edit->setMaxLength(box.maxLength);
        setGeometryTwips(edit, 2100, top, 2400, 315);
        top += 400;
    }
    cmdSave = new QPushButton("Save", this);
    cmdSave->setObjectName("cmdSave");
    setGeometryTwips(cmdSave, 3400, top + 100, 1095, 375);
    cmdSave->setEnabled(false);
}
