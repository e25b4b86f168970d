#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>

// Windows colour values are 0x00BBGGRR.
QColor fromWindowsColor(qint64 value);
qint64 toWindowsColor(const QColor &color);

// The map picture (Image1): the picture at its natural size, pixel for pixel.
// Mouse positions are reported in twips relative to its top-left corner, also
// beyond its edges while a button is held.
class MapPicture : public QWidget
{
    Q_OBJECT
public:
    explicit MapPicture(QWidget *parent);

    void setPicture(const QPixmap &picture);
    void clearPicture();
    bool hasPicture() const { return !m_picture.isNull(); }
    // Picture size in twips; an empty picture has none.
    QSizeF sizeTwips() const;
    // Top edge in the main window's client area, in twips.
    double topTwips() const { return m_topTwips; }
    void setTopTwips(double top);

signals:
    // Button is the mouse-button mask: 1 left, 2 right, 4 middle.
    void mouseDown(int button, QPointF twips);
    void mouseMove(QPointF twips);
    void mouseUp(int button, QPointF twips);
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    double m_topTwips = 0;
};

// A hotspot frame (Shape1) or the rubber band (Shape2): a rectangle border
// over the picture, transparent inside and to the mouse. Its place is kept
// in twips, as the hit rule compares twips.
class HotspotFrame : public QWidget
{
    Q_OBJECT
public:
    HotspotFrame(QWidget *parent, Qt::PenStyle style);

    QRectF twips() const { return m_twips; }
    void setTwips(const QRectF &twips);
    qint64 borderColor() const { return m_color; }
    void setBorderColor(qint64 windowsColor);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QRectF m_twips;
    qint64 m_color = 255;
    Qt::PenStyle m_style;
};

// A pasture's name label (lbl1): sized to its text, placed in twips.
class PastureLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PastureLabel(QWidget *parent);

    QRectF twips() const;
    void moveTwips(double left, double top);
    qint64 textColor() const { return m_color; }
    void setTextColor(qint64 windowsColor);
    void setFontSize(double points);
    double fontSize() const { return font().pointSizeF(); }
    void setCaption(const QString &caption);

signals:
    void clicked();
    // Position in twips relative to the label.
    void mouseMove(QPointF twips);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPointF m_topLeft;
    qint64 m_color = 255;
    bool m_pressed = false;
};
