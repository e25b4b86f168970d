#include "records/frmObject_Act.h"
#include "records/PastureFields.h"

#include "startup/Globals.h"
#include "platform/BoundControls.h"
#include "platform/ChoiceOnly.h"
#include "platform/DataControl.h"
#include "platform/WindowGeometry.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

frmObject_Act::frmObject_Act(QWidget *parent)
    : ToolWindow("frmObject_Act", "Object Activities", "Objects Activities", false, parent)
{
    m_pasture = addPastureFields(this, 120, 120);

    Data1 = new DataControl(this);
    Data1->setObjectName("Data1");
    Data1->setDatabase(DB);
    Data1->setRecordSource("tblObject", "[Index] = ?", {-1}, "Name");
    Data1->refresh();

    auto *objectLabel = new QLabel("Object", this);
    setGeometryTwips(objectLabel, 120, 600, 855, 255);
    cboObject = new BoundCombo(Data1, {{"Name", "Name"}, {"Index", "Index", false}}, this);
    cboObject->setObjectName("cboObject");
    setGeometryTwips(cboObject, 1080, 560, 3000, 315);
    discardTyping(cboObject);
    cboObject->setText(QString());

    cmdAdd = new QPushButton("Add", this);
    cmdAdd->setObjectName("cmdAdd");
    setGeometryTwips(cmdAdd, 3600, 3600, 1095, 375);
    cmdAdd->setEnabled(false);
}

void frmObject_Act::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    cmdAdd->setEnabled(true);
    const QString pasture = m_pasture.fill(name, key);
    Data1->setRecordSource("tblObject", "PastureIndex = ?", {pasture.toLongLong()}, "Name");
    Data1->refresh();
    cboObject->setText(QString());
}
