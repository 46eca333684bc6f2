#pragma once

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;
class Currency;
class NumberWords;
class PictureButton;
class Random;

namespace agent {
class AgentControl;
}

// The controls of one load of the window, by their designed names.
struct TavolaControls {
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblScore = nullptr;
    QLabel* lblScore1 = nullptr;
    QLabel* lblScore2 = nullptr;
    QLabel* lblTime = nullptr;
    PictureButton* cmdNext = nullptr;
    PictureButton* cmdExit = nullptr;
    QPushButton* Command3 = nullptr;
    QFrame* Picture1 = nullptr;
    QPointer<agent::AgentControl> Agent1;
};

// The game window: the designed controls, the game state and one handler per event. Loading the
// window builds every control and menu from the design tables and runs the Load handler; the
// first activation after a load runs the Activate handler; "Nuovo gioco" unloads and shows it
// again, keeping this object and its state.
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

    // The game state, for those who watch the window.
    std::int16_t rightCount() const { return m_right; }
    std::int16_t wrongCount() const { return m_wrong; }
    // The stored end time as the prompt would offer it.
    QString endTimeDefault() const;
    bool endTimeIsTimeValue() const { return std::holds_alternative<double>(m_endTime); }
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

    void loadWindow();
    void unloadWindow();
    void buildControls();
    void buildMenus();
    void present();
    void activateOnce();
    void cls();
    void setCaption(QLabel* label, const QString& caption);
    void setBackColour(const QColor& colour);
    void setSkipTaskbar();
    void setFixedFrame();

    Dependencies m_dependencies;
    std::unique_ptr<NumberWords> m_numberWords;

    // Game state.
    std::int16_t m_right = 0;
    std::int16_t m_wrong = 0;
    std::variant<QString, double> m_endTime{QString()};

    TavolaControls m_ui;
    bool m_loaded = false;
    bool m_activatePending = false;
    bool m_framePending = false;
    bool m_backgroundPressed = false;
};
