/*
 * Removes animals from the pasture clicked on the map. A click fills the pasture fields and loads
 * that pasture's open counts into the amount grid for the chosen date. The farmer then types
 * amounts, and the remove button applies them. Changing the date or pressing clear empties the
 * pasture and the grid and disables the buttons, so a pasture must be clicked again before
 * anything can be removed.
 */
#include "records/frmRemoveAnimals.h"
#include "records/Batches.h"

#include "platform/DateTimePicker.h"
#include "platform/EngineError.h"
#include "platform/OncePerPress.h"
#include "platform/Pointer.h"
#include "platform/UnboundGrid.h"
#include "platform/WindowGeometry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

frmRemoveAnimals::frmRemoveAnimals(QWidget *parent)
    : ToolWindow("frmRemoveAnimals", "Remove Animals From System", "Remove", false, parent)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    m_pasture = addPastureFields(this, 120, 120);

    SSGrid = addAmountGrid(this, "SSGrid", GridEntryRejected);
    setGeometryTwips(SSGrid, 120, 600, 4980, 2280);
    DTPicker1 = addDatePicker(this, "Remove Date", 120, 3060);
    // The counts in the grid were loaded for the old date, so a new date throws them away together
    // with the pasture.
    connect(DTPicker1, &DateTimePicker::farmerChanged, this, &frmRemoveAnimals::cmdClear_Click);
    m_buttons = addAmountButtons(this, SSGrid, "Remove Animals", 120, 3600);
    connect(m_buttons.cmdClear, &QPushButton::clicked, this, &frmRemoveAnimals::cmdClear_Click);
    connectOncePerPress(m_buttons.cmdMove, [this] { cmdMove_Click(); });
}

// The buttons are enabled only once the key has been read: a key that cannot
// be read leaves the window without a pasture and throws.
void frmRemoveAnimals::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    // Disabled before the load, so a load that throws never reaches the line that enables them
    // again.
    m_buttons.setEnabled(false);
    SSGrid->removeAll();
    showOrEmpty(
        [&] { LoadOpenCounts(SSGrid, m_pasture.fill(name, key), DTPicker1->dateTime(), false, true); },
        [this] { cmdClear_Click(); });
    m_buttons.setEnabled(true);
}

void frmRemoveAnimals::cmdClear_Click()
{
    m_pasture.clear();
    SSGrid->removeAll();
    m_buttons.setEnabled(false);
}

void frmRemoveAnimals::cmdMove_Click()
{
    setScreenPointer(Qt::WaitCursor);
    // Pending events run before the grid's edit is committed, so the last typed amount is counted.
    QCoreApplication::processEvents();
    SSGrid->update();
    // A rejected grid entry stops the removal and leaves the grid as typed.
    if (GridEntryRejected) {
        setScreenPointer(Qt::ArrowCursor);
        return;
    }
    const qint64 pasture = m_pasture.pasture;
    // The pasture is NoPasture after a clear or a date change, until a pasture is clicked again.
    if (pasture == NoPasture) {
        setScreenPointer(Qt::ArrowCursor);
        message("Please choose a pasture on the map.", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Every return from here on restores the arrow cursor before its message is shown.
    bool removed = false;
    try {
        // False means there was nothing to remove; an engine failure is shown and ends the
        // removal.
        removed = ApplyAmounts(SSGrid, pasture, DTPicker1->dateTime());
    } catch (const EngineError &e) {
        setScreenPointer(Qt::ArrowCursor);
        message(e.text());
        return;
    }
    setScreenPointer(Qt::ArrowCursor);
    if (!removed) {
        message("There are no animals to remove!", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    QCoreApplication::processEvents();
    message("Animals removed successfully!", QMessageBox::Ok, QMessageBox::Information);
}
