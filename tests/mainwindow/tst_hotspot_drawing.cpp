/*
 * Drives the main window's hotspot drawing and hovering through simulated mouse input. Each test
 * checks the result in the tblPasture table, in the HotspotCount and HotspotData globals and in
 * the frame and label widgets. Each test builds a fresh MainWindowFixture, adds maps and hotspots
 * before calling open, and the drawing tests press EditHotspots before any drag. Points are given
 * in twips relative to the picture and turned into pixel positions by pictureAt. ModalBoxes is
 * given its answers before the action that raises a box and is read afterwards through texts().
 */
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/MapWidgets.h"
#include "windowkit/ToolWindow.h"
#include "mainwindow/frmMain.h"
#include "startup/Globals.h"

#include <QComboBox>
#include <QTest>

namespace {

// Looked up through the window instance on every call, so each test reaches the picture of the
// window its own fixture opened.
MapPicture *picture() { return frmMain::instance()->picture(); }

// The rubber band is found by the object name Shape2; the tests check its visibility and geometry
// while the button is down.
QWidget *band() { return frmMain::instance()->findChild<QWidget *>("Shape2"); }

// A drag on the picture from one point to another, in twips relative to it.
void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    // The move comes before the release so the picture sees the pointer at the end point while the
    // button is still held, as in a real drag.
    QTest::mousePress(picture(), button, {}, MainWindowFixture::pictureAt(from.x(), from.y()));
    QTest::mouseMove(picture(), MainWindowFixture::pictureAt(to.x(), to.y()));
    QTest::mouseRelease(picture(), button, {}, MainWindowFixture::pictureAt(to.x(), to.y()));
}

// Name and corners of one tblPasture row, the corners taken as X1,Y1 to X2,Y2.
struct StoredBox
{
    QString name;
    QRectF twips;
};

// Builds the rectangle from the stored corners as given, so comparing against it also checks which
// corner was stored as X1,Y1.
StoredBox stored(int boxIndex)
{
    const Row row = DB.first("SELECT * FROM tblPasture WHERE BoxIndex = ?", {boxIndex});
    return {row.value("BoxName").toString(),
            QRectF(QPointF(row.value("X1").toDouble(), row.value("Y1").toDouble()),
                   QPointF(row.value("X2").toDouble(), row.value("Y2").toDouble()))};
}

// Counts every pasture row, across all maps.
int pastureRows() { return int(DB.query("SELECT * FROM tblPasture").size()); }

}

