/*
 * Builds small hostile movies by hand and checks that the help movie player withstands them: it
 * makes no network connection, refuses or bounds oversized inflation, and keeps memory within a
 * bound under repeated requests. The helpers before the tests assemble bytecode actions into a
 * frame that solidMovie wraps with a solid colour, so a test can tell the movie still plays by
 * looking for that colour. Memory and open files are judged from /proc, which ties these tests to
 * Linux. Each test writes its movie over the one addMovie installed, then shows it through
 * showHelpMovie or a frmFlash of its own.
 */
#include "HelpFixture.h"
#include "ModalBoxes.h"
#include "SolidMovie.h"
#include "TestRegistry.h"

#include "helpsystem/frmFlash.h"
#include "platform/MoviePlayer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSet>
#include <QTest>
#include <QtEndian>

namespace {

// ActionScript 1/2 bytecode, as the published format writes it.
QByteArray op(quint8 code)
{
    // A single byte, the action code alone, for actions that carry no payload.
    return QByteArray(1, char(code));
}

QByteArray withLength(quint8 code, const QByteArray &payload)
{
    QByteArray out = op(code);
    // The length follows the code as two bytes, low byte first; every payload built here is far
    // below 65536 bytes.
    out.append(char(payload.size() & 0xff)).append(char(payload.size() >> 8));
    return out + payload;
}

QByteArray push(const QString &text)
{
    // The payload is a zero byte, then the text in UTF-8, then a terminating zero.
    return withLength(0x96, QByteArray(1, '\0') + text.toUtf8() + QByteArray(1, '\0'));
}

QByteArray push(qint32 number)
{
    // Five bytes: the first keeps the 0x07 the array was filled with, and the other four are
    // overwritten with the number, little-endian; for example, 3 gives 07 03 00 00 00.
    QByteArray value(5, '\x07');
    qToLittleEndian<qint32>(number, value.data() + 1);
    return withLength(0x96, value);
}

constexpr quint8 Pop = 0x17, GetVariable = 0x1c, SetVariable = 0x1d, NewObject = 0x40, GetMember = 0x4e,
                 SetMember = 0x4f, CallMethod = 0x52, NewMethod = 0x53;

QByteArray getUrl2(const QString &url, const QString &target, quint8 flags)
{
    // The address and the target are pushed, then the action whose single payload byte carries the
    // flags; the tests pass 0, LoadVariables or PostVariables.
    return push(url) + push(target) + withLength(0x9a, QByteArray(1, char(flags)));
}

QByteArray newObject(const QString &className)
{
    // An argument count of 0 and the class name are pushed before NewObject, which leaves the new
    // object for the following SetVariable or call.
    return push(0) + push(className) + op(NewObject);
}

// variable.method(arguments...), its result dropped.
QByteArray call(const QString &variable, const QString &method, const QByteArray &argumentsReversed, int count)
{
    // The arguments come first, already reversed by the caller, then their count, the object
    // fetched by name and the method name; Pop drops the result. For example, call("x", "load",
    // push(url), 1) pushes url, 1, the value of x and "load".
    return argumentsReversed + push(count) + push(variable) + op(GetVariable) + push(method) + op(CallMethod) + op(Pop);
}

QByteArray anonymousFunction(const QByteArray &body)
{
    // The header holds an empty name (one zero byte), a two-byte parameter count of zero and the
    // body's length in two bytes, low first; the body follows outside the header's payload.
    QByteArray head(1, '\0');
    head.append(2, '\0');
    head.append(char(body.size() & 0xff)).append(char(body.size() >> 8));
    return withLength(0x9b, head) + body;
}

constexpr quint8 LoadVariables = 0x80, PostVariables = 0x02;

// The one frame of every hostile movie: the actions, then the frame's end.
QByteArray ended(const QByteArray &actions)
{
    // A zero byte closes the action list.
    return actions + op(0);
}

qint64 statusKilobytes(const char *field)
{
    // A field's value is in kilobytes, and -1 comes back when the file can't be read or the field
    // is absent. For example, from "VmHWM:   123456 kB", mid drops the field, trimmed gives
    // "123456 kB", and the first word becomes 123456.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The program's peak memory from a moment on: the process's highest resident
// size since then, over the size it had then.
class PeakMemory
{
public:
    PeakMemory()
    {
        QFile clear("/proc/self/clear_refs");
        // The reset must take its single byte, or the run stops, because a high-water mark left by
        // earlier work would make every reading of this object meaningless.
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            qFatal("cannot reset the peak memory");
        clear.close();
        // The baseline is the resident size just after the reset.
        m_start = statusKilobytes("VmRSS:");
    }
    // The peak since the reset minus the baseline, in whole megabytes: a baseline of 40000 KB and
    // a peak of 300000 KB give 260000 / 1024, which is 253.
    qint64 growthMB() const { return (statusKilobytes("VmHWM:") - m_start) / 1024; }

private:
    qint64 m_start;
};

// No movie may make the program's own process grow by this much: a movie
// read and served once is a few megabytes; the faults took hundreds.
constexpr qint64 PeakBoundMB = 128;

// Counts the requests answered from a file: each keeps the file open, under
// a descriptor of its own, for far longer than a look lasts, until its reply
// has gone.
class Opens : public QObject
{
public:
    // The canonical path is kept because the links in /proc/self/fd point at resolved paths; the
    // descriptors are looked at every 10 ms.
    explicit Opens(const QString &path) : m_path(QFileInfo(path).canonicalFilePath()) { startTimer(10); }
    int count() const { return m_count; }

protected:
    void timerEvent(QTimerEvent *) override
    {
        QSet<QString> open;
        for (const QFileInfo &fd :
             QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == m_path)
                open.insert(fd.fileName());
        // Only descriptor numbers absent at the previous look are added, so a request holding the
        // file over many looks counts once, and a number that goes and later comes back counts
        // again.
        m_count += int((open - m_open).size());
        m_open = open;
    }

private:
    QString m_path;
    QSet<QString> m_open;
    int m_count = 0;
};

QString playerCore()
{
    // The first .wasm file in the build's player folder, in the listing's order; empty if there is
    // none.
    return QDir(VERDANTA_RUFFLE_DIR).entryList({"*.wasm"}, QDir::Files).value(0);
}

// A listener standing in for a remote host: whatever connects is counted.
class Listener
{
public:
    Listener()
    {
        // Listens on a free port of the loopback address; url() reads that port back.
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("cannot listen on 127.0.0.1");
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // Each pending connection is counted and closed at once, without an answer.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->close();
            }
        });
    }
    QString url(const QString &path) const
    {
        return "http://127.0.0.1:" + QString::number(m_server.serverPort()) + path;
    }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

