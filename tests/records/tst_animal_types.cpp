/*
 * Tests the modal Setup Animal Types list opened from the mnuAnimalTypes action. It checks the
 * list's size and contents on opening, units shown with two decimals in the default locale,
 * refusal of names that are too long, units that are not numbers, empty names and duplicates,
 * deletes refused for types in use or by the database, a pending row stored on closing, the grid
 * following the window's size, and a stored size larger than the screen. Because the list is
 * modal, each test queues handlers and answers on ModalBoxes before open(). Values captured inside
 * the handlers are checked after open() returns.
 */
#include "DefaultLocale.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/BoundControls.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "platform/WindowGeometry.h"
#include "startup/Globals.h"
#include "windowkit/SharedState.h"

#include <QAction>
#include <QDialog>
#include <QScreen>
#include <QTest>

namespace {

// The animal types list opened from the Options menu; each turn acts on the
// open list, and the boxes it raises take the answers queued after it.
struct TypesList
{
    MainWindowFixture f;
    ModalBoxes boxes;

    // Opens the main window so its menu action exists before any test calls open().
    TypesList() { f.open(); }

    // Wraps the action in a handler that first checks the box is the list and then passes it along
    // with its SSGrid1 grid; it returns *this so turns and answers can be chained in the order the
    // boxes will come up.
    TypesList &turn(std::function<void(QDialog *, BoundGrid *)> action)
    {
        boxes.handle([action](QWidget *w) {
            auto *list = qobject_cast<QDialog *>(w);
            QVERIFY2(list && list->objectName() == "frmAnimalTypes", "the animal types list was expected");
            action(list, list->findChild<BoundGrid *>("SSGrid1"));
        });
        return *this;
    }
    TypesList &ok()
    {
        // Queues Ok for the next message box, one call for each message expected.
        boxes.press(QMessageBox::Ok);
        return *this;
    }
    TypesList &close()
    {
        // Uses close() rather than reject(), which goes through the list's own closing, where a
        // pending row is stored.
        return turn([](QDialog *list, BoundGrid *) { list->close(); });
    }
    // Triggering the action shows the modal list; the queued handlers run while it is up.
    void open() { f.window()->findChild<QAction *>("mnuAnimalTypes")->trigger(); }
};

// Types a new type in the empty bottom row; Return after its last column
// leaves the row, which stores it.
void addType(BoundGrid *grid, const QString &name, const QString &unit)
{
    // The last model row is the empty one kept for new entries.
    const int row = grid->model()->rowCount() - 1;
    QVERIFY(typeInCell(grid, row, 0, name));
    // The unit goes last, and leaving its cell is what stores the row.
    QVERIFY(typeInCell(grid, row, 1, unit));
}

QStringList storedTypes()
{
    QStringList types;
    // Unit is read through toString, so 1.0 reads as "1" and 0.5 as "0.5", for example "Cow=1".
    for (const Row &row : DB.query("SELECT Name, Unit FROM tblAnimal_Type ORDER BY Name"))
        types << row.value("Name").toString() + "=" + row.value("Unit").toString();
    return types;
}

} // namespace

class AnimalTypes : public QObject
{
    Q_OBJECT
private slots:
    void opensModalCentredFromTheMenu()
    {
        TypesList t;
        DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
        // Pressing Add first opens the add window and sets an action, so the test can show that
        // opening the list ends both.
        t.f.press("Add");
        QSize size;
        QStringList shown;
        t.turn([&](QDialog *list, BoundGrid *grid) {
             size = outerSizeTwips(list);
             shown = {shownText(grid, 0, 0), shownText(grid, 0, 1)};
             QVERIFY(list->isModal());
             QCOMPARE(list->windowTitle(), QString("Setup Animal Types"));
         }).close();
        t.open();
        QVERIFY(t.boxes.allAnswered());
        // Outer size in twips, frame included.
        QCOMPARE(size, QSize(3240, 4260));
        QCOMPARE(shown, (QStringList{"Cow", "1.00"}));
        // Opening the list resets the current action to NONE and closes the add window.
        QCOMPARE(CurrentAction, QString("NONE"));
        QVERIFY(!t.f.window()->toolWindow("frmAddAnimals"));
    }

