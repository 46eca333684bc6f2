#include "game_window/tavola.hpp"

#include "agent/agent_control.hpp"
#include "agent/character.hpp"
#include "agent/characters.hpp"
#include "game_window/design.hpp"
#include "game_window/form_builder.hpp"
#include "game_window/picture_button.hpp"
#include "game_window/window_hints.hpp"
#include "platform/dialogs.hpp"
#include "platform/fatal_error.hpp"
#include "platform/random.hpp"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

const QString characterId = QStringLiteral("Merlin");
const QString characterFile = QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs");
const QString greeting = QStringLiteral("Allora attenzione, vi detto dei numeri e voi li scrivete quà sotto");
constexpr int characterX = 250;
constexpr int characterY = 175;
constexpr int characterHeight = 205;
constexpr int keyEnter = 13;
constexpr std::chrono::milliseconds frameDelay{100};

QString fromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Where the pupil reads and types, on screen: the character's word balloon keeps clear of it.
QList<QRect> shownControls(const TavolaControls& ui) {
    QList<QRect> rects;
    const QList<QWidget*> controls{ui.Text2,     ui.Text3,     ui.lblMessage, ui.Label6,  ui.Label1,
                                   ui.Label3,    ui.lblScore,  ui.lblScore1,  ui.lblScore2, ui.lblTime,
                                   ui.cmdNext,   ui.cmdExit,   ui.Command3};
    for (QWidget* control : controls) {
        if (control == nullptr || !control->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && label->text().trimmed().isEmpty())
            continue;
        rects << QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    }
    return rects;
}

} // namespace

Tavola::Tavola(Dependencies dependencies, QWidget* parent)
    : QMainWindow(parent), m_agentFactory(std::move(dependencies.agentFactory)),
      m_game(dependencies.random ? std::move(dependencies.random) : std::make_shared<Random>(),
             [this] { dialogs::messageBox(QStringLiteral("inserisci numero"), dialogs::OkOnly, {}, this); }) {
    if (!m_agentFactory) {
        m_agentFactory = [](QObject* parent) { return new agent::AgentControl(parent); };
    }
    setObjectName(QStringLiteral("Tavola"));
    // A normal window, so window managers focus it, with a title bar and a close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const design::Window& w = design::window();
    setWindowIcon(QIcon(readPicture(w.icon)));
    setGeometry(design::pixels(w.restoredLeft), design::pixels(w.restoredTop),
                design::pixels(w.restoredWidth), design::pixels(w.restoredHeight));
}

Tavola::~Tavola() {
    delete m_ui.Agent1;
}

QString Tavola::numlett(Currency& numer) {
    return fromStd(m_game.numlett(numer));
}

void Tavola::showTavola() {
    if (!m_loaded) {
        loadWindow();
    }
    present();
}

// ---- Handlers -------------------------------------------------------------------------------

void Tavola::formClick() {
    const QString typed =
        dialogs::inputBox(QStringLiteral("Immettere l'orario di fine  gioco"),
                          QStringLiteral("Il gioco termina alle ore"), fromStd(m_game.endTimeText()), this);
    if (m_game.setEndTime(typed.toStdString()) == Game::EndTimeEntry::Rejected) {
        dialogs::messageBox(QStringLiteral("L'orario immesso non è valido."), dialogs::OkOnly,
                            QStringLiteral("Orario di esempio  14.22"), this);
    }
}

void Tavola::formLoad() {
    m_game.load();
    agent::Characters& characters = m_ui.Agent1->characters();
    characters.load(characterId, characterFile);
    const auto merlin = characters.item(characterId);
    merlin->show();
    merlin->moveTo(characterX, characterY);
    merlin->play(QStringLiteral("Announce"));
    merlin->setHeight(characterHeight);
    merlin->speak(greeting);
}

void Tavola::formResize() {
    if (isMinimized()) {
        setWindowTitle(QStringLiteral("Zelvinone"));
    }
}

