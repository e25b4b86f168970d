#include "Compositor.h"
#include "Desktop.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "windowkit/ToolWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

// Long enough for a window manager on a loaded machine, short beside the
// time a modal window may stay up in a test.
constexpr int SettleMs = 4000;

bool waitFor(const std::function<bool()> &condition, int ms = SettleMs)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

const Desktop &desktop()
{
    static const Desktop shown(qEnvironmentVariable("DISPLAY"), nullptr);
    return shown;
}

// The X window that shows it now: a window shown again may have a new one.
unsigned xWindow(const QWidget *window)
{
    return window->windowHandle() ? unsigned(window->windowHandle()->winId()) : 0;
}

// Once the window manager has framed the window and the program knows
// where it stands: what the farmer sees from then on.
bool settled(const QWidget *window)
{
    return desktop().framed(xWindow(window))
        && desktop().outerPlace(xWindow(window)).topLeft() == window->frameGeometry().topLeft();
}

// Waits until the window stands framed at a place that passes, and gives the place it has then.
QRect placeOnceSettled(const QWidget *window, const std::function<bool(QRect)> &wanted)
{
    waitFor([&] { return settled(window) && wanted(desktop().outerPlace(xWindow(window))); });
    return desktop().outerPlace(xWindow(window));
}

frmMain *openWithPastures(MainWindowFixture &f)
{
    const qint64 map = f.addMap("Home");
    f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
    f.addHotspot(map, 1, "South", 1800, 300, 3000, 1200);
    return f.open();
}

// The X key symbol of F1.
constexpr unsigned F1 = 0xffbe;

bool clickOn(const QWidget *widget, QPoint at)
{
    if (!waitFor([&] { return widget->isVisible(); }))
        return false;
    desktop().click(widget->mapToGlobal(at));
    return true;
}

// Chooses a menu item ("menu/item") with two clicks, as the farmer does:
// the menu's title, then the item.
bool chooseWithClicks(frmMain *w, const QString &opener)
{
    // Where the farmer sees the main window, where the clicks land.
    if (!waitFor([&] { return settled(w); }))
        return false;
    auto *menu = w->findChild<QMenu *>(opener.section('/', 0, 0));
    auto *item = w->findChild<QAction *>(opener.section('/', 1));
    if (!menu || !item || !clickOn(w->menuBar(), w->menuBar()->actionGeometry(menu->menuAction()).center()))
        return false;
    // The open menu is drawn where it lies once it has been shown.
    QTest::qWait(200);
    return clickOn(menu, menu->actionGeometry(item).center());
}

// Presses a button of the button bar (its key) or chooses a menu item ("menu/item").
void choose(MainWindowFixture &f, const QString &opener)
{
    if (opener.contains('/'))
        f.window()->findChild<QAction *>(opener.section('/', 1))->trigger();
    else
        f.press(opener);
}

// Opens the window as the farmer does and gives it, once shown, to the step
// that looks at it and closes it; that step tells when it is gone from the
// screen, as the farmer sees it before he opens it again.
using LookAndClose = std::function<std::function<bool()>(QWidget *)>;

void openAndClose(MainWindowFixture &f, const QString &opener, const QString &name, bool modal,
                  const LookAndClose &look)
{
    std::function<bool()> gone = [] { return true; };
    if (modal) {
        ModalBoxes boxes;
        boxes.handle([&](QWidget *window) { gone = look(window); });
        choose(f, opener);
    } else {
        choose(f, opener);
        if (ToolWindow *window = f.window()->toolWindow(name))
            gone = look(window);
    }
    waitFor(gone);
}

