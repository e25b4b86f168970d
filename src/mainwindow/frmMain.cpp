/*
 * The program's main window: it shows a chosen map with its pasture frames and labels, a button
 * bar and menus, and opens the tool windows that change the records. frmMain::load builds one
 * window, makes it the instance, and runs Form_Load, whose steps place the window, hide the
 * hotspots, read the settings and show the last map. Tool windows are made on demand by name, kept
 * in m_toolWindows, and opened or closed as the check buttons are pressed. CurrentAction holds the
 * key of the action in use, and HideForms closes every tool window. File transfers run under a
 * TransferHold; while one runs, setTransferring disables the controls and closeEvent waits for the
 * transfer to stop before closing.
 */
#include "mainwindow/frmMain.h"
#include "mainwindow/MapWidgets.h"
#include "windowkit/ToolWindow.h"
#include "mainwindow/ToolbarIcons.h"
#include "mainwindow/frmEdit.h"
#include "mainwindow/frmSettings.h"

#include "helpsystem/HelpMovies.h"
#include "helpsystem/HelpDownload.h"
#include "helpsystem/frmHelp.h"
#include "records/frmAddAnimals.h"
#include "records/TypeList.h"
#include "records/frmAnimalTypes.h"
#include "records/frmMovement.h"
#include "records/frmMovement2.h"
#include "records/frmObject_Act.h"
#include "records/frmObjects.h"
#include "records/frmObservations.h"
#include "records/frmPastureInfo.h"
#include "records/frmRemoveAnimals.h"
#include "records/frmSummary.h"
#include "reports/ReportRun.h"
#include "startup/Globals.h"
#include "startup/Helpers.h"
#include "startup/SettingsStore.h"
#include "startup/frmSplash.h"
#include "transfer/ProgressDisplay.h"
#include "transfer/ProgramUpdate.h"
#include "transfer/RemoteBackup.h"
#include "transfer/TransferHold.h"
#include "transfer/ZipProcedures.h"

#include "platform/ChoiceOnly.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "platform/WindowGeometry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>
#include <memory>