    // German expects a comma both when typing and when shown. The largest value shows no group
    // separator, and a negative keeps its sign.
    void unitIsWrittenWithTwoDecimals_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::newRow("a whole number") << QLocale::c() << "1" << "1.00" << 1.0;
        QTest::newRow("a fraction") << QLocale::c() << "1234.5" << "1234.50" << 1234.5;
        QTest::newRow("below zero") << QLocale::c() << "-0.25" << "-0.25" << -0.25;
        QTest::newRow("decimal comma") << QLocale(QLocale::German) << "1,5" << "1,50" << 1.5;
        QTest::newRow("a hundred thousand") << QLocale::c() << "100000" << "100000.00" << 100000.0;
    }

    void unitIsWrittenWithTwoDecimals()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        DefaultLocale conventions(locale);
        TypesList t;
        DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Bull", 1.5});
        QString cell;
        t.turn([&](QDialog *, BoundGrid *grid) {
             addType(grid, "Cow", typed);
             // Row 0 holds Bull, so the new Cow row is row 1.
             cell = shownText(grid, 1, 1);
         }).close();
        t.open();
        QVERIFY(t.boxes.allAnswered());
        QCOMPARE(t.boxes.unexpected(), 0);
        QCOMPARE(cell, shown);
        QCOMPARE(DB.first("SELECT Unit FROM tblAnimal_Type WHERE Name = 'Cow'").value("Unit").toDouble(), stored);
    }

    // The limit counts UTF-16 units, not visible characters: "Fourteen chars" is 14, and the cow
    // emoji takes 2 units, making 16. Likewise e plus a separate ogonek mark makes 16. Duplicates
    // are matched without regard to case, in Latin, Cyrillic, Greek and Polish letters alike. An
    // empty name gets the database's own NOT NULL message, and an overlong name with no unit gets
    // both messages in order.
    void refusedRowsStayUnwritten_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("messages");
        const QStringList tooLong{"Name cannot be more than 15 characters long!"};
        QTest::newRow("16-character name") << "Bull" << "Sixteen chars ok" << "1" << tooLong;
        QTest::newRow("16-character name and no unit")
            << "Bull" << "Sixteen chars ok" << ""
            << QStringList{"Name cannot be more than 15 characters long!", "You must enter a number!"};
        QTest::newRow("an emoji across the limit") << "Bull" << "Fourteen chars🐄" << "1" << tooLong;
        QTest::newRow("a letter with a separate mark across the limit")
            << "Bull" << "Fourteen charse\u0328" << "1" << tooLong;
        QTest::newRow("letters for a unit") << "Bull" << "Cow" << "one" << QStringList{"You must enter a number!"};
        QTest::newRow("no name: the engine's own refusal")
            << "Bull" << "" << "1"
            << QStringList{"You must enter a value in the field. (NOT NULL constraint failed: tblAnimal_Type.Name)"};
        const QStringList duplicate{"You cannot use that name because it would create a duplicate.  Try again."};
        QTest::newRow("a duplicate in other letters") << "Bull" << "BULL" << "1.5" << duplicate;
        QTest::newRow("a duplicate in Cyrillic capitals") << "Вол" << "ВОЛ" << "1.5" << duplicate;
        QTest::newRow("a duplicate in Greek small letters") << "ΒΌΔΙ" << "βόδι" << "1.5" << duplicate;
        QTest::newRow("a duplicate in Polish capitals") << "Jałówka" << "JAŁÓWKA" << "1.5" << duplicate;
    }

    void refusedRowsStayUnwritten()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QStringList, messages);
        TypesList t;
        DB.insert("tblAnimal_Type", {"Name", "Unit"}, {stored, 1.5});
        QString kept;
        // The row is refused, so one Ok is queued for each message it raises.
        t.turn([&](QDialog *, BoundGrid *grid) { addType(grid, name, unit); });
        for (int i = 0; i < messages.size(); ++i)
            t.ok();
        // The refused text is still in the grid afterward, not wiped out.
        t.turn([&](QDialog *, BoundGrid *grid) { kept = shownText(grid, 1, 0); });
        // The refused row is dropped when the list closes.
        t.boxes.handle([](QWidget *list) { static_cast<QDialog *>(list)->reject(); });
        // Closing checks the row again, so the same messages come up a second time and each needs
        // an Ok.
        for (int i = 0; i < messages.size(); ++i)
            t.ok();
        t.open();
        QVERIFY(t.boxes.allAnswered());
        QCOMPARE(t.boxes.texts().mid(1, messages.size()), messages);
        QCOMPARE(kept, name);
        QCOMPARE(storedTypes(), QStringList{stored + "=1.5"});
        // The database file has to stay intact after the refusals.
        QCOMPARE(integrityCheckOf(DBPath), QString("ok"));
    }

    void typeInUseIsNotDeleted()
    {
        TwoPastures p;
        // The batch is closed at once by setting DateOut: a closed batch still makes Calf a type
        // in use.
        const qint64 closed = p.batch(p.north, p.calves, 5, QDateTime::currentDateTime().addDays(-3));
        DB.execute("UPDATE tblMovement SET DateOut = ? WHERE [Index] = ?",
                   {toDbDateTime(QDateTime::currentDateTime()), closed});
        DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Goat", 0.2});
        ModalBoxes boxes;
        QStringList left;
        boxes.handle([](QWidget *w) {
            // Calf, Cow, Goat: the calf has a closed batch, the goat none.
            QVERIFY(deleteRowByKey(w->findChild<BoundGrid *>("SSGrid1"), 0));
        });
        boxes.press(QMessageBox::Ok);
        boxes.handle([&](QWidget *w) {
            auto *grid = w->findChild<BoundGrid *>("SSGrid1");
            // Row 2 is Goat, which has no batch at all, so this delete goes through.
            QVERIFY(deleteRowByKey(grid, 2));
            left = drawnColumn(grid, 0);
            // After the deletes the next edit is checked again.
            QVERIFY(typeInCell(grid, 0, 1, "half"));
            QVERIFY(clickCell(grid, 1, 0));
        });
        boxes.press(QMessageBox::Ok);
        boxes.handle([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        boxes.press(QMessageBox::Ok);
        p.f.window()->findChild<QAction *>("mnuAnimalTypes")->trigger();
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts().mid(1, 1), QStringList{"The animal type cannot be deleted because it is currently in use."});
        QCOMPARE(boxes.texts().value(3), QString("You must enter a number!"));
        // Calf and Cow remain, plus the empty new-row line.
        QCOMPARE(left, (QStringList{"Calf", "Cow", ""}));
        QCOMPARE(storedTypes(), (QStringList{"Calf=0.5", "Cow=1"}));
    }

    void aDeleteRefusedByTheDatabaseLeavesTheChecksOn()
    {
        TypesList t;
        DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
        DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Goat", 0.2});
        // The trigger aborts every delete on the table, so the refusal comes from the database and
        // not from the list's in-use check.
        DB.execute("CREATE TRIGGER KeepTypes BEFORE DELETE ON tblAnimal_Type BEGIN SELECT RAISE(ABORT, 'locked'); END");
        QStringList left;
        t.turn([&](QDialog *, BoundGrid *grid) {
            QVERIFY(deleteRowByKey(grid, 1));
            left = drawnColumn(grid, 0);
        }).ok();
        t.turn([](QDialog *, BoundGrid *grid) {
            QVERIFY(typeInCell(grid, 0, 1, "half"));
            QVERIFY(clickCell(grid, 1, 0));
        }).ok();
        t.boxes.handle([](QWidget *list) { static_cast<QDialog *>(list)->reject(); });
        t.ok();
        t.open();
        QVERIFY(t.boxes.allAnswered());
        QCOMPARE(t.boxes.unexpected(), 0);
        QCOMPARE(left, (QStringList{"Cow", "Goat", ""}));
        // One box for the refused delete, then the unit is checked again.
        QCOMPARE(t.boxes.texts().size(), 6);
        QCOMPARE(t.boxes.texts().value(3), QString("You must enter a number!"));
        QCOMPARE(storedTypes(), (QStringList{"Cow=1", "Goat=0.2"}));
    }

    void pendingRowIsStoredOnClosing()
    {
        TypesList t;
        t.turn([](QDialog *list, BoundGrid *grid) {
            const int row = grid->model()->rowCount() - 1;
            // The apostrophe in the name has to reach the database as typed.
            QVERIFY(typeInCell(grid, row, 0, "Ewe's lamb"));
            QVERIFY(typeInCell(grid, row, 1, "0.3"));
            list->close();
        });
        t.open();
        QVERIFY(t.boxes.allAnswered());
        QCOMPARE(storedTypes(), QStringList{"Ewe's lamb=0.3"});
    }

    void gridFollowsTheWindowSize()
    {
        TypesList t;
        QSize grown, grownExpected, shrunk, shrunkExpected;
        t.turn([&](QDialog *list, BoundGrid *grid) {
             // Sets the outer size in twips; the actual size is read back before working out what
             // the grid should be.
             setOuterSizeTwips(list, {4000, 5000});
             grown = grid->parentWidget()->size();
             const QSize large = outerSizeTwips(list);
             // The grid's parent is 125 twips narrower and 400 twips shorter than the outer
             // window.
             grownExpected = QSize(Twips::toPx(large.width() - 125), Twips::toPx(large.height() - 400));
             // An outer height of 300 twips leaves less than the 400 taken off, so the height
             // stays where it was while the width still follows.
             setOuterSizeTwips(list, {3000, 300});
             shrunk = grid->parentWidget()->size();
             // Too low for the grid: its height stays, its width still follows.
             shrunkExpected = QSize(Twips::toPx(outerSizeTwips(list).width() - 125), grown.height());
         }).close();
        t.open();
        QCOMPARE(grown, grownExpected);
        QCOMPARE(shrunk, shrunkExpected);
    }

    void keptSizeBeyondTheScreenOpensOnIt()
    {
        TypesList t;
        // Stored sizes of 2000000000 twips are far beyond any screen.
        SaveSetting("Verdanta", "Setting", "frmAnimalTypesWidth", "2000000000");
        SaveSetting("Verdanta", "Setting", "frmAnimalTypesHeight", "2000000000");
        QRect frame, screen;
        t.turn([&](QDialog *list, BoundGrid *) {
             // Waits until the window is exposed so the frame geometry read next is the one
             // actually on screen.
             QVERIFY(QTest::qWaitForWindowExposed(list));
             frame = list->frameGeometry();
             screen = list->screen()->availableVirtualGeometry();
         }).close();
        t.open();
        QVERIFY(t.boxes.allAnswered());
        // The window opens exactly filling the available virtual desktop instead of keeping the
        // stored size.
        QCOMPARE(frame, screen);
    }
};

VERDANTA_TEST(AnimalTypes)
#include "tst_animal_types.moc"
