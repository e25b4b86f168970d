/*
 * Opens the main window, its tool windows, its modal dialogs and the agreement window, and checks
 * that no visible label or button shows only part of its text. cutTexts walks a window's children
 * and measures the room each text needs against the room it has. It returns one message per
 * clipped control, and verifyWhole fails the test with all of those messages at once. Modal
 * dialogs are measured from inside a ModalBoxes handler while they are open, and are then closed
 * so the triggering call can return.
 */
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "startup/SettingsStore.h"
#include "startup/frmAgreement.h"
#include "windowkit/ToolWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTextDocumentFragment>

namespace {

// Rich text is turned into plain text so that markup tags are not counted as visible width.
QString shownText(const QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

// The width a text takes in a control's font, its widest line.
int widthOf(const QWidget *control, const QString &text)
{
    // Each line is measured on its own and the widest one wins, because a label draws its lines
    // stacked.
    int widest = 0;
    for (const QString &line : text.split('\n'))
        widest = std::max(widest, control->fontMetrics().horizontalAdvance(line));
    return widest;
}

// Builds one failure line naming the control, its text, the size it needs and the size it has.
QString cut(const QWidget *control, const QString &text, int needs, int has)
{
    return QString("%1 \"%2\": needs %3, has %4").arg(control->objectName(), text).arg(needs).arg(has);
}

// Every label, check box, option button and button of the window that
// shows only part of its text, each with the width it needs and has.
QStringList cutTexts(QWidget *window)
{
    QStringList found;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        const QString text = shownText(label);
        // Controls hidden within the window, and controls with no text, cannot be clipped and are
        // skipped.
        if (!label->isVisibleTo(window) || text.isEmpty())
            continue;
        // The usable width is the contents rectangle less the label's margin on all four sides.
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        if (label->wordWrap()) {
            // A wrapping label is clipped when its text needs more height than it has at its
            // current width, for example needs 40 but has 20.
            const int needs = label->heightForWidth(label->width());
            if (needs > label->height())
                found << cut(label, text, needs, label->height());
        } else if (const int needs = widthOf(label, text); needs > room.width()) {
            found << cut(label, text, needs, room.width());
        }
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Ampersands mark keyboard shortcuts and are not drawn, so they are removed before
        // measuring.
        const QString text = QString(button->text()).remove('&');
        if (!button->isVisibleTo(window) || text.isEmpty())
            continue;
        int needs = 0;
        // Check boxes and option buttons use their size hint, which also counts the indicator box
        // beside the text.
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            needs = button->sizeHint().width();
        else if (qobject_cast<QPushButton *>(button))
            needs = widthOf(button, text) + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        else
            continue;
        if (needs > button->width())
            found << cut(button, text, needs, button->width());
    }
    return found;
}

void verifyWhole(const QStringList &cut)
{
    // Every clipped text in the window is listed in the single failure message.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

// The main window over a map with one pasture, with a season start, so that
// each window opens as the farmer opens it.
frmMain *openFarm(MainWindowFixture &f)
{
    const qint64 map = f.addMap("Home");
    f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
    // A season start date is saved before the window opens, so the windows read it when they are
    // built.
    SaveDBSetting("Setting", "StartDateSeason", "3/1/2026");
    frmMain *w = f.open();
    // Choosing map 0 puts the pasture on screen before any window is opened.
    f.chooseMap(0);
    return w;
}

} // namespace

class WholeTexts : public QObject
{
    Q_OBJECT
private slots:
    void mainWindow()
    {
        MainWindowFixture f;
        frmMain *w = openFarm(f);
        verifyWhole(cutTexts(w));
    }

    void toolWindows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("window");
        QTest::newRow("add") << "Add" << "frmAddAnimals";
        QTest::newRow("move") << "Move" << "frmMovement2";
        QTest::newRow("remove") << "Remove" << "frmRemoveAnimals";
        QTest::newRow("summary") << "Summary" << "frmSummary";
        QTest::newRow("pasture info") << "EditPastureInfo" << "frmPastureInfo";
        QTest::newRow("observations") << "Observations" << "frmObservations";
        QTest::newRow("object activities") << "Objects Activities" << "frmObject_Act";
        QTest::newRow("map editing") << "EditHotspots" << "frmEdit";
    }

    void toolWindows()
    {
        QFETCH(QString, key);
        QFETCH(QString, window);
        MainWindowFixture f;
        frmMain *w = openFarm(f);
        // The toolbar key opens the tool window, and the named window is then looked up on the
        // main window.
        f.press(key);
        ToolWindow *tool = w->toolWindow(window);
        QVERIFY(tool && tool->isVisible());
        verifyWhole(cutTexts(tool));
    }

    void objectsWindow()
    {
        MainWindowFixture f;
        frmMain *w = openFarm(f);
        w->findChild<QAction *>("mnuObjects")->trigger();
        ToolWindow *objects = w->toolWindow("frmObjects");
        QVERIFY(objects && objects->isVisible());
        verifyWhole(cutTexts(objects));
    }

    void modalWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("animal types") << "mnuAnimalTypes";
        QTest::newRow("observation types") << "mnuObservationTypes";
        QTest::newRow("object types") << "mnuObjectTypes";
        QTest::newRow("settings") << "mnuSettings";
        QTest::newRow("report dates") << "mnuReportSummary";
        QTest::newRow("help index") << "mnuFlashHelp";
        QTest::newRow("about") << "mnuAbout";
    }

    void modalWindows()
    {
        QFETCH(QString, item);
        MainWindowFixture f;
        frmMain *w = openFarm(f);
        // Preset so that, if no dialog ever reaches the handler, the test fails and reports "(not
        // opened)".
        QStringList found = {"(not opened)"};
        ModalBoxes boxes;
        // The handler measures the dialog while it is shown, then rejects or closes it so trigger
        // can return.
        boxes.handle([&](QWidget *dialog) {
            found = cutTexts(dialog);
            if (auto *modal = qobject_cast<QDialog *>(dialog))
                modal->reject();
            else
                dialog->close();
        });
        w->findChild<QAction *>(item)->trigger();
        verifyWhole(found);
    }

    void agreement()
    {
        MainWindowFixture f;
        frmAgreement agreement;
        agreement.show();
        // Waiting until the window is exposed gives its controls their laid-out sizes before they
        // are measured.
        QVERIFY(QTest::qWaitForWindowExposed(&agreement));
        verifyWhole(cutTexts(&agreement));
    }
};

VERDANTA_TEST(WholeTexts)
#include "tst_whole_texts.moc"
