#include "platform/WindowGeometry.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
QSize frameExtra(const QWidget *window)
{
    return window->frameGeometry().size() - window->geometry().size();
}
}

QSize outerSizeTwips(const QWidget *window)
{
    return Twips::fromPx(window->frameGeometry().size());
}

void setOuterSizeTwips(QWidget *window, QSize twips)
{
    window->resize(Twips::toPx(twips) - frameExtra(window));
}

void setOuterPosTwips(QWidget *window, int left, int top)
{
    window->move(Twips::toPx(left), Twips::toPx(top));
}

void setGeometryTwips(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(Twips::toPx(QRect(left, top, width, height)));
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

bool isNormalState(const QWidget *window)
{
    return !(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}
