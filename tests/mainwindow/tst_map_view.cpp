/*
 * Opens the main window through MainWindowFixture and checks how it presents the chosen map. It
 * covers the window size against the picture size, the hotspot frames and labels, the map chooser
 * and the LastMap setting, broken, missing or oversized pictures, the menu captions, refused
 * start-ups and where the window is placed on screen. Settings are written with SaveSetting or
 * straight into tblRegistry before open, because the window reads them while loading. Values saved
 * at close are read back with GetSetting. Sizes in twips become pixels through Twips::toPx, at 15
 * twips per pixel as the tests' own arithmetic uses.
 */
#include "ClaimedPicture.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "RunningCopy.h"
#include "TestRegistry.h"

#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmMain.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "platform/WindowGeometry.h"
#include "startup/Globals.h"

#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

class MapView : public QObject
{
    Q_OBJECT
private slots:
    // The width rows pin down a rule: the outer width stays at 7755 twips until the picture is
    // wider, then it is the picture width plus 150. 517 px is 517 x 15 = 7755 twips, not wider, so
    // 7755. 518 px is 7770 twips, giving 7770 + 150 = 7920. 600 px is 9000 + 150 = 9150.
    void windowFitsThePicture_data()
    {
        QTest::addColumn<int>("widthPx");
        QTest::addColumn<int>("heightPx");
        QTest::addColumn<QSize>("outerTwips");
        QTest::newRow("6000 x 2000") << 400 << 134 << QSize(7755, 4000);
        QTest::newRow("9000 x 3000") << 600 << 200 << QSize(9150, 5055);
        QTest::newRow("exactly 7755 wide") << 517 << 100 << QSize(7755, 4000);
        QTest::newRow("one pixel wider") << 518 << 100 << QSize(7770 + 150, 4000);
    }

    void windowFitsThePicture()
    {
        QFETCH(int, widthPx);
        QFETCH(int, heightPx);
        QFETCH(QSize, outerTwips);
        MainWindowFixture f;
        f.addMap("Home", widthPx, heightPx);
        frmMain *w = f.open();
        QVERIFY(w->picture()->isVisible());
        QCOMPARE(w->picture()->size(), QSize(widthPx, heightPx));
        // frameGeometry includes the title bar and borders, so the twip sizes are those of the
        // whole window.
        QCOMPARE(w->frameGeometry().size(), Twips::toPx(outerTwips));
    }

