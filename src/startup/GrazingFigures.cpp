#include "startup/GrazingFigures.h"

#include <cmath>

namespace GrazingFigures {

namespace {

std::optional<double> sum(const Row &row)
{
    const QVariant value = row.value(0);
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

} // namespace

std::optional<double> animalUnits(const Database &db, qint64 pasture, const QDateTime &moment, bool atMoment)
{
    const QString before = atMoment ? "<=" : "<";
    return sum(db.first("SELECT SUM(t.Unit * m.[Count]) AS SumUnits "
                        "FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                        "WHERE m.PastureIndex = ? AND m.DateOut IS NULL AND m.DateIn " + before + " ?",
                        {pasture, toDbDateTime(moment)}));
}

double aumsUsed(const Database &db, qint64 pasture, const QDate &from, const QDate &to, Batches batches)
{
    // Dates are stored as text that orders as it reads, so max() and min()
    // take the later entry and the earlier exit; date() drops the time of day.
    const QString which = batches == Batches::OpenOnly ? " AND m.DateOut IS NULL" : "";
    const QString end = toDbDateTime(to.startOfDay());
    return sum(db.first("SELECT SUM(((max(julianday(date(min(coalesce(m.DateOut, ?), ?))) "
                        "- julianday(date(max(m.DateIn, ?))), 0) / 30) * m.[Count]) * t.Unit) AS SumAUMsSeasonToDate "
                        "FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                        "WHERE m.PastureIndex = ?" + which,
                        {end, end, toDbDateTime(from.startOfDay()), pasture}))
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

std::optional<qint64> daysToOut(double aumsLeft, double aumsPerDay)
{
    if (aumsPerDay <= 0 || aumsLeft <= 0)
        return std::nullopt;
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return qint64(std::nearbyint(aumsLeft / aumsPerDay));
}

} // namespace GrazingFigures
