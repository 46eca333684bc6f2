#include "agent_control.hpp"
#include "balloon_window.hpp"
#include "character.hpp"
#include "character_window.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace agent;

namespace {

template <typename T> T* findTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(w))
            return found;
    return nullptr;
}

// Merlin loaded as the game loads him, at the game's height, asked to show himself.
std::shared_ptr<Character> showMerlin(AgentControl& control) {
    control.characters().load(QStringLiteral("Merlin"),
                              QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs"));
    auto merlin = control.characters().item(QStringLiteral("Merlin"));
    merlin->setHeight(205);
    merlin->show();
    return merlin;
}

} // namespace

// On a real X server: the window the character works for starts up first. The character's parts
// are drawn, and it shows, only once that window is active.
TEST(AgentX11, ACharacterShowsOnceTheWindowItWorksForIsActive) {
    QWidget game;
    game.setAttribute(Qt::WA_ShowWithoutActivating);
    game.setGeometry(100, 100, 800, 600);
    game.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));
    ASSERT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);

    AgentControl control(nullptr, AgentOptions{.silent = true, .timeScale = 4});
    QSignalSpy finished(&control, &AgentControl::requestFinished);
    showMerlin(control);
    QTest::qWait(400);
    auto* window = findTopLevel<CharacterWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(finished.isEmpty());

    game.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&game));
    // Well before the five seconds after which a character shows even for a window never activated.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 3000)) << "not shown within 3 s";
    EXPECT_TRUE(window->isVisible());
}

// On a real X server: the character and its balloon appear, shaped, without taking the focus.
TEST(AgentX11, CharacterAndBalloonNeverTakeTheFocusAndAreShaped) {
    QWidget game;
    auto* answer = new QLineEdit(&game);
    game.setGeometry(100, 100, 800, 600);
    game.show();
    game.activateWindow();
    answer->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&game));

    AgentControl control(nullptr, AgentOptions{.silent = true, .timeScale = 4});
    QSignalSpy finished(&control, &AgentControl::requestFinished);
    auto merlin = showMerlin(control);
    merlin->moveTo(250, 175);
    merlin->speak(QStringLiteral("Sei veramente ok"));
    auto* balloon = findTopLevel<BalloonWindow>();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return balloon->isVisible(); }, 5000));
    QTest::qWait(100);
    EXPECT_TRUE(game.isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 3; }, 10000)) << finished.size();

    auto* window = findTopLevel<CharacterWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->characterPos(), QPoint(250, 175));
    // The mask follows the figure: it covers part of the window, not all of it.
    const QRegion mask = window->mask();
    const QRect box = window->rect();
    qint64 masked = 0;
    for (const QRect& r : mask)
        masked += qint64(r.width()) * r.height();
    EXPECT_GT(masked, box.width() * box.height() / 5);
    EXPECT_LT(masked, box.width() * box.height() * 9 / 10);
    // The figure is inside the shape and the corners of its canvas are not.
    const QRect figure = window->characterRect().translated(-window->pos());
    EXPECT_TRUE(mask.contains(figure.center()));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_TRUE(game.isActiveWindow());
}

// On a real X server: once the balloon hides, the window beneath shows again where it was.
TEST(AgentX11, NothingOfTheBalloonStaysOnScreenOnceItHides) {
    const QColor background(20, 120, 30);
    QWidget game;
    QPalette palette = game.palette();
    palette.setColor(QPalette::Window, background);
    game.setPalette(palette);
    game.setAutoFillBackground(true);
    game.setGeometry(0, 0, 900, 600);
    game.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&game));

    AgentControl control(nullptr, AgentOptions{.silent = true, .timeScale = 4});
    QSignalSpy finished(&control, &AgentControl::requestFinished);
    auto merlin = showMerlin(control);
    merlin->moveTo(250, 175, 0);
    merlin->speak(QStringLiteral("Allora attenzione, vi detto dei numeri"));
    auto* balloon = findTopLevel<BalloonWindow>();
    auto* window = findTopLevel<CharacterWindow>();
    ASSERT_NE(balloon, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 3; }, 10000)) << finished.size();
    ASSERT_TRUE(balloon->isVisible());

    // Pixels of the balloon's place, outside the character's window, unlike the game's background.
    const auto foreign = [&] {
        const QRect place = balloon->geometry();
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
                                .toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += !window->geometry().contains(place.topLeft() + QPoint(x, y)) &&
                         shot.pixelColor(x, y).rgb() != background.rgb();
        return count;
    };
    QTest::qWait(100);
    EXPECT_GT(foreign(), balloon->bodyGeometry().width() * balloon->bodyGeometry().height() / 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !balloon->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return foreign() == 0; }, 1000)) << foreign();
}
