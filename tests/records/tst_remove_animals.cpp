/*
 * Drives the removal window on a two-pasture farm. It checks what the grid shows, which batches
 * get a DateOut, the messages shown, and how many head remain on the farm. The Removal fixture
 * adds 10 cows entered 20 days ago and 3 calves due an hour from now to North, presses Remove and
 * keeps the window, whose controls its helpers find by object name. Tests click a pasture's label,
 * fill the Move column or press All, queue the answers to modal boxes before pressing Move, and
 * read the movement table back. The last tests use three pastures for a click queued during a
 * removal and Linking mode for the notice.
 */
#include "OnScreen.h"
#include "ModalBoxes.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "platform/DateTimePicker.h"
#include "platform/UnboundGrid.h"
#include "records/Batches.h"
#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The removal window open on a farm whose North holds 10 cows (20 days in)
// and 3 calves (in an hour from now).
struct Removal : TwoPastures
{
    // Set in the constructor once Remove has opened the window. Every helper reads controls
    // through it.
    ToolWindow *w = nullptr;
    // Member initialisers run after the TwoPastures base and before the constructor body. So
    // north, cows and calves exist here, and both batches are stored before Remove opens the
    // window.
    qint64 oldCows = batch(north, cows, 10, QDateTime::currentDateTime().addDays(-20));
    // Dated an hour ahead, this batch has not entered at the picker's current moment. So All and
    // Move leave it open.
    qint64 laterCalves = batch(north, calves, 3, QDateTime::currentDateTime().addSecs(3600));

    Removal()
    {
        f.press("Remove");
        w = window("frmRemoveAnimals");
    }

    // Finds a child of the window by object name and type. A wrong name or type gives null.
    template <typename T>
    T *control(const char *name) const { return w->findChild<T *>(name); }
    UnboundGrid *grid() const { return control<UnboundGrid>("SSGrid"); }
    DateTimePicker *picker() const { return control<DateTimePicker>("DTPicker1"); }
    // Marks the test failed with the button's name when clickControl reports the button could not
    // be clicked. QVERIFY2 returns only from this helper, so the calling test goes on.
    void press(const char *button) const { QVERIFY2(clickControl(control<QPushButton>(button)), button); }
};

} // namespace

class RemoveAnimals : public QObject
{
    Q_OBJECT
private slots:
    void clickFillsTheGrid()
    {
        Removal r;
        // Move stays disabled until a pasture has been chosen.
        QVERIFY(!r.control<QPushButton>("cmdMove")->isEnabled());
        r.click(0);
        QCOMPARE(r.control<QLabel>("lblPasture")->text(), QString("North"));
        QCOMPARE(r.control<QLabel>("lblPastureIndex")->text(), QString::number(r.north));
        // At the current moment only the cows' batch is in, so North draws one row, with count 10.
        QCOMPARE(drawnRows(r.grid()), 1);
        QCOMPARE(cellOf(r.grid(), 0, CountColumn::Count), QString("10"));
        for (const char *b : {"cmdAll", "cmdNone", "cmdClear", "cmdMove"})
            QVERIFY(r.control<QPushButton>(b)->isVisible() && r.control<QPushButton>(b)->isEnabled());
        // South holds no batches, so clicking it empties the grid.
        r.click(1);
        QCOMPARE(r.control<QLabel>("lblPasture")->text(), QString("South"));
        QCOMPARE(drawnRows(r.grid()), 0);
    }

    // All marks each drawn batch's whole count. Only the cows, in before the picker's moment, get
    // a DateOut; the grid's count drops to 0 and North stays chosen.
    void allThenRemoveClosesWhatEnteredBefore()
    {
        Removal r;
        r.click(0);
        r.press("cmdAll");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        r.press("cmdMove");
        QCOMPARE(boxes.texts(), QStringList{"Animals removed successfully!"});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
        QVERIFY(!DB.first("SELECT DateOut FROM tblMovement WHERE [Index] = ?", {r.oldCows}).isNull("DateOut"));
        QVERIFY(DB.first("SELECT DateOut FROM tblMovement WHERE [Index] = ?", {r.laterCalves}).isNull("DateOut"));
        QCOMPARE(cellOf(r.grid(), 0, CountColumn::Count), QString("0"));
        QCOMPARE(r.control<QLabel>("lblPasture")->text(), QString("North"));
    }

    // Move with no amount entered warns and changes nothing. 10 cows plus 3 calves still make 13
    // head.
    void nothingToRemove()
    {
        Removal r;
        r.click(0);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        r.press("cmdMove");
        QCOMPARE(boxes.texts(), QStringList{"There are no animals to remove!"});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QCOMPARE(TwoPastures::headOnTheFarm(), 13);
    }

    void removalsTakeThePickersMoment()
    {
        // Tomorrow is accepted; the picker is not advanced, so both removals share it.
        Removal r;
        // With the picker a day ahead both batches are in. The calves take row 0 and the cows row
        // 1.
        const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
        r.picker()->setValue(tomorrow);
        r.click(0);
        ModalBoxes boxes;
        // One Ok is queued for each removal's success message.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        const int cowRow = 1;
        typeCell(r.grid(), cowRow, CountColumn::Move, "4");
        r.press("cmdMove");
        typeCell(r.grid(), cowRow, CountColumn::Move, "2");
        r.press("cmdMove");
        QCOMPARE(boxes.texts(), QStringList(2, "Animals removed successfully!"));
        // Each removal closes a row holding the removed count, so ordering by count gives 2, then
        // 4. The cows' cell shows 10 - 4 - 2 = 4, and the farm keeps 13 - 6 = 7 head.
        const Rows closed = DB.query("SELECT [Count], DateOut FROM tblMovement WHERE DateOut IS NOT NULL ORDER BY [Count]");
        QCOMPARE(closed.size(), 2);
        QCOMPARE(closed[0].value("Count").toInt(), 2);
        QCOMPARE(closed[1].value("Count").toInt(), 4);
        for (const Row &row : closed)
            QCOMPARE(row.value("DateOut").toString(), toDbDateTime(tomorrow));
        QCOMPARE(TwoPastures::headOnTheFarm(), 7);
        QCOMPARE(cellOf(r.grid(), cowRow, CountColumn::Count), QString("4"));
    }

