#include "platform/WindowGeometry.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QWidget>

#include <algorithm>

namespace {
QSize frameExtra(const QWidget *window)
{
    return window->frameGeometry().size() - window->geometry().size();
}

// A window manager frames a window only once it is shown, and tells the
// frame some time after that (or a new one later, as it pleases). A window
// keeps the outer size the program gave it whenever the frame it is told
// changes: its inside gives way, or it would grow by its frame at every open.
// On Wayland Qt draws the frame itself and knows it once the window is
// first exposed, which neither moves nor resizes the window.
class OuterSizeKept : public QObject
{
public:
    explicit OuterSizeKept(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }

    // The frame that the window's inside was last sized for.
    void sizedFor(QSize frame) { m_frame = frame; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched != m_window) {
            if (type == QEvent::Expose)
                keepOuterSize();
            return false;
        }
        if (type == QEvent::Show && m_window->windowHandle())
            m_window->windowHandle()->installEventFilter(this);
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)
            keepOuterSize();
        return false;
    }

private:
    void keepOuterSize()
    {
        // A maximised or minimised window is sized by the window manager,
        // which gives the normal size back itself.
        if (!m_window->isVisible() || !isNormalState(m_window))
            return;
        const QSize frame = frameExtra(m_window);
        if (frame != m_frame) {
            // Set first: the resize comes back here at once.
            const QSize inside = m_window->size() + m_frame - frame;
            m_frame = frame;
            m_window->resize(inside);
        }
    }

    QWidget *m_window;
    QSize m_frame;
};

// The window property that holds its OuterSizeKept, made once per window.
const char *const OuterSizeFilter = "outerSizeKept";
}

QSize outerSizeTwips(const QWidget *window)
{
    return Twips::fromPx(window->frameGeometry().size());
}

void setOuterSizeTwips(QWidget *window, QSize twips)
{
    auto *kept = static_cast<OuterSizeKept *>(window->property(OuterSizeFilter).value<QObject *>());
    if (!kept) {
        kept = new OuterSizeKept(window);
        window->setProperty(OuterSizeFilter, QVariant::fromValue<QObject *>(kept));
    }
    const QSize frame = frameExtra(window);
    window->resize(Twips::toPx(twips) - frame);
    kept->sizedFor(frame);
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