// Opens and closes the window (with the window manager's close box) once it
// stands at a place that passes; gives the place it stood at.
QRect placeOnTheDesktop(MainWindowFixture &f, const QString &opener, const QString &name, bool modal,
                        const std::function<bool(QRect)> &wanted)
{
    QRect place;
    openAndClose(f, opener, name, modal, [&](QWidget *window) -> std::function<bool()> {
        place = placeOnceSettled(window, wanted);
        const unsigned shown = xWindow(window);
        desktop().closeBox(shown);
        return [window = QPointer<QWidget>(window), shown] {
            return (!window || !window->isVisible()) && !desktop().stacking().contains(shown);
        };
    });
    return place;
}

// On Wayland Qt draws the frame round the window itself, once the compositor
// shows the window.
bool framedOnWayland(const QWidget *window)
{
    return window->isVisible() && window->windowHandle()->isExposed()
        && window->frameGeometry().size() != window->size();
}

// Opens and closes the window (as its close box does) once it is framed at
// the outer size wanted; gives the outer size it had.
QSize sizeOnWayland(MainWindowFixture &f, const QString &opener, const QString &name, bool modal, QSize wanted)
{
    QSize size;
    openAndClose(f, opener, name, modal, [&](QWidget *window) -> std::function<bool()> {
        waitFor([&] { return framedOnWayland(window) && window->frameGeometry().size() == wanted; });
        size = window->frameGeometry().size();
        window->windowHandle()->close();
        return [window = QPointer<QWidget>(window)] { return !window || !window->isVisible(); };
    });
    return size;
}

// The tool windows and setup lists, how the farmer opens each and its outer
// size at first.
void windowsToOpen()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("sizeTwips");
    QTest::addColumn<bool>("modal");
    QTest::newRow("Add") << "Add" << "frmAddAnimals" << QSize(3900, 3495) << false;
    QTest::newRow("Move") << "Move" << "frmMovement2" << QSize(8895, 4785) << false;
    QTest::newRow("Remove") << "Remove" << "frmRemoveAnimals" << QSize(5370, 4785) << false;
    QTest::newRow("Summary") << "Summary" << "frmSummary" << QSize(8355, 8730) << false;
    QTest::newRow("Pasture Info") << "EditPastureInfo" << "frmPastureInfo" << QSize(4800, 5775) << false;
    QTest::newRow("Observations") << "Observations" << "frmObservations" << QSize(5355, 5130) << false;
    QTest::newRow("Object Activities") << "Objects Activities" << "frmObject_Act" << QSize(5310, 4650) << false;
    QTest::newRow("Edit Map") << "EditHotspots" << "frmEdit" << QSize(4830, 4110) << false;
    QTest::newRow("Setup Objects") << "mnuOptions/mnuObjects" << "frmObjects" << QSize(11280, 4485) << false;
    QTest::newRow("Setup Animal Types") << "mnuOptions/mnuAnimalTypes" << "frmAnimalTypes" << QSize(3240, 4260) << true;
    QTest::newRow("Setup Observation Types") << "mnuOptions/mnuObservationTypes" << "frmObservationTypes"
                                             << QSize(3240, 4260) << true;
    QTest::newRow("Setup Object Types") << "mnuOptions/mnuObjectTypes" << "frmObjectTypes" << QSize(3240, 4260) << true;
}

// Runs that test class in a run of the test program of its own, in that environment.
// Runs one test class in a test program of its own, in that environment;
// once more when the first run crashed and crashAgain allows it.
void runAlone(const QString &testClass, QProcessEnvironment env, bool crashAgain = false)
{
    QProcess run;
    env.insert("VERDANTA_TEST_CLASS", testClass);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(run.waitForFinished(480000));
    if (crashAgain && run.exitStatus() == QProcess::CrashExit) {
        qWarning("The run of %s crashed; once more", qPrintable(testClass));
        return runAlone(testClass, env);
    }
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
}

QString withoutMnemonic(QString text)
{
    return text.remove('&');
}

QAbstractButton *buttonOf(QWidget *box, const QString &text)
{
    for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
        if (button->isVisible() && withoutMnemonic(button->text()) == text)
            return button;
    return nullptr;
}

}

