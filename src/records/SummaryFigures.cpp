#include "records/SummaryFigures.h"

#include "platform/NumberText.h"

#include <cmath>

namespace SummaryFigures {

namespace {


std::optional<double> sum(const Row &row)
{
    const QVariant value = row.value(0);
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

} // namespace

QList<AnimalCount> currentAnimals(const Database &db, qint64 pasture, const QDateTime &now)
{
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
    return sum(db.first("SELECT SUM(t.Unit * m.[Count]) AS SumUnits "
                        "FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                        "WHERE m.PastureIndex = ? AND m.DateOut IS NULL AND m.DateIn < ?",
                        {pasture, toDbDateTime(now)}));
}

Characteristics characteristics(const Database &db, qint64 pasture)
{
    const Row row = db.first("SELECT [Size], Capacity_Season FROM tblPasture_Characteristics WHERE PastureIndex = ?",
                             {pasture});
    Characteristics found;
    if (!row.isNull("Size"))
        found.size = row.value("Size").toDouble();
    found.capacity = row.value("Capacity_Season").toDouble();
    return found;
}

double aumsSeasonToDate(const Database &db, qint64 pasture, const QDate &seasonStart, const QDate &today)
{
    // Dates are stored as text that orders as it reads, so max() takes the
    // later of DateIn and the season start; date() drops the time of day.
    return sum(db.first("SELECT SUM(((max(julianday(date(?)) - julianday(date(max(m.DateIn, ?))), 0) / 30) "
                        "* m.[Count]) * t.Unit) AS SumAUMsSeasonToDate "
                        "FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                        "WHERE m.PastureIndex = ? AND m.DateOut IS NULL",
                        {toDbDateTime(today.startOfDay()), toDbDateTime(seasonStart.startOfDay()), pasture}))
        .value_or(0);
}

double aumsPerDay(const Database &db, qint64 pasture)
{
    return sum(db.first("SELECT SUM(((1.0 / 30) * m.[Count]) * t.Unit) AS AUMsUsedInOneDay "
                        "FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                        "WHERE m.PastureIndex = ? AND m.DateOut IS NULL",
                        {pasture}))
        .value_or(0);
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
    if (aumsPerDay <= 0 || aumsLeft <= 0)
        return std::nullopt;
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return qint64(std::nearbyint(aumsLeft / aumsPerDay));
}

QString format(double value)
{
    return twoDecimals(value);
}

} // namespace SummaryFigures
