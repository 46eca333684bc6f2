#pragma once

#include "agent/agent_control.hpp"
#include "app/startup.hpp"
#include "game_window/picture_button.hpp"
#include "game_window/tavola.hpp"
#include "platform/random.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

// Draws whatever the test queues (as values in [0, 1)), then falls back to the clock.
class QueuedRandom : public Random {
public:
    void reseedFromClock() override { ++reseeds; }
    double next() override {
        if (values.empty()) {
            return Random::next();
        }
        const double value = values.front();
        if (values.size() > 1 || !repeatLast) {
            values.pop_front();
        }
        return value;
    }
    // The draw that gives n.
    static double forNumber(int n) { return (n + 0.5) / 1000.0; }

    std::deque<double> values;
    bool repeatLast = true;
    int reseeds = 0;
};

struct LoggedRequest {
    agent::Request::Kind kind;
    QString text;
    int x = 0;
    int y = 0;
};

// A real Tavola with a queued random source and a silent, fast character whose requests are logged.
class TavolaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool prepared = false;
        if (!prepared) {
            startup::prepareApplication(*qApp);
            prepared = true;
        }
    }

    void makeWindow(std::initializer_list<int> draws = {7}) {
        random = std::make_shared<QueuedRandom>();
        for (int n : draws) {
            random->values.push_back(QueuedRandom::forNumber(n));
        }
        Tavola::Dependencies dependencies;
        dependencies.random = random;
        dependencies.agentFactory = [this](QObject* parent) {
            auto* control =
                new agent::AgentControl(parent, agent::AgentOptions{.silent = true, .timeScale = 20});
            control->setRequestObserver([this](const QString&, const agent::Request& r) {
                log.push_back({r.kind, r.text, r.x, r.y});
            });
            ++agentsMade;
            return control;
        };
        tavola = std::make_unique<Tavola>(std::move(dependencies));
        QObject::connect(tavola.get(), &Tavola::exerciseReady, [this] { ++exercises; });
    }

    // Shows the window and waits for the first exercise.
    void start(std::initializer_list<int> draws = {7}) {
        makeWindow(draws);
        tavola->showTavola();
        ASSERT_TRUE(QTest::qWaitFor([this] { return exercises >= 1; }, 5000));
    }

    void TearDown() override { tavola.reset(); }

    const TavolaControls& ui() const { return tavola->controls(); }
    QString endTime() const { return QString::fromStdString(tavola->game().endTimeText()); }
    QColor background() const { return tavola->centralWidget()->palette().color(QPalette::Window); }
    // The window's own focus widget: on the offscreen platform the character's window takes the
    // activation when it first shows, which a window manager would not give it.
    QWidget* focused() const { return tavola->focusWidget(); }

    void answer(const QString& text) {
        ui().Text3->setFocus();
        ui().Text3->setText(text);
        QTest::keyClick(ui().Text3, Qt::Key_Return);
    }
    void nextExercise() {
        const int before = exercises;
        ui().cmdNext->setFocus();
        QTest::keyClick(ui().cmdNext, Qt::Key_Return);
        ASSERT_EQ(exercises, before + 1);
    }
    QStringList scores() const {
        return {ui().lblScore->text(), ui().lblScore1->text(), ui().lblScore2->text()};
    }

    std::shared_ptr<QueuedRandom> random;
    std::unique_ptr<Tavola> tavola;
    std::vector<LoggedRequest> log;
    int exercises = 0;
    int agentsMade = 0;
};
