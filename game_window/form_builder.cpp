/*
 * Turns the design tables into live Qt widgets. buildForm creates a parentless surface, colours it
 * and sets its pointer. For each control row it dispatches on the slot's type to the matching
 * Builder::make overload, stores the widget in its TavolaControls member, and applies geometry,
 * tooltip, pointer, enabled and visible state. After the last row, the text boxes and buttons are
 * chained by tabIndex. buildMenus builds the menu bar separately and requires a Next command. Both
 * return parentless widgets that the caller must take.
 */
#include "game_window/form_builder.hpp"

#include "game_window/design.hpp"
#include "game_window/picture_button.hpp"
#include "resources/icons/icons.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace formBuilder {

namespace {

// An empty face keeps the application font whole, ignoring points, bold and italic. A named face
// overrides all four.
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

// The designed "icon" pointer, which no platform offers as a shape: a small square within a square.
const QCursor& iconPointer() {
    // Drawn once, on first use, into a 32 by 32 transparent pixmap: a white square from 8 to 23
    // outlined in black, with a black square at 13 to 18. The hot spot 16,16 is the pixmap's
    // centre.
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(8, 8, 15, 15);
        painter.setBrush(Qt::black);
        painter.drawRect(13, 13, 5, 5);
        // Painting ends here so the pixmap is complete before the cursor is made from it.
        painter.end();
        return QCursor(pixmap, 16, 16);
    }();
    return cursor;
}

// Default and Arrow both give the arrow.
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

// Each kind of control made from its row; the text goes in after the designed font is set, so
// it is laid out in that font only.
class Builder {
public:
    // The surface becomes the parent of every widget made, and its palette is the base for each
    // widget's colours.
    explicit Builder(QWidget* surface) : m_surface(surface) {}

    // The second parameter only picks the overload; the caller passes the member's current value.
    // Absent colours fall back to the system window text and window colours. Any border other than
    // None gives a frame.
    QLineEdit* make(const design::Control& c, QLineEdit*) {
        auto* edit = new QLineEdit(m_surface);
        QPalette palette = m_surface->palette();
        palette.setColor(QPalette::Text, colour(c.fore, design::systemWindowText));
        palette.setColor(QPalette::Base, colour(c.back, design::systemWindow));
        edit->setPalette(palette);
        edit->setFrame(c.border != design::Border::None);
        edit->setReadOnly(c.locked);
        if (c.maxLength > 0) {
            edit->setMaxLength(c.maxLength);
        }
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        edit->setFont(fontFor(c.font));
        edit->setText(c.text);
        takesFocus(c, edit);
        return edit;
    }

    // Labels never call takesFocus, so they stay out of the tab chain. Without a designed back
    // colour, autoFillBackground stays off and the label shows the surface through it. With one,
    // the fallback is never used.
    QLabel* make(const design::Control& c, QLabel*) {
        auto* label = new QLabel(m_surface);
        label->setTextFormat(Qt::PlainText);
        QPalette palette = m_surface->palette();
        palette.setColor(QPalette::WindowText, colour(c.fore, design::systemButtonText));
        if (c.back) {
            palette.setColor(QPalette::Window, colour(c.back, design::systemButtonFace));
            label->setAutoFillBackground(true);
        }
        label->setPalette(palette);
        label->setAlignment((c.alignment == design::Alignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft) |
                            Qt::AlignTop);
        // Only FixedSingle draws a frame on a label: a one-pixel sunken panel.
        if (c.border == design::Border::FixedSingle) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(1);
        }
        // Qt indents the text of a framed label; the designed label holds its caption and border only.
        label->setIndent(0);
        label->setMargin(0);
        label->setFont(fontFor(c.font));
        label->setText(c.text);
        return label;
    }

    // All three picture paths are handed on as designed, including empty ones.
    PictureButton* make(const design::Control& c, PictureButton*) {
        auto* button = new PictureButton(m_surface);
        QPalette palette = m_surface->palette();
        palette.setColor(QPalette::ButtonText, colour(c.fore, design::systemButtonText));
        button->setPalette(palette);
        button->setBackColour(colour(c.back, design::systemButtonFace));
        button->setPictures(c.pictures.normal, c.pictures.disabled, c.pictures.pressed);
        button->setFont(fontFor(c.font));
        button->setText(c.text);
        takesFocus(c, button);
        return button;
    }

    // Only the font, the default flag and the text come from the row. Colours stay the surface's.
    QPushButton* make(const design::Control& c, QPushButton*) {
        auto* button = new QPushButton(m_surface);
        button->setAutoDefault(true);
        button->setDefault(c.isDefault);
        button->setFont(fontFor(c.font));
        button->setText(c.text);
        takesFocus(c, button);
        return button;
    }

    // The frame is never added to the tab chain. Any border other than None gives a sunken panel.
    QFrame* make(const design::Control& c, QFrame*) {
        auto* frame = new QFrame(m_surface);
        if (c.border != design::Border::None) {
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
        frame->setFont(fontFor(c.font));
        return frame;
    }

    // stable_sort keeps row order among equal tab indices; rows with indices 3, 0 and 3 end up as
    // the 0, then the two 3s in creation order. Each widget is then chained after the one before
    // it.
    void setTabOrder() {
        std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 1; i < m_tabOrder.size(); ++i) {
            QWidget::setTabOrder(m_tabOrder[i - 1].second, m_tabOrder[i].second);
        }
    }

