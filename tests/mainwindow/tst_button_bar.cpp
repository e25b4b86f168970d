/*
 * Drives the main window through MainWindowFixture. ButtonBar covers the bar's layout and how
 * pressing its buttons opens and closes tool windows and sets the shared CurrentAction.
 * ToolWindows covers closing, saving and restoring window places in the settings, topmost state,
 * focus return and failed opens. The tests share global state: AppMode is set before the window
 * opens because it chooses which move window Move uses, and useBorders writes the database before
 * opening. The helpers find windows through frmMain::instance() and the application's top-level
 * widgets, and settle is called after actions that delete windows, before anything is counted.
 */
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "windowkit/SharedState.h"
#include "mainwindow/MapWidgets.h"
#include "windowkit/ToolWindow.h"
#include "mainwindow/frmMain.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "startup/Globals.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

namespace {

// Lets pending events run, including the deletion of windows closed for good.
void settle()
{
    QApplication::processEvents();
    // processEvents called outside a running event loop leaves deleteLater deletions queued, so
    // they are sent explicitly. The second processEvents then handles whatever those deletions
    // posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

ToolWindow *tool(const QString &name)
{
    // Returns null when no window of that name exists. Tests use this to tell a deleted window
    // from one that is only hidden.
    return frmMain::instance()->toolWindow(name);
}

QToolBar *buttonBar(frmMain *w)
{
    return w->findChild<QToolBar *>("Toolbar1");
}

QStringList pressedButtons(frmMain *w)
{
    // Lists the checked actions' object names in bar order. Separators and the uncheckable Help
    // action never appear.
    QStringList keys;
    for (QAction *button : buttonBar(w)->actions())
        if (button->isChecked())
            keys << button->objectName();
    return keys;
}

QStringList shownToolWindows()
{
    QStringList names;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<ToolWindow *>(window) && window->isVisible())
            names << window->objectName();
    // Sorted so comparisons do not depend on the order of the top-level widgets. Hidden hide-only
    // windows are left out because of the isVisible test.
    names.sort();
    return names;
}

QList<bool> framesShown(frmMain *w)
{
    QList<bool> shown;
    // One entry per hotspot index up to HotspotCount, so AllThree and NoneOfThree can match only
    // when that count is three.
    for (int i = 0; i < HotspotCount; ++i)
        shown << w->frame(i)->isVisible();
    return shown;
}

QList<bool> labelsShown(frmMain *w)
{
    QList<bool> shown;
    for (int i = 0; i < HotspotCount; ++i)
        shown << w->label(i)->isVisible();
    return shown;
}

const QList<bool> AllThree = {true, true, true};
const QList<bool> NoneOfThree = {false, false, false};

void useBorders(bool on)
{
    // Changes only an existing ShowBoxes row; with no such row the UPDATE affects nothing. Tests
    // call it before opening the main window.
    DB.execute("UPDATE tblRegistry SET [Value] = ? WHERE [Section] = 'Setting' AND [Key] = 'ShowBoxes'",
               {on ? "True" : "False"});
}

// The main window on a map of three pastures.
frmMain *openWithPastures(MainWindowFixture &f)
{
    const qint64 map = f.addMap("Home");
    // Hotspot indexes 0 to 2 become label(0) North, label(1) South and label(2) East in the tests
    // below.
    f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
    f.addHotspot(map, 1, "South", 1800, 300, 3000, 1200);
    f.addHotspot(map, 2, "East", 300, 1500, 1500, 2400);
    return f.open();
}

void triggerMenu(frmMain *w, const char *name)
{
    w->findChild<QAction *>(name)->trigger();
    // Settles so any window the menu closed for good is deleted before the caller checks.
    settle();
}

// Starts an action: a button of the bar, or "Objects" from its menu.
void startAction(const MainWindowFixture &f, const QString &action)
{
    // Objects has no bar button, so it is reached through the Setup Objects menu.
    if (action == "Objects")
        triggerMenu(f.window(), "mnuObjects");
    else
        f.press(action);
}

QString placeValue(const QString &window, const char *key)
{
    // The key is the window name plus the field, for example frmSummary plus Left gives
    // frmSummaryLeft.
    return GetSetting("Verdanta", "Setting", window + key);
}

QStringList savedPlace(const QString &window, bool withSize)
{
    QStringList values{placeValue(window, "Left"), placeValue(window, "Top")};
    if (withSize)
        values << placeValue(window, "Width") << placeValue(window, "Height");
    return values;
}

QStringList placeInTwips(const QRect &frame, bool withSize)
{
    // Converts the frame geometry, pixels, into twip strings so they compare directly with the
    // saved values, in the same order savedPlace reads them.
    QStringList values{QString::number(Twips::fromPx(frame.x())), QString::number(Twips::fromPx(frame.y()))};
    if (withSize)
        values << QString::number(Twips::fromPx(frame.width())) << QString::number(Twips::fromPx(frame.height()));
    return values;
}

bool activate(QWidget *window)
{
    window->activateWindow();
    // Activation is only a request, so this waits for it and returns false if the window never
    // becomes active within qWaitFor's limit.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// The tool window of each button, in Independent mode unless told.
void addActionRows()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("mode");
    // hideOnly is true where closing only hides the window and it stays in existence. Move uses
    // frmMovement in Linking mode and frmMovement2 in Independent mode.
    QTest::addColumn<bool>("hideOnly");
    QTest::newRow("Add") << "Add" << "frmAddAnimals" << "Independent" << false;
    QTest::newRow("Move, Independent") << "Move" << "frmMovement2" << "Independent" << false;
    QTest::newRow("Move, Linking") << "Move" << "frmMovement" << "Linking" << true;
    QTest::newRow("Remove") << "Remove" << "frmRemoveAnimals" << "Independent" << false;
    QTest::newRow("Summary") << "Summary" << "frmSummary" << "Independent" << false;
    QTest::newRow("EditPastureInfo") << "EditPastureInfo" << "frmPastureInfo" << "Independent" << false;
    QTest::newRow("Observations") << "Observations" << "frmObservations" << "Independent" << false;
    QTest::newRow("Objects Activities") << "Objects Activities" << "frmObject_Act" << "Independent" << false;
    QTest::newRow("EditHotspots") << "EditHotspots" << "frmEdit" << "Independent" << true;
}

} // namespace

