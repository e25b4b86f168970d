/*
 * Handles clicks on pasture labels and on the map picture for the main window. Both paths wrap
 * their work in beginClick and endClick, which set Busy and show a wait cursor. A hit goes to
 * dispatchPastureClick, which routes by CurrentAction to the movement, removal or summary window,
 * or to the tool window named for the action. Tool windows get the pasture's name and a
 * PastureKeyLookup that reads the tblPasture key only when it is called. An EngineError ends in
 * clickFailed, which shows the message and resets the pointer to an arrow.
 */
#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmMain.h"
#include "windowkit/ToolWindow.h"
#include "records/frmMovement.h"
#include "records/frmMovement2.h"
#include "records/frmSummary.h"

#include "startup/Globals.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"

#include <QCoreApplication>

QString frmMain::GetPastureIndex(int boxIndex)
{
    QCoreApplication::processEvents();
    const Row row = DB.first("SELECT * FROM tblPasture WHERE MapIndex = ? AND BoxIndex = ?", {CurrentMapIndex(), boxIndex});
    // A box slot with no row for the current map raises NoCurrentRecord instead of returning an
    // empty key.
    if (row.count() == 0)
        throw EngineError(ErrorNumber::NoCurrentRecord, "No current record.");
    return row.value("Index").toString();
}

void frmMain::ChoosePastureSummary(int index)
{
    auto *summary = qobject_cast<frmSummary *>(toolWindow("frmSummary"));
    if (!summary)
        throw EngineError(ErrorNumber::ObjectNotSet, "Object variable or With block variable not set");
    // The key is passed as a closure, so GetPastureIndex runs only if the summary window calls it.
    summary->showPasture(lbl1[index]->text(), [this, index] { return GetPastureIndex(index); });
}

void frmMain::lbl1_Click(int index)
{
    const Qt::CursorShape saved = beginClick();
    try {
        if (CurrentAction == "NONE") {
            // askForAnAction restores the pointer itself, and this return skips ReturnFocus.
            askForAnAction(saved);
            return;
        }
        dispatchPastureClick(index);
    } catch (const EngineError &e) {
        // On failure the saved pointer is not restored: clickFailed sets the arrow instead, and
        // ReturnFocus is skipped.
        clickFailed(e, "lbl1_Click()");
        return;
    }
    endClick(saved);
    ReturnFocus();
}

void frmMain::Image1_MouseDown(int button, QPointF at)
{
    DrawingHotspot = false;
    const bool editing = CurrentAction == "EditHotspots";
    // In hotspot editing the pointer is only read, never changed, and Busy is left alone. The
    // early return below also skips endClick.
    const Qt::CursorShape saved = editing ? screenPointer() : beginClick();
    try {
        if (editing) {
            startDrawing(button, at);
            return;
        }
        if (CurrentAction == "NONE") {
            askForAnAction(saved);
            return;
        }
        // at is relative to the picture, so the picture's top is added to put the point in the
        // same client-area twips as the frame rectangles.
        const int found = hitHotspot(QPointF(at.x(), Image1->topTwips() + at.y()));
        if (found >= 0)
            dispatchPastureClick(found);
    } catch (const EngineError &e) {
        clickFailed(e, "Image1_MouseDown()");
        return;
    }
    endClick(saved);
}

Qt::CursorShape frmMain::beginClick()
{
    Busy = true;
    const Qt::CursorShape saved = screenPointer();
    setScreenPointer(Qt::WaitCursor);
    QCoreApplication::processEvents();
    return saved;
}

void frmMain::askForAnAction(Qt::CursorShape saved)
{
    MsgBox(this, "Please choose an action from the button bar, then click on a pasture.", QMessageBox::Ok,
           QMessageBox::Information);
    endClick(saved);
}

void frmMain::endClick(Qt::CursorShape saved)
{
    setScreenPointer(saved);
    QCoreApplication::processEvents();
    Busy = false;
}

void frmMain::clickFailed(const EngineError &error, const QString &where)
{
    MsgBox(this, errorText(error, where));
    setScreenPointer(Qt::ArrowCursor);
    Busy = false;
}

int frmMain::hitHotspot(QPointF p) const
{
    // Each sum is taken in single precision, as the frames keep their places.
    for (int i = 0; i < HotspotCount; ++i) {
        // A hidden label marks a slot with no pasture, so its frame is never hit.
        if (lbl1[i]->isHidden())
            continue;
        const QRectF f = Shape1[i]->twips();
        const float left = float(f.left()), top = float(f.top());
        const float right = left + float(f.width()), bottom = top + float(f.height());
        // Edges count as inside: a frame at left 100 with width 50 matches x from 100 to 150
        // inclusive. When frames overlap, the first visible match in index order wins.
        if (left <= float(p.x()) && float(p.x()) <= right && top <= float(p.y()) && float(p.y()) <= bottom)
            return i;
    }
    return -1;
}

void frmMain::dispatchPastureClick(int i)
{
    if (CurrentAction == "Move") {
        ChoosePastureMovements(i);
        return;
    }
    if (CurrentAction == "Remove") {
        ChoosePastureRemove(i);
        return;
    }
    if (CurrentAction == "Summary") {
        ChoosePastureSummary(i);
        return;
    }
    // The map editing window takes its clicks as drawing, never a pasture.
    const QString window = CurrentAction == "EditHotspots" ? QString() : toolWindowFor(CurrentAction);
    // An action with no tool window does nothing, and neither does hotspot editing.
    if (window.isEmpty())
        return;
    ToolWindow *tool = toolWindow(window);
    if (!tool)
        throw EngineError(ErrorNumber::ObjectNotSet, "Object variable or With block variable not set");
    tool->fillPasture(lbl1[i]->text(), keyOf(i));
}

PastureKeyLookup frmMain::keyOf(int boxIndex)
{
    return [this, boxIndex] { return GetPastureIndex(boxIndex); };
}

void frmMain::ChoosePastureMovements(int index)
{
    // The end is taken before the mode is checked, whichever window ends up receiving it.
    const frmMovement2::End end = frmMovement2::nextEnd();
    if (AppMode.isLinking()) {
        // A missing window is passed over here, while the summary and tool-window paths throw
        // ObjectNotSet.
        if (auto *view = qobject_cast<frmMovement *>(toolWindow("frmMovement")))
            view->choosePasture(end, lbl1[index]->text());
    } else if (AppMode.isIndependent()) {
        if (auto *move = qobject_cast<frmMovement2 *>(toolWindow("frmMovement2")))
            move->choosePasture(end, lbl1[index]->text(), keyOf(index));
    }
}

void frmMain::ChoosePastureRemove(int boxIndex)
{
    if (AppMode.isLinking()) {
        MsgBox(this, "In Development!", QMessageBox::Ok, QMessageBox::Warning);
    } else if (AppMode.isIndependent()) {
        if (ToolWindow *window = toolWindow("frmRemoveAnimals"))
            window->fillPasture(lbl1[boxIndex]->text(), keyOf(boxIndex));
    }
}
