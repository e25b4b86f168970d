#pragma once

#include <QString>
#include <QWebEngineView>

// The Flash player of the help movies: Ruffle in a web view, its files and the
// movie served by the program itself under the "verdanta" scheme, so nothing
// is fetched from outside. Each movie plays once.
class MoviePlayer : public QWebEngineView
{
    Q_OBJECT
public:
    explicit MoviePlayer(QWidget *parent);

    // Plays the movie file at that path; a missing or unreadable file leaves the player empty.
    void setMovie(const QString &path);
    QString movie() const { return m_movie; }

private:
    QString m_movie;
};

// Must run before the QApplication exists: the web engine learns its schemes at start.
void registerMovieScheme();

