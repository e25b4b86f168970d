#pragma once

#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

class QPushButton;

// Records an observation of the pasture clicked on the map.
class frmObservations : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmObservations(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

private:
    PastureFields m_pasture;
    QPushButton *cmdAdd;
};
