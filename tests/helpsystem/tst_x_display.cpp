/*
 * Runs the built executable as a separate process on its own X display, with its program folder
 * pointed at a help fixture and its user and machine configuration kept in a temporary folder.
 * After the main window appears, the test reads the child's /proc maps and requires that no
 * graphics driver library is loaded. It then presses F1 twice, each time waiting for the movie
 * window, sampling the screen colour inside the player and closing the window. Finally it requires
 * the program to still be running and to exit normally with code 0 on terminate. Every wait polls
 * through waitUntil.
 */
#include "HelpFixture.h"
#include "TestRegistry.h"
#include "XDisplay.h"

#include "startup/SettingsStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

constexpr int DeadlineMs = 60000;
// The X key symbol of F1.
constexpr unsigned F1 = 0xffbe;

// Polls the condition every 50 ms, keeping events running in between, and returns false once
// DeadlineMs (60 seconds) has passed without it holding.
bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(DeadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// The graphics driver's own libraries, which an OpenGL context brings in;
// the dispatch libraries that Qt's GUI library links are not among them.
QStringList graphicsDriverLibraries(qint64 pid)
{
    QFile maps(QString("/proc/%1/maps").arg(pid));
    // A single placeholder entry makes the QCOMPARE against an empty list fail with a readable
    // reason instead of passing.
    if (!maps.open(QIODevice::ReadOnly))
        return {"(no /proc/<pid>/maps)"};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // Keeps only the file name after the last slash. A line with no slash gives lastIndexOf
        // -1, so mid(0) keeps the whole line. The contains check drops repeats, because one
        // library maps several segments.
        const QString name = QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1));
        if ((name.startsWith("libGLX_") || name.startsWith("libEGL_") || name.contains("_dri.so")
             || name.startsWith("libLLVM"))
            && !found.contains(name))
            found << name;
    }
    return found;
}

// The middle of the player in the movie window that lies there on the screen.
QPoint playerMiddle(const QRect &movieWindow)
{
    // The point sits halfway across and a third of the way down the window, which is inside the
    // player, well above the strip the movie window leaves below it.
    return movieWindow.topLeft() + QPoint(movieWindow.width() / 2, movieWindow.height() / 3);
}

}

// The built program on an X display, as a farmer's screen runs it.
class TestOnXDisplay : public QObject
{
    Q_OBJECT
private slots:
    void theStartLoadsNoGraphicsDriverAndMoviesThenPlay()
    {
        XDisplay display;
        QVERIFY(display.running());
        const QColor colour(200, 30, 90);
        HelpFixture folder;
        folder.addMovie("getmap.swf", colour);
        SaveDBSetting("Setting", "AgreementAccepted", "True");

        // User and machine configuration go into this temporary folder through the XDG variables,
        // so the child never reads or writes the real user's settings.
        QTemporaryDir surroundings;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VERDANTA_PROGRAM_FOLDER", folder.path());
        env.insert("XDG_CONFIG_HOME", QDir(surroundings.path()).filePath("user"));
        env.insert("XDG_CONFIG_DIRS", QDir(surroundings.path()).filePath("machine"));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display.name());
        QProcess program;
        // Runs on every exit from the test, including an early return from a failed QVERIFY, so
        // the child never outlives the test. After the clean terminate at the end, it finds the
        // process already finished.
        const auto ended = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
        });
        program.setProcessEnvironment(env);
        // Forwards the child's error output into the test log, so its warnings show next to the
        // failure.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(VERDANTA_EXECUTABLE);

        const QString mainTitle = "Verdanta v";
        QVERIFY2(waitUntil([&] { return !display.window(mainTitle).isEmpty(); }), "no main window on the screen");
        // Checked as soon as the main window is on screen, so it covers only what the start itself
        // loaded, before any movie has played.
        QCOMPARE(graphicsDriverLibraries(program.processId()), QStringList());

        // The first movie, and the next one.
        for (int movie = 0; movie < 2; ++movie) {
            QVERIFY(display.pressKey(mainTitle, F1));
            QVERIFY2(waitUntil([&] {
                         const QRect window = display.window("Help Movies");
                         return !window.isEmpty() && display.colourAt(playerMiddle(window)) == colour;
                     }),
                     "the movie did not show on the screen");
            QVERIFY(display.closeWindow("Help Movies"));
            // Waits for the window to disappear before the next F1, so the next poll cannot match
            // the movie window that was just closed.
            QVERIFY(waitUntil([&] { return display.window("Help Movies").isEmpty(); }));
        }
        // Shows that the program survived both movies before it is asked to stop.
        QVERIFY(program.state() == QProcess::Running);
        program.terminate();
        QVERIFY(program.waitForFinished(DeadlineMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

VERDANTA_TEST(TestOnXDisplay)
#include "tst_x_display.moc"
