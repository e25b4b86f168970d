#pragma once

#include <QMessageBox>
#include <QWidget>

// The contract of every tool window: it restores its place when made, makes
// itself topmost whenever it becomes active, gives topmost up around its
// message boxes, and when closed saves its place, releases its button and
// ends the current action. Hide-only windows keep their contents and only
// hide, unless the program is really closing its windows.
class ToolWindow : public QWidget
{
    Q_OBJECT
public:
    // buttonKey is the key of the button-bar button that opened the window
    // ("" for a window without one).
    ToolWindow(const QString &name, const QString &caption, const QString &buttonKey, bool hideOnly, QWidget *parent);

    QString buttonKey() const { return m_buttonKey; }
    bool isHideOnly() const { return m_hideOnly; }
    bool isTopmost() const;

    // A message box that is never hidden behind this window.
    QMessageBox::StandardButton message(const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::Icon icon = QMessageBox::NoIcon, const QString &title = QString());

signals:
    // The window has closed for good and is about to be destroyed.
    void closedForGood();

protected:
    void setTopmost(bool on);
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    // Called at each activation after the window has made itself topmost.
    virtual void activated() {}
    // Called during the close, after the current action has ended.
    virtual void closing() {}

private:
    QString m_buttonKey;
    bool m_hideOnly;
};
