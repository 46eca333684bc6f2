#include "game_window/tavola.hpp"

#include "agent/agent_control.hpp"
#include "agent/character.hpp"
#include "agent/characters.hpp"
#include "game_window/design.hpp"
#include "game_window/picture_button.hpp"
#include "game_window/score_rules.hpp"
#include "number_words/number_words.hpp"
#include "platform/currency.hpp"
#include "platform/dates.hpp"
#include "platform/dialogs.hpp"
#include "platform/fatal_error.hpp"
#include "platform/formats.hpp"
#include "platform/random.hpp"
#include "resources/icons/icons.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>
// After xcb: the X11 native interface refers to xcb_connection_t.
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const QString characterId = QStringLiteral("Merlin");
const QString characterFile = QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs");
const QString greeting = QStringLiteral("Allora attenzione, vi detto dei numeri e voi li scrivete quà sotto");
constexpr int characterX = 250;
constexpr int characterY = 175;
constexpr int characterHeight = 205;
constexpr int keyEnter = 13;
constexpr std::chrono::milliseconds frameDelay{100};

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString formatted(int value, const char* pattern) {
    return QString::fromStdString(formats::formatWhole(value, pattern));
}

QFont fontFor(const design::Font& designed) {
    QFont font = QApplication::font();
    if (!designed.face.isEmpty()) {
        font.setFamily(designed.face);
        font.setPointSizeF(designed.points);
        font.setBold(designed.bold);
        font.setItalic(designed.italic);
    }
    return font;
}

// The toolkit's "icon" pointer of old: a small square within a square.
const QCursor& iconPointer() {
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(8, 8, 15, 15);
        painter.setBrush(Qt::black);
        painter.drawRect(13, 13, 5, 5);
        painter.end();
        return QCursor(pixmap, 16, 16);
    }();
    return cursor;
}

