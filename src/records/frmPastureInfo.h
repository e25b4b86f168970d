#pragma once

#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

// The characteristics of the pasture clicked on the map: one row per pasture.
class frmPastureInfo : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmPastureInfo(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

protected:
    void activated() override;

private:
    // Fills the boxes from the pasture's characteristics row; all empty without one.
    void showCharacteristics(qint64 pasture);
    void cmdSave_Click();

    PastureFields m_pasture;
    QLabel *lblSize;
    QList<QLineEdit *> m_boxes;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;
};
