/*
 * Drives the main window through a fixture that builds a map of rectangular pasture hotspots, then
 * presses the map picture or clicks a pasture's label and checks what the open tool window shows.
 * Each test builds its own TwoPastures, opens the window and usually picks an action with press()
 * first, because with no action chosen a click only raises an information box. The helpers read
 * the chosen pasture's name and key back from the lblPasture and lblPastureIndex labels of the
 * named tool window. Many tests also check that the pointer is back to an arrow and the global
 * Busy flag is clear afterwards, including when the lookup fails or clicks nest.
 */
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/MapWidgets.h"
#include "windowkit/ToolWindow.h"
#include "mainwindow/frmMain.h"
#include "platform/BoundControls.h"
#include "platform/Pointer.h"
#include "startup/Globals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>

namespace {

// Returns the pasture name shown by the named tool window, which must contain a QLabel called
// lblPasture.
QString pastureName(const QString &window)
{
    return frmMain::instance()->toolWindow(window)->findChild<QLabel *>("lblPasture")->text();
}

// Returns the key text shown by the named tool window; tests compare it with QString::number of
// the id that addHotspot returned.
QString pastureKey(const QString &window)
{
    return frmMain::instance()->toolWindow(window)->findChild<QLabel *>("lblPastureIndex")->text();
}

// Presses and releases at one map position given in twips, converted to picture pixels by
// MainWindowFixture::pictureAt; a right button can be passed, as
// hiddenFramesAndOtherButtonsStillSelect does.
void pressPicture(int xTwips, int yTwips, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(frmMain::instance()->picture(), button, {}, MainWindowFixture::pictureAt(xTwips, yTwips));
    QTest::mouseRelease(frmMain::instance()->picture(), button, {}, MainWindowFixture::pictureAt(xTwips, yTwips));
}

// Clicks the label frmMain keeps for the hotspot with this box index, so in TwoPastures 0 is West
// and 1 is East.
void clickLabel(int boxIndex)
{
    QTest::mouseClick(frmMain::instance()->label(boxIndex), Qt::LeftButton);
}

// A map with two pastures side by side that touch along x = 1500.
struct TwoPastures
{
    // Members are initialised in declaration order, so the fixture exists before the map and
    // hotspots are added to it.
    MainWindowFixture f;
    qint64 map = f.addMap("Home");
    // Arguments are map, box index, name, then left, top, right and bottom in twips; the returned
    // id is the key the tool windows show.
    qint64 west = f.addHotspot(map, 0, "West", 300, 300, 1500, 1200);
    qint64 east = f.addHotspot(map, 1, "East", 1500, 300, 3000, 1200);
};

}

