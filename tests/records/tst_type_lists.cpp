/*
 * Tests the observation-type and object-type list windows. Each test seeds type and use rows
 * through DB, opens the list from its menu action and acts on its grid. It then checks, straight
 * from the tables, that a rename reaches every using row, whatever the letter case of the use. It
 * also checks that in-use types cannot be deleted, that over-long names change nothing, that
 * another connection can write during a rename, and that a kill at any write step leaves old and
 * new names unmixed. Kind holds the names that let one test body serve both lists.
 */
#include "FileSteps.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/BoundControls.h"
#include "platform/Pointer.h"
#include "startup/Globals.h"
#include "windowkit/SharedState.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {

// One of the two lists, with the rows that carry its names.
struct Kind
{
    // Object name of the QAction whose trigger opens this list.
    const char *menu;
    // Object name the opened dialog must carry; inList compares it before acting.
    const char *window;
    // Table of type names, read through its TypeName column.
    const char *typeTable;
    // Table whose rows refer to a type by name; usingField below is the column holding that name.
    const char *usingTable;
    const char *usingField;
    // Message text expected when a delete is refused because the type is still referred to.
    QString inUse;
};

const Kind Observations{"mnuObservationTypes", "frmObservationTypes", "tblObservation_Type", "tblObservation", "Type",
                        "The observation type cannot be deleted because it is currently in use."};
const Kind Objects{"mnuObjectTypes", "frmObjectTypes", "tblObject_Type", "tblObject", "ObjectType",
                   "The object type cannot be deleted because it is currently in use."};

// Adds exactly one using row on pasture 1, so calling it twice for a name gives that name two
// uses. Observation rows need only a date and the type; object rows also need a name, location and
// entry date.
void addUse(const Kind &kind, const QString &type)
{
    if (kind.usingTable == QString("tblObservation"))
        DB.insert("tblObservation", {"PastureIndex", "Date", "Type"}, {1, "2026-05-01 08:00:00", type});
    else
        DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                  {1, type, "Trough", "North gate", "2026-05-01 00:00:00"});
}

QStringList uses(const Kind &kind)
{
    QStringList names;
    // The column name is bracketed and ORDER BY 1 sorts on it, so repeated uses stay in the list
    // and comparisons do not depend on insertion order.
    for (const Row &row : DB.query(QString("SELECT [%1] AS Name FROM %2 ORDER BY 1").arg(kind.usingField, kind.usingTable)))
        names << row.value("Name").toString();
    return names;
}

QStringList types(const Kind &kind)
{
    QStringList names;
    // Sorted by name, so after a rename the expected list must be written in sorted order, e.g.
    // {"Forage", "Rain"}.
    for (const Row &row : DB.query(QString("SELECT TypeName FROM %1 ORDER BY TypeName").arg(kind.typeTable)))
        names << row.value("TypeName").toString();
    return names;
}

// Acts on the open list, then closes it; the boxes it raises take the answers given.
void inList(MainWindowFixture &f, const Kind &kind, std::function<void(BoundGrid *)> action, ModalBoxes &boxes,
            int answers)
{
    // The handler is registered before the trigger because the list opens modally: trigger returns
    // only after the handler has acted and rejected the dialog.
    boxes.handle([action, window = QString(kind.window)](QWidget *w) {
        QCOMPARE(w->objectName(), window);
        action(w->findChild<BoundGrid *>("SSGrid1"));
        static_cast<QDialog *>(w)->reject();
    });
    // Queues one Ok for each message box the action is expected to raise while the list is open.
    for (int i = 0; i < answers; ++i)
        boxes.press(QMessageBox::Ok);
    f.window()->findChild<QAction *>(kind.menu)->trigger();
    // Passes only if every queued answer was taken, so the answers argument must match the number
    // of boxes raised.
    QVERIFY(boxes.allAnswered());
}

// Types the name and leaves the row for another, which stores it.
void rename(BoundGrid *grid, int row, const QString &name)
{
    QVERIFY(typeInCell(grid, row, 0, name));
    // Moves to row 1 when row 0 was edited and to row 0 otherwise; leaving the row is what makes
    // the grid store the edit.
    QVERIFY(clickCell(grid, row == 0 ? 1 : 0, 0));
}

} // namespace

class TypeLists : public QObject
{
    Q_OBJECT
private slots:
    void renameIsCarriedIntoTheRows_data()
    {
        QTest::addColumn<bool>("objects");
        QTest::addColumn<QString>("renamed");
        // An apostrophe in the new name, and a rename that differs only in letter case, must both
        // still reach the using rows.
        QTest::newRow("observation type, with an apostrophe") << false << "Farmer's count";
        QTest::newRow("object type, with an apostrophe") << true << "Farmer's trough";
        QTest::newRow("observation type, letter case only") << false << "GRASS HEIGHT";
    }

