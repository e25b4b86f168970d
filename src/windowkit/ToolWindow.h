#pragma once

#include <QMessageBox>
#include <QWidget>

#include <functional>

// Gives the pasture key of the pasture just clicked; throws EngineError when
// the map on screen no longer matches the database.
using PastureKeyLookup = std::function<QString()>;

// The contract of every tool window: it restores its place when made, makes
// itself topmost whenever it becomes active, gives topmost up while any box
// or modal window of the program is up, and when closed saves its place,
// releases its button and ends the current action. Hide-only windows keep their contents and only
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

    // Takes the pasture clicked on the map: its name as shown on the map and
    // the lookup of its key. The name is written before the key is looked up,
    // so a failed lookup leaves the name in place (the click reports it).
    virtual void fillPasture(const QString &name, const PastureKeyLookup &key);

    // A message box on this window.
    QMessageBox::StandardButton message(const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::Icon icon = QMessageBox::NoIcon, const QString &title = QString());

signals:
    // The window is closing: the button that opened it is to be released.
    void releaseButton(const QString &buttonKey);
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
    friend class TopmostGivenUp;

    QString m_buttonKey;
    bool m_hideOnly;
};
