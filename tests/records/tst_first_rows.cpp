/*
 * Tests that the first row typed into an empty list gets stored however the farmer leaves it, and
 * that a refused first row keeps its message and is never stored. FreshFarm opens the main window
 * on one map of two pastures. The setup lists open from their menu actions as modal dialogs, which
 * ModalBoxes::handle drives while they are open. The objects window is a ToolWindow that follows
 * the pasture clicked on the map. Each test crosses its list or window with every way in Ways, and
 * typeFirstRow leaves the last cell uncommitted in its open editor, so the way the row is left is
 * what stores it.
 */
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmMain.h"
#include "platform/BoundControls.h"
#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// A fresh installation: the delivered database with its empty lists, a map
// whose pastures hold no objects. Each list starts with nothing but its new
// row, so leaving that row is the only way its first row gets stored.

namespace {

// How the farmer leaves the row he has typed.
enum class Leave { Return, Down, Tab, PageDown, CtrlEnd, ClickBelow, Close };

// Each pair names a row of the data tables and picks the way leaveRow or the test takes.
const QList<std::pair<const char *, Leave>> Ways = {
    {"Return", Leave::Return},      {"Down", Leave::Down},
    {"Tab", Leave::Tab},            {"Page Down", Leave::PageDown},
    {"Ctrl+End", Leave::CtrlEnd},   {"a click below the rows", Leave::ClickBelow},
    {"the window's close", Leave::Close}};

// Return and Tab go on cell by cell; this many of them take the farmer past
// the last column from the last one he typed in.
void leaveRow(BoundGrid *grid, Leave how, int cellsLeft)
{
    // An editor hands its text over once the key has been handled.
    auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to whatever has focus, which right after typeFirstRow is the open editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    };
    switch (how) {
    case Leave::Return:
    case Leave::Tab:
        // Each press moves one cell on, so cellsLeft presses carry the farmer past the last
        // column.
        for (int i = 0; i < cellsLeft; ++i)
            press(how == Leave::Return ? Qt::Key_Return : Qt::Key_Tab);
        break;
    case Leave::Down:
        press(Qt::Key_Down);
        break;
    case Leave::PageDown:
        press(Qt::Key_PageDown);
        break;
    case Leave::CtrlEnd:
        press(Qt::Key_End, Qt::ControlModifier);
        break;
    case Leave::ClickBelow:
        // Clicks 5 pixels above the bottom of the viewport, below the one or two rows these tests
        // draw.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, grid->viewport()->height() - 5));
        break;
    case Leave::Close:
        // Closing is left to the caller, who rejects or closes the window itself.
        break;
    }
}

// Types the cells of the new row of an empty grid, the last one through its
// open editor, as the farmer does before he leaves the row.
void typeFirstRow(BoundGrid *grid, const QStringList &cells)
{
    // Every cell but the last is typed and committed one by one.
    for (int column = 0; column < cells.size() - 1; ++column)
        QVERIFY(typeInCell(grid, 0, column, cells[column]));
    const int last = int(cells.size()) - 1;
    QVERIFY(clickCell(grid, 0, last));
    // F2 opens the last cell's editor, and its text is typed without committing, so the row is
    // still being edited.
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    // Makes sure the focus really went to the grid's in-place editor and not to some other
    // control.
    QVERIFY(editor && editor->parentWidget() == grid->viewport());
    typeText(editor, cells[last]);
}

QStringList storedRows(const QString &sql)
{
    QStringList rows;
    // Keeps only the first column, so each stored row reads as one string.
    for (const Row &row : DB.query(sql))
        rows << row.value(0).toString();
    return rows;
}

// A setup list: the object name of its menu action, its dialog's object name, the cells typed into
// its first row, and the SQL that reads its stored rows back.
struct SetupList
{
    const char *menu;
    const char *window;
    QStringList cells;
    const char *stored;
};

// Animal types are read back as "Name Unit". The typed unit 1 reads back as "1.0", which the test
// expects.
const QList<std::pair<const char *, SetupList>> Lists = {
    {"animal types", {"mnuAnimalTypes", "frmAnimalTypes", {"Cow", "1"}, "SELECT Name || ' ' || Unit FROM tblAnimal_Type"}},
    {"observation types",
     {"mnuObservationTypes", "frmObservationTypes", {"Rain"}, "SELECT TypeName FROM tblObservation_Type"}},
    {"object types", {"mnuObjectTypes", "frmObjectTypes", {"Gate"}, "SELECT TypeName FROM tblObject_Type"}},
};

// A fresh installation's farm: one map of two pastures, nothing else.
struct FreshFarm
{
    // Declared first, so the fixture exists before the map and pastures below are added to it.
    MainWindowFixture f;
    qint64 map = f.addMap("Home");
    qint64 north = f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
    qint64 south = f.addHotspot(map, 1, "South", 1500, 300, 3000, 1200);

