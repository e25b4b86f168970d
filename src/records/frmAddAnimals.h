#pragma once

#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

class BoundCombo;
class DataControl;
class DateTimePicker;
class QLineEdit;
class QPushButton;

// Adds animals to the pasture clicked on the map: one open batch of one type.
class frmAddAnimals : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmAddAnimals(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdAdd_Click();
    // The count as a whole number, or the message that refuses it.
    QString checkCount(qint64 &count) const;

    PastureFields m_pasture;
    DataControl *Data1;
    DateTimePicker *DTPicker1;
    BoundCombo *cboAnimalType;
    QLineEdit *txtCount;
    QPushButton *cmdAdd;
    QPushButton *cmdCancel;
};
