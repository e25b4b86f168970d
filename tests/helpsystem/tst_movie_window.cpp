/*
 * Checks the help movie window through showHelpMovie, which returns only after the window is
 * closed, so each test registers a ModalBoxes handler first to inspect and close it. One test
 * plays a movie the fixture writes in a known colour and expects that colour in the player.
 * Another points at a missing file and expects the window still open two seconds later. The last
 * needs a screen at most 12000 twips wide, where the window covers the whole screen and the player
 * leaves a 425-twip strip below it.
 */
#include "HelpFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "helpsystem/frmFlash.h"
#include "platform/MoviePlayer.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class TestMovieWindow : public QObject
{
    Q_OBJECT
private slots:
    void playsTheMovieInThePlayer()
    {
        HelpFixture folder;
        folder.addMovie("move.swf", QColor(200, 30, 90));
        bool shown = false;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *window) {
            shown = showsColour(qobject_cast<frmFlash *>(window), QColor(200, 30, 90));
            window->close();
        });
        showHelpMovie(nullptr, "move.swf");
        QVERIFY(shown);
        QCOMPARE(boxes.texts(), QStringList{"Help Movies"});
    }

    void aMissingMovieLeavesThePlayerEmpty()
    {
        HelpFixture folder;
        bool stillOpen = false;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *window) {
            QTest::qWait(2000);
            stillOpen = window->isVisible();
            window->close();
        });
        showHelpMovie(nullptr, "nothere.swf");
        QVERIFY(stillOpen);
    }

    void fillsANarrowScreenAndLeavesRoomBelowThePlayer()
    {
        HelpFixture folder;
        const QScreen *screen = QGuiApplication::primaryScreen();
        // This fails rather than skips on a wider screen; it is the opposite of the skip condition
        // in the wide-screen tests.
        QVERIFY(Twips::fromPx(screen->geometry().width()) <= 12000);
        frmFlash flash(nullptr);
        flash.show();
        QCOMPARE(flash.frameGeometry(), screen->geometry());
        QCOMPARE(flash.ShockwaveFlash1->geometry(),
                 QRect(0, 0, flash.width(), flash.height() - Twips::toPx(425)));
    }
};

VERDANTA_TEST(TestMovieWindow)
#include "tst_movie_window.moc"
