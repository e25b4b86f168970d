#pragma once

#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

class QPushButton;

// Adds animals to the pasture clicked on the map.
class frmAddAnimals : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmAddAnimals(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

private:
    PastureFields m_pasture;
    QPushButton *cmdAdd;
};
