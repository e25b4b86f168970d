#pragma once

#include "windowkit/ToolWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The map editing window: names the next pasture to be drawn, changes a
// pasture's name, colour and label size, deletes pastures and renames the map.
class frmEdit : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmEdit(QWidget *parent);

    // What the map view does to the window whenever a map is shown.
    void resetFields();
    void clearPastureList();
    void addPasture(const QString &name, int boxIndex);
    // A hotspot just drawn: listed and chosen, which loads it into the fields.
    void addDrawnPasture(const QString &name, int boxIndex);

protected:
    void closing() override;

private:
    void cmdAdd_Click();
    void Combo1_Click();
    void cmdSave_Click();
    void saveOnePasture(int boxIndex, qint64 map);
    void saveAllPastures(qint64 map);
    void cmdDelete_Click();
    void cmdEditMapName_Click();

    QPushButton *cmdAdd;
    QComboBox *Combo1;
    QLineEdit *Text1;
    QComboBox *Combo2;
    QComboBox *Combo4;
    QPushButton *cmdEditMapName;
    QPushButton *cmdCancel;
    QPushButton *cmdDelete;
    QPushButton *cmdSave;
};
