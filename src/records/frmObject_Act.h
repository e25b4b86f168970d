#pragma once

#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

class BoundCombo;
class DataControl;
class DateTimePicker;
class QPlainTextEdit;
class QPushButton;

// Records an activity done on one of the objects of the pasture clicked on the map.
class frmObject_Act : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmObject_Act(QWidget *parent);
    void fillPasture(const QString &name, const PastureKeyLookup &key) override;

private:
    // Lists the pasture's objects, none chosen.
    void showObjects(qint64 pasture);
    void cmdAdd_Click();

    PastureFields m_pasture;
    DataControl *Data1;
    BoundCombo *cboObject;
    DateTimePicker *DTPicker1;
    QPlainTextEdit *txtNotes;
    QPushButton *cmdCancel;
    QPushButton *cmdAdd;
};
