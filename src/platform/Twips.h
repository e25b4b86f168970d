#pragma once

#include <QRect>
#include <QSize>
#include <cmath>

// Positions and sizes in the program's data and arithmetic are twips; widgets
// work in pixels. 15 twips make one pixel (96 dots per inch).
namespace Twips {

constexpr int PerPixel = 15;

inline int toPx(double twips) { return int(std::lround(twips / PerPixel)); }
inline int fromPx(int px) { return px * PerPixel; }
inline QSize toPx(QSize twips) { return {toPx(twips.width()), toPx(twips.height())}; }
inline QRect toPx(QRect twips) { return {toPx(twips.x()), toPx(twips.y()), toPx(twips.width()), toPx(twips.height())}; }
inline QSize fromPx(QSize px) { return px * PerPixel; }
inline QRect fromPx(QRect px) { return {fromPx(px.x()), fromPx(px.y()), fromPx(px.width()), fromPx(px.height())}; }

}
