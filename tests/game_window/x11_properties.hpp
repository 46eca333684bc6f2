#pragma once

#include <QApplication>
#include <QWidget>

#include <xcb/xcb.h>
// After xcb: the X11 native interface refers to xcb_connection_t.
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// What the X server holds for a window, read the way a window manager reads it.
namespace x11 {

inline xcb_connection_t* connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_window_t root() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

inline xcb_window_t windowOf(QWidget* window) {
    return static_cast<xcb_window_t>(window->winId());
}

inline xcb_atom_t atom(const char* name) {
    const auto cookie = xcb_intern_atom(connection(), 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection(), cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// A property of 32-bit values; empty when it is not set.
inline std::vector<std::uint32_t> property(xcb_window_t window, const char* name) {
    const auto cookie =
        xcb_get_property(connection(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection(), cookie, nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

inline bool contains(const std::vector<std::uint32_t>& atoms, const char* name) {
    return std::find(atoms.begin(), atoms.end(), atom(name)) != atoms.end();
}

} // namespace x11
