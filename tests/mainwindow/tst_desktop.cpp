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

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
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

// Presses a button of the button bar (its key) or chooses a menu item ("menu/item").
void choose(MainWindowFixture &f, const QString &opener)
{
    if (opener.contains('/'))
        f.window()->findChild<QAction *>(opener.section('/', 1))->trigger();
    else
        f.press(opener);
}

// Opens the window as the farmer does, waits until it stands at a place that
// passes, and closes it with its close box; gives the place it stood at.
QRect openAndClose(MainWindowFixture &f, const QString &opener, const QString &name, bool modal,
                   const std::function<bool(QRect)> &wanted)
{
    QRect place;
    if (modal) {
        ModalBoxes boxes;
        unsigned shown = 0;
        boxes.handle([&](QWidget *window) {
            place = placeOnceSettled(window, wanted);
            shown = xWindow(window);
            desktop().closeBox(shown);
        });
        choose(f, opener);
        waitFor([&] { return !desktop().stacking().contains(shown); });
        return place;
    }
    choose(f, opener);
    const QPointer<ToolWindow> window = f.window()->toolWindow(name);
    if (!window)
        return place;
    place = placeOnceSettled(window, wanted);
    const unsigned shown = xWindow(window);
    desktop().closeBox(shown);
    // Gone from the screen, as the farmer sees it before he opens it again.
    waitFor([&] { return (!window || !window->isVisible()) && !desktop().stacking().contains(shown); });
    return place;
}

}

// The program as it stands on a farmer's desktop, under the window manager
// that the test runs it with.
class WindowsOnTheDesktop : public QObject
{
    Q_OBJECT
private slots:
    void eachWindowComesBackAtItsPlace_data()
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
        const QRect first = openAndClose(f, opener, window, modal, [&](QRect place) {
            return place.size() == size && (modal || place.topLeft() == QPoint(200, 150));
        });
        QCOMPARE(first.size(), size);
        if (!modal)
            QCOMPARE(first.topLeft(), QPoint(200, 150));
        const auto asFirst = [&](QRect place) { return place == first; };
        for (int again = 0; again < 5; ++again)
            QCOMPARE(openAndClose(f, opener, window, modal, asFirst), first);

        f.close();
        QVERIFY(f.open());
        QCOMPARE(openAndClose(f, opener, window, modal, asFirst), first);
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
    }

    void windowsOnTheDesktop()
    {
        QFETCH(QString, windowManager);
        const Desktop screen(windowManager);
        QVERIFY2(screen.running(), "the window manager did not take the screen");
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", screen.name());
        env.insert("VERDANTA_TEST_CLASS", "WindowsOnTheDesktop");
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(run.waitForFinished(480000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
    }
};

VERDANTA_TEST(UnderAWindowManager)
#include "tst_desktop.moc"
