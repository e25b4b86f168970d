/*
 * Edits the objects kept in the pasture chosen on the map, in a grid bound to Data1, whose record
 * source is filtered by pasture index. Choosing another pasture or closing first stores or drops
 * any row still being typed, so it is saved under the pasture it was typed for. Before a row is
 * written, SSGrid1_BeforeUpdate stamps the chosen pasture into PastureIndex, checks the row with
 * refuseRow and turns typed dates into their stored form. Before a delete, an object that has
 * activities is refused; otherwise m_change.Deleting is set, and while it is set the update checks
 * return at once.
 */
#include "records/frmObjects.h"

#include "startup/DateText.h"
#include "startup/Globals.h"
#include "platform/BoundControls.h"
#include "platform/DataControl.h"
#include "platform/NumberText.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>

#include <cmath>

namespace {

// Milliseconds the GUI thread sleeps in activated and after a row is refused for having no
// pasture.
constexpr int PauseMs = 500;

// Dates stand in the grid in the locale's own order, as the farmer types
// them, and in the records as dates. A time of day typed after the date is
// kept, and shown so that the row saved again keeps it too.
QString shownDate(const QVariant &stored)
{
    // Stored dates are read in this fixed form; e.g. a stored time of 14:30:00 shows as "2:30 PM"
    // and 14:30:15 as "2:30:15 PM" after the date.
    const QDateTime moment = QDateTime::fromString(stored.toString(), "yyyy-MM-dd HH:mm:ss");
    const QTime time = moment.time();
    const QString date = NumericDateForm();
    if (time == QTime(0, 0))
        return moment.toString(date);
    return moment.toString(date + (time.second() == 0 ? " h:mm AP" : " h:mm:ss AP"));
}

QString storedDate(const QString &typed)
{
    // Goes the other way from shownDate: typed text is parsed by DateTimeValue and written back in
    // database form.
    return toDbDateTime(DateTimeValue(typed));
}

// A GPS position is a whole number that the 32-bit field holds.
bool isPosition(const QString &text)
{
    // Text readNumber cannot read fails; "12.5" fails the whole-number test, and "3000000000" lies
    // above INT_MAX.
    const std::optional<double> value = readNumber(text);
    return value && std::floor(*value) == *value && *value >= INT_MIN && *value <= INT_MAX;
}

} // namespace

frmObjects::frmObjects(QWidget *parent) : ToolWindow("frmObjects", "Setup Objects", "", true, parent)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    m_pasture = addPastureFields(this, 120, 120);

    Data1 = new DataControl(this);
    Data1->setObjectName("Data1");
    Data1->setDatabase(DB);
    // The source is set before the grid is built, so the grid binds to an empty pasture filter.
    showObjects(NoPasture);

    auto *caption = new QLabel("Objects", this);
    caption->setAlignment(Qt::AlignCenter);
    setGeometryTwips(caption, 120, 600, 10930, 255);
    // Date columns are shown through shownDate; the GPS columns pass through numberText and
    // storedNumber.
    SSGrid1 = new BoundGrid(Data1,
                            {{"Object Type", "ObjectType"}, {"Name", "Name"}, {"Location", "Location"},
                             {"Date In", "DateIn", true, shownDate}, {"Date Out", "DateOut", true, shownDate},
                             {"Notes", "Notes"}, {"GPS Lat", "Lat", true, numberText, storedNumber},
                             {"GPS Lon", "Lon", true, numberText, storedNumber}, {"Index", "Index", false},
                             {"PastureIndex", "PastureIndex", false}},
                            this);
    SSGrid1->setObjectName("SSGrid1");
    // Rows typed into the new-row line go through SSGrid1_BeforeUpdate, which gives them the
    // chosen pasture.
    SSGrid1->setAllowAddNew(true);
    SSGrid1->move(Twips::toPx(120), Twips::toPx(855));
    m_change.follow(SSGrid1);
    connect(SSGrid1, &BoundGrid::beforeUpdate, this, &frmObjects::SSGrid1_BeforeUpdate);
    connect(SSGrid1, &BoundGrid::beforeDelete, this, &frmObjects::SSGrid1_BeforeDelete);
    // Only the error code is shown to the farmer.
    connect(SSGrid1, &BoundGrid::dataError, this, [this](int code, const EngineError &) { message(QString::number(code)); });
    // Sizes the grid to the window once; the null event skips the base handler.
    resizeEvent(nullptr);
}

void frmObjects::activated()
{
    QThread::msleep(PauseMs);
}

// A row still being typed is stored for the pasture it was typed for, or
// refused with its message; a refused one does not come back with the window.
void frmObjects::closing()
{
    storeOrDropPendingRow();
    m_pasture.lblPasture->clear();
}