// The program as it stands on a farmer's desktop, under the window manager
// that the test runs it with.
class WindowsOnTheDesktop : public QObject
{
    Q_OBJECT
private slots:
    void eachWindowComesBackAtItsPlace_data() { windowsToOpen(); }

    // Opened, closed and opened again, and after a restart: always the outer
    // size and place the farmer left it at, frame and all.
    void eachWindowComesBackAtItsPlace()
    {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        QFETCH(QSize, sizeTwips);
        QFETCH(bool, modal);
        MainWindowFixture f;
        // Where the farmer left the tool windows before; the setup lists open centred.
        SaveSetting("Verdanta", "Setting", window + "Left", "3000");
        SaveSetting("Verdanta", "Setting", window + "Top", "2250");
        QVERIFY(openWithPastures(f));

        const QSize size = Twips::toPx(sizeTwips);
        const QRect first = placeOnTheDesktop(f, opener, window, modal, [&](QRect place) {
            return place.size() == size && (modal || place.topLeft() == QPoint(200, 150));
        });
        QCOMPARE(first.size(), size);
        if (!modal)
            QCOMPARE(first.topLeft(), QPoint(200, 150));
        const auto asFirst = [&](QRect place) { return place == first; };
        for (int again = 0; again < 5; ++again)
            QCOMPARE(placeOnTheDesktop(f, opener, window, modal, asFirst), first);

        f.close();
        QVERIFY(f.open());
        QCOMPARE(placeOnTheDesktop(f, opener, window, modal, asFirst), first);
    }

    void everyBoxStandsAboveTheToolWindowAndTakesTheClick_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("seasonStart");
        // The button the farmer clicks in each box or modal window that comes.
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("New Map") << "mnuFile/mnuNewMap" << false << QStringList{"No", "Cancel"};
        QTest::newRow("Delete Map") << "mnuFile/mnuDeleteMap" << false << QStringList{"No"};
        QTest::newRow("Update Program") << "mnuHelp/mnuUpdateProgram" << false << QStringList{"Cancel"};
        QTest::newRow("report without a season start") << "mnuReports/mnuReportSummary" << false << QStringList{"Cancel", "OK"};
        QTest::newRow("report dates") << "mnuReports/mnuPastureComparison" << true << QStringList{"Cancel"};
        QTest::newRow("About") << "mnuHelp/mnuAbout" << false << QStringList{"Close"};
        QTest::newRow("F1 without movies") << "F1" << false << QStringList{"No", "No", "OK"};
    }

    void everyBoxStandsAboveTheToolWindowAndTakesTheClick()
    {
        QFETCH(QString, opener);
        QFETCH(bool, seasonStart);
        QFETCH(QStringList, clicks);
        MainWindowFixture f;
        HelpInstalled = false;
        if (seasonStart)
            SaveDBSetting("Setting", "StartDateSeason", "4/1/2026");
        // Clear of the main window's menus, over the middle of the main window where boxes open.
        SaveSetting("Verdanta", "Setting", "frmSummaryLeft", "3000");
        SaveSetting("Verdanta", "Setting", "frmSummaryTop", "2250");
        frmMain *w = openWithPastures(f);
        QVERIFY(w);
        f.press("Summary");
        ToolWindow *summary = w->toolWindow("frmSummary");
        QVERIFY(summary);
        QVERIFY(waitFor([&] { return settled(summary) && summary->isTopmost(); }));

        QStringList seen;
        ModalBoxes boxes;
        for (const QString &click : clicks) {
            boxes.handle([&, click](QWidget *box) {
                QString what = box->windowTitle();
                if (!waitFor([&] { return desktop().framed(xWindow(box)) && box->windowHandle()->isExposed(); })) {
                    seen << what + ": never framed";
                    return;
                }
                const QList<unsigned> stacking = desktop().stacking();
                if (stacking.indexOf(xWindow(box)) < stacking.indexOf(xWindow(summary)))
                    what += ": behind the tool window";
                QAbstractButton *button = buttonOf(box, click);
                if (!button) {
                    seen << what + ": no " + click;
                    return;
                }
                // Where the window manager put the box, which it need not tell
                // the program: icewm centres a box on its owner its own way.
                desktop().click(desktop().insideAt(xWindow(box)) + button->mapTo(box, button->rect().center()));
                if (!waitFor([&] { return !box->isVisible(); })) {
                    what += ": the click went elsewhere";
                    button->click();
                }
                seen << what;
            });
        }
        if (opener == "F1") {
            // A click on the main window's hint, then F1.
            auto *hint = w->findChild<QWidget *>("Label1");
            QVERIFY(clickOn(hint, hint->rect().center()));
            QVERIFY(waitFor([&] { return QApplication::activeWindow() == w; }));
            desktop().pressKey(F1);
        } else {
            QVERIFY(chooseWithClicks(w, opener));
        }
        QVERIFY(waitFor([&] { return boxes.allAnswered() && !QApplication::activeModalWidget(); }));

        QCOMPARE(seen.size(), clicks.size());
        for (const QString &box : seen)
            QVERIFY2(!box.contains(": "), qPrintable(box));
        QCOMPARE(boxes.unexpected(), 0);
        // The tool window is topmost again, over the main window.
        QVERIFY(waitFor([&] { return summary->isTopmost(); }));
    }
};

