/*
 * Tests a BoundGrid bound to a DataControl over the animal type table. Each test drives the grid
 * on screen by clicks and typing, then checks both the rows shown and the rows stored. Each test
 * builds a TypesGrid, which makes a fresh test folder, inserts two rows, binds the data control,
 * and only then builds and shows the grid with an empty row for new entries. The grid's insert,
 * update, delete and error signals append to one events list. A cancel flag set by the test is
 * handed back through the before-update and before-delete handlers, so each test can compare the
 * exact order of events with what reached the table.
 */
#include "OnScreen.h"
#include "TestFolder.h"
#include "TestRegistry.h"

#include "platform/BoundControls.h"
#include "platform/DataControl.h"
#include "startup/Globals.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Points the data control at the animal type table, ordered by Name, and reads it. It returns a
// bool so it can run as a member initializer, which places the binding between the data control
// and the grid in declaration order.
bool bindTypes(DataControl &data)
{
    data.setDatabase(DB);
    data.setRecordSource("tblAnimal_Type", {}, {}, "Name");
    data.refresh();
    return true;
}

// A grid of the animal types Calf (0.5) and Cow (1.0) with the empty row for
// a new one, noting its events in order.
struct TypesGrid
{
    // Declared first because members initialise in declaration order, so the folder's setup runs
    // before the inserts below.
    TestFolder folder;
    // Names sort Calf before Cow, so Calf is grid row 0, Cow is row 1, and row 2 is the empty
    // new-row line.
    qint64 calf = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Calf", 0.5});
    qint64 cow = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
    DataControl data;
    // Bound before the grid is made, as the windows do: a grid over rows of no
    // table is read only.
    bool bound = bindTypes(data);
    // Each column pairs a heading with a field. The third, Index, carries false, and
    // followsTheDataControl shows it hidden, while the data control can still read it.
    BoundGrid grid{&data, {{"Name", "Name"}, {"Unit", "Unit"}, {"Index", "Index", false}}, nullptr};
    QStringList events;
    // Passed back through the bool reference by the before-update and before-delete handlers; true
    // refuses the store or the delete.
    bool cancel = false;

    TypesGrid()
    {
        grid.setAllowAddNew(true);
        grid.show();
        if (!QTest::qWaitForWindowExposed(&grid))
            qFatal("the grid was never shown");
        QObject::connect(&grid, &BoundGrid::beforeInsert, [this] { events << "beforeInsert"; });
        QObject::connect(&grid, &BoundGrid::beforeUpdate, [this](bool &c) {
            // Records the Name the data control holds when the event fires. For a new row nothing
            // is stored yet, which is why the tests expect "beforeUpdate " with a trailing space.
            events << "beforeUpdate " + data.value("Name").toString();
            c = cancel;
        });
        QObject::connect(&grid, &BoundGrid::afterUpdate, [this] { events << "afterUpdate"; });
        QObject::connect(&grid, &BoundGrid::beforeDelete, [this](bool &c) {
            events << "beforeDelete " + data.value("Name").toString();
            c = cancel;
        });
        QObject::connect(&grid, &BoundGrid::afterDelete, [this] { events << "afterDelete"; });
        QObject::connect(&grid, &BoundGrid::afterInsert, [this] { events << "afterInsert"; });
        QObject::connect(&grid, &BoundGrid::dataError, [this](int code, const EngineError &e) {
            // Records the code passed with the error and the engine error's number, for example
            // "dataError 16389 3022" for the name-already-used row below.
            events << QString("dataError %1 %2").arg(code).arg(e.number());
        });
    }

    QString text(int row, int column) const { return shownText(&grid, row, column); }
    // On failure, QVERIFY inside this void helper returns from the helper; the failure is still
    // recorded against the running test.
    void type(int row, int column, const QString &value) { QVERIFY(typeInCell(&grid, row, column, value)); }
    // A refused row keeps the current cell where it is.
    void moveTo(int row) { QVERIFY(clickCell(&grid, row, 0)); }
    // Reads the table itself rather than the data control, ordered by key so rows appear in insert
    // order. Unit prints through QVariant, so 1.0 shows as "1".
    QStringList stored() const
    {
        QStringList rows;
        for (const Row &row : DB.query("SELECT Name, Unit FROM tblAnimal_Type ORDER BY [Index]"))
            rows << row.value("Name").toString() + " " + row.value("Unit").toString();
        return rows;
    }
};

} // namespace

