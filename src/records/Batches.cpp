/*
 * Holds the rules for taking animals out of a pasture, and their link to the amount grid.
 * OpenAmounts reads the open head per type into an AmountPlan, and CheckAmountCell and
 * SetAllAmounts check and set its amounts. ApplyAmounts closes batches through TakeOutAnimals in
 * one transaction and only then updates the plan. The grid overloads turn rows into a plan, call
 * the plan rule, and write results back with show in the order walk visits them.
 */
#include "records/Batches.h"

#include "startup/Globals.h"
#include "platform/EngineError.h"
#include "platform/NumberText.h"
#include "platform/UnboundGrid.h"
#include "windowkit/ToolWindow.h"

#include <cmath>

namespace {

// The amounts of one move or removal are 16-bit whole numbers, per row and in total.
constexpr qint64 MaxAmount = 32767;

// An amount as the farmer typed it: a whole number of head, none below 0.
std::optional<double> readAmount(const QString &text)
{
    const std::optional<double> value = readNumber(text);
    // Unreadable text, a negative number or a fraction such as 2.5 gives nothing.
    if (!value || *value < 0 || std::floor(*value) != *value)
        return std::nullopt;
    return value;
}

// Only checked amounts are committed, so what does not read is none.
qint64 amountOf(const QString &text)
{
    return qint64(readAmount(text).value_or(0));
}

// Visits every row from the first; nothing when the first row has no type.
template <typename F>
void walk(UnboundGrid *grid, F &&visit)
{
    if (grid->rows() == 0)
        return;
    // Moves the grid's current row as it goes; each visitor reads the row it is on through
    // currentRowIndex.
    grid->moveFirst();
    if (grid->cellText(CountColumn::AnimalType).isEmpty())
        return;
    do
        visit();
    while (grid->moveNext());
}

AmountRow rowOf(const QAbstractItemModel *rows, int row)
{
    const auto text = [rows, row](int column) { return rows->index(row, column).data().toString(); };
    // The type index is read from the column it has in a grid with Move, so rowOf fits only the
    // amount grid; a key that does not read becomes 0.
    return {text(animalTypeIndexColumn(true)).toLongLong(), text(CountColumn::AnimalType),
            text(CountColumn::Count).toLongLong(), amountOf(text(CountColumn::Move))};
}

// The grid's rows as the rules take them.
AmountPlan planOf(UnboundGrid *grid, qint64 pasture)
{
    AmountPlan plan{pasture, {}};
    walk(grid, [&] { plan.rows << rowOf(grid->model(), grid->currentRowIndex()); });
    return plan;
}

// The plan's counts and amounts shown in the grid's rows, in order. No window
// message runs in between: a pasture click would refill the rows being written.
void show(UnboundGrid *grid, const AmountPlan &plan, bool counts)
{
    int i = 0;
    walk(grid, [&] {
        // Expects the plan to have been taken from this grid by planOf, so that the i-th visit
        // meets the i-th row.
        const AmountRow &row = plan.rows.at(i++);
        if (counts)
            grid->setCellText(CountColumn::Count, QString::number(row.count));
        grid->setCellText(CountColumn::Move, QString::number(row.amount));
    });
}

qint64 totalOf(const AmountPlan &plan, qint64 AmountRow::*field)
{
    qint64 total = 0;
    for (const AmountRow &row : plan.rows)
        total += row.*field;
    return total;
}

void setEveryAmount(UnboundGrid *grid, const std::function<QString()> &amount)
{
    walk(grid, [&] { grid->setCellText(CountColumn::Move, amount()); });
}

const QString TooManyAtOnce = QStringLiteral("You cannot move or remove more than 32,767 animals at once!");

void refuse(ToolWindow *window, const QString &text)
{
    window->message(text, QMessageBox::Ok, QMessageBox::Warning);
}

} // namespace

