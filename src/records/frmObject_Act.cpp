/*
 * Records an activity on one object of the pasture chosen on the map. The window opens with Add
 * disabled and the object list bound to a placeholder filter; fillPasture enables Add and, through
 * showOrEmpty, either fills the pasture fields and lists that pasture's objects or clears them and
 * lists those of NoPasture. cmdAdd_Click checks pasture, object and notes in that order, then
 * writes the activity through writeWhileThere keyed on the chosen object. When that write reports
 * false, the object is taken as gone and the list is reloaded.
 */
#include "records/frmObject_Act.h"
#include "records/PastureFields.h"

#include "startup/Globals.h"
#include "startup/Helpers.h"
#include "platform/BoundControls.h"
#include "platform/ChoiceOnly.h"
#include "platform/DataControl.h"
#include "platform/DateTimePicker.h"
#include "platform/EngineError.h"
#include "platform/OncePerPress.h"
#include "platform/WindowGeometry.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

void caption(const QString &text, QWidget *parent, int top)
{
    auto *label = new QLabel(text, parent);
    setGeometryTwips(label, 120, top, 855, 255);
}

} // namespace

frmObject_Act::frmObject_Act(QWidget *parent)
    : ToolWindow("frmObject_Act", "Object Activities", "Objects Activities", false, parent)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    m_pasture = addPastureFields(this, 120, 120);

    caption("Object", this, 600);
    Data1 = new DataControl(this);
    Data1->setObjectName("Data1");
    Data1->setDatabase(DB);
    // showObjects replaces this Index filter with a PastureIndex filter once a pasture is chosen.
    Data1->setRecordSource("tblObject", "[Index] = ?", {-1}, "Name");
    Data1->refresh();
    // cmdAdd_Click reads the Index field of the chosen entry back through currentField.
    cboObject = new BoundCombo(Data1, {{"Name", "Name"}, {"Index", "Index", false}}, this);
    cboObject->setObjectName("cboObject");
    setGeometryTwips(cboObject, 1080, 560, 3000, 315);
    discardTyping(cboObject);
    // No object starts chosen, so the empty-text check in cmdAdd_Click makes the farmer pick one.
    cboObject->setText(QString());

    caption("Date", this, 1080);
    DTPicker1 = new DateTimePicker(this);
    DTPicker1->setObjectName("DTPicker1");
    setGeometryTwips(DTPicker1, 1080, 1040, 2220, 315);

    caption("Notes", this, 1560);
    txtNotes = new QPlainTextEdit(this);
    txtNotes->setObjectName("txtNotes");
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the buttons, as in every other box.
    txtNotes->setTabChangesFocus(true);
    setGeometryTwips(txtNotes, 1080, 1520, 3900, 1400);

    cmdCancel = new QPushButton("Close", this);
    cmdCancel->setObjectName("cmdCancel");
    setGeometryTwips(cmdCancel, 2580, 3120, 1095, 375);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    cmdAdd = new QPushButton("Add", this);
    cmdAdd->setObjectName("cmdAdd");
    setGeometryTwips(cmdAdd, 3885, 3120, 1095, 375);
    // Add stays off until fillPasture runs for the first time.
    cmdAdd->setEnabled(false);
    connectOncePerPress(cmdAdd, [this] { cmdAdd_Click(); });
}

void frmObject_Act::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    cmdAdd->setEnabled(true);
    // The first callback fills the pasture fields and lists that pasture's objects; the second
    // clears the fields and lists the objects of NoPasture.
    showOrEmpty([&] { showObjects(m_pasture.fill(name, key)); },
                [this] {
                    m_pasture.clear();
                    showObjects(NoPasture);
                });
}

void frmObject_Act::showObjects(qint64 pasture)
{
    Data1->setRecordSource("tblObject", "PastureIndex = ?", {pasture}, "Name");
    Data1->refresh();
    // The object shown before may belong to another pasture, so the choice is emptied after each
    // reload.
    cboObject->setText(QString());
}

void frmObject_Act::cmdAdd_Click()
{
    if (!m_pasture.chosen()) {
        message("Please choose a pasture on the map.", QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    if (cboObject->text().isEmpty()) {
        message("Please choose an object.", QMessageBox::Ok, QMessageBox::Information);
        cboObject->setFocus();
        return;
    }
    if (txtNotes->toPlainText().isEmpty()) {
        message("Please enter notes.", QMessageBox::Ok, QMessageBox::Information);
        txtNotes->setFocus();
        return;
    }
    // The key is read once, so the existence check and the insert use the same object.
    const QVariant object = cboObject->currentField("Index");
    try {
        // The insert runs inside writeWhileThere on tblObject; a false result means the object row
        // was not found.
        const bool added = writeWhileThere("tblObject", object, [&] {
            DB.insert("tblObject_Activities", {"ObjectIndex", "Date", "Note"},
                      {object, toDbDateTime(DTPicker1->dateTime()), BlankToNull(txtNotes->toPlainText())});
        });
        if (!added) {
            message("This object no longer exists. Please choose an object.", QMessageBox::Ok,
                    QMessageBox::Information);
            // Reloading drops the missing object from the list.
            showObjects(m_pasture.pasture);
            cboObject->setFocus();
            return;
        }
    } catch (const EngineError &e) {
        message(e.text());
        return;
    }
    message("Activity Added!", QMessageBox::Ok, QMessageBox::Information);
    // Object and date stay as they were, so another activity on the same object needs only new
    // notes.
    txtNotes->clear();
    cboObject->setFocus();
}
