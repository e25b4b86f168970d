/*
 * Maps each window, by its objectName, to a help movie and plays that movie when F1 is pressed in
 * the window. installHelpKey gives the window a HelpKey filter, which is installed on the whole
 * application. On F1 the filter looks up the window's entry and, unless a transfer is under way,
 * passes it to PlayHelpMovie. PlayHelpMovie plays the movie at once when HelpInstalled is set, and
 * otherwise only after OfferHelpFiles reports a successful download. OfferHelpFiles asks first
 * about downloading, then about opening the online index page.
 */
#include "helpsystem/HelpMovies.h"
#include "helpsystem/HelpDownload.h"
#include "helpsystem/frmFlash.h"

#include "platform/Dialogs.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "transfer/TransferHold.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>

namespace {

struct HelpEntry
{
    const char *window;
    const char *movie;
};

constexpr HelpEntry HelpTable[] = {
    {"frmMain", "getmap.swf"},
    {"frmSettings", "setting.swf"},
    {"frmEdit", "hotspot.swf"},
    {"frmMovement", "amlogo.swf"},
    {"frmMovement2", "move.swf"},
    {"frmAnimalTypes", "animaltype.swf"},
    {"frmAddAnimals", "add.swf"},
    {"frmRemoveAnimals", "out.swf"},
    {"frmPastureInfo", "enter.swf"},
    {"frmSummary", "sumandrep.swf"},
    {"frmObservations", "observ.swf"},
    {"frmObservationTypes", "observtype.swf"},
    {"frmObjectTypes", "objtype.swf"},
    {"frmObjects", "setupobj.swf"},
    {"frmObject_Act", "objact.swf"},
};

// Searches HelpTable in order for the exact, case-sensitive name. A window with no entry, such as
// "frmFlash", gets null, and F1 there passes on untouched.
const HelpEntry *helpEntry(const QString &window)
{
    for (const HelpEntry &entry : HelpTable)
        if (window == QLatin1String(entry.window))
            return &entry;
    return nullptr;
}

void PlayHelpMovie(QWidget *window, const HelpEntry &entry)
{
    // A declined or failed offer returns false, so nothing plays. HelpInstalled is read afresh on
    // every press.
    if (HelpInstalled || OfferHelpFiles(window))
        showHelpMovie(window, entry.movie);
}

// Watches the keys of the whole program, since the window's controls get them first otherwise.
class HelpKey : public QObject
{
public:
    // Parented to the window, so the filter is deleted along with it.
    explicit HelpKey(QWidget *window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // Every other event, and every key but F1, passes through. Modifiers are not checked, so
        // Shift+F1 counts too.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1)
            return false;
        auto *widget = qobject_cast<QWidget *>(receiver);
        // Each window has its own filter, so a press in another window, or one sent to a
        // non-widget, is left to that window's filter.
        if (!widget || widget->window() != m_window)
            return false;
        const HelpEntry *entry = helpEntry(m_window->objectName());
        if (!entry)
            return false;
        // Held like the menus while a file moves: the offer could start a second transfer.
        if (!TransferHold::underWay())
            PlayHelpMovie(m_window, *entry);
        // The press is consumed even while a transfer holds it back, so the focused control never
        // sees F1.
        return true;
    }

private:
    QWidget *m_window;
};

}

void installHelpKey(QWidget *window)
{
    new HelpKey(window);
}

bool OfferHelpFiles(QWidget *parent)
{
    // A Yes here returns whatever the download reports. A No leads on to the online offer, which
    // installs nothing and so ends in false.
    const auto download = MsgBox(parent,
                                 "You do not have help files installed. Do you want to download the help files from "
                                 "the web? The download may take some time (10 MB file, 30 to 60 minute download with "
                                 "56k modem).",
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, "Download Help Files");
    if (download == QMessageBox::Yes)
        return DownloadHelpFiles(parent);
    const auto online = MsgBox(parent, "Do you want to view the help files online? This requires an internet connection.",
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, "View Online");
    if (online == QMessageBox::Yes) {
        // Handles pending events before the browser is started.
        QCoreApplication::processEvents();
        // The setting may come with a restored database: only a web page is
        // opened, never a file or a program that an address could name.
        const QUrl page(GetScrambledSetting("OnlineHelpIndexPage").trimmed(), QUrl::StrictMode);
        // Strict parsing plus the scheme and host tests reject, for example, a file: address or an
        // empty setting; those get the warning instead.
        if (page.isValid() && (page.scheme() == "http" || page.scheme() == "https") && !page.host().isEmpty())
            QDesktopServices::openUrl(page);
        else
            MsgBox(parent, "The online help index cannot be opened: its address is not a web address (http or https).",
                   QMessageBox::Ok, QMessageBox::Warning);
    } else {
        MsgBox(parent, "No help files are available.", QMessageBox::Ok, QMessageBox::Information);
    }
    return false;
}