void frmObjects::storeOrDropPendingRow()
{
    // A row that stores is done; otherwise the refresh reloads from the database and discards it,
    // and if even that fails, Data1 is closed.
    if (SSGrid1->storePendingEdit())
        return;
    try {
        Data1->refresh();
    } catch (const EngineError &) {
        Data1->close();
    }
}

void frmObjects::resizeEvent(QResizeEvent *event)
{
    if (event)
        ToolWindow::resizeEvent(event);
    QCoreApplication::processEvents();
    // A dimension that would come out negative keeps what it had.
    const QSize outer = outerSizeTwips(this);
    QSize grid = SSGrid1->size();
    if (outer.width() - 350 >= 0)
        grid.setWidth(Twips::toPx(outer.width() - 350));
    if (outer.height() - 1500 >= 0)
        grid.setHeight(Twips::toPx(outer.height() - 1500));
    SSGrid1->resize(grid);
}

void frmObjects::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    // Stored while m_pasture still holds the old pasture, since SSGrid1_BeforeUpdate stamps
    // m_pasture.pasture into the row.
    storeOrDropPendingRow();
    showOrEmpty([&] { showObjects(m_pasture.fill(name, key)); },
                [this] {
                    m_pasture.clear();
                    showObjects(NoPasture);
                });
}

void frmObjects::showObjects(qint64 pasture)
{
    // Sorted by type, then by name within a type.
    Data1->setRecordSource("tblObject", "PastureIndex = ?", {pasture}, "ObjectType, Name");
    Data1->refresh();
}

void frmObjects::SSGrid1_BeforeUpdate(bool &cancel)
{
    if (m_change.Deleting)
        return;
    if (!m_pasture.chosen()) {
        message("Please choose a pasture before adding an object.", QMessageBox::Ok, QMessageBox::Warning);
        cancel = true;
        QThread::msleep(PauseMs);
        // Removes any object rows that were stored without a pasture.
        DB.execute("DELETE FROM tblObject WHERE PastureIndex IS NULL");
        return;
    }
    // Stamped before the checks, so even a refused row carries the chosen pasture.
    SSGrid1->setColumnText("PastureIndex", QString::number(m_pasture.pasture));
    if (refuseRow()) {
        cancel = true;
        return;
    }
    // Dates are converted only after refuseRow has passed them; an empty Date Out stays empty.
    SSGrid1->setColumnText("DateIn", storedDate(SSGrid1->columnText("DateIn")));
    if (!SSGrid1->columnText("DateOut").isEmpty())
        SSGrid1->setColumnText("DateOut", storedDate(SSGrid1->columnText("DateOut")));
}

bool frmObjects::refuseRow()
{
    struct Check
    {
        bool failed;
        const char *text;
        const char *field;
    };
    auto text = [this](const char *field) { return SSGrid1->columnText(field); };
    // Every condition is worked out up front, and the first failing one in this order wins; an
    // empty Date In therefore gets "Please fill in a date in." rather than the invalid-date
    // message, and a Lat of "45.5" gets "Latitude has to be a number."
    const Check checks[] = {
        {text("ObjectType").isEmpty(), "Please fill in a type.", "ObjectType"},
        {text("Name").isEmpty(), "Please fill in a name.", "Name"},
        {text("Location").isEmpty(), "Please fill in a location.", "Location"},
        {text("DateIn").isEmpty(), "Please fill in a date in.", "DateIn"},
        {!IsDate(text("DateIn")), "Date In is not a valid date.", "DateIn"},
        {!text("DateOut").isEmpty() && !IsDate(text("DateOut")), "Date Out is not a valid date.", "DateOut"},
        {!text("Lat").isEmpty() && !isPosition(text("Lat")), "Latitude has to be a number.", "Lat"},
        {!text("Lon").isEmpty() && !isPosition(text("Lon")), "Longitude has to be a number.", "Lon"},
    };
    for (const Check &check : checks) {
        if (check.failed) {
            message(check.text, QMessageBox::Ok, QMessageBox::Information);
            // Puts the cursor on the column that failed.
            SSGrid1->setCurrentColumn(check.field);
            return true;
        }
    }
    return false;
}

void frmObjects::SSGrid1_BeforeDelete(bool &cancel)
{
    const QVariant object = Data1->value("Index");
    // A row without an Index has nothing stored to check.
    if (object.isNull())
        return;
    // Activities point to their object through ObjectIndex, so an object with any activities
    // cannot be removed.
    if (DB.first("SELECT COUNT(*) AS Activities FROM tblObject_Activities WHERE ObjectIndex = ?", {object})
            .value("Activities")
            .toLongLong()
        > 0) {
        message("This object cannot be deleted because it has activities associated with it.", QMessageBox::Ok,
                QMessageBox::Warning);
        cancel = true;
        return;
    }
    // Lets the update checks stand aside while the delete goes through.
    m_change.Deleting = true;
}
