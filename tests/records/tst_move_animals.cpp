/*
 * Tests the movement window frmMovement2, which moves animals between pastures by closing,
 * splitting and adding batch rows in tblMovement. Move seeds two pastures with known batches
 * before opening the window, and its accessors find controls by object name. The free helpers find
 * a grid row by animal type and read or type its cells. Each test clicks a source and then a
 * target pasture, enters amounts, presses Move, and checks the message boxes, grids, picker and
 * batch rows. batches() snapshots taken before and after a press show that a refused or failed
 * move wrote nothing.
 */
#include "OnScreen.h"
#include "ModalBoxes.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "platform/DateTimePicker.h"
#include "platform/Pointer.h"
#include "platform/UnboundGrid.h"
#include "records/Batches.h"
#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Read once at start-up; the batch dates and pastMoment are all relative to it.
const QDateTime Now = QDateTime::currentDateTime();

// The move window open on a farm whose North holds cows in two batches, 10
// (20 days in) and 8 (10 days in), and 3 calves; South holds 4 cows.
struct Move : TwoPastures
{
    ToolWindow *w = nullptr;
    // Fields initialise in declaration order, after the TwoPastures base and before the
    // constructor body, so every batch exists before Move opens the window. Each value is the
    // batch's [Index] in tblMovement, which later queries use directly.
    qint64 olderCows = batch(north, cows, 10, Now.addDays(-20));
    qint64 youngerCows = batch(north, cows, 8, Now.addDays(-10));
    qint64 northCalves = batch(north, calves, 3, Now.addDays(-3));
    qint64 southCows = batch(south, cows, 4, Now.addDays(-5));
    // The farm's total head: 10 + 8 + 3 in North plus 4 in South gives 25.
    static constexpr qint64 Head = 25;

    Move()
    {
        f.press("Move");
        w = window("frmMovement2");
    }

    template <typename T>
    T *control(const char *name) const { return w->findChild<T *>(name); }
    UnboundGrid *from() const { return control<UnboundGrid>("SSGridFrom"); }
    UnboundGrid *to() const { return control<UnboundGrid>("SSGridTo"); }
    DateTimePicker *picker() const { return control<DateTimePicker>("DTPicker1"); }
    QString text(const char *label) const { return control<QLabel>(label)->text(); }
    // Fails the running test, naming the button, when clickControl reports that the click did not
    // go through, as for a disabled button.
    void press(const char *button) const { QVERIFY2(clickControl(control<QPushButton>(button)), button); }
    // The buttons that a choice enables, in the order All, None, Clear, Move.
    QList<bool> enabled() const
    {
        QList<bool> states;
        for (const char *b : {"cmdAll", "cmdNone", "cmdClear", "cmdMove"})
            states << (control<QPushButton>(b)->isVisible() && control<QPushButton>(b)->isEnabled());
        return states;
    }
    // A moment well in the past, whole seconds, so that moves one second apart stay in the past.
    QDateTime pastMoment() const
    {
        // Now minus one hour, cut to whole seconds by a round trip through seconds since the
        // epoch, so the picker value can be compared exactly. Each successful move advances the
        // picker by one second, so many moves stay in the past.
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(Now.addSecs(-3600).toSecsSinceEpoch());
        picker()->setValue(moment);
        return moment;
    }
};

// The grid row of an animal type, -1 when there is none.
int rowOf(const UnboundGrid *grid, const QString &type)
{
    // Returns the first row whose AnimalType cell equals type exactly.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (cellOf(grid, row, CountColumn::AnimalType) == type)
            return row;
    return -1;
}

QString countOf(const UnboundGrid *grid, const QString &type)
{
    return cellOf(grid, rowOf(grid, type), CountColumn::Count);
}

void typeAmount(UnboundGrid *grid, const QString &type, const QString &amount)
{
    typeCell(grid, rowOf(grid, type), CountColumn::Move, amount);
}

// Every batch as it stands.
QList<QVariantList> batches()
{
    QList<QVariantList> rows;
    // Ordered by [Index] so two snapshots compare row by row; equal snapshots before and after a
    // press show that nothing was written.
    for (const Row &row : DB.query("SELECT * FROM tblMovement ORDER BY [Index]"))
        rows << row.values();
    return rows;
}

