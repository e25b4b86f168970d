/*
 * Works out a pasture's summary figures: head and animal units of its open batches, size and
 * seasonal capacity, AUMs used and per day, stocking rate and days to out. The unit, AUM and days
 * figures come from GrazingFigures; the head counts and characteristics are read here, and format
 * gives each figure the same two-decimal text.
 */
#include "records/SummaryFigures.h"

#include "platform/NumberText.h"
#include "startup/GrazingFigures.h"

namespace SummaryFigures {

QList<AnimalCount> currentAnimals(const Database &db, qint64 pasture, const QDateTime &now)
{
    // A batch is open while DateOut is null, and one entered at or after now is not counted.
    // Grouping sums per type: open batches of 10 and 5 of one type give one row of 15. A type key
    // with no type row gives an empty name.
    const Rows rows = db.query("SELECT m.AnimalTypeIndex, t.Name, SUM(m.[Count]) AS [Count] "
                               "FROM tblMovement m LEFT JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                               "WHERE m.PastureIndex = ? AND m.DateOut IS NULL AND m.DateIn < ? "
                               "GROUP BY m.AnimalTypeIndex",
                               {pasture, toDbDateTime(now)});
    QList<AnimalCount> animals;
    for (const Row &row : rows)
        animals.append({row.value("Name").toString(), row.value("Count").toLongLong(),
                        row.value("AnimalTypeIndex").toLongLong()});
    return animals;
}

std::optional<double> currentAnimalUnits(const Database &db, qint64 pasture, const QDateTime &now)
{
    return GrazingFigures::animalUnits(db, pasture, now, false);
}

Characteristics characteristics(const Database &db, qint64 pasture)
{
    const Row row = db.first("SELECT [Size], Capacity_Season FROM tblPasture_Characteristics WHERE PastureIndex = ?",
                             {pasture});
    Characteristics found;
    if (!row.isNull("Size"))
        found.size = row.value("Size").toDouble();
    // A missing row or a null capacity reads as 0.
    found.capacity = row.value("Capacity_Season").toDouble();
    return found;
}

double aumsSeasonToDate(const Database &db, qint64 pasture, const QDate &seasonStart, const QDate &today)
{
    return GrazingFigures::aumsUsed(db, pasture, seasonStart, today, GrazingFigures::Batches::OpenOnly);
}

double aumsPerDay(const Database &db, qint64 pasture)
{
    return GrazingFigures::aumsPerDay(db, pasture);
}

QString stockingRate(const QString &shownAnimalUnits, std::optional<double> size)
{
    if (!size || *size == 0)
        return EmptyFigure;
    // The fixed "0.00" of an empty sum may not read in the user's number
    // form; it reads as 0 all the same.
    return format(readNumber(shownAnimalUnits).value_or(0) / *size);
}

std::optional<qint64> daysToOut(double aumsLeft, double aumsPerDay)
{
    return GrazingFigures::daysToOut(aumsLeft, aumsPerDay);
}

QString format(double value)
{
    return twoDecimals(value);
}

} // namespace SummaryFigures
