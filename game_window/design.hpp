#pragma once

#include "game_window/tavola_controls.hpp"

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// The designed window, written down the way a form file describes a form: every control with its
// place and size in twips, texts, fonts, colours, borders, tooltip, pointer, access key (the '&' in
// its caption), tab index and pictures; the window's own properties; and the menus. The window is
// built from these tables each time it is loaded, so a new game starts from exactly this design.
namespace design {

// Screen twips per pixel at 96 dots per inch.
constexpr int twipsPerPixel = 15;
constexpr int pixels(int twips) {
    return twips / twipsPerPixel;
}

// Colours as the design gives them: 0x00BBGGRR, or 0x800000nn for system colour nn.
using ColourValue = std::uint32_t;
constexpr ColourValue systemScrollbar = 0x80000000;  // COLOR_SCROLLBAR
constexpr ColourValue systemWindow = 0x80000005;     // COLOR_WINDOW
constexpr ColourValue systemWindowText = 0x80000008; // COLOR_WINDOWTEXT
constexpr ColourValue systemButtonFace = 0x8000000F; // COLOR_BTNFACE
constexpr ColourValue systemButtonText = 0x80000012; // COLOR_BTNTEXT

// A system colour resolves to the palette role with the same published meaning; any other value
// is its own red, green and blue.
QColor resolveColour(ColourValue value, const QPalette& palette);
// Red in the lowest byte, as the toolkit's colour values hold it.
constexpr ColourValue rgb(int red, int green, int blue) {
    return static_cast<ColourValue>(red) | static_cast<ColourValue>(green) << 8 |
           static_cast<ColourValue>(blue) << 16;
}

// Where a row's control goes in TavolaControls; the member's type is the kind of control (text
// box, label, graphical button, button, picture box), so a row cannot name a control that is not
// there or build it as another kind.
using Slot =
    std::variant<QLineEdit * TavolaControls::*, QLabel * TavolaControls::*, PictureButton * TavolaControls::*,
                 QPushButton * TavolaControls::*, QFrame * TavolaControls::*>;

enum class Alignment { Left, Centre };
enum class Border { None, FixedSingle, Sunken };
enum class Pointer { Default, Arrow, IBeam, IconPointer };

struct Font {
    QString face{}; // empty: the toolkit's default face and size
    double points = 0;
    bool bold = false;
    bool italic = false;
};

struct Pictures {
    QString normal{};
    QString disabled{};
    QString pressed{};
};

struct Control {
    QString name{};
    Slot slot{};
    int left = 0, top = 0, width = 0, height = 0; // twips, from the client area's top-left corner
    bool visible = true;
    bool enabled = true;
    QString text{}; // text or caption; '&' marks the access key
    Font font{};
    std::optional<ColourValue> fore{}; // empty: the toolkit's default for the kind
    std::optional<ColourValue> back{}; // empty: default; on a label, transparent
    Alignment alignment = Alignment::Left;
    Border border = Border::None;
    bool locked = false;
    int maxLength = 0; // 0: no limit of our own
    bool autoSize = false;
    bool isDefault = false;
    QString toolTip{};
    Pointer pointer = Pointer::Default;
    int tabIndex = 0;
    Pictures pictures{};

    QRect geometry() const { return {pixels(left), pixels(top), pixels(width), pixels(height)}; }
    bool isLabel() const { return std::holds_alternative<QLabel * TavolaControls::*>(slot); }
};

struct Window {
    QString caption;
    int restoredLeft, restoredTop, restoredWidth, restoredHeight; // twips, client area on the screen
    ColourValue back;
    QString icon;
    QString pointerPicture;
};

struct MenuItem {
    QString name;
    QString caption;
};

struct Menu {
    QString name{};
    QString caption{};
    std::vector<MenuItem> items{};
    bool command = false; // a command on the menu bar itself, with no items
};

const Window& window();
// In creation order; the controls' tab order is their tabIndex.
const std::vector<Control>& controls();
const std::vector<Menu>& menus();

} // namespace design
