#pragma once

#include <QDialog>

class MoviePlayer;

// The help movie window: the caller sets the player's movie, then shows the
// window modally; the farmer closes it with its close box.
class frmFlash : public QDialog
{
    Q_OBJECT
public:
    explicit frmFlash(QWidget *parent);

    MoviePlayer *ShockwaveFlash1;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
};

// Plays a movie of the help folder in a new movie window and waits until it is
// closed. When the player module cannot be loaded, or the movie declares a
// length no help movie has, that message shows instead.
void showHelpMovie(QWidget *parent, const QString &movie);
