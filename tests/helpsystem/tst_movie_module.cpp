/*
 * Checks F1 when the movie player cannot run: a missing or unloadable player module, a web engine
 * lacking its symbols, a missing web engine helper, or a missing, cut or altered file in the
 * player folder. Each case must show exactly one warning naming the cause and no movie window, and
 * must leave the main window able to take its next action. Where the player is mended in the same
 * run, the next F1 must play the movie. The two classes run only when VERDANTA_TEST_CLASS names
 * them, since a loaded module or a replaced web engine library stays for the whole process.
 */
#include "HelpFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "helpsystem/frmFlash.h"
#include "mainwindow/frmMain.h"
#include "windowkit/ToolWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Any visible top-level frmFlash counts.
bool movieWindowShown()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<frmFlash *>(window) && window->isVisible())
            return true;
    return false;
}

// F1 in the main window when the player cannot play: gives the boxes shown,
// checking that no movie window came meanwhile and that the program goes on.
QStringList namedOnceAndTheProgramGoesOn(HelpFixture &folder, frmMain *main)
{
    ModalBoxes boxes;
    bool movieWindowMeanwhile = false;
    boxes.handle([&](QWidget *box) {
        movieWindowMeanwhile = movieWindowShown();
        box->close();
    });
    QTest::keyClick(main, Qt::Key_F1);
    // Comparing with a list of as many Warning icons as there were texts checks every icon and
    // their number together.
    const bool onlyWarnings = boxes.icons() == QList<QMessageBox::Icon>(boxes.texts().size(), QMessageBox::Warning);
    // A failure comes back as a single text no caller expects, so the caller's comparison fails
    // and prints it.
    if (!onlyWarnings || boxes.unexpected() != 0 || movieWindowMeanwhile || movieWindowShown())
        return {"(a box that is no warning, or a movie window)"};
    // The program goes on: the main window takes the next action.
    folder.press("Add");
    ToolWindow *add = main->toolWindow("frmAddAnimals");
    if (!main->isVisible() || !add || !add->isVisible())
        return {"(the main window took no next action)"};
    folder.press("Add");
    return boxes.texts();
}

// The movie plays on the next F1.
bool playsOnF1(frmMain *main, QColor colour)
{
    bool shown = false;
    ModalBoxes boxes;
    boxes.handle([&](QWidget *window) {
        shown = showsColour(qobject_cast<frmFlash *>(window), colour);
        window->close();
    });
    QTest::keyClick(main, Qt::Key_F1);
    // Both the colour and a single box titled Help Movies are required.
    return shown && boxes.texts() == QStringList{"Help Movies"};
}

// A copy of the player folder the build laid out, to be broken.
void copyPlayerFolder(HelpFixture &folder)
{
    // The fixture's ruffle entry may be a link to the build's folder, so it is removed first and a
    // real folder is made in its place; breaking the copied files then never touches the build's
    // own.
    QFile::remove(folder.file("ruffle"));
    QDir().mkpath(folder.file("ruffle"));
    for (const QString &name : QDir(VERDANTA_RUFFLE_DIR).entryList(QDir::Files))
        QFile::copy(QDir(VERDANTA_RUFFLE_DIR).filePath(name), folder.file("ruffle/" + name));
}

QString firstPlayerFile(const QString &pattern)
{
    // Sorting by name picks the same file in every run.
    return QDir(VERDANTA_RUFFLE_DIR).entryList({pattern}, QDir::Files, QDir::Name).value(0);
}

}