class HotspotDrawing : public QObject
{
    Q_OBJECT
private slots:
    // Three drag directions; each must store the same normalised rectangle, 300,450 to 1500,1200.
    void dragStoresAHotspot_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("top-left to bottom-right") << QPoint(300, 450) << QPoint(1500, 1200);
        QTest::newRow("bottom-right to top-left") << QPoint(1500, 1200) << QPoint(300, 450);
        QTest::newRow("bottom-left to top-right") << QPoint(300, 1200) << QPoint(1500, 450);
    }

    void dragStoresAHotspot()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        frmMain *w = f.open();
        f.press("EditHotspots");
        drag(from, to);
        QCOMPARE(pastureRows(), 1);
        const Row row = DB.first("SELECT * FROM tblPasture");
        QCOMPARE(row.value("MapIndex").toLongLong(), map);
        // BoxIndex starts at 0 on an empty map, and the default name is that index plus one, so
        // the first hotspot is named 1.
        QCOMPARE(row.value("BoxIndex").toInt(), 0);
        QCOMPARE(row.value("BoxColor").toLongLong(), 65535);
        QCOMPARE(row.value("BoxFontSize").toInt(), 12);
        // Whatever corner the drag began at, the stored X1,Y1 is the top left.
        QCOMPARE(stored(0).twips, QRectF(QPointF(300, 450), QPointF(1500, 1200)));
        QCOMPARE(stored(0).name, QString("1"));
        QCOMPARE(HotspotCount, 1);
        QVERIFY(w->frame(0)->isVisible());
        QVERIFY(w->label(0)->isVisible());
        // The band is hidden again once the button is released.
        QVERIFY(!band()->isVisible());
        // The label is centred on its frame: (300 + 1500) / 2 = 900 twips.
        QCOMPARE(w->label(0)->twips().center().x(), 900.0);
        // HotspotData holds the same coordinates as text.
        QCOMPARE(HotspotData[0][X1Col], QString("300"));
        QCOMPARE(HotspotData[0][Y2Col], QString("1200"));
    }

    // Each row pairs an existing hotspot with a newly drawn one; stored says whether the new one
    // is kept.
    void overlapRule_data()
    {
        QTest::addColumn<QRect>("existing");
        QTest::addColumn<QRect>("drawn");
        QTest::addColumn<bool>("stored");
        // Rectangles as left, top, right, bottom in twips.
        QTest::newRow("touching along an edge") << QRect(QPoint(300, 300), QPoint(1500, 1200))
                                                << QRect(QPoint(1500, 300), QPoint(2400, 1200)) << true;
        QTest::newRow("touching at a corner") << QRect(QPoint(300, 300), QPoint(1500, 1200))
                                              << QRect(QPoint(1500, 1200), QPoint(2400, 1800)) << true;
        // 1485 is 15 twips, one pixel, left of the existing right edge at 1500, and that is enough
        // to be refused.
        QTest::newRow("one pixel of overlap") << QRect(QPoint(300, 300), QPoint(1500, 1200))
                                              << QRect(QPoint(1485, 300), QPoint(2400, 1200)) << false;
        QTest::newRow("lying inside") << QRect(QPoint(300, 300), QPoint(1500, 1200))
                                      << QRect(QPoint(600, 600), QPoint(900, 900)) << false;
        QTest::newRow("holding the other") << QRect(QPoint(600, 600), QPoint(900, 900))
                                           << QRect(QPoint(300, 300), QPoint(1500, 1200)) << false;
        // A rectangle with no area shares no area with anything, so it is stored even when it lies
        // inside another.
        QTest::newRow("zero size inside") << QRect(QPoint(300, 300), QPoint(1500, 1200))
                                          << QRect(QPoint(900, 900), QPoint(900, 900)) << true;
    }

    void overlapRule()
    {
        QFETCH(QRect, existing);
        QFETCH(QRect, drawn);
        QFETCH(bool, stored);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "Old", existing.left(), existing.top(), existing.right(), existing.bottom());
        frmMain *w = f.open();
        f.press("EditHotspots");
        ModalBoxes boxes;
        // The refusal box is answered only in rows that expect it, so texts() stays empty where
        // the drawing is stored.
        if (!stored)
            boxes.press(QMessageBox::Ok);
        drag(drawn.topLeft(), drawn.bottomRight());
        QCOMPARE(pastureRows(), stored ? 2 : 1);
        QCOMPARE(HotspotCount, stored ? 2 : 1);
        // Index 1 is where the second hotspot's widgets appear.
        QCOMPARE(w->frame(1)->isVisible(), stored);
        QCOMPARE(w->label(1)->isVisible(), stored);
        QCOMPARE(boxes.texts(), stored ? QStringList()
                                       : QStringList{"You cannot overlap hotspots! Please draw a different rectangle."});
    }

    // Overlap here means a shared area: a shared edge or a zero-width rectangle does not count.
    void checkRectIntersectCountsOnlySharedArea_data()
    {
        QTest::addColumn<QRect>("a");
        QTest::addColumn<QRect>("b");
        QTest::addColumn<bool>("overlap");
        QTest::newRow("one twip of overlap") << QRect(QPoint(0, 0), QPoint(100, 100)) << QRect(QPoint(99, 0), QPoint(200, 100)) << true;
        QTest::newRow("shared edge") << QRect(QPoint(0, 0), QPoint(100, 100)) << QRect(QPoint(100, 0), QPoint(200, 100)) << false;
        QTest::newRow("zero width") << QRect(QPoint(50, 0), QPoint(50, 100)) << QRect(QPoint(0, 0), QPoint(100, 100)) << false;
        // Coordinates above 32767, the largest 16-bit signed value, must still compare correctly.
        QTest::newRow("beyond 32767 twips") << QRect(QPoint(40000, 40000), QPoint(41000, 41000))
                                            << QRect(QPoint(40500, 40500), QPoint(42000, 42000)) << true;
    }

    void checkRectIntersectCountsOnlySharedArea()
    {
        QFETCH(QRect, a);
        QFETCH(QRect, b);
        QFETCH(bool, overlap);
        MainWindowFixture f;
        frmMain *w = f.open();
        // Called both ways round, since the answer must not depend on which rectangle comes first.
        QCOMPARE(w->CheckRectIntersect(a.left(), a.top(), a.right(), a.bottom(), b.left(), b.top(), b.right(), b.bottom()),
                 overlap);
        QCOMPARE(w->CheckRectIntersect(b.left(), b.top(), b.right(), b.bottom(), a.left(), a.top(), a.right(), a.bottom()),
                 overlap);
    }

    void fiftiethIsDrawnAndTheFiftyFirstRefused()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home", 800, 600);
        // Forty-nine 600-twip squares on a 900-twip grid, ten per row: i = 48 sits at column 8,
        // row 4, spanning 7200..7800 by 3600..4200, so the drag below clears them all. The 800 x
        // 600 picture is 12000 x 9000 twips, with room for both later presses.
        for (int i = 0; i < 49; ++i)
            f.addHotspot(map, i, "P" + QString::number(i), (i % 10) * 900, (i / 10) * 900, (i % 10) * 900 + 600,
                         (i / 10) * 900 + 600);
        frmMain *w = f.open();
        f.press("EditHotspots");
        drag(QPoint(9000, 7500), QPoint(9600, 8100));
        QCOMPARE(HotspotCount, 50);
        // The fiftieth hotspot takes BoxIndex 49 and so the default name 50.
        QCOMPARE(stored(49).name, QString("50"));

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // With 50 hotspots stored, the refusal comes at the press itself, before any band is
        // shown.
        QTest::mousePress(picture(), Qt::LeftButton, {}, MainWindowFixture::pictureAt(10500, 8400));
        QCOMPARE(boxes.texts(), QStringList{"You cannot have more than 50 hotspots on a map!"});
        QVERIFY(!band()->isVisible());
        QTest::mouseRelease(picture(), Qt::LeftButton, {}, MainWindowFixture::pictureAt(11000, 8800));
        // The release after the refused press stores nothing.
        QCOMPARE(pastureRows(), 50);
        QVERIFY(w->label(49)->isVisible());
    }

    void namesComeFromThePromptOrThePosition()
    {
        MainWindowFixture f;
        f.addMap("Home");
        f.open();
        f.press("EditHotspots");
        // Stored with the position name 1, since no name has been set yet.
        drag(QPoint(300, 300), QPoint(900, 900));
        // Setting the NewPastureName global here takes the place of typing into the name prompt.
        NewPastureName = "Creek";
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // Refused: the typed name waits for the next rectangle.
        drag(QPoint(600, 600), QPoint(1200, 1200));
        QCOMPARE(NewPastureName, QString("Creek"));
        // Stored at BoxIndex 1 under the waiting name, which is then cleared.
        drag(QPoint(1200, 300), QPoint(1800, 900));
        // With the global empty again, BoxIndex 2 falls back to the name 3.
        drag(QPoint(2100, 300), QPoint(2700, 900));
        QCOMPARE(stored(0).name, QString("1"));
        QCOMPARE(stored(1).name, QString("Creek"));
        QCOMPARE(stored(2).name, QString("3"));
        QCOMPARE(NewPastureName, QString());
        // The frmEdit pasture list selects the newest hotspot, showing its name with its BoxIndex
        // as the item data.
        auto *list = frmMain::instance()->toolWindow("frmEdit")->findChild<QComboBox *>("Combo1");
        QCOMPARE(list->currentText(), QString("3"));
        QCOMPARE(list->currentData().toInt(), 2);
    }

    void onlyTheLeftButtonDraws()
    {
        MainWindowFixture f;
        f.addMap("Home");
        f.open();
        f.press("EditHotspots");
        // A right-button press shows no band, and its release stores nothing.
        QTest::mousePress(picture(), Qt::RightButton, {}, MainWindowFixture::pictureAt(300, 300));
        QVERIFY(!band()->isVisible());
        QTest::mouseRelease(picture(), Qt::RightButton, {}, MainWindowFixture::pictureAt(900, 900));
        QCOMPARE(pastureRows(), 0);
        QCOMPARE(HotspotCount, 0);
    }

    void bandFollowsThePointer()
    {
        MainWindowFixture f;
        f.addMap("Home");
        frmMain *w = f.open();
        f.press("EditHotspots");
        QTest::mousePress(picture(), Qt::LeftButton, {}, MainWindowFixture::pictureAt(900, 900));
        QVERIFY(band()->isVisible());
        QTest::mouseMove(picture(), MainWindowFixture::pictureAt(300, 1500));
        const QRect stretched = band()->geometry();
        // Band geometry is in window pixels at 15 twips each. The left edge follows the pointer to
        // 300 twips. The top stays at the start, 900, plus the picture's 1350-twip offset in the
        // window, so the band is drawn from its normalised top left.
        QCOMPARE(stretched.topLeft(), QPoint(300 / 15, (1350 + 900) / 15));
        QCOMPARE(picture()->cursor().shape(), Qt::CrossCursor);
        // Along the start column the band keeps its last shape.
        QTest::mouseMove(picture(), MainWindowFixture::pictureAt(900, 2100));
        QCOMPARE(band()->geometry(), stretched);
        // Releasing away from the start column stores a hotspot at index 0.
        QTest::mouseRelease(picture(), Qt::LeftButton, {}, MainWindowFixture::pictureAt(300, 1500));
        QVERIFY(!band()->isVisible());
        QVERIFY(w->frame(0)->isVisible());
    }

    void hoverHighlightsTheHotspotUnderThePointer()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        // Three side-by-side hotspots; the last argument of addHotspot is the stored color: 255,
        // 65280 and 65535.
        f.addHotspot(map, 0, "Red", 300, 300, 1500, 1200, 255);
        f.addHotspot(map, 1, "Green", 1500, 300, 3000, 1200, 65280);
        f.addHotspot(map, 2, "Yellow", 3000, 300, 4500, 1200, 65535);
        frmMain *w = f.open();
        f.press("Summary");
        // Hover is tested in Summary mode, not edit mode.
        QTest::mouseMove(picture(), MainWindowFixture::pictureAt(600, 600));
        // Hovering hotspot 0, stored as 255, turns its frame and label to 65535 and the cursor to
        // an up arrow.
        QCOMPARE(w->frame(0)->borderColor(), 65535);
        QCOMPARE(w->label(0)->textColor(), 65535);
        QCOMPARE(picture()->cursor().shape(), Qt::UpArrowCursor);
        QTest::mouseMove(picture(), MainWindowFixture::pictureAt(3600, 600));
        // Hotspot 2 is stored as 65535 itself and highlights as 255. Hotspot 0 returns to its
        // stored 255 once the pointer has left it.
        QCOMPARE(w->frame(2)->borderColor(), 255);
        QCOMPARE(w->frame(0)->borderColor(), 255);
        QCOMPARE(w->frame(1)->borderColor(), 65280);
        QTest::mouseMove(picture(), MainWindowFixture::pictureAt(2250, 600));
        // Hotspot 1, stored as 65280, also highlights as 255, while hotspot 2 is restored to
        // 65535.
        QCOMPARE(w->label(1)->textColor(), 255);
        QCOMPARE(w->label(2)->textColor(), 65535);
        // A point outside every hotspot restores all the colors and the plain arrow cursor.
        QTest::mouseMove(picture(), MainWindowFixture::pictureAt(6000, 4500));
        QCOMPARE(w->label(1)->textColor(), 65280);
        QCOMPARE(picture()->cursor().shape(), Qt::ArrowCursor);
        // Hover never touches what is stored.
        QCOMPARE(HotspotData[0][BoxColorCol], QString("255"));
        QCOMPARE(DB.first("SELECT BoxColor FROM tblPasture WHERE BoxIndex = 1").value("BoxColor").toLongLong(), 65280);
    }

    void noHighlightWhileEditingOrBusy()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "Green", 300, 300, 1500, 1200, 65280);
        frmMain *w = f.open();
        f.press("EditHotspots");
        // In edit mode, hovering leaves the border at its stored color.
        QTest::mouseMove(picture(), MainWindowFixture::pictureAt(600, 600));
        QCOMPARE(w->frame(0)->borderColor(), 65280);
        // A second press leaves edit mode, but the Busy global still blocks the highlight.
        f.press("EditHotspots");
        Busy = true;
        QTest::mouseMove(picture(), MainWindowFixture::pictureAt(700, 700));
        QCOMPARE(w->frame(0)->borderColor(), 65280);
        Busy = false;
        QTest::mouseMove(picture(), MainWindowFixture::pictureAt(600, 600));
        // Once Busy is cleared, the same hover highlights this 65280 hotspot as 255.
        QCOMPARE(w->frame(0)->borderColor(), 255);
    }
};

VERDANTA_TEST(HotspotDrawing)
#include "tst_hotspot_drawing.moc"
