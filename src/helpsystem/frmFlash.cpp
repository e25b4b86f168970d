/*
 * Builds the help movie window and plays a help-folder movie in it. showHelpMovie first loads the
 * player module and then checks the movie. When either step returns a failure text, that text is
 * shown and nothing plays. Otherwise an frmFlash runs modally with the movie set, and its player
 * fills all of the window but a strip at the bottom.
 */
#include "helpsystem/frmFlash.h"

#include "platform/Dialogs.h"
#include "platform/MoviePlayer.h"
#include "platform/Pointer.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>

frmFlash::frmFlash(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmFlash");
    setWindowTitle("Help Movies");
    ShockwaveFlash1 = new MoviePlayer(this);
    ShockwaveFlash1->setObjectName("ShockwaveFlash1");
    ShockwaveFlash1->move(0, 0);

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Wider screens get a fixed 12000 by 9710 twip window, centred. Narrower ones get the whole
    // screen, starting at the top-left corner.
    if (Twips::fromPx(screen->geometry().width()) > 12000) {
        setOuterSizeTwips(this, {12000, 9710});
        centreOnScreen(this);
    } else {
        setOuterPosTwips(this, 0, 0);
        setOuterSizeTwips(this, Twips::fromPx(screen->geometry().size()));
    }
}

void frmFlash::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // max(0, ...) keeps the player's height from going negative when the window is shorter than
    // 425 twips.
    ShockwaveFlash1->resize(width(), std::max(0, height() - Twips::toPx(425)));
}

bool frmFlash::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        setScreenPointer(Qt::ArrowCursor);
    return QDialog::event(event);
}

void showHelpMovie(QWidget *parent, const QString &movie)
{
    const QString path = programPath("help/" + movie);
    QString failure = loadMoviePlayer();
    if (failure.isEmpty())
        failure = refusedMovie(path);
    if (!failure.isEmpty()) {
        MsgBox(parent, failure, QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    frmFlash flash(parent);
    flash.ShockwaveFlash1->setMovie(path);
    flash.exec();
}
