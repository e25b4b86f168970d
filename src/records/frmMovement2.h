#pragma once

#include "records/AmountControls.h"
#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

class DateTimePicker;
class UnboundGrid;

// Moves animals from the pasture clicked first to the pasture clicked second.
class frmMovement2 : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmMovement2(QWidget *parent);

    // The end of the move that a pasture click picks; NewSource drops the old target.
    enum class End { Source, Target, NewSource };
    // Advances the choice by one click. The choice belongs to the class, not
    // to one window, as the Linking view follows it too and it must be
    // forgotten when the main window loads.
    static End nextEnd();
    // Nothing chosen.
    static void forgetChoice();

    void choosePasture(End end, const QString &name, const PastureKeyLookup &key);

private:
    // Shows the pasture at one end of the move with its open counts.
    void showEnd(PastureFields &end, UnboundGrid *grid, bool withMove, const QString &name,
                 const PastureKeyLookup &key);
    void cmdClear_Click();
    void cmdMove_Click();
    void insertTargetBatch(qint64 animalType, qint64 amount, const QDateTime &in) const;

    static bool MoveFromChosen;
    static bool MoveToChosen;

    PastureFields m_from;
    PastureFields m_to;
    UnboundGrid *SSGridFrom;
    UnboundGrid *SSGridTo;
    DateTimePicker *DTPicker1;
    AmountButtons m_buttons;
    bool GridEntryRejected = false;
};
