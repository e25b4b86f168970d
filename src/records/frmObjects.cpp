#include "records/frmObjects.h"
#include "records/PastureFields.h"

#include "startup/Globals.h"
#include "platform/BoundControls.h"
#include "platform/DataControl.h"
#include "platform/WindowGeometry.h"

#include <QLabel>
#include <QThread>

frmObjects::frmObjects(QWidget *parent) : ToolWindow("frmObjects", "Setup Objects", "", true, parent)
{
    m_pasture = addPastureFields(this, 120, 120);

    Data1 = new DataControl(this);
    Data1->setObjectName("Data1");
    Data1->setDatabase(DB);
    Data1->setRecordSource("tblObject", "PastureIndex = ?", {-1}, "ObjectType, Name");
    Data1->refresh();

    SSGrid1 = new BoundGrid(Data1,
                            {{"Object Type", "ObjectType"}, {"Name", "Name"}, {"Location", "Location"},
                             {"Date In", "DateIn"}, {"Date Out", "DateOut"}, {"Notes", "Notes"}, {"GPS Lat", "Lat"},
                             {"GPS Lon", "Lon"}, {"Index", "Index", false}, {"PastureIndex", "PastureIndex", false}},
                            this);
    SSGrid1->setObjectName("SSGrid1");
    setGeometryTwips(SSGrid1, 120, 600, 10900, 3300);
}

void frmObjects::activated()
{
    QThread::msleep(500);
}

void frmObjects::closing()
{
    m_pasture.lblPasture->clear();
}

void frmObjects::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    const QString pasture = m_pasture.fill(name, key);
    Data1->setRecordSource("tblObject", "PastureIndex = ?", {pasture.toLongLong()}, "ObjectType, Name");
    Data1->refresh();
}
