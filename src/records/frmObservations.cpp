#include "records/frmObservations.h"
#include "records/PastureFields.h"

#include "platform/WindowGeometry.h"

#include <QPushButton>

frmObservations::frmObservations(QWidget *parent) : ToolWindow("frmObservations", "Observations", "Observations", false, parent)
{
    m_pasture = addPastureFields(this, 120, 120);
    cmdAdd = new QPushButton("Add", this);
    cmdAdd->setObjectName("cmdAdd");
    setGeometryTwips(cmdAdd, 3600, 2500, 1095, 375);
    cmdAdd->setEnabled(false);
}

void frmObservations::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    cmdAdd->setEnabled(true);
    m_pasture.fill(name, key);
}
