/*
 * Paints the button-bar icons in code. toolbarIcon looks the key up in the Pictures table and runs
 * the matching function on a transparent 32 by 32 pixmap with antialiasing on. Each draw function
 * builds its scene from small shape helpers that work in that 32-unit square. Helpers that rotate
 * or scale save and restore the painter, so they can be combined freely. An unknown key gives a
 * null icon.
 */
#include "mainwindow/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <utility>

namespace {

constexpr int IconSize = 32;

const QColor Ink(0x3a, 0x3a, 0x3a);
const QColor Wool(0xf6, 0xf4, 0xee);
const QColor Grass(0x5c, 0xa8, 0x3c);
const QColor DarkGrass(0x3c, 0x7a, 0x26);
const QColor Fence(0x8b, 0x5a, 0x2b);
const QColor Paper(0xfd, 0xfd, 0xfa);
const QColor Water(0x4a, 0x90, 0xd9);
const QColor Steel(0x9a, 0xa3, 0xab);
const QColor Go(0x2e, 0xa0, 0x3a);
const QColor Stop(0xd9, 0x33, 0x2b);
const QColor Orange(0xe0, 0x7b, 0x1a);

QPen outline(const QColor &colour, qreal width = 1.2)
{
    // Round caps and joins keep stroke ends and corners soft at this small size.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheep facing left, its woolly body a cloud of circles, drawn a little small to leave the
// lower right corner to a sign.
void sheep(QPainter &p)
{
    p.save();
    // Scaling by 0.92 pulls the drawing toward the top-left corner, so a point at 30 lands at
    // 27.6. This leaves room for the badge.
    p.scale(0.92, 0.92);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // The legs go first, so the puffs drawn next cover their tops.
    for (qreal x : {11.0, 15.0, 21.0, 25.0})
        p.drawRoundedRect(QRectF(x, 18, 2.4, 9), 1, 1);

    // Every puff is outlined first and all are filled afterwards, so only the cloud's rim shows;
    // the middle puff keeps the rim from showing through where the others barely meet.
    const std::pair<QPointF, qreal> puffs[] = {{{12, 14}, 4.5},  {{16.5, 10.5}, 5}, {{22.5, 10.5}, 5},
                                               {{27, 14.5}, 4},   {{22.5, 18}, 4.5}, {{16, 18}, 4.5},
                                               {{19.5, 14}, 5}};
    const qreal rim = 1.2;
    // There are two passes. A puff of radius 4.5 is first filled in ink at 5.7, then in wool at
    // 4.5. This leaves a 1.2-unit dark rim only where no other puff covers it.
    for (const auto &[colour, grow] : {std::pair(Ink, rim), std::pair(Wool, 0.0)}) {
        p.setBrush(colour);
        for (const auto &[centre, radius] : puffs)
            p.drawEllipse(centre, radius + grow, radius + grow);
    }

    p.setBrush(Ink);
    p.drawEllipse(QPointF(9.5, 8.5), 3.2, 1.6);
    p.save();
    // The head ellipse is tilted 20 degrees about its own centre, so the rotation happens in a
    // translated, saved frame.
    p.translate(6.5, 12.5);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 3.6, 4.8);
    p.restore();
    p.setBrush(Wool);
    p.drawEllipse(QPointF(5, 11), 0.9, 0.9);
    // This undoes the 0.92 scale, so the badge is drawn at full size.
    p.restore();
}

// A round sign in the lower right corner: a plus or a minus on a coloured disc.
void badge(QPainter &p, const QColor &colour, bool plus)
{
    // With radius 7 the disc spans 17.5 to 31.5, just inside the icon. The white ring sets it off
    // from the picture beneath.
    const QPointF centre(24.5, 24.5);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    p.drawEllipse(centre, 7, 7);
    p.setPen(outline(Qt::white, 2.6));
    p.drawLine(centre - QPointF(3.8, 0), centre + QPointF(3.8, 0));
    if (plus)
        p.drawLine(centre - QPointF(0, 3.8), centre + QPointF(0, 3.8));
}

// A fenced field: grass inside a rail with a post at each corner.
void pasture(QPainter &p, const QRectF &field)
{
    p.setPen(outline(Fence, 1.6));
    p.setBrush(Grass);
    p.drawRect(field);
    p.setPen(Qt::NoPen);
    p.setBrush(Fence);
    // Each post is a 3.2-unit square centred on a corner of the field.
    for (const QPointF &corner : {field.topLeft(), field.topRight(), field.bottomLeft(), field.bottomRight()})
        p.drawRect(QRectF(corner - QPointF(1.6, 1.6), QSizeF(3.2, 3.2)));
}

// A thick arrow along `path`, its head pointing the way the path ends.
void arrow(QPainter &p, const QPainterPath &path, const QColor &colour)
{
    const QPointF end = path.pointAtPercent(1);
    // angleAtPercent gives a counter-clockwise angle in degrees, but rotate turns clockwise on
    // screen, so the angle is negated.
    const qreal angle = path.angleAtPercent(1);
    p.setPen(outline(colour, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.save();
    p.translate(end);
    p.rotate(-angle);
    p.setPen(outline(colour, 1));
    p.setBrush(colour);
    // The head points along +x. Its tip sits 2.5 units past the path's end, so it covers the
    // shaft's round cap.
    p.drawPolygon(QPolygonF({QPointF(2.5, 0), QPointF(-4, -4.5), QPointF(-4, 4.5)}));
    p.restore();
}

// A sheet of paper with its upper right corner folded.
void sheet(QPainter &p, const QRectF &r, const QColor &colour)
{
    const qreal fold = 6;
    p.setPen(outline(Ink));
    p.setBrush(colour);
    // The outline skips the top-right corner and cuts it at fold units along each edge. The darker
    // triangle below fills the flap.
    p.drawPolygon(QPolygonF({r.topLeft(), r.topRight() - QPointF(fold, 0), r.topRight() + QPointF(0, fold),
                             r.bottomRight(), r.bottomLeft()}));
    p.setBrush(colour.darker(115));
    p.drawPolygon(QPolygonF({r.topRight() - QPointF(fold, 0), r.topRight() + QPointF(-fold, fold),
                             r.topRight() + QPointF(0, fold)}));
}

// Writing lines from `left` to `right`, the first at `top`, `gap` apart.
void lines(QPainter &p, qreal left, qreal right, qreal top, qreal gap, int count, const QColor &colour)
{
    p.setPen(outline(colour, 1.4));
    // For example, a count of 2, a top of 8 and a gap of 3.5 draw lines at y 8 and y 11.5.
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * gap), QPointF(right, top + i * gap));
}

// A yellow pencil writing at `tip`, its body pointing up and to the right.
void pencil(QPainter &p, const QPointF &tip)
{
    p.save();
    p.translate(tip);
    // After the turn of -45 degrees, +x runs from the tip up and to the right. The cone (0 to 6),
    // the body (6 to 17) and the end cap (17 to 20.5) are laid out along that axis.
    p.rotate(-45);
    p.setPen(outline(Ink, 1));
    p.setBrush(QColor(0xf2, 0xc1, 0x2e));
    p.drawRect(QRectF(6, -2.6, 11, 5.2));
    p.setBrush(QColor(0xf0, 0x9c, 0xa8));
    p.drawRoundedRect(QRectF(17, -2.6, 3.5, 5.2), 1.2, 1.2);
    p.setBrush(QColor(0xe8, 0xc9, 0x9b));
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(6, -2.6), QPointF(6, 2.6)}));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(2.2, -1), QPointF(2.2, 1)}));
    p.restore();
}

