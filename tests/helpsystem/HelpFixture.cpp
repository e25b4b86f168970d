/*
 * Sets up the help test folder and reads what the movie window shows. The fixture links in the
 * movie player the build laid out and marks the help uninstalled; addMovie writes a solid-colour
 * movie and marks the help installed; showsColour polls the colour at the centre of the player.
 */
#include "HelpFixture.h"
#include "SolidMovie.h"

#include "helpsystem/frmFlash.h"
#include "platform/MoviePlayer.h"
#include "startup/Globals.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

HelpFixture::HelpFixture(bool withPlayer)
{
    if (withPlayer) {
        // The player module and the Ruffle folder appear in the program folder as links to what
        // the build produced.
        QFile::link(VERDANTA_MOVIE_MODULE, file("movieplayer.so"));
        QFile::link(VERDANTA_RUFFLE_DIR, file("ruffle"));
    }
    // Each fixture starts with the help uninstalled, whatever an earlier test left in this global.
    HelpInstalled = false;
}

void HelpFixture::addMovie(const QString &name, QColor background)
{
    QDir(path()).mkpath("help");
    QFile movie(file("help/" + name));
    if (!movie.open(QIODevice::WriteOnly) || movie.write(solidMovie(background)) < 0)
        qFatal("cannot write a test movie");
    HelpInstalled = true;
}

bool showsColour(frmFlash *flash, QColor colour)
{
    // Polls every 100 ms for up to 30 s; a window that is hidden or gone at any poll ends the wait
    // with false.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // A grab draws a hidden widget too; the farmer sees only a shown one.
        if (!flash || !flash->isVisible() || !flash->ShockwaveFlash1->isVisible())
            return false;
        const QImage shot = flash->ShockwaveFlash1->grab().toImage();
        if (!shot.isNull() && shot.pixelColor(shot.rect().center()) == colour)
            return true;
        QTest::qWait(100);
    }
    return false;
}

QString movieOf(QWidget *window)
{
    auto *flash = qobject_cast<frmFlash *>(window);
    return flash ? QFileInfo(flash->ShockwaveFlash1->movie()).fileName() : QString();
}
