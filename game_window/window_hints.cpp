/*
 * Sets window-manager properties on a widget's native X11 window through the xcb connection Qt
 * already holds. Each public call fetches that connection anew and returns when there is none.
 * Otherwise it interns the atoms it needs by name, writes a property or sends a client message,
 * and flushes so the request leaves before the call returns. Nothing is kept between calls.
 */
#include "game_window/window_hints.hpp"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>
// After xcb: the X11 native interface refers to xcb_connection_t.
#include <QtGui/qguiapplication_platform.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace windowHints {

namespace {

// _MOTIF_WM_HINTS, as the Motif window manager defined it and the others read it.
namespace motif {
constexpr std::uint32_t hasFunctions = 1u << 0;
constexpr std::uint32_t hasDecorations = 1u << 1;
constexpr std::uint32_t functionClose = 1u << 5;
constexpr std::uint32_t decorateBorder = 1u << 1;
constexpr std::uint32_t decorateTitle = 1u << 3;
constexpr std::uint32_t decorateMenu = 1u << 4;
} // namespace motif

// _NET_WM_STATE client message actions.
constexpr std::uint32_t netWmStateAdd = 1;
// The source of a request: a normal application.
constexpr std::uint32_t sourceApplication = 1;

// Null whenever the application is not on the xcb platform, which every public call tests first.
xcb_connection_t* connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    // only_if_exists is 0, so the server creates the atom when no client has named it yet.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // With no reply, as on a request error, the atom is XCB_ATOM_NONE.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // The reply is allocated by xcb and is the caller's to free; free on null does nothing.
    std::free(reply);
    return atom;
}

xcb_window_t windowOf(QWidget* window) {
    return static_cast<xcb_window_t>(window->winId());
}

} // namespace

bool available() {
    return connection() != nullptr;
}

void setUtilityType(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c) {
        return;
    }
    const xcb_atom_t type = internAtom(c, "_NET_WM_WINDOW_TYPE_UTILITY");
    // One 32-bit atom replaces whatever type list the window had.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, windowOf(window), internAtom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &type);
    xcb_flush(c);
}

void setSkipTaskbar(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c) {
        return;
    }
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> atoms{internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                          internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (window->isVisible()) {
        // A mapped window changes its state by asking the window manager.
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = windowOf(window);
        message.type = state;
        message.data.data32[0] = netWmStateAdd;
        message.data.data32[1] = atoms[0];
        message.data.data32[2] = atoms[1];
        message.data.data32[3] = sourceApplication;
        // Sent to the root of the setup's first screen with propagate off and the substructure
        // masks, the form in which window managers take these client messages.
        xcb_send_event(c, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        // Before mapping, the property is written outright with both atoms, replacing any earlier
        // state list.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, windowOf(window), state, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }
    xcb_flush(c);
}

void setFixedFrame(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c) {
        return;
    }
    // Five 32-bit fields: flags saying which of the next fields hold, the allowed functions, the
    // decorations, then input mode and status, both 0.
    const std::array<std::uint32_t, 5> hints{
        motif::hasFunctions | motif::hasDecorations, motif::functionClose,
        motif::decorateBorder | motif::decorateTitle | motif::decorateMenu, 0, 0};
    // The property's type is the same atom as its name.
    const xcb_atom_t property = internAtom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, windowOf(window), property, property, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
    xcb_flush(c);
}

} // namespace windowHints
