/*
 * Implements the tool window contract, along with the one filter that lifts topmost while a modal
 * window is up. Each constructor restores the window's place and starts that filter. On activation
 * the window makes itself topmost through its native window. When a modal top-level window shows,
 * the filter strips topmost from the tool windows that have it, and it restores only those once no
 * other modal window is visible. A close always saves the place, releases the button and resets
 * CurrentAction before it decides between hiding and really closing.
 */
#include "windowkit/ToolWindow.h"
#include "windowkit/SharedState.h"

#include "helpsystem/HelpMovies.h"
#include "platform/Dialogs.h"
#include "startup/Helpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWindow>

// A box or modal window opened by any window of the program would open behind
// a topmost tool window and wait there unseen, the program looking frozen:
// while one is up, the tool windows give topmost up, and take it back when
// the last one has gone.
class TopmostGivenUp : public QObject
{
public:
    static void watch()
    {
        // Made on the first call only and owned by qApp, so later tool windows find it already
        // installed.
        static TopmostGivenUp *watcher = new TopmostGivenUp(qApp);
        Q_UNUSED(watcher);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every path returns false, so the filter only watches events and never swallows one.
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow() || !window->isModal())
            return false;
        if (event->type() == QEvent::Show)
            giveUp();
        else if (!otherModalShown(window))
            takeBack();
        return false;
    }

private:
    explicit TopmostGivenUp(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

    void giveUp()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *tool = qobject_cast<ToolWindow *>(window);
            // Only windows that are topmost now are recorded, so takeBack never raises a window
            // that was not topmost before the modal window appeared.
            if (tool && tool->isTopmost()) {
                tool->setTopmost(false);
                m_givenUp << tool;
            }
        }
    }

    void takeBack()
    {
        // A QPointer turns null for a tool window destroyed while the modal window was up, and
        // that window is skipped.
        for (const QPointer<ToolWindow> &tool : std::as_const(m_givenUp))
            if (tool)
                tool->setTopmost(true);
        m_givenUp.clear();
    }

    static bool otherModalShown(const QWidget *hiding)
    {
        for (const QWidget *window : QApplication::topLevelWidgets())
            if (window != hiding && window->isVisible() && window->isModal())
                return true;
        return false;
    }

    QList<QPointer<ToolWindow>> m_givenUp;
};

ToolWindow::ToolWindow(const QString &name, const QString &caption, const QString &buttonKey, bool hideOnly,
                       QWidget *parent)
    : QWidget(parent, Qt::Window), m_buttonKey(buttonKey), m_hideOnly(hideOnly)
{
    setObjectName(name);
    setWindowTitle(caption);
    // Only windows that are not hide-only are deleted once a close is accepted.
    if (!hideOnly)
        setAttribute(Qt::WA_DeleteOnClose);
    RestoreWindowPlace(this);
    installHelpKey(this);
    TopmostGivenUp::watch();
}

void ToolWindow::fillPasture(const QString &, const PastureKeyLookup &) {}

bool ToolWindow::isTopmost() const
{
    // False while the window has no native window yet; setTopmost likewise does nothing then.
    return windowHandle() && windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void ToolWindow::setTopmost(bool on)
{
    // Through the native window, so that the window is neither re-created nor moved.
    if (windowHandle())
        windowHandle()->setFlag(Qt::WindowStaysOnTopHint, on);
}

QMessageBox::StandardButton ToolWindow::message(const QString &text, QMessageBox::StandardButtons buttons,
                                                QMessageBox::Icon icon, const QString &title)
{
    return MsgBox(this, text, buttons, icon, title);
}

bool ToolWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The base handling runs first, and topmost is set before the activated hook runs, so the hook
    // sees the window already topmost.
    if (event->type() == QEvent::WindowActivate) {
        setTopmost(true);
        activated();
    }
    return handled;
}

void ToolWindow::closeEvent(QCloseEvent *event)
{
    SaveWindowPlace(this);
    emit releaseButton(m_buttonKey);
    CurrentAction = QStringLiteral("NONE");
    closing();
    // Everything above also runs for hide-only windows, so each hide releases the button and ends
    // the action; a hide-only window really closes only while ClosingForms is set.
    if (m_hideOnly && !ClosingForms) {
        event->ignore();
        hide();
        return;
    }
    event->accept();
    emit closedForGood();
}