// A row of grass blades standing on `ground`.
void grass(QPainter &p, qreal ground)
{
    p.setPen(outline(DarkGrass, 1.6));
    // Starting at 2 in steps of 3.5 gives tufts at 2, 5.5, and so on up to 30, nine in all. Each
    // tuft has two blades leaning opposite ways.
    for (qreal x = 2; x < 31; x += 3.5) {
        p.drawLine(QPointF(x, ground), QPointF(x - 1.5, ground - 7));
        p.drawLine(QPointF(x + 1, ground), QPointF(x + 2.5, ground - 5));
    }
}

void drawAdd(QPainter &p)
{
    sheep(p);
    badge(p, Go, true);
}

void drawRemove(QPainter &p)
{
    sheep(p);
    badge(p, Stop, false);
}

void drawMove(QPainter &p)
{
    pasture(p, QRectF(2.5, 16.5, 11, 11));
    pasture(p, QRectF(18.5, 16.5, 11, 11));
    QPainterPath path(QPointF(8, 13));
    // The control point lies above the icon's top edge, so the curve arches from above the left
    // field to above the right one.
    path.quadTo(QPointF(16, -1), QPointF(23, 11));
    arrow(p, path, Orange);
}

void drawSummary(QPainter &p)
{
    sheet(p, QRectF(5.5, 2.5, 21, 27), Paper);
    lines(p, 9, 19, 8, 3.5, 2, Ink);
    const std::pair<qreal, QColor> bars[] = {{6, Water}, {10, Grass}, {4, Orange}};
    qreal x = 9.5;
    p.setPen(Qt::NoPen);
    for (const auto &[height, colour] : bars) {
        p.setBrush(colour);
        // The bars stand on y 26 at x 9.5, 14.1 and 18.7, each 3.6 units wide.
        p.drawRect(QRectF(x, 26 - height, 3.6, height));
        x += 4.6;
    }
    p.setPen(outline(Ink, 1));
    p.drawLine(QPointF(8.5, 26.5), QPointF(23.5, 26.5));
}