// Runs alone: once the player module is loaded it stays for the rest of the run.
class TestMovieModule : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // QSKIP in init skips each test function of the class unless the run names the class.
        if (qgetenv("VERDANTA_TEST_CLASS") != "TestMovieModule")
            QSKIP("runs alone, before any movie has played");
    }

    void aMissingOrBrokenModuleIsNamedOnceAndTheProgramGoesOn_data()
    {
        QTest::addColumn<QByteArray>("module");
        // An empty module means no file is written.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("broken") << QByteArray("not a shared library at all\n");
    }

    void aMissingOrBrokenModuleIsNamedOnceAndTheProgramGoesOn()
    {
        QFETCH(QByteArray, module);
        HelpFixture folder(false);
        if (!module.isEmpty())
            write(folder.file("movieplayer.so"), module);
        folder.addMovie("getmap.swf", Qt::blue);
        const QStringList boxes = namedOnceAndTheProgramGoesOn(folder, folder.open());
        // Exactly one box, which must start with the module's path; the loader's reason follows in
        // parentheses, so only the start is compared.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.last().startsWith("The help movie cannot be played: the movie player module \""
                                         + folder.file("movieplayer.so") + "\" could not be loaded ("),
                 qPrintable(boxes.last()));
    }

    void theModuleOnceInPlacePlaysTheMovie()
    {
        HelpFixture folder;
        folder.addMovie("getmap.swf", QColor(200, 30, 90));
        frmMain *main = folder.open();
        bool shown = false;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *window) {
            shown = showsColour(qobject_cast<frmFlash *>(window), QColor(200, 30, 90));
            window->close();
        });
        QTest::keyClick(main, Qt::Key_F1);
        QVERIFY(shown);
        QCOMPARE(boxes.texts(), QStringList{"Help Movies"});
    }

    // The web engine's helper program, and the player folder, each broken
    // while the farmer presses F1, then mended for the next.
    void aBrokenPlayerIsNamedOnceAndPlaysOnceMended_data()
    {
        // Each row names what to break, as a keyword or as an action and file joined by a colon,
        // and the message, in which %1 stands for the fixture's player folder.
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        const QString helper = "/nowhere/QtWebEngineProcess";
        QTest::newRow("the web engine's helper program missing")
            << "helper" << "the web engine's helper program \"" + helper + "\" is missing";
        QTest::newRow("the player folder missing") << "folder" << "the movie player's folder \"%1\" is missing";
        QTest::newRow("the player's script missing")
            << "missing:ruffle.js" << "the movie player's file \"%1/ruffle.js\" is missing";
        // The core row uses whichever .wasm file the build's folder lists first by name.
        const QString core = firstPlayerFile("*.wasm");
        QTest::newRow("the player's core damaged")
            << "damaged:" + core << "the movie player's file \"%1/" + core + "\" is damaged";
        QTest::newRow("the player's script cut short")
            << "short:ruffle.js" << "the movie player's file \"%1/ruffle.js\" is damaged";
    }

    void aBrokenPlayerIsNamedOnceAndPlaysOnceMended()
    {
        QFETCH(QString, broken);
        QFETCH(QString, message);
        HelpFixture folder;
        const QColor colour(200, 30, 90);
        folder.addMovie("getmap.swf", colour);
        const QString player = folder.file("ruffle");
        // section(':', 1) is the file name after the colon; for helper and folder it is empty and
        // unused.
        const QString file = folder.file("ruffle/" + broken.section(':', 1));
        if (broken == "helper") {
            // Points the web engine at a helper that does not exist; this lasts until it is unset
            // below.
            qputenv("QTWEBENGINEPROCESS_PATH", "/nowhere/QtWebEngineProcess");
        } else if (broken == "folder") {
            QVERIFY(QFile::remove(player));
        } else {
            copyPlayerFolder(folder);
            QFile part(file);
            if (broken.startsWith("missing:")) {
                QVERIFY(part.remove());
            } else if (broken.startsWith("short:")) {
                // Halving the size cuts the file short.
                QVERIFY(part.resize(part.size() / 2));
            } else {
                // One byte changed, the size kept.
                QVERIFY(part.open(QIODevice::ReadWrite));
                part.seek(part.size() / 2);
                // peek reads without moving the position, so the write lands on the same byte; XOR
                // with a nonzero value always changes it.
                const char byte = part.peek(1).at(0);
                part.write(QByteArray(1, char(byte ^ 0x5a)));
                part.close();
            }
        }
        frmMain *main = folder.open();
        const QStringList boxes = namedOnceAndTheProgramGoesOn(folder, main);
        // %1 is filled with the fixture's player folder path, and the message ends with a full
        // stop.
        QCOMPARE(boxes, QStringList{"The help movie cannot be played: " + message.arg(player) + "."});

        // Mending: the environment is restored, and the fixture's player folder is replaced by a
        // link to the build's folder.
        qunsetenv("QTWEBENGINEPROCESS_PATH");
        // A link to the build's own folder is removed, never what it points at.
        if (QFileInfo(player).isSymLink())
            QVERIFY(QFile::remove(player));
        else
            QDir(player).removeRecursively();
        QVERIFY(QFile::link(VERDANTA_RUFFLE_DIR, player));
        QVERIFY(playsOnF1(main, colour));
    }
};

VERDANTA_TEST(TestMovieModule)

// Runs alone, with a web engine library first on the library path that loads
// but lacks every symbol the module calls.
class TestStubWebEngine : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Skipped unless the run names this class, the one started with the replaced library.
        if (qgetenv("VERDANTA_TEST_CLASS") != "TestStubWebEngine")
            QSKIP("runs alone, with the web engine library replaced");
    }

    void aWebEngineLackingItsSymbolsIsNamedOnceAndTheProgramGoesOn()
    {
        HelpFixture folder;
        folder.addMovie("getmap.swf", Qt::blue);
        const QStringList boxes = namedOnceAndTheProgramGoesOn(folder, folder.open());
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.last().startsWith("The help movie cannot be played: the movie player module \""
                                         + folder.file("movieplayer.so") + "\" could not be loaded ("),
                 qPrintable(boxes.last()));
        // The reason must be an undefined symbol whose mangled name starts with this prefix, so
        // the failure comes from the missing symbols and not from a missing file.
        QVERIFY2(boxes.last().contains("undefined symbol: _ZN14QWebEngine"), qPrintable(boxes.last()));
    }
};

VERDANTA_TEST(TestStubWebEngine)
#include "tst_movie_module.moc"
