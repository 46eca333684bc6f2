#pragma once

#include "game_window/game.hpp"
#include "game_window/tavola_controls.hpp"

#include <QMainWindow>

#include <functional>
#include <memory>

class Currency;
class QLabel;
class Random;

namespace agent {
class AgentControl;
}

// The game window: builds the designed controls and menus, forwards each event to the game and
// shows what it returns. Loading the window builds every control and menu from the design tables
// and runs the Load handler; the first activation after a load runs the Activate handler; "Nuovo
// gioco" unloads and shows it again, keeping this object and the game.
class Tavola : public QMainWindow {
    Q_OBJECT
public:
    using AgentFactory = std::function<agent::AgentControl*(QObject* parent)>;

    // What a test may replace; the game leaves both empty and gets the clock-seeded generator and
    // the real character control.
    struct Dependencies {
        std::shared_ptr<Random> random;
        AgentFactory agentFactory;
    };

    explicit Tavola(Dependencies dependencies = {}, QWidget* parent = nullptr);
    ~Tavola() override;

    // The number in Italian words; a zero shows "inserisci numero" first.
    QString numlett(Currency& numer);

    // Loads the window when it is not loaded, then shows it maximised and activates it. The
    // Load handler's failures (such as a character file that cannot be read) are thrown from here.
    void showTavola();

    // The game behind the window, for those who watch it.
    const Game& game() const { return m_game; }
    const TavolaControls& controls() const { return m_ui; }
    bool isLoaded() const { return m_loaded; }

signals:
    // An exercise is ready for the answer: its words shown and the answer box focused.
    void exerciseReady();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Handlers, one per event.
    void formClick();
    void formLoad();
    void formResize();
    void nextClick();
    void cmdExitClick();
    void cmdNextClick();
    void command3Click();
    void formActivate();
    void text3KeyPress(int keyAscii);

    // Runs a handler through the fatal-error guard.
    void run(void (Tavola::*handler)());
    template <typename Sender, typename Signal>
    void connectHandler(Sender* sender, Signal signal, void (Tavola::*handler)());

    void loadWindow();
    void unloadWindow();
    void present();
    void activateOnce();
    void showScores();
    void showMessage(const Game::Message& message);
    void enableNext();
    void setCaption(QLabel* label, const QString& caption);
    void setBackColour(scoreRules::Colour colour);

    AgentFactory m_agentFactory;
    Game m_game;

    TavolaControls m_ui;
    bool m_loaded = false;
    bool m_activatePending = false;
    bool m_framePending = false;
    bool m_backgroundPressed = false;
};