QCursor cursorFor(design::Pointer pointer) {
    switch (pointer) {
    case design::Pointer::IconPointer:
        return iconPointer();
    case design::Pointer::IBeam:
        return QCursor(Qt::IBeamCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_connection_t* x11Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

Tavola::Tavola(Dependencies dependencies, QWidget* parent)
    : QMainWindow(parent), m_dependencies(std::move(dependencies)),
      m_numberWords(std::make_unique<NumberWords>(
          [this] { dialogs::messageBox(QStringLiteral("inserisci numero"), dialogs::OkOnly, {}, this); })) {
    if (!m_dependencies.random) {
        m_dependencies.random = std::make_shared<Random>();
    }
    if (!m_dependencies.agentFactory) {
        m_dependencies.agentFactory = [](QObject* parent) { return new agent::AgentControl(parent); };
    }
    setObjectName(QStringLiteral("Tavola"));
    // A normal window, so window managers focus it, with a title bar and a close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const design::Window& w = design::window();
    setWindowIcon(QIcon(w.icon));
    setGeometry(design::pixels(w.restoredLeft), design::pixels(w.restoredTop),
                design::pixels(w.restoredWidth), design::pixels(w.restoredHeight));
}

Tavola::~Tavola() {
    delete m_ui.Agent1;
}

QString Tavola::numlett(Currency& numer) {
    return QString::fromStdString(m_numberWords->numlett(numer));
}

void Tavola::showTavola() {
    if (!m_loaded) {
        loadWindow();
    }
    present();
}

QString Tavola::endTimeDefault() const {
    if (const double* value = std::get_if<double>(&m_endTime)) {
        return QString::fromStdString(dates::formatTimeValue(*value));
    }
    return std::get<QString>(m_endTime);
}

// ---- Handlers -------------------------------------------------------------------------------

void Tavola::formClick() {
    const QString typed =
        dialogs::inputBox(QStringLiteral("Immettere l'orario di fine  gioco"),
                          QStringLiteral("Il gioco termina alle ore"), endTimeDefault(), this);
    m_endTime = typed;
    if (typed.isEmpty()) {
        return;
    }
    if (const auto value = dates::parseTimeValue(typed.toStdString())) {
        m_endTime = *value;
        return;
    }
    dialogs::messageBox(QStringLiteral("L'orario immesso non è valido."), dialogs::OkOnly,
                        QStringLiteral("Orario di esempio  14.22"), this);
}

void Tavola::formLoad() {
    m_endTime = QStringLiteral("");
    m_right = 0;
    m_wrong = 0;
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
    m_ui.Text2->setText(QStringLiteral(""));
    setCaption(m_ui.lblMessage, QStringLiteral(""));
    m_dependencies.random->reseedFromClock();
    const auto drawn = static_cast<std::int16_t>(std::floor(m_dependencies.random->next() * 1000));
    m_ui.Text1->setText(formatted(drawn, "#0"));
    Currency numer = Currency::fromText(m_ui.Text1->text().toStdString());
    m_ui.Text2->setText(numlett(numer));

    const auto merlin = m_ui.Agent1->characters().item(characterId);
    merlin->show();
    merlin->moveTo(characterX, characterY);
    merlin->play(QStringLiteral("Greet"));
    merlin->speak(m_ui.Text2->text());
    if (const auto praise = scoreRules::praiseFor(m_ui.lblScore->text().toDouble())) {
        merlin->play(fromUtf8(praise->animation));
        merlin->speak(fromUtf8(praise->words));
    }

    m_ui.Text3->setText(QStringLiteral(""));
    m_ui.Text3->setFocus();
    const auto colour = scoreRules::backColour(m_right, m_wrong);
    setBackColour(QColor(colour.red, colour.green, colour.blue));
    emit exerciseReady();
}

void Tavola::command3Click() {
    // Each caption set is followed by enabling cmdNext and giving it the focus.
    const auto enableNext = [this] {
        m_ui.cmdNext->setEnabled(true);
        m_ui.cmdNext->setFocus();
    };
    if (m_ui.Text1->text() != m_ui.Text3->text()) {
        setCaption(m_ui.lblScore1, formatted(m_wrong, "###0"));
        enableNext();
    }
    setCaption(m_ui.lblScore, formatted(m_right, "####0"));
    enableNext();
    setCaption(m_ui.lblScore2, formatted(scoreRules::total(m_right, m_wrong), "####0"));
    enableNext();
}

void Tavola::formActivate() {
    cmdNextClick();
    m_wrong = 0;
    m_right = 0;
}

void Tavola::text3KeyPress(int keyAscii) {
    cls();
    if (keyAscii != keyEnter) {
        return;
    }
    m_ui.cmdNext->setFocus();
    const QString expected = m_ui.Text1->text();
    if (expected != m_ui.Text3->text()) {
        m_wrong = scoreRules::counted(m_wrong);
        QPalette palette = m_ui.lblMessage->palette();
        palette.setColor(QPalette::WindowText, design::resolveColour(design::rgb(255, 0, 0), palette));
        m_ui.lblMessage->setPalette(palette);
        setCaption(m_ui.lblMessage, QStringLiteral("Sbagliato!! ") + expected);
        setCaption(m_ui.lblScore1, formatted(m_wrong, "###0"));
        setCaption(m_ui.lblScore, formatted(m_right, "####0"));
        setCaption(m_ui.lblScore2, formatted(scoreRules::total(m_right, m_wrong), "####0"));
    } else {
        m_right = scoreRules::counted(m_right);
        QPalette palette = m_ui.lblMessage->palette();
        palette.setColor(QPalette::WindowText, design::resolveColour(design::rgb(255, 255, 0), palette));
        m_ui.lblMessage->setPalette(palette);
        setCaption(m_ui.lblMessage, QStringLiteral("Esatto, è incredibile!!!"));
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
    if (watched == centralWidget() && m_loaded) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            const bool onBackground = centralWidget()->rect().contains(at) && !centralWidget()->childAt(at);
            if (mouse->button() == Qt::LeftButton) {
                if (event->type() == QEvent::MouseButtonPress) {
                    m_backgroundPressed = onBackground;
                } else if (m_backgroundPressed && onBackground) {
                    m_backgroundPressed = false;
                    GuardedApplication::guard([this] { formClick(); });
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tavola::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (m_framePending) {
            // The window manager activates the window once it has mapped and maximised it;
            // the fixed frame goes on just after, so it cannot stop the maximise.
            m_framePending = false;
            QTimer::singleShot(frameDelay, this, &Tavola::setFixedFrame);
        }
        activateOnce();
    } else if (event->type() == QEvent::WindowStateChange) {
        GuardedApplication::guard([this] { formResize(); });
    }
}

void Tavola::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    GuardedApplication::guard([this] { formResize(); });
}

void Tavola::closeEvent(QCloseEvent* event) {
    // No handler is bound to closing: the window goes and the program with it.
    event->accept();
    QCoreApplication::exit(0);
}

// ---- Loading, unloading and showing ----------------------------------------------------------

void Tavola::loadWindow() {
    setWindowTitle(design::window().caption);
    buildControls();
    buildMenus();
    m_ui.Agent1 = m_dependencies.agentFactory(m_ui.Picture1);
    m_ui.Agent1->setObjectName(QStringLiteral("Agent1"));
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

void Tavola::buildControls() {
    const design::Window& w = design::window();
    auto* surface = new QWidget;
    surface->setObjectName(QStringLiteral("surface"));
    surface->setAutoFillBackground(true);
    surface->setCursor(
        QCursor(QPixmap(w.pointerPicture), icons::pointerHotSpot.x(), icons::pointerHotSpot.y()));
    surface->installEventFilter(this);
    setCentralWidget(surface);
    setBackColour(design::resolveColour(w.back, surface->palette()));

    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const design::Control& c : design::controls()) {
        QWidget* widget = nullptr;
        QPalette palette = surface->palette();
        const auto colour = [&](std::optional<design::ColourValue> value, design::ColourValue fallback) {
            return design::resolveColour(value.value_or(fallback), palette);
        };
        switch (c.kind) {
        case design::Kind::TextBox: {
            auto* edit = new QLineEdit(surface);
            palette.setColor(QPalette::Text, colour(c.fore, design::systemWindowText));
            palette.setColor(QPalette::Base, colour(c.back, design::systemWindow));
            edit->setPalette(palette);
            edit->setFrame(c.border != design::Border::None);
            edit->setReadOnly(c.locked);
            if (c.maxLength > 0) {
                edit->setMaxLength(c.maxLength);
            }
            edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            widget = edit;
            tabOrder.emplace_back(c.tabIndex, edit);
            break;
        }
        case design::Kind::Label: {
            auto* label = new QLabel(surface);
            label->setTextFormat(Qt::PlainText);
            palette.setColor(QPalette::WindowText, colour(c.fore, design::systemButtonText));
            if (c.back) {
                palette.setColor(QPalette::Window, colour(c.back, design::systemButtonFace));
                label->setAutoFillBackground(true);
            }
            label->setPalette(palette);
            label->setAlignment(
                (c.alignment == design::Alignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
            if (c.border == design::Border::FixedSingle) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                label->setLineWidth(1);
            }
            widget = label;
            break;
        }
        case design::Kind::PictureButton: {
            auto* button = new PictureButton(surface);
            palette.setColor(QPalette::ButtonText, colour(c.fore, design::systemButtonText));
            button->setPalette(palette);
            button->setBackColour(colour(c.back, design::systemButtonFace));
            button->setPictures(c.pictures.normal, c.pictures.disabled, c.pictures.pressed);
            widget = button;
            tabOrder.emplace_back(c.tabIndex, button);
            break;
        }
        case design::Kind::Button: {
            auto* button = new QPushButton(surface);
            button->setAutoDefault(true);
            button->setDefault(c.isDefault);
            widget = button;
            tabOrder.emplace_back(c.tabIndex, button);
            break;
        }
        case design::Kind::PictureBox: {
            auto* frame = new QFrame(surface);
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            widget = frame;
            break;
        }
        }
        widget->setObjectName(c.name);
        widget->setFont(fontFor(c.font));
        // The text goes in once the designed font is set, so it is laid out in that font only.
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(c.text);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(c.text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setText(c.text);
        }
        widget->setGeometry(c.geometry());
        widget->setToolTip(c.toolTip);
        widget->setCursor(cursorFor(c.pointer));
        widget->setEnabled(c.enabled);
        widget->setVisible(c.visible);
        if (c.kind == design::Kind::Label) {
            // Labels are drawn on the window's own surface, under every other control.
            widget->lower();
            if (c.autoSize) {
                widget->adjustSize();
            }
        }
    }

    m_ui.Text1 = surface->findChild<QLineEdit*>(QStringLiteral("Text1"));
    m_ui.Text2 = surface->findChild<QLineEdit*>(QStringLiteral("Text2"));
    m_ui.Text3 = surface->findChild<QLineEdit*>(QStringLiteral("Text3"));
    m_ui.lblMessage = surface->findChild<QLabel*>(QStringLiteral("lblMessage"));
    m_ui.Label6 = surface->findChild<QLabel*>(QStringLiteral("Label6"));
    m_ui.Label1 = surface->findChild<QLabel*>(QStringLiteral("Label1"));
    m_ui.Label3 = surface->findChild<QLabel*>(QStringLiteral("Label3"));
    m_ui.lblScore = surface->findChild<QLabel*>(QStringLiteral("lblScore"));
    m_ui.lblScore1 = surface->findChild<QLabel*>(QStringLiteral("lblScore1"));
    m_ui.lblScore2 = surface->findChild<QLabel*>(QStringLiteral("lblScore2"));
    m_ui.lblTime = surface->findChild<QLabel*>(QStringLiteral("lblTime"));
    m_ui.cmdNext = surface->findChild<PictureButton*>(QStringLiteral("cmdNext"));
    m_ui.cmdExit = surface->findChild<PictureButton*>(QStringLiteral("cmdExit"));
    m_ui.Command3 = surface->findChild<QPushButton*>(QStringLiteral("Command3"));
    m_ui.Picture1 = surface->findChild<QFrame*>(QStringLiteral("Picture1"));

    std::sort(tabOrder.begin(), tabOrder.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    }

    m_ui.Text3->installEventFilter(this);
    connect(m_ui.cmdNext, &QAbstractButton::clicked, this,
            [this] { GuardedApplication::guard([this] { cmdNextClick(); }); });
    connect(m_ui.cmdExit, &QAbstractButton::clicked, this,
            [this] { GuardedApplication::guard([this] { cmdExitClick(); }); });
    connect(m_ui.Command3, &QAbstractButton::clicked, this,
            [this] { GuardedApplication::guard([this] { command3Click(); }); });
    // The first control in the tab order that can take the focus has it when the window shows.
    m_ui.cmdExit->setFocus();
}

void Tavola::buildMenus() {
    auto* bar = new QMenuBar;
    for (const design::Menu& m : design::menus()) {
        if (m.command) {
            QAction* action = bar->addAction(m.caption);
            action->setObjectName(m.name);
            if (m.name == QLatin1String("Next")) {
                connect(action, &QAction::triggered, this,
                        [this] { GuardedApplication::guard([this] { nextClick(); }); });
            }
            continue;
        }
        QMenu* menu = bar->addMenu(m.caption);
        menu->setObjectName(m.name);
        for (const design::MenuItem& item : m.items) {
            menu->addAction(item.caption)->setObjectName(item.name);
        }
    }
    setMenuBar(bar);
}

void Tavola::present() {
    // With no window manager a maximised show alone leaves a small window: fill the screen first.
    if (QScreen* s = screen()) {
        setGeometry(s->availableGeometry());
    }
    winId();
    setSkipTaskbar();
    m_framePending = x11Connection() != nullptr;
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
    GuardedApplication::guard([this] { formActivate(); });
}

void Tavola::cls() {
    // Nothing is drawn on the surface, so clearing it is a repaint of the background.
    if (QWidget* surface = centralWidget()) {
        surface->update();
    }
}

void Tavola::setCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    // AutoSize: the label fits its caption and keeps its top-left corner.
    label->adjustSize();
}

void Tavola::setBackColour(const QColor& colour) {
    QWidget* surface = centralWidget();
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, colour);
    surface->setPalette(palette);
}

// ---- X11 window manager hints ---------------------------------------------------------------

void Tavola::setSkipTaskbar() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return;
    }
    // Window managers drop _NET_WM_STATE when a window is hidden, so this is set before each show.
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t atoms[] = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    const auto window = static_cast<xcb_window_t>(winId());
    if (isVisible()) {
        // A mapped window changes its state by asking the window manager.
        xcb_screen_t* xscreen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = state;
        message.data.data32[0] = 1; // _NET_WM_STATE_ADD
        message.data.data32[1] = atoms[0];
        message.data.data32[2] = atoms[1];
        message.data.data32[3] = 1;
        xcb_send_event(connection, 0, xscreen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, 2, atoms);
    }
    xcb_flush(connection);
}

void Tavola::setFixedFrame() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return;
    }
    // Set only once the window manager has maximised the window: set earlier, it refuses to.
    // Functions: close only; decorations: border, title and window menu.
    const std::uint32_t hints[] = {3, 0x20, 0x1a, 0, 0};
    const xcb_atom_t motif = internAtom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(winId()), motif, motif,
                        32, 5, hints);
    xcb_flush(connection);
}
