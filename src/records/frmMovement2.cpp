/*
 * Moves animals between two pastures chosen on the map: the From grid lists the source's open
 * batches with an amount to move, the To grid shows the target's batches. The map asks nextEnd
 * which end a click fills, and the static flags make clicks cycle source, target, new source; a
 * new source clears the target. cmdMove_Click checks both ends and the date, then ApplyAmounts
 * passes each moved type and amount to insertTargetBatch, which opens a batch of it in the target.
 */
#include "records/frmMovement2.h"
#include "records/Batches.h"

#include "platform/DateTimePicker.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/OncePerPress.h"
#include "platform/Pointer.h"
#include "platform/UnboundGrid.h"
#include "platform/WindowGeometry.h"
#include "startup/Globals.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

// Static, so shared by every instance: the choice carries over between windows until forgetChoice.
bool frmMovement2::MoveFromChosen = false;
bool frmMovement2::MoveToChosen = false;

frmMovement2::frmMovement2(QWidget *parent) : ToolWindow("frmMovement2", "Animal Movement", "Move", false, parent)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    // A new window starts its choice from the source.
    forgetChoice();

    m_from = addPastureFields(this, 120, 120, "From");
    SSGridFrom = addAmountGrid(this, "SSGridFrom", GridEntryRejected);
    setGeometryTwips(SSGridFrom, 120, 600, 4140, 2280);

    m_to = addPastureFields(this, 4440, 120, "To");
    SSGridTo = makeCountGrid(false, this);
    SSGridTo->setObjectName("SSGridTo");
    setGeometryTwips(SSGridTo, 4440, 600, 4200, 2280);

    DTPicker1 = addDatePicker(this, "Move Date", 120, 3060);
    // A new date empties both ends, as the counts shown were read for the old date.
    connect(DTPicker1, &DateTimePicker::farmerChanged, this, &frmMovement2::cmdClear_Click);

    m_buttons = addAmountButtons(this, SSGridFrom, "Move >>", 120, 3600);
    QFont bold = m_buttons.cmdMove->font();
    bold.setBold(true);
    m_buttons.cmdMove->setFont(bold);
    connect(m_buttons.cmdClear, &QPushButton::clicked, this, &frmMovement2::cmdClear_Click);
    connectOncePerPress(m_buttons.cmdMove, [this] { cmdMove_Click(); });
}

frmMovement2::End frmMovement2::nextEnd()
{
    // Trace: click 1 gives Source, click 2 Target, click 3 NewSource with the target flag dropped,
    // so click 4 gives Target again.
    if (MoveFromChosen && MoveToChosen) {
        MoveToChosen = false;
        return End::NewSource;
    }
    if (MoveFromChosen) {
        MoveToChosen = true;
        return End::Target;
    }
    MoveFromChosen = true;
    return End::Source;
}

void frmMovement2::forgetChoice()
{
    MoveFromChosen = false;
    MoveToChosen = false;
}

// The buttons that act on the choice are enabled only once both keys have
// been read: a key that cannot be read leaves its end of the move empty and throws.
void frmMovement2::choosePasture(End end, const QString &name, const PastureKeyLookup &key)
{
    if (end == End::Target) {
        showEnd(m_to, SSGridTo, false, name, key);
        m_buttons.setEnabled(m_from.pasture != NoPasture);
        m_buttons.cmdClear->setEnabled(true);
        return;
    }
    if (end == End::NewSource) {
        m_to.clear();
        SSGridTo->removeAll();
    }
    m_buttons.setEnabled(false);
    m_buttons.cmdClear->setEnabled(true);
    showEnd(m_from, SSGridFrom, true, name, key);
}

void frmMovement2::showEnd(PastureFields &end, UnboundGrid *grid, bool withMove, const QString &name,
                           const PastureKeyLookup &key)
{
    grid->removeAll();
    // The source grid is loaded with amount entry, the target without.
    showOrEmpty([&] { LoadOpenCounts(grid, end.fill(name, key), DTPicker1->dateTime(), false, withMove); },
                [&] {
                    end.clear();
                    grid->removeAll();
                });
}

void frmMovement2::cmdClear_Click()
{
    m_from.clear();
    m_to.clear();
    SSGridFrom->removeAll();
    SSGridTo->removeAll();
    forgetChoice();
    m_buttons.setEnabled(false);
}

void frmMovement2::insertTargetBatch(qint64 animalType, qint64 amount, const QDateTime &in) const
{
    DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
              {m_to.pasture, animalType, amount, toDbDateTime(in)});
}

void frmMovement2::cmdMove_Click()
{
    SSGridFrom->update();
    // A rejected amount in the grid stops the move before any check or write.
    if (GridEntryRejected)
        return;
    setScreenPointer(Qt::WaitCursor);
    QCoreApplication::processEvents();

    auto refuse = [this](const QString &text) {
        message(text, QMessageBox::Ok, QMessageBox::Warning);
        setScreenPointer(Qt::ArrowCursor);
    };
    const qint64 from = m_from.pasture;
    const qint64 to = m_to.pasture;
    // Checked again here, since Clear or a failed key read can leave an end empty.
    if (from == NoPasture || to == NoPasture) {
        refuse("Please choose a pasture on the map.");
        return;
    }
    if (from == to) {
        refuse("Pasture From and Pasture To cannot be the same pasture!");
        return;
    }
    const QDateTime moment = DTPicker1->dateTime();
    // A time later today counts as future as well.
    if (moment > QDateTime::currentDateTime()) {
        // Deliberately the one box of this window that does not lower the window first.
        MsgBox(this, "You cannot move cattle on a future date!", QMessageBox::Ok, QMessageBox::Warning);
        setScreenPointer(Qt::ArrowCursor);
        return;
    }
    bool moved = false;
    try {
        moved = ApplyAmounts(SSGridFrom, from, moment, [this, &moment](qint64 animalType, qint64 amount) {
            insertTargetBatch(animalType, amount, moment);
        });
    } catch (const EngineError &e) {
        setScreenPointer(Qt::ArrowCursor);
        message(e.text());
        return;
    }
    if (!moved) {
        refuse("There are no animals to move!");
        return;
    }
    // The target is read again at the move moment, showing the new batches beside its others.
    LoadOpenCounts(SSGridTo, to, moment, true, false);
    // The next move defaults to one second after this one.
    DTPicker1->setValue(moment.addSecs(1));
    setScreenPointer(Qt::ArrowCursor);
    QCoreApplication::processEvents();
    message("Animals moved successfully!", QMessageBox::Ok, QMessageBox::Information);
}
