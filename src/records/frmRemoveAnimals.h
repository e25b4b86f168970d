#pragma once

#include "records/AmountControls.h"
#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

class DateTimePicker;
class UnboundGrid;

// Takes animals out of the system from the pasture clicked on the map.
class frmRemoveAnimals : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmRemoveAnimals(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

private:
    void cmdClear_Click();
    void cmdMove_Click();

    PastureFields m_pasture;
    UnboundGrid *SSGrid;
    DateTimePicker *DTPicker1;
    AmountButtons m_buttons;
    bool GridEntryRejected = false;
};