    void refusedAmountStopsSilently()
    {
        Removal r;
        r.click(0);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // 11 is more than North's 10 cows, so Move shows the refusal and stores nothing.
        typeCell(r.grid(), 0, CountColumn::Move, "11");
        r.press("cmdMove");
        QCOMPARE(boxes.texts(), QStringList{"You cannot enter a number greater than the count in the pasture!"});
        QCOMPARE(TwoPastures::headOnTheFarm(), 13);

        // Choosing the pasture again reloads the grid: the refused entry is gone, and so is the refusal.
        r.click(0);
        typeCell(r.grid(), 0, CountColumn::Move, "4");
        boxes.press(QMessageBox::Ok);
        r.press("cmdMove");
        // mid(1) skips the refusal still held among the recorded texts. After the removal, 13 - 4
        // = 9 head remain.
        QCOMPARE(boxes.texts().mid(1), QStringList{"Animals removed successfully!"});
        QCOMPARE(TwoPastures::headOnTheFarm(), 9);
    }

    // North's pasture row is deleted between the two clicks. The second click then shows one
    // message, leaves the index label and grid empty, and none of All, None or Move can be
    // clicked.
    void aPastureWhoseKeyCannotBeReadEnablesNoRemoval()
    {
        Removal r;
        r.click(0);
        DB.execute("DELETE FROM tblPasture WHERE [Index] = ?", {r.north});
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        r.click(0);
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(r.control<QLabel>("lblPastureIndex")->text(), QString());
        QCOMPARE(drawnRows(r.grid()), 0);
        for (const char *b : {"cmdAll", "cmdNone", "cmdMove"})
            QVERIFY(!clickControl(r.control<QPushButton>(b)));
        QCOMPARE(TwoPastures::headOnTheFarm(), 13);
    }

    void farmersDateChangeClears_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("a day later by the keyboard") << true;
        QTest::newRow("a click on the picker") << false;
    }

    // A keyboard step of one day and a plain click on the picker both clear the chosen pasture and
    // the grid and disable Move.
    void farmersDateChangeClears()
    {
        QFETCH(bool, byKey);
        Removal r;
        r.click(0);
        if (byKey) {
            // The day section is selected first, so Key_Up moves the date by exactly one day.
            r.picker()->setCurrentSection(QDateTimeEdit::DaySection);
            QTest::keyClick(r.picker(), Qt::Key_Up);
        } else {
            QTest::mouseClick(r.picker(), Qt::LeftButton);
        }
        QCOMPARE(r.control<QLabel>("lblPasture")->text(), QString());
        QCOMPARE(r.control<QLabel>("lblPastureIndex")->text(), QString());
        QCOMPARE(drawnRows(r.grid()), 0);
        QVERIFY(!r.control<QPushButton>("cmdMove")->isEnabled());
    }

    // Remove Animals pressed on a pasture of many batches, and the next
    // pasture clicked while the hourglass shows: the removal is done first,
    // and the grid then shows that pasture with its own counts.
    void aPastureClickedDuringARemovalShowsItsOwnCounts()
    {
        ThreePastures farm;
        farm.f.press("Remove");
        ToolWindow *w = farm.window("frmRemoveAnimals");
        auto *grid = w->findChild<UnboundGrid *>("SSGrid");
        farm.click(0);
        QVERIFY(clickControl(w->findChild<QPushButton *>("cmdAll")));
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // next is set up for a click on pasture 1 before Move is pressed. After Move, queued()
        // must report it as queued.
        const QueuedClick next(farm, 1);
        QVERIFY(clickControl(w->findChild<QPushButton *>("cmdMove")));
        QVERIFY(next.queued());
        QCOMPARE(boxes.texts(), QStringList{"Animals removed successfully!"});
        // All and Move leave no open batch in North.
        QCOMPARE(DB.first("SELECT COUNT(*) AS Open FROM tblMovement WHERE PastureIndex = ? AND DateOut IS NULL",
                          {farm.north})
                     .value("Open")
                     .toLongLong(),
                 0);
        QCOMPARE(w->findChild<QLabel *>("lblPasture")->text(), QString("South"));
        QCOMPARE(w->findChild<QLabel *>("lblPastureIndex")->text(), QString::number(farm.south));
        // The grid then holds South's three batches, sorted by type, each with 0 in its Move cell.
        QCOMPARE(shownCells(grid, {CountColumn::AnimalType, CountColumn::Count, CountColumn::Move}),
                 QStringList({"Bull", "3", "0", "Calf", "5", "0", "Cow", "7", "0"}));
    }

    void linkingModeOnlyGivesANotice()
    {
        Removal r;
        // AppMode is switched to Linking only around the click and restored before the checks, so
        // a failing check cannot leave it changed for later tests.
        AppMode = "Linking";
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        r.click(0);
        AppMode = "Independent";
        // In Linking mode the click only warns and chooses no pasture.
        QCOMPARE(boxes.texts(), QStringList{"In Development!"});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QCOMPARE(r.control<QLabel>("lblPasture")->text(), QString());
        QCOMPARE(drawnRows(r.grid()), 0);
    }
};

VERDANTA_TEST(RemoveAnimals)
#include "tst_remove_animals.moc"
