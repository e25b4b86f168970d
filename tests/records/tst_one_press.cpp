/*
 * Checks that a records window's action button runs its operation once when it is pressed twice.
 * The first test queues a second click from the grid's dataChanged signal while a large move or
 * removal zeroes its Move cells. The second test queues a double-click in six windows. Each test
 * opens the window from the main form, clicks pastures, fills in amounts, counts button releases
 * through an event filter and readies OK answers for message boxes. It then compares the message
 * texts and the movement rows with what a single run leaves.
 */
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "platform/UnboundGrid.h"
#include "records/Batches.h"
#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

// Taken once, so every batch the fixtures write has the same DateIn, a day before the operations
// under test.
const QDateTime Yesterday = QDateTime::currentDateTime().addDays(-1);

// Counts the button releases that reach a control, from the farmer's mouse
// and from the window system's queue alike.
class Releases : public QObject
{
public:
    // Parented to the control and installed as its event filter, so it sees each event before the
    // button does.
    explicit Releases(QWidget *control) : QObject(control) { control->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++count;
        // Returning false passes every event on to the button, so counting never changes what a
        // press does.
        return false;
    }
};

// Scans from the top and returns the first row whose type cell matches, or -1 when none does;
// countOf passes that row to cellOf unchanged.
int rowOf(const QAbstractItemView *grid, const QString &type)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (cellOf(grid, row, CountColumn::AnimalType) == type)
            return row;
    return -1;
}

QString countOf(const QAbstractItemView *grid, const QString &type)
{
    return cellOf(grid, rowOf(grid, type), CountColumn::Count);
}

// Sums the head still on the pasture, meaning rows with no DateOut; the removal rows rely on
// South's empty sum reading as 0.
qint64 openHead(qint64 pasture, qint64 type)
{
    return DB.first("SELECT SUM([Count]) AS Head FROM tblMovement WHERE PastureIndex = ? AND AnimalTypeIndex = ? "
                    "AND DateOut IS NULL",
                    {pasture, type})
        .value("Head")
        .toLongLong();
}

// North holds 20,000 cows, one head a batch, and 5 calves: taking cows out
// of it, and walking the grid afterwards, takes its time.
struct CrowdedNorth : TwoPastures
{
    static constexpr int Cows = 20000;

    CrowdedNorth()
    {
        // A recursive count from 1 to Cows inserts one single-head row per number in one
        // statement: 20,000 rows for North's cows.
        DB.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "INSERT INTO tblMovement (PastureIndex, AnimalTypeIndex, [Count], DateIn) SELECT ?, ?, 1, ? FROM n",
                   {Cows, north, cows, toDbDateTime(Yesterday)});
        batch(north, calves, 5, Yesterday);
    }
};

// Types into the window's controls: "name=text" for each; a grid takes the
// text as the amount of its first row, a list has the entry picked.
void fill(ToolWindow *w, const QStringList &entries)
{
    for (const QString &entry : entries) {
        // The text before the first '=' names the control and the rest is the text, which may
        // itself hold '='. With no '=', left(-1) and mid(0) both give the whole entry.
        const qsizetype equals = entry.indexOf('=');
        QWidget *control = w->findChild<QWidget *>(entry.left(equals));
        const QString text = entry.mid(equals + 1);
        // On failure the entry is the message, and QVERIFY2 returns from fill only.
        QVERIFY2(usable(control), qPrintable(entry));
        // A grid is tested first: "SSGridFrom=2" puts 2 in the Move column of row 0.
        if (auto *grid = qobject_cast<QAbstractItemView *>(control))
            typeCell(grid, 0, CountColumn::Move, text);
        else if (auto *list = qobject_cast<QComboBox *>(control))
            pickEntry(list, text);
        else
            typeText(control, text);
    }
}

} // namespace