AmountPlan OpenAmounts(qint64 pasture, const QDateTime &moment, bool atMomentCounts)
{
    const QString before = atMomentCounts ? "<=" : "<";
    // The LEFT JOIN keeps a type that has no tblAnimal_Type row, giving it an empty name.
    const Rows counts = DB.query("SELECT m.AnimalTypeIndex, SUM(m.[Count]) AS [Count], t.Name "
                                 "FROM tblMovement m LEFT JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                                 "WHERE m.PastureIndex = ? AND m.DateOut IS NULL AND m.DateIn " + before + " ? "
                                 "GROUP BY m.AnimalTypeIndex ORDER BY t.Name",
                                 {pasture, toDbDateTime(moment)});
    AmountPlan plan{pasture, {}};
    for (const Row &row : counts)
        plan.rows << AmountRow{row.value("AnimalTypeIndex").toLongLong(), row.value("Name").toString(),
                               row.value("Count").toLongLong(), 0};
    return plan;
}

QString CheckAmountCell(const AmountPlan &plan, int row, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return {};
    const std::optional<double> amount = readAmount(typed);
    if (!amount)
        return "You must enter a valid number!";
    if (*amount > double(plan.rows.at(row).count))
        return "You cannot enter a number greater than the count in the pasture!";
    // The row's old amount is replaced, not added. With the other rows at 30,000 and this row's
    // old 100, typing 3,000 gives 30,100 - 100 + 3,000 = 33,000, which is refused.
    if (*amount + double(totalOf(plan, &AmountRow::amount) - plan.rows.at(row).amount) > MaxAmount)
        return TooManyAtOnce;
    return {};
}

bool ApplyAmounts(AmountPlan &plan, const QDateTime &out, const AmountStep &step)
{
    // With nothing to take out, no transaction is opened and the plan stays as it is.
    if (totalOf(plan, &AmountRow::amount) == 0)
        return false;
    {
        Transaction operation(DB);
        for (const AmountRow &row : plan.rows) {
            if (row.amount == 0)
                continue;
            TakeOutAnimals(plan.pasture, row.animalType, row.amount, out);
            // The step runs inside the transaction, so a throw from it also stops before the
            // commit.
            if (step)
                step(row.animalType, row.amount);
        }
        operation.commit();
    }
    // The plan changes only after the commit, so a throw leaves it untouched. A row with count 50
    // and amount 20 ends with count 30 and amount 0.
    for (AmountRow &row : plan.rows) {
        row.count -= row.amount;
        row.amount = 0;
    }
    return true;
}

QString SetAllAmounts(AmountPlan &plan)
{
    // The counts are checked because they are the amounts about to be set; on a refusal no amount
    // changes.
    if (totalOf(plan, &AmountRow::count) > MaxAmount)
        return TooManyAtOnce;
    for (AmountRow &row : plan.rows)
        row.amount = row.count;
    return {};
}

// The index column comes after Count, and after Move when the grid has one, matching
// makeCountGrid's column order.
int animalTypeIndexColumn(bool withMove) { return withMove ? 3 : 2; }

UnboundGrid *makeCountGrid(bool withMove, QWidget *parent)
{
    QList<UnboundGrid::Column> columns = {{"Animal Type"}, {"Count"}};
    if (withMove)
        columns << UnboundGrid::Column{"Move", true, true};
    columns << UnboundGrid::Column{"AnimalTypeIndex", false};
    return new UnboundGrid(columns, parent);
}

void LoadOpenCounts(UnboundGrid *grid, qint64 pasture, const QDateTime &moment, bool atMomentCounts, bool withMove)
{
    grid->removeAll();
    for (const AmountRow &row : OpenAmounts(pasture, moment, atMomentCounts).rows) {
        QStringList cells = {row.name, QString::number(row.count)};
        if (withMove)
            cells << "0";
        cells << QString::number(row.animalType);
        grid->addItem(cells);
    }
}

