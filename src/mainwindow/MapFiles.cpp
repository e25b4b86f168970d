#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmEdit.h"
#include "mainwindow/frmMain.h"

#include "startup/Globals.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/InstallConfig.h"
#include "platform/Picture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <optional>

namespace {

constexpr int MaxMapName = 25;

// The file the farmer picks as the new map's picture; "" when he cancels.
QString choosePicture(QWidget *parent)
{
    QFileDialog dialog(parent, "Choose picture to use as a map");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Shows the filter's name; its last parentheses hold the patterns it lets through.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter("Picture Files (*.jpg,*.gif,*.bmp) (*.jpg *.gif *.bmp)");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

bool isReadablePicture(const QString &path)
{
    try {
        LoadPicture(path);
        return true;
    } catch (const EngineError &) {
        return false;
    }
}

} // namespace

void frmMain::mnuNewMap_Click()
{
    if (MsgBox(this, "Do you want to go to TerraServer to find an ariel photo?", QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Question) == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl(InstallConfig::aerialPhotoService()));
    QCoreApplication::processEvents();
    QThread::msleep(500);

    for (;;) {
        const QString chosen = choosePicture(this);
        if (chosen.isEmpty())
            return;
        QString target;
        if (!copyChosenPicture(chosen, target))
            return;
        if (!isReadablePicture(target)) {
            MsgBox(this, "The picture you have chosen is an invalid format or is corrupt. Please choose a different picture.",
                   QMessageBox::Ok, QMessageBox::Warning);
            continue;
        }
        askMapName(QFileInfo(target).fileName());
        return;
    }
}

bool frmMain::copyChosenPicture(const QString &chosen, QString &target)
{
    try {
        const Row max = DB.first("SELECT Max([Index]) AS MaxIndex FROM tblMap");
        const QVariant maxIndex = max.value("MaxIndex");
        const qint64 number = maxIndex.isNull() ? 1 : maxIndex.toLongLong() + 1;
        target = mapsFolderPath("Map" + QString::number(number) + chosen.right(4));
    } catch (const EngineError &e) {
        // A chosen file of a name shorter than four characters leaves a
        // folder separator in the picture's name.
        if (e.number() == ErrorNumber::BadFileName)
            MsgBox(this, errorText(e, "mnuNewMap_Click()"));
        return false;
    }
    QFile::remove(target);
    const bool copied = QFile::copy(chosen, target);
    // The farmer draws his pastures on the photo as he sees it; maps made
    // before keep their pictures, and with them their pastures' places.
    if (copied)
        TurnUpright(target);
    QCoreApplication::processEvents();
    return copied;
}

void frmMain::askMapName(const QString &pictureName)
{
    for (;;) {
        const QString name = InputBox(this, "Enter a name for this map.", "Enter Map Name");
        if (name.isEmpty())
            return;
        if (name.size() > MaxMapName) {
            MsgBox(this, "Map Name cannot be greater than 25 characters. Please input a different name.",
                   QMessageBox::Ok, QMessageBox::Warning);
            continue;
        }
        qint64 key = 0;
        try {
            key = DB.insert("tblMap", {"MapName", "Image"}, {name, pictureName});
        } catch (const EngineError &) {
            MsgBox(this, "That name is already used. Please input a different name.", QMessageBox::Ok,
                   QMessageBox::Information);
            continue;
        }
        chooseMap(addMapEntry(name, key));
        return;
    }
}

void frmMain::mnuDeleteMap_Click()
{
    if (Combo3->currentIndex() < 0)
        return;
    const QString name = Combo3->currentText();
    if (MsgBox(this, "Do you want to delete map: " + name + "?", QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Question) != QMessageBox::Yes)
        return;
    if (MsgBox(this, "Are you sure? This is not reversible.", QMessageBox::Yes | QMessageBox::No,
               QMessageBox::Question) != QMessageBox::Yes)
        return;

    const qint64 key = CurrentMapIndex();
    std::optional<EngineError> badPicture;
    try {
        // The rows go first, in one step: when they cannot be deleted the map
        // stays whole, picture included. A picture already gone does not keep
        // the rows alive, nor does a picture name that leaves the maps
        // folder, which names no file to delete.
        const Row map = DB.first("SELECT * FROM tblMap WHERE [Index] = ?", {key});
        QString picture;
        try {
            if (map.count() > 0)
                picture = mapsFolderPath(map.value("Image").toString());
        } catch (const EngineError &e) {
            badPicture = e;
        }
        Transaction deletion(DB);
        DB.execute("DELETE FROM tblPasture WHERE MapIndex = ?", {key});
        DB.execute("DELETE FROM tblMap WHERE [Index] = ?", {key});
        deletion.commit();
        if (!picture.isEmpty())
            QFile::remove(picture);
        QCoreApplication::processEvents();
    } catch (const EngineError &e) {
        MsgBox(this, errorText(e, "mnuDeleteMap_Click()"));
        return;
    }
    QCoreApplication::processEvents();
    {
        const QSignalBlocker quiet(Combo3);
        Combo3->removeItem(Combo3->currentIndex());
        Combo3->setCurrentIndex(-1);
    }
    Image1->clearPicture();
    Image1->hide();
    hideMap();
    HotspotCount = 0;
    // The map editing window lists no pasture of a map that is gone.
    frmEdit *edit = editWindow();
    edit->resetFields();
    edit->clearPastureList();
    if (badPicture)
        MsgBox(this, errorText(*badPicture, "mnuDeleteMap_Click()"));
}