class BoundGrids : public QObject
{
    Q_OBJECT
private slots:
    void followsTheDataControl()
    {
        TypesGrid g;
        // Two data rows plus the new-row line give 3.
        QCOMPARE(drawnRows(&g.grid), 3);
        QCOMPARE(g.text(1, 0), QString("Cow"));
        QCOMPARE(g.text(2, 0), QString());
        QVERIFY(g.grid.isColumnHidden(2));
        // Filtering to Unit > 0.5 leaves only Cow, and the grid follows the refresh on its own: 1
        // data row plus the new-row line gives 2.
        g.data.setRecordSource("tblAnimal_Type", "Unit > ?", {0.5});
        g.data.refresh();
        QCOMPARE(drawnRows(&g.grid), 2);
        QCOMPARE(g.text(0, 0), QString("Cow"));
        g.data.close();
        QCOMPARE(drawnRows(&g.grid), 1);
    }

    void anEditedRowIsStoredWhenLeft()
    {
        TypesGrid g;
        g.type(0, 1, "0.75");
        // Typing alone fires no event and stores nothing; the store waits until the row is left.
        QVERIFY(g.events.isEmpty());
        QCOMPARE(g.stored(), (QStringList{"Calf 0.5", "Cow 1"}));
        g.moveTo(1);
        // Before the store the data control still holds the row as stored.
        QCOMPARE(g.events, (QStringList{"beforeUpdate Calf", "afterUpdate"}));
        QCOMPARE(g.stored(), (QStringList{"Calf 0.75", "Cow 1"}));
        QCOMPARE(g.text(0, 1), QString("0.75"));
        // The one click both stored row 0 and made row 1 current in the data control.
        QCOMPARE(g.data.currentRow(), 1);
    }

    void aNewRowIsTypedAtTheBottom()
    {
        TypesGrid g;
        // Typing into the new-row line starts an insert at once, long before any store.
        g.type(2, 0, "Bull");
        QCOMPARE(g.events, QStringList{"beforeInsert"});
        g.type(2, 1, "1.5");
        g.moveTo(0);
        // The store happens on leaving the row, and afterInsert comes last, after the update pair.
        QCOMPARE(g.events, (QStringList{"beforeInsert", "beforeUpdate ", "afterUpdate", "afterInsert"}));
        QCOMPARE(g.stored(), (QStringList{"Calf 0.5", "Cow 1", "Bull 1.5"}));
        // The new row carries its key: on it, the data control reads it.
        const QString key = DB.first("SELECT [Index] FROM tblAnimal_Type WHERE Name = 'Bull'").value(0).toString();
        // Row 2 still holds Bull's key, so the added row stays where it was typed instead of
        // moving to its name's sort place.
        g.moveTo(2);
        QCOMPARE(g.data.value("Index").toString(), key);
        // Three data rows plus a fresh new-row line give 4.
        QCOMPARE(drawnRows(&g.grid), 4);
        QCOMPARE(g.text(3, 0), QString());
    }

    void cancelKeepsTheEntriesUnstored()
    {
        TypesGrid g;
        g.cancel = true;
        g.type(0, 0, "Heifer");
        g.moveTo(1);
        // The cancelled beforeUpdate keeps the current cell on row 0, and the typed text stays
        // shown.
        QCOMPARE(g.grid.currentIndex().row(), 0);
        QCOMPARE(g.text(0, 0), QString("Heifer"));
        // An explicit store is refused as well, because the flag is still set.
        QVERIFY(!g.grid.storePendingEdit());
        QCOMPARE(g.stored(), (QStringList{"Calf 0.5", "Cow 1"}));
        g.cancel = false;
        // With the flag cleared, leaving the row stores it, and Unit keeps its stored 0.5.
        g.moveTo(1);
        QCOMPARE(g.stored(), (QStringList{"Heifer 0.5", "Cow 1"}));
    }

