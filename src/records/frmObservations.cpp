/*
 * Records an observation for the pasture chosen on the map. Data1 lists every observation type by
 * name for the type box; fillPasture only fills or clears the pasture fields and turns Add on.
 * cmdAdd_Click checks pasture, type, value or notes, and the number, then typeIsListed finds the
 * type or adds it with the farmer's consent, and the observation is written through
 * writeWhileThere keyed on the pasture. After a save, the type list is reloaded so that a newly
 * added type shows up.
 */
#include "records/frmObservations.h"
#include "records/PastureFields.h"

#include "startup/Globals.h"
#include "startup/Helpers.h"
#include "platform/BoundControls.h"
#include "platform/DataControl.h"
#include "platform/DateTimePicker.h"
#include "platform/EngineError.h"
#include "platform/NumberText.h"
#include "platform/OncePerPress.h"
#include "platform/WindowGeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace {

// The longest name the list of observation types takes.
constexpr int MaxTypeName = 30;

void caption(const QString &text, QWidget *parent, int top)
{
    auto *label = new QLabel(text, parent);
    setGeometryTwips(label, 120, top, 1700, 255);
}

} // namespace

frmObservations::frmObservations(QWidget *parent) : ToolWindow("frmObservations", "Observations", "Observations", false, parent)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    m_pasture = addPastureFields(this, 120, 120);

    caption("Date", this, 660);
    DTPicker1 = new DateTimePicker(this);
    DTPicker1->setObjectName("DTPicker1");
    setGeometryTwips(DTPicker1, 1920, 620, 2220, 315);

    caption("Type of Observation", this, 1140);
    Data1 = new DataControl(this);
    Data1->setObjectName("Data1");
    Data1->setDatabase(DB);
    // No filter: every observation type, sorted by name.
    Data1->setRecordSource("tblObservation_Type", {}, {}, "TypeName");
    Data1->refresh();
    cboObservationType = new BoundCombo(Data1, {{"Name", "TypeName"}, {"Index", "Index", false}}, this);
    cboObservationType->setObjectName("cboObservationType");
    // Typed text stays as typed: nothing completes it, nothing adds it to the list.
    cboObservationType->setCompleter(nullptr);
    cboObservationType->setInsertPolicy(QComboBox::NoInsert);
    setGeometryTwips(cboObservationType, 1920, 1100, 3000, 315);
    cboObservationType->setText(QString());

    caption("Value", this, 1620);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName("txtValue");
    setGeometryTwips(txtValue, 1920, 1580, 1500, 315);

    caption("Notes", this, 2100);
    txtNotes = new QPlainTextEdit(this);
    txtNotes->setObjectName("txtNotes");
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the buttons, as in every other box.
    txtNotes->setTabChangesFocus(true);
    setGeometryTwips(txtNotes, 1920, 2060, 3000, 1200);

    cmdCancel = new QPushButton("Close", this);
    cmdCancel->setObjectName("cmdCancel");
    setGeometryTwips(cmdCancel, 2520, 3500, 1095, 375);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    cmdAdd = new QPushButton("Add", this);
    cmdAdd->setObjectName("cmdAdd");
    setGeometryTwips(cmdAdd, 3825, 3500, 1095, 375);
    // Add stays off until fillPasture runs for the first time.
    cmdAdd->setEnabled(false);
    connectOncePerPress(cmdAdd, [this] { cmdAdd_Click(); });
}

void frmObservations::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    cmdAdd->setEnabled(true);
    // No per-pasture list here, so only the pasture fields change.
    showOrEmpty([&] { m_pasture.fill(name, key); }, [this] { m_pasture.clear(); });
}

bool frmObservations::readValue(QVariant &value) const
{
    const QString text = txtValue->text();
    if (text.isEmpty()) {
        // An empty box gives a Null value and counts as valid, so an observation with notes only
        // stores no value.
        value = QVariant();
        return true;
    }
    const std::optional<double> number = readNumber(text);
    // Text readNumber cannot read, such as "abc", makes the caller refuse the observation.
    if (!number)
        return false;
    value = *number;
    return true;
}

bool frmObservations::typeIsListed(const QString &type)
{
    // casefold on both sides makes "Grass" match "grass"; the observation still stores the type as
    // it was typed.
    if (DB.first("SELECT [Index] FROM tblObservation_Type WHERE casefold(TypeName) = casefold(?)", {type}).count() > 0)
        return true;
    // The length is checked only for names not yet listed; the message's 30 matches MaxTypeName.
    if (type.size() > MaxTypeName) {
        message("Name cannot be more than 30 characters long!", QMessageBox::Ok, QMessageBox::Warning);
        cboObservationType->setFocus();
        return false;
    }
    if (message(type + " does not exist as an observation type. Do you wish to add it?",
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Question)
        != QMessageBox::Yes) {
        message("Observation not recorded because the observation type is not valid.", QMessageBox::Ok,
                QMessageBox::Information);
        cboObservationType->setFocus();
        return false;
    }
    // Runs inside cmdAdd_Click's try, so a failed insert is shown there and nothing is recorded.
    DB.insert("tblObservation_Type", {"TypeName"}, {type});
    return true;
}

void frmObservations::cmdAdd_Click()
{
    if (!m_pasture.chosen()) {
        message("Please choose a pasture on the map.", QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    const QString type = cboObservationType->text();
    if (type.isEmpty()) {
        message("Please choose a observation type.", QMessageBox::Ok, QMessageBox::Information);
        cboObservationType->setFocus();
        return;
    }
    // Either a value or notes is enough; only both empty is refused.
    if (txtValue->text().isEmpty() && txtNotes->toPlainText().isEmpty()) {
        message("Please enter a value or notes.", QMessageBox::Ok, QMessageBox::Information);
        txtValue->setFocus();
        return;
    }
    QVariant value;
    if (!readValue(value)) {
        message("Value must be a number!", QMessageBox::Ok, QMessageBox::Information);
        txtValue->setFocus();
        return;
    }
    try {
        // A type added here stays in the list even when the observation is then not written.
        if (!typeIsListed(type))
            return;
        const qint64 pasture = m_pasture.pasture;
        // The insert runs inside writeWhileThere on tblPasture; false means the pasture row was
        // not found.
        const bool added = writeWhileThere("tblPasture", pasture, [&] {
            DB.insert("tblObservation", {"PastureIndex", "Date", "Type", "Value", "Note"},
                      {pasture, toDbDateTime(DTPicker1->dateTime()), type, value, BlankToNull(txtNotes->toPlainText())});
        });
        if (!added) {
            message(PastureGone, QMessageBox::Ok, QMessageBox::Information);
            return;
        }
    } catch (const EngineError &e) {
        message(e.text());
        return;
    }
    message("Observation Added!", QMessageBox::Ok, QMessageBox::Information);
    // The observation is already saved, so a failed reload is only reported.
    try {
        Data1->refresh();
    } catch (const EngineError &e) {
        message(e.text());
    }
    // Everything but the date is cleared for the next observation.
    cboObservationType->setText(QString());
    txtValue->clear();
    txtNotes->clear();
    cboObservationType->setFocus();
}
