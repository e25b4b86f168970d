#include "platform/WindowGeometry.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
QSize frameExtra(const QWidget *window)
{
    return window->frameGeometry().size() - window->geometry().size();
}

// The frame of a window is known only once it is shown. An outer size set
// before that (a load step restoring its place) is set again then, with the
// frame taken off, or the window would grow by its frame at every open.
class OuterSizeOnShow : public QObject
{
public:
    explicit OuterSizeOnShow(QWidget *window) : QObject(window) { window->installEventFilter(this); }

    void setOuter(QSize outerPx) { m_outer = outerPx; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_outer.isValid()) {
            auto *window = static_cast<QWidget *>(watched);
            window->resize(m_outer - frameExtra(window));
            m_outer = QSize();
        }
        return false;
    }

private:
    QSize m_outer;
};

// The window property that holds its OuterSizeOnShow, made once per window.
const char *const OuterSizeFilter = "outerSizeOnShow";
}

QSize outerSizeTwips(const QWidget *window)
{
    return Twips::fromPx(window->frameGeometry().size());
}

void setOuterSizeTwips(QWidget *window, QSize twips)
{
    const QSize outer = Twips::toPx(twips);
    window->resize(outer - frameExtra(window));
    if (window->isVisible())
        return;
    auto *onShow = static_cast<OuterSizeOnShow *>(window->property(OuterSizeFilter).value<QObject *>());
    if (!onShow) {
        onShow = new OuterSizeOnShow(window);
        window->setProperty(OuterSizeFilter, QVariant::fromValue<QObject *>(onShow));
    }
    onShow->setOuter(outer);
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

QRect availableScreenTwips(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return Twips::fromPx(screen->availableVirtualGeometry());
}

QPoint onScreenTwips(const QWidget *window, QPoint leftTop, QSize outer)
{
    const QRect screen = availableScreenTwips(window);
    outer = outer.boundedTo(screen.size());
    return {std::clamp(leftTop.x(), screen.left(), screen.left() + screen.width() - outer.width()),
            std::clamp(leftTop.y(), screen.top(), screen.top() + screen.height() - outer.height())};
}

bool isNormalState(const QWidget *window)
{
    return !(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}
