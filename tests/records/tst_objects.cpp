/*
 * Tests the objects grid window, where each row is an object of the clicked pasture. A new or
 * changed row is stored when it is left, after checks on each column. ObjectsWindow opens the
 * window through the mnuObjects menu action and closes it on destruction with an Ok queued. add
 * types a whole row into the bottom row column by column and reports success when the grid grows
 * by one row. The tests cover the pasture a row is stored for, each check's message and focused
 * column, typed dates and numbers under several locales, delete rules and grid sizing.
 */
#include "DefaultLocale.h"
#include "OnScreen.h"
#include "ModalBoxes.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/BoundControls.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"
#include "startup/Globals.h"
#include "windowkit/SharedState.h"
#include "windowkit/ToolWindow.h"

#include <QAction>
#include <QLabel>
#include <QTest>

namespace {

// Matches the grid's column indexes, Type 0 through Lon 7. add loops over it and tests index
// Trough with it.
enum Column { Type, Name, Location, DateIn, DateOut, Notes, Lat, Lon };

// The objects window opened from the menu over the farm's two pastures.
struct ObjectsWindow : TwoPastures
{
    ToolWindow *w = nullptr;

    ObjectsWindow()
    {
        f.window()->findChild<QAction *>("mnuObjects")->trigger();
        w = window("frmObjects");
    }

    // The farmer closes the window at the end; a row still refused says so once more.
    ~ObjectsWindow()
    {
        // One Ok is queued so that a close which still refuses a pending row does not leave a
        // modal box waiting.
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w->close();
    }

    BoundGrid *grid() const { return w->findChild<BoundGrid *>("SSGrid1"); }

    // Types a new object in the bottom row, cell after cell; Return after its
    // last shown column leaves the row, which stores it. Gives whether it was.
    bool add(const QStringList &cells) const
    {
        // The bottom row is where a new object is typed.
        const int row = drawnRows(grid()) - 1;
        for (int column = Type; column <= Lon; ++column)
            typeCell(grid(), row, column, cells.value(column));
        // A stored row brings a fresh blank row below it, so 2 drawn rows become 3. A refused row
        // leaves the count unchanged.
        return drawnRows(grid()) == row + 2;
    }
};

// A row that passes every check. The date in is M/d/yyyy, the date out is empty, and latitude and
// longitude are whole numbers. Tests copy it and spoil one cell.
const QStringList Trough = {"Water", "Trough", "North gate", "5/1/2026", "", "Fed by the spring", "4512", "-10934"};

} // namespace

