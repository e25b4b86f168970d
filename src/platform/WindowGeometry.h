#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Window sizes in twips are outer sizes (frame, caption and menu bar included),
// as the window system reports them.
QSize outerSizeTwips(const QWidget *window);
void setOuterSizeTwips(QWidget *window, QSize twips);
void setOuterPosTwips(QWidget *window, int left, int top);
// Places a child control at twips within its parent.
void setGeometryTwips(QWidget *control, int left, int top, int width, int height);
void centreOnScreen(QWidget *window);
// The part of the screens that windows may take, in twips.
QRect availableScreenTwips(const QWidget *window);
// The place nearest to leftTop (twips) at which a window of the outer size
// lies within that part, or starts at its top left when it is larger.
QPoint onScreenTwips(const QWidget *window, QPoint leftTop, QSize outer);
bool isNormalState(const QWidget *window);
