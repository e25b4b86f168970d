#pragma once

#include "platform/Database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The figures of a pasture's grazing use against its seasonal capacity, from
// the pasture's open batches only; the grazing figures are summed as for the
// report (GrazingFigures), with the summary's own dates.
namespace SummaryFigures {

// What an empty sum or a missing figure shows.
inline const QString EmptyFigure = QStringLiteral("0.00");

struct AnimalCount
{
    QString name;
    qint64 count;
    qint64 typeKey;
};

// The head per animal type of the open batches that entered before now; in no particular order.
QList<AnimalCount> currentAnimals(const Database &db, qint64 pasture, const QDateTime &now);

// Count x Unit over the open batches that entered before now; none when there is nothing to sum.
std::optional<double> currentAnimalUnits(const Database &db, qint64 pasture, const QDateTime &now);

struct Characteristics
{
    std::optional<double> size;
    // Capacity_Season; 0 without a characteristics row or a value.
    double capacity = 0;
};

Characteristics characteristics(const Database &db, qint64 pasture);

// AUMs used by every open batch from the later of its DateIn and the season
// start up to today, counted in whole calendar days; a batch or a season that
// begins after today adds nothing.
double aumsSeasonToDate(const Database &db, qint64 pasture, const QDate &seasonStart, const QDate &today);

// AUMs that the open batches use in one day, those not yet entered included.
double aumsPerDay(const Database &db, qint64 pasture);

// The stocking rate from the animal units as shown, so that it agrees with
// the figure beside it.
QString stockingRate(const QString &shownAnimalUnits, std::optional<double> size);

// The days from today to the projected out date, halves to the even
// neighbour; none unless there are AUMs left and some used each day.
std::optional<qint64> daysToOut(double aumsLeft, double aumsPerDay);

// "#####0.00" in the user's number form, without a thousands separator.
QString format(double value);

} // namespace SummaryFigures