class ButtonBar : public QObject
{
    Q_OBJECT
private slots:
    void buttonsInTheirOrder()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        QToolBar *bar = buttonBar(w);
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(bar->iconSize(), QSize(32, 32));

        // Each empty pair stands for a separator, so the bar has two separators between groups.
        // Counting entries gives 17 actions in all.
        const QList<QPair<QString, QString>> expected = {
            {"Add", "Add Animals To System"},
            {"Move", "Move Animals"},
            {"Remove", "Remove Animals From System"},
            {}, {},
            {"Summary", "Summary Of Pasture"},
            {"EditPastureInfo", "Edit Pasture Info"},
            {}, {},
            {"Observations", "Observations"},
            {"Objects Activities", "Object Activities"},
            {}, {},
            {"EditHotspots", "Edit Map"},
            {}, {},
            {"Help", "Help"},
        };
        const QList<QAction *> buttons = bar->actions();
        QCOMPARE(buttons.size(), expected.size());
        for (int i = 0; i < buttons.size(); ++i) {
            const QString where = "button " + QString::number(i + 1);
            QAction *button = buttons[i];
            const auto &[key, toolTip] = expected[i];
            QVERIFY2(button->isSeparator() == key.isEmpty(), qPrintable(where));
            if (key.isEmpty())
                continue;
            QCOMPARE(button->objectName(), key);
            QCOMPARE(button->toolTip(), toolTip);
            QVERIFY2(!button->icon().isNull(), qPrintable(where));
            // Every button but Help stays pressed once clicked.
            QCOMPARE(button->isCheckable(), key != "Help");
            // The fixture's button lookup must return this same action object, not just one with
            // the same name.
            QCOMPARE(f.button(key), button);
        }
        QCOMPARE(pressedButtons(w), QStringList());
    }

    void actionOpensItsWindowUntilReleased_data()
    {
        addActionRows();
    }

    void actionOpensItsWindowUntilReleased()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QFETCH(QString, mode);
        QFETCH(bool, hideOnly);
        MainWindowFixture f;
        // Set before opening, because the mode decides which move window Move opens.
        AppMode = mode;
        frmMain *w = openWithPastures(f);

        f.press(key);
        QCOMPARE(shownToolWindows(), QStringList{window});
        QCOMPARE(pressedButtons(w), QStringList{key});
        QCOMPARE(CurrentAction, key);
        ToolWindow *opened = tool(window);
        QVERIFY(opened);
        QVERIFY(!opened->isModal());
        QCOMPARE(opened->isHideOnly(), hideOnly);

        // The pressed button clicked again.
        f.press(key);
        settle();
        QCOMPARE(shownToolWindows(), QStringList());
        QCOMPARE(pressedButtons(w), QStringList());
        QCOMPARE(CurrentAction, QString("NONE"));
        QCOMPARE(tool(window) != nullptr, hideOnly);
    }

    void moveInAnotherModeOpensNoWindow()
    {
        MainWindowFixture f;
        AppMode = QStringLiteral("Standalone");
        frmMain *w = f.open();
        // In Standalone mode Move opens no window but still stays pressed and becomes the current
        // action.
        f.press("Move");
        QCOMPARE(shownToolWindows(), QStringList());
        QCOMPARE(pressedButtons(w), QStringList{"Move"});
        QCOMPARE(CurrentAction, QString("Move"));

        // No window closes to release it: the bar itself does.
        f.press("Summary");
        QCOMPARE(shownToolWindows(), QStringList{"frmSummary"});
        QCOMPARE(pressedButtons(w), QStringList{"Summary"});
    }

    void anotherActionTakesOver_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("firstWindow");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("secondWindow");
        QTest::newRow("Add, then Summary") << "Add" << "frmAddAnimals" << "Summary" << "frmSummary";
        QTest::newRow("Summary, then Edit Map") << "Summary" << "frmSummary" << "EditHotspots" << "frmEdit";
        QTest::newRow("Edit Map, then Move") << "EditHotspots" << "frmEdit" << "Move" << "frmMovement2";
    }

    void anotherActionTakesOver()
    {
        QFETCH(QString, first);
        QFETCH(QString, firstWindow);
        QFETCH(QString, second);
        QFETCH(QString, secondWindow);
        MainWindowFixture f;
        frmMain *w = openWithPastures(f);
        f.press(first);
        ToolWindow *old = tool(firstWindow);
        old->move(40, 50);
        old->resize(330, 280);
        // Settles so the move and resize have taken effect before the place is read for
        // comparison.
        settle();
        const QStringList place = placeInTwips(old->frameGeometry(), true);

        f.press(second);
        settle();
        // Starting the second action saved the first window's place, size included, before closing
        // it.
        QCOMPARE(savedPlace(firstWindow, true), place);
        QCOMPARE(shownToolWindows(), QStringList{secondWindow});
        QCOMPARE(pressedButtons(w), QStringList{second});
        QCOMPARE(CurrentAction, second);
    }

    void helpEndsTheActionAndOpensTheIndexModally()
    {
        MainWindowFixture f;
        frmMain *w = openWithPastures(f);
        f.press("Move");
        QCOMPARE(shownToolWindows(), QStringList{"frmMovement2"});

        QString seen;
        Qt::WindowModality modality = Qt::NonModal;
        QStringList windowsDuring, buttonsDuring;
        QString actionDuring;
        ModalBoxes boxes;
        // The offscreen screen is narrow enough for the index's screen-size warning.
        boxes.press(QMessageBox::Ok);
        boxes.handle([&](QWidget *box) {
            seen = box->objectName();
            modality = box->windowModality();
            windowsDuring = shownToolWindows();
            buttonsDuring = pressedButtons(w);
            actionDuring = CurrentAction;
            // Rejecting the index closes it and lets the Help press return, so everything after
            // this reads the state once the index is gone.
            qobject_cast<QDialog *>(box)->reject();
        });
        f.press("Help");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(seen, QString("frmHelp"));
        QCOMPARE(modality, Qt::ApplicationModal);
        // Help had already ended Move before the index appeared: no tool window, no pressed
        // button, action NONE.
        QCOMPARE(windowsDuring, QStringList());
        QCOMPARE(buttonsDuring, QStringList());
        QCOMPARE(actionDuring, QString("NONE"));

        QCOMPARE(pressedButtons(w), QStringList());
        QCOMPARE(CurrentAction, QString("NONE"));
        QCOMPARE(framesShown(w), AllThree);
    }

    void editMapShowsAllFramesWhileOpen_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("button released") << "release";
        QTest::newRow("close box") << "close box";
        QTest::newRow("its Close button") << "cmdCancel";
        QTest::newRow("another action") << "Summary";
    }

    void editMapShowsAllFramesWhileOpen()
    {
        QFETCH(QString, ending);
        MainWindowFixture f;
        // Borders off, so the frames start hidden while the labels stay shown, and only map
        // editing shows the frames.
        useBorders(false);
        frmMain *w = openWithPastures(f);
        QCOMPARE(framesShown(w), NoneOfThree);
        QCOMPARE(labelsShown(w), AllThree);

        f.press("EditHotspots");
        QCOMPARE(framesShown(w), AllThree);
        QCOMPARE(labelsShown(w), AllThree);

        // The four ways to end map editing: release its button, close its window, click its Close
        // button, or start another action.
        if (ending == "release")
            f.press("EditHotspots");
        else if (ending == "close box")
            tool("frmEdit")->close();
        else if (ending == "cmdCancel")
            tool("frmEdit")->findChild<QPushButton *>("cmdCancel")->click();
        else
            f.press(ending);
        settle();
        // frmEdit is hide-only, so it still exists and can be asked whether it is visible.
        QVERIFY(!tool("frmEdit")->isVisible());
        QCOMPARE(framesShown(w), NoneOfThree);
        QCOMPARE(labelsShown(w), AllThree);
    }

    void setupObjectsOpensTheObjectsWindowWithoutAButton()
    {
        MainWindowFixture f;
        frmMain *w = openWithPastures(f);
        f.press("Add");
        // Opening the objects window releases Add, and Objects has no button to press, so the bar
        // ends up with nothing pressed.
        triggerMenu(w, "mnuObjects");
        QCOMPARE(shownToolWindows(), QStringList{"frmObjects"});
        QCOMPARE(pressedButtons(w), QStringList());
        QCOMPARE(CurrentAction, QString("Objects"));

        // An action button moves on from the objects window, which only hides.
        f.press("Summary");
        QCOMPARE(shownToolWindows(), QStringList{"frmSummary"});
        QCOMPARE(pressedButtons(w), QStringList{"Summary"});
        QCOMPARE(CurrentAction, QString("Summary"));
        // The objects window is only hidden, not deleted.
        QVERIFY(tool("frmObjects"));

        triggerMenu(w, "mnuObjects");
        // Closing the objects window while its action is current ends the action.
        tool("frmObjects")->close();
        QCOMPARE(shownToolWindows(), QStringList());
        QCOMPARE(pressedButtons(w), QStringList());
        QCOMPARE(CurrentAction, QString("NONE"));
    }

    void settingsEndTheActionAndApplyTheBorders_data()
    {
        QTest::addColumn<bool>("bordersBefore");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("bordersAfter");
        QTest::newRow("switched off from the summary") << true << "Summary" << false;
        QTest::newRow("switched off from map editing") << true << "EditHotspots" << false;
        QTest::newRow("switched on from the add window") << false << "Add" << true;
        QTest::newRow("switched off from the objects window") << true << "Objects" << false;
    }

    void settingsEndTheActionAndApplyTheBorders()
    {
        QFETCH(bool, bordersBefore);
        QFETCH(QString, action);
        QFETCH(bool, bordersAfter);
        MainWindowFixture f;
        useBorders(bordersBefore);
        frmMain *w = openWithPastures(f);
        // An action is running when Settings opens, so the handler can confirm Settings ended it
        // first.
        startAction(f, action);

        QString seen;
        QStringList windowsDuring, buttonsDuring;
        QString actionDuring;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *dialog) {
            seen = dialog->objectName();
            windowsDuring = shownToolWindows();
            buttonsDuring = pressedButtons(w);
            actionDuring = CurrentAction;
            // Sets the border box to the wanted value and fills the date and both option groups
            // before OK. unexpected() then confirms that no other modal box came up.
            dialog->findChild<QCheckBox *>("Check1")->setChecked(bordersAfter);
            dialog->findChild<QLineEdit *>("txtStartDateSeason")->setText("3/1/2026");
            dialog->findChild<QRadioButton *>("optLat(0)")->click();
            dialog->findChild<QRadioButton *>("optLong(0)")->click();
            dialog->findChild<QPushButton *>("cmdOK")->click();
        });
        triggerMenu(w, "mnuSettings");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.unexpected(), 0);
        QCOMPARE(seen, QString("frmSettings"));
        QCOMPARE(windowsDuring, QStringList());
        QCOMPARE(buttonsDuring, QStringList());
        QCOMPARE(actionDuring, QString("NONE"));

        // The new border setting reaches both the global ShowBorders and the frames, while the
        // labels stay shown either way.
        QCOMPARE(ShowBorders, bordersAfter);
        QCOMPARE(framesShown(w), bordersAfter ? AllThree : NoneOfThree);
        QCOMPARE(labelsShown(w), AllThree);
        QCOMPARE(CurrentAction, QString("NONE"));
    }
};

