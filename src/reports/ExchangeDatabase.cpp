/*
 * Builds the exchange database that reports read. CreateExchangeDB replaces report.mdb with a
 * fresh copy of report.template. SummaryReport then opens that copy and fills it from DB with
 * pastures, animals, movements, observations and object activities for one map and date range. The
 * range's text dates become Bounds once, and every fill function reads them. Pasture figures pass
 * through asShown, so figures derived from them agree with the printed two-decimal values. All
 * inserts run in one transaction, and a failure commits what the engine still holds, closes the
 * copy and shows the error.
 */
#include "reports/ExchangeDatabase.h"

#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/NumberText.h"
#include "platform/Pointer.h"
#include "platform/ProgramFolder.h"
#include "reports/ReportDates.h"
#include "startup/Globals.h"
#include "startup/GrazingFigures.h"
#include "startup/SettingsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cerrno>

const DatabaseKind ExchangeDatabaseKind{.applicationId = 1450340468, .tables = {}};

namespace {

// Maps an errno from the copy to an engine error: a full disk or quota, a refused access (a
// read-only file system included), and anything else, zero included, as a path/file access error.
EngineError copyError(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return {ErrorNumber::DiskFull, "Disk full"};
    if (error == EACCES || error == EPERM || error == EROFS)
        return {ErrorNumber::PermissionDenied, "Permission denied"};
    return {ErrorNumber::PathFileAccess, "Path/File access error"};
}

// The template of an installed program folder is read-only; its copy is
// written by every run, so it gets the owner's write permission.
void copyTemplate(const QString &source, const QString &target)
{
    QFile in(source);
    // errno is read right after each failing call, before anything else can change it.
    if (!in.open(QIODevice::ReadOnly))
        throw copyError(errno);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw copyError(errno);
    QByteArray block;
    // Copied in 64 KiB blocks. read gives an empty block both at the end of the file and on a read
    // error, which in.error() tells apart after the loop.
    while (!(block = in.read(1 << 16)).isEmpty()) {
        // Cleared so that a short write that sets no errno maps to a path/file access error, not
        // to a stale errno.
        errno = 0;
        if (out.write(block) != block.size() || !out.flush())
            throw copyError(errno);
    }
    if (in.error() != QFileDevice::NoError)
        throw copyError(errno);
    out.close();
    // Owner read and write are added to the template's own permissions.
    if (!out.setPermissions(in.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw copyError(errno);
}

// A figure as its two-decimal text reads back, so that a figure computed
// from another agrees with the one the report shows.
double asShown(double value)
{
    // Text that cannot be read back counts as 0.
    return readNumber(twoDecimals(value)).value_or(0);
}

// The range's dates in the forms the queries and the figure functions take, computed once per
// report.
struct Bounds
{
    QString start;   // S at 00:00:00
    QString end;     // E at 11:59:59 PM
    QString endDate; // E at 00:00:00
    QDate first;     // S
    QDate last;      // E
};

Bounds boundsOf(const ReportRange &range)
{
    const QDate start = shortDateValue(range.startDate);
    const QDate end = shortDateValue(range.endDate);
    // The end bound is 23:59:59 of the last day, so an event at any time on that day is still
    // inside the range.
    return {toDbDateTime(start.startOfDay()), toDbDateTime(QDateTime(end, QTime(23, 59, 59))),
            toDbDateTime(end.startOfDay()), start, end};
}

void fillPastures(const Database &report, const ReportRange &range, const Bounds &bounds)
{
    // Read once, then written on every pasture row.
    const QString areaUnit = GetDBSetting(SettingKey::Unit);
    // The LEFT JOIN keeps pastures that have no characteristics row; their characteristic fields
    // come back null.
    const Rows pastures = DB.query(
        "SELECT p.[Index] AS PastureKey, p.BoxName, c.[Size], c.Capacity_Season, c.Capacity_Grazing, "
        "c.Number_Grazing, c.Sequence_Grazing, c.Terrain, c.Vegetation, c.Condition, c.Owner, c.Tenant, c.Legal "
        "FROM tblPasture p LEFT JOIN tblPasture_Characteristics c ON c.PastureIndex = p.[Index] "
        "WHERE p.MapIndex = ? ORDER BY p.BoxName",
        {range.mapKey});
    for (const Row &pasture : pastures) {
        const qint64 key = pasture.value("PastureKey").toLongLong();

        const std::optional<double> units =
            GrazingFigures::animalUnits(DB, key, QDateTime(bounds.last, QTime(23, 59, 59)), true);
        const double currentUnits = units ? asShown(*units) : 0;

        const QVariant size = pasture.value("Size");
        // Uses the already rounded units, and is 0 when the size is null or zero. For example,
        // 12.5 units on a size of 50 gives 0.25.
        const double stockingRate = size.isNull() || size.toDouble() == 0 ? 0 : asShown(currentUnits / size.toDouble());

        const double aumsUsed =
            GrazingFigures::aumsUsed(DB, key, bounds.first, bounds.last, GrazingFigures::Batches::ClosedToo);

        const double capacity = pasture.value("Capacity_Season").toDouble();
        // A null capacity reads as 0, and zero capacity gives 0 left rather than the negative of
        // the AUMs used.
        const double aumsLeft = capacity != 0 ? asShown(capacity - aumsUsed) : 0;

        QVariant projectedOut;
        // The unrounded left figure drives this; the date counts from today, not from the range
        // end, and stays null when daysToOut gives nothing.
        if (const std::optional<qint64> days =
                GrazingFigures::daysToOut(capacity - aumsUsed, GrazingFigures::aumsPerDay(DB, key)))
            projectedOut = toDbDateTime(QDate::currentDate().addDays(*days).startOfDay());

        report.insert("pastures",
                      {"MapName", "PastureName", "Size", "Capacity_Season", "Capacity_Grazing", "NumOfGrazings",
                       "GrazingRotationSeq", "Terrain", "Vegetation", "Condition", "Owner", "Tenant", "Legal", "Unit",
                       "CurrentAnimalUnits", "CurrentStockingRate", "AUMsSeasonToDate", "AUMsLeftThisSeason",
                       "ProjectedOutDate"},
                      {range.mapName, pasture.value("BoxName"), size, pasture.value("Capacity_Season"),
                       pasture.value("Capacity_Grazing"), pasture.value("Number_Grazing"),
                       pasture.value("Sequence_Grazing"), pasture.value("Terrain"), pasture.value("Vegetation"),
                       pasture.value("Condition"), pasture.value("Owner"), pasture.value("Tenant"),
                       pasture.value("Legal"), areaUnit, currentUnits, stockingRate, asShown(aumsUsed), aumsLeft,
                       projectedOut});
    }
}

void fillAnimals(const Database &report, const ReportRange &range, const Bounds &bounds)
{
    // Animals not yet out and in by the end bound, summed per pasture and animal type, with no
    // lower date bound. The LEFT JOIN keeps movements whose type row is missing, with a null name
    // and unit.
    const Rows rows = DB.query(
        "SELECT p.BoxName, t.Name, t.Unit, SUM(m.[Count]) AS [Count] "
        "FROM tblMovement m JOIN tblPasture p ON p.[Index] = m.PastureIndex "
        "LEFT JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
        "WHERE p.MapIndex = ? AND m.DateOut IS NULL AND m.DateIn <= ? "
        "GROUP BY m.PastureIndex, p.BoxName, m.AnimalTypeIndex, t.Name, t.Unit",
        {range.mapKey, bounds.end});
    for (const Row &row : rows)
        report.insert("animals", {"MapName", "PastureName", "AnimalType", "Count", "Unit"},
                      {range.mapName, row.value("BoxName"), row.value("Name"), row.value("Count"), row.value("Unit")});
}

void fillMovements(const Database &report, const ReportRange &range, const Bounds &bounds)
{
    // Moves in within the range, inclusive, summed per pasture, animal type and day in.
    const Rows ins = DB.query("SELECT p.BoxName, t.Name, m.DateIn AS MoveDate, SUM(m.[Count]) AS [Count] "
                              "FROM tblMovement m JOIN tblPasture p ON p.[Index] = m.PastureIndex "
                              "LEFT JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                              "WHERE p.MapIndex = ? AND m.DateIn >= ? AND m.DateIn <= ? "
                              "GROUP BY m.PastureIndex, p.BoxName, m.AnimalTypeIndex, t.Name, m.DateIn",
                              {range.mapKey, bounds.start, bounds.end});
    // Moves out within the range, summed the same way; a movement that is still open has no
    // DateOut and is left out.
    const Rows outs = DB.query("SELECT p.BoxName, t.Name, m.DateOut AS MoveDate, SUM(m.[Count]) AS [Count] "
                               "FROM tblMovement m JOIN tblPasture p ON p.[Index] = m.PastureIndex "
                               "LEFT JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                               "WHERE p.MapIndex = ? AND m.DateOut IS NOT NULL AND m.DateOut >= ? AND m.DateOut <= ? "
                               "GROUP BY m.PastureIndex, p.BoxName, m.AnimalTypeIndex, t.Name, m.DateOut",
                               {range.mapKey, bounds.start, bounds.end});
    const QStringList fields{"MapName", "PastureName", "AnimalType", "Count", "MoveType", "MoveDate"};
    // All in rows are written first, then all out rows, each tagged with its MoveType.
    for (const Row &row : ins)
        report.insert("movements", fields,
                      {range.mapName, row.value("BoxName"), row.value("Name"), row.value("Count"), "In",
                       row.value("MoveDate")});
    for (const Row &row : outs)
        report.insert("movements", fields,
                      {range.mapName, row.value("BoxName"), row.value("Name"), row.value("Count"), "Out",
                       row.value("MoveDate")});
}

void fillObservations(const Database &report, const ReportRange &range, const Bounds &bounds)
{
    // Observations within the range, inclusive, ordered by date and then type.
    const Rows rows = DB.query("SELECT p.BoxName, o.[Type], o.[Date], o.[Value], o.Note "
                               "FROM tblObservation o JOIN tblPasture p ON p.[Index] = o.PastureIndex "
                               "WHERE p.MapIndex = ? AND o.[Date] >= ? AND o.[Date] <= ? ORDER BY o.[Date], o.[Type]",
                               {range.mapKey, bounds.start, bounds.end});
    for (const Row &row : rows)
        report.insert("observations",
                      {"MapName", "PastureName", "ObservationType", "ObservationDate", "Value", "Note"},
                      {range.mapName, row.value("BoxName"), row.value("Type"), row.value("Date"), row.value("Value"),
                       row.value("Note")});
}

void fillActivities(const Database &report, const ReportRange &range, const Bounds &bounds)
{
    // An activity reaches its pasture only through its object's PastureIndex.
    const Rows rows = DB.query("SELECT p.BoxName, ob.ObjectType, ob.Name, a.[Date], a.Note "
                               "FROM tblObject_Activities a JOIN tblObject ob ON ob.[Index] = a.ObjectIndex "
                               "JOIN tblPasture p ON p.[Index] = ob.PastureIndex "
                               "WHERE p.MapIndex = ? AND a.[Date] >= ? AND a.[Date] <= ? ORDER BY a.[Date]",
                               {range.mapKey, bounds.start, bounds.end});
    for (const Row &row : rows)
        report.insert("object_activities",
                      {"MapName", "PastureName", "ObjectType", "ObjectName", "ActivityDate", "Note"},
                      {range.mapName, row.value("BoxName"), row.value("ObjectType"), row.value("Name"),
                       row.value("Date"), row.value("Note")});
}

} // namespace

bool CreateExchangeDB(QWidget *parent)
{
    const QString target = programPath("report.mdb");
    const QString source = programPath("report.template");
    // The old copy is removed first, so a failed run never leaves the previous run's data.
    QFile::remove(target);
    // A missing template is shown but returns true, so SummaryReport goes on to open the path.
    if (!QFileInfo::exists(source)) {
        MsgBox(parent, "Error File not found [" + QString::number(ErrorNumber::FileNotFound) + "] in CreateExchangeDB()");
        return true;
    }
    try {
        copyTemplate(source, target);
    } catch (const EngineError &e) {
        // A partly written copy is removed, so no report.mdb remains.
        QFile::remove(target);
        MsgBox(parent, "Error " + e.text() + " [" + QString::number(e.number()) + "] in CreateExchangeDB()");
        return false;
    }
    return true;
}

void SummaryReport(QWidget *window, const ReportRange &range)
{
    // Window messages run here, and one may close the window: a failure is
    // then shown without it.
    const QPointer<QWidget> parent(window);
    setScreenPointer(Qt::WaitCursor);
    QCoreApplication::processEvents();
    // False only when the copy failed, and its message has already been shown.
    if (!CreateExchangeDB(parent)) {
        setScreenPointer(Qt::ArrowCursor);
        return;
    }
    // Declared outside the try, so the catch can close it.
    Database report;
    try {
        report = Database::open(programPath("report.mdb"), ExchangeDatabaseKind);
        // One transaction for speed. After a failed statement the rows
        // written before it stay when the engine still holds them; when the
        // engine gave the transaction up (a full disk) there is nothing to
        // commit, and the statement's own error is the one shown.
        report.beginTransaction();
        const Bounds bounds = boundsOf(range);
        try {
            fillPastures(report, range, bounds);
            fillAnimals(report, range, bounds);
            fillMovements(report, range, bounds);
            fillObservations(report, range, bounds);
            fillActivities(report, range, bounds);
        } catch (const EngineError &) {
            if (report.inTransaction())
                report.commit();
            // Rethrown, so the outer catch closes the copy and shows this statement's error.
            throw;
        }
        report.commit();
    } catch (const EngineError &e) {
        // Closed before the message, so the copy is released while the farmer reads it.
        report.close();
        setScreenPointer(Qt::ArrowCursor);
        MsgBox(parent, "Error " + errorText(e, "SummaryReport()"));
        return;
    }
    report.close();
    setScreenPointer(Qt::ArrowCursor);
    // Pending events run once the cursor is back.
    QCoreApplication::processEvents();
}
