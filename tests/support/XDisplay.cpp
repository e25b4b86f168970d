/*
 * Starts an Xvfb server, or joins a display that is named, and works it over one xcb connection.
 * windowId searches the root window's direct children for a viewable one whose WM_NAME begins with
 * the given text. window, pressKey and closeWindow all find their window through it. pressKey and
 * closeWindow send synthetic key or client-message events to that window. keyCode reads the
 * server's keyboard mapping, and colourAt reads one pixel of the root window. Each xcb reply is
 * wrapped by owned so that it is freed on scope exit.
 */
#include "XDisplay.h"

#include <QDeadlineTimer>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// An xcb reply is allocated with malloc and belongs to the caller; the returned pointer frees it
// with std::free.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply)
{
    return {reply, &std::free};
}

QString titleOf(xcb_connection_t *c, xcb_window_t window)
{
    // Reads at most 1024 32-bit units, that is 4096 bytes, of WM_NAME, of any type. A longer title
    // is cut there, and a title set only through other properties is not seen.
    auto reply = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

}

XDisplay::XDisplay()
{
    // Xvfb writes the number of the display it took to the descriptor named.
    m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    // When Xvfb does not start, m_connection stays null and running() is false.
    if (!m_server.waitForStarted(10000))
        return;
    QDeadlineTimer deadline(30000);
    // Waits in slices, up to 30 seconds in all, for the first whole line.
    while (!m_server.canReadLine() && !deadline.hasExpired())
        m_server.waitForReadyRead(int(deadline.remainingTime()));
    const QByteArray number = m_server.readLine().trimmed();
    // No number means no display was taken, and the object stays unconnected.
    if (number.isEmpty())
        return;
    // A line "99" gives the display name ":99".
    connectTo(":" + QString::fromLatin1(number));
}

XDisplay::XDisplay(const QString &name)
{
    connectTo(name);
}

void XDisplay::connectTo(const QString &name)
{
    // The name is kept even when the connection fails.
    m_name = name;
    xcb_connection_t *c = xcb_connect(m_name.toLatin1().constData(), nullptr);
    // xcb_connect hands back a connection object even when it fails; xcb_connection_has_error
    // tells which, and a failed object must still be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
}

XDisplay::~XDisplay()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    // The server was never started, as with a named display, or it has already ended.
    if (m_server.state() == QProcess::NotRunning)
        return;
    // Asked to end first; after 5 seconds it is killed, and the last wait reaps it.
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished();
}

unsigned XDisplay::windowId(const QString &titleStart, QRect *place) const
{
    if (!m_connection)
        return 0;
    xcb_connection_t *c = m_connection;
    // The root window of the first screen.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    // The root's children come in stacking order, from bottom to top, so when several windows
    // match, the lowest one wins.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t window = children[i];
        auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        // Unmapped windows and those with other titles are skipped. An empty titleStart matches
        // any viewable window.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !titleOf(c, window).startsWith(titleStart))
            continue;
        auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
        if (!geometry)
            continue;
        if (place)
            *place = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        // No X window has id 0, so 0 means that none was found.
        return window;
    }
    return 0;
}

QRect XDisplay::window(const QString &titleStart) const
{
    QRect place;
    windowId(titleStart, &place);
    // place stays an empty rectangle when no window matches.
    return place;
}

unsigned XDisplay::keyCode(unsigned keySymbol) const
{
    if (!m_connection)
        return 0;
    xcb_connection_t *c = m_connection;
    const xcb_setup_t *setup = xcb_get_setup(c);
    // With min_keycode 8 and max_keycode 255, count is 248 keys; the table holds
    // keysyms_per_keycode symbols for each key.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto mapping = owned(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, quint8(count)), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    for (int k = 0; k < count * mapping->keysyms_per_keycode; ++k)
        if (symbols[k] == keySymbol)
            return setup->min_keycode + k / mapping->keysyms_per_keycode;
    return 0;
}

bool XDisplay::pressKey(const QString &titleStart, unsigned keySymbol) const
{
    const xcb_window_t window = windowId(titleStart, nullptr);
    const unsigned code = keyCode(keySymbol);
    if (!window || !code)
        return false;
    xcb_connection_t *c = m_connection;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A press and then a release, both sent to the same window.
    for (const quint8 type : {quint8(XCB_KEY_PRESS), quint8(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = xcb_keycode_t(code);
        event.time = XCB_CURRENT_TIME;
        event.root = root;
        event.event = window;
        event.same_screen = 1;
        // With propagate 0, the event goes only to clients that selected that kind of key event on
        // the window itself. It arrives marked as sent, as every SendEvent event does.
        xcb_send_event(c, 0, window, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char *>(&event));
    }
    // Requests wait in xcb's buffer until they are flushed.
    xcb_flush(c);
    return true;
}

bool XDisplay::closeWindow(const QString &titleStart) const
{
    const xcb_window_t window = windowId(titleStart, nullptr);
    if (!window)
        return false;
    closeWindow(window);
    return true;
}

void XDisplay::closeWindow(unsigned window) const
{
    xcb_connection_t *c = m_connection;
    auto atom = [c](const char *name) {
        // only_if_exists is 0, so the atom is created when missing. A failed reply gives
        // XCB_ATOM_NONE.
        auto reply = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(qstrlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    // What a window manager sends when the close box is clicked.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the data five 32-bit values.
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // An empty event mask sends the event to the client that created the window, which is the
    // program owning it.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

QColor XDisplay::colourAt(QPoint point) const
{
    if (!m_connection)
        return {};
    xcb_connection_t *c = m_connection;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto image = owned(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(point.x()), qint16(point.y()), 1, 1, ~0u), nullptr));
    // Fewer than 4 bytes is not a whole pixel of the layout read below.
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return {};
    // A 24-bit screen holds each pixel as blue, green, red and a spare byte.
    const quint8 *pixel = xcb_get_image_data(image.get());
    return QColor(pixel[2], pixel[1], pixel[0]);
}
