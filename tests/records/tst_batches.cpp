/*
 * Tests for how batches of animals in a pasture leave it and how the amounts to take out are
 * checked. Each test builds open rows in tblMovement through the Pasture fixture and runs a
 * records function: TakeOutAnimals; OpenAmounts with SetAllAmounts and ApplyAmounts;
 * LoadOpenCounts; or CheckAmountCell. It then compares the table, as Pasture::rows() spells it, or
 * the cells the grid draws. Plan tests work on AmountPlan values directly. Window tests go through
 * AmountWindow, whose grid runs CheckAmountCell on each beforeUpdate, so a refused amount stops
 * the commit and shows a warning box.
 */
#include "OnScreen.h"
#include "ModalBoxes.h"
#include "TestFolder.h"
#include "TestRegistry.h"

#include "platform/UnboundGrid.h"
#include "records/Batches.h"
#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QTest>

namespace {

// The moment the animals are taken out at. Batch dates are set as offsets from it, and rows()
// reports each batch's DateIn as whole days before it.
const QDateTime Out(QDate(2026, 6, 1), QTime(12, 0, 0));

// A pasture's batches of one type, oldest first, each given as head and days
// before Out; the rows as they stand afterwards.
struct Pasture
{
    // Members are initialised in declaration order, so the folder is set up before the inserts in
    // the initialisers below reach DB.
    TestFolder folder;
    // The new type keys come back from the inserts. The tests pass them on as the animal type of
    // each batch.
    qint64 cows = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
    qint64 calves = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Calf", 0.5});
    // The pasture index written into every batch and handed to each function under test.
    static constexpr qint64 Key = 7;

    // Inserts one open batch with no DateOut and gives its new Index. The expected strings rely on
    // a fresh table numbering batches 1, 2, 3 in insertion order, with split rows numbered after
    // them.
    qint64 batch(qint64 type, qint64 head, const QDateTime &in) const
    {
        return DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
                         {Key, type, head, toDbDateTime(in)});
    }

    // "key:head:in-days-before-Out:open|out" for every row, by key.
    static QStringList rows()
    {
        QStringList seen;
        // For example, a 10-head batch entered 20 days before Out and closed at Out reads
        // "1:10:20:2026-06-01 12:00:00". A row split off it keeps that DateIn, so it also reads 20
        // days.
        for (const Row &r : DB.query("SELECT * FROM tblMovement ORDER BY [Index]"))
            seen << QString("%1:%2:%3:%4")
                        .arg(r.value("Index").toString(), r.value("Count").toString(),
                             QString::number(QDateTime::fromString(r.value("DateIn").toString(), "yyyy-MM-dd HH:mm:ss")
                                                 .daysTo(Out)),
                             r.isNull("DateOut") ? "open" : r.value("DateOut").toString());
        return seen;
    }
};

// Out in the text form DateOut is stored in, which is also the format rows() parses DateIn with.
const QString OutText = "2026-06-01 12:00:00";

// The amount grid as a removal window holds it.
struct AmountWindow
{
    ToolWindow window{"frmRemoveAnimals", "Remove Animals From System", "", false, nullptr};
    // The grid lives in the window, and its hidden type-index column depends on the flag passed
    // here; see animalTypeIndexColumn(true) below.
    UnboundGrid *grid = makeCountGrid(true, &window);
    // Set through CheckAmountCell's reference argument when it refuses a cell. amountCellChecks
    // expects it to be true exactly when a warning was shown.
    bool rejected = false;

    AmountWindow()
    {
        // Every grid->update() first emits beforeUpdate. When CheckAmountCell sets cancel,
        // update() fails and type() returns false.
        QObject::connect(grid, &UnboundGrid::beforeUpdate, &window,
                         [this](bool &cancel) { CheckAmountCell(grid, &window, cancel, rejected); });
        // Sized and shown so the grid lays out and draws its rows, which drawnRows and shownText
        // read.
        window.resize(440, 240);
        grid->setGeometry(0, 0, 420, 220);
        window.show();
    }

