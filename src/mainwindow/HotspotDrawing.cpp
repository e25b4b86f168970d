/*
 * Lets the farmer draw a new pasture hotspot on the map, and highlights hotspots under the
 * pointer. A left press in edit mode starts a row in HotspotData at index HotspotCount and shows
 * the rubber band Shape2; mouse moves stretch the band. On release the frame Shape1[n] is sized,
 * the row is rewritten from the frame, and any overlap with the stored hotspots is refused.
 * storeNewHotspot then inserts the hotspot into tblPasture and counts it only after that succeeds.
 * HotspotData holds coordinates as text, relative to the picture's top, while frames and labels
 * sit in form twips, offset by Image1->topTwips().
 */
#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmEdit.h"
#include "mainwindow/frmMain.h"

#include "startup/Globals.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"

#include <QComboBox>
#include <QCoreApplication>
#include <cmath>

namespace {

// Whole twips, halves to even.
int wholeTwips(double value) { return int(std::nearbyint(value)); }
// Text that is not a number reads as 0.
int wholeTwips(const QString &text) { return wholeTwips(text.toDouble()); }

const QString NewHotspotColor = QStringLiteral("65535");
const QString NewHotspotFontSize = QStringLiteral("12");

} // namespace

// Takes each rectangle as left, top, right, bottom. Edges that only touch do not overlap:
// (0,0,10,10) and (10,0,20,10) give left 10 and right 10, so the result is false.
bool frmMain::CheckRectIntersect(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) const
{
    // Only a shared area of positive width and height is an overlap.
    const qint64 left = std::max(x1, x3), top = std::max(y1, y3);
    const qint64 right = std::min(x2, x4), bottom = std::min(y2, y4);
    return right > left && bottom > top;
}

