#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

// The Flash player control of the movie window. The player itself lives in a
// module of its own in the program folder (Ruffle in a web view), loaded the
// first time a movie is to play.
class MoviePlayer : public QWidget
{
    Q_OBJECT
public:
    explicit MoviePlayer(QWidget *parent);

    // Plays the movie file at that path once; a missing or unreadable file
    // leaves the player empty, and so does a module that cannot be loaded
    // (loadMoviePlayer tells why).
    void setMovie(const QString &path);
    QString movie() const { return m_movie; }

private:
    QString m_movie;
    QVBoxLayout *m_layout;
    QWidget *m_view = nullptr;
};

// The player module's file in the program folder.
QString moviePlayerModulePath();

// Loads the player module unless it is loaded already, and asks it whether it
// can play. Gives "" when it can, else the farmer's message, which names what
// is missing or broken: the module, the web engine's helper or a file of the
// player.
QString loadMoviePlayer();

// The farmer's message when the movie file declares a length beyond any help
// movie's; "" for any other file.
QString refusedMovie(const QString &path);
