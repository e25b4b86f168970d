#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class ToolWindow;
class UnboundGrid;
class QWidget;

// Batches of animals: a tblMovement row per group of one type that entered a
// pasture at one moment; open while DateOut is Null. A pasture's head count is
// never stored, only summed from its open batches.

// One animal type of a pasture in a move or a removal: its open head and
// how many of them go.
struct AmountRow
{
    qint64 animalType = 0;
    QString name;
    qint64 count = 0;
    qint64 amount = 0;
};

// What one move or removal takes out of one pasture, a row per animal type,
// as the window's grid shows it.
struct AmountPlan
{
    qint64 pasture = 0;
    QList<AmountRow> rows;
};

// The pasture's open counts per animal type at the moment, every amount 0:
// batches that entered before it, or also at it when atMomentCounts.
AmountPlan OpenAmounts(qint64 pasture, const QDateTime &moment, bool atMomentCounts);

// The refusal of the amount typed for a row, "" when it is taken; an empty
// entry is taken as 0.
QString CheckAmountCell(const AmountPlan &plan, int row, const QString &typed);

// What a move or a removal does for each row after its head have left.
using AmountStep = std::function<void(qint64 animalType, qint64 amount)>;

// Takes the plan's amounts out of its pasture at out, all rows or none: a
// failure leaves every batch and the plan as they were and is thrown. Then
// reduces the plan's counts and zeroes its amounts. Gives false when there is
// nothing to do.
bool ApplyAmounts(AmountPlan &plan, const QDateTime &out, const AmountStep &step = {});

// All: every amount becomes its row's count, unless the counts add up to more
// than one operation takes; then the amounts stay as they are and the
// refusal is given. "" when done.
QString SetAllAmounts(AmountPlan &plan);

// Columns of the count and amount grids; an amount grid has the "Move" column.
namespace CountColumn {
constexpr int AnimalType = 0;
constexpr int Count = 1;
constexpr int Move = 2;
}
int animalTypeIndexColumn(bool withMove);

UnboundGrid *makeCountGrid(bool withMove, QWidget *parent);

// The grids show a plan and give it back for the rules above. No window
// message runs while a grid is filled or written back: a pasture click that
// came meanwhile waits until the caller's step is done, and then finds the
// grid whole.

// Fills the grid with the pasture's open counts (OpenAmounts).
void LoadOpenCounts(UnboundGrid *grid, qint64 pasture, const QDateTime &moment, bool atMomentCounts, bool withMove);

// Closes open batches of one type, oldest first, so that amount head leave the
// pasture at out; the batch at which the amount runs out is split, and the part
// that leaves keeps its key. Runs inside the caller's transaction. Throws
// EngineError when the open batches hold fewer head than the amount.
void TakeOutAnimals(qint64 pasture, qint64 animalType, qint64 amount, const QDateTime &out);

// The amount grid's check of an edited row before it is committed. A refusal
// shows its message over the window, cancels the commit and sets rejected.
void CheckAmountCell(UnboundGrid *grid, ToolWindow *window, bool &cancel, bool &rejected);

// ApplyAmounts on the grid's plan, the reduced counts shown in place.
bool ApplyAmounts(UnboundGrid *grid, qint64 pasture, const QDateTime &out, const AmountStep &step = {});

// SetAllAmounts on the grid's plan; a refusal is shown over the window and
// the result is false.
bool SetAllAmounts(UnboundGrid *grid, ToolWindow *window);
// None: every amount becomes 0.
void SetNoAmounts(UnboundGrid *grid);
