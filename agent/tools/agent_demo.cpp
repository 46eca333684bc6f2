// Shows a character doing everything it can, for looking at it by eye:
//   agent_demo [--key LOADKEY] [--height H] [--silent]      on screen: show, glide, every animation, speech
//   agent_demo --sheet out.png [--key LOADKEY] [--height H] [--from-svg]  every animation's frames, 5 a
//   second
#include "agent_control.hpp"
#include "character.hpp"
#include "character_loader.hpp"
#include "character_renderer.hpp"
#include "load_key.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QPainter>
#include <QTimer>

#include <cstdio>

namespace {

// Renders every animation of the character at `height` into a grid, with one row per animation and
// one column per 0.2 s, then prints the frames that touch the canvas edge. Returns 0 when the
// sheet is saved and 1 otherwise.
int writeSheet(const QString& key, int height, const QString& out, bool fromSvg) {
    auto data = std::make_shared<agent::CharacterData>(agent::loadCharacterFile(agent::resolveLoadKey(key)));
    agent::CharacterRenderer renderer(data);
    renderer.setHeight(height);
    // Each cell adds a 2-pixel margin on either side and 18 pixels above the picture for its
    // label; the label's baseline is at 12 and the image starts at 16.
    const QSize cell = renderer.canvasSize() + QSize(4, 18);
    int columns = 0;
    for (std::size_t a = 0; a < data->animations.size(); ++a)
        columns = std::max(columns, int(data->animations[a].duration * 5) + 1);
    QImage sheet(cell.width() * columns, cell.height() * int(data->animations.size()), QImage::Format_RGB32);
    sheet.fill(QColor(20, 125, 25));
    QPainter p(&sheet);
    for (std::size_t a = 0; a < data->animations.size(); ++a) {
        const auto& anim = data->animations[a];
        // The tolerance keeps the last step when rounding overshoots: 3 * 0.2 is just above 0.6,
        // so without it a 0.6 s animation would lose its final column.
        for (int c = 0; c * 0.2 <= anim.duration + 1e-9; ++c) {
            const int frame = renderer.frameAt(int(a), c * 0.2);
            // In the speaking animation each column shows the next mouth shape, wrapping round;
            // max(1, ...) avoids a modulo by zero for a character without mouths.
            const int mouth = int(a) == data->speaking ? c % std::max<int>(1, int(data->mouths.size())) : 0;
            const QPoint at(c * cell.width(), int(a) * cell.height());
            p.drawImage(at + QPoint(2, 16), fromSvg ? renderer.renderFromSvg(int(a), frame, mouth)
                                                    : renderer.render(int(a), frame, mouth));
            p.setPen(Qt::white);
            p.drawText(at + QPoint(2, 12), QStringLiteral("%1 %2s").arg(anim.name).arg(c * 0.2, 0, 'f', 1));
        }
    }
    p.end();
    // Anything drawn on the frame's edge is probably cut off there.
    for (std::size_t a = 0; a < data->animations.size(); ++a) {
        // Every frame is checked with mouth 0 through render(), whatever --from-svg says; the
        // findings are only printed and do not change the exit code.
        for (int f = 0; f < renderer.frameCount(int(a)); ++f) {
            const QImage img = renderer.render(int(a), f, 0);
            QStringList sides;
            const auto touches = [&img](int x0, int y0, int dx, int dy, int n) {
                for (int i = 0; i < n; ++i)
                    if (qAlpha(img.pixel(x0 + i * dx, y0 + i * dy)) > 0)
                        return true;
                return false;
            };
            // touches() walks n pixels from (x0, y0) in steps of (dx, dy); these four calls scan
            // the left and right columns, then the top and bottom rows.
            if (touches(0, 0, 0, 1, img.height()))
                sides << QStringLiteral("left");
            if (touches(img.width() - 1, 0, 0, 1, img.height()))
                sides << QStringLiteral("right");
            if (touches(0, 0, 1, 0, img.width()))
                sides << QStringLiteral("top");
            if (touches(0, img.height() - 1, 1, 0, img.width()))
                sides << QStringLiteral("bottom");
            if (!sides.isEmpty())
                std::printf("%s frame %d touches the %s edge\n", qPrintable(data->animations[a].name), f,
                            qPrintable(sides.join(QLatin1Char(' '))));
        }
    }
    return sheet.save(out) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("key"), QStringLiteral("load key"), QStringLiteral("key"),
                      QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs")});
    parser.addOption({QStringLiteral("height"), QStringLiteral("height in pixels"), QStringLiteral("h"),
                      QStringLiteral("205")});
    parser.addOption(
        {QStringLiteral("sheet"), QStringLiteral("write a contact sheet"), QStringLiteral("png")});
    parser.addOption({QStringLiteral("silent"), QStringLiteral("no sound")});
    parser.addOption(
        {QStringLiteral("from-svg"), QStringLiteral("sheet drawn straight from the SVG (reference)")});
    parser.process(app);
    const QString key = parser.value(QStringLiteral("key"));
    // toInt() gives 0 for text that is not a number.
    const int height = parser.value(QStringLiteral("height")).toInt();
    // The sheet needs neither a window nor speech, so this returns before either is started.
    if (parser.isSet(QStringLiteral("sheet")))
        return writeSheet(key, height, parser.value(QStringLiteral("sheet")),
                          parser.isSet(QStringLiteral("from-svg")));

    // Started before the control is built, so espeak-ng initialises meanwhile.
    agent::prepareSpeech();
    agent::AgentControl control(nullptr,
                                agent::AgentOptions{.silent = parser.isSet(QStringLiteral("silent"))});
    // The character is loaded under the id Merlin whatever file --key names, and it is looked up
    // by that id below.
    control.characters().load(QStringLiteral("Merlin"), key);
    QObject::connect(&control, &agent::AgentControl::requestStarted,
                     [](const QString&, const agent::Request& r) {
                         // The kind is printed as its enum value (Show 0, MoveTo 1, Play 2, Speak
                         // 3) and flushed, so it shows at once when the output is piped.
                         std::printf("start %d %s\n", int(r.kind), qPrintable(r.text));
                         std::fflush(stdout);
                     });
    int remaining = 0;
    // Each observed request adds one, each requestFinished takes one away, and the application
    // quits two seconds after the count falls back to 0.
    control.setRequestObserver([&remaining](const QString&, const agent::Request&) { ++remaining; });
    auto merlin = control.characters().item(QStringLiteral("Merlin"));
    merlin->show();
    merlin->moveTo(250, 175);
    merlin->play(QStringLiteral("Announce"));
    merlin->setHeight(height);
    merlin->speak(QStringLiteral("Allora attenzione, vi detto dei numeri e voi li scrivete quà sotto"));
    // Each of these animations is followed by the same spoken number.
    for (const char* name : {"Greet", "Congratulate", "Congratulate_2", "Wave"}) {
        merlin->play(QLatin1String(name));
        merlin->speak(QStringLiteral("duecentoventuno"));
    }
    merlin->moveTo(700, 400);
    merlin->speak(QStringLiteral("Sei veramente ok"));
    QObject::connect(&control, &agent::AgentControl::requestFinished, &app, [&] {
        if (--remaining == 0)
            QTimer::singleShot(2000, &app, &QApplication::quit);
    });
    return app.exec();
}