void TakeOutAnimals(qint64 pasture, qint64 animalType, qint64 amount, const QDateTime &out)
{
    // Prepared once for the whole operation, not once per batch, so that the
    // rules cost what the engine costs.
    Statement openBatches = DB.prepare("SELECT [Index], [Count] FROM tblMovement WHERE PastureIndex = ? "
                                       "AND AnimalTypeIndex = ? AND DateOut IS NULL ORDER BY DateIn");
    Statement leaveWhole = DB.prepare("UPDATE tblMovement SET DateOut = ? WHERE [Index] = ?");
    const QString dateOut = toDbDateTime(out);
    qint64 left = amount;
    for (const Row &batch : openBatches.query({pasture, animalType})) {
        if (left == 0)
            break;
        const qint64 key = batch.value(0).toLongLong();
        const qint64 count = batch.value(1).toLongLong();
        // Example: open batches of 10 and then 15, and an amount of 18. The first closes whole,
        // leaving 8; the second holds more, so 7 stay open under a new key and the old row closes
        // with Count 8. A batch holding exactly what is left closes whole, without a split.
        if (count > left) {
            // The part that stays lives on under a new key, with the batch's pasture, type and DateIn.
            DB.execute("INSERT INTO tblMovement (PastureIndex, AnimalTypeIndex, [Count], DateIn) "
                       "SELECT PastureIndex, AnimalTypeIndex, ?, DateIn FROM tblMovement WHERE [Index] = ?",
                       {count - left, key});
            DB.execute("UPDATE tblMovement SET [Count] = ?, DateOut = ? WHERE [Index] = ?", {left, dateOut, key});
            left = 0;
        } else {
            leaveWhole.execute({dateOut, key});
            left -= count;
        }
    }
    // When the open head are fewer than asked, the throw reaches the caller's transaction before
    // it commits.
    if (left > 0)
        throw EngineError(ErrorNumber::NoCurrentRecord,
                          "The animals in this pasture have changed since it was chosen. "
                          "Please choose the pasture again.");
}

void CheckAmountCell(UnboundGrid *grid, ToolWindow *window, bool &cancel, bool &rejected)
{
    // Cleared first, so an accepted edit ends a refusal that an earlier edit set.
    rejected = false;
    const QString text = grid->cellText(CountColumn::Move);
    if (text.trimmed().isEmpty()) {
        // A blank cell is taken as 0 and written back as 0.
        grid->setCellText(CountColumn::Move, "0");
        return;
    }
    AmountPlan plan;
    const QAbstractItemModel *rows = grid->model();
    // Rows are read straight from the model instead of walking the grid, so the current row stays
    // on the edited one that currentRowIndex names below.
    for (int row = 0; row < rows->rowCount(); ++row)
        plan.rows << rowOf(rows, row);
    const QString refusal = CheckAmountCell(plan, grid->currentRowIndex(), text);
    if (refusal.isEmpty())
        return;
    refuse(window, refusal);
    cancel = true;
    rejected = true;
}

bool ApplyAmounts(UnboundGrid *grid, qint64 pasture, const QDateTime &out, const AmountStep &step)
{
    AmountPlan plan = planOf(grid, pasture);
    if (!ApplyAmounts(plan, out, step))
        return false;
    // The counts are rewritten too, since ApplyAmounts reduced them.
    show(grid, plan, true);
    return true;
}

bool SetAllAmounts(UnboundGrid *grid, ToolWindow *window)
{
    // SetAllAmounts reads no pasture, so 0 is passed.
    AmountPlan plan = planOf(grid, 0);
    if (const QString refusal = SetAllAmounts(plan); !refusal.isEmpty()) {
        refuse(window, refusal);
        return false;
    }
    // Only the amounts are written back, since the counts did not change.
    show(grid, plan, false);
    return true;
}

void SetNoAmounts(UnboundGrid *grid)
{
    // Each amount becomes 0 without passing through CheckAmountCell.
    setEveryAmount(grid, [] { return QStringLiteral("0"); });
}