namespace {

// The window made by load and returned by instance. The destructor clears it only while it still
// points at that window, so a newer window stays the instance.
frmMain *Instance = nullptr;

// Top of the map picture, in twips. Form_Load puts the picture back here after clearing it.
constexpr int PictureTop = 1350;

// One button of the bar. key is both the action's object name and its data, which
// Toolbar1_ButtonClick reads; image names the icon; check makes the button checkable.
struct ButtonSpec
{
    QString key;
    QString toolTip;
    QString image;
    bool check;
};

// Buttons in bar order; an empty key stands for a separator.
const QList<ButtonSpec> &buttonSpecs()
{
    // Built once, on the first call. Each {} is a separator, so each pair gives a double gap. The
    // object activities button passes an empty image name to toolbarIcon.
    static const QList<ButtonSpec> specs = {
        {"Add", "Add Animals To System", "Add", true},
        {"Move", "Move Animals", "Move", true},
        {"Remove", "Remove Animals From System", "Remove", true},
        {}, {},
        {"Summary", "Summary Of Pasture", "Summary", true},
        {"EditPastureInfo", "Edit Pasture Info", "Notes", true},
        {}, {},
        {"Observations", "Observations", "Observations2", true},
        {"Objects Activities", "Object Activities", "", true},
        {}, {},
        {"EditHotspots", "Edit Map", "EditHotspots", true},
        {}, {},
        {"Help", "Help", "Help", false},
    };
    return specs;
}

// The action each tool window serves: its button's key, or for the objects
// list, opened from a menu, the action the menu sets. The move windows are
// told apart by the mode.
const QHash<QString, QString> &toolActions()
{
    // Keyed by window name. toolWindowFor finds a window by its value with key(), so each action
    // belongs to one window here. Move is absent because two windows serve it.
    static const QHash<QString, QString> actions = {
        {"frmAddAnimals", "Add"},
        {"frmRemoveAnimals", "Remove"},
        {"frmSummary", "Summary"},
        {"frmPastureInfo", "EditPastureInfo"},
        {"frmObservations", "Observations"},
        {"frmObject_Act", "Objects Activities"},
        {"frmEdit", "EditHotspots"},
        {"frmObjects", "Objects"},
    };
    return actions;
}

// The check buttons whose tool window opens when pressed.
const QStringList ActionKeys = {"Add", "Move", "Remove", "Summary", "EditPastureInfo", "Observations",
                                "Objects Activities", "EditHotspots"};

// HideForms closes the tool windows in this order.
const QStringList ToolWindowOrder = {"frmEdit", "frmMovement", "frmMovement2", "frmAddAnimals", "frmRemoveAnimals",
                                     "frmPastureInfo", "frmSummary", "frmObservations", "frmObjects", "frmObject_Act"};

// Reads a stored flag. True or False in any case is accepted, and otherwise any number, where zero
// is false: "-1" gives true, "0" gives false, and "yes" throws a type mismatch. Unlike
// toWholeNumber, the text is not trimmed.
bool toBoolean(const QString &text)
{
    if (text.compare("True", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare("False", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        throw EngineError(ErrorNumber::TypeMismatch, "Type mismatch");
    return number != 0;
}

// Reads the text as a number and rounds half away from zero, so " 2.5" gives 3 and "-2.5" gives
// -3. Text that is not a number throws a type mismatch.
int toWholeNumber(const QString &text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        throw EngineError(ErrorNumber::TypeMismatch, "Type mismatch");
    return int(std::lround(number));
}

} // namespace

// A setup list opens once the tool windows are closed; one whose rows cannot
// be read does not open, and the farmer is told why.
template <typename List>
void frmMain::openSetupList()
{
    // The tool windows close first and CurrentAction returns to NONE, so no button's action stays
    // current while the modal list runs.
    HideForms();
    CurrentAction = QStringLiteral("NONE");
    try {
        // The list's constructor may throw while it reads rows, before exec runs; the message is
        // then shown instead of the list.
        List list(this);
        list.exec();
    } catch (const EngineError &e) {
        MsgBox(this, e.text());
    }
}

namespace {

// While a file moves the window paints and answers, but what would start
// another transfer or change the records waits until it ends.
template <typename Transfer>
void runTransfer(Transfer &&transfer)
{
    // A request made while a transfer runs does nothing; it is not queued.
    if (TransferHold::underWay())
        return;
    // The hold lives until transfer returns or throws, so it covers the whole transfer.
    const TransferHold held;
    transfer();
}

}

// The order matters. The controls exist before the progress display, which is handed ProgressBar1,
// lblUpdate and Timer1. The menus come after m_zip and m_progress, which their handlers use.
frmMain::frmMain()
{
    setObjectName("frmMain");
    setWindowTitle("Selworth");
    installHelpKey(this);
    createControls();
    // ZipProcedures is given a way to close all the tool windows. ClosingForms is true while they
    // close and false afterwards.
    m_zip = std::make_unique<ZipProcedures>(this, [this] {
        ClosingForms = true;
        HideForms();
        ClosingForms = false;
    });
    m_progress = std::make_unique<ProgressDisplay>(this, ProgressBar1, lblUpdate, Timer1);
    // Each tick of Timer1 advances the progress display. The timer is not started here.
    connect(Timer1, &QTimer::timeout, this, [this] { m_progress->Timer1_Timer(); });
    createMenus();
    createButtonBar();
    // The help downloader gets the progress display, the zip procedures and a callback that
    // relabels the help menu item. The item is looked up by object name, so a missing item is
    // skipped.
    setHelpDownloadHost({m_progress.get(), m_zip.get(),
                         [this] {
                             if (auto *help = findChild<QAction *>("mnuFlashHelp"))
                                 help->setText("&Help Movies");
                         }});
    // Each change of the transfer hold enables or disables this window's controls through
    // setTransferring.
    TransferHold::setHolder([this](bool held) { setTransferring(held); });
}

// Both global hooks are cleared first, so neither one calls into a window that is being destroyed.
frmMain::~frmMain()
{
    setHelpDownloadHost({});
    TransferHold::setHolder({});
    if (Instance == this)
        Instance = nullptr;
}

frmMain *frmMain::instance() { return Instance; }

// The new window becomes the instance before Form_Load runs. If loading fails, the window is
// deleted, the previous instance is restored and nullptr is returned.
frmMain *frmMain::load()
{
    auto *window = new frmMain;
    // Closing the window deletes it, and the destructor then clears Instance.
    window->setAttribute(Qt::WA_DeleteOnClose);
    frmMain *running = std::exchange(Instance, window);
    if (!window->Form_Load()) {
        delete window;
        Instance = running;
        return nullptr;
    }
    return window;
}

void frmMain::createControls()
{
    // Every control is a child of client, placed in twips. The button bar is laid over the top of
    // client in createButtonBar.
    client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);

    Label4 = new QLabel("Choose Map", client);
    Label4->setObjectName("Label4");
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGeometryTwips(Label4, 120, 840, 975, 255);

    Combo3 = new QComboBox(client);
    Combo3->setObjectName("Combo3");
    setGeometryTwips(Combo3, 1200, 840, 3255, 315);
    discardTyping(Combo3);
    // Choosing an entry shows its map, also when it is the entry on screen.
    connect(Combo3, &QComboBox::activated, this, [this] { ChangeMap(); });

    Label1 = new QLabel("Press F1 for Help!", client);
    Label1->setObjectName("Label1");
    QFont hint("MS Sans Serif");
    hint.setPointSizeF(9.75);
    hint.setBold(true);
    Label1->setFont(hint);
    Label1->setStyleSheet("color: #0000ff;");
    setGeometryTwips(Label1, 4560, 840, 2295, 255);

    // The picture starts hidden. Its mouse events go to the Image1 handlers, and a click hands
    // focus back to the tool window in use through ReturnFocus.
    Image1 = new MapPicture(client);
    Image1->setObjectName("Image1");
    Image1->setTopTwips(PictureTop);
    Image1->hide();
    connect(Image1, &MapPicture::mouseDown, this, &frmMain::Image1_MouseDown);
    connect(Image1, &MapPicture::mouseMove, this, &frmMain::Image1_MouseMove);
    connect(Image1, &MapPicture::mouseUp, this, &frmMain::Image1_MouseUp);
    connect(Image1, &MapPicture::clicked, this, &frmMain::ReturnFocus);

    // MaxHotspots frames and labels are made up front and reused for each map. Each is named with
    // its index, as in Shape1(3).
    for (int i = 0; i < MaxHotspots; ++i) {
        Shape1[i] = new HotspotFrame(client, Qt::SolidLine);
        Shape1[i]->setObjectName(QString("Shape1(%1)").arg(i));
    }
    for (int i = 0; i < MaxHotspots; ++i) {
        lbl1[i] = new PastureLabel(client);
        lbl1[i]->setObjectName(QString("lbl1(%1)").arg(i));
        // i is captured by value, so each label passes its own index to lbl1_Click and
        // lbl1_MouseMove.
        connect(lbl1[i], &PastureLabel::clicked, this, [this, i] { lbl1_Click(i); });
        connect(lbl1[i], &PastureLabel::mouseMove, this, [this, i](QPointF at) { lbl1_MouseMove(i, at); });
    }
    Shape2 = new HotspotFrame(client, Qt::DotLine);
    Shape2->setObjectName("Shape2");

    // Ticks every 250 ms while running. Form_Load stops it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(250);

    // The progress bar and lblUpdate start hidden. setTransferring leaves them enabled during
    // transfers, unlike the other children of client.
    ProgressBar1 = new QProgressBar(client);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->hide();
    lblUpdate = new QLabel(client);
    lblUpdate->setObjectName("lblUpdate");
    lblUpdate->setFont(hint);
    lblUpdate->setStyleSheet("color: #ff0000;");
    lblUpdate->hide();
}

void frmMain::createMenus()
{
    // Every menu and item gets an object name, so findChild and the help callback can find it by
    // that name.
    auto addItem = [this](QMenu *menu, const QString &name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    // The menu's own action carries the same name as the menu.
    auto addMenu = [this](const QString &name, const QString &caption) {
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        return menu;
    };
    auto addFiller = [](QMenu *menu, const QString &name) { menu->addSeparator()->setObjectName(name); };
    // The mouse and the keys cannot reach the menus under an open prompt, but
    // an assistive tool can choose an item there; what the item opens or
    // closes would then pull a window from under the prompt, so it does nothing.
    auto onChoice = [this](QAction *item, std::function<void()> handler) {
        // The handler is moved into the connection. The check for an open prompt runs at each
        // choice, not when the connection is made.
        connect(item, &QAction::triggered, this, [handler = std::move(handler)] {
            if (!QApplication::activeModalWidget())
                handler();
        });
    };

    QMenu *mnuFile = addMenu("mnuFile", "&File");
    onChoice(addItem(mnuFile, "mnuNewMap", "&New Map"), [this] { mnuNewMap_Click(); });
    onChoice(addItem(mnuFile, "mnuDeleteMap", "&Delete Map"), [this] { mnuDeleteMap_Click(); });
    addFiller(mnuFile, "mnuFiller5");
    // Backup and restore each build a new RemoteBackup and run under runTransfer, so a second
    // choice made while one runs is ignored. Restore passes showMapsOfDatabase so the map list is
    // reloaded from the new database.
    onChoice(addItem(mnuFile, "mnuBackup", "Remote &Backup"), [this] {
        runTransfer([this] { RemoteBackup(this, *m_zip, *m_progress, m_transferLimits).mnuBackup_Click(); });
    });
    onChoice(addItem(mnuFile, "mnuRestore", "Remote &Restore"), [this] {
        runTransfer([this] {
            RemoteBackup(this, *m_zip, *m_progress, m_transferLimits).mnuRestore_Click([this] { showMapsOfDatabase(); });
        });
    });
    addFiller(mnuFile, "mnuFiller4");
    // Exit is not guarded by onChoice. It goes through closeEvent, which defers the close while a
    // transfer runs.
    connect(addItem(mnuFile, "mnuExit", "&Exit"), &QAction::triggered, this, &QWidget::close);

    QMenu *mnuReports = addMenu("mnuReports", "&Reports");
    // The reports are handed Combo3, the map chooser.
    onChoice(addItem(mnuReports, "mnuReportSummary", "Pasture &Summary"),
             [this] { mnuReport_Click(this, Combo3, ReportKind::Summary); });
    onChoice(addItem(mnuReports, "mnuPastureComparison", "Pasture &Comparison"),
             [this] { mnuReport_Click(this, Combo3, ReportKind::Comparison); });

    QMenu *mnuOptions = addMenu("mnuOptions", "&Options");
    // Each setup list opens modally through openSetupList, which closes the tool windows first.
    onChoice(addItem(mnuOptions, "mnuAnimalTypes", "Setup &Animal Types"), [this] { openSetupList<frmAnimalTypes>(); });
    onChoice(addItem(mnuOptions, "mnuObservationTypes", "Setup &Observation Types"),
             [this] { openSetupList<frmObservationTypes>(); });
    onChoice(addItem(mnuOptions, "mnuObjectTypes", "Setup O&bject Types"), [this] { openSetupList<frmObjectTypes>(); });
    // The objects list is a tool window, not a modal list. CurrentAction becomes Objects only if
    // the window opened, and no button is checked for it.
    onChoice(addItem(mnuOptions, "mnuObjects", "&Setup Objects"), [this] {
        HideForms();
        if (openToolWindow("frmObjects"))
            CurrentAction = QStringLiteral("Objects");
    });
    addFiller(mnuOptions, "mnuFiller3");
    onChoice(addItem(mnuOptions, "mnuSettings", "&Settings"), [this] { mnuSettings_Click(); });

    QMenu *mnuHelp = addMenu("mnuHelp", "&Help");
    onChoice(addItem(mnuHelp, "mnuFlashHelp", "Verdanta &Help"), [this] {
        HideForms();
        frmHelp help(this);
        help.exec();
    });
    addFiller(mnuHelp, "mnuFiller2");
    onChoice(addItem(mnuHelp, "mnuUpdateProgram", "Update &Program"), [this] {
        runTransfer([this] {
            // The update program replaces the program's files, so the program ends
            // at once, without any window's closing steps.
            ProgramUpdate update(this, *m_progress, m_transferLimits);
            // std::_Exit ends the process without destructors, atexit handlers or closeEvent, so
            // the window's place is not saved.
            if (update.mnuUpdateProgram_Click() == ProgramUpdate::Result::EndProgram)
                std::_Exit(EXIT_SUCCESS);
        });
    });
    addFiller(mnuHelp, "mnuFiller1");
    // Kept so that Form_Load can add the program title to its caption.
    mnuAbout = addItem(mnuHelp, "mnuAbout", "&About");
    onChoice(mnuAbout, [this] { mnuAbout_Click(); });
}

void frmMain::createButtonBar()
{
    // The bar sits inside client rather than as a main window tool bar, so resizeEvent has to set
    // its width.
    Toolbar1 = new QToolBar(client);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setMovable(false);
    Toolbar1->setGeometry(0, 0, width(), Twips::toPx(660));
    for (const ButtonSpec &spec : buttonSpecs()) {
        if (spec.key.isEmpty()) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction *button = Toolbar1->addAction(toolbarIcon(spec.image), spec.toolTip);
        button->setObjectName(spec.key);
        button->setData(spec.key);
        button->setToolTip(spec.toolTip);
        button->setCheckable(spec.check);
    }
    connect(Toolbar1, &QToolBar::actionTriggered, this, &frmMain::Toolbar1_ButtonClick);
}

// Keeps the bar as wide as client and lets the progress display realign its bar.
void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Toolbar1->setGeometry(0, 0, client->width(), Twips::toPx(660));
    m_progress->alignBar();
}

// Returns false, and load then deletes the window, when another copy already holds the records or
// a load step throws an error that runLoadSteps does not skip. In the second case the farmer is
// warned and the splash is closed.
bool frmMain::Form_Load()
{
    CRPathsSet = false;
    try {
        // A second copy on the same records ends silently.
        if (!holdSingleCopyLock())
            return false;
        runLoadSteps();
    } catch (const EngineError &) {
        MsgBox(this, "Unanticpated error in Load Main. Quitting.", QMessageBox::Ok, QMessageBox::Warning);
        frmSplash::closeStartSplash();
        return false;
    }
    return true;
}

// The steps run in order, each inside its own try. A skipped error in one step still lets the next
// step run. For example, a LastMap setting of 7 with three maps makes chooseMapAt throw the
// invalid property value error; only that step is skipped, and no map is chosen.
void frmMain::runLoadSteps()
{
    // Errors 380 and 402 skip the failing step; any other ends the load.
    auto stepOf = [](auto &&action) {
        try {
            action();
        } catch (const EngineError &e) {
            if (e.number() != ErrorNumber::InvalidPropertyValue && e.number() != ErrorNumber::TopmostModalForm)
                throw;
        }
    };
    stepOf([] { ClosingForms = false; });
    // Place and size are in twips. The design size is always used, and 0,0 is the place when none
    // has been saved.
    stepOf([this] {
        // A place kept from another screen is moved onto this one, as the
        // tool windows' places are.
        const QPoint at = onScreenTwips(this,
                                        {toWholeNumber(GetSetting(appTitle(), "Setting", "frmMainLeft", "0")),
                                         toWholeNumber(GetSetting(appTitle(), "Setting", "frmMainTop", "0"))},
                                        {DesignWidth, DesignHeight});
        setOuterPosTwips(this, at.x(), at.y());
        setOuterSizeTwips(this, {DesignWidth, DesignHeight});
    });
    stepOf([this] { mnuAbout->setText("&About " + appTitle()); });
    stepOf([this] {
        for (int i = 0; i < MaxHotspots; ++i) {
            Shape1[i]->hide();
            lbl1[i]->hide();
        }
    });
    stepOf([this] {
        Image1->clearPicture();
        Image1->setTopTwips(PictureTop);
        Image1->hide();
    });
    stepOf([this] {
        Timer1->stop();
        frmMovement2::forgetChoice();
        Busy = false;
        HotspotCount = 0;
        CurrentAction = QStringLiteral("NONE");
    });
    // ShowBorders is the stored flag for showing the hotspot frames. A value that is not True,
    // False or a number throws a type mismatch, which is not skipped and ends the load.
    stepOf([] { ShowBorders = toBoolean(GetDBSetting(SettingKey::ShowBoxes)); });
    stepOf([this] { fillMapChooser(); });
    // A LastMap of -1 leaves no map chosen, 0 up to count-1 shows that map, and any other value
    // throws, so the step is skipped. With no setting stored, the first map is shown.
    stepOf([this] {
        if (Combo3->count() > 0)
            chooseMapAt(toWholeNumber(GetSetting(appTitle(), "Setting", "LastMap", "0")));
    });
    // Reached only when no step threw an unskipped error. On the other path, Form_Load closes the
    // splash itself.
    frmSplash::closeStartSplash();
}

// TransferHold calls this at the start and end of each transfer. At the end, only the widgets
// disabled at the start are re-enabled, and any deleted since are skipped. Widgets that were
// already disabled were not recorded, so they stay disabled.
void frmMain::setTransferring(bool underWay)
{
    if (!underWay) {
        for (const QPointer<QWidget> &held : std::exchange(m_heldWhileTransferring, {}))
            if (held)
                held->setEnabled(true);
        // The farmer closed the window while the file moved: the transfer has
        // stopped, and the window closes as he asked.
        if (std::exchange(m_closeWhenStopped, false))
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Held: the menu bar, the button bar, and every direct child of client except the progress bar
    // and its label.
    QList<QWidget *> hold{menuBar(), Toolbar1};
    for (QWidget *child : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != ProgressBar1 && child != lblUpdate)
            hold << child;
    // Tool windows and the help index; a box opened later stays usable.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            hold << window;
    for (QWidget *widget : hold)
        if (widget->isEnabled()) {
            widget->setEnabled(false);
            m_heldWhileTransferring << widget;
        }
}

// Signals are blocked while the list is rebuilt, so the chooser emits nothing. Each entry carries
// the map's Index as its data.
void frmMain::fillMapChooser()
{
    const QSignalBlocker quiet(Combo3);
    Combo3->clear();
    for (const Row &row : DB.query("SELECT * FROM tblMap"))
        addMapEntry(row.value("MapName").toString(), row.value("Index").toLongLong());
}

// After the database was replaced, the map on screen may be gone from it.
void frmMain::showMapsOfDatabase()
{
    // The chooser is rebuilt, the map is hidden and the picture is cleared; then the first map, if
    // any, is shown. Errors are shown here rather than passed back to the restore.
    try {
        fillMapChooser();
        hideMap();
        Image1->clearPicture();
        Image1->hide();
        if (Combo3->count() > 0)
            chooseMap(0);
    } catch (const EngineError &e) {
        MsgBox(this, e.text());
    }
}

// Accepts -1, which clears the choice without showing a map, or a position in the list. With 3
// entries, 2 shows the third map and 3 throws the invalid property value error that runLoadSteps
// skips.
void frmMain::chooseMapAt(int position)
{
    if (position < -1 || position >= Combo3->count())
        throw EngineError(ErrorNumber::InvalidPropertyValue, "Invalid property value");
    if (position < 0)
        Combo3->setCurrentIndex(-1);
    else
        chooseMap(position);
}

int frmMain::addMapEntry(const QString &name, qint64 key)
{
    return insertSorted(Combo3, name, key);
}

// ChangeMap is called directly because setCurrentIndex does not emit activated, which fires only
// on a user's choice.
void frmMain::chooseMap(int position)
{
    Combo3->setCurrentIndex(position);
    ChangeMap();
}

// Throws when no map is chosen. Otherwise returns the map key stored as the entry's data.
qint64 frmMain::CurrentMapIndex() const
{
    if (Combo3->currentIndex() < 0)
        throw EngineError(ErrorNumber::InvalidArrayIndex, "Invalid property array index");
    return Combo3->currentData().toLongLong();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The operation that moves the file still needs the window: it is told
    // to stop, and the window closes once it has.
    if (TransferHold::underWay()) {
        m_closeWhenStopped = true;
        TransferHold::stop();
        event->ignore();
        return;
    }
    // ClosingForms is set before the tool windows close and is not reset afterwards.
    ClosingForms = true;
    HideForms();
    // The place is saved only when isNormalState holds. It is stored in twips, taken from the
    // frame's top-left corner.
    if (isNormalState(this)) {
        SaveSetting(appTitle(), "Setting", "frmMainLeft", QString::number(Twips::fromPx(frameGeometry().x())));
        SaveSetting(appTitle(), "Setting", "frmMainTop", QString::number(Twips::fromPx(frameGeometry().y())));
    }
    // The program ends with its main window: no other window of it stays.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
    event->accept();
}

// After the settings dialog, the pointer goes back to the arrow and the frames follow ShowBorders
// again.
void frmMain::mnuSettings_Click()
{
    HideForms();
    CurrentAction = QStringLiteral("NONE");
    frmSettings settings(this);
    settings.exec();
    setScreenPointer(Qt::ArrowCursor);
    setFramesVisible(ShowBorders);
}

void frmMain::mnuAbout_Click()
{
    frmSplash about(this);
    about.exec();
}

// ----- button bar and tool windows -----

void frmMain::Toolbar1_ButtonClick(QAction *button)
{
    // Help opens modally. An action key opens or closes its tool window according to the button's
    // new checked state. Any other key unchecks every button and closes the tool windows.
    const QString key = button->data().toString();
    if (key == "Help") {
        HideForms();
        frmHelp help(this);
        help.exec();
    } else if (ActionKeys.contains(key)) {
        // When the button is pressed down, every tool window closes, only this button stays
        // checked, and its window opens. If the window cannot open, the button pops back up.
        // Editing the map shows every frame, whatever ShowBorders says.
        if (button->isChecked()) {
            HideForms();
            for (QAction *other : Toolbar1->actions())
                if (other != button)
                    other->setChecked(false);
            button->setChecked(true);
            if (openToolWindow(toolWindowFor(key))) {
                if (key == "EditHotspots")
                    setFramesVisible(true);
                CurrentAction = key;
            } else {
                button->setChecked(false);
            }
        } else {
            // When the button is released, Move closes both move windows, whichever one is open;
            // any other key closes its one window.
            const QStringList windows = key == "Move" ? QStringList{"frmMovement", "frmMovement2"}
                                                      : QStringList{toolWindowFor(key)};
            for (const QString &name : windows)
                if (ToolWindow *window = toolWindow(name))
                    window->close();
            CurrentAction = QStringLiteral("NONE");
        }
    } else {
        for (QAction *other : Toolbar1->actions())
            other->setChecked(false);
        HideForms();
        CurrentAction = QStringLiteral("NONE");
    }
    // Outside map editing, the frames follow ShowBorders again.
    if (CurrentAction != "EditHotspots")
        setFramesVisible(ShowBorders);
}

// Move depends on the mode: linking gives frmMovement, independent gives frmMovement2, and neither
// gives an empty name, which openToolWindow treats as opened with no window. Other keys are looked
// up among the toolActions values, and an unknown key gives an empty name.
QString frmMain::toolWindowFor(const QString &key) const
{
    if (key == "Move")
        return AppMode.isLinking() ? "frmMovement" : AppMode.isIndependent() ? "frmMovement2" : QString();
    return toolActions().key(key);
}

// Makes the window if needed, then shows it in front and active. A failure while making it is
// shown and returns false, so the caller puts its button back up.
bool frmMain::openToolWindow(const QString &name)
{
    if (name.isEmpty())
        return true;
    ToolWindow *window = nullptr;
    try {
        window = toolWindowMade(name);
    } catch (const EngineError &e) {
        // A window whose rows cannot be read does not open; the program goes on.
        MsgBox(this, e.text());
        return false;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// Reuses the registered window of that name. A new window is recorded, and its releaseButton
// signal unchecks the matching button.
ToolWindow *frmMain::toolWindowMade(const QString &name)
{
    if (ToolWindow *existing = toolWindow(name))
        return existing;
    ToolWindow *window = createToolWindow(name);
    m_toolWindows[name] = window;
    connect(window, &ToolWindow::releaseButton, this, &frmMain::releaseButton);
    // The window leaves the map only if its entry is still this window, so a newer window
    // registered under the same name is kept.
    connect(window, &ToolWindow::closedForGood, this, [this, name, window] {
        if (m_toolWindows.value(name) == window)
            m_toolWindows.remove(name);
        window->deleteLater();
    });
    return window;
}

// Every name in ToolWindowOrder has a case here; no other name is expected.
ToolWindow *frmMain::createToolWindow(const QString &name)
{
    if (name == "frmEdit")
        return new frmEdit(this);
    if (name == "frmAddAnimals")
        return new frmAddAnimals(this);
    if (name == "frmObservations")
        return new frmObservations(this);
    if (name == "frmObject_Act")
        return new frmObject_Act(this);
    if (name == "frmObjects")
        return new frmObjects(this);
    if (name == "frmPastureInfo")
        return new frmPastureInfo(this);
    if (name == "frmMovement")
        return new frmMovement(this);
    if (name == "frmMovement2")
        return new frmMovement2(this);
    if (name == "frmRemoveAnimals")
        return new frmRemoveAnimals(this);
    if (name == "frmSummary")
        return new frmSummary(this);
    Q_UNREACHABLE();
    return nullptr;
}

// Makes the edit window if none exists yet, but does not show it.
frmEdit *frmMain::editWindow()
{
    return static_cast<frmEdit *>(toolWindowMade("frmEdit"));
}

ToolWindow *frmMain::toolWindow(const QString &name) const
{
    return m_toolWindows.value(name);
}

// Unchecks the button whose data equals key. An empty key unchecks none.
void frmMain::releaseButton(const QString &key)
{
    for (QAction *button : Toolbar1->actions())
        if (!key.isEmpty() && button->data().toString() == key)
            button->setChecked(false);
}

// Only windows that exist are closed.
void frmMain::HideForms()
{
    for (const QString &name : ToolWindowOrder)
        if (ToolWindow *window = toolWindow(name))
            window->close();
}

// The window of the current action gets focus only if it is showing. For NONE, or for Move in
// neither mode, the name is empty and nothing happens.
void frmMain::ReturnFocus()
{
    ToolWindow *window = toolWindow(toolWindowFor(CurrentAction));
    if (window && window->isVisible()) {
        window->activateWindow();
        window->setFocus();
    }
}

// Only the frames of the first HotspotCount hotspots change; the labels are left as they are.
void frmMain::setFramesVisible(bool visible)
{
    for (int i = 0; i < HotspotCount; ++i)
        Shape1[i]->setVisible(visible);
}