// Each press of a records window's action runs the operation once: a press
// that comes while the operation, or its message, is under way does nothing.
class OnePress : public QObject
{
    Q_OBJECT
private slots:
    // The farmer presses again when he sees the first amount zeroed: the
    // operation has written its batches and is walking the grid.
    void aPressDuringTheWalkDoesNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("grid");
        // Move clicks the source and then the destination pasture; Remove clicks only the source.
        QTest::addColumn<QList<int>>("pastures");
        QTest::addColumn<QString>("success");
        QTest::newRow("move") << "Move" << "frmMovement2" << "SSGridFrom" << QList<int>{0, 1}
                              << "Animals moved successfully!";
        QTest::newRow("remove") << "Remove" << "frmRemoveAnimals" << "SSGrid" << QList<int>{0}
                                << "Animals removed successfully!";
    }

    void aPressDuringTheWalkDoesNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, grid);
        QFETCH(QList<int>, pastures);
        QFETCH(QString, success);
        // 20,000 rows make the write and the walk long enough for the second click to land in
        // between.
        CrowdedNorth p;
        p.f.press(action);
        ToolWindow *w = p.window(window);
        for (int pasture : pastures)
            p.click(pasture);
        auto *amounts = w->findChild<UnboundGrid *>(grid);
        // Before any change the grid shows all 20,000 cows, summed over their rows.
        QCOMPARE(countOf(amounts, "Cow"), QString::number(CrowdedNorth::Cows));
        // Half the cows and 2 of the 5 calves, so two Move cells are zeroed during the walk.
        typeCell(amounts, rowOf(amounts, "Cow"), CountColumn::Move, "10000");
        typeCell(amounts, rowOf(amounts, "Calf"), CountColumn::Move, "2");

        auto *button = w->findChild<QPushButton *>("cmdMove");
        const Releases releases(button);
        QMetaObject::Connection again;
        // The first Move cell set to "0" shows that the batches are written and the walk has
        // begun. The handler disconnects itself so that only one extra click is queued, not one
        // per zeroed row.
        again = connect(amounts->model(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &cell) {
            if (cell.column() == CountColumn::Move && cell.data().toString() == "0") {
                disconnect(again);
                queueClick(button);
            }
        });
        ModalBoxes boxes;
        // Two OK answers, one per possible run; the check below expects only the success text.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        QVERIFY(clickControl(button));
        // Lets the queued click reach the button before anything is counted.
        QCoreApplication::processEvents();
        // Two releases show the second click reached the button, while the single message and the
        // head counts below show it ran nothing.
        QCOMPARE(releases.count, 2);
        QCOMPARE(boxes.texts(), QStringList{success});

        // One run leaves 20,000 − 10,000 = 10,000 cows and 5 − 2 = 3 calves on North; a second run
        // would leave 0 cows and 1 calf.
        QCOMPARE(openHead(p.north, p.cows), 10000);
        QCOMPARE(openHead(p.north, p.calves), 3);
        // Only a move puts head on South; a removal leaves South empty.
        QCOMPARE(openHead(p.south, p.cows), action == "Move" ? 10000 : 0);
        QCOMPARE(openHead(p.south, p.calves), action == "Move" ? 2 : 0);
        // The grid is rebuilt from the remaining head.
        QCOMPARE(countOf(amounts, "Cow"), QString("10000"));
        QCOMPARE(countOf(amounts, "Calf"), QString("3"));
    }

    // A quick double-click on the action's button: the second click comes
    // while the first one's operation is under way.
    void aDoubleClickRunsTheOperationOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<int>>("pastures");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("done");
        // What the done query returns after exactly one run; a second run would add a row or
        // double the sum.
        QTest::addColumn<qint64>("once");
        QTest::newRow("add animals") << "Add" << "frmAddAnimals" << QList<int>{0}
                                     << QStringList{"cboAnimalType=Cow", "txtCount=4"} << "cmdAdd"
                                     << "Animals Added Successfully!"
                                     << "SELECT COUNT(*) FROM tblMovement WHERE [Count] = 4" << qint64(1);
        // once is the 2 head typed in, summed over rows that now have a DateOut.
        QTest::newRow("move") << "Move" << "frmMovement2" << QList<int>{0, 1} << QStringList{"SSGridFrom=2"}
                              << "cmdMove" << "Animals moved successfully!"
                              << "SELECT SUM([Count]) FROM tblMovement WHERE DateOut IS NOT NULL" << qint64(2);
        QTest::newRow("remove") << "Remove" << "frmRemoveAnimals" << QList<int>{0} << QStringList{"SSGrid=2"}
                                << "cmdMove" << "Animals removed successfully!"
                                << "SELECT SUM([Count]) FROM tblMovement WHERE DateOut IS NOT NULL" << qint64(2);
        QTest::newRow("pasture info") << "EditPastureInfo" << "frmPastureInfo" << QList<int>{0}
                                      << QStringList{"txtSize=5"} << "cmdSave"
                                      << "Pasture information saved successfully."
                                      << "SELECT COUNT(*) FROM tblPasture_Characteristics WHERE [Size] = 5"
                                      << qint64(1);
        QTest::newRow("observation") << "Observations" << "frmObservations" << QList<int>{0}
                                     << QStringList{"cboObservationType=Weeds", "txtValue=3"} << "cmdAdd"
                                     << "Observation Added!" << "SELECT COUNT(*) FROM tblObservation" << qint64(1);
        QTest::newRow("object activity") << "Objects Activities" << "frmObject_Act" << QList<int>{0}
                                         << QStringList{"cboObject=Trough", "txtNotes=Cleaned"} << "cmdAdd"
                                         << "Activity Added!" << "SELECT COUNT(*) FROM tblObject_Activities"
                                         << qint64(1);
    }

    void aDoubleClickRunsTheOperationOnce()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QList<int>, pastures);
        QFETCH(QStringList, entries);
        QFETCH(QString, button);
        QFETCH(QString, success);
        QFETCH(QString, done);
        QFETCH(qint64, once);
        TwoPastures p;
        // Five cows on North for the move and removal rows, plus an observation type and an object
        // so the lists in those windows have the entries that fill picks.
        p.batch(p.north, p.cows, 5, Yesterday);
        DB.insert("tblObservation_Type", {"TypeName"}, {"Weeds"});
        DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                  {p.north, "Water", "Trough", "corner", "2026-01-01 00:00:00"});
        p.f.press(action);
        ToolWindow *w = p.window(window);
        for (int pasture : pastures)
            p.click(pasture);
        fill(w, entries);

        auto *press = w->findChild<QPushButton *>(button);
        QVERIFY(usable(press));
        const Releases releases(press);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        // Both clicks are queued and then delivered by processEvents, so the second comes while
        // the first is being handled.
        queueDoubleClick(press);
        QCoreApplication::processEvents();
        QCOMPARE(releases.count, 2);
        QCOMPARE(boxes.texts(), QStringList{success});
        QCOMPARE(DB.first(done).value(0).toLongLong(), once);
    }
};

VERDANTA_TEST(OnePress)
#include "tst_one_press.moc"