void drawNotes(QPainter &p)
{
    sheet(p, QRectF(3.5, 4.5, 19, 25), QColor(0xff, 0xf1, 0x9a));
    lines(p, 7, 19, 12, 4, 4, QColor(0x6a, 0x8f, 0xc8));
    p.setPen(outline(Ink, 1.4));
    p.setBrush(Qt::white);
    // Three rings, at x 7.5, 11.5 and 15.5, straddle the sheet's top edge at y 4.5.
    for (qreal x = 7.5; x < 18; x += 4)
        p.drawEllipse(QPointF(x, 4.5), 1.4, 2.4);
    pencil(p, QPointF(15, 27));
}

void drawObservations(QPainter &p)
{
    grass(p, 30);
    const QPointF lens(13, 13);
    p.setPen(outline(Ink, 4.5));
    // The handle is drawn before the lens, so the lens covers its rounded inner end.
    p.drawLine(lens + QPointF(6.5, 6.5), QPointF(28, 28));
    p.setPen(outline(Ink, 2.6));
    p.setBrush(QColor(0xbf, 0xe3, 0xff, 0xc8));
    p.drawEllipse(lens, 9, 9);
    p.setPen(outline(Qt::white, 1.6));
    // Arc angles are in sixteenths of a degree. The highlight starts at 100 degrees and sweeps 60
    // degrees counter-clockwise, across the upper left of the lens.
    p.drawArc(QRectF(lens - QPointF(6, 6), QSizeF(12, 12)), 100 * 16, 60 * 16);
}

