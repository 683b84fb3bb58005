/*
 * Works on X11 window properties directly, through the xcb connection that Qt already holds.
 * setSkipTaskbar adds a window state, setCaption sets the title and then empties it on the server
 * where Qt would not, and shownCaption reads the title back from the server. On a platform other
 * than xcb there is no connection: the first then does nothing, and the other two rely on Qt's
 * window title alone.
 */
#include "NativeWindow.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace trelvane {

namespace {

xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The 0 lets the server create the name if it does not exist yet.
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void NativeWindow::setSkipTaskbar(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    // winId() creates the native window if there is none, so this works before the first show.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    // Without this look at the present states, each call would append the same atom once more.
    const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // A window without the property answers with format 0, and the append below then creates it.
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        if (std::find(atoms, atoms + reply->value_len, skip) != atoms + reply->value_len)
            return;
    }
    // Set on the unmapped window, Qt keeps the state when it maps it.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    // xcb only queues requests; unflushed, the change could wait until something else is sent.
    xcb_flush(connection);
}

void NativeWindow::setCaption(QWidget *window, const QString &caption)
{
    window->setWindowTitle(caption);
    // Without the attribute test, winId() below would create the native window.
    if (!caption.isEmpty() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    // Qt puts the application's name in place of an empty title.
    const auto id = xcb_window_t(window->winId());
    // Both names are emptied, since a window manager may fall back from _NET_WM_NAME to the older
    // WM_NAME.
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_NAME"),
                        utf8, 8, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, nullptr);
    xcb_flush(connection);
}

QString NativeWindow::shownCaption(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return window->windowTitle();
    // The length counts units of four bytes, so up to 16384 bytes of title are read.
    const auto cookie = xcb_get_property(connection, 0, xcb_window_t(window->winId()),
                                         atom(connection, "_NET_WM_NAME"),
                                         atom(connection, "UTF8_STRING"), 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    // The value has no terminating zero, so its length must be passed.
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

} // namespace trelvane