    // Types an amount into a row through the grid's editor as the farmer
    // does; gives whether its commit went through.
    bool type(int row, const QString &amount)
    {
        // If the editor cannot take the text, no commit is tried at all.
        if (!typeInCell(grid, row, CountColumn::Move, amount))
            return false;
        return grid->update();
    }

    QString cell(int row, int column) const { return shownText(grid, row, column); }
};

} // namespace

class BatchRules : public QObject
{
    Q_OBJECT
private slots:
    void takeOutOldestFirst_data()
    {
        QTest::addColumn<QList<int>>("heads");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("amount equal to the oldest batch")
            << QList<int>{10, 8} << 10 << QStringList{"1:10:20:" + OutText, "2:8:10:open"};
        // 4 of the 10 head leave: row 1 keeps its key, drops to 4 and closes at Out. The 6 that
        // stay go to a new open row 3 with the same DateIn.
        QTest::newRow("less than the oldest: split, the leaving part keeps the key")
            << QList<int>{10, 8} << 4 << QStringList{"1:4:20:" + OutText, "2:8:10:open", "3:6:20:open"};
        // The 10 head of batch 1 all leave and 5 are still owed. Batch 2 splits: 5 close under key
        // 2, and the other 3 stay open as row 3, entered 10 days before Out.
        QTest::newRow("10 + 8 head, 15 taken")
            << QList<int>{10, 8} << 15 << QStringList{"1:10:20:" + OutText, "2:5:10:" + OutText, "3:3:10:open"};
        QTest::newRow("everything") << QList<int>{10, 8} << 18
                                    << QStringList{"1:10:20:" + OutText, "2:8:10:" + OutText};
    }

    void takeOutOldestFirst()
    {
        QFETCH(QList<int>, heads);
        QFETCH(int, amount);
        QFETCH(QStringList, after);
        Pasture p;
        // The first head listed is 20 days old and the next is 10, so the list runs oldest first.
        int daysBefore = 20;
        for (int head : heads) {
            p.batch(p.cows, head, Out.addDays(-daysBefore));
            daysBefore -= 10;
        }
        TakeOutAnimals(Pasture::Key, p.cows, amount, Out);
        QCOMPARE(Pasture::rows(), after);
    }

    void tooFewHeadWritesNothing()
    {
        Pasture p;
        p.batch(p.cows, 10, Out.addDays(-20));
        AmountPlan plan = OpenAmounts(Pasture::Key, Out, false);
        // The table drops to 4 head after the plan read 10, so the plan's 6 asks for more than is
        // there.
        DB.execute("UPDATE tblMovement SET [Count] = 4");
        plan.rows[0].amount = 6;
        QVERIFY_THROWS_EXCEPTION(EngineError, ApplyAmounts(plan, Out));
        // Nothing is closed or split, and the plan keeps its count and amount. A failed apply does
        // not reduce it.
        QCOMPARE(Pasture::rows(), QStringList{"1:4:20:open"});
        QCOMPARE(plan.rows[0].count, 10);
        QCOMPARE(plan.rows[0].amount, 6);
    }