class PastureClick : public QObject
{
    Q_OBJECT
private slots:
    // Edges count as inside: x = 300 and x = 3000 still select. At x = 1500 the point lies in both
    // rectangles, and the pasture with box index 0, West, is expected.
    void pressOnEachEdgeSelectsThePasture_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("pasture");
        QTest::newRow("left edge") << 300 << 600 << "West";
        QTest::newRow("top edge") << 600 << 300 << "West";
        QTest::newRow("bottom edge") << 600 << 1200 << "West";
        QTest::newRow("right edge") << 3000 << 600 << "East";
        QTest::newRow("shared edge: lower BoxIndex wins") << 1500 << 600 << "West";
        QTest::newRow("inside the second") << 2400 << 900 << "East";
    }

    void pressOnEachEdgeSelectsThePasture()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, pasture);
        TwoPastures p;
        p.f.open();
        p.f.press("Add");
        pressPicture(x, y);
        QCOMPARE(pastureName("frmAddAnimals"), pasture);
        // The expected key is the id the fixture returned for whichever pasture the row names.
        QCOMPARE(pastureKey("frmAddAnimals"), QString::number(pasture == "West" ? p.west : p.east));
        // A successful selection enables the Add button and leaves no busy pointer or Busy flag
        // behind.
        QVERIFY(frmMain::instance()->toolWindow("frmAddAnimals")->findChild<QPushButton *>("cmdAdd")->isEnabled());
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
        QVERIFY(!Busy);
    }

    void hiddenFramesAndOtherButtonsStillSelect()
    {
        TwoPastures p;
        // ShowBoxes is turned off in the registry before open(), so frame(1) starts hidden; the
        // test checks that a press by position still finds the pasture.
        DB.execute("UPDATE tblRegistry SET [Value] = 'False' WHERE [Key] = 'ShowBoxes'");
        frmMain *w = p.f.open();
        p.f.press("Observations");
        QVERIFY(!w->frame(1)->isVisible());
        // (2400, 400) lies only inside East; the right button is used to show the button does not
        // matter.
        pressPicture(2400, 400, Qt::RightButton);
        QCOMPARE(pastureName("frmObservations"), QString("East"));
        QCOMPARE(pastureKey("frmObservations"), QString::number(p.east));
    }

    void labelClickSelectsThePasture()
    {
        TwoPastures p;
        p.f.open();
        p.f.press("Add");
        clickLabel(1);
        QCOMPARE(pastureName("frmAddAnimals"), QString("East"));
        QCOMPARE(pastureKey("frmAddAnimals"), QString::number(p.east));
    }

    void noActionAsksForOne()
    {
        TwoPastures p;
        p.f.open();
        ModalBoxes boxes;
        // Two OK answers are queued, one for each box: the press on bare map and the label click
        // both ask for an action when none is chosen.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        pressPicture(5000, 3000);
        clickLabel(0);
        QCOMPARE(boxes.texts(), QStringList(2, "Please choose an action from the button bar, then click on a pasture."));
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>(2, QMessageBox::Information));
        QVERIFY(!Busy);
    }

    void bareMapInSummaryDoesNothing()
    {
        TwoPastures p;
        p.f.open();
        p.f.press("Summary");
        ModalBoxes boxes;
        // (5000, 3000) is outside both rectangles; once an action is chosen, a press there raises
        // no box and leaves the pointer alone.
        pressPicture(5000, 3000);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
        QVERIFY(!Busy);
    }

    void characteristicsFillTheBoxes()
    {
        TwoPastures p;
        // Only West gets a characteristics row, and its Terrain is Null, so the Terrain box must
        // come out empty rather than show a Null text.
        DB.insert("tblPasture_Characteristics", {"PastureIndex", "Size", "Capacity_Season", "Terrain", "Owner"},
                  {p.west, 40.5, 120, QVariant(), "J. Marsh"});
        p.f.open();
        p.f.press("EditPastureInfo");
        ToolWindow *info = frmMain::instance()->toolWindow("frmPastureInfo");
        auto box = [info](const char *name) { return info->findChild<QLineEdit *>(name)->text(); };
        clickLabel(0);
        QCOMPARE(box("txtSize"), QString("40.5"));
        QCOMPARE(box("txtCapacitySeason"), QString("120"));
        QCOMPARE(box("txtTerrain"), QString());
        QCOMPARE(box("txtOwner"), QString("J. Marsh"));
        QVERIFY(info->findChild<QPushButton *>("cmdSave")->isEnabled());

        // East has no characteristics row, so every box, including those West just filled, must be
        // emptied rather than keep West's values.
        clickLabel(1);
        for (const char *name : {"txtSize", "txtCapacitySeason", "txtCapacityGrazing", "txtNumGrazing", "txtSeqGrazing",
                                 "txtTerrain", "txtVegetation", "txtCondition", "txtOwner", "txtTenant"})
            QCOMPARE(box(name), QString());
        QCOMPARE(pastureName("frmPastureInfo"), QString("East"));
    }

    void objectActivitiesListFollowsThePasture()
    {
        TwoPastures p;
        auto addObject = [](qint64 pasture, const QString &name) {
            DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                      {pasture, "Water", name, "corner", "2026-04-01 00:00:00"});
        };
        // Inserted out of name order; the list is expected to put the second one first.
        addObject(p.west, "Trough B");
        addObject(p.west, "Trough A");
        addObject(p.east, "Gate");
        p.f.open();
        p.f.press("Objects Activities");
        auto *objects = frmMain::instance()->toolWindow("frmObject_Act")->findChild<BoundCombo *>("cboObject");
        // Before any pasture is picked the object list is empty.
        QCOMPARE(objects->count(), 0);
        clickLabel(0);
        QCOMPARE(objects->count(), 2);
        QCOMPARE(objects->itemText(0), QString("Trough A"));
        // Choosing the second entry and then switching pasture must clear the chosen text as well
        // as refill the list with the new pasture's one object.
        objects->setCurrentIndex(1);
        clickLabel(1);
        QCOMPARE(objects->text(), QString());
        QCOMPARE(objects->count(), 1);
        QCOMPARE(objects->itemText(0), QString("Gate"));
    }

    void setupObjectsGridFollowsThePasture()
    {
        TwoPastures p;
        DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                  {p.east, "Fence", "North line", "top", "2026-04-01 00:00:00"});
        frmMain *w = p.f.open();
        // Triggering the menu action, rather than press(), is how this mode is entered; it sets
        // CurrentAction to "Objects".
        w->findChild<QAction *>("mnuObjects")->trigger();
        QCOMPARE(CurrentAction, QString("Objects"));
        auto *grid = w->toolWindow("frmObjects")->findChild<BoundGrid *>("SSGrid1");
        // The empty bottom row takes a new object.
        QCOMPARE(grid->model()->rowCount(), 1);
        clickLabel(1);
        QCOMPARE(pastureName("frmObjects"), QString("East"));
        // After East is chosen its single object appears as the first row above the empty one,
        // with the name in column 1.
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("North line"));
    }

    void failedLookupLeavesNoStaleKey_data()
    {
        QTest::addColumn<bool>("byLabel");
        QTest::newRow("label click") << true;
        QTest::newRow("picture press") << false;
    }

    void failedLookupLeavesNoStaleKey()
    {
        QFETCH(bool, byLabel);
        TwoPastures p;
        p.f.open();
        p.f.press("Add");
        // West is chosen first, so a key stands that the failed lookup must clear.
        clickLabel(0);
        // Removing East's row after the map was drawn makes the next lookup for East fail; the
        // single error box must end with the error number and the handler that raised it.
        DB.execute("DELETE FROM tblPasture WHERE [Index] = ?", {p.east});
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        if (byLabel)
            clickLabel(1);
        else
            pressPicture(2400, 600);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.last().endsWith(byLabel ? "[3021] in lbl1_Click()." : "[3021] in Image1_MouseDown()."));
        // Neither the new name nor the old key stands: the window cannot act on the old pasture.
        QCOMPARE(pastureName("frmAddAnimals"), QString());
        QCOMPARE(pastureKey("frmAddAnimals"), QString());
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
        QVERIFY(!Busy);
    }

    void nestedClickPutsEachPointerBack()
    {
        TwoPastures p;
        p.f.open();
        p.f.press("Add");
        // The second click arrives while the first lets pending events run.
        QMetaObject::invokeMethod(qApp, [] { clickLabel(1); }, Qt::QueuedConnection);
        clickLabel(0);
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
        QVERIFY(!Busy);
        // The test expects the outer click's pasture, West, to be the one left shown.
        QCOMPARE(pastureName("frmAddAnimals"), QString("West"));
    }

    void namesShowAsPlainText()
    {
        // "<i>" read as markup would show nothing at all.
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "<i>", 300, 300, 1500, 1200);
        f.addHotspot(map, 1, "(i)", 1500, 300, 3000, 1200);
        frmMain *w = f.open();
        QCOMPARE(w->label(0)->text(), QString("<i>"));
        // A label that took "<i>" as markup would be close to zero width, so its hint must be more
        // than half the width of the plain "(i)" label.
        QVERIFY(w->label(0)->sizeHint().width() > w->label(1)->sizeHint().width() / 2);

        f.press("Add");
        auto *name = w->toolWindow("frmAddAnimals")->findChild<QLabel *>("lblPasture");
        clickLabel(1);
        // The width of East's "(i)" name in the Add window is the plain-text yardstick for West's
        // "<i>" below.
        const int plainWidth = name->sizeHint().width();
        clickLabel(0);
        QVERIFY(name->sizeHint().width() > plainWidth / 2);
    }

    void labelClickWhileEditingOnlyFocuses()
    {
        TwoPastures p;
        p.f.open();
        // In hotspot editing mode a label click raises no box and leaves both the hotspot count
        // and the pasture rows at two.
        p.f.press("EditHotspots");
        ModalBoxes boxes;
        clickLabel(0);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(HotspotCount, 2);
        QCOMPARE(DB.query("SELECT * FROM tblPasture").size(), 2);
    }
};

VERDANTA_TEST(PastureClick)
#include "tst_pasture_click.moc"
