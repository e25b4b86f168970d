/*
 * Sets up program folders for the report tests. The exchange template is built by running the
 * delivered SQL script, and the two report layouts are copied beside it. Each helper then puts one
 * record into the main database through DB, filling the columns the tests do not vary with fixed
 * values. The keys returned by map, pasture and type feed the later helpers, and exchange reads
 * back what a report run wrote into report.mdb.
 */
#include "ReportsFixture.h"

#include "reports/ExchangeDatabase.h"
#include "startup/Globals.h"

#include <QFile>

void installReportFiles(const TestFolder &folder)
{
    // No report test can run without the schema script, so if it cannot be read the whole run
    // ends.
    QFile script(QString(VERDANTA_DATA_DIR) + "/report.sql");
    if (!script.open(QIODevice::ReadOnly))
        qFatal("cannot read the exchange schema");
    // The template is created from the script rather than copied, so its tables are the ones the
    // script defines.
    Database::createFromScript(folder.file("report.template"), QString::fromUtf8(script.readAll()));
    for (const char *layout : {"summary.rpt", "compare.rpt"})
        QFile::copy(QString(VERDANTA_DATA_DIR) + "/" + layout, folder.file(layout));
}

ReportsFolder::ReportsFolder(const QString &under) : TestFolder(true, under)
{
    installReportFiles(*this);
}

qint64 ReportsFolder::map(const QString &name) const
{
    return DB.insert("tblMap", {"MapName", "Image"}, {name, "Map.jpg"});
}

qint64 ReportsFolder::pasture(qint64 map, const QString &name) const
{
    // The counter belongs to the folder and spans all maps, so pastures get box 0, 1, 2 and so on
    // in the order they are created. It is mutable so the const helpers can advance it.
    const int box = m_nextBox++;
    return DB.insert("tblPasture", {"MapIndex", "BoxIndex", "BoxName", "BoxColor", "BoxFontSize", "X1", "Y1", "X2", "Y2"},
                     {map, box, name, 65535, 12, 0, 0, 100, 100});
}

void ReportsFolder::characteristics(qint64 pasture, const QVariant &size, const QVariant &capacity) const
{
    DB.insert("tblPasture_Characteristics", {"PastureIndex", "Size", "Capacity_Season", "Terrain"},
              {pasture, size, capacity, "Rolling"});
}

qint64 ReportsFolder::type(const QString &name, double unit) const
{
    return DB.insert("tblAnimal_Type", {"Name", "Unit"}, {name, unit});
}

void ReportsFolder::batch(qint64 pasture, qint64 type, qint64 head, const QDateTime &in, const QDateTime &out) const
{
    // An invalid out time stores a NULL DateOut, which marks a batch still in the pasture.
    DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn", "DateOut"},
              {pasture, type, head, toDbDateTime(in), out.isValid() ? QVariant(toDbDateTime(out)) : QVariant()});
}

void ReportsFolder::observation(qint64 pasture, const QDateTime &when, const QString &type, const QString &note) const
{
    DB.insert("tblObservation", {"PastureIndex", "Date", "Type", "Value", "Note"},
              {pasture, toDbDateTime(when), type, 7.5, note});
}

void ReportsFolder::activity(qint64 pasture, const QString &objectType, const QString &object, const QDateTime &when,
                             const QString &note) const
{
    // Each call makes a new object row, so two activities of the same object become two objects.
    // The new row's key links the activity row to it.
    const qint64 key = DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                                 {pasture, objectType, object, "gate", toDbDateTime(at(1, 1))});
    DB.insert("tblObject_Activities", {"ObjectIndex", "Date", "Note"}, {key, toDbDateTime(when), note});
}

Rows ReportsFolder::exchange(const QString &sql) const
{
    return Database::open(file("report.mdb"), ExchangeDatabaseKind).query(sql);
}

QDateTime at(int month, int day, int year, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}
