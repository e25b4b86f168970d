/*
 * Tests DataControl directly on the shared connection DB, without any widget. The AnimalTypes
 * fixture makes a fresh test folder, inserts Calf and Cow, and reads them in name order, so in
 * each test using it row 0 is Calf and row 1 is Cow. The tests walk the control through reading
 * the current row, filtering, editing, adding, deleting and closing. Each result is checked both
 * in the control and with direct queries on the table.
 */
#include "TestFolder.h"
#include "TestRegistry.h"

#include "platform/DataControl.h"
#include "startup/Globals.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// The animal types Calf (0.5) and Cow (1.0), read by a data control in name order.
struct AnimalTypes
{
    TestFolder folder;
    qint64 calf = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Calf", 0.5});
    qint64 cow = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
    DataControl data;

    AnimalTypes()
    {
        data.setDatabase(DB);
        // The filter and its arguments are empty; the last argument orders the rows by Name.
        data.setRecordSource("tblAnimal_Type", {}, {}, "Name");
        data.refresh();
    }
};

// Collects the Name of each row the control currently holds, in its order, without querying the
// table.
QStringList names(const DataControl &data)
{
    QStringList result;
    for (const Row &row : data.rows())
        result << row.value("Name").toString();
    return result;
}

} // namespace

class DataControls : public QObject
{
    Q_OBJECT
private slots:
    void readsTheFieldsOfTheCurrentRow()
    {
        AnimalTypes t;
        QCOMPARE(t.data.currentRow(), 0);
        QCOMPARE(t.data.value("Name").toString(), QString("Calf"));
        // Field names match without regard to letter case, so "index" reads the Index key.
        QCOMPARE(t.data.value("index").toLongLong(), t.calf);
        t.data.setCurrentRow(1);
        QCOMPARE(t.data.value("Unit").toDouble(), 1.0);
        // Only two rows exist, so 2 is past the end. The current row becomes -1 and values read as
        // null rather than throwing.
        t.data.setCurrentRow(2);
        QCOMPARE(t.data.currentRow(), -1);
        QVERIFY(t.data.value("Name").isNull());
    }