// A water trough on its legs with a spanner laid across it.
void drawObjectActivities(QPainter &p)
{
    p.setPen(outline(Ink, 2));
    p.drawLine(QPointF(8, 24), QPointF(7, 29));
    p.drawLine(QPointF(24, 24), QPointF(25, 29));
    p.setPen(outline(Ink));
    p.setBrush(Steel);
    p.drawPolygon(QPolygonF({QPointF(2.5, 14.5), QPointF(29.5, 14.5), QPointF(26, 25), QPointF(6, 25)}));
    p.setPen(outline(Steel.darker(130), 1));
    for (qreal x = 9; x < 25; x += 4.5)
        p.drawLine(QPointF(x, 19), QPointF(x, 24));
    p.setPen(outline(Ink));
    p.setBrush(Water);
    p.drawRect(QRectF(3.5, 14.5, 25, 3));
    p.setPen(outline(Qt::white, 1));
    p.drawLine(QPointF(6, 16), QPointF(10, 16));
    p.drawLine(QPointF(22, 16), QPointF(26, 16));

    p.save();
    p.translate(9, 20);
    p.rotate(-45);
    QPainterPath spanner;
    // Winding fill and simplified() merge the handle and the head into one outline. Subtracting
    // the jaw, which reaches past the head's edge, then cuts an open notch instead of leaving
    // overlapping edges.
    spanner.setFillRule(Qt::WindingFill);
    spanner.addRoundedRect(QRectF(0, -2, 14, 4), 2, 2);
    spanner.addEllipse(QPointF(16, 0), 5, 5);
    QPainterPath jaw;
    jaw.addRect(QRectF(16, -1.8, 6, 3.6));
    p.setPen(outline(Ink));
    p.setBrush(QColor(0xd0, 0xd6, 0xdc));
    p.drawPath(spanner.simplified().subtracted(jaw));
    p.restore();
}

// A folded map with a river, a dashed frame being drawn on it and the pencil drawing it.
void drawEditHotspots(QPainter &p)
{
    // The top and bottom edges zigzag to show the folds, with creases at x 11 and x 20.
    const QPolygonF map({QPointF(2, 6), QPointF(11, 3), QPointF(20, 6), QPointF(29, 3), QPointF(29, 26),
                         QPointF(20, 29), QPointF(11, 26), QPointF(2, 29)});
    p.setPen(outline(Ink));
    p.setBrush(QColor(0xcf, 0xe8, 0xb0));
    p.drawPolygon(map);
    p.setPen(outline(Ink.lighter(170), 1));
    p.drawLine(QPointF(11, 3), QPointF(11, 26));
    p.drawLine(QPointF(20, 6), QPointF(20, 29));
    QPainterPath river(QPointF(2.5, 22));
    river.cubicTo(QPointF(10, 16), QPointF(16, 28), QPointF(28.5, 18));
    p.setPen(outline(Water, 2));
    p.drawPath(river);
    QPen dashes(Stop, 1.6, Qt::DashLine);
    // Dash pattern units are pen widths, so at width 1.6 the values 2 and 1.5 give 3.2-unit dashes
    // and 2.4-unit gaps.
    dashes.setDashPattern({2, 1.5});
    p.setPen(dashes);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(5.5, 8.5, 13, 10));
    pencil(p, QPointF(18.5, 18.5));
}

void drawHelp(QPainter &p)
{
    p.setPen(outline(QColor(0x1f, 0x5f, 0xa8), 1.4));
    p.setBrush(QColor(0x3b, 0x82, 0xd6));
    p.drawEllipse(QPointF(16, 16), 14, 14);
    QPainterPath hook(QPointF(11.5, 12.5));
    hook.cubicTo(QPointF(11.5, 6), QPointF(20.5, 6), QPointF(20.5, 12));
    hook.cubicTo(QPointF(20.5, 15.5), QPointF(16, 15.5), QPointF(16, 19.5));
    p.setPen(outline(Qt::white, 3.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 24.5), 2.2, 2.2);
}

using Picture = void (*)(QPainter &);

// toolbarIcon scans this table in order. A key matches only exactly, case included.
const std::pair<const char *, Picture> Pictures[] = {
    {"Add", drawAdd},
    {"Move", drawMove},
    {"Remove", drawRemove},
    {"Summary", drawSummary},
    {"Notes", drawNotes},
    {"Observations2", drawObservations},
    {"", drawObjectActivities},
    {"EditHotspots", drawEditHotspots},
    {"Help", drawHelp},
};

} // namespace

QIcon toolbarIcon(const QString &imageKey)
{
    for (const auto &[key, picture] : Pictures) {
        if (imageKey != QLatin1String(key))
            continue;
        QPixmap pixmap(IconSize, IconSize);
        // A new QPixmap's contents are undefined, so it is cleared to transparent first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        picture(painter);
        // Ending the painter finishes the drawing before the pixmap goes into the icon.
        painter.end();
        return QIcon(pixmap);
    }
    return {};
}