    FreshFarm() { f.open(); }
    // Clicks a pasture's box on the map. Box 1 is South, as the stored PastureIndex in the object
    // test shows.
    void click(int boxIndex) const { QTest::mouseClick(f.window()->label(boxIndex), Qt::LeftButton); }
    ToolWindow *window(const QString &name) const { return f.window()->toolWindow(name); }
};

// The row after the stored one is a new empty line, and the farmer is on it.
void newLineOpened(BoundGrid *grid)
{
    QCOMPARE(drawnRows(grid), 2);
    QCOMPARE(shownText(grid, 1, 0), QString());
    QCOMPARE(grid->currentIndex().row(), 1);
}

// Columns of the objects grid in order, so Lat is 6 and Lon is 7.
enum ObjectColumn { Type, Name, Location, DateIn, DateOut, Notes, Lat, Lon };
// Fills the first four columns and ends in DateIn. From there, Lon - DateIn + 1 = 5 presses of
// Return or Tab leave the row.
const QStringList Gate = {"Gate", "G1", "S", "5/1/2016"};

} // namespace

class FirstRows : public QObject
{
    Q_OBJECT
private slots:
    void theFirstRowOfAnEmptyListIsStoredWhenLeft_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("how");
        // 3 lists times 7 ways gives 21 rows.
        for (int list = 0; list < Lists.size(); ++list)
            for (const auto &[way, how] : Ways)
                QTest::addRow("%s, %s", Lists[list].first, way) << list << int(how);
    }

    void theFirstRowOfAnEmptyListIsStoredWhenLeft()
    {
        QFETCH(int, list);
        QFETCH(int, how);
        const SetupList &l = Lists[list].second;
        FreshFarm farm;
        // The list must start empty, or the first-row case would not be tested.
        QVERIFY(storedRows(l.stored).isEmpty());
        ModalBoxes boxes;
        QStringList whileOpen;
        // Runs while the list's modal dialog is open; ModalBoxes hands it the dialog.
        boxes.handle([&](QWidget *w) {
            QCOMPARE(w->objectName(), QString(l.window));
            auto *grid = w->findChild<BoundGrid *>("SSGrid1");
            QCOMPARE(drawnRows(grid), 1);
            typeFirstRow(grid, l.cells);
            // The last typed cell is the list's last column here, so one Return or Tab leaves the
            // row.
            leaveRow(grid, Leave(how), 1);
            // With Close, nothing is stored until the dialog goes away, so the stored rows are
            // only checked after it returns.
            if (Leave(how) != Leave::Close) {
                whileOpen = storedRows(l.stored);
                newLineOpened(grid);
            }
            // Rejecting the dialog closes it, which is how the Close way leaves the row.
            static_cast<QDialog *>(w)->reject();
        });
        farm.f.window()->findChild<QAction *>(l.menu)->trigger();
        QVERIFY(boxes.allAnswered());
        const QStringList expected{list == 0 ? "Cow 1.0" : l.cells.first()};
        if (Leave(how) != Leave::Close)
            QCOMPARE(whileOpen, expected);
        QCOMPARE(storedRows(l.stored), expected);
        QVERIFY2(boxes.texts().size() == 1, qPrintable(boxes.texts().join('|')));
    }

    void aRefusedFirstRowKeepsItsMessage_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("message");
        for (const auto &[way, how] : Ways) {
            // A unit that is not a number is refused with the message given.
            QTest::addRow("animal types, %s", way)
                << 0 << QStringList{"Cow", "one"} << int(how) << "You must enter a number!";
            QTest::addRow("object types, %s", way)
                << 2 << QStringList{QString(31, 'g')} << int(how)
                << "You cannot insert a new record until the database is done updating.  Try again.";
        }
    }

    void aRefusedFirstRowKeepsItsMessage()
    {
        QFETCH(int, list);
        QFETCH(QStringList, cells);
        QFETCH(int, how);
        QFETCH(QString, message);
        const SetupList &l = Lists[list].second;
        FreshFarm farm;
        ModalBoxes boxes;
        QString kept;
        boxes.handle([&](QWidget *w) {
            auto *grid = w->findChild<BoundGrid *>("SSGrid1");
            typeFirstRow(grid, cells);
            leaveRow(grid, Leave(how), 1);
            // With Close the cell cannot be read after leaving, so the typed text stands in and
            // the check below holds trivially.
            kept = Leave(how) == Leave::Close ? cells.first() : shownText(grid, 0, 0);
            static_cast<QDialog *>(w)->reject();
        });
        // One OK for the refusal when the row is left.
        boxes.press(QMessageBox::Ok);
        if (Leave(how) != Leave::Close)
            boxes.press(QMessageBox::Ok); // the refusal comes again as the list closes
        farm.f.window()->findChild<QAction *>(l.menu)->trigger();
        QVERIFY(boxes.allAnswered());
        // The first text belongs to the list's own dialog; every text after it must be the
        // refusal.
        QCOMPARE(boxes.texts().mid(1).first(), message);
        QVERIFY2(boxes.texts().mid(1).count(message) == boxes.texts().size() - 1, qPrintable(boxes.texts().join('|')));
        QCOMPARE(kept, cells.first());
        QVERIFY(storedRows(l.stored).isEmpty());
    }

    void theFirstObjectOfAPastureIsStoredWhenLeft_data()
    {
        QTest::addColumn<int>("how");
        for (const auto &[way, how] : Ways)
            QTest::addRow("%s", way) << int(how);
        // -1 marks leaving the row by clicking the other pasture on the map.
        QTest::addRow("a pasture click") << -1;
    }

    // Then an activity is recorded on it.
    void theFirstObjectOfAPastureIsStoredWhenLeft()
    {
        QFETCH(int, how);
        FreshFarm farm;
        farm.f.window()->findChild<QAction *>("mnuObjects")->trigger();
        ToolWindow *objects = farm.window("frmObjects");
        // South is picked before typing, so the new object belongs to it.
        farm.click(1);
        auto *grid = objects->findChild<BoundGrid *>("SSGrid1");
        QCOMPARE(drawnRows(grid), 1);
        typeFirstRow(grid, Gate);
        if (how < 0)
            farm.click(0);
        else if (Leave(how) == Leave::Close)
            objects->close();
        else
            leaveRow(grid, Leave(how), Lon - DateIn + 1);
        const Rows stored = DB.query("SELECT * FROM tblObject");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].value("PastureIndex").toLongLong(), farm.south);
        QCOMPARE(stored[0].value("Name").toString(), QString("G1"));
        // The typed "5/1/2016" is read month first and stored as midnight.
        QCOMPARE(stored[0].value("DateIn").toString(), QString("2016-05-01 00:00:00"));
        // A pasture click or a close leaves no new line to check.
        if (how >= 0 && Leave(how) != Leave::Close)
            newLineOpened(grid);

        farm.f.press("Objects Activities");
        ToolWindow *activities = farm.window("frmObject_Act");
        // With South chosen, the object list offers only the stored G1.
        farm.click(1);
        auto *object = activities->findChild<QComboBox *>("cboObject");
        QCOMPARE(shownEntries(object), QStringList{"G1"});
        pickEntry(object, "G1");
        typeText(activities->findChild<QPlainTextEdit *>("txtNotes"), "Oiled the hinges");
        ModalBoxes boxes;
        // Answers the "Activity Added!" box that cmdAdd shows.
        boxes.press(QMessageBox::Ok);
        QVERIFY(clickControl(activities->findChild<QPushButton *>("cmdAdd")));
        QCOMPARE(boxes.texts(), QStringList{"Activity Added!"});
        const Rows done = DB.query("SELECT ObjectIndex, Note FROM tblObject_Activities");
        QCOMPARE(done.size(), 1);
        // The activity points at the object that was just stored, by its Index.
        QCOMPARE(done[0].value("ObjectIndex"), stored[0].value("Index"));
        QCOMPARE(done[0].value("Note").toString(), QString("Oiled the hinges"));
    }

    void aRefusedFirstObjectKeepsItsMessage_data()
    {
        QTest::addColumn<int>("how");
        for (const auto &[way, how] : Ways)
            QTest::addRow("%s", way) << int(how);
    }

    void aRefusedFirstObjectKeepsItsMessage()
    {
        QFETCH(int, how);
        FreshFarm farm;
        farm.f.window()->findChild<QAction *>("mnuObjects")->trigger();
        ToolWindow *objects = farm.window("frmObjects");
        // North is picked, and the object row is typed with its Location left empty.
        farm.click(0);
        auto *grid = objects->findChild<BoundGrid *>("SSGrid1");
        ModalBoxes boxes;
        // Only one OK is queued; a second refusal before the checks would go unanswered.
        boxes.press(QMessageBox::Ok);
        typeFirstRow(grid, {"Gate", "G1", "", "5/1/2016"});
        if (Leave(how) == Leave::Close)
            objects->close();
        else
            leaveRow(grid, Leave(how), Lon - DateIn + 1);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts(), QStringList{"Please fill in a location."});
        QVERIFY(DB.query("SELECT * FROM tblObject").isEmpty());
        if (Leave(how) == Leave::Close) {
            // The refused row does not come back with the window.
            farm.f.window()->findChild<QAction *>("mnuObjects")->trigger();
            QCOMPARE(drawnRows(grid), 1);
            QCOMPARE(shownText(grid, 0, Name), QString());
        } else {
            // The refusal puts the farmer back on the empty Location cell, with the rest of the
            // row still typed.
            QCOMPARE(grid->currentIndex().column(), int(Location));
            QCOMPARE(shownText(grid, 0, Name), QString("G1"));
            // Closed with the row still refused, the window says so again.
            boxes.press(QMessageBox::Ok);
            objects->close();
            QCOMPARE(boxes.texts(), QStringList(2, "Please fill in a location."));
            QVERIFY(DB.query("SELECT * FROM tblObject").isEmpty());
        }
    }
};

VERDANTA_TEST(FirstRows)
#include "tst_first_rows.moc"
