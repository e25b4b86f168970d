#pragma once

#include "records/PastureFields.h"
#include "records/SetupList.h"
#include "windowkit/ToolWindow.h"

class BoundGrid;
class DataControl;

// The objects kept in the pasture clicked on the map, edited in a grid.
class frmObjects : public ToolWindow
{
    Q_OBJECT
public:
    // Throws EngineError when the objects cannot be read.
    explicit frmObjects(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

protected:
    void activated() override;
    void closing() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The grid lists the pasture's objects.
    void showObjects(qint64 pasture);
    void storeOrDropPendingRow();
    void SSGrid1_BeforeUpdate(bool &cancel);
    // The first failed check of the row: its message and column; none when all pass.
    bool refuseRow();
    void SSGrid1_BeforeDelete(bool &cancel);

    PastureFields m_pasture;
    DataControl *Data1;
    BoundGrid *SSGrid1;
    ChangeFlags m_change;
};
