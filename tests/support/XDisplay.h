#pragma once

#include <QColor>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>

struct xcb_connection_t;

// An X display of the test's own, served by Xvfb on a display number that the
// server picks free, so that parallel runs never meet. The program runs on it
// with the xcb platform, as on a farmer's screen; the test looks at the screen
// and types on it through the X protocol, as a keyboard and an eye would.
class XDisplay
{
public:
    XDisplay();
    // The display of that name, served by another: only looked at.
    explicit XDisplay(const QString &name);
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool running() const { return m_connection != nullptr; }
    // The value of DISPLAY for a program run on it.
    QString name() const { return m_name; }

    // Where the shown top-level window whose title begins with that text lies
    // on the screen; an empty rectangle while there is none.
    QRect window(const QString &titleStart) const;
    // The key that gives that X key symbol; 0 when there is none.
    unsigned keyCode(unsigned keySymbol) const;
    // Presses and releases the key of that X key symbol in that window.
    bool pressKey(const QString &titleStart, unsigned keySymbol) const;
    // Asks that window to close, as its close box does.
    bool closeWindow(const QString &titleStart) const;
    // The same, for the X window of that number.
    void closeWindow(unsigned window) const;
    // The colour on the screen at that point.
    QColor colourAt(QPoint point) const;

private:
    void connectTo(const QString &name);
    unsigned windowId(const QString &titleStart, QRect *place) const;

    QProcess m_server;
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
};