    void openCountsAtAMoment()
    {
        Pasture p;
        p.batch(p.cows, 10, Out.addDays(-20));
        p.batch(p.cows, 5, Out.addDays(-1));
        p.batch(p.calves, 3, Out);
        p.batch(p.calves, 4, Out.addSecs(1));
        // Closed two days before Out, this 100-head batch must not add to the cow count.
        const qint64 closed = p.batch(p.cows, 100, Out.addDays(-30));
        DB.execute("UPDATE tblMovement SET DateOut = ? WHERE [Index] = ?", {toDbDateTime(Out.addDays(-2)), closed});

        AmountWindow w;
        // With these flags, only batches entered strictly before Out count. Cow shows 10 + 5 = 15;
        // the calves entered at Out and one second later are left out, so no Calf row is drawn.
        LoadOpenCounts(w.grid, Pasture::Key, Out, false, true);
        QCOMPARE(drawnRows(w.grid), 1);
        QCOMPARE(w.cell(0, CountColumn::AnimalType), QString("Cow"));
        QCOMPARE(w.cell(0, CountColumn::Count), QString("15"));
        QCOMPARE(w.cell(0, CountColumn::Move), QString("0"));
        // The type key sits in a hidden, undrawn column, yet the current row still yields it
        // through cellText.
        QVERIFY(!drawsCell(w.grid, 0, animalTypeIndexColumn(true)));
        QVERIFY(w.grid->isColumnHidden(animalTypeIndexColumn(true)));

        w.grid->moveFirst();
        QCOMPARE(w.grid->cellText(animalTypeIndexColumn(true)), QString::number(p.cows));

        UnboundGrid *target = makeCountGrid(false, &w.window);
        target->setGeometry(0, 0, 420, 220);
        target->show();
        // With the flags the other way round, the calf batch entered exactly at Out counts, giving
        // Calf 3. The one entered a second after Out still does not, or the count would be 7.
        LoadOpenCounts(target, Pasture::Key, Out, true, false);
        QCOMPARE(drawnRows(target), 2);
        QCOMPARE(shownText(target, 0, CountColumn::AnimalType), QString("Calf"));
        QCOMPARE(shownText(target, 0, CountColumn::Count), QString("3"));
        target->moveFirst();
        QCOMPARE(target->cellText(animalTypeIndexColumn(false)), QString::number(p.calves));
    }

    void allTakesOnlyWhatEnteredBeforeTheMoment()
    {
        Pasture p;
        p.batch(p.cows, 10, Out.addDays(-20));
        // Entered exactly at Out, this batch is not in the plan, so it stays open as "2:5:0:open".
        p.batch(p.cows, 5, Out);
        p.batch(p.calves, 3, Out.addDays(-3));
        AmountPlan plan = OpenAmounts(Pasture::Key, Out, false);
        // SetAllAmounts returns an empty string when it sets the amounts, and the refusal text
        // otherwise.
        QCOMPARE(SetAllAmounts(plan), QString());
        QCOMPARE(plan.rows.size(), 2);
        // Calf comes before Cow in the plan, so rows[0] is the calves.
        QCOMPARE(plan.rows[0].name, QString("Calf"));
        QCOMPARE(plan.rows[0].amount, 3);
        QCOMPARE(plan.rows[1].amount, 10);
        QVERIFY(ApplyAmounts(plan, Out));
        QCOMPARE(Pasture::rows(), (QStringList{"1:10:20:" + OutText, "2:5:0:open", "3:3:3:" + OutText}));
        // The plan is reduced in place; rows that reach 0 stay.
        QCOMPARE(plan.rows.size(), 2);
        for (const AmountRow &row : plan.rows) {
            QCOMPARE(row.count, 0);
            QCOMPARE(row.amount, 0);
        }
    }

    // The window shows what the rules leave of its plan.
    void theGridShowsThePlanReduced()
    {
        Pasture p;
        p.batch(p.cows, 10, Out.addDays(-20));
        p.batch(p.calves, 3, Out.addDays(-3));
        AmountWindow w;
        LoadOpenCounts(w.grid, Pasture::Key, Out, false, true);
        // Row 1 is Cow, since the grid lists Calf above it. 4 of its 10 head are to go.
        QVERIFY(w.type(1, "4"));
        QVERIFY(ApplyAmounts(w.grid, Pasture::Key, Out));
        // The cow batch splits as in takeOutOldestFirst: 4 close under key 1 and 6 stay open as
        // row 3. The calves are untouched.
        QCOMPARE(Pasture::rows(), (QStringList{"1:4:20:" + OutText, "2:3:3:open", "3:6:20:open"}));
        QCOMPARE(drawnRows(w.grid), 2);
        // After applying, the grid is reloaded from the reduced plan: Calf 3 and Cow 6, with every
        // Move back at 0.
        QCOMPARE(w.cell(0, CountColumn::Count), QString("3"));
        QCOMPARE(w.cell(1, CountColumn::Count), QString("6"));
        QCOMPARE(w.cell(1, CountColumn::Move), QString("0"));
        // Fills each row's Move with its whole count; SetNoAmounts puts 0 back.
        QVERIFY(SetAllAmounts(w.grid, &w.window));
        QCOMPARE(w.cell(0, CountColumn::Move), QString("3"));
        QCOMPARE(w.cell(1, CountColumn::Move), QString("6"));
        SetNoAmounts(w.grid);
        QCOMPARE(w.cell(0, CountColumn::Move), QString("0"));
        QCOMPARE(w.cell(1, CountColumn::Move), QString("0"));
    }

