/*
 * Builds the help index tree from the Topics table and acts on clicks in it. The constructor
 * creates one item per topic and stores the topic's key in Qt::UserRole; the click handler reads
 * that key back. A section key only toggles its branch. "vdguide" opens the PDF guide. Any other
 * key plays its movie through showHelpMovie, first going through OfferHelpFiles when the movies
 * are not installed. The wait pointer shows for the whole click and is restored on every path that
 * gets past the section test.
 */
#include "helpsystem/frmHelp.h"
#include "helpsystem/HelpMovies.h"
#include "helpsystem/frmFlash.h"

#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"
#include "startup/Globals.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTreeWidget>
#include <QUrl>

namespace {

struct Topic
{
    const char *key;
    const char *text;
    const char *parent;
    bool bold;
    // The movie played on a click; none for the first node, the sections and the guide.
    const char *movie;
};

// Each parent must come before its children, because the constructor looks the parent's item up
// among the items already built.
constexpr Topic Topics[] = {
    {"Root", "Verdanta Help", nullptr, true, nullptr},
    {"quick", "Quick Start", "Root", true, nullptr},
    {"vdguide", "Quick Start Guide", "quick", false, nullptr},
    {"buttonbar", "Button Bar", "Root", true, nullptr},
    {"add", "Add Animals", "buttonbar", false, "add.swf"},
    {"move", "Move Animals", "buttonbar", false, "move.swf"},
    {"remove", "Remove Animals", "buttonbar", false, "out.swf"},
    {"summary", "Summary of Pasture", "buttonbar", false, "sumandrep.swf"},
    {"pastureinfo", "Pasture Information", "buttonbar", false, "enter.swf"},
    {"observations", "Observations", "buttonbar", false, "observ.swf"},
    {"objectactivities", "Object Activities", "buttonbar", false, "objact.swf"},
    {"edithotspots", "Edit Map", "buttonbar", false, "hotspot.swf"},
    {"file", "File Menu", "Root", true, nullptr},
    {"newmap", "New Map", "file", false, "getmap.swf"},
    {"report", "Reports Menu", "Root", true, nullptr},
    {"reports", "Reports", "report", false, "sumandrep.swf"},
    {"options", "Options Menu", "Root", true, nullptr},
    {"animaltypes", "Setup Animal Types", "options", false, "animaltype.swf"},
    {"observationtypes", "Setup Observation Types", "options", false, "observtype.swf"},
    {"objecttypes", "Setup Object Types", "options", false, "objtype.swf"},
    {"setupobjects", "Setup Objects", "options", false, "setupobj.swf"},
    {"settings", "Settings", "options", false, "setting.swf"},
};

// Keys whose click only opens or closes the branch. "Root" is not among them, so a click on it
// takes the movie path: it gets the download offer when the movies are missing, then plays nothing
// because it has no movie.
const QStringList Sections = {"quick", "buttonbar", "file", "report", "options"};

// Searches in table order for the exact key; returns null for a key that is not in the table.
const Topic *topic(const QString &key)
{
    for (const Topic &t : Topics)
        if (key == QLatin1String(t.key))
            return &t;
    return nullptr;
}

}

frmHelp::frmHelp(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmHelp");
    setWindowTitle("Help Index");
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(true);
    TreeView1->move(0, 0);
    connect(TreeView1, &QTreeWidget::itemClicked, this, &frmHelp::TreeView1_NodeClick);

    setOuterSizeTwips(this, {5175, 5880});
    centreOnScreen(this);

    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Only warns. The index opens whatever the answer, and the box is owned by the parent because
    // the index itself is not yet shown.
    if (Twips::fromPx(screen.width()) <= 12000)
        MsgBox(parent,
               "Your screen area is " + QString::number(screen.width()) + " x " + QString::number(screen.height()) +
                   ".\r\n\r\nHelp movies play best at a screen area higher than 800 x 600.\r\n\r\nYou can change your "
                   "screen area in Control Panel > Display > Settings.",
               QMessageBox::Ok, QMessageBox::Information);

    TreeView1->clear();
    QHash<QString, QTreeWidgetItem *> nodes;
    for (const Topic &t : Topics) {
        // A topic with a parent hangs under the item already built for that parent. Only "Root"
        // sits at the top level.
        QTreeWidgetItem *node = t.parent ? new QTreeWidgetItem(nodes.value(t.parent)) : new QTreeWidgetItem(TreeView1);
        node->setText(0, t.text);
        node->setData(0, Qt::UserRole, QString(t.key));
        if (t.bold) {
            QFont font = node->font(0);
            font.setBold(true);
            node->setFont(0, font);
            // The bold topics are Root and the sections. Adding a section expands Root, so the
            // sections show when the index opens, while their own children stay folded.
            if (node->parent())
                node->parent()->setExpanded(true);
        }
        nodes.insert(t.key, node);
    }
}

void frmHelp::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // max(0, ...) stops the tree from getting a negative size on a very small window.
    TreeView1->resize(std::max(0, width() - Twips::toPx(50)), std::max(0, height() - Twips::toPx(400)));
}

void frmHelp::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    const QString key = node->data(0, Qt::UserRole).toString();
    // itemClicked does not expand anything by itself, so a section's branch is toggled here by
    // hand.
    if (Sections.contains(key)) {
        node->setExpanded(!node->isExpanded());
        return;
    }
    setScreenPointer(Qt::WaitCursor);
    QCoreApplication::processEvents();
    // The guide needs no movie, so it skips the offer. For any other key, a declined or failed
    // offer ends the click here.
    if (key != "vdguide" && !HelpInstalled && !OfferHelpFiles(this)) {
        setScreenPointer(Qt::ArrowCursor);
        QCoreApplication::processEvents();
        return;
    }
    if (key == "vdguide") {
        const QString guide = programPath("help/vdguide.pdf");
        // A missing guide and a guide the desktop cannot open get different error numbers in the
        // same message.
        if (!QFileInfo::exists(guide))
            MsgBox(this, "Error launching help [" + QString::number(ErrorNumber::FileNotFound) + "].",
                   QMessageBox::Ok, QMessageBox::Warning);
        else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
            MsgBox(this, "Error launching help [" + QString::number(ErrorNumber::InvalidProcedureCall) + "].",
                   QMessageBox::Ok, QMessageBox::Warning);
    } else if (const Topic *t = topic(key); t && t->movie) {
        showHelpMovie(this, t->movie);
    }
    setScreenPointer(Qt::ArrowCursor);
    QCoreApplication::processEvents();
}
