#include "windowkit/ToolWindow.h"
#include "windowkit/SharedState.h"

#include "helpsystem/HelpMovies.h"
#include "platform/Dialogs.h"
#include "startup/Helpers.h"

#include <QCloseEvent>
#include <QWindow>

ToolWindow::ToolWindow(const QString &name, const QString &caption, const QString &buttonKey, bool hideOnly,
                       QWidget *parent)
    : QWidget(parent, Qt::Window), m_buttonKey(buttonKey), m_hideOnly(hideOnly)
{
    setObjectName(name);
    setWindowTitle(caption);
    if (!hideOnly)
        setAttribute(Qt::WA_DeleteOnClose);
    RestoreWindowPlace(this);
    installHelpKey(this);
}

void ToolWindow::fillPasture(const QString &, const PastureKeyLookup &) {}

bool ToolWindow::isTopmost() const
{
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
    setTopmost(false);
    const QMessageBox::StandardButton answer = MsgBox(this, text, buttons, icon, title);
    setTopmost(true);
    return answer;
}

bool ToolWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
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
    if (m_hideOnly && !ClosingForms) {
        event->ignore();
        hide();
        return;
    }
    event->accept();
    emit closedForGood();
}