    void aRefusedStoreIsADataErrorAndKeepsTheEdit_data()
    {
        // Each row gives the column to type into, the text, and the engine error number the
        // refusal must carry. "COW" clashes with Cow only in letter case.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("number");
        QTest::newRow("a name already used") << 0 << "COW" << 3022;
        QTest::newRow("a name of 16") << 0 << QString(16, 'n') << 3163;
        QTest::newRow("an emptied name") << 0 << "" << 3314;
        QTest::newRow("a factor that is no number") << 1 << "half" << 3421;
    }

    void aRefusedStoreIsADataErrorAndKeepsTheEdit()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(int, number);
        TypesGrid g;
        g.type(0, column, value);
        g.moveTo(1);
        // There is no afterUpdate: the engine's refusal arrives as dataError right after
        // beforeUpdate.
        QCOMPARE(g.events, (QStringList{"beforeUpdate Calf", QString("dataError 16389 %1").arg(number)}));
        // The row with the refused edit stays current and keeps the typed text, so it can be
        // corrected in place.
        QCOMPARE(g.grid.currentIndex().row(), 0);
        QCOMPARE(g.text(0, column), value);
        QCOMPARE(g.stored(), (QStringList{"Calf 0.5", "Cow 1"}));
        // Entered again, the row goes in.
        g.type(0, column, column == 0 ? "Heifer" : "0.25");
        // Stores without leaving the row and returns true once the row went in.
        QVERIFY(g.grid.storePendingEdit());
        QCOMPARE(g.stored(), (QStringList{column == 0 ? "Heifer 0.5" : "Calf 0.25", "Cow 1"}));
    }

    void storingOnCloseTakesWhatIsStillTyped()
    {
        TypesGrid g;
        QVERIFY(clickCell(&g.grid, 1, 0));
        // F2 opens the cell's editor. The text is then typed into that editor widget and is not
        // committed to the model before storePendingEdit runs.
        QTest::keyClick(&g.grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(g.grid.indexWidget(g.grid.model()->index(1, 0)));
        QVERIFY(editor);
        // Ctrl+A selects the existing "Cow", so the typing replaces it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        typeText(editor, "Heifer");
        QVERIFY(g.grid.storePendingEdit());
        QCOMPARE(g.stored(), (QStringList{"Calf 0.5", "Heifer 1"}));
        // A second call with nothing pending still returns true and raises no further event, as
        // the events check shows.
        QVERIFY(g.grid.storePendingEdit());
        QCOMPARE(g.events, (QStringList{"beforeUpdate Cow", "afterUpdate"}));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("allowed") << false;
    }

    void deleteAsksFirst()
    {
        QFETCH(bool, cancel);
        TypesGrid g;
        g.cancel = cancel;
        g.moveTo(1);
        // Delete asks through beforeDelete with the current row's name, which is why the test
        // moves to Cow first.
        QTest::keyClick(&g.grid, Qt::Key_Delete);
        if (cancel) {
            QCOMPARE(g.events, QStringList{"beforeDelete Cow"});
            QCOMPARE(g.stored(), (QStringList{"Calf 0.5", "Cow 1"}));
            QCOMPARE(drawnRows(&g.grid), 3);
        } else {
            QCOMPARE(g.events, (QStringList{"beforeDelete Cow", "afterDelete"}));
            QCOMPARE(g.stored(), QStringList{"Calf 0.5"});
            QCOMPARE(drawnRows(&g.grid), 2);
            // The data control drops the row too, not only the table.
            QCOMPARE(g.data.rows().size(), 1);
        }
    }

    void deletingANewRowNeverStoredDropsIt()
    {
        TypesGrid g;
        g.type(2, 0, "Bull");
        // Deleting a row that exists only as an unstored insert still raises beforeDelete, with an
        // empty name, and afterDelete.
        QTest::keyClick(&g.grid, Qt::Key_Delete);
        QCOMPARE(g.events, (QStringList{"beforeInsert", "beforeDelete ", "afterDelete"}));
        QCOMPARE(g.text(2, 0), QString());
        g.moveTo(0);
        // Nothing is left pending after the dropped row, so the store succeeds and the table keeps
        // only its two rows.
        QVERIFY(g.grid.storePendingEdit());
        QCOMPARE(g.stored(), (QStringList{"Calf 0.5", "Cow 1"}));
        QCOMPARE(drawnRows(&g.grid), 3);
    }
};

VERDANTA_TEST(BoundGrids)
#include "tst_bound_grid.moc"