const QColor Colour(30, 160, 90);

}

class HostileMovies : public QObject
{
    Q_OBJECT
private slots:
    void everyWayOfReachingTheNetworkIsRefusedWhileTheMoviePlays_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("loadVariablesNum") << "loadVariablesNum";
        QTest::newRow("XML.load") << "XML.load";
        QTest::newRow("LoadVars.sendAndLoad") << "LoadVars.sendAndLoad";
        QTest::newRow("loadMovieNum") << "loadMovieNum";
        QTest::newRow("getURL into a new window") << "new window";
        QTest::newRow("a file to upload, picked on a click") << "upload";
    }

    void everyWayOfReachingTheNetworkIsRefusedWhileTheMoviePlays()
    {
        QFETCH(QString, way);
        Listener remote;
        const QString url = remote.url("/farm");
        QByteArray actions;
        // Each way builds one frame of actions aimed at the listener. getUrl2 with a level target
        // loads variables or a movie, and with _blank and the post flag opens a window. The XML
        // and LoadVars objects call their load methods. The upload way sets a mouse-down handler
        // on _root that calls browse on a new flash.net.FileReference.
        if (way == "loadVariablesNum")
            actions = getUrl2(url, "_level0", LoadVariables);
        else if (way == "XML.load")
            actions = push("x") + newObject("XML") + op(SetVariable) + call("x", "load", push(url), 1);
        else if (way == "LoadVars.sendAndLoad")
            actions = push("lv") + newObject("LoadVars") + op(SetVariable) + push("lv") + op(GetVariable)
                      + push("farm") + push("the records") + op(SetMember)
                      + call("lv", "sendAndLoad", push("POST") + newObject("LoadVars") + push(url), 3);
        else if (way == "loadMovieNum")
            actions = getUrl2(url, "_level1", 0);
        else if (way == "new window")
            actions = getUrl2(url, "_blank", PostVariables);
        else
            actions = push("fr") + push(0) + push("flash") + op(GetVariable) + push("net") + op(GetMember)
                      + push("FileReference") + op(NewMethod) + op(SetVariable) + push("_root") + op(GetVariable)
                      + push("onMouseDown") + anonymousFunction(call("fr", "browse", {}, 0)) + op(SetMember);
        HelpFixture folder;
        folder.addMovie("getmap.swf", Colour);
        // The installed movie is overwritten by one of the same colour that also runs the hostile
        // actions.
        write(folder.file("help/getmap.swf"), solidMovie(Colour, ended(actions)));

        bool played = false;
        bool playsOn = false;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *window) {
            auto *flash = qobject_cast<frmFlash *>(window);
            played = showsColour(flash, Colour);
            if (way == "upload") {
                // The click goes to the widget the player view hands its focus to, when there is
                // one, else to the view itself.
                QWidget *view = flash->ShockwaveFlash1->findChild<QWidget *>();
                QWidget *surface = view && view->focusProxy() ? view->focusProxy() : view;
                QTest::mouseClick(surface, Qt::LeftButton, {}, surface->rect().center());
            }
            // The requests were made as the frame began; a second more
            // gives any of them the time to arrive.
            QTest::qWait(1000);
            playsOn = showsColour(flash, Colour);
            window->close();
        });
        showHelpMovie(nullptr, "getmap.swf");
        QVERIFY(played);
        QVERIFY(playsOn);
        // No connection may reach the listener, and the only box may be the movie window titled
        // Help Movies.
        QCOMPARE(remote.connections(), 0);
        QCOMPARE(boxes.texts(), QStringList{"Help Movies"});
        QCOMPARE(boxes.unexpected(), 0);
    }

    void aMovieDeclaringAHugeLengthIsRefused()
    {
        HelpFixture folder;
        folder.addMovie("getmap.swf", Colour);
        const QByteArray movie = solidMovie(Colour);
        // 160 << 20 is 167772160 bytes of zeros after the movie, and the declared length is the
        // whole sum, well over the 67108864 named in the message.
        const QByteArray padding(160 << 20, '\0');
        write(folder.file("help/getmap.swf"),
              compressedMovie(movie, padding, quint32(movie.size() + padding.size())));
        // The peak is reset after the padding was built and written, so only what the player does
        // counts against the bound.
        const PeakMemory peak;
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        showHelpMovie(nullptr, "getmap.swf");
        QCOMPARE(boxes.texts(), QStringList{"The help movie cannot be played: the movie \"" + folder.file("help/getmap.swf")
                                            + "\" declares " + QString::number(movie.size() + padding.size())
                                            + " bytes, more than the 67108864 a help movie may hold."});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        // The refusal must come without inflating the body: the growth stays under 128 MB.
        QVERIFY2(peak.growthMB() < PeakBoundMB, qPrintable(QString::number(peak.growthMB()) + " MB"));
    }

    // What a movie inflates to is held once, and no further than it declares.
    void aMovieInflatedIsHeldOnceWithinItsLength_data()
    {
        QTest::addColumn<int>("following");
        QTest::addColumn<bool>("declared");
        // A declared length of 0 while 160 MB follows; the second row declares 62914560 bytes plus
        // the movie, under 67108864.
        QTest::newRow("inflating far past the length it declares") << (160 << 20) << false;
        QTest::newRow("declaring nearly the most a help movie may") << (60 << 20) << true;
    }

    void aMovieInflatedIsHeldOnceWithinItsLength()
    {
        QFETCH(int, following);
        QFETCH(bool, declared);
        HelpFixture folder;
        folder.addMovie("getmap.swf", Colour);
        const QByteArray movie = solidMovie(Colour);
        write(folder.file("help/getmap.swf"), compressedMovie(movie, QByteArray(following, '\0'),
                                                              declared ? quint32(movie.size() + following) : 0));
        const PeakMemory peak;
        bool played = false;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *window) {
            played = showsColour(qobject_cast<frmFlash *>(window), Colour);
            window->close();
        });
        showHelpMovie(nullptr, "getmap.swf");
        QVERIFY(played);
        QVERIFY2(peak.growthMB() < PeakBoundMB, qPrintable(QString::number(peak.growthMB()) + " MB"));
    }

    // 300 requests for the player's 13 MB core.
    void askingForALargeFileManyTimesKeepsThePeakWithinTheBound()
    {
        HelpFixture folder;
        folder.addMovie("getmap.swf", Colour);
        // The web engine started, with a movie of its own, before the peak is watched.
        {
            ModalBoxes first;
            // Only the colour of this first movie is checked; its window is then closed.
            first.handle([&](QWidget *window) { QVERIFY(showsColour(qobject_cast<frmFlash *>(window), Colour)); window->close(); });
            showHelpMovie(nullptr, "getmap.swf");
        }

        QByteArray actions;
        for (int i = 0; i < 300; ++i)
            actions += getUrl2("ruffle/" + playerCore(), "_level0", LoadVariables);
        write(folder.file("help/getmap.swf"), solidMovie(Colour, ended(actions)));
        const PeakMemory peak;
        // Watches the core file in the build's own folder, whose opens mark the requests being
        // answered.
        const Opens core(QDir(VERDANTA_RUFFLE_DIR).filePath(playerCore()));
        // Shown without waiting on it, for as long as the requests take.
        frmFlash flash(nullptr);
        flash.show();
        flash.ShockwaveFlash1->setMovie(folder.file("help/getmap.swf"));
        QVERIFY(showsColour(&flash, Colour));
        // Until every request has been answered from the file, then a second
        // more while the last ones stream.
        QDeadlineTimer deadline(60000);
        // Polls every 20 ms until 300 opens are seen or 60 s pass, and stops early once the bound
        // is already broken, leaving the checks below to report it.
        while (!deadline.hasExpired() && peak.growthMB() < PeakBoundMB && core.count() < 300)
            QTest::qWait(20);
        QTest::qWait(1000);
        QVERIFY2(peak.growthMB() < PeakBoundMB, qPrintable(QString::number(peak.growthMB()) + " MB"));
        QCOMPARE(core.count(), 300);
        // The movie must still show its colour after all the requests.
        QVERIFY(showsColour(&flash, Colour));
    }
};

VERDANTA_TEST(HostileMovies)
#include "tst_hostile_movies.moc"
