#pragma once

#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

#include <QList>

class QLineEdit;
class QPushButton;

// The characteristics of the pasture clicked on the map.
class frmPastureInfo : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmPastureInfo(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

private:
    // Fills the boxes from the pasture's characteristics row; all empty without one.
    void showCharacteristics(qint64 pasture);

    PastureFields m_pasture;
    QList<QLineEdit *> m_boxes;
    QPushButton *cmdSave;
};