void Tavola::nextClick() {
    const int answer = dialogs::messageBox(QStringLiteral("INIZIAMO UNA NUOVA GARA  ?"),
                                           dialogs::YesNo | dialogs::Question | dialogs::DefaultButton2,
                                           QStringLiteral("INIZIARE NUOVA GARA"), this);
    if (answer == dialogs::No) {
        return;
    }
    unloadWindow();
    showTavola();
}

void Tavola::cmdExitClick() {
    QCoreApplication::exit(0);
}

void Tavola::cmdNextClick() {
    command3Click();
    m_ui.Text2->setText(QString());
    setCaption(m_ui.lblMessage, QString());
    // A draw of 0 brings up its notice in here, before the character is asked for anything.
    const Game::Exercise exercise = m_game.nextExercise();
    const QString words = fromStd(exercise.words);
    m_ui.Text1->setText(fromStd(exercise.digits));
    m_ui.Text2->setText(words);

    const auto merlin = m_ui.Agent1->characters().item(characterId);
    merlin->show();
    merlin->moveTo(characterX, characterY);
    merlin->play(QStringLiteral("Greet"));
    merlin->speak(words);
    if (exercise.praise) {
        merlin->play(fromStd(exercise.praise->animation));
        merlin->speak(fromStd(exercise.praise->words));
    }

    m_ui.Text3->setText(QString());
    m_ui.Text3->setFocus();
    setBackColour(exercise.background);
    emit exerciseReady();
}

void Tavola::command3Click() {
    m_game.recheck(m_ui.Text3->text().toStdString());
    showScores();
    enableNext();
}

void Tavola::formActivate() {
    cmdNextClick();
    m_game.clearCounts();
}

void Tavola::text3KeyPress(int keyAscii) {
    // Cls: nothing is ever drawn on the window's surface, so it is always clear and clearing it
    // repaints nothing.
    if (keyAscii != keyEnter) {
        return;
    }
    m_ui.cmdNext->setFocus();
    const Game::Answer answer = m_game.answer(m_ui.Text3->text().toStdString());
    showMessage(answer.message);
    if (answer.scoresChanged) {
        showScores();
    }
}

// ---- Events ---------------------------------------------------------------------------------