class ToolWindows : public QObject
{
    Q_OBJECT
private slots:
    void closeBoxEndsTheAction_data()
    {
        addActionRows();
    }

    void closeBoxEndsTheAction()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QFETCH(QString, mode);
        QFETCH(bool, hideOnly);
        MainWindowFixture f;
        AppMode = mode;
        frmMain *w = openWithPastures(f);
        f.press(key);
        // QPointer turns null once the window is deleted, which is how deletion is told apart from
        // hiding.
        QPointer<ToolWindow> opened = tool(window);

        opened->close();
        settle();
        QCOMPARE(shownToolWindows(), QStringList());
        QCOMPARE(pressedButtons(w), QStringList());
        QCOMPARE(CurrentAction, QString("NONE"));
        // Hide-only windows stay in existence, hidden; the others are gone.
        QCOMPARE(opened.isNull(), !hideOnly);
        QCOMPARE(tool(window) != nullptr, hideOnly);
    }

    void placeIsRestoredAndKeptWhenNotNormal_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("withSize");
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("add window maximised") << "Add" << "frmAddAnimals" << "Independent" << true << Qt::WindowMaximized;
        QTest::newRow("add window minimised") << "Add" << "frmAddAnimals" << "Independent" << true << Qt::WindowMinimized;
        QTest::newRow("map editing window maximised")
            << "EditHotspots" << "frmEdit" << "Independent" << true << Qt::WindowMaximized;
        QTest::newRow("Linking move window maximised") << "Move" << "frmMovement" << "Linking" << false << Qt::WindowMaximized;
    }

    void placeIsRestoredAndKeptWhenNotNormal()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QFETCH(QString, mode);
        QFETCH(bool, withSize);
        QFETCH(Qt::WindowState, state);
        MainWindowFixture f;
        AppMode = mode;
        openWithPastures(f);

        f.press(key);
        // The first opening is moved to a known place. Releasing the button saves it, with size
        // only when withSize is true, since Linking's frmMovement stores only its position.
        tool(window)->move(40, 50);
        settle();
        const QRect first = tool(window)->frameGeometry();
        const QStringList place = placeInTwips(first, withSize);
        f.press(key);
        settle();
        QCOMPARE(savedPlace(window, withSize), place);

        f.press(key);
        ToolWindow *again = tool(window);
        // The second opening is restored to exactly the saved place.
        QCOMPARE(again->frameGeometry().topLeft(), first.topLeft());
        if (withSize)
            QCOMPARE(again->frameGeometry().size(), first.size());
        again->move(90, 110);
        // After this move the window is maximised or minimised. Closing it must not overwrite the
        // saved normal place with that geometry, so the place from the first opening is expected.
        again->setWindowState(state);
        settle();
        again->close();
        settle();
        QCOMPARE(savedPlace(window, withSize), place);
        QCOMPARE(CurrentAction, QString("NONE"));
    }

    void mapEditingWindowKeepsItsContents()
    {
        MainWindowFixture f;
        openWithPastures(f);
        f.press("EditHotspots");
        ToolWindow *edit = tool("frmEdit");
        auto *pastures = edit->findChild<QComboBox *>("Combo1");
        auto *name = edit->findChild<QLineEdit *>("Text1");
        pastures->setCurrentIndex(pastures->findText("South"));
        QCOMPARE(name->text(), QString("South"));
        // Editing the name after choosing South gives contents that must survive hiding and
        // another action.
        name->setText("Southwest");

        f.press("EditHotspots");
        QVERIFY(!edit->isVisible());
        f.press("Summary");
        f.press("EditHotspots");
        // The same window object comes back with its choice, its edited text and its enabled Save
        // button intact.
        QCOMPARE(tool("frmEdit"), edit);
        QVERIFY(edit->isVisible());
        QCOMPARE(pastures->count(), 4);
        QCOMPARE(pastures->currentText(), QString("South"));
        QCOMPARE(name->text(), QString("Southwest"));
        QVERIFY(edit->findChild<QPushButton *>("cmdSave")->isEnabled());
    }

    void pastureWindowStartsEmptyEachTime_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::newRow("add window") << "Add" << "frmAddAnimals" << "cmdAdd";
        QTest::newRow("observations window") << "Observations" << "frmObservations" << "cmdAdd";
        QTest::newRow("pasture info window") << "EditPastureInfo" << "frmPastureInfo" << "cmdSave";
    }

    void pastureWindowStartsEmptyEachTime()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        QFETCH(QString, button);
        MainWindowFixture f;
        frmMain *w = openWithPastures(f);
        f.press(key);
        QPointer<ToolWindow> first = tool(window);
        // Clicking the first pasture label fills the window with North and enables its button.
        QTest::mouseClick(w->label(0), Qt::LeftButton);
        settle();
        QCOMPARE(first->findChild<QLabel *>("lblPasture")->text(), QString("North"));
        QVERIFY(!first->findChild<QLabel *>("lblPastureIndex")->text().isEmpty());
        QVERIFY(first->findChild<QPushButton *>(button)->isEnabled());

        f.press(key);
        settle();
        // Releasing the button deleted the window. The next press must therefore build a new one
        // with empty labels and a disabled button.
        QVERIFY(first.isNull());
        f.press(key);
        ToolWindow *second = tool(window);
        QVERIFY(second);
        QCOMPARE(second->findChild<QLabel *>("lblPasture")->text(), QString());
        QCOMPARE(second->findChild<QLabel *>("lblPastureIndex")->text(), QString());
        QVERIFY(!second->findChild<QPushButton *>(button)->isEnabled());
    }

    void mainWindowCloseReallyClosesToolWindows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("hiddenFirst");
        QTest::addColumn<bool>("withSize");
        QTest::newRow("hidden map editing window") << "EditHotspots" << "frmEdit" << "Independent" << true << true;
        QTest::newRow("hidden objects window") << "Objects" << "frmObjects" << "Independent" << true << true;
        QTest::newRow("hidden Linking move window") << "Move" << "frmMovement" << "Linking" << true << false;
        QTest::newRow("open summary window") << "Summary" << "frmSummary" << "Independent" << false << true;
    }

    void mainWindowCloseReallyClosesToolWindows()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, mode);
        QFETCH(bool, hiddenFirst);
        QFETCH(bool, withSize);
        MainWindowFixture f;
        AppMode = mode;
        openWithPastures(f);
        startAction(f, action);
        ToolWindow *opened = tool(window);
        opened->move(40, 50);
        settle();
        const QStringList place = placeInTwips(opened->frameGeometry(), withSize);
        if (hiddenFirst) {
            opened->close();
            QVERIFY(opened->isHidden());
        }
        // The saved place is overwritten with zeros after the real place was read, so the final
        // check proves that closing the main window saves it again.
        for (const char *key : {"Left", "Top", "Width", "Height"})
            SaveSetting("Verdanta", "Setting", window + key, "0");

        QSignalSpy closedForGood(opened, &ToolWindow::closedForGood);
        f.close();
        // Closing the main window closes each tool window for good exactly once, hidden hide-only
        // ones included.
        QCOMPARE(closedForGood.count(), 1);
        QCOMPARE(savedPlace(window, withSize), place);
        QCOMPARE(CurrentAction, QString("NONE"));
    }

    void keptPlaceThatCannotBeOpensOnTheScreen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("place");
        // No size: as large as the screen lets it be.
        QTest::addColumn<QSize>("outerTwips");
        // Two thousand million twips is far larger than any screen, so the window falls back to
        // the whole available area, marked by the invalid QSize.
        const QStringList huge = {"0", "0", "2000000000", "2000000000"};
        QTest::newRow("map editing window, two thousand million twips") << "EditHotspots" << "frmEdit" << huge
                                                                         << QSize();
        QTest::newRow("summary, two thousand million twips") << "Summary" << "frmSummary" << huge << QSize();
        QTest::newRow("objects, far off the screen") << "Objects" << "frmObjects"
                                                     << QStringList{"2000000000", "-2000000000", "11280", "4485"}
                                                     << QSize(11280, 4485);
        QTest::newRow("map editing window, a size of nothing")
            << "EditHotspots" << "frmEdit" << QStringList{"0", "0", "0", "-15"} << QSize(4830, 4110);
        QTest::newRow("summary, no numbers")
            << "Summary" << "frmSummary" << QStringList{"left", "top", "99999999999", "wide"} << QSize(8355, 8730);
    }

    void keptPlaceThatCannotBeOpensOnTheScreen()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QStringList, place);
        QFETCH(QSize, outerTwips);
        MainWindowFixture f;
        const char *keys[] = {"Left", "Top", "Width", "Height"};
        for (int i = 0; i < 4; ++i)
            SaveSetting("Verdanta", "Setting", window + keys[i], place[i]);
        openWithPastures(f);
        startAction(f, action);
        ToolWindow *opened = tool(window);
        QVERIFY(opened);
        // Waits until the window is exposed, so the frame geometry is final before it is measured.
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        const QRect screen = opened->screen()->availableVirtualGeometry();
        const QRect frame = opened->frameGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                         .arg(frame.width()).arg(frame.height())));
        QCOMPARE(frame.size(), outerTwips.isValid() ? Twips::toPx(outerTwips) : screen.size());
    }

    void topmostWhenActivated()
    {
        MainWindowFixture f;
        frmMain *w = openWithPastures(f);
        // Made hidden by the map view, and never active yet.
        ToolWindow *edit = tool("frmEdit");
        QVERIFY(edit);
        QVERIFY(!edit->isTopmost());

        f.press("EditHotspots");
        QTRY_COMPARE(QApplication::activeWindow(), edit);
        QVERIFY(edit->isTopmost());

        f.press("Summary");
        ToolWindow *summary = tool("frmSummary");
        QTRY_COMPARE(QApplication::activeWindow(), summary);
        QVERIFY(summary->isTopmost());
        const QRect place = summary->frameGeometry();
        // Activating the main window and then the summary again must leave the summary topmost and
        // unmoved.
        QVERIFY(activate(w));
        QVERIFY(activate(summary));
        QVERIFY(summary->isTopmost());
        QCOMPARE(summary->frameGeometry(), place);
    }

    void messageBoxIsNeverBehindTheWindow()
    {
        MainWindowFixture f;
        openWithPastures(f);
        f.press("Summary");
        ToolWindow *summary = tool("frmSummary");
        QTRY_COMPARE(QApplication::activeWindow(), summary);
        QVERIFY(summary->isTopmost());

        bool topmostDuring = true;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *box) {
            topmostDuring = summary->isTopmost();
            qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(summary->message("Please choose a pasture!", QMessageBox::Ok, QMessageBox::Information),
                 QMessageBox::Ok);
        QCOMPARE(boxes.texts(), QStringList{"Please choose a pasture!"});
        // The summary gives up topmost while its message box is up, so it cannot cover the box,
        // and takes it back once the box is answered.
        QVERIFY(!topmostDuring);
        QVERIFY(summary->isTopmost());
    }

    void returnFocusGoesToTheCurrentActionsWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("mode");
        QTest::newRow("Summary") << "Summary" << "frmSummary" << "Independent";
        QTest::newRow("Add") << "Add" << "frmAddAnimals" << "Independent";
        QTest::newRow("EditHotspots") << "EditHotspots" << "frmEdit" << "Independent";
        QTest::newRow("Objects") << "Objects" << "frmObjects" << "Independent";
        QTest::newRow("Move, Independent") << "Move" << "frmMovement2" << "Independent";
        QTest::newRow("Move, Linking") << "Move" << "frmMovement" << "Linking";
    }

    void returnFocusGoesToTheCurrentActionsWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, mode);
        MainWindowFixture f;
        AppMode = mode;
        frmMain *w = openWithPastures(f);
        startAction(f, action);
        // The main window is activated first, so handing the focus back to the action's window can
        // be observed.
        QVERIFY(activate(w));

        w->ReturnFocus();
        QTRY_COMPARE(QApplication::activeWindow(), tool(window));
    }

    void returnFocusWithoutAnActionDoesNothing()
    {
        MainWindowFixture f;
        frmMain *w = openWithPastures(f);
        f.press("Summary");
        // Pressing Summary a second time ends the action, leaving ReturnFocus nowhere to send the
        // focus.
        f.press("Summary");
        QVERIFY(activate(w));
        w->ReturnFocus();
        settle();
        QCOMPARE(QApplication::activeWindow(), w);
    }

    void pictureClickGivesTheFocusBack()
    {
        MainWindowFixture f;
        frmMain *w = openWithPastures(f);
        f.press("Summary");
        QVERIFY(activate(w));

        ModalBoxes boxes;
        // Beside every hotspot.
        QTest::mouseClick(w->picture(), Qt::LeftButton, {}, MainWindowFixture::pictureAt(6000, 4500));
        QTRY_COMPARE(QApplication::activeWindow(), tool("frmSummary"));
        QCOMPARE(boxes.texts(), QStringList());
    }

    void pastureClickGivesTheFocusBackToTheLinkingMoveWindow()
    {
        MainWindowFixture f;
        AppMode = QStringLiteral("Linking");
        makeHerdDatabase(f.file("herd.kx1"));
        // A herd database file, opened read-only, is available for Linking mode before the main
        // window opens.
        HerdDB = Database::open(f.file("herd.kx1"), {.tables = {}, .readOnly = true});
        frmMain *w = openWithPastures(f);
        f.press("Move");
        ToolWindow *move = tool("frmMovement");
        QVERIFY(move && move->isVisible());
        QVERIFY(activate(w));

        ModalBoxes boxes;
        // Clicking South's label must hand the focus back to the Linking move window without any
        // message box.
        QTest::mouseClick(w->label(1), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), move);
        QCOMPARE(boxes.texts(), QStringList());
    }

    void windowWhoseRowsCannotBeReadDoesNotOpen_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("Setup Objects") << true;
        QTest::newRow("Object Activities") << false;
    }

    void windowWhoseRowsCannotBeReadDoesNotOpen()
    {
        QFETCH(bool, fromMenu);
        MainWindowFixture f;
        frmMain *w = openWithPastures(f);
        // With the database closed, reading the window's rows fails. The window must report the
        // error through a box, which is answered with OK, instead of opening.
        DB.close();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        if (fromMenu)
            w->findChild<QAction *>("mnuObjects")->trigger();
        else
            f.press("Objects Activities");
        QCOMPARE(boxes.texts(), QStringList{"Object invalid or no longer set."});
        QVERIFY(!tool(fromMenu ? "frmObjects" : "frmObject_Act"));
        QCOMPARE(CurrentAction, QString("NONE"));
        QVERIFY(!f.button("Objects Activities")->isChecked());
        // The failed open leaves no action running and no button pressed, and the main window
        // stays on screen.
        QVERIFY(w->isVisible());
    }
};

VERDANTA_TEST(ButtonBar)
VERDANTA_TEST(ToolWindows)
#include "tst_button_bar.moc"
