#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The program options: hotspot borders, season start date, area unit and the
// farm's hemisphere for GPS positions.
class frmSettings : public QDialog
{
    Q_OBJECT
public:
    explicit frmSettings(QWidget *parent = nullptr);

private:
    void Form_Load();
    void cmdOK_Click();

    QCheckBox *Check1;
    QLineEdit *txtStartDateSeason;
    QComboBox *cboUnit;
    QRadioButton *optLat[2];
    QRadioButton *optLong[2];
};
