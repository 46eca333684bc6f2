/*
 * Checks, under a real window manager, where the game window lands and what its frame allows, both
 * at start and after each new game. placementOf reads the client rectangle and the frame extents
 * straight from the X server. settledPlacement waits for the window manager to stop moving the
 * window. newGame starts a game through the menu and answers its confirmation box. Tests skip
 * without an X connection or without a window manager advertising itself on the root window.
 */
#include "modal_answerer.hpp"
#include "tavola_fixture.hpp"
#include "x11_properties.hpp"

#include <QMenuBar>
#include <QScreen>

#include <cstdlib>
#include <ostream>

// Under a window manager (run_under_openbox.sh starts one on a private X server): where the window
// stands and what its frame offers, at start and after each new game.

namespace {

using x11::atom;
using x11::connection;
using x11::contains;
using x11::property;
using x11::root;

// The client area on the screen, as the X server has it, and the frame the window manager put
// around it.
struct Placement {
    // Client area in root-window coordinates; empty when the server gave no reply.
    QRect client;
    // Client area grown by _NET_FRAME_EXTENTS; empty when that property is missing or does not
    // hold four values.
    QRect frame;
    // Defaulted equality lets settledPlacement detect a window that has stopped moving and lets
    // EXPECT_EQ compare two placements.
    bool operator==(const Placement&) const = default;
};

// gtest calls PrintTo to show a Placement in failure messages, written as (x,y WxH) for each
// rectangle.
void PrintTo(const Placement& p, std::ostream* out) {
    const auto rect = [](const QRect& r) {
        return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
               "x" + std::to_string(r.height()) + ")";
    };
    *out << "client " << rect(p.client) << " frame " << rect(p.frame);
}

// The geometry reply gives the size. Translating the window's origin to the root window gives its
// position on screen, since the geometry's own x and y are relative to the parent window.
Placement placementOf(QWidget* window) {
    const auto id = x11::windowOf(window);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), id), nullptr);
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection(), xcb_translate_coordinates(connection(), id, root(), 0, 0), nullptr);
    Placement placement;
    if (geometry && at) {
        placement.client = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
    }
    // xcb replies are heap-allocated and released with free; free on a null reply from a failed
    // request does nothing.
    std::free(geometry);
    std::free(at);
    const auto extents = property(id, "_NET_FRAME_EXTENTS"); // left, right, top, bottom
    if (extents.size() == 4) {
        // Extents come as left, right, top, bottom. For example, a client at (0,30) 1920x1050 with
        // extents 1,1,29,1 gives a frame at (-1,1) 1922x1080.
        placement.frame =
            placement.client.adjusted(-static_cast<int>(extents[0]), -static_cast<int>(extents[2]),
                                      static_cast<int>(extents[1]), static_cast<int>(extents[3]));
    }
    return placement;
}

} // namespace

class WindowManagerTest : public TavolaTest {
protected:
    void SetUp() override {
        if (!connection()) {
            GTEST_SKIP() << "needs an X server";
        }
        // The window manager says it is there on the root window.
        if (!QTest::qWaitFor([] { return !property(root(), "_NET_SUPPORTING_WM_CHECK").empty(); }, 5000)) {
            GTEST_SKIP() << "needs a window manager on the X server (run_under_openbox.sh starts one)";
        }
    }

    // Once the window manager has framed the window and the fixed frame is on, nothing moves any more.
    Placement settledPlacement() {
        const auto id = x11::windowOf(tavola.get());
        // The motif hints appear once the fixed frame has been applied; only after that is the
        // placement expected to hold.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !property(id, "_MOTIF_WM_HINTS").empty(); }, 3000));
        Placement last = placementOf(tavola.get());
        // Samples every 50 ms until three samples in a row match the one before, or until 50 tries
        // have passed (about 2.5 s). The last sample is returned even if the window never settled.
        for (int stable = 0, tries = 0; stable < 3 && tries < 50; ++tries) {
            QTest::qWait(50);
            const Placement now = placementOf(tavola.get());
            // Any change resets the run of equal samples.
            stable = now == last ? stable + 1 : 0;
            last = now;
        }
        return last;
    }

