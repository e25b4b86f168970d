/*
 * Qt widgets that sit on the main window's map: the picture, the rectangle frames drawn over it
 * and the pasture name labels. Each one stores its place in twips next to the whole-pixel geometry
 * Qt lays it out with, so callers compare positions in twips. Mouse input on the picture and the
 * labels becomes signals that carry twips. Colours go in and out as Windows colour integers
 * through the two conversion helpers.
 */
#include "mainwindow/MapWidgets.h"

#include "platform/Twips.h"

#include <QMouseEvent>
#include <QPainter>

QColor fromWindowsColor(qint64 value)
{
    // The lowest byte is red, the next is green and the third is blue, and any bits above 24 are
    // dropped. For example, 0x123456 gives red 0x56, green 0x34 and blue 0x12.
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

qint64 toWindowsColor(const QColor &color)
{
    // This is the inverse of fromWindowsColor: red 0x56, green 0x34 and blue 0x12 give 0x56 +
    // 0x3400 + 0x120000 = 0x123456.
    return color.red() + 256 * color.green() + 65536 * qint64(color.blue());
}

namespace {
int buttonMask(Qt::MouseButtons buttons)
{
    // Any button not listed here adds nothing, so a press of any other button reports 0.
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
           | (buttons & Qt::MiddleButton ? 4 : 0);
}

QPointF toTwips(const QPointF &px) { return px * Twips::PerPixel; }
}

MapPicture::MapPicture(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void MapPicture::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    resize(picture.size());
    update();
}

void MapPicture::clearPicture()
{
    m_picture = QPixmap();
    resize(0, 0);
    update();
}

QSizeF MapPicture::sizeTwips() const
{
    return QSizeF(Twips::fromPx(m_picture.size()));
}

void MapPicture::setTopTwips(double top)
{
    m_topTwips = top;
    // Only the y position moves. The unrounded twips value is kept because the hit rule compares
    // twips, not pixels.
    move(0, Twips::toPx(top));
}

void MapPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
    // The fixed single border, drawn over the picture's edge so that
    // coordinates stay those of the picture itself.
    p.setPen(palette().color(QPalette::Dark));
    // Shrinking the rectangle by one pixel keeps a one-pixel pen's right and bottom lines inside
    // the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MapPicture::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown(buttonMask(event->button()), toTwips(event->position()));
}

void MapPicture::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(toTwips(event->position()));
}

void MapPicture::mouseReleaseEvent(QMouseEvent *event)
{
    // This is taken before mouseUp is emitted, so a handler that resizes or clears the picture
    // does not decide whether clicked follows.
    const bool over = rect().contains(event->position().toPoint());
    emit mouseUp(buttonMask(event->button()), toTwips(event->position()));
    if (over)
        emit clicked();
}

HotspotFrame::HotspotFrame(QWidget *parent, Qt::PenStyle style) : QWidget(parent), m_style(style)
{
    // Mouse events pass through to the widget beneath, so a click inside a frame reaches the
    // picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void HotspotFrame::setTwips(const QRectF &twips)
{
    m_twips = twips;
    // Each side gets one extra pixel because paintEvent draws the border one pixel in from the
    // right and bottom. A frame 10 pixels wide becomes an 11-pixel widget whose border runs from 0
    // to 10. The minimum of 1 keeps a zero-size frame a valid widget.
    setGeometry(Twips::toPx(twips.left()), Twips::toPx(twips.top()), std::max(1, Twips::toPx(twips.width()) + 1),
                std::max(1, Twips::toPx(twips.height()) + 1));
}

void HotspotFrame::setBorderColor(qint64 windowsColor)
{
    m_color = windowsColor;
    update();
}

void HotspotFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(fromWindowsColor(m_color), 1, m_style));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

PastureLabel::PastureLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    QFont f("Arial Narrow");
    f.setPointSize(12);
    f.setBold(true);
    setFont(f);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setTextColor(255);
    hide();
}

QRectF PastureLabel::twips() const
{
    return QRectF(m_topLeft, QSizeF(Twips::fromPx(size())));
}

void PastureLabel::moveTwips(double left, double top)
{
    m_topLeft = QPointF(left, top);
    move(Twips::toPx(left), Twips::toPx(top));
}

void PastureLabel::setTextColor(qint64 windowsColor)
{
    m_color = windowsColor;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, fromWindowsColor(windowsColor));
    setPalette(pal);
}

void PastureLabel::setFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
    adjustSize();
}

void PastureLabel::setCaption(const QString &caption)
{
    setText(caption);
    adjustSize();
}

void PastureLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void PastureLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press on this label and then a left release still inside it. m_pressed
    // is cleared either way, so a later stray release does not count.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

void PastureLabel::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(toTwips(event->position()));
}
