/*
 * Loads the map chosen in Combo3 onto the form: its picture, then one frame and one label for each
 * of its rows in tblPasture. ChangeMap resets the count and the editing window's fields. For a map
 * that is found, it saves the combo position as the last map, shows the picture, rebuilds the
 * pasture list and calls showHotspot for each row in BoxIndex order. fitToPicture then enlarges
 * the form to fit the picture. showHotspot places widgets by the row's BoxIndex, while HotspotData
 * is filled in order by position n.
 */
#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmEdit.h"
#include "mainwindow/frmMain.h"

#include "startup/Globals.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/Picture.h"
#include "platform/ProgramFolder.h"
#include "platform/UserSettings.h"
#include "platform/WindowGeometry.h"

#include <QComboBox>
#include <QCoreApplication>

QString mapsFolderPath(const QString &file)
{
    // The name passes through plainFileName before it is joined under "maps/"; the picture's
    // description is given for any error that call raises.
    return programPath("maps/" + plainFileName(file, "the map picture \"" + file + "\""));
}

void frmMain::ChangeMap()
{
    // Once the new picture is on screen, a later failure leaves it shown, together with any
    // hotspots already placed.
    bool pictureShown = false;
    try {
        HotspotCount = 0;
        frmEdit *edit = editWindow();
        edit->resetFields();

        const Row map = DB.first("SELECT * FROM tblMap WHERE [Index] = ?", {CurrentMapIndex()});
        if (map.count() == 0) {
            Image1->clearPicture();
            Image1->hide();
        } else {
            SaveSetting(appTitle(), "Setting", "LastMap", QString::number(Combo3->currentIndex()));
            Image1->setPicture(QPixmap::fromImage(LoadPicture(mapsFolderPath(map.value("Image").toString()))));
            Image1->show();
            pictureShown = true;

            hideMap();
            edit->clearPastureList();
            const Rows hotspots =
                DB.query("SELECT * FROM tblPasture WHERE MapIndex = ? ORDER BY BoxIndex", {CurrentMapIndex()});
            // "--ALL--", with index -1, heads the list only when the map has pastures.
            if (!hotspots.isEmpty())
                edit->addPasture("--ALL--", -1);
            for (const Row &row : hotspots)
                showHotspot(HotspotCount, row);
        }
        QCoreApplication::processEvents();
        fitToPicture();
    } catch (const EngineError &e) {
        if (!pictureShown) {
            // Nothing of the previous map may stay on screen to be clicked as a
            // pasture of the map now chosen.
            hideMap();
            Image1->clearPicture();
            Image1->hide();
        }
        if (e.number() == ErrorNumber::InvalidPicture)
            MsgBox(this, "The picture you have chosen is an invalid format or is corrupt. Please delete this map and try again.",
                   QMessageBox::Ok, QMessageBox::Warning);
        else
            MsgBox(this, errorText(e, "frmMain.ChangeMap()"));
    }
}

void frmMain::showHotspot(int n, const Row &row)
{
    const int boxIndex = row.value("BoxIndex").toInt();
    // Checked before any widget changes, so a bad row throws into ChangeMap's handler before
    // anything of it is shown.
    if (n >= MaxHotspots || boxIndex < 0 || boxIndex >= MaxHotspots)
        throw EngineError(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
    const QString name = row.value("BoxName").toString();
    const double x1 = row.value("X1").toDouble(), y1 = row.value("Y1").toDouble();
    const double x2 = row.value("X2").toDouble(), y2 = row.value("Y2").toDouble();
    const qint64 color = row.value("BoxColor").toLongLong();
    const int fontSize = row.value("BoxFontSize").toInt();

    editWindow()->addPasture(name, boxIndex);

    HotspotFrame *frame = Shape1[boxIndex];
    // Stored coordinates are relative to the picture's top, so topTwips is added to place the
    // frame in form twips.
    frame->setTwips(QRectF(x1, Image1->topTwips() + y1, x2 - x1, y2 - y1));
    frame->setBorderColor(color);
    frame->setVisible(CurrentAction == "EditHotspots" || ShowBorders);

    PastureLabel *label = lbl1[boxIndex];
    label->setCaption(name);
    label->setFontSize(fontSize);
    centreLabel(boxIndex);
    label->setTextColor(color);
    label->show();
    label->raise();

    // Coordinates are kept as the stored text; colour and font size are kept as their numbers
    // turned into text.
    HotspotData[n] = {name, row.value("X1").toString(), row.value("Y1").toString(), row.value("X2").toString(),
                      row.value("Y2").toString(), QString::number(color), QString::number(fontSize)};
    HotspotCount = n + 1;
}

void frmMain::centreLabel(int boxIndex)
{
    const QRectF frame = Shape1[boxIndex]->twips();
    const QRectF label = lbl1[boxIndex]->twips();
    // Centres the label on the frame. A frame with left 100 and width 400 and a label 120 wide
    // give a label left of 100 + 200 - 60 = 240.
    lbl1[boxIndex]->moveTwips(frame.left() + frame.width() * 0.5 - label.width() * 0.5,
                              frame.top() + frame.height() * 0.5 - label.height() * 0.5);
}

void frmMain::hideMap()
{
    for (int i = 0; i < MaxHotspots; ++i) {
        Shape1[i]->hide();
        lbl1[i]->hide();
    }
}

void frmMain::fitToPicture()
{
    const QSizeF picture = Image1->sizeTwips();
    const double top = Image1->topTwips();
    // Each side grows only when the picture outgrows the design size, so the form never drops
    // below DesignWidth by DesignHeight. For example, a 9000-twip picture wider than DesignWidth
    // gives a width of 9150.
    const int width = picture.width() > DesignWidth ? int(picture.width()) + 150 : DesignWidth;
    const int height = top + picture.height() > DesignHeight ? int(top + picture.height()) + 705 : DesignHeight;
    setOuterSizeTwips(this, {width, height});
}