    void allUpToWhatOneOperationTakes_data()
    {
        // Cow (10 head) and Calf.
        QTest::addColumn<int>("calves");
        QTest::addColumn<bool>("taken");
        // 32757 calves and 10 cows make 32,767 head in all, which one operation still takes. With
        // one more calf the total is 32,768 and is refused.
        QTest::newRow("exactly 32,767 head in all") << 32757 << true;
        QTest::newRow("one head more") << 32758 << false;
    }

    void allUpToWhatOneOperationTakes()
    {
        QFETCH(int, calves);
        QFETCH(bool, taken);
        Pasture p;
        p.batch(p.cows, 10, Out.addDays(-20));
        p.batch(p.calves, calves, Out.addDays(-20));
        AmountPlan plan = OpenAmounts(Pasture::Key, Out, false);
        QCOMPARE(SetAllAmounts(plan), taken ? QString() : QString("You cannot move or remove more than 32,767 animals at once!"));
        // On refusal no amount is set at all, not even the cows' 10.
        QCOMPARE(plan.rows[0].amount, taken ? calves : 0);
        QCOMPARE(plan.rows[1].amount, taken ? 10 : 0);
    }

    void stepRunsForEveryRowWithAnAmount()
    {
        Pasture p;
        p.batch(p.cows, 10, Out.addDays(-20));
        p.batch(p.calves, 3, Out.addDays(-3));
        AmountPlan plan = OpenAmounts(Pasture::Key, Out, false);
        // Only the cow row gets an amount; the calf row stays at 0.
        plan.rows[1].amount = 4;
        QStringList steps;
        QVERIFY(ApplyAmounts(plan, Out,
                             [&](qint64 type, qint64 amount) { steps << QString("%1x%2").arg(type).arg(amount); }));
        // The step is called once, with the cow type and its amount. The calf row, left at 0, gets
        // no call.
        QCOMPARE(steps, QStringList{QString("%1x4").arg(p.cows)});
        QCOMPARE(plan.rows[1].count, 6);
    }

