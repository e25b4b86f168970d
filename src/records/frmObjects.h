#pragma once

#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

class BoundGrid;
class DataControl;

// The objects kept in the pasture clicked on the map.
class frmObjects : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmObjects(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

protected:
    void activated() override;
    void closing() override;

private:
    PastureFields m_pasture;
    DataControl *Data1;
    BoundGrid *SSGrid1;
};
