#pragma once

#include "platform/Database.h"

#include <QDate>
#include <QDateTime>

#include <optional>

// A pasture's grazing figures, summed over its batches with their animal
// types' units, for the pasture summary and the report alike; each caller
// gives its own dates. One AUM is one animal unit grazing for 30 days.
namespace GrazingFigures {

// Which batches a figure sums.
enum class Batches { OpenOnly, ClosedToo };

// Count x Unit over the open batches that entered before the moment, or also
// at it when atMoment; none when there is nothing to sum.
std::optional<double> animalUnits(const Database &db, qint64 pasture, const QDateTime &moment, bool atMoment);

// AUMs used from the later of each batch's DateIn and from up to the earlier
// of its DateOut and to, counted in whole calendar days; a batch that stays
// outside the days adds nothing.
double aumsUsed(const Database &db, qint64 pasture, const QDate &from, const QDate &to, Batches batches);

// AUMs that the open batches use in one day, those not yet entered included.
double aumsPerDay(const Database &db, qint64 pasture);

// The days to the projected out date, halves to the even neighbour; none
// unless there are AUMs left and some used each day.
std::optional<qint64> daysToOut(double aumsLeft, double aumsPerDay);

} // namespace GrazingFigures