    void renameIsCarriedIntoTheRows()
    {
        QFETCH(bool, objects);
        QFETCH(QString, renamed);
        const Kind &kind = objects ? Objects : Observations;
        MainWindowFixture f;
        f.open();
        DB.insert(kind.typeTable, {"TypeName"}, {"Grass height"});
        DB.insert(kind.typeTable, {"TypeName"}, {"Weeds"});
        addUse(kind, "Grass height");
        addUse(kind, "Grass height");
        addUse(kind, "Weeds");
        ModalBoxes boxes;
        QStringList shown;
        // shown is read before the rename, so it holds the list as first drawn: the two types and
        // the empty new-record row.
        inList(f, kind, [&](BoundGrid *grid) {
            shown = drawnColumn(grid, 0);
            rename(grid, 0, renamed);
        }, boxes, 0);
        QCOMPARE(shown, (QStringList{"Grass height", "Weeds", ""}));
        QCOMPARE(types(kind), (QStringList{renamed, "Weeds"}));
        // Both uses of "Grass height" follow the rename; the single "Weeds" use is left alone.
        QCOMPARE(uses(kind), (QStringList{renamed, renamed, "Weeds"}));
        // After the dialog closes, the global action state must be back to "NONE".
        QCOMPARE(CurrentAction, QString("NONE"));
    }

    // A use typed in the observation or objects window in another letter case
    // than its type belongs to the type: it keeps the type in the list and
    // follows its rename.
    void usesInAnyLetterCaseKeepAndFollowTheirType_data()
    {
        QTest::addColumn<bool>("objects");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("use");
        QTest::newRow("observation type, ASCII") << false << "Grass height" << "GRASS HEIGHT";
        QTest::newRow("observation type, Cyrillic") << false << "Высота травы" << "высота травы";
        QTest::newRow("observation type, Greek") << false << "Ύψος χόρτου" << "ύψος χόρτου";
        QTest::newRow("observation type, Polish") << false << "Łąka sucha" << "ŁĄKA SUCHA";
        QTest::newRow("object type, Polish") << true << "Żłób" << "żłób";
    }

    void usesInAnyLetterCaseKeepAndFollowTheirType()
    {
        QFETCH(bool, objects);
        QFETCH(QString, type);
        QFETCH(QString, use);
        const Kind &kind = objects ? Objects : Observations;
        MainWindowFixture f;
        f.open();
        DB.insert(kind.typeTable, {"TypeName"}, {type});
        addUse(kind, use);
        ModalBoxes boxes;
        inList(f, kind, [&](BoundGrid *grid) {
            // The only use differs from its type in letter case, yet the delete must be refused,
            // which raises the one box answered below.
            QVERIFY(deleteRowByKey(grid, 0));
            rename(grid, 0, "Renamed");
        }, boxes, 1);
        // Index 1 is read because the box at index 0 is the list's own caption, as noted in the
        // last test.
        QCOMPARE(boxes.texts().value(1), kind.inUse);
        QCOMPARE(types(kind), QStringList{"Renamed"});
        QCOMPARE(uses(kind), QStringList{"Renamed"});
        // Runs the database's integrity check on the file itself after the refused delete and the
        // rename.
        QCOMPARE(integrityCheckOf(f.databasePath()), QString("ok"));
    }

    // Another program writes at the first message pump after the rename's
    // row is written: it finds no transaction of the list open, so its write
    // neither waits out the lock nor is lost.
    void anotherProgramsWriteDuringTheRenameGoesThrough()
    {
        MainWindowFixture f;
        f.open();
        DB.insert("tblObservation_Type", {"TypeName"}, {"Grass height"});
        DB.insert("tblObservation_Type", {"TypeName"}, {"Weeds"});
        addUse(Observations, "Grass height");
        QString refusal;
        bool written = false;
        QTimer pump;
        // With a zero interval the timer fires on each pass of the modal event loop. It acts only
        // once the wait cursor is up and the renamed row is visible on the test's own connection.
        QObject::connect(&pump, &QTimer::timeout, [&] {
            // Once the list has written the renamed row on its own connection.
            if (screenPointer() != Qt::WaitCursor
                || DB.first("SELECT count(*) FROM tblObservation_Type WHERE TypeName = 'Forage'").value(0).toInt() != 1)
                return;
            pump.stop();
            try {
                // A separate connection stands for the other program; a refused write is kept as
                // text in refusal instead of escaping the slot.
                const Database program = Database::open(f.databasePath(), MainDatabaseKind);
                program.insert("tblObservation", {"PastureIndex", "Date", "Type"}, {1, "2026-05-02 08:00:00", "Weeds"});
                written = true;
            } catch (const EngineError &e) {
                refusal = e.text();
            }
        });
        // Started before the list opens, so it runs inside the list's modal loop while the rename
        // is under way.
        pump.start(0);
        ModalBoxes boxes;
        inList(f, Observations, [&](BoundGrid *grid) { rename(grid, 0, "Forage"); }, boxes, 0);
        QCOMPARE(refusal, QString());
        QVERIFY(written);
        QCOMPARE(types(Observations), (QStringList{"Forage", "Weeds"}));
        QCOMPARE(uses(Observations), (QStringList{"Forage", "Weeds"}));
    }

