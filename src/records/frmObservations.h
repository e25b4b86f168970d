#pragma once

#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

class BoundCombo;
class DataControl;
class DateTimePicker;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Records an observation of the pasture clicked on the map; a type name not
// yet in the list of observation types may be added to it on the spot.
class frmObservations : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmObservations(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

private:
    void cmdAdd_Click();
    // The value as a number (Null when empty), or false when it is none.
    bool readValue(QVariant &value) const;
    // Finds the typed type or adds it when the farmer agrees; false when the
    // observation is not to be recorded.
    bool typeIsListed(const QString &type);

    PastureFields m_pasture;
    DataControl *Data1;
    DateTimePicker *DTPicker1;
    BoundCombo *cboObservationType;
    QLineEdit *txtValue;
    QPlainTextEdit *txtNotes;
    QPushButton *cmdCancel;
    QPushButton *cmdAdd;
};
