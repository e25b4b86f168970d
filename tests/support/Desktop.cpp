#include "Desktop.h"
#include "XDisplay.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

constexpr int StartMs = 30000;

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

}

Desktop::Desktop(const QString &windowManager) : m_display(std::make_unique<XDisplay>())
{
    if (!m_display->running())
        return;
    m_name = m_display->name();
    m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    // The window manager's own settings as a new account has them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_name);
    env.insert("HOME", m_home.path());
    env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    m_windowManager.setProcessEnvironment(env);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.start(windowManager, {});
    const QDeadlineTimer deadline(StartMs);
    while (!windowManagerUp() && !deadline.hasExpired() && m_windowManager.state() != QProcess::NotRunning)
        QThread::msleep(20);
    if (!windowManagerUp()) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

Desktop::Desktop(const QString &display, std::nullptr_t) : m_display(std::make_unique<XDisplay>(display)), m_name(display)
{
    m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

Desktop::~Desktop()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(5000))
            m_windowManager.kill();
        m_windowManager.waitForFinished();
    }
}

unsigned Desktop::atom(const char *name) const
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, quint16(qstrlen(name)), name), nullptr);
    const unsigned found = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return found;
}

QList<unsigned> Desktop::cardinals(unsigned window, const char *property, unsigned type) const
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(property), type, 0, 4096), nullptr);
    QList<unsigned> values;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        values = QList<unsigned>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// A window manager that has taken the screen names its own window on the
// root window, and that window names itself.
bool Desktop::windowManagerUp() const
{
    const QList<unsigned> check = cardinals(rootOf(m_connection), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return !check.isEmpty() && cardinals(check.first(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW) == check;
}

bool Desktop::framed(unsigned window) const
{
    return cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).size() == 4 && stacking().contains(window);
}

QPoint Desktop::insideAt(unsigned window) const
{
    xcb_connection_t *c = m_connection;
    xcb_translate_coordinates_reply_t *at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, rootOf(c), 0, 0), nullptr);
    const QPoint inside = at ? QPoint(at->dst_x, at->dst_y) : QPoint();
    std::free(at);
    return inside;
}

QRect Desktop::outerPlace(unsigned window) const
{
    xcb_connection_t *c = m_connection;
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    QRect place;
    if (geometry)
        place = QRect(insideAt(window), QSize(geometry->width, geometry->height));
    std::free(geometry);
    // Left, right, top, bottom.
    const QList<unsigned> frame = cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (frame.size() == 4)
        place.adjust(-int(frame[0]), -int(frame[2]), int(frame[1]), int(frame[3]));
    return place;
}

QList<unsigned> Desktop::stacking() const
{
    return cardinals(rootOf(m_connection), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

void Desktop::click(QPoint at) const
{
    xcb_connection_t *c = m_connection;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, rootOf(c), qint16(at.x()), qint16(at.y()), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

void Desktop::pressKey(unsigned keySymbol) const
{
    const auto code = quint8(m_display->keyCode(keySymbol));
    if (!code)
        return;
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

void Desktop::closeBox(unsigned window) const
{
    m_display->closeWindow(window);
}
