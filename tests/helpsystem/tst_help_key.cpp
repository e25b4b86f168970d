/*
 * Drives the help key through the running program: each test opens a help folder through
 * HelpFixture, brings up a window by menu entry or button, presses F1 on the control that would
 * take the keyboard, and then checks which movie the movie window showed, which boxes came and
 * which addresses went to the desktop. In every test, ModalBoxes is created and given its answers
 * or handlers before the key or menu entry that raises the boxes. Browser takes over the desktop's
 * handling of one scheme for as long as it lives, so no real browser starts. The online-help tests
 * save the index address as a scrambled setting before the main window opens.
 */
#include "HelpFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "helpsystem/frmFlash.h"
#include "mainwindow/frmMain.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "windowkit/ToolWindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

// F1 reaches the window through the control the farmer types in: the one with
// the focus, or else the first he can reach, shown and enabled.
void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A control counts only if it is visible, enabled and able to take focus; a null focus widget
    // fails the first test, so a window with nothing focused falls back to the search below.
    auto reachable = [](const QWidget *w) { return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus; };
    QWidget *control = window->focusWidget();
    if (!reachable(control)) {
        control = nullptr;
        // findChildren walks the descendants in tree order, so the first reachable one wins; if
        // none qualifies, the key goes to the window itself.
        for (QWidget *child : window->findChildren<QWidget *>())
            if (reachable(child)) {
                control = child;
                break;
            }
    }
    QTest::keyClick(control ? control : window, key, modifiers);
}

// Chooses a menu entry, which the farmer can only when it is shown and enabled.
void chooseMenu(QWidget *main, const QString &name)
{
    auto *entry = main->findChild<QAction *>(name);
    // QVERIFY returns from this helper only, so a missing or disabled entry fails the test while
    // the caller still runs its next steps.
    QVERIFY(entry && entry->isVisible() && entry->isEnabled());
    entry->trigger();
}

// Answers the movie window by noting its movie and closing it.
std::function<void(QWidget *)> closeMovie(QStringList &played)
{
    // played is captured by reference, so the list must outlive every use of the handler; each
    // caller keeps it in the same scope as its ModalBoxes.
    return [&played](QWidget *window) {
        played << movieOf(window);
        window->close();
    };
}

// Catches the addresses handed to the desktop's browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    // The slot is named by the string "open" and must match the public slot below. From then on,
    // QDesktopServices::openUrl calls with this scheme land in opened and never reach a browser.
    explicit Browser(const QString &scheme) : m_scheme(scheme) { QDesktopServices::setUrlHandler(scheme, this, "open"); }
    // Removing the handler when the object goes ends the catch with the test's scope.
    ~Browser() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }

private:
    QString m_scheme;
};

}