class Objects : public QObject
{
    Q_OBJECT
private slots:
    void objectIsStoredForTheClickedPasture()
    {
        ObjectsWindow o;
        // Opening from the menu sets the global action to "Objects".
        QCOMPARE(CurrentAction, QString("Objects"));
        // Pasture 1 is South, so both rows must carry South's key.
        o.click(1);
        QVERIFY(o.add(Trough));
        QVERIFY(o.add({"Fence", "Gate's post", "South \"corner\"", "04/30/2026", "6/1/2026"}));
        const Rows rows = DB.query("SELECT * FROM tblObject ORDER BY [Index]");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("PastureIndex").toLongLong(), o.south);
        // "5/1/2026" is stored with midnight added, the empty date out as NULL, and "04/30/2026"
        // is accepted with its leading zero.
        QCOMPARE(rows[0].value("DateIn").toString(), QString("2026-05-01 00:00:00"));
        QVERIFY(rows[0].isNull("DateOut"));
        QCOMPARE(rows[0].value("Lon").toLongLong(), qint64(-10934));
        QCOMPARE(rows[1].value("Name").toString(), QString("Gate's post"));
        QCOMPARE(rows[1].value("Location").toString(), QString("South \"corner\""));
        QVERIFY(rows[1].isNull("Notes"));
        // Read again: by type, then name, dates as typed.
        o.click(1);
        QCOMPARE(cellOf(o.grid(), 0, Type), QString("Fence"));
        // Row 1 is the Water trough. Its date is read back zero-padded as 05/01/2026.
        QCOMPARE(cellOf(o.grid(), 1, DateIn), QString("05/01/2026"));
    }

    void rowBeforeAnyPastureIsRefused()
    {
        ObjectsWindow o;
        // A row with no PastureIndex, inserted while no pasture is clicked. After the refused add,
        // the table must be empty, the stray row included.
        DB.insert("tblObject", {"ObjectType", "Name", "Location", "DateIn"}, {"Stray", "No pasture", "Nowhere",
                                                                              "2026-01-01 00:00:00"});
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QVERIFY(!o.add(Trough));
        QCOMPARE(boxes.texts(), QStringList{"Please choose a pasture before adding an object."});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        // Rows that carry no pasture are cleared away.
        QCOMPARE(DB.query("SELECT * FROM tblObject").size(), 0);
    }

    void eachCheckNamesItsColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Each row spoils one cell of Trough. The message names that column, and the grid's
        // current column must return to it. "31/31/2014" has no valid month and "25:10" no valid
        // hour. 3000000000 is a whole number yet still refused for latitude. 10.5 is refused
        // because longitude takes only whole numbers.
        QTest::newRow("no type") << int(Type) << "" << "Please fill in a type.";
        QTest::newRow("no name") << int(Name) << "" << "Please fill in a name.";
        QTest::newRow("no location") << int(Location) << "" << "Please fill in a location.";
        QTest::newRow("no date in") << int(DateIn) << "" << "Please fill in a date in.";
        QTest::newRow("impossible date in") << int(DateIn) << "31/31/2014" << "Date In is not a valid date.";
        QTest::newRow("impossible time in") << int(DateIn) << "5/1/2026 25:10" << "Date In is not a valid date.";
        QTest::newRow("date out no date") << int(DateOut) << "soon" << "Date Out is not a valid date.";
        QTest::newRow("latitude in letters") << int(Lat) << "north" << "Latitude has to be a number.";
        QTest::newRow("latitude beyond its field") << int(Lat) << "3000000000" << "Latitude has to be a number.";
        QTest::newRow("longitude with a fraction") << int(Lon) << "10.5" << "Longitude has to be a number.";
    }

    void eachCheckNamesItsColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ObjectsWindow o;
        o.click(0);
        QStringList cells = Trough;
        cells[column] = typed;
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QVERIFY(!o.add(cells));
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
        QCOMPARE(o.grid()->currentIndex().column(), column);
        // The cell keeps the rejected text for correction; an emptied cell is compared as a null
        // string.
        QCOMPARE(cellOf(o.grid(), 0, column), typed.isEmpty() ? QString() : typed);
        QCOMPARE(DB.query("SELECT * FROM tblObject").size(), 0);
    }

    void storedAsTheChecksReadThem_data()
    {
        // Each row runs under a default locale. The US "12,000" drops its separator, "12:30 AM" is
        // stored as 00:30 and "12:15 PM" as 12:15. "22:30:15" is shown back as 10:30:15 PM. Under
        // German rules "13.3.26" reads day first, and its year 26 becomes 2026. The year-first
        // "2026-12-31" is accepted as well.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a position with a thousands separator")
            << us << int(Lat) << "12,000" << "Lat" << "12000" << "12000";
        QTest::newRow("a date in with a time")
            << us << int(DateIn) << "5/1/2026 10:30 AM" << "DateIn" << "2026-05-01 10:30:00" << "05/01/2026 10:30 AM";
        QTest::newRow("a date in half an hour after midnight")
            << us << int(DateIn) << "5/1/2026 12:30 AM" << "DateIn" << "2026-05-01 00:30:00" << "05/01/2026 12:30 AM";
        QTest::newRow("a date out a quarter of an hour after noon")
            << us << int(DateOut) << "6/1/2026 12:15 PM" << "DateOut" << "2026-06-01 12:15:00" << "06/01/2026 12:15 PM";
        QTest::newRow("a date out with a time to the second")
            << us << int(DateOut) << "6/1/2026 22:30:15" << "DateOut" << "2026-06-01 22:30:15" << "06/01/2026 10:30:15 PM";
        QTest::newRow("de_DE, a date in day first")
            << german << int(DateIn) << "01.03.2026" << "DateIn" << "2026-03-01 00:00:00" << "01.03.2026";
        QTest::newRow("de_DE, a date in that reads only day first")
            << german << int(DateIn) << "13.3.26 10:30" << "DateIn" << "2026-03-13 10:30:00" << "13.03.2026 10:30 AM";
        QTest::newRow("de_DE, a date out year first")
            << german << int(DateOut) << "2026-12-31" << "DateOut" << "2026-12-31 00:00:00" << "31.12.2026";
    }

    void storedAsTheChecksReadThem()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QLocale, locale);
        // The row's locale is held as the default for the rest of this test.
        DefaultLocale conventions(locale);
        ObjectsWindow o;
        o.click(0);
        QStringList cells = Trough;
        cells[column] = typed;
        ModalBoxes boxes;
        QVERIFY(o.add(cells));
        // No answer was queued, so an empty list confirms that no message box appeared.
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(DB.first("SELECT * FROM tblObject").value(field).toString(), stored);
        o.click(0);
        QCOMPARE(cellOf(o.grid(), 0, column), shown);
        // Saved again as shown, the row keeps what it holds.
        typeCell(o.grid(), 0, Notes, "Checked");
        // Storing the row again must give the same field. For example, the shown "13.03.2026 10:30
        // AM" must read back as 2026-03-13 10:30:00.
        QVERIFY(o.grid()->storePendingEdit());
        QCOMPARE(DB.first("SELECT * FROM tblObject").value(field).toString(), stored);
    }

    // An object stored before, shown in the locale's own form: a change of
    // its notes, the row then left, is stored with its date as it was.
    void anObjectShownInTheLocalesFormIsChanged_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("shown");
        // Each is how 4 March 2026 is shown under that locale. The Arabic form holds U+200F
        // right-to-left marks and the Bulgarian one a trailing letter after the year. Each must
        // read back as the same date when the row is stored.
        QTest::newRow("hu_HU") << QLocale(QLocale::Hungarian, QLocale::Hungary) << "2026. 03. 04.";
        QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt)
                               << QString::fromUtf8("04\u200f/03\u200f/2026");
        QTest::newRow("hr_HR") << QLocale(QLocale::Croatian, QLocale::Croatia) << "04. 03. 2026.";
        QTest::newRow("bg_BG") << QLocale(QLocale::Bulgarian, QLocale::Bulgaria)
                               << QString::fromUtf8("04.03.2026 \u0433.");
        QTest::newRow("ko_KR") << QLocale(QLocale::Korean, QLocale::SouthKorea) << "2026. 03. 04.";
    }

    void anObjectShownInTheLocalesFormIsChanged()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, shown);
        DefaultLocale conventions(locale);
        ObjectsWindow o;
        DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                  {o.north, "Water", "Trough", "North gate", "2026-03-04 00:00:00"});
        o.click(0);
        QCOMPARE(cellOf(o.grid(), 0, DateIn), shown);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        typeCell(o.grid(), 0, Notes, "Cleaned");
        // Clicking the blank row below leaves row 0, which stores it. An Ok is queued, but no box
        // is expected.
        QVERIFY(clickCell(o.grid(), 1, Type));
        QCOMPARE(boxes.texts(), QStringList());
        const Row stored = DB.first("SELECT Notes, DateIn FROM tblObject");
        QCOMPARE(stored.value("Notes").toString(), QString("Cleaned"));
        QCOMPARE(stored.value("DateIn").toString(), QString("2026-03-04 00:00:00"));
    }

    void objectWithActivitiesIsKept()
    {
        ObjectsWindow o;
        o.click(0);
        QVERIFY(o.add(Trough));
        QVERIFY(o.add({"Fence", "Gate", "South", "5/2/2026"}));
        // The trough's key, looked up by name so that one activity can be attached to it.
        const qint64 trough = DB.first("SELECT [Index] FROM tblObject WHERE Name = 'Trough'").value("Index").toLongLong();
        DB.insert("tblObject_Activities", {"ObjectIndex", "Date", "Note"}, {trough, "2026-05-03 09:00:00", "Cleaned"});
        o.click(0);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // Fence above Water: the trough is the second row.
        QVERIFY(clickCell(o.grid(), 1, Type));
        // Delete on the trough is refused with the activities message. Delete on the Fence row
        // then removes it, and the activity remains.
        QTest::keyClick(o.grid(), Qt::Key_Delete);
        QCOMPARE(boxes.texts(), QStringList{"This object cannot be deleted because it has activities associated with it."});
        QVERIFY(clickCell(o.grid(), 0, Type));
        QTest::keyClick(o.grid(), Qt::Key_Delete);
        const Rows left = DB.query("SELECT Name FROM tblObject");
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].value("Name").toString(), QString("Trough"));
        QCOMPARE(DB.query("SELECT * FROM tblObject_Activities").size(), 1);
    }

    void reopenedWindowRefusesEditsUntilAPastureIsClicked()
    {
        ObjectsWindow o;
        o.click(0);
        QVERIFY(o.add(Trough));
        // Closing hides the window and resets the action to "NONE". The menu reopens the same
        // window, with an empty pasture label but still listing Trough and the blank row. An edit
        // there is refused with the pasture message, and the stored notes stay as they were.
        o.w->close();
        QVERIFY(!o.w->isVisible());
        QCOMPARE(CurrentAction, QString("NONE"));
        o.f.window()->findChild<QAction *>("mnuObjects")->trigger();
        QCOMPARE(o.window("frmObjects"), o.w);
        QCOMPARE(o.w->findChild<QLabel *>("lblPasture")->text(), QString());
        QCOMPARE(drawnRows(o.grid()), 2);
        QCOMPARE(cellOf(o.grid(), 0, Name), QString("Trough"));
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        typeCell(o.grid(), 0, Notes, "Leaks");
        QVERIFY(!o.grid()->storePendingEdit());
        QCOMPARE(boxes.texts(), QStringList{"Please choose a pasture before adding an object."});
        QCOMPARE(DB.first("SELECT Notes FROM tblObject").value("Notes").toString(), QString("Fed by the spring"));
    }

    void gridFollowsTheWindowSize()
    {
        ObjectsWindow o;
        // Sizes are in twips. The grid must fill the outer size less 350 twips of width and 1500
        // of height; a kept 9000 by 4000 leaves 8650 by 2500 twips.
        setOuterSizeTwips(o.w, {9000, 4000});
        const QSize large = outerSizeTwips(o.w);
        QCOMPARE(o.grid()->size(), QSize(Twips::toPx(large.width() - 350), Twips::toPx(large.height() - 1500)));
        const int height = o.grid()->height();
        // At 1200 twips high the 1500 twip margin would give a negative height, so the grid keeps
        // its previous height.
        setOuterSizeTwips(o.w, {9000, 1200});
        QCOMPARE(o.grid()->height(), height);
    }

    void aDeleteRefusedByTheDatabaseLeavesTheChecksOn()
    {
        ObjectsWindow o;
        DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                  {o.north, "Water", "Trough", "North gate", "2026-05-01 00:00:00"});
        // The trigger makes SQLite abort any delete on tblObject. Two Oks are queued: one for the
        // delete failure and one for the later name check.
        DB.execute("CREATE TRIGGER KeepObjects BEFORE DELETE ON tblObject BEGIN SELECT RAISE(ABORT, 'locked'); END");
        o.click(0);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        QVERIFY(deleteRowByKey(o.grid(), 0));
        QCOMPARE(boxes.texts().size(), 1);
        // After the failed delete, only its one message has appeared and Trough is still drawn
        // above the blank row.
        QCOMPARE(drawnColumn(o.grid(), Name), (QStringList{"Trough", ""}));
        // A new object without a name is checked, and refused, as any other.
        for (const auto &[column, text] : {std::pair{Type, "Fence"}, {Location, "South"}, {DateIn, "5/2/2026"}})
            QVERIFY(typeInCell(o.grid(), 1, column, text));
        QVERIFY(clickCell(o.grid(), 0, Name));
        QCOMPARE(boxes.texts().value(1), QString("Please fill in a name."));
        QCOMPARE(DB.query("SELECT * FROM tblObject").size(), 1);
    }
};

VERDANTA_TEST(Objects)
#include "tst_objects.moc"
