#include "modal_answerer.hpp"

#include "agent/agent_control.hpp"
#include "app/startup.hpp"
#include "game_window/picture_button.hpp"
#include "game_window/tavola.hpp"
#include "platform/random.hpp"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Each test runs the whole game, from prepareApplication to the end of the event loop, in a child
// process and checks how that process ends.

namespace {

Tavola* findTavola() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* tavola = qobject_cast<Tavola*>(top)) {
            return tavola;
        }
    }
    return nullptr;
}

// Once the first exercise is ready, does `act` to the window.
void whenReady(std::function<void(Tavola&)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        Tavola* tavola = findTavola();
        if (tavola && tavola->controls().Text3 && tavola->focusWidget() == tavola->controls().Text3) {
            timer->stop();
            act(*tavola);
        }
    });
    timer->start();
}

// The clock's draws, but never 0: a 0 raises the "inserisci numero" box, which nobody in these
// tests answers, so one start in a thousand would wait for ever.
class NoZeroRandom : public Random {
public:
    double next() override {
        const double value = Random::next();
        return value < 0.001 ? 0.5 : value;
    }
};

Tavola::Dependencies silentCharacter() {
    Tavola::Dependencies dependencies;
    dependencies.random = std::make_shared<NoZeroRandom>();
    dependencies.agentFactory = [](QObject* parent) {
        return new agent::AgentControl(parent, agent::AgentOptions{.silent = true});
    };
    return dependencies;
}

[[noreturn]] void runGameAndExit() {
    startup::prepareApplication(*qApp);
    std::exit(startup::runGame(silentCharacter()));
}

} // namespace

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GameProcess, MissingCharacterFileShowsOnlyTheErrorBoxAndFails) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_EXIT(
        {
            qputenv("ZELVINO_CHARS_DIR", empty.path().toLocal8Bit());
            ModalAnswerer boxes;
            boxes.onBox = [](const SeenBox& box) {
                int shown = 0;
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    shown += top->isVisible() && top != QApplication::activeModalWidget() ? 1 : 0;
                }
                std::fprintf(stderr, "BOX title=%s shown=%d text=%s\n", qPrintable(box.title), shown,
                             qPrintable(QString(box.text).replace('\n', ' ')));
            };
            boxes.then(ModalAnswerer::press(QStringLiteral("OK")));
            runGameAndExit();
        },
        ::testing::ExitedWithCode(1), "BOX title=Zelvino shown=0 text=.*errore.*[Mm]erlin\\.acs");
}

TEST_F(GameProcess, ExitEndsTheProgramAtOnceWithStatusZero) {
    // While the greeting is still being spoken, by a click, by Alt+X, by Enter and Space on the
    // focused button, and by the close box.
    const std::vector<std::pair<const char*, std::function<void(Tavola&)>>> ways{
        {"click", [](Tavola& t) { t.controls().cmdExit->click(); }},
        {"alt+x",
         [](Tavola& t) {
             t.activateWindow();
             // Offscreen, the character's window may keep the activation: the shortcut works all the same.
             (void)QTest::qWaitFor([&t] { return t.isActiveWindow(); }, 2000);
             QTest::keyClick(t.controls().Text3, Qt::Key_X, Qt::AltModifier);
         }},
        {"enter",
         [](Tavola& t) {
             t.controls().cmdExit->setFocus();
             QTest::keyClick(t.controls().cmdExit, Qt::Key_Return);
         }},
        {"space",
         [](Tavola& t) {
             t.controls().cmdExit->setFocus();
             QTest::keyClick(t.controls().cmdExit, Qt::Key_Space);
         }},
        {"close box", [](Tavola& t) { t.close(); }},
    };
    for (const auto& [name, act] : ways) {
        SCOPED_TRACE(name);
        EXPECT_EXIT(
            {
                whenReady(act);
                runGameAndExit();
            },
            ::testing::ExitedWithCode(0), "");
    }
}
