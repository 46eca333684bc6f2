/*
 * Runs the game window on a real X server and reads back what it told the window manager. The
 * checks cover the window filling the available screen, the skip-taskbar state, the motif hints
 * for a fixed frame and the window flags. A second test checks that keys still reach the game
 * after a modal box. Every test is skipped when there is no X connection.
 */
#include "modal_answerer.hpp"
#include "tavola_fixture.hpp"
#include "x11_properties.hpp"

#include <QScreen>

// On a real X server: the frame hints, the geometry, and keys still reaching the game after a box.

class WindowFrameTest : public TavolaTest {
protected:
    // Skips when x11::connection gives no connection, that is, when Qt is not running on the X11
    // platform.
    void SetUp() override {
        if (!x11::connection()) {
            GTEST_SKIP() << "needs an X server";
        }
    }
};

TEST_F(WindowFrameTest, FillsTheScreenWithNoTaskbarEntryAndAFixedFrame) {
    start({7});
    // adjusted(0, 40, 0, 0) drops the top 40 pixels of the available area, so the frame may start
    // up to 40 pixels below its top and still pass.
    EXPECT_TRUE(
        tavola->frameGeometry().contains(tavola->screen()->availableGeometry().adjusted(0, 40, 0, 0)));
    EXPECT_TRUE(x11::contains(x11::property(x11::windowOf(tavola.get()), "_NET_WM_STATE"),
                              "_NET_WM_STATE_SKIP_TASKBAR"));
    // Functions: close only (no move, no resize); decorations: border, title and menu.
    const std::vector<std::uint32_t> fixedFrame{3, 0x20, 0x1a, 0, 0};
    // The hints may not be set yet when start returns, so the property is polled for up to 3 s
    // until it equals the fixed-frame values.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return x11::property(x11::windowOf(tavola.get()), "_MOTIF_WM_HINTS") == fixedFrame; }, 3000));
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
    // A click on the central widget at that point must raise exactly one box, which is then
    // cancelled.
    QTest::mouseClick(tavola->centralWidget(), Qt::LeftButton, {}, QPoint(1500, 700));
    ASSERT_EQ(boxes.seen().size(), 1u);
    // After the box closes, the window must be active again with focus back in Text3. That way
    // Alt+N still reaches cmdNext and draws 8.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tavola->isActiveWindow(); }, 3000));
    EXPECT_EQ(QApplication::focusWidget(), ui().Text3);
    QTest::keyClick(ui().Text3, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return exercises == 2; }, 3000));
    EXPECT_EQ(ui().Text1->text(), QStringLiteral("8"));
}
