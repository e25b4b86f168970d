/*
 * Checks the movie window and the help index on a screen wider than 12000 twips. There the movie
 * window keeps its own 12000 by 9710 twip size, centred on the available area, with the player
 * leaving 425 twips below it. The help index opens at 5175 by 5880 twips and shows no warning box.
 */
#include "HelpFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "helpsystem/frmFlash.h"
#include "helpsystem/frmHelp.h"
#include "platform/MoviePlayer.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

// Runs on its own on a screen wider than 800 pixels.
class TestWideScreen : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // init runs before every test function, so each test is skipped on a narrower screen
        // instead of failing.
        if (Twips::fromPx(QGuiApplication::primaryScreen()->geometry().width()) <= 12000)
            QSKIP("runs on a wider screen");
    }

    void theMovieWindowTakesItsOwnSizeInTheMiddle()
    {
        HelpFixture folder;
        frmFlash flash(nullptr);
        flash.show();
        QCOMPARE(flash.frameGeometry().size(), Twips::toPx(QSize(12000, 9710)));
        QCOMPARE(flash.frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
        QCOMPARE(flash.ShockwaveFlash1->size(), QSize(flash.width(), flash.height() - Twips::toPx(425)));
    }

    void theHelpIndexGivesNoWarning()
    {
        HelpFixture folder;
        ModalBoxes boxes;
        frmHelp help(nullptr);
        help.show();
        // Gives any warning box that opens after the index is shown a moment to appear before the
        // list is checked.
        QTest::qWait(50);
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(help.frameGeometry().size(), Twips::toPx(QSize(5175, 5880)));
    }
};

VERDANTA_TEST(TestWideScreen)
#include "tst_wide_screen.moc"