    void mapShowsItsHotspots()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        // The last two arguments are the color and the font size.
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200, 255, 12);
        f.addHotspot(map, 1, "WideNameXY", 1800, 300, 2100, 600, 65280, 16);
        frmMain *w = f.open();
        QCOMPARE(HotspotCount, 2);
        // Frames sit in window coordinates: x as stored, y moved down 1350 twips to the picture's
        // top, with a width of 1500 - 300 and a height of 1200 - 300.
        QCOMPARE(w->frame(0)->twips(), QRectF(300, 1350 + 300, 1200, 900));
        QCOMPARE(w->frame(1)->borderColor(), 65280);
        QVERIFY(w->frame(0)->isVisible());
        QCOMPARE(w->label(1)->text(), QString("WideNameXY"));
        QCOMPARE(w->label(1)->textColor(), 65280);
        // A name wider than its frame overhangs it equally on both sides.
        const QRectF label = w->label(1)->twips();
        // The frame is 2100 - 1800 = 300 twips wide and the name is wider; its centre must stay
        // within 15 twips, one pixel, of 1950.
        QVERIFY(label.width() > 300);
        QVERIFY(qAbs(label.center().x() - 1950) <= 15);
        // Widgets past HotspotCount exist but stay hidden.
        QVERIFY(!w->label(2)->isVisible());
        QCOMPARE(HotspotData[1][BoxNameCol], QString("WideNameXY"));
        QCOMPARE(HotspotData[0][X2Col], QString("1500"));
        QCOMPARE(HotspotData[1][BoxFontSizeCol], QString("16"));
    }

    void bordersOffShowOnlyLabels()
    {
        MainWindowFixture f;
        // Written straight into tblRegistry before open, since ShowBoxes is read while the window
        // loads.
        DB.execute("UPDATE tblRegistry SET [Value] = 'False' WHERE [Key] = 'ShowBoxes'");
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
        frmMain *w = f.open();
        QVERIFY(!w->frame(0)->isVisible());
        QVERIFY(w->label(0)->isVisible());
    }

    void emptyMapTable()
    {
        MainWindowFixture f;
        // A saved LastMap with no maps at all chooses nothing rather than failing.
        SaveSetting("Verdanta", "Setting", "LastMap", "3");
        frmMain *w = f.open();
        QCOMPARE(w->mapChooser()->count(), 0);
        QCOMPARE(w->mapChooser()->currentIndex(), -1);
        QVERIFY(!w->picture()->isVisible());
        // With no picture, the window keeps its minimum outer size of 7755 x 4000 twips.
        QCOMPARE(w->frameGeometry().size(), Twips::toPx(QSize(7755, 4000)));
    }

    void lastMapIsAListPosition()
    {
        MainWindowFixture f;
        f.addMap("Bravo");
        f.addMap("Charlie");
        frmMain *w = f.open();
        // With no LastMap saved, position 0 is chosen.
        QCOMPARE(w->mapChooser()->currentText(), QString("Bravo"));
        f.chooseMap(1);
        // LastMap holds the chooser position, not the map's key.
        QCOMPARE(GetSetting("Verdanta", "Setting", "LastMap"), QString("1"));
        f.close();

        // A map that sorts first shifts what the same position shows.
        f.addMap("alpha");
        w = f.open();
        // The order is not plain character-code order, where 'a' would come after 'B'.
        QCOMPARE(w->mapChooser()->itemText(0), QString("alpha"));
        QCOMPARE(w->mapChooser()->currentText(), QString("Bravo"));
    }

    void lastMapBeyondTheListChoosesNothing()
    {
        MainWindowFixture f;
        f.addMap("Bravo");
        // Position 4 lies past the single entry.
        SaveSetting("Verdanta", "Setting", "LastMap", "4");
        frmMain *w = f.open();
        QVERIFY(w);
        QCOMPARE(w->mapChooser()->currentIndex(), -1);
        QVERIFY(!w->picture()->isVisible());
    }

    void badLoadSettingsEndTheProgram_data()
    {
        QTest::addColumn<QString>("showBoxes");
        QTest::addColumn<QString>("lastMap");
        // Either value that cannot be parsed makes the load fail.
        QTest::newRow("ShowBoxes not a truth value") << "Maybe" << "0";
        QTest::newRow("LastMap not a number") << "True" << "second";
    }

    void badLoadSettingsEndTheProgram()
    {
        QFETCH(QString, showBoxes);
        QFETCH(QString, lastMap);
        MainWindowFixture f;
        f.addMap("Bravo");
        DB.execute("UPDATE tblRegistry SET [Value] = ? WHERE [Key] = 'ShowBoxes'", {showBoxes});
        SaveSetting("Verdanta", "Setting", "LastMap", lastMap);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // open returns null when the load fails; the error message was answered with Ok
        // beforehand.
        QVERIFY(!f.open());
        QCOMPARE(boxes.texts(), QStringList{"Unanticpated error in Load Main. Quitting."});
    }

    void typingInTheChooserChangesNothing()
    {
        MainWindowFixture f;
        f.addMap("Bravo");
        f.addMap("Charlie");
        frmMain *w = f.open();
        w->mapChooser()->setFocus();
        // Typed letters and the Down key leave the choice as it was.
        QTest::keyClicks(w->mapChooser(), "C");
        QTest::keyClick(w->mapChooser(), Qt::Key_Down);
        QCOMPARE(w->mapChooser()->currentText(), QString("Bravo"));
    }

    void brokenPictureHidesThePreviousMap()
    {
        MainWindowFixture f;
        const qint64 good = f.addMap("Alpha");
        f.addHotspot(good, 0, "North", 300, 300, 1500, 1200);
        const qint64 bad = f.addMap("Bravo");
        // The second map's file is overwritten with text, so it exists but cannot be read as an
        // image.
        QFile text(f.file("maps/Map" + QString::number(bad) + ".jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write("not a picture");
        text.close();
        frmMain *w = f.open();
        QVERIFY(w->label(0)->isVisible());

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // Choosing the broken map shows the message, hides the previous map's picture and labels,
        // and sets HotspotCount to 0.
        f.chooseMap(1);
        QCOMPARE(boxes.texts(),
                 QStringList{"The picture you have chosen is an invalid format or is corrupt. Please delete this map and try again."});
        QVERIFY(!w->label(0)->isVisible());
        QVERIFY(!w->picture()->isVisible());
        QCOMPARE(HotspotCount, 0);
        // The failed map is still the one chosen at the next start.
        QCOMPARE(GetSetting("Verdanta", "Setting", "LastMap"), QString("1"));
    }

    void pictureClaimingHugeSizeIsRefusedBeforeDecoding_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<int>("side");
        QTest::newRow("30000 square, at the start") << true << 30000;
        QTest::newRow("30000 square, chosen") << false << 30000;
        QTest::newRow("60000 square, chosen") << false << 60000;
    }

    void pictureClaimingHugeSizeIsRefusedBeforeDecoding()
    {
        QFETCH(bool, atStart);
        QFETCH(int, side);
        MainWindowFixture f;
        const qint64 good = f.addMap("Alpha");
        f.addHotspot(good, 0, "North", 300, 300, 1500, 1200);
        const qint64 claiming = f.addMap("Bravo");
        // claimingJpeg builds a file whose header claims side x side pixels; 30000 square is 900
        // million pixels.
        writeFile(f.file("maps/Map" + QString::number(claiming) + ".jpg"), claimingJpeg(side, side));
        // LastMap 1 makes the claiming map load at start; 0 starts on the good map and chooses the
        // claiming one afterwards.
        SaveSetting("Verdanta", "Setting", "LastMap", atStart ? "1" : "0");

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // Peak memory is reset just before open, so the 200 MiB bound covers only this load and
        // choice.
        resetPeakMemory();
        const qint64 before = peakMemory();
        frmMain *w = f.open();
        QVERIFY(w);
        if (!atStart)
            f.chooseMap(1);
        QVERIFY2(peakMemory() - before < 200 * 1024 * 1024, qPrintable(QString::number(peakMemory() - before)));
        QCOMPARE(boxes.texts(),
                 QStringList{"The picture you have chosen is an invalid format or is corrupt. Please delete this map and try again."});
        QVERIFY(!w->picture()->isVisible());

        // The good map still loads after the refusal.
        f.chooseMap(0);
        QVERIFY(w->picture()->isVisible());
        QVERIFY(w->label(0)->isVisible());
    }

    void largeAerialPhotoIsAMap()
    {
        // Well beyond the image reader's default allocation ceiling.
        MainWindowFixture f;
        // 8000 x 6000 is 48 million pixels, and it must still load at full size.
        f.addMap("Home", 8000, 6000);
        frmMain *w = f.open();
        QVERIFY(w->picture()->isVisible());
        QCOMPARE(w->picture()->size(), QSize(8000, 6000));
    }

    void choosingTheMapOnScreenShowsItAgain()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        frmMain *w = f.open();
        QVERIFY(!w->label(0)->isVisible());
        // The hotspot row is added after the window has opened.
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
        // Choosing the position already shown loads the map again and picks up the new row.
        f.chooseMap(0);
        QVERIFY(w->label(0)->isVisible());
        QCOMPARE(HotspotCount, 1);
    }

    void missingPictureNamesChangeMap()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Alpha");
        // Removing the picture makes the load at open raise one error message; only its ending is
        // checked.
        QFile::remove(f.file("maps/Map" + QString::number(map) + ".jpg"));
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        frmMain *w = f.open();
        QVERIFY(w);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.last().endsWith("[53] in frmMain.ChangeMap()."));
    }

    void menusInTheirOrder()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        QStringList captions;
        // Every top-level menu followed by its items in order, separators recorded as -.
        for (QAction *menu : w->menuBar()->actions()) {
            captions << menu->text();
            for (QAction *item : menu->menu()->actions())
                captions << (item->isSeparator() ? "-" : item->text());
        }
        QCOMPARE(captions, (QStringList{"&File", "&New Map", "&Delete Map", "-", "Remote &Backup", "Remote &Restore", "-",
                                        "&Exit", "&Reports", "Pasture &Summary", "Pasture &Comparison", "&Options",
                                        "Setup &Animal Types", "Setup &Observation Types", "Setup O&bject Types",
                                        "&Setup Objects", "-", "&Settings", "&Help", "Verdanta &Help", "-",
                                        "Update &Program", "-", "&About Verdanta"}));
    }

    void designedLabelsShowWhole_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("chooser caption") << "Label4";
        QTest::newRow("help hint") << "Label1";
    }

    void designedLabelsShowWhole()
    {
        QFETCH(QString, label);
        MainWindowFixture f;
        frmMain *w = f.open();
        const auto *shown = w->findChild<QLabel *>(label);
        QVERIFY(shown);
        // The text's width in the label's own font must fit inside its margins; a failure reports
        // both numbers.
        QVERIFY2(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->contentsRect().width(),
                 qPrintable(QString("%1 needs %2 pixels, has %3")
                                .arg(shown->text())
                                .arg(shown->fontMetrics().horizontalAdvance(shown->text()))
                                .arg(shown->contentsRect().width())));
        // QFontInfo gives the font actually resolved, not just the one requested.
        QCOMPARE(QFontInfo(shown->font()).family(), QString("Liberation Sans"));
    }

    void secondCopyEndsSilently()
    {
        MainWindowFixture f;
        // RunningCopy holds the single-instance lock the way another running copy would.
        const RunningCopy running;
        QVERIFY(running.holdsTheLock());
        ModalBoxes boxes;
        // load returns null with no message box and leaves no instance behind.
        QVERIFY(!frmMain::load());
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(!frmMain::instance());
    }

    // A place kept from a second monitor, or from a larger screen: the window
    // opens on this screen, as near to that place as it fits.
    void keptPlaceOffEveryScreenOpensOnTheScreen_data()
    {
        QTest::addColumn<QPoint>("keptPx");
        QTest::addColumn<QPoint>("shownPx");
        // Expected places come from this machine's screen: farCorner is the furthest top left at
        // which the whole default-size window still fits.
        const QRect screen = QGuiApplication::primaryScreen()->availableVirtualGeometry();
        const QSize outer = Twips::toPx(QSize(7755, 4000));
        const QPoint farCorner(screen.right() + 1 - outer.width(), screen.bottom() + 1 - outer.height());
        QTest::newRow("a second monitor to the right and below") << QPoint(2100, 1000) << farCorner;
        // Off to the left and above, both coordinates are pulled to the screen's top left.
        QTest::newRow("left of and above every screen") << QPoint(-900, -500) << screen.topLeft();
        // Only x is pulled back; y 40 already fits.
        QTest::newRow("off to the right only") << QPoint(5000, 40) << QPoint(farCorner.x(), 40);
        QTest::newRow("on the screen, kept as it was") << QPoint(30, 40) << QPoint(30, 40);
    }

    void keptPlaceOffEveryScreenOpensOnTheScreen()
    {
        QFETCH(QPoint, keptPx);
        QFETCH(QPoint, shownPx);
        MainWindowFixture f;
        // Places are stored in twips, 15 per pixel, so 2100 px is saved as 31500.
        SaveSetting("Verdanta", "Setting", "frmMainLeft", QString::number(keptPx.x() * 15));
        SaveSetting("Verdanta", "Setting", "frmMainTop", QString::number(keptPx.y() * 15));
        frmMain *w = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->frameGeometry().topLeft(), shownPx);
        // The whole window must lie within the available screen area.
        QVERIFY(w->screen()->availableVirtualGeometry().contains(w->frameGeometry()));
    }

    void closingSavesThePlaceInNormalStateOnly()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        // Placed at 30,40 px, the window saves 450 and 600 twips on close.
        w->move(30, 40);
        f.close();
        QCOMPARE(GetSetting("Verdanta", "Setting", "frmMainLeft"), QString::number(30 * 15));
        QCOMPARE(GetSetting("Verdanta", "Setting", "frmMainTop"), QString::number(40 * 15));

        w = f.open();
        QCOMPARE(w->frameGeometry().topLeft(), QPoint(30, 40));
        // Closing while maximized leaves the saved place at 450.
        w->showMaximized();
        f.close();
        QCOMPARE(GetSetting("Verdanta", "Setting", "frmMainLeft"), QString::number(30 * 15));
    }
};

VERDANTA_TEST(MapView)
#include "tst_map_view.moc"
