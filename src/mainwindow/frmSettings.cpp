/*
 * Builds the settings dialog with positions in twips, fills it from the stored settings, and on OK
 * checks the date and writes each setting back. The constructor makes every control before calling
 * Form_Load, because Form_Load writes into them. cmdOK_Click saves in a fixed order: borders, date
 * and unit first, then latitude, then longitude. It accepts the dialog only when both hemispheres
 * are chosen. Cancel rejects the dialog and saves nothing.
 */
#include "mainwindow/frmSettings.h"
#include "helpsystem/HelpMovies.h"
#include "windowkit/SharedState.h"

#include "startup/DateText.h"
#include "startup/SettingsStore.h"

#include "platform/ChoiceOnly.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A frame of two choices that exclude each other as siblings; neither is
// chosen until the stored setting or the farmer chooses one.
void choiceFrame(QWidget *parent, const QString &objectName, const QString &title, int left,
                 const QString &arrayName, const QStringList &captions, QRadioButton *buttons[2])
{
    // Both buttons are children of the same group box, so Qt's auto-exclusive radio buttons make
    // choosing one unchoose the other. The caller's two-entry array receives the pointers, and
    // Form_Load and cmdOK_Click read them later.
    auto *frame = new QGroupBox(title, parent);
    frame->setObjectName(objectName);
    setGeometryTwips(frame, left, 1620, 1935, 1095);
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new QRadioButton(captions[i], frame);
        // Names the buttons per index, such as optLat(0) and optLat(1).
        buttons[i]->setObjectName(arrayName + "(" + QString::number(i) + ")");
        // Each button sits 360 twips below the one before: the first at 330, the second at 690.
        setGeometryTwips(buttons[i], 240, 330 + i * 360, 1455, 285);
    }
}

} // namespace

frmSettings::frmSettings(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmSettings");
    setWindowTitle("Settings");
    installHelpKey(this);
    setModal(true);
    // The size is fixed, so the twip positions below keep their layout whatever the screen.
    setFixedSize(Twips::toPx(QSize(4455, 3555)));

    Check1 = new QCheckBox("Show hotspot borders", this);
    Check1->setObjectName("Check1");
    setGeometryTwips(Check1, 240, 240, 3975, 285);

    auto *dateLabel = new QLabel("Season Start Date", this);
    dateLabel->setObjectName("Label1");
    setGeometryTwips(dateLabel, 240, 720, 1695, 285);
    txtStartDateSeason = new QLineEdit(this);
    txtStartDateSeason->setObjectName("txtStartDateSeason");
    setGeometryTwips(txtStartDateSeason, 2040, 690, 2175, 315);
    dateLabel->setBuddy(txtStartDateSeason);

    auto *unitLabel = new QLabel("Area Unit", this);
    unitLabel->setObjectName("Label2");
    setGeometryTwips(unitLabel, 240, 1170, 1695, 285);
    // An editable box (its line read-only, as in every pick-only list), so that
    // a stored unit that is neither list word is still shown as it is and OK
    // stores it back.
    cboUnit = new QComboBox(this);
    cboUnit->setObjectName("cboUnit");
    cboUnit->setEditable(true);
    discardTyping(cboUnit);
    setGeometryTwips(cboUnit, 2040, 1140, 2175, 315);
    unitLabel->setBuddy(cboUnit);

    // Latitude starts at 240 twips and longitude at 2280, each 1935 wide. The frames therefore sit
    // side by side, 2280 - (240 + 1935) = 105 twips apart.
    choiceFrame(this, "Frame1", "Latitude", 240, "optLat", {"North", "South"}, optLat);
    choiceFrame(this, "Frame2", "Longitude", 2280, "optLong", {"East", "West"}, optLong);

    auto *cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    setGeometryTwips(cmdOK, 1200, 2940, 1455, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmSettings::cmdOK_Click);

    auto *cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    setGeometryTwips(cmdCancel, 2760, 2940, 1455, 375);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Centring comes last, after the fixed size is set.
    Form_Load();
    centreOnScreen(this);
}

void frmSettings::Form_Load()
{
    // The flag in memory is what the map shows, whatever the stored text says.
    Check1->setChecked(ShowBorders);
    // The date is shown as stored; it is checked only when OK is pressed.
    txtStartDateSeason->setText(GetDBSetting(SettingKey::StartDateSeason));

    const QString unit = GetDBSetting(SettingKey::Unit);
    cboUnit->clear();
    cboUnit->addItems({"Acre", "Hect"});
    showText(cboUnit, unit);

    const QString latitude = GetDBSetting(SettingKey::Latitude);
    // Any stored value other than N or S leaves both buttons unchosen, so OK will then ask for a
    // latitude.
    if (latitude == "N")
        optLat[0]->setChecked(true);
    else if (latitude == "S")
        optLat[1]->setChecked(true);
    const QString longitude = GetDBSetting(SettingKey::Longitude);
    // The same holds for longitude: only E or W chooses a button.
    if (longitude == "E")
        optLong[0]->setChecked(true);
    else if (longitude == "W")
        optLong[1]->setChecked(true);
}

void frmSettings::cmdOK_Click()
{
    // An empty date gets its own message before IsDate runs. Either failure puts focus back in the
    // date box and saves nothing at all.
    if (txtStartDateSeason->text().isEmpty()) {
        MsgBox(this, "Please fill in a season start date!", QMessageBox::Ok, QMessageBox::Warning);
        txtStartDateSeason->setFocus();
        return;
    }
    if (!IsDate(txtStartDateSeason->text())) {
        MsgBox(this, "Start date of season must be a valid date!", QMessageBox::Ok, QMessageBox::Warning);
        txtStartDateSeason->setFocus();
        return;
    }

    const bool showBorders = Check1->isChecked();
    // The flag is stored as the text True or False and is also set in memory, so the map follows
    // it without rereading the setting.
    SaveDBSetting(SettingKey::ShowBoxes, showBorders ? "True" : "False");
    ShowBorders = showBorders;
    SaveDBSetting(SettingKey::StartDateSeason, txtStartDateSeason->text());
    // currentText is whatever the box shows, including a stored unit that is neither list word.
    SaveDBSetting(SettingKey::Unit, cboUnit->currentText());

    // A missing hemisphere keeps the dialog open; what is saved above stays saved.
    QString latitude;
    if (optLat[0]->isChecked())
        latitude = "N";
    else if (optLat[1]->isChecked())
        latitude = "S";
    else {
        MsgBox(this, "Please set your Latitude (North or South) for GPS! ", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    SaveDBSetting(SettingKey::Latitude, latitude);

    QString longitude;
    if (optLong[0]->isChecked())
        longitude = "E";
    else if (optLong[1]->isChecked())
        longitude = "W";
    else {
        MsgBox(this, "Please set your Longitude (East or West) for GPS!", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    SaveDBSetting(SettingKey::Longitude, longitude);

    // Reached only once both hemispheres have been saved.
    accept();
}