void frmMain::startDrawing(int button, QPointF at)
{
    if (Combo3->currentIndex() < 0 || button != 1)
        return;
    // The row at HotspotCount is only a scratch row until storeNewHotspot succeeds. This limit
    // keeps that row inside HotspotData.
    if (HotspotCount >= MaxHotspots) {
        MsgBox(this, "You cannot have more than 50 hotspots on a map!", QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    HotspotRow &row = HotspotData[HotspotCount];
    row[X1Col] = QString::number(at.x());
    row[Y1Col] = QString::number(at.y());
    row[BoxColorCol] = NewHotspotColor;
    row[BoxFontSizeCol] = NewHotspotFontSize;
    DrawingHotspot = true;
    // The band starts as 1 by 1 twip at the press point, moved down by the picture's top so it
    // lies over the picture. DrawStartX and DrawStartY keep its corner rounded to whole twips.
    Shape2->setTwips(QRectF(at.x(), Image1->topTwips() + at.y(), 1, 1));
    DrawStartX = wholeTwips(Shape2->twips().left());
    DrawStartY = wholeTwips(Shape2->twips().top());
    Shape2->show();
    Shape2->raise();
    QCoreApplication::processEvents();
}

void frmMain::stretchBand(QPointF at)
{
    const double px = at.x(), py = Image1->topTwips() + at.y();
    const double sx = DrawStartX, sy = DrawStartY;
    // A pointer level with the start on either axis would give a band of zero width or height, so
    // the previous band is kept.
    if (px == sx || py == sy)
        return;
    // min and abs let the band be drawn in any direction. A start of (100, 200) and a pointer at
    // (40, 260) give left 40, top 200 and a size of 60 by 60.
    Shape2->setTwips(QRectF(std::min(px, sx), std::min(py, sy), std::abs(px - sx), std::abs(py - sy)));
}

void frmMain::Image1_MouseMove(QPointF at)
{
    if (Busy)
        return;
    if (CurrentAction == "EditHotspots") {
        Image1->setCursor(Qt::CrossCursor);
        QCoreApplication::processEvents();
        if (DrawingHotspot) {
            stretchBand(at);
            QCoreApplication::processEvents();
        }
    } else {
        // Adds the picture's top so the point is in form twips, the same coordinates the frames
        // use.
        Image1->setCursor(hover(QPointF(at.x(), Image1->topTwips() + at.y())) ? Qt::UpArrowCursor : Qt::ArrowCursor);
    }
    QCoreApplication::processEvents();
}

void frmMain::lbl1_MouseMove(int index, QPointF at)
{
    if (Busy)
        return;
    if (CurrentAction == "EditHotspots") {
        lbl1[index]->setCursor(Qt::ArrowCursor);
        return;
    }
    const QRectF label = lbl1[index]->twips();
    // The pointer position is local to the label, so the label's top-left in twips is added to
    // reach form coordinates.
    lbl1[index]->setCursor(hover(label.topLeft() + at) ? Qt::UpArrowCursor : Qt::ArrowCursor);
    QCoreApplication::processEvents();
}

// Recolours every visible hotspot. The one hitHotspot finds changes from 255 to 65535, or from any
// other colour to 255; every other hotspot returns to its stored colour. The result is true when
// the point lies over a hotspot.
bool frmMain::hover(QPointF p)
{
    const int found = hitHotspot(p);
    for (int i = 0; i < HotspotCount; ++i) {
        if (lbl1[i]->isHidden())
            continue;
        const qint64 own = HotspotData[i][BoxColorCol].toLongLong();
        const qint64 color = i == found ? (own == 255 ? 65535 : 255) : own;
        Shape1[i]->setBorderColor(color);
        lbl1[i]->setTextColor(color);
    }
    return found >= 0;
}

void frmMain::Image1_MouseUp(int button, QPointF at)
{
    if (CurrentAction != "EditHotspots")
        return;
    Shape2->hide();
    // Shape2 is hidden on every release in edit mode, even on a right-button release.
    if (button != 1 || !DrawingHotspot)
        return;
    const int n = HotspotCount;
    HotspotRow &row = HotspotData[n];
    row[X2Col] = QString::number(at.x());
    row[Y2Col] = QString::number(at.y());

    const double top = Image1->topTwips();
    // Corners are compared after rounding, but the frame's left and top take the unrounded value
    // of the smaller corner, and the size comes from the rounded difference. For example, X1
    // "100.4" and X2 "40.6" round to 100 and 41, giving left 40.6 and width 59.
    const int x1 = wholeTwips(row[X1Col]), x2 = wholeTwips(row[X2Col]);
    const int y1 = wholeTwips(row[Y1Col]), y2 = wholeTwips(row[Y2Col]);
    const double left = x1 < x2 ? row[X1Col].toDouble() : row[X2Col].toDouble();
    const double frameTop = top + (y1 < y2 ? row[Y1Col].toDouble() : row[Y2Col].toDouble());
    HotspotFrame *frame = Shape1[n];
    frame->setTwips(QRectF(left, frameTop, std::abs(x2 - x1), std::abs(y2 - y1)));
    frame->setBorderColor(row[BoxColorCol].toLongLong());

    // Rewrites the row from the frame as it now stands, so X1/Y1 become the top-left and X2/Y2 the
    // bottom-right, back in picture-relative twips.
    const QRectF f = frame->twips();
    row[X1Col] = QString::number(f.left());
    row[Y1Col] = QString::number(f.top() - top);
    row[X2Col] = QString::number(f.left() + f.width());
    row[Y2Col] = QString::number(f.top() + f.height() - top);

    // Only the HotspotCount stored hotspots are checked, and the new row at n is not among them.
    // On an overlap DrawingHotspot stays set and the row stays scratch, so the next press
    // overwrites it.
    for (int i = 0; i < HotspotCount; ++i) {
        const HotspotRow &other = HotspotData[i];
        if (CheckRectIntersect(wholeTwips(row[X1Col]), wholeTwips(row[Y1Col]), wholeTwips(row[X2Col]),
                               wholeTwips(row[Y2Col]), wholeTwips(other[X1Col]), wholeTwips(other[Y1Col]),
                               wholeTwips(other[X2Col]), wholeTwips(other[Y2Col]))) {
            MsgBox(this, "You cannot overlap hotspots! Please draw a different rectangle.", QMessageBox::Ok,
                   QMessageBox::Information);
            return;
        }
    }
    storeNewHotspot(n);
}

void frmMain::storeNewHotspot(int n)
{
    HotspotRow &row = HotspotData[n];
    HotspotFrame *frame = Shape1[n];
    PastureLabel *label = lbl1[n];
    frame->show();
    label->setTextColor(row[BoxColorCol].toLongLong());
    label->setFontSize(row[BoxFontSizeCol].toDouble());
    const QString typedName = NewPastureName;
    // A name typed beforehand is used once. With no name, the label shows the hotspot's number n +
    // 1, for example "3" for n = 2.
    label->setCaption(typedName.isEmpty() ? QString::number(n + 1) : typedName);
    centreLabel(n);
    label->show();
    label->raise();
    NewPastureName.clear();

    const QRectF f = frame->twips();
    const double top = Image1->topTwips();
    try {
        // Stores the frame as drawn, with coordinates relative to the picture's top, and the
        // label's font size rounded to a whole number.
        DB.insert("tblPasture", {"MapIndex", "BoxIndex", "BoxName", "BoxColor", "BoxFontSize", "X1", "Y1", "X2", "Y2"},
                  {CurrentMapIndex(), n, label->text(), frame->borderColor(), int(std::lround(label->fontSize())),
                   f.left(), f.top() - top, f.left() + f.width(), f.top() + f.height() - top});
    } catch (const EngineError &e) {
        // What the screen shows must match what is stored: the hotspot is taken
        // back, and the typed name waits for the next rectangle.
        frame->hide();
        label->hide();
        NewPastureName = typedName;
        MsgBox(this, e.text());
        return;
    }
    // The row is named, listed in the editing window and counted only after the insert succeeds,
    // and this ends the drawing.
    row[BoxNameCol] = label->text();
    editWindow()->addDrawnPasture(label->text(), n);
    HotspotCount = n + 1;
    DrawingHotspot = false;
}