// States in the order used by enabled(): none, only Clear (a source without a target), or all four
// (both pastures chosen).
const QList<bool> NoneEnabled = {false, false, false, false};
const QList<bool> OnlyClear = {false, false, true, false};
const QList<bool> AllEnabled = {true, true, true, true};

} // namespace

class MoveAnimals : public QObject
{
    Q_OBJECT
private slots:
    void clicksPickTheSourceThenTheTargetThenANewSource()
    {
        Move m;
        // Before any click, no button is usable and all four labels are empty.
        QCOMPARE(m.enabled(), NoneEnabled);
        for (const char *label : {"lblPastureFrom", "lblPastureFromIndex", "lblPastureTo", "lblPastureToIndex"})
            QCOMPARE(m.text(label), QString());

        m.click(0);
        QCOMPARE(m.text("lblPastureFrom"), QString("North"));
        QCOMPARE(m.text("lblPastureFromIndex"), QString::number(m.north));
        // North's two cow batches show as one Cow row, 10 + 8 = 18, next to the Calf row; Cow's
        // Move amount starts at 0.
        QCOMPARE(drawnRows(m.from()), 2);
        QCOMPARE(countOf(m.from(), "Cow"), QString("18"));
        QCOMPARE(cellOf(m.from(), rowOf(m.from(), "Cow"), CountColumn::Move), QString("0"));
        QCOMPARE(drawnRows(m.to()), 0);
        QCOMPARE(m.enabled(), OnlyClear);

        m.click(1);
        QCOMPARE(m.text("lblPastureTo"), QString("South"));
        QCOMPARE(m.text("lblPastureToIndex"), QString::number(m.south));
        QCOMPARE(drawnRows(m.to()), 1);
        QCOMPARE(countOf(m.to(), "Cow"), QString("4"));
        QCOMPARE(m.text("lblPastureFrom"), QString("North"));
        QCOMPARE(m.enabled(), AllEnabled);

        // A third click, here on South, starts a new choice: South becomes the source and the
        // target empties.
        m.click(1);
        QCOMPARE(m.text("lblPastureFrom"), QString("South"));
        QCOMPARE(countOf(m.from(), "Cow"), QString("4"));
        QCOMPARE(m.text("lblPastureTo"), QString());
        QCOMPARE(drawnRows(m.to()), 0);
        QCOMPARE(m.enabled(), OnlyClear);

        // The fourth click sets the target again, so North, the previous source, can become the
        // target.
        m.click(0);
        QCOMPARE(m.text("lblPastureTo"), QString("North"));
        QCOMPARE(m.text("lblPastureToIndex"), QString::number(m.north));
        QCOMPARE(m.enabled(), AllEnabled);
    }

    void openingStartsWithNothingChosen()
    {
        Move m;
        m.click(0);
        // Cancel closes the window; QTRY waits until it is gone, and Move then opens a fresh one.
        m.press("cmdCancel");
        QTRY_VERIFY(!m.window("frmMovement2"));
        m.f.press("Move");
        m.w = m.window("frmMovement2");
        // The picker starts near the current time, and the first click sets a source, so nothing
        // of the earlier choice survives.
        QVERIFY(qAbs(m.picker()->dateTime().secsTo(QDateTime::currentDateTime())) < 60);
        m.click(1);
        QCOMPARE(m.text("lblPastureFrom"), QString("South"));
        QCOMPARE(m.text("lblPastureTo"), QString());
        QCOMPARE(m.enabled(), OnlyClear);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("pickerFromNow");
        QTest::addColumn<QString>("refusal");
        // Each row breaks one rule: target 0 picks North again, the amount is 0, the picker is an
        // hour ahead, or 19 cows are asked of North's 18. The other rows set the picker a minute
        // back so that only the named rule fails.
        QTest::newRow("the same pasture twice")
            << 0 << "5" << -60 << "Pasture From and Pasture To cannot be the same pasture!";
        QTest::newRow("every amount 0") << 1 << "0" << -60 << "There are no animals to move!";
        QTest::newRow("a future move date") << 1 << "5" << 3600 << "You cannot move cattle on a future date!";
        QTest::newRow("more than the count")
            << 1 << "19" << -60 << "You cannot enter a number greater than the count in the pasture!";
    }