    void recordSourceChoosesAndOrdersRows()
    {
        AnimalTypes t;
        DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"bull", 1.5});
        t.data.setRecordSource("tblAnimal_Type", "Unit >= ?", {1.0}, "Name");
        t.data.refresh();
        // The filter Unit >= 1.0 keeps Cow and bull. Name order ignores letter case, so the
        // lowercase bull still comes before Cow.
        QCOMPARE(names(t.data), (QStringList{"bull", "Cow"}));
    }

    // The control reads through the shared connection, so it sees what that
    // connection has not committed yet, and holds nothing once it is closed.
    void readsThroughTheSharedConnection()
    {
        AnimalTypes t;
        DB.beginTransaction();
        DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Bull", 1.5});
        t.data.refresh();
        // Rows read before the rollback stay held, so the rolled-back Bull still shows until the
        // next refresh.
        DB.rollback();
        QCOMPARE(names(t.data), (QStringList{"Bull", "Calf", "Cow"}));
    }

    void followsTheConnectionReopenedInPlace()
    {
        AnimalTypes t;
        DB.close();
        // Refreshing on the closed connection throws EngineError rather than returning no rows.
        QVERIFY_THROWS_EXCEPTION(EngineError, t.data.refresh());
        // A restore puts another file in the database's place.
        TestFolder other(false);
        Database restored = Database::open(other.databasePath(), MainDatabaseKind);
        restored.insert("tblAnimal_Type", {"Name", "Unit"}, {"Ewe", 0.2});
        restored.close();
        QVERIFY(QFile::remove(t.folder.databasePath()));
        QVERIFY(QFile::copy(other.databasePath(), t.folder.databasePath()));
        // The control is not rebound here; its next refresh reads through the reassigned DB, so
        // only the copied file's Ewe shows.
        DBPath = t.folder.databasePath();
        DB = Database::open(DBPath, MainDatabaseKind);
        t.data.refresh();
        QCOMPARE(names(t.data), QStringList{"Ewe"});
    }

    void editStoresTheRowConverted()
    {
        AnimalTypes t;
        t.data.setCurrentRow(1);
        t.data.edit();
        // While editing, the value set as text reads back as that same text.
        t.data.setValue("Unit", "1.25");
        QCOMPARE(t.data.value("Unit").toString(), QString("1.25"));
        QVERIFY(t.data.update());
        QVERIFY(!t.data.isEditing());
        // After update the stored value reads back converted to the real 1.25, both in the control
        // and in the table.
        QCOMPARE(t.data.value("Unit"), QVariant(1.25));
        QCOMPARE(DB.first("SELECT Unit FROM tblAnimal_Type WHERE [Index] = ?", {t.cow}).value(0), QVariant(1.25));
    }

    void addedRowIsCurrentWithItsNewKey()
    {
        AnimalTypes t;
        t.data.addNew();
        t.data.setValue("Name", "Bull");
        t.data.setValue("Unit", "1.5");
        // The key stays null until the row is stored.
        QVERIFY(t.data.value("Index").isNull());
        QVERIFY(t.data.update());
        const qint64 key = DB.first("SELECT [Index] FROM tblAnimal_Type WHERE Name = 'Bull'").value(0).toLongLong();
        // The added row is appended at position 2 and stays current, now holding the key the table
        // gave it.
        QCOMPARE(t.data.currentRow(), 2);
        QCOMPARE(t.data.value("Index").toLongLong(), key);
        QCOMPARE(t.data.value("Unit"), QVariant(1.5));
    }

    void refusedStoreIsADataError_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("number");
        // Each row says whether a new row is added or Calf is edited, which field gets which
        // value, and the engine error number expected.
        QTest::newRow("a name already used") << false << "Name" << QVariant("cow") << 3022;
        QTest::newRow("a name of 16") << false << "Name" << QVariant(QString(16, 'n')) << 3163;
        QTest::newRow("no name") << false << "Name" << QVariant() << 3314;
        QTest::newRow("a factor that is no number") << false << "Unit" << QVariant("half") << 3421;
        QTest::newRow("a new row without its factor") << true << "Name" << QVariant("Bull") << 3314;
    }

    void refusedStoreIsADataError()
    {
        QFETCH(bool, adding);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, number);
        AnimalTypes t;
        QList<int> errors;
        connect(&t.data, &DataControl::dataError, this, [&errors](const EngineError &e) { errors << e.number(); });
        if (adding)
            t.data.addNew();
        else
            t.data.edit();
        t.data.setValue(field, value);
        // update reports the refusal by returning false instead of throwing, and dataError fires
        // exactly once.
        QVERIFY(!t.data.update());
        QCOMPARE(errors, QList<int>{number});
        // The change stays pending and nothing reached the table.
        QVERIFY(t.data.isEditing());
        QCOMPARE(t.data.value(field), value);
        // Calf is unchanged and no row was added.
        QCOMPARE(DB.query("SELECT * FROM tblAnimal_Type WHERE Name = 'Calf' AND Unit = 0.5").size(), 1);
        QCOMPARE(DB.query("SELECT * FROM tblAnimal_Type").size(), 2);
    }

    void deleteRemovesTheCurrentRow()
    {
        AnimalTypes t;
        // Calf, row 0, is current and is the row removed; afterwards no row is current.
        QVERIFY(t.data.deleteCurrent());
        QCOMPARE(names(t.data), QStringList{"Cow"});
        QCOMPARE(t.data.currentRow(), -1);
        QCOMPARE(DB.query("SELECT * FROM tblAnimal_Type WHERE [Index] = ?", {t.calf}).size(), 0);
    }

    // Object types have no key: each row is written back as itself, also
    // beside a row of the same name.
    void writesOneRowOfATableWithoutKey()
    {
        TestFolder folder;
        // Three identical Gate rows, so no column tells them apart.
        for (int i = 0; i < 3; ++i)
            DB.insert("tblObject_Type", {"TypeName"}, {"Gate"});
        DataControl data;
        data.setDatabase(DB);
        data.setRecordSource("tblObject_Type");
        data.refresh();
        data.setCurrentRow(1);
        data.edit();
        data.setValue("TypeName", "Fence");
        // Row 1 is edited and row 2 deleted. Read back by rowid, only the middle row changed and
        // only the last one is gone.
        QVERIFY(data.update());
        data.setCurrentRow(2);
        QVERIFY(data.deleteCurrent());
        QStringList stored;
        for (const Row &row : DB.query("SELECT TypeName FROM tblObject_Type ORDER BY rowid"))
            stored << row.value("TypeName").toString();
        QCOMPARE(stored, (QStringList{"Gate", "Fence"}));
    }

    void closeLeavesNoRows()
    {
        AnimalTypes t;
        QSignalSpy reset(&t.data, &DataControl::rowsReset);
        t.data.edit();
        t.data.setValue("Unit", 3);
        // Closing with an edit pending drops the edit: one rowsReset, no rows, no current row, and
        // the table keeps 0.5.
        t.data.close();
        QCOMPARE(reset.size(), 1);
        QVERIFY(t.data.rows().isEmpty());
        QCOMPARE(t.data.currentRow(), -1);
        QVERIFY(!t.data.isEditing());
        QCOMPARE(DB.first("SELECT Unit FROM tblAnimal_Type WHERE [Index] = ?", {t.calf}).value(0), QVariant(0.5));
    }
};

VERDANTA_TEST(DataControls)
#include "tst_data_control.moc"
