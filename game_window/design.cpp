/*
 * Holds the designed window as data. resolveColour turns the design's colour values into QColor
 * against a palette, and window(), controls() and menus() each build their table once, in a
 * function-local static, and return a reference to it for the rest of the run. The form builder
 * reads these tables to create and place widgets, so every build reads the same const design. Row
 * order in controls() is creation order, while focus order comes from each row's tabIndex.
 */
#include "game_window/design.hpp"

#include "resources/icons/icons.hpp"

namespace design {

// The top bit marks a system colour whose low byte picks a palette role. Any other value carries
// red in the low byte, green in the next and blue in the third, as rgb() packs them. For example,
// rgb(0, 192, 192) is 0xC0C000, which gives QColor(0, 192, 192).
QColor resolveColour(ColourValue value, const QPalette& palette) {
    if (value & 0x80000000u) {
        // Only the low byte is tested, so bits 8 to 30 of a system value are ignored. An index not
        // listed here falls to the Active Window colour.
        switch (value & 0xFFu) {
        case 0x00: // scroll bar track: the mid tone between light and dark shades
            return palette.color(QPalette::Active, QPalette::Mid);
        case 0x05:
            return palette.color(QPalette::Active, QPalette::Base);
        case 0x08:
            return palette.color(QPalette::Active, QPalette::Text);
        case 0x0F:
            return palette.color(QPalette::Active, QPalette::Button);
        case 0x12:
            return palette.color(QPalette::Active, QPalette::ButtonText);
        // This is the only case read from the Inactive group; all the others use Active.
        case 0x13:
            return palette.color(QPalette::Inactive, QPalette::WindowText);
        default:
            return palette.color(QPalette::Active, QPalette::Window);
        }
    }
    // A plain value's top byte is dropped. For example, rgb(255, 128, 255) is 0xFF80FF, which
    // gives red 255, green 128 and blue 255.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                  static_cast<int>(value >> 16 & 0xFF));
}

// This is built on the first call and shared after that. Its positions and sizes are twips, so at
// 15 twips per pixel the restored width 13905 is 927 pixels and the height 8310 is 554. The
// background systemScrollbar resolves to the palette's Mid role.
const Window& window() {
    static const Window w{
        .caption = QStringLiteral("Zelvino"),
        .restoredLeft = 2040,
        .restoredTop = 1275,
        .restoredWidth = 13905,
        .restoredHeight = 8310,
        .back = systemScrollbar,
        .icon = QString(icons::windowIcon),
        .pointerPicture = QString(icons::pointer),
    };
    return w;
}

const std::vector<Control>& controls() {
    // These fonts are made on every call, but only the first call uses them. The table below is a
    // static initialised once, and later calls return it unchanged.
    const Font sans12Bold{QStringLiteral("MS Sans Serif"), 12, true, false};
    const Font sans18{QStringLiteral("MS Sans Serif"), 18, false, false};
    // Font::points is a double and the builder sets it with setPointSizeF, so the fractional 8.25
    // survives.
    const Font sans8Bold{QStringLiteral("MS Sans Serif"), 8.25, true, false};
    const Font times36Bold{QStringLiteral("Times New Roman"), 36, true, false};

    // Each row's slot names the TavolaControls member it fills, and the member's type decides the
    // widget kind. The builder throws if two rows name the same member. Fields a row leaves out
    // take Control's defaults. Positions become pixels by integer division by 15: Text2's 120,
    // 1440 and 13575 become 8, 96 and 905. Rows with a top of -120 start 8 pixels above the client
    // area; all of them are hidden. The tab indices 0 to 14 each appear once. cmdExit gives only a
    // normal picture, leaving its disabled and pressed pictures empty.
    static const std::vector<Control> table{
        {.name = QStringLiteral("Text1"),
         .slot = &TavolaControls::Text1,
         .left = 120,
         .top = 600,
         .width = 1935,
         .height = 405,
         .visible = false,
         .text = QStringLiteral("0"),
         .font = sans12Bold,
         .back = rgb(255, 128, 255),
         .border = Border::Sunken,
         .pointer = Pointer::IBeam,
         .tabIndex = 1},
        {.name = QStringLiteral("Text2"),
         .slot = &TavolaControls::Text2,
         .left = 120,
         .top = 1440,
         .width = 13575,
         .height = 1335,
         .text = QStringLiteral("Testo"),
         .font = {QStringLiteral("Arial"), 48, true, false},
         .fore = rgb(0, 255, 0),
         .back = systemWindow,
         .border = Border::None,
         .locked = true,
         .pointer = Pointer::IBeam,
         .tabIndex = 2},
        {.name = QStringLiteral("Text3"),
         .slot = &TavolaControls::Text3,
         .left = 120,
         .top = 5160,
         .width = 9975,
         .height = 1455,
         .text = QStringLiteral("Text3"),
         .font = {QStringLiteral("Arial"), 36, false, false},
         .fore = rgb(0, 192, 192),
         .back = rgb(192, 255, 192),
         .border = Border::Sunken,
         .maxLength = 250,
         .toolTip = QStringLiteral("Scrivi il numero e poi premi  il tasto Return (Invio)"),
         .pointer = Pointer::IBeam,
         .tabIndex = 3},
        {.name = QStringLiteral("lblMessage"),
         .slot = &TavolaControls::lblMessage,
         .left = 5880,
         .top = 360,
         .width = 705,
         .height = 555,
         .text = QStringLiteral("io"),
         .font = {QStringLiteral("MS Sans Serif"), 24, true, true},
         .fore = rgb(255, 0, 0),
         .alignment = Alignment::Centre,
         .autoSize = true,
         .pointer = Pointer::IconPointer,
         .tabIndex = 4},
        {.name = QStringLiteral("Label6"),
         .slot = &TavolaControls::Label6,
         .left = 240,
         .top = 3360,
         .width = 2565,
         .height = 495,
         .text = QStringLiteral("Risposte esatte"),
         .font = sans18,
         .fore = rgb(0, 192, 0),
         .alignment = Alignment::Centre,
         .border = Border::FixedSingle,
         .autoSize = true,
         .tabIndex = 9},
        {.name = QStringLiteral("Label1"),
         .slot = &TavolaControls::Label1,
         .left = 3840,
         .top = 3360,
         .width = 2520,
         .height = 495,
         .text = QStringLiteral("Risposte errate"),
         .font = sans18,
         .fore = rgb(255, 0, 0),
         .border = Border::FixedSingle,
         .autoSize = true,
         .tabIndex = 12},
        {.name = QStringLiteral("Label3"),
         .slot = &TavolaControls::Label3,
         .left = 7680,
         .top = 3600,
         .width = 2340,
         .height = 495,
         .text = QStringLiteral("Risposte totali"),
         .font = sans18,
         .fore = rgb(0, 0, 255),
         .border = Border::FixedSingle,
         .autoSize = true,
         .tabIndex = 13},
        {.name = QStringLiteral("lblScore"),
         .slot = &TavolaControls::lblScore,
         .left = 1080,
         .top = 4080,
         .width = 555,
         .height = 885,
         .text = QStringLiteral("0"),
         .font = times36Bold,
         .fore = systemButtonText,
         .alignment = Alignment::Centre,
         .border = Border::FixedSingle,
         .autoSize = true,
         .toolTip = QStringLiteral("Questo è il tuo punteggio. Forza con il  record"),
         .tabIndex = 8},
        {.name = QStringLiteral("lblScore1"),
         .slot = &TavolaControls::lblScore1,
         .left = 4830,
         .top = 4080,
         .width = 540,
         .height = 885,
         .text = QStringLiteral("0"),
         .font = times36Bold,
         .fore = rgb(255, 0, 0),
         .alignment = Alignment::Centre,
         .border = Border::FixedSingle,
         .autoSize = true,
         .tabIndex = 7},
        {.name = QStringLiteral("lblScore2"),
         .slot = &TavolaControls::lblScore2,
         .left = 8400,
         .top = 4080,
         .width = 555,
         .height = 885,
         .text = QStringLiteral("0"),
         .font = times36Bold,
         .fore = rgb(0, 0, 255),
         .alignment = Alignment::Centre,
         .border = Border::FixedSingle,
         .autoSize = true,
         .tabIndex = 11},
        {.name = QStringLiteral("lblTime"),
         .slot = &TavolaControls::lblTime,
         .left = 8400,
         .top = 1800,
         .width = 90,
         .height = 300,
         .text = QString(),
         .font = sans12Bold,
         .fore = systemButtonText,
         .back = systemButtonFace,
         .autoSize = true,
         .toolTip = QStringLiteral("Clicca sotto di me per attivare il Timer"),
         .tabIndex = 10},
        {.name = QStringLiteral("cmdNext"),
         .slot = &TavolaControls::cmdNext,
         .left = 720,
         .top = 6720,
         .width = 1815,
         .height = 1095,
         .enabled = false,
         .text = QStringLiteral("&Nuovo calcolo"),
         .font = sans8Bold,
         .fore = systemButtonText,
         .back = rgb(0, 192, 192),
         .toolTip = QStringLiteral("Usa il tasto Return(invio) per l'esercizio successivo"),
         .pointer = Pointer::IconPointer,
         .tabIndex = 5,
         .pictures = {QString(icons::faceSmile), QString(icons::faceStraight), QString(icons::faceLaugh)}},
        {.name = QStringLiteral("cmdExit"),
         .slot = &TavolaControls::cmdExit,
         .left = 7800,
         .top = 6720,
         .width = 1815,
         .height = 1095,
         .text = QStringLiteral("E&xit"),
         .font = sans8Bold,
         .fore = systemButtonText,
         .back = rgb(255, 0, 255),
         .toolTip = QStringLiteral("Ti prego resta ancora, forse riuscirai a farmi uscire "),
         .tabIndex = 0,
         .pictures = {QString(icons::noEntry), {}, {}}},
        {.name = QStringLiteral("Command3"),
         .slot = &TavolaControls::Command3,
         .left = 3120,
         .top = -120,
         .width = 2295,
         .height = 435,
         .visible = false,
         .text = QStringLiteral("verifica"),
         .isDefault = true,
         .tabIndex = 6},
        {.name = QStringLiteral("Picture1"),
         .slot = &TavolaControls::Picture1,
         .left = 1080,
         .top = -120,
         .width = 2055,
         .height = 1455,
         .visible = false,
         .border = Border::Sunken,
         .tabIndex = 14},
    };
    // The reference stays valid for the whole run, because it points at the static table.
    return table;
}

// The menu rows are built once. A row with items becomes a drop-down menu. A row with neither
// items nor command, like "Ciao", becomes a menu with no entries. A command row becomes an action
// on the bar itself. buildMenus throws unless a command row is named "Next".
const std::vector<Menu>& menus() {
    static const std::vector<Menu> table{
        {.name = QStringLiteral("www"),
         .caption = QStringLiteral("www.scuola-zelvino.example"),
         .items = {{QStringLiteral("pro"), QStringLiteral("Scuola elementare di Zelvino, Borgo Zelvino")}}},
        {.name = QStringLiteral("Ciao"), .caption = QStringLiteral("Zelvino — gli autori: Marta e Luca")},
        {.name = QStringLiteral("autori"),
         .caption = QStringLiteral("autori@scuola-zelvino.example"),
         .items = {{QStringLiteral("hpppp"),
                    QStringLiteral("Per contattare gli autori per qualsiasi problema o considerazione")}}},
        {.name = QStringLiteral("Next"), .caption = QStringLiteral("Nuovo gioco"), .command = true},
    };
    // Callers receive the same static vector on every call.
    return table;
}

} // namespace design
