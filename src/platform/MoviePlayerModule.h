#pragma once

#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>
#include <QtPlugin>

class QString;
class QWidget;

// The longest a help movie may declare itself, uncompressed, in bytes 4 to 7
// of its header. The whole help archive is some 10 MB, and a compressed
// movie (mostly pictures compressed already) inflates by a few times: every
// real movie fits with room, and what a longer one would inflate to is held
// by nobody.
constexpr quint32 MaxMovieLength = 64 << 20;

// The uncompressed length a Flash movie's first 8 bytes declare; 0 for bytes
// that begin no movie, plain (FWS) or compressed (CWS).
inline quint32 declaredMovieLength(const QByteArray &header)
{
    if (header.size() < 8 || !(header.startsWith("FWS") || header.startsWith("CWS")))
        return 0;
    return qFromLittleEndian<quint32>(header.constData() + 4);
}

// What the help movies' player module offers the program. The module, with
// the web engine it needs, is loaded only when the first movie is to play, so
// a start never pays for it. Nothing in the module calls back into the
// program: what it needs is handed over here.
class MoviePlayerModule
{
public:
    virtual ~MoviePlayerModule() = default;

    // What keeps the player from playing any movie, named for the farmer: the
    // web engine's helper program missing, or a file of the player's own
    // folder missing or damaged; "" when nothing does. Asked before each
    // movie, since the web engine ends the program where it finds its helper
    // missing, and a broken player folder would show an empty window.
    virtual QString fault(const QString &playerFolder) = 0;

    // A view, child of parent, that plays the Flash movie file once. The
    // player's own files are read from playerFolder. A missing or unreadable
    // movie leaves the view empty.
    virtual QWidget *play(const QString &movie, const QString &playerFolder, QWidget *parent) = 0;
};

#define MoviePlayerModule_iid "org.verdanta.MoviePlayerModule/2.0"
Q_DECLARE_INTERFACE(MoviePlayerModule, MoviePlayerModule_iid)