class TestHelpKey : public QObject
{
    Q_OBJECT
private slots:
    // Each row names the menu entry or button that brings up a tool window, that window's object
    // name, the movie its F1 must play, and the modifiers held with F1, so a modified F1 must
    // still count as help.
    void f1PlaysTheMovieOfEachToolWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("movie");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("add") << "Add" << "frmAddAnimals" << "add.swf" << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("move") << "Move" << "frmMovement2" << "move.swf" << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("remove") << "Remove" << "frmRemoveAnimals" << "out.swf"
                                << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("summary") << "Summary" << "frmSummary" << "sumandrep.swf"
                                 << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("pasture info") << "EditPastureInfo" << "frmPastureInfo" << "enter.swf"
                                      << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier);
        QTest::newRow("observations") << "Observations" << "frmObservations" << "observ.swf"
                                      << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("activities") << "Objects Activities" << "frmObject_Act" << "objact.swf"
                                    << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("edit map") << "EditHotspots" << "frmEdit" << "hotspot.swf"
                                  << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier);
        QTest::newRow("objects") << "mnuObjects" << "frmObjects" << "setupobj.swf"
                                 << Qt::KeyboardModifiers(Qt::NoModifier);
    }

    void f1PlaysTheMovieOfEachToolWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        QFETCH(QString, movie);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        HelpFixture folder;
        folder.addMovie(movie, Qt::blue);
        frmMain *main = folder.open();
        // A name that matches an action is chosen from the menu; any other name is taken as a
        // button and pressed through the fixture.
        if (main->findChild<QAction *>(button))
            chooseMenu(main, button);
        else
            folder.press(button);
        ToolWindow *tool = main->toolWindow(window);
        QVERIFY(tool && tool->isVisible());

        ModalBoxes boxes;
        // A key other than F1 must raise no box at all, so the movie is tied to F1 alone.
        pressKey(tool, Qt::Key_F2);
        QVERIFY(boxes.texts().isEmpty());

        QStringList played;
        boxes.handle(closeMovie(played));
        pressKey(tool, Qt::Key_F1, modifiers);
        // Exactly the row's movie must have played, once; a second movie window or a different
        // file would make the lists differ.
        QCOMPARE(played, QStringList{movie});
    }

    void f1PlaysTheMovieOfEachModalWindow_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("movie");
        // An empty menu means F1 on the main window itself.
        QTest::newRow("main window") << "" << "getmap.swf";
        QTest::newRow("settings") << "mnuSettings" << "setting.swf";
        QTest::newRow("animal types") << "mnuAnimalTypes" << "animaltype.swf";
        QTest::newRow("observation types") << "mnuObservationTypes" << "observtype.swf";
        QTest::newRow("object types") << "mnuObjectTypes" << "objtype.swf";
    }

    void f1PlaysTheMovieOfEachModalWindow()
    {
        QFETCH(QString, menu);
        QFETCH(QString, movie);
        HelpFixture folder;
        folder.addMovie(movie, Qt::blue);
        frmMain *main = folder.open();
        QStringList played;
        ModalBoxes boxes;
        if (menu.isEmpty()) {
            boxes.handle(closeMovie(played));
            pressKey(main, Qt::Key_F1);
        } else {
            // Two handlers, in order. The first answers the dialog the menu entry opens by
            // pressing F1 in it and then closing it. The movie window that this F1 raises is met
            // by the second handler, which records the movie.
            boxes.handle([](QWidget *window) {
                pressKey(window, Qt::Key_F1);
                window->close();
            });
            boxes.handle(closeMovie(played));
            chooseMenu(main, menu);
        }
        QCOMPARE(played, QStringList{movie});
    }

    void theToolWindowLeavesTheTopmostLayerWhileItsMoviePlays()
    {
        HelpFixture folder;
        folder.addMovie("move.swf", QColor(20, 160, 70));
        frmMain *main = folder.open();
        folder.press("Move");
        ToolWindow *tool = main->toolWindow("frmMovement2");
        // The test waits, with QTRY_VERIFY polling, until the window reports itself topmost, so
        // the checks after the movie start from a known state.
        tool->activateWindow();
        QTRY_VERIFY(tool->isTopmost());

        bool shown = false;
        bool topmostMeanwhile = true;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *window) {
            // This is read inside the handler, that is while the movie window is up, so it
            // captures the layer during playback and not after it.
            topmostMeanwhile = tool->isTopmost();
            shown = showsColour(qobject_cast<frmFlash *>(window), QColor(20, 160, 70));
            window->close();
        });
        pressKey(tool, Qt::Key_F1);
        QVERIFY(shown);
        QVERIFY(!topmostMeanwhile);
        // Once the movie window has closed, the tool window must be topmost again.
        QVERIFY(tool->isTopmost());
    }

    void withoutMoviesF1OffersThemAndPlaysNothing_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("online");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("addressesOpened");
        const QString offer = "You do not have help files installed. Do you want to download the help files from the "
                              "web? The download may take some time (10 MB file, 30 to 60 minute download with 56k "
                              "modem).";
        const QString viewOnline = "Do you want to view the help files online? This requires an internet connection.";
        // The three answers go in order: No to the download offer, the row's answer to viewing
        // online, then Ok. With No to both, a third box says no help is available and nothing
        // opens. With Yes, only two boxes come and the index address goes to the browser once.
        QTest::newRow("no and no") << QMessageBox::No
                                   << QStringList{offer, viewOnline, "No help files are available."} << 0;
        QTest::newRow("no and yes") << QMessageBox::Yes << QStringList{offer, viewOnline} << 1;
    }

    void withoutMoviesF1OffersThemAndPlaysNothing()
    {
        QFETCH(QMessageBox::StandardButton, online);
        QFETCH(QStringList, texts);
        QFETCH(int, addressesOpened);
        HelpFixture folder;
        // The address is saved before the main window opens, as in every online-help test here.
        SaveScrambledSetting("OnlineHelpIndexPage", "https://help.verdanta.example/index.html");
        frmMain *main = folder.open();
        folder.press("Summary");
        ToolWindow *tool = main->toolWindow("frmSummary");

        // The index address is https, so one handler for that scheme catches it.
        Browser browser("https");
        ModalBoxes boxes;
        boxes.press(QMessageBox::No).press(online).press(QMessageBox::Ok);
        pressKey(tool, Qt::Key_F1);
        QCOMPARE(boxes.texts(), texts);
        QCOMPARE(boxes.unexpected(), 0);
        QCOMPARE(browser.opened.size(), addressesOpened);
        if (addressesOpened)
            QCOMPARE(browser.opened.first(), QUrl("https://help.verdanta.example/index.html"));
        QVERIFY(tool->isTopmost());
        // The global HelpInstalled stays false whichever answer was given.
        QVERIFY(!HelpInstalled);
    }

    // The address comes from a setting that a restored database can bring:
    // only a web page is handed to the browser, anything else gets one message.
    void onlyAWebAddressOpensAsTheOnlineHelp_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://help.verdanta.example/index.html" << true;
        QTest::newRow("http") << "http://help.verdanta.example/" << true;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
        QTest::newRow("a program by its path") << "/usr/bin/xterm" << false;
        QTest::newRow("a script") << "javascript:alert(1)" << false;
        QTest::newRow("another protocol") << "ftp://help.verdanta.example/index.html" << false;
        // A web scheme alone is not enough: the address must also name a host.
        QTest::newRow("no host") << "https:///index.html" << false;
        QTest::newRow("empty") << "" << false;
    }

    void onlyAWebAddressOpensAsTheOnlineHelp()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        HelpFixture folder;
        SaveScrambledSetting("OnlineHelpIndexPage", address);
        frmMain *main = folder.open();
        QList<QUrl> handed;
        std::vector<std::unique_ptr<Browser>> browsers;
        // A handler is registered for every scheme that appears in the rows, so whatever the
        // program hands out is caught here and not by the desktop.
        for (const char *scheme : {"http", "https", "file", "javascript", "ftp"})
            browsers.push_back(std::make_unique<Browser>(scheme));
        ModalBoxes boxes;
        // The answers are No to downloading, Yes to viewing online, and Ok to the warning that a
        // refused address brings.
        boxes.press(QMessageBox::No).press(QMessageBox::Yes).press(QMessageBox::Ok);
        pressKey(main, Qt::Key_F1);
        for (const auto &browser : browsers)
            handed += browser->opened;
        QCOMPARE(boxes.unexpected(), 0);
        if (opened) {
            // Accepted: only the offer and the online question appear, and exactly the stored
            // address is handed out, once.
            QCOMPARE(boxes.texts().size(), 2);
            QCOMPARE(handed, QList<QUrl>{QUrl(address)});
        } else {
            // Refused: a third box appears, a warning with this fixed text, and no scheme's
            // handler receives anything.
            QCOMPARE(boxes.texts().size(), 3);
            QCOMPARE(boxes.last(), QString("The online help index cannot be opened: its address is not a web address "
                                           "(http or https)."));
            QCOMPARE(boxes.icons().last(), QMessageBox::Warning);
            QCOMPARE(handed, QList<QUrl>());
        }
        QVERIFY(!HelpInstalled);
    }
};

VERDANTA_TEST(TestHelpKey)
#include "tst_help_key.moc"