VERDANTA_TEST(WindowsOnTheDesktop)

// Runs the desktop tests in a run of the test program of its own, on a
// display with a window manager that this one starts.
class UnderAWindowManager : public QObject
{
    Q_OBJECT
private slots:
    void windowsOnTheDesktop_data()
    {
        QTest::addColumn<QString>("windowManager");
        QTest::newRow("openbox") << "openbox";
        QTest::newRow("icewm") << "icewm";
    }

    void windowsOnTheDesktop()
    {
        QFETCH(QString, windowManager);
        const Desktop screen(windowManager);
        QVERIFY2(screen.running(), "the window manager did not take the screen");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", screen.name());
        runAlone("WindowsOnTheDesktop", env);
    }
};

VERDANTA_TEST(UnderAWindowManager)

// The program on a Wayland desktop, where a window is given no place and Qt
// draws its frame.
class WindowsOnWayland : public QObject
{
    Q_OBJECT
private slots:
    void eachWindowComesBackAtItsSize_data() { windowsToOpen(); }

    // Opened, closed and opened again, and after a restart: always the outer
    // size it had at first, frame and all.
    void eachWindowComesBackAtItsSize()
    {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        QFETCH(QSize, sizeTwips);
        QFETCH(bool, modal);
        MainWindowFixture f;
        QVERIFY(openWithPastures(f));

        const QSize size = Twips::toPx(sizeTwips);
        QCOMPARE(sizeOnWayland(f, opener, window, modal, size), size);
        for (int again = 0; again < 5; ++again)
            QCOMPARE(sizeOnWayland(f, opener, window, modal, size), size);

        f.close();
        QVERIFY(f.open());
        QCOMPARE(sizeOnWayland(f, opener, window, modal, size), size);
    }
};

VERDANTA_TEST(WindowsOnWayland)

// Runs the Wayland tests in a run of the test program of its own, on a
// Wayland desktop that this one starts.
class OnWayland : public QObject
{
    Q_OBJECT
private slots:
    void windowsOnWayland()
    {
        const Compositor desktop;
        QVERIFY2(desktop.running(), "weston did not take its socket");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        desktop.addTo(env);
        // Qt 6.4's Wayland client now and then crashes in its own event
        // thread on the frame callback of a window just closed (seen about
        // once in fifty runs under load, never in our code): a run that
        // crashed is run once more, and that run must pass.
        runAlone("WindowsOnWayland", env, true);
    }
};

VERDANTA_TEST(OnWayland)
#include "tst_desktop.moc"
