#include "records/frmPastureInfo.h"
#include "records/PastureFields.h"

#include "startup/Globals.h"
#include "startup/Helpers.h"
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
    const char *field;
};

const Box Boxes[] = {
    {"txtSize", "Size", 0, "Size"},
    {"txtCapacitySeason", "Capacity per Season", 0, "Capacity_Season"},
    {"txtCapacityGrazing", "Capacity per Grazing", 0, "Capacity_Grazing"},
    {"txtNumGrazing", "Number of Grazings", 0, "Number_Grazing"},
    {"txtSeqGrazing", "Sequence of Grazing", 0, "Sequence_Grazing"},
    {"txtTerrain", "Terrain", 50, "Terrain"},
    {"txtVegetation", "Vegetation", 50, "Vegetation"},
    {"txtCondition", "Condition", 50, "Condition"},
    {"txtOwner", "Owner", 50, "Owner"},
    {"txtTenant", "Tenant", 255, "Tenant"},
};
}

frmPastureInfo::frmPastureInfo(QWidget *parent)
    : ToolWindow("frmPastureInfo", "Pasture Info", "EditPastureInfo", false, parent)
{
    m_pasture = addPastureFields(this, 120, 120);
    int top = 600;
    for (const Box &box : Boxes) {
        auto *label = new QLabel(box.caption, this);
        setGeometryTwips(label, 120, top + 30, 1900, 255);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(box.name);
        if (box.maxLength > 0)
            edit->setMaxLength(box.maxLength);
        setGeometryTwips(edit, 2100, top, 2400, 315);
        m_boxes << edit;
        top += 400;
    }
    cmdSave = new QPushButton("Save", this);
    cmdSave->setObjectName("cmdSave");
    setGeometryTwips(cmdSave, 3400, top + 100, 1095, 375);
    cmdSave->setEnabled(false);
}

void frmPastureInfo::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    cmdSave->setEnabled(true);
    showCharacteristics(m_pasture.fill(name, key).toLongLong());
}

void frmPastureInfo::showCharacteristics(qint64 pasture)
{
    const Row row = DB.first("SELECT * FROM tblPasture_Characteristics WHERE PastureIndex = ?", {pasture});
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(row.count() == 0 ? QString() : NullToBlank(row.value(Boxes[i].field)).toString());
}