    void nothingToDo_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::newRow("every amount 0") << true;
        QTest::newRow("empty grid") << false;
    }

    void nothingToDo()
    {
        QFETCH(bool, filled);
        Pasture p;
        p.batch(p.cows, 10, Out.addDays(-20));
        // An empty plan for the same pasture; the filled case replaces it with the real one.
        AmountPlan plan{Pasture::Key, {}};
        if (filled)
            plan = OpenAmounts(Pasture::Key, Out, false);
        QCOMPARE(plan.rows.size(), filled ? 1 : 0);
        // ApplyAmounts reports false when there is nothing to take out, and the table stays as it
        // was.
        QVERIFY(!ApplyAmounts(plan, Out));
        QCOMPARE(Pasture::rows(), QStringList{"1:10:20:open"});
    }

    void failureMidwayLeavesEveryBatch()
    {
        Pasture p;
        // The calves are inserted first, so they get key 1 and the cows key 2.
        p.batch(p.calves, 3, Out.addDays(-3));
        p.batch(p.cows, 10, Out.addDays(-20));
        AmountPlan plan = OpenAmounts(Pasture::Key, Out, false);
        plan.rows[0].amount = 3;
        plan.rows[1].amount = 4;
        // The calves leave whole; the cows' split is refused.
        DB.execute("CREATE TRIGGER refuseSplit BEFORE INSERT ON tblMovement BEGIN SELECT RAISE(ABORT, 'refused'); END");
        QVERIFY_THROWS_EXCEPTION(EngineError, ApplyAmounts(plan, Out));
        // The calves' removal is undone as well, so both batches are open again. The plan is not
        // reduced either.
        QCOMPARE(Pasture::rows(), (QStringList{"1:3:3:open", "2:10:20:open"}));
        QCOMPARE(plan.rows[0].count, 3);
        QCOMPARE(plan.rows[1].amount, 4);
    }

    void amountRules_data()
    {
        // Calf (40000 head) above Cow (10 head, 10 of them already to go).
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        const QString invalid = "You must enter a valid number!";
        QTest::newRow("empty") << 1 << "" << "";
        QTest::newRow("the whole count") << 1 << "10" << "";
        QTest::newRow("none") << 1 << "0" << "";
        QTest::newRow("letters") << 1 << "ten" << invalid;
        QTest::newRow("a fraction") << 1 << "2.5" << invalid;
        QTest::newRow("below zero") << 1 << "-2" << invalid;
        QTest::newRow("infinity") << 1 << "inf" << invalid;
        QTest::newRow("not a number") << 1 << "nan" << invalid;
        QTest::newRow("more than the count")
            << 1 << "11" << "You cannot enter a number greater than the count in the pasture!";
        // Calf plus the cows' 10 already to go makes 32,767, the most one operation takes. 32758
        // would make one more.
        QTest::newRow("up to what one operation takes") << 0 << "32757" << "";
        QTest::newRow("more than one operation takes")
            << 0 << "32758" << "You cannot move or remove more than 32,767 animals at once!";
    }

    void amountRules()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        // Calf, with 40000 head and nothing to go, comes above Cow, whose whole 10 head are
        // already to go.
        const AmountPlan plan{Pasture::Key, {{1, "Calf", 40000, 0}, {2, "Cow", 10, 10}}};
        // CheckAmountCell returns the refusal text for the typed amount, or an empty string when
        // it is accepted.
        QCOMPARE(CheckAmountCell(plan, row, typed), refusal);
    }

    void amountCellChecks_data()
    {
        // The grid holds Calf (40000 head) above Cow (10 head, 10 of them already to go).
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kept");
        QTest::newRow("empty becomes 0") << 1 << "" << "" << "0";
        QTest::newRow("the whole count") << 1 << "10" << "" << "10";
        QTest::newRow("none") << 1 << "0" << "" << "0";
        QTest::newRow("letters") << 1 << "ten" << "You must enter a valid number!" << "ten";
        QTest::newRow("a fraction") << 1 << "2.5" << "You must enter a valid number!" << "2.5";
        QTest::newRow("below zero") << 1 << "-2" << "You must enter a valid number!" << "-2";
        QTest::newRow("infinity") << 1 << "inf" << "You must enter a valid number!" << "inf";
        QTest::newRow("not a number") << 1 << "nan" << "You must enter a valid number!" << "nan";
        QTest::newRow("more than the count")
            << 1 << "11" << "You cannot enter a number greater than the count in the pasture!" << "11";
        QTest::newRow("up to what one operation takes") << 0 << "32757" << "" << "32757";
        QTest::newRow("more than one operation takes")
            << 0 << "32758" << "You cannot move or remove more than 32,767 animals at once!" << "32758";
    }

    void amountCellChecks()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, kept);
        Pasture p;
        p.batch(p.cows, 10, Out.addDays(-20));
        p.batch(p.calves, 40000, Out.addDays(-20));
        AmountWindow w;
        LoadOpenCounts(w.grid, Pasture::Key, Out, false, true);
        // Sets the Cow row's 10 to go first, so the calf-row cases count it toward the total of
        // one operation.
        QVERIFY(w.type(1, "10"));
        ModalBoxes boxes;
        // An OK is queued only when a warning is expected, so that box is answered and no other
        // box is.
        if (!message.isEmpty())
            boxes.press(QMessageBox::Ok);
        QCOMPARE(w.type(row, typed), message.isEmpty());
        QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QCOMPARE(w.rejected, !message.isEmpty());
        // A refused amount stays in the cell as typed. An accepted empty cell becomes "0".
        QCOMPARE(w.cell(row, CountColumn::Move), kept);
    }
};

VERDANTA_TEST(BatchRules)
#include "tst_batches.moc"