    void aKillDuringARenameLeavesTheListAndTheRowsAgreeing_data()
    {
        QTest::addColumn<bool>("objects");
        QTest::newRow("observation types") << false;
        QTest::newRow("object types") << true;
    }

    void aKillDuringARenameLeavesTheListAndTheRowsAgreeing()
    {
        QFETCH(bool, objects);
        const Kind &kind = objects ? Objects : Observations;
        MainWindowFixture f;
        f.open();
        DB.insert(kind.typeTable, {"TypeName"}, {"Grass"});
        DB.insert(kind.typeTable, {"TypeName"}, {"Rain"});
        // Three uses make the rename update several rows, so a kill can land between them.
        for (int i = 0; i < 3; ++i)
            addUse(kind, "Grass");
        const QDir kills(f.file("kills"));
        const QString database = QFileInfo(DBPath).fileName();
        int steps = 0;
        ModalBoxes boxes;
        {
            // What a kill just before each step of the rename's writes would leave.
            const FileSteps watch(QFileInfo(DBPath).absolutePath(), [&](const char *, const QString &) {
                const QDir kill(kills.filePath(QString::number(++steps)));
                kill.mkpath(".");
                for (const QString &file : {database, database + "-journal"})
                    QFile::copy(f.file(file), kill.filePath(file));
            });
            // A single rename of "Grass" to "Forage"; every copy is taken while it runs.
            inList(f, kind, [&](BoundGrid *grid) { rename(grid, 0, "Forage"); }, boxes, 0);
        }
        QCOMPARE(types(kind), (QStringList{"Forage", "Rain"}));
        QCOMPARE(uses(kind), (QStringList{"Forage", "Forage", "Forage"}));
        // At least one step must have been seen, or the loop below would check nothing.
        QVERIFY(steps > 0);

        // Each copy is opened as a database again; left collects the type names and then the
        // distinct names in use. It must be wholly before the rename ({"Grass", "Rain", "used:
        // Grass"}) or wholly after it.
        for (int k = 1; k <= steps; ++k) {
            // Opened again, the engine rolls back what the journal says was left unfinished.
            const Database killed = Database::open(kills.filePath(QString::number(k) + "/" + database), MainDatabaseKind);
            QStringList left;
            for (const Row &row : killed.query(QString("SELECT TypeName FROM %1 ORDER BY 1").arg(kind.typeTable)))
                left << row.value("TypeName").toString();
            for (const Row &row : killed.query(QString("SELECT DISTINCT [%1] FROM %2").arg(kind.usingField, kind.usingTable)))
                left << "used: " + row.value(0).toString();
            QVERIFY2(left == (QStringList{"Grass", "Rain", "used: Grass"})
                         || left == (QStringList{"Forage", "Rain", "used: Forage"}),
                     qPrintable(QString::number(k) + ": " + left.join(", ")));
        }
    }

    void overLongNames_data()
    {
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString tooLong = "Name cannot be more than 30 characters long!";
        // All three rename strings are 31 UTF-16 units: 31 letters; 29 letters plus an emoji
        // stored as a surrogate pair; or 29 letters plus "e" and a combining ogonek.
        QTest::newRow("a rename") << false << QString(31, 'x') << tooLong;
        QTest::newRow("a rename with an emoji across the limit") << false << QString(29, 'x') + "🐄" << tooLong;
        QTest::newRow("a rename with a separate mark across the limit")
            << false << QString(29, 'x') + "e\u0328" << tooLong;
        // Row 1 is the empty new-record row below "Weeds", so the name goes into a new type, and
        // the message comes from the database refusing the row.
        QTest::newRow("a new type, refused by the database")
            << true << QString(31, 'x')
            << "You cannot insert a new record until the database is done updating.  Try again.";
    }

