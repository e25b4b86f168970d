/*
 * Shows the Linking view of a move: for each pasture clicked, its name and the head the herd
 * database places there. choosePasture decides which pair of boxes gets the pasture, and a new
 * source clears the target pair first. Counts come through HerdHeadCount, and a read that fails is
 * reported while the name stays shown.
 */
#include "records/frmMovement.h"

#include "startup/Globals.h"
#include "startup/HerdLink.h"
#include "platform/ChoiceOnly.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"
#include "platform/WindowGeometry.h"
#include "windowkit/SharedState.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit *addBox(QWidget *window, const char *name, int left, int top)
{
    auto *box = new QLineEdit(window);
    box->setObjectName(name);
    box->setFrame(false);
    box->setReadOnly(true);
    // Borderless on the window's own background, as printed text.
    box->setStyleSheet("QLineEdit { background: transparent; }");
    discardTyping(box);
    setGeometryTwips(box, left, top, 1800, 285);
    return box;
}

void addLabel(QWidget *window, const QString &text, int left, int top)
{
    setGeometryTwips(new QLabel(text, window), left, top, 1300, 255);
}

} // namespace

// The locations name pastures, so they are matched as the main database
// matches pasture names: without regard to letter case.
qint64 HerdHeadCount(const QString &pasture)
{
    return CurrentHerdDB()
        .first("SELECT COUNT(*) AS Head FROM (SELECT [Counter] FROM Calves WHERE casefold(Location) = casefold(?) "
               "UNION SELECT [Counter] FROM Cows WHERE casefold(Location) = casefold(?) "
               "UNION SELECT [Counter] FROM Bulls WHERE casefold(Location) = casefold(?))",
               {pasture, pasture, pasture})
        .value("Head")
        .toLongLong();
}

frmMovement::frmMovement(QWidget *parent) : ToolWindow("frmMovement", "Animal Movement", "Move", true, parent)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setMouseTracking(true);
    setOuterSizeTwips(this, {3600, 2600});
    addLabel(this, "Pasture From ", 120, 120);
    addLabel(this, "Pasture Name:", 240, 480);
    txtPastureFromName = addBox(this, "txtPastureFromName", 1560, 465);
    addLabel(this, "# of Cattle:", 240, 840);
    txtPastureFromNum = addBox(this, "txtPastureFromNum", 1560, 825);
    addLabel(this, "Pasture To", 120, 1320);
    addLabel(this, "Pasture Name:", 240, 1680);
    txtPastureToName = addBox(this, "txtPastureToName", 1560, 1665);
    addLabel(this, "# of Cattle:", 240, 2040);
    txtPastureToNum = addBox(this, "txtPastureToNum", 1560, 2025);
}

void frmMovement::choosePasture(frmMovement2::End end, const QString &name)
{
    // A new source starts a new move, so the old target's name and head go before the source is
    // shown.
    if (end == frmMovement2::End::NewSource) {
        txtPastureToName->clear();
        txtPastureToNum->clear();
    }
    // Source and NewSource both fill the From boxes.
    if (end == frmMovement2::End::Target)
        showPasture(txtPastureToName, txtPastureToNum, name);
    else
        showPasture(txtPastureFromName, txtPastureFromNum, name);
}

void frmMovement::showPasture(QLineEdit *nameBox, QLineEdit *numberBox, const QString &name)
{
    nameBox->setText(name);
    // Emptied before the read so a failed read shows no old count; the events let the new name
    // appear while the herd file is read.
    numberBox->clear();
    QCoreApplication::processEvents();
    try {
        numberBox->setText(QString::number(HerdHeadCount(name)));
    } catch (const EngineError &e) {
        message("The herd records could not be read, so no head count is shown. (" + e.text() + ")");
    }
}

void frmMovement::mouseMoveEvent(QMouseEvent *event)
{
    ToolWindow::mouseMoveEvent(event);
    // Only while hotspots are being edited and nothing is busy is the pointer set back to an arrow
    // over this window.
    if (!Busy && CurrentAction == "EditHotspots")
        setScreenPointer(Qt::ArrowCursor);
}