private:
    // An absent value takes the kind's system fallback. It is resolved against the surface's
    // palette as it stands at build time.
    QColor colour(std::optional<design::ColourValue> value, design::ColourValue fallback) const {
        return design::resolveColour(value.value_or(fallback), m_surface->palette());
    }
    void takesFocus(const design::Control& c, QWidget* widget) {
        m_tabOrder.emplace_back(c.tabIndex, widget);
    }

    QWidget* m_surface;
    // Pairs of tabIndex and widget, filled by the make overloads that call takesFocus.
    std::vector<std::pair<int, QWidget*>> m_tabOrder;
};

} // namespace

Form buildForm() {
    const design::Window& w = design::window();
    Form form;
    auto* surface = new QWidget;
    form.surface = surface;
    surface->setObjectName(QStringLiteral("surface"));
    surface->setAutoFillBackground(true);
    // The surface pointer uses the picture and hot spot from the icons resources. Controls then
    // set their own pointers over it.
    surface->setCursor(
        QCursor(readPicture(w.pointerPicture), icons::pointerHotSpot.x(), icons::pointerHotSpot.y()));
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, design::resolveColour(w.back, palette));
    surface->setPalette(palette);

    Builder builder(surface);
    for (const design::Control& c : design::controls()) {
        QWidget* widget = std::visit(
            [&](auto slot) -> QWidget* {
                // This yields a reference to the member pointer itself, so the assignment fills
                // TavolaControls directly. A member that is already set means an earlier row built
                // it, and this is thrown as a logic_error.
                auto*& member = form.controls.*slot;
                if (member) {
                    throw std::logic_error("two design rows build " + c.name.toStdString());
                }
                member = builder.make(c, member);
                return member;
            },
            c.slot);
        // These are applied after make so every kind gets them the same way. geometry() truncates,
        // so 4830 twips become 322 pixels.
        widget->setObjectName(c.name);
        widget->setGeometry(c.geometry());
        widget->setToolTip(c.toolTip);
        widget->setCursor(cursorFor(c.pointer));
        widget->setEnabled(c.enabled);
        widget->setVisible(c.visible);
        if (c.isLabel()) {
            // Labels are drawn on the window's own surface, under every other control.
            widget->lower();
            if (c.autoSize) {
                // This runs after setGeometry, so it replaces the designed width and height but
                // keeps the position.
                fitToCaption(static_cast<QLabel*>(widget));
            }
        }
    }
    // This runs only after every row, so each focusable widget already exists when the chain is
    // made.
    builder.setTabOrder();
    return form;
}

// Next is found by its name, not its caption.
Menus buildMenus() {
    Menus menus;
    menus.bar = new QMenuBar;
    for (const design::Menu& m : design::menus()) {
        if (m.command) {
            QAction* action = menus.bar->addAction(m.caption);
            action->setObjectName(m.name);
            if (m.name == QLatin1String("Next")) {
                menus.Next = action;
            }
            continue;
        }
        QMenu* menu = menus.bar->addMenu(m.caption);
        menu->setObjectName(m.name);
        for (const design::MenuItem& item : m.items) {
            menu->addAction(item.caption)->setObjectName(item.name);
        }
    }
    if (!menus.Next) {
        throw std::logic_error("the design has no Next menu");
    }
    return menus;
}

// An unframed label has frame width 0, so it becomes exactly its text's advance by one line
// height. The one-pixel panel on a FixedSingle label adds 2 pixels each way.
void fitToCaption(QLabel* label) {
    const QFontMetrics metrics(label->font());
    const int border = 2 * label->frameWidth();
    label->resize(metrics.horizontalAdvance(label->text()) + border, metrics.height() + border);
}

} // namespace formBuilder