    void overLongNames()
    {
        QFETCH(bool, newRow);
        QFETCH(QString, name);
        QFETCH(QString, message);
        MainWindowFixture f;
        f.open();
        DB.insert("tblObservation_Type", {"TypeName"}, {"Weeds"});
        addUse(Observations, "Weeds");
        ModalBoxes boxes;
        // Two Ok answers are queued; the message under test is the box at index 1.
        inList(f, Observations, [&](BoundGrid *grid) { rename(grid, newRow ? 1 : 0, name); }, boxes, 2);
        QCOMPARE(boxes.texts().value(1), message);
        // Neither the list nor the using rows may change after the refusal.
        QCOMPARE(types(Observations), QStringList{"Weeds"});
        QCOMPARE(uses(Observations), QStringList{"Weeds"});
    }

    void namesInUseAreKept_data()
    {
        QTest::addColumn<bool>("objects");
        QTest::newRow("observation type") << false;
        QTest::newRow("object type") << true;
    }

    void namesInUseAreKept()
    {
        QFETCH(bool, objects);
        const Kind &kind = objects ? Objects : Observations;
        MainWindowFixture f;
        f.open();
        DB.insert(kind.typeTable, {"TypeName"}, {"Spare"});
        DB.insert(kind.typeTable, {"TypeName"}, {"Used"});
        DB.insert(kind.typeTable, {"TypeName"}, {"Weeds"});
        addUse(kind, "Used");
        addUse(kind, "Weeds");
        ModalBoxes boxes;
        QStringList left;
        inList(f, kind, [&](BoundGrid *grid) {
            // The grid shows Spare, Used, Weeds in that order. Row 1 ("Used") is refused; row 0
            // ("Spare") is then removed, which moves "Weeds" up to row 1 for the rename.
            QVERIFY(deleteRowByKey(grid, 1));
            QVERIFY(deleteRowByKey(grid, 0));
            left = drawnColumn(grid, 0);
            // After a refused delete a rename still reaches the rows.
            rename(grid, 1, "Thistles");
        }, boxes, 1);
        QCOMPARE(left, (QStringList{"Used", "Weeds", ""}));
        QCOMPARE(boxes.texts().value(1), kind.inUse);
        QCOMPARE(types(kind), (QStringList{"Thistles", "Used"}));
        QCOMPARE(uses(kind), (QStringList{"Thistles", "Used"}));
    }

    // A change that did not go through leaves no flag behind: the next rename
    // is carried into the rows as any other.
    void aRenameAfterAnUnfinishedChangeIsCarried_data()
    {
        QTest::addColumn<bool>("objects");
        QTest::addColumn<bool>("refusedDelete");
        QTest::addColumn<int>("messages");
        QTest::newRow("observation types, a refused new row dropped") << false << false << 1;
        QTest::newRow("object types, a refused new row dropped") << true << false << 1;
        QTest::newRow("observation types, a delete refused by the database") << false << true << 1;
        QTest::newRow("object types, a delete refused by the database") << true << true << 1;
    }

    void aRenameAfterAnUnfinishedChangeIsCarried()
    {
        QFETCH(bool, objects);
        QFETCH(bool, refusedDelete);
        QFETCH(int, messages);
        const Kind &kind = objects ? Objects : Observations;
        MainWindowFixture f;
        f.open();
        DB.insert(kind.typeTable, {"TypeName"}, {"Rain"});
        DB.insert(kind.typeTable, {"TypeName"}, {"Spare"});
        addUse(kind, "Rain");
        // The trigger aborts every delete on the type table, so the database itself refuses any
        // delete the list attempts.
        DB.execute(QString("CREATE TRIGGER KeepTypes BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'locked'); END")
                       .arg(kind.typeTable));
        ModalBoxes boxes;
        QStringList left;
        inList(f, kind, [&](BoundGrid *grid) {
            if (refusedDelete) {
                QVERIFY(deleteRowByKey(grid, 1));
            } else {
                // Too long for the field: the database refuses the row, which stays until deleted.
                QVERIFY(typeInCell(grid, 2, 0, QString(31, 'h')));
                QVERIFY(deleteRowByKey(grid, 2));
            }
            left = drawnColumn(grid, 0);
            rename(grid, 0, "Rainfall");
        }, boxes, messages);
        // One message for the refusal, beside the list's own caption.
        const QString caption = boxes.texts().value(0);
        // Counts the boxes whose text differs from the caption in box 0; it must equal the
        // expected number of messages.
        QCOMPARE(boxes.texts().size() - boxes.texts().count(caption), messages);
        QCOMPARE(left, (QStringList{"Rain", "Spare", ""}));
        QCOMPARE(types(kind), (QStringList{"Rainfall", "Spare"}));
        // The single use of "Rain" must follow the rename to "Rainfall" after the refused change.
        QCOMPARE(uses(kind), QStringList{"Rainfall"});
    }
};

VERDANTA_TEST(TypeLists)
#include "tst_type_lists.moc"
