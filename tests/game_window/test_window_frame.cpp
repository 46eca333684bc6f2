#include "modal_answerer.hpp"
#include "tavola_fixture.hpp"

#include <QScreen>

#include <xcb/xcb.h>
// After xcb: the X11 native interface refers to xcb_connection_t.
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

// On a real X server: the frame hints, the geometry, and keys still reaching the game after a box.

namespace {

xcb_connection_t* connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(const char* name) {
    const auto cookie = xcb_intern_atom(connection(), 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection(), cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

std::vector<std::uint32_t> property(QWidget* window, const char* name) {
    const auto cookie = xcb_get_property(connection(), 0, static_cast<xcb_window_t>(window->winId()),
                                         atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection(), cookie, nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

} // namespace

class WindowFrameTest : public TavolaTest {
protected:
    void SetUp() override {
        if (!connection()) {
            GTEST_SKIP() << "needs an X server";
        }
    }
};

TEST_F(WindowFrameTest, FillsTheScreenWithNoTaskbarEntryAndAFixedFrame) {
    start({7});
    EXPECT_TRUE(
        tavola->frameGeometry().contains(tavola->screen()->availableGeometry().adjusted(0, 40, 0, 0)));
    const auto state = property(tavola.get(), "_NET_WM_STATE");
    EXPECT_NE(std::find(state.begin(), state.end(), atom("_NET_WM_STATE_SKIP_TASKBAR")), state.end());
    // Functions: close only (no move, no resize); decorations: border, title and menu.
    const std::vector<std::uint32_t> fixedFrame{3, 0x20, 0x1a, 0, 0};
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return property(tavola.get(), "_MOTIF_WM_HINTS") == fixedFrame; }, 3000));
    const Qt::WindowFlags flags = tavola->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(tavola->windowTitle(), QStringLiteral("Zelvino"));
}

TEST_F(WindowFrameTest, KeysStillReachTheGameAfterABox) {
    start({7, 8, 9});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tavola->isActiveWindow(); }, 3000));
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::cancel());
    QTest::mouseClick(tavola->centralWidget(), Qt::LeftButton, {}, QPoint(1500, 700));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tavola->isActiveWindow(); }, 3000));
    EXPECT_EQ(QApplication::focusWidget(), ui().Text3);
    QTest::keyClick(ui().Text3, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return exercises == 2; }, 3000));
    EXPECT_EQ(ui().Text1->text(), QStringLiteral("8"));
}
