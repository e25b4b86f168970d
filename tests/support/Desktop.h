#pragma once

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class XDisplay;
struct xcb_connection_t;

// A farmer's desktop: an X display of the test's own with a window manager
// on it, which frames, places and stacks the windows as it does on his
// screen. The test reads what the window manager did from what it keeps on
// the X server, and clicks through the server, so that a click lands on the
// window that is on top at that point.
class Desktop
{
public:
    // Starts a display and the window manager on it, and waits until the
    // window manager has taken the screen.
    explicit Desktop(const QString &windowManager);
    // The desktop on that display, started by another: looked at and clicked on.
    explicit Desktop(const QString &display, std::nullptr_t);
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    bool running() const { return m_connection != nullptr; }
    // The value of DISPLAY for a program run on it.
    QString name() const { return m_name; }

    // Whether the window manager has framed the window and told it its frame.
    bool framed(unsigned window) const;
    // Where the window's inside begins on the screen.
    QPoint insideAt(unsigned window) const;
    // Where the window lies on the screen with the frame round it.
    QRect outerPlace(unsigned window) const;
    // The windows the window manager manages, from the bottom to the top.
    QList<unsigned> stacking() const;
    // A left click at that point of the screen.
    void click(QPoint at) const;
    // Presses and releases the key of that X key symbol, in the window that has the focus.
    void pressKey(unsigned keySymbol) const;
    // What a click on the window's close box does.
    void closeBox(unsigned window) const;

private:
    unsigned atom(const char *name) const;
    QList<unsigned> cardinals(unsigned window, const char *property, unsigned type) const;
    bool windowManagerUp() const;

    std::unique_ptr<XDisplay> m_display;
    QProcess m_windowManager;
    QTemporaryDir m_home;
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
};
