#include "records/Batches.h"

#include "startup/Globals.h"
#include "platform/EngineError.h"
#include "platform/NumberText.h"
#include "platform/UnboundGrid.h"
#include "windowkit/ToolWindow.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// The amounts of one move or removal are 16-bit whole numbers, per row and in total.
constexpr qint64 MaxAmount = 32767;

// An amount as the farmer typed it: a whole number of head, none below 0.
std::optional<double> readAmount(const QString &text)
{
    const std::optional<double> value = readNumber(text);
    if (!value || *value < 0 || std::floor(*value) != *value)
        return std::nullopt;
    return value;
}

// Only checked amounts are committed, so what does not read is none.
qint64 amountOf(const QString &text)
{
    return qint64(readAmount(text).value_or(0));
}

qint64 amountOf(const UnboundGrid *grid)
{
    return amountOf(grid->cellText(CountColumn::Move));
}

// Visits every row from the first; nothing when the first row has no type.
template <typename F>
void walk(UnboundGrid *grid, F &&visit)
{
    if (grid->rows() == 0)
        return;
    grid->moveFirst();
    if (grid->cellText(CountColumn::AnimalType).isEmpty())
        return;
    do
        visit();
    while (grid->moveNext());
}

// The amounts of every row but the current one.
qint64 otherAmounts(const UnboundGrid *grid)
{
    qint64 total = 0;
    const QAbstractItemModel *rows = grid->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        if (row != grid->currentRowIndex())
            total += amountOf(rows->index(row, CountColumn::Move).data().toString());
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
    const QString before = atMomentCounts ? "<=" : "<";
    const Rows counts = DB.query("SELECT m.AnimalTypeIndex, SUM(m.[Count]) AS [Count], t.Name "
                                 "FROM tblMovement m LEFT JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                                 "WHERE m.PastureIndex = ? AND m.DateOut IS NULL AND m.DateIn " + before + " ? "
                                 "GROUP BY m.AnimalTypeIndex ORDER BY t.Name",
                                 {pasture, toDbDateTime(moment)});
    grid->removeAll();
    for (const Row &row : counts) {
        QStringList cells = {row.value("Name").toString(), row.value("Count").toString()};
        if (withMove)
            cells << "0";
        cells << row.value("AnimalTypeIndex").toString();
        grid->addItem(cells);
        QCoreApplication::processEvents();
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
    if (left > 0)
        throw EngineError(ErrorNumber::NoCurrentRecord,
                          "The animals in this pasture have changed since it was chosen. "
                          "Please choose the pasture again.");
}

void CheckAmountCell(UnboundGrid *grid, ToolWindow *window, bool &cancel, bool &rejected)
{
    rejected = false;
    const QString text = grid->cellText(CountColumn::Move);
    if (text.trimmed().isEmpty()) {
        grid->setCellText(CountColumn::Move, "0");
        return;
    }
    const std::optional<double> amount = readAmount(text);
    QString refusal;
    if (!amount)
        refusal = "You must enter a valid number!";
    else if (*amount > grid->cellText(CountColumn::Count).toDouble())
        refusal = "You cannot enter a number greater than the count in the pasture!";
    else if (*amount + otherAmounts(grid) > MaxAmount)
        refusal = TooManyAtOnce;
    if (refusal.isEmpty())
        return;
    refuse(window, refusal);
    cancel = true;
    rejected = true;
}

bool ApplyAmounts(UnboundGrid *grid, qint64 pasture, const QDateTime &out, const AmountStep &step)
{
    qint64 total = 0;
    walk(grid, [&] { total += amountOf(grid); });
    if (total == 0)
        return false;

    const int typeColumn = animalTypeIndexColumn(true);
    {
        Transaction operation(DB);
        walk(grid, [&] {
            const qint64 amount = amountOf(grid);
            if (amount == 0)
                return;
            const qint64 type = grid->cellText(typeColumn).toLongLong();
            TakeOutAnimals(pasture, type, amount, out);
            if (step)
                step(type, amount);
        });
        operation.commit();
    }
    walk(grid, [&] {
        const qint64 amount = amountOf(grid);
        grid->setCellText(CountColumn::Count, QString::number(grid->cellText(CountColumn::Count).toLongLong() - amount));
        grid->setCellText(CountColumn::Move, "0");
        QCoreApplication::processEvents();
    });
    return true;
}

bool SetAllAmounts(UnboundGrid *grid, ToolWindow *window)
{
    qint64 total = 0;
    walk(grid, [&] { total += grid->cellText(CountColumn::Count).toLongLong(); });
    if (total > MaxAmount) {
        refuse(window, TooManyAtOnce);
        return false;
    }
    setEveryAmount(grid, [grid] { return grid->cellText(CountColumn::Count); });
    return true;
}

void SetNoAmounts(UnboundGrid *grid)
{
    setEveryAmount(grid, [] { return QStringLiteral("0"); });
}