    void refusalsWriteNothing()
    {
        QFETCH(int, target);
        QFETCH(QString, amount);
        QFETCH(int, pickerFromNow);
        QFETCH(QString, refusal);
        Move m;
        m.picker()->setValue(QDateTime::currentDateTime().addSecs(pickerFromNow));
        m.click(0);
        m.click(target);
        typeAmount(m.from(), "Cow", amount);
        // Waits until the window is topmost, so that the handler's check starts from a known
        // state.
        QTRY_VERIFY(m.w->isTopmost());
        const QList<QVariantList> before = batches();

        bool loweredDuring = false;
        ModalBoxes boxes;
        // The handler records whether the window lost its top place while the box was up, then
        // presses OK.
        boxes.handle([&](QWidget *box) {
            loweredDuring = !m.w->isTopmost();
            qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
        });
        m.press("cmdMove");
        QCOMPARE(boxes.texts(), QStringList{refusal});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        // Every refusal, the future date's too, stands above the window.
        QVERIFY(loweredDuring);
        // After OK the window is on top again, the busy pointer is gone, and no batch row changed.
        QVERIFY(m.w->isTopmost());
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
        QCOMPARE(batches(), before);
    }

    void fifteenOfTenAndEightHead()
    {
        Move m;
        const QDateTime moment = m.pastMoment();
        m.click(0);
        m.click(1);
        typeAmount(m.from(), "Cow", "15");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        m.press("cmdMove");
        QCOMPARE(boxes.texts(), QStringList{"Animals moved successfully!"});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});

        // toDbDateTime gives the stored form of a date, so the strings compare directly.
        const QString d = toDbDateTime(moment);
        // 15 is taken oldest batch first: all 10 of the older batch, which is closed with DateOut,
        // then 5 of the younger. The younger row keeps Count 5 and is closed too, and its other 3
        // go to a new open North row that keeps the younger DateIn.
        const Row older = DB.first("SELECT [Count], DateOut FROM tblMovement WHERE [Index] = ?", {m.olderCows});
        QCOMPARE(older.value("Count").toInt(), 10);
        QCOMPARE(older.value("DateOut").toString(), d);
        const Row younger = DB.first("SELECT [Count], DateIn, DateOut FROM tblMovement WHERE [Index] = ?", {m.youngerCows});
        QCOMPARE(younger.value("Count").toInt(), 5);
        QCOMPARE(younger.value("DateOut").toString(), d);
        const Rows northCows = DB.query("SELECT [Count], DateIn FROM tblMovement "
                                        "WHERE PastureIndex = ? AND AnimalTypeIndex = ? AND DateOut IS NULL",
                                        {m.north, m.cows});
        QCOMPARE(northCows.size(), 1);
        QCOMPARE(northCows[0].value("Count").toInt(), 3);
        QCOMPARE(northCows[0].value("DateIn"), younger.value("DateIn"));
        // South gains one open batch of 15 cows, dated at the move moment.
        const Rows entered = DB.query("SELECT [Count], AnimalTypeIndex, DateOut FROM tblMovement "
                                      "WHERE PastureIndex = ? AND DateIn = ?",
                                      {m.south, d});
        QCOMPARE(entered.size(), 1);
        QCOMPARE(entered[0].value("Count").toInt(), 15);
        QCOMPARE(entered[0].value("AnimalTypeIndex").toLongLong(), m.cows);
        QVERIFY(entered[0].isNull("DateOut"));

        // The grids reload: North shows Cow 3 and Calf still 3, and South shows Cow 4 + 15 = 19.
        // The picker moves one second on, both choices stay, and all buttons stay enabled.
        QCOMPARE(countOf(m.from(), "Cow"), QString("3"));
        QCOMPARE(cellOf(m.from(), rowOf(m.from(), "Cow"), CountColumn::Move), QString("0"));
        QCOMPARE(countOf(m.from(), "Calf"), QString("3"));
        QCOMPARE(countOf(m.to(), "Cow"), QString("19"));
        QCOMPARE(m.picker()->dateTime(), moment.addSecs(1));
        QCOMPARE(m.text("lblPastureFrom"), QString("North"));
        QCOMPARE(m.text("lblPastureTo"), QString("South"));
        QCOMPARE(m.enabled(), AllEnabled);
    }

    void twoRowsMoveTwoTypes()
    {
        Move m;
        const QDateTime moment = m.pastMoment();
        m.click(0);
        m.click(1);
        typeAmount(m.from(), "Calf", "2");
        typeAmount(m.from(), "Cow", "4");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        m.press("cmdMove");
        QCOMPARE(boxes.texts(), QStringList{"Animals moved successfully!"});
        // Each type gets its own South batch; ordering by Count puts calves (2) before cows (4).
        const Rows entered = DB.query("SELECT AnimalTypeIndex, [Count] FROM tblMovement "
                                      "WHERE PastureIndex = ? AND DateIn = ? AND DateOut IS NULL ORDER BY [Count]",
                                      {m.south, toDbDateTime(moment)});
        QCOMPARE(entered.size(), 2);
        QCOMPARE(entered[0].value("AnimalTypeIndex").toLongLong(), m.calves);
        QCOMPARE(entered[0].value("Count").toInt(), 2);
        QCOMPARE(entered[1].value("AnimalTypeIndex").toLongLong(), m.cows);
        QCOMPARE(entered[1].value("Count").toInt(), 4);
        // South Cow is 4 + 4 = 8; North Calf is 3 − 2 = 1 and North Cow is 18 − 4 = 14.
        QCOMPARE(countOf(m.to(), "Calf"), QString("2"));
        QCOMPARE(countOf(m.to(), "Cow"), QString("8"));
        QCOMPARE(countOf(m.from(), "Calf"), QString("1"));
        QCOMPARE(countOf(m.from(), "Cow"), QString("14"));
    }

    void farmersDateChangeClearsBoth_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("a day earlier by the keyboard") << true;
        QTest::newRow("a click on the picker") << false;
    }

    void farmersDateChangeClearsBoth()
    {
        QFETCH(bool, byKey);
        Move m;
        m.click(0);
        m.click(1);
        // Both a one-day step from the keyboard and a plain click on the picker count as the
        // farmer changing the date.
        if (byKey) {
            m.picker()->setCurrentSection(QDateTimeEdit::DaySection);
            QTest::keyClick(m.picker(), Qt::Key_Down);
        } else {
            QTest::mouseClick(m.picker(), Qt::LeftButton);
        }
        // Either way both pastures and their grids clear, every button disables, and the next
        // click sets a source.
        for (const char *label : {"lblPastureFrom", "lblPastureFromIndex", "lblPastureTo", "lblPastureToIndex"})
            QCOMPARE(m.text(label), QString());
        QCOMPARE(drawnRows(m.from()), 0);
        QCOMPARE(drawnRows(m.to()), 0);
        QCOMPARE(m.enabled(), NoneEnabled);
        m.click(1);
        QCOMPARE(m.text("lblPastureFrom"), QString("South"));
        QCOMPARE(m.text("lblPastureTo"), QString());
    }

    void failedTargetInsertLeavesEveryBatch()
    {
        Move m;
        const QDateTime moment = m.pastMoment();
        // A temporary trigger aborts any insert of a South batch, so the move fails at its South
        // insert; being TEMP, it exists only on this connection.
        DB.execute("CREATE TEMP TRIGGER refuseSouth BEFORE INSERT ON tblMovement "
                   "WHEN NEW.PastureIndex = (SELECT [Index] FROM tblPasture WHERE BoxName = 'South') "
                   "BEGIN SELECT RAISE(ABORT, 'South refuses animals'); END");
        m.click(0);
        m.click(1);
        typeAmount(m.from(), "Calf", "1");
        typeAmount(m.from(), "Cow", "15");
        const QList<QVariantList> before = batches();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        m.press("cmdMove");
        // Dropped straight after the press, so later statements are not refused.
        DB.execute("DROP TRIGGER refuseSouth");
        QCOMPARE(boxes.texts().size(), 1);
        // The database's own error text reaches the farmer in the single box.
        QVERIFY2(boxes.last().contains("South refuses animals"), qPrintable(boxes.last()));
        // No row changed, so North's batches were not left closed; the grids, picker and pointer
        // are as they were before the press.
        QCOMPARE(batches(), before);
        QCOMPARE(countOf(m.from(), "Cow"), QString("18"));
        QCOMPARE(countOf(m.to(), "Cow"), QString("4"));
        QCOMPARE(m.picker()->dateTime(), moment);
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
    }

    void refusalStandsOnlyWhileItsEntryIsInTheGrid_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("headMoved");
        // Each row gets rid of the refused 19 in its own way before a second Move. With All, the
        // whole of North goes (18 cows + 3 calves = 21 head), so South ends with 4 + 21.
        QTest::newRow("Clear, then both pastures again") << "cmdClear" << "5" << qint64(5);
        QTest::newRow("a new choice of both pastures") << "new choice" << "5" << qint64(5);
        QTest::newRow("None") << "cmdNone" << "5" << qint64(5);
        QTest::newRow("All") << "cmdAll" << "" << qint64(21);
    }

    void refusalStandsOnlyWhileItsEntryIsInTheGrid()
    {
        QFETCH(QString, dropped);
        QFETCH(QString, amount);
        QFETCH(qint64, headMoved);
        Move m;
        m.pastMoment();
        m.click(0);
        m.click(1);
        typeAmount(m.from(), "Cow", "19");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        m.press("cmdMove");
        QCOMPARE(boxes.texts(), QStringList{"You cannot enter a number greater than the count in the pasture!"});

        // new choice relies on the third click starting a new source: 0 makes North the source
        // again and 1 makes South the target.
        if (dropped == "cmdClear" || dropped == "new choice") {
            if (dropped == "cmdClear")
                m.press("cmdClear");
            m.click(0);
            m.click(1);
        } else {
            m.press(qPrintable(dropped));
        }
        if (!amount.isEmpty())
            typeAmount(m.from(), "Cow", amount);
        // A fresh OK for the box of the second Move.
        boxes.press(QMessageBox::Ok);
        m.press("cmdMove");
        QCOMPARE(boxes.texts(), (QStringList{"You cannot enter a number greater than the count in the pasture!",
                                             "Animals moved successfully!"}));
        QCOMPARE(DB.first("SELECT SUM([Count]) AS Head FROM tblMovement WHERE PastureIndex = ? AND DateOut IS NULL",
                          {m.south})
                     .value("Head")
                     .toLongLong(),
                 4 + headMoved);
    }

    void allHoldsToWhatOneOperationTakes()
    {
        Move m;
        // 40000 more cows bring North to 40018, past the limit that the first message names.
        m.batch(m.north, m.cows, 40000, Now.addDays(-30));
        m.pastMoment();
        m.click(0);
        m.click(1);
        const QList<QVariantList> before = batches();
        ModalBoxes boxes;
        // Two OKs are queued: one for All's box and one for Move's.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        m.press("cmdAll");
        // All is refused and fills in no amount, leaving both types at 0, so Move then finds
        // nothing to move.
        QCOMPARE(cellOf(m.from(), rowOf(m.from(), "Cow"), CountColumn::Move), QString("0"));
        QCOMPARE(cellOf(m.from(), rowOf(m.from(), "Calf"), CountColumn::Move), QString("0"));
        m.press("cmdMove");
        QCOMPARE(boxes.texts(), (QStringList{"You cannot move or remove more than 32,767 animals at once!",
                                             "There are no animals to move!"}));
        QCOMPARE(boxes.icons(), (QList<QMessageBox::Icon>{QMessageBox::Warning, QMessageBox::Warning}));
        QCOMPARE(batches(), before);
    }

    void aKeyThatCannotBeReadEnablesNoMove_data()
    {
        QTest::addColumn<int>("unreadable");
        QTest::newRow("the source's pasture row gone") << 0;
        QTest::newRow("the target's pasture row gone") << 1;
    }

    void aKeyThatCannotBeReadEnablesNoMove()
    {
        QFETCH(int, unreadable);
        Move m;
        m.pastMoment();
        // Removes the pasture row of North or South while its batches stay, so that pasture's key
        // cannot be read.
        DB.execute("DELETE FROM tblPasture WHERE [Index] = ?", {unreadable == 0 ? m.north : m.south});
        const QList<QVariantList> before = batches();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        m.click(0);
        m.click(1);
        // Exactly one box appears, and it is not the success message. Only Clear is usable, a Move
        // click does not go through, and the grid of the missing pasture stays empty.
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(!boxes.texts().contains("Animals moved successfully!"));
        QCOMPARE(m.enabled(), OnlyClear);
        QVERIFY(!clickControl(m.control<QPushButton>("cmdMove")));
        QCOMPARE(drawnRows(unreadable == 0 ? m.from() : m.to()), 0);
        QCOMPARE(batches(), before);
    }

    // "Move >>" pressed with a source of many batches, and a third pasture
    // clicked while the hourglass shows: the move is done first, and that
    // pasture then becomes the source with its own counts.
    void aPastureClickedDuringAMoveShowsItsOwnCounts()
    {
        ThreePastures farm;
        farm.f.press("Move");
        ToolWindow *w = farm.window("frmMovement2");
        auto *from = w->findChild<UnboundGrid *>("SSGridFrom");
        auto *to = w->findChild<UnboundGrid *>("SSGridTo");
        farm.click(0);
        farm.click(1);
        QVERIFY(clickControl(w->findChild<QPushButton *>("cmdAll")));
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // third is set up before cmdMove is pressed and checked with queued() once the press
        // returns.
        const QueuedClick third(farm, 2);
        QVERIFY(clickControl(w->findChild<QPushButton *>("cmdMove")));
        QVERIFY(third.queued());
        QCOMPARE(boxes.texts(), QStringList{"Animals moved successfully!"});
        const qint64 moved = 3 * ThreePastures::NorthBatches;
        // The move finishes first: South holds its 15 head plus what All took from North.
        QCOMPARE(DB.first("SELECT SUM([Count]) AS Head FROM tblMovement WHERE PastureIndex = ? AND DateOut IS NULL",
                          {farm.south})
                     .value("Head")
                     .toLongLong(),
                 15 + moved);
        QCOMPARE(TwoPastures::headOnTheFarm(), 30 + moved);
        // East ends up as the source with its own counts and no target, so the queued click was
        // handled after the move and not during it.
        QCOMPARE(w->findChild<QLabel *>("lblPastureFrom")->text(), QString("East"));
        QCOMPARE(w->findChild<QLabel *>("lblPastureFromIndex")->text(), QString::number(farm.east));
        QCOMPARE(shownCells(from, {CountColumn::AnimalType, CountColumn::Count, CountColumn::Move}),
                 QStringList({"Bull", "3", "0", "Calf", "5", "0", "Cow", "7", "0"}));
        QCOMPARE(w->findChild<QLabel *>("lblPastureTo")->text(), QString());
        QCOMPARE(drawnRows(to), 0);
    }

    void headOnTheFarmStaysOverMoves()
    {
        Move m;
        m.pastMoment();
        ModalBoxes boxes;
        // Each move types its amounts, answers the success box, and checks that the farm still
        // holds Head in total.
        auto move = [&](const QList<std::pair<QString, QString>> &amounts) {
            for (const auto &[type, amount] : amounts)
                typeAmount(m.from(), type, amount);
            boxes.press(QMessageBox::Ok);
            m.press("cmdMove");
            QCOMPARE(boxes.last(), QString("Animals moved successfully!"));
            QCOMPARE(TwoPastures::headOnTheFarm(), Move::Head);
        };
        m.click(0);
        m.click(1);
        // 15 cows: North keeps 3 cows and 3 calves, and South has 19 cows.
        move({{"Cow", "15"}});
        // North keeps 1 cow and no calves; South has 21 cows and 3 calves.
        move({{"Cow", "2"}, {"Calf", "3"}});
        // The third and fourth clicks reverse direction: South becomes the source and North the
        // target.
        m.click(1);
        m.click(0);
        // All takes South's 21 cows and 3 calves, so North ends with Cow 1 + 21 = 22 and Calf 3,
        // and South with Cow 0.
        m.press("cmdAll");
        move({});
        QCOMPARE(countOf(m.from(), "Cow"), QString("0"));
        QCOMPARE(countOf(m.to(), "Cow"), QString("22"));
        QCOMPARE(countOf(m.to(), "Calf"), QString("3"));
        // North is the source and South the target again; 7 cows reach an empty South, making four
        // success boxes in all.
        m.click(0);
        m.click(1);
        move({{"Cow", "7"}});
        QCOMPARE(countOf(m.to(), "Cow"), QString("7"));
        QCOMPARE(boxes.texts().size(), 4);
    }
};

VERDANTA_TEST(MoveAnimals)
#include "tst_move_animals.moc"