bool Tavola::eventFilter(QObject* watched, QEvent* event) {
    if (m_ui.Text3 && watched == m_ui.Text3 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only keys that type a character raise KeyPress; the key then does its usual editing.
        if (enter || !key->text().isEmpty()) {
            const int keyAscii = enter ? keyEnter : key->text().at(0).unicode();
            GuardedApplication::guard([&] { text3KeyPress(keyAscii); });
        }
        return false;
    }
    if (watched == centralWidget() && m_loaded &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const bool onBackground = centralWidget()->rect().contains(at) && !centralWidget()->childAt(at);
        if (mouse->button() == Qt::LeftButton) {
            if (event->type() == QEvent::MouseButtonPress) {
                m_backgroundPressed = onBackground;
            } else if (m_backgroundPressed && onBackground) {
                m_backgroundPressed = false;
                run(&Tavola::formClick);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tavola::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (m_framePending) {
            // The window manager activates the window once it has mapped and placed it; the fixed
            // frame goes on just after, so it cannot stop the window filling the screen.
            m_framePending = false;
            QTimer::singleShot(frameDelay, this, [this] { windowHints::setFixedFrame(this); });
        }
        activateOnce();
    } else if (event->type() == QEvent::WindowStateChange) {
        run(&Tavola::formResize);
    }
}

void Tavola::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    run(&Tavola::formResize);
}

void Tavola::closeEvent(QCloseEvent* event) {
    // No handler is bound to closing: the window goes and the program with it.
    event->accept();
    QCoreApplication::exit(0);
}

// ---- Loading, unloading and showing ----------------------------------------------------------

void Tavola::run(void (Tavola::*handler)()) {
    GuardedApplication::guard([this, handler] { (this->*handler)(); });
}

template <typename Sender, typename Signal>
void Tavola::connectHandler(Sender* sender, Signal signal, void (Tavola::*handler)()) {
    connect(sender, signal, this, [this, handler] { run(handler); });
}

void Tavola::loadWindow() {
    setWindowTitle(design::window().caption);
    formBuilder::Form form = formBuilder::buildForm();
    m_ui = form.controls;
    form.surface->installEventFilter(this);
    setCentralWidget(form.surface);
    const formBuilder::Menus menus = formBuilder::buildMenus();
    setMenuBar(menus.bar);

    m_ui.Text3->installEventFilter(this);
    connectHandler(m_ui.cmdNext, &QAbstractButton::clicked, &Tavola::cmdNextClick);
    connectHandler(m_ui.cmdExit, &QAbstractButton::clicked, &Tavola::cmdExitClick);
    connectHandler(m_ui.Command3, &QAbstractButton::clicked, &Tavola::command3Click);
    connectHandler(menus.Next, &QAction::triggered, &Tavola::nextClick);
    // The first control in the tab order that can take the focus has it when the window shows.
    m_ui.cmdExit->setFocus();

    m_ui.Agent1 = m_agentFactory(m_ui.Picture1);
    m_ui.Agent1->setObjectName(QStringLiteral("Agent1"));
    // The character goes before the controls on a new load, so the controls outlive this.
    m_ui.Agent1->setKeepClear([this] { return shownControls(m_ui); });
    m_loaded = true;
    m_activatePending = true;
    formLoad();
}

void Tavola::unloadWindow() {
    // The character goes from the screen at once, its queued speech with it; the controls and
    // menus go when the event loop next runs, as the handler that asked for this may be theirs.
    delete m_ui.Agent1;
    m_ui = TavolaControls{};
    m_loaded = false;
    m_activatePending = false;
    if (QWidget* old = takeCentralWidget()) {
        old->hide();
        old->deleteLater();
    }
    if (QWidget* old = menuWidget()) {
        old->hide();
        old->deleteLater();
    }
}

void Tavola::present() {
    if (!isVisible()) {
        // With no window manager a maximised show alone leaves a small window: fill the screen
        // first. A window already shown stays where the window manager put it: placed again, its
        // title bar would go above the screen.
        if (QScreen* s = screen()) {
            setGeometry(s->availableGeometry());
        }
        winId();
        windowHints::setUtilityType(this);
        m_framePending = windowHints::available();
        // The window's pointers become X cursors now, while the X server is idle. Made when the
        // pointer first enters the window, each one waited behind the window's first picture, and
        // the window's activation with it: about 30 ms of the start-up.
        for (const QWidget* control : centralWidget()->findChildren<QWidget*>()) {
            if (control->testAttribute(Qt::WA_SetCursor)) {
                windowHandle()->setCursor(control->cursor());
            }
        }
        windowHandle()->setCursor(centralWidget()->cursor());
    }
    windowHints::setSkipTaskbar(this);
    showMaximized();
    activateWindow();
    if (isActiveWindow()) {
        activateOnce();
    }
}

void Tavola::activateOnce() {
    if (!m_activatePending || !m_loaded) {
        return;
    }
    m_activatePending = false;
    run(&Tavola::formActivate);
}

void Tavola::showScores() {
    const Game::Scores& scores = m_game.scores();
    setCaption(m_ui.lblScore1, fromStd(scores.wrong));
    setCaption(m_ui.lblScore, fromStd(scores.right));
    setCaption(m_ui.lblScore2, fromStd(scores.total));
}

void Tavola::showMessage(const Game::Message& message) {
    QPalette palette = m_ui.lblMessage->palette();
    palette.setColor(QPalette::WindowText,
                     QColor(message.colour.red, message.colour.green, message.colour.blue));
    m_ui.lblMessage->setPalette(palette);
    setCaption(m_ui.lblMessage, fromStd(message.text));
}

void Tavola::enableNext() {
    m_ui.cmdNext->setEnabled(true);
    m_ui.cmdNext->setFocus();
}

void Tavola::setCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    formBuilder::fitToCaption(label);
}

void Tavola::setBackColour(scoreRules::Colour colour) {
    QWidget* surface = centralWidget();
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, QColor(colour.red, colour.green, colour.blue));
    surface->setPalette(palette);
}
