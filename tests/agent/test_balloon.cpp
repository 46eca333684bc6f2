/*
 * Checks where BalloonWindow puts its speech balloon: each test gives it text with setText,
 * optionally a setKeepClear callback listing rectangles to avoid, then calls placeNear with the
 * character's frame, head and mouth rectangles (or the loaded character data) and reads back
 * bodyGeometry, tailTip and geometry. A table of scenes moves a frame of fixed size around the
 * available screen area and adds text boxes. It checks that the body stays on screen and off the
 * head and boxes, and that the tail ends at the mouth. Other tests check against real rendered
 * pixels and check line wrapping.
 */
#include "balloon_window.hpp"
#include "character_loader.hpp"
#include "character_renderer.hpp"
#include "load_key.hpp"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace agent;

namespace {

// Used in every test; long enough that the balloon has to wrap it over several lines.
const QString greeting = QStringLiteral("Allora attenzione, vi detto dei numeri e voi li scrivete quà sotto");

// Euclidean distance from p to the nearest point of r, or 0 when p is inside; since QRect::right()
// is left + width - 1, points on that column count as inside. Example: r from (0,0) to (9,9) and p
// = (13,12) give dx = max(-13, 0, 4) = 4 and dy = max(-12, 0, 3) = 3, so the result is 5.
double distance(const QRect& r, QPoint p) {
    const int dx = std::max({r.left() - p.x(), 0, p.x() - r.right()});
    const int dy = std::max({r.top() - p.y(), 0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

// One row of the placement table; name also becomes the test's name and labels each failure.
struct Scene {
    const char* name;
    QPoint character; // the frame's top-left, as a fraction of the screen in thousandths
    bool boxAbove;    // a text box across the screen just above the head
    bool boxRight;    // a text box to the right of the head, at mouth height
};

class BalloonPlacement : public ::testing::TestWithParam<Scene> {};

} // namespace

TEST_P(BalloonPlacement, BesideTheHeadOnScreenClearOfControlsWithTheTailAtTheMouth) {
    const Scene& s = GetParam();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Same size as the frame the renderer tests expect for Merlin at height 205.
    const QSize frame(146, 205);
    // Thousandths scale the room left over after the frame, so 0 puts the frame flush at the top
    // or left and 1000 flush at the bottom or right. Example: a 1920 px wide screen gives (1920 -
    // 146) * 300 / 1000 = 532, with integer division.
    const QPoint at(screen.left() + (screen.width() - frame.width()) * s.character.x() / 1000,
                    screen.top() + (screen.height() - frame.height()) * s.character.y() / 1000);
    const QRect character(at, frame);
    // Head and mouth are fixed offsets inside the frame; the mouth's 10 rows end at row 101,
    // inside the head's 105.
    const QRect head(at.x() + 40, at.y(), 66, 105);
    const QRect mouth(at.x() + 63, at.y() + 92, 20, 10);

    QList<QRect> boxes;
    // Spans the whole screen width and ends two rows above the head, since the bottom is top + 88
    // - 1.
    if (s.boxAbove)
        boxes << QRect(screen.left(), head.top() - 90, screen.width(), 88);
    // Starts 20 px right of the head and reaches 40 px above the mouth.
    if (s.boxRight)
        boxes << QRect(head.right() + 20, mouth.top() - 40, 200, 60);

    BalloonWindow balloon;
    // The lambda holds boxes by reference; balloon is declared later, so it is destroyed first and
    // the reference never dangles.
    balloon.setKeepClear([&boxes] { return boxes; });
    balloon.setText(greeting);
    balloon.placeNear(character, head, mouth);
    const QRect body = balloon.bodyGeometry();
    EXPECT_TRUE(screen.contains(body)) << s.name;
    EXPECT_FALSE(body.intersects(head)) << s.name;
    for (const QRect& r : boxes)
        EXPECT_FALSE(body.intersects(r.intersected(screen))) << s.name;
    // The tail ends just off the mouth, and leaves the body.
    EXPECT_LE(distance(mouth, balloon.tailTip()), 8) << s.name;
    // The tip must be more than 10 px from the body, so the tail visibly sticks out, yet still
    // inside the window so it is not clipped.
    EXPECT_GT(distance(body, balloon.tailTip()), 10) << s.name;
    EXPECT_TRUE(balloon.geometry().contains(balloon.tailTip())) << s.name;
    // With room above and to the right, that is where it goes.
    if (std::string(s.name) == "open") {
        EXPECT_GT(body.left(), head.right());
        EXPECT_LT(body.top(), mouth.top());
    }
}

// Values of 1000 push the frame against the right or bottom edge, where the balloon has to find
// another side; the name lambda swaps spaces for underscores to make valid test names.
INSTANTIATE_TEST_SUITE_P(Table, BalloonPlacement,
                         ::testing::Values(Scene{"open", {300, 300}, false, false},
                                           Scene{"box above", {300, 300}, true, false},
                                           Scene{"boxes above and right", {300, 300}, true, true},
                                           Scene{"right edge", {1000, 300}, false, false},
                                           Scene{"top left corner", {0, 0}, false, false},
                                           Scene{"bottom right corner", {1000, 1000}, true, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST(Balloon, KeepsOffMerlinsFaceAndHatAndPointsAtHisHead) {
    auto data = std::make_shared<CharacterData>(
        loadCharacterFile(resolveLoadKey(QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs"))));
    CharacterRenderer renderer(data);
    renderer.setHeight(205);
    // Renders the rest animation's first frame into a canvas that can be larger than the frame.
    const QImage figure = renderer.render(data->rest, 0, 0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect character(screen.topLeft() + QPoint(250, 175), renderer.frameSize());
    // frameOrigin is the frame's offset within the canvas, so canvas pixel (x, y) lands at
    // canvasAt + (x, y) on screen.
    const QPoint canvasAt = character.topLeft() - renderer.frameOrigin();

    BalloonWindow balloon;
    balloon.setText(greeting);
    // Here the balloon gets the character data rather than head and mouth rectangles.
    balloon.placeNear(character, *data);
    const QRect body = balloon.bodyGeometry();
    ASSERT_TRUE(screen.contains(body));
    // No drawn pixel of the upper half of the figure (hat, face, beard top) lies under the body,
    // and the tail ends near one.
    int covered = 0;
    double nearest = 1e9;
    // Scans from the canvas top down to the frame's vertical middle, so artwork reaching above the
    // frame is counted too.
    for (int y = 0; y < renderer.frameOrigin().y() + renderer.frameSize().height() / 2; ++y) {
        for (int x = 0; x < figure.width(); ++x) {
            // Pixels under half opacity do not count as drawn.
            if (qAlpha(figure.pixel(x, y)) < 128)
                continue;
            const QPoint p = canvasAt + QPoint(x, y);
            covered += body.contains(p);
            nearest =
                std::min(nearest, std::hypot(p.x() - balloon.tailTip().x(), p.y() - balloon.tailTip().y()));
        }
    }
    EXPECT_EQ(covered, 0);
    // The tip must end within 12 px of some drawn pixel of the upper half.
    EXPECT_LE(nearest, 12);
}

TEST(Balloon, LinesComeOutEvenAndTheBodyFitsTheWholeText) {
    BalloonWindow balloon;
    balloon.setText(greeting);
    // The same layout as the placement table's rectangles for a frame at (250, 175).
    balloon.placeNear(QRect(250, 175, 146, 205), QRect(290, 175, 66, 105), QRect(313, 267, 20, 10));
    const QSize whole = balloon.bodyGeometry().size();
    // Narrower than the widest line allowed, but not a tall column.
    EXPECT_LT(whole.width(), 360);
    // A width over twice the height means the text went into a few wide lines rather than one line
    // or a narrow column.
    EXPECT_GT(whole.width(), 2 * whole.height());
    // A single long word is never cut.
    balloon.setText(QStringLiteral("settecentosettantasettemilasettecentosettantasette"));
    balloon.placeNear(QRect(250, 175, 146, 205), QRect(290, 175, 66, 105), QRect(313, 267, 20, 10));
    const QFontMetrics metrics(balloon.font());
    // The body must be at least as wide as the unbroken word in the balloon's own font.
    EXPECT_GE(balloon.bodyGeometry().width(), metrics.horizontalAdvance(QStringLiteral(
                                                  "settecentosettantasettemilasettecentosettantasette")));
}