    // Triggers the fourth menu entry, presses Sì on its confirmation box and waits for the
    // exercise count to grow by one. An ASSERT here returns only from this helper, so the calling
    // test carries on.
    void newGame() {
        const int before = exercises;
        ModalAnswerer boxes;
        boxes.then(ModalAnswerer::press(QStringLiteral("Sì")));
        tavola->menuBar()->actions().at(3)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return exercises == before + 1; }, 5000));
    }

    // A new game must leave the window active, with focus in Text3 and the skip-taskbar state
    // still set.
    void expectReadyForKeys() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return tavola->isActiveWindow(); }, 3000));
        EXPECT_EQ(QApplication::focusWidget(), ui().Text3);
        EXPECT_TRUE(contains(property(x11::windowOf(tavola.get()), "_NET_WM_STATE"),
                             "_NET_WM_STATE_SKIP_TASKBAR"));
    }
};

TEST_F(WindowManagerTest, NewGamesComeBackWhereTheFirstWindowStood) {
    start({7});
    const QRect screen = tavola->screen()->geometry();
    const Placement first = settledPlacement();
    std::cout << "first window: client " << first.client.x() << "," << first.client.y() << " "
              << first.client.width() << "x" << first.client.height() << ", frame " << first.frame.x() << ","
              << first.frame.y() << " " << first.frame.width() << "x" << first.frame.height() << "\n";
    // The title bar within the frame's one-pixel border, and the client area, on the screen.
    const QRect titleBar(first.client.left(), first.frame.top() + 1, first.client.width(),
                         first.client.top() - first.frame.top() - 1);
    EXPECT_GT(titleBar.height(), 0);
    EXPECT_TRUE(screen.contains(titleBar)) << "the title bar and its close box are on the screen";
    EXPECT_TRUE(screen.contains(first.client));
    // The frame top must lie less than 40 pixels above the client top.
    EXPECT_GT(first.frame.top(), first.client.top() - 40) << "a narrow title bar";
    // The client must take at least nine tenths of the screen height, for example 972 of 1080.
    EXPECT_GE(first.client.height(), screen.height() * 9 / 10);
    expectReadyForKeys();
    // Three new games in a row must each settle on exactly the first placement and leave the
    // window ready for keys.
    for (int game = 1; game <= 3; ++game) {
        SCOPED_TRACE(game);
        newGame();
        EXPECT_EQ(settledPlacement(), first);
        expectReadyForKeys();
    }
}

// _NET_WM_ALLOWED_ACTIONS is written by the window manager, so this checks what it actually
// grants, not just the hints the window sent.
TEST_F(WindowManagerTest, TheFrameOffersCloseButNoMaximiseMoveOrResize) {
    start({7});
    settledPlacement();
    const auto actions = property(x11::windowOf(tavola.get()), "_NET_WM_ALLOWED_ACTIONS");
    ASSERT_FALSE(actions.empty()) << "the window manager lists what the frame allows";
    EXPECT_TRUE(contains(actions, "_NET_WM_ACTION_CLOSE"));
    EXPECT_FALSE(contains(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(contains(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_FALSE(contains(actions, "_NET_WM_ACTION_MOVE"));
    EXPECT_FALSE(contains(actions, "_NET_WM_ACTION_RESIZE"));
}

// Another program asks for minimisation through the root window; the game is expected to respond
// by changing its title within 3 s.
TEST_F(WindowManagerTest, MinimisedByAnotherProgramTheTitleGrows) {
    start({7});
    settledPlacement();
    // What `xdotool windowminimize` sends: WM_CHANGE_STATE to IconicState, to the root window.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = x11::windowOf(tavola.get());
    message.type = atom("WM_CHANGE_STATE");
    message.data.data32[0] = 3; // IconicState
    // Sent to the root window with the substructure redirect and notify masks, so that the window
    // manager selecting those events on the root receives it.
    xcb_send_event(connection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tavola->windowTitle() == QStringLiteral("Zelvinone"); }, 3000));
}
