/*
 * Tests the path from a load key to a drawn character: resolveLoadKey maps the classic character
 * path (or a real path) into the character folder, and loadCharacterFile turns a JSON manifest and
 * its SVG artwork into CharacterData. CharacterRenderer then draws it and CharacterWindow shows
 * it. Failure tests write altered copies of the tiny.acs and tiny.svg fixtures into temporary
 * folders and use loadError to check that the AgentError text names both the file and the problem.
 * CharsDir swaps the ZELVINO_CHARS_DIR environment variable for one test. Other tests cover size
 * limits, references leaving the character folder, and drawing only the changed area.
 */
#include "agent_control.hpp"
#include "agent_error.hpp"
#include "character.hpp"
#include "character_loader.hpp"
#include "character_renderer.hpp"
#include "character_window.hpp"
#include "load_key.hpp"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace agent;

namespace {

// The fixture folder comes from the build as a string literal; being a literal, it is also joined
// into an expected message in the error table.
const QString fixtures = QStringLiteral(AGENT_FIXTURES);

// Returns the AgentError text; other exception types propagate and fail the test. The success
// marker contains no path, so a file that loads fails every check on the message.
std::string loadError(const QString& path) {
    try {
        loadCharacterFile(path);
    } catch (const AgentError& e) {
        return e.what();
    }
    return "(loaded without error)";
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array here; a missing fixture shows up later as
    // a load or parse failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT in a void helper only returns from the helper; the calling test goes on and fails
    // later at load time.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QJsonObject tinyManifest() {
    // An unparsable fixture yields a null document whose object() is empty.
    return QJsonDocument::fromJson(readAll(fixtures + QStringLiteral("/tiny.acs"))).object();
}

QByteArray tinySvg() {
    return readAll(fixtures + QStringLiteral("/tiny.svg"));
}

// tiny.svg with `extra` before its closing tag.
QByteArray tinySvgWith(const QByteArray& extra) {
    QByteArray svg = tinySvg();
    svg.insert(svg.lastIndexOf("</svg>"), extra);
    return svg;
}

// Sets one number of a keyframe of tiny.acs's "Rest" animation.
void setRestKey(QJsonObject& m, int key, const QString& field, double value) {
    // QJsonObject and QJsonArray hand out copies, so every level is taken out, changed and written
    // back from the innermost outwards; skipping a write-back loses the change. key is an index
    // into the head track.
    QJsonObject animations = m[QStringLiteral("animations")].toObject();
    QJsonObject rest = animations[QStringLiteral("Rest")].toObject();
    QJsonObject tracks = rest[QStringLiteral("tracks")].toObject();
    QJsonArray head = tracks[QStringLiteral("head")].toArray();
    QJsonObject k = head[key].toObject();
    k[field] = value;
    head[key] = k;
    tracks[QStringLiteral("head")] = head;
    rest[QStringLiteral("tracks")] = tracks;
    animations[QStringLiteral("Rest")] = rest;
    m[QStringLiteral("animations")] = animations;
}

// Points the character folder elsewhere for one test.
class CharsDir {
public:
    // Keeps the previous value, and the destructor writes it back, so the override lasts only for
    // the object's scope.
    explicit CharsDir(const QString& dir) : m_old(qgetenv("ZELVINO_CHARS_DIR")) {
        qputenv("ZELVINO_CHARS_DIR", dir.toLocal8Bit());
    }
    ~CharsDir() { qputenv("ZELVINO_CHARS_DIR", m_old); }

private:
    QByteArray m_old;
};

} // namespace

TEST(CharacterFile, MerlinLoadsFromTheClassicPathWithEveryAnimationTheGameNames) {
    const QString path = resolveLoadKey(QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs"));
    // The key's mixed-case file name resolves to a lower-case file.
    EXPECT_TRUE(path.endsWith(QStringLiteral("/merlin.acs"))) << path.toStdString();
    const CharacterData merlin = loadCharacterFile(path);
    EXPECT_EQ(merlin.name, QStringLiteral("Merlin"));
    // The names mix capitalisation; findAnimation returns a non-negative index for each name the
    // character has.
    for (const char* name : {"Show", "Announce", "Greet", "congratulate", "congratulate_2", "wave"})
        EXPECT_GE(merlin.findAnimation(QLatin1String(name)), 0) << name;
    EXPECT_EQ(merlin.voice.language, QStringLiteral("it"));
    EXPECT_GE(merlin.mouths.size(), 2);
}

// A fixture name and a fragment its error message must contain.
struct BadFile {
    const char* file;
    const char* problem;
};

class CharacterFileErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(CharacterFileErrors, NameTheFileAndTheProblem) {
    const QString path = fixtures + QLatin1Char('/') + QLatin1String(GetParam().file);
    const std::string message = loadError(path);
    EXPECT_NE(message.find(path.toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
}

// malformed.acs is listed twice so that both the general message and the position part are
// checked. The missing artwork is named by its full path, while the bad part names the image by
// its file name.
INSTANTIATE_TEST_SUITE_P(
    Table, CharacterFileErrors,
    ::testing::Values(BadFile{"absent.acs", "il file non esiste"},
                      BadFile{"malformed.acs", "non è un manifesto JSON valido"},
                      BadFile{"malformed.acs", "alla posizione "},
                      BadFile{"no_parts.acs", "manca il campo \"parts\""},
                      BadFile{"no_artwork.acs", "l'immagine \"" AGENT_FIXTURES "/absent.svg\" non esiste"},
                      BadFile{"bad_artwork.acs", "non è un disegno SVG valido"},
                      BadFile{"bad_part.acs", "la parte \"wand\" non si trova nell'immagine \"tiny.svg\""},
                      BadFile{"bad_rest.acs",
                              "l'animazione \"Snooze\" indicata in \"rest\" non è in \"animations\""}));

TEST(LoadKey, ClassicFolderMapsOntoOursWithoutRegardToCase) {
    // With the folder set to the fixtures, every spelling below must reach tiny.acs there.
    const CharsDir dir(fixtures);
    const QString expected = fixtures + QStringLiteral("/tiny.acs");
    // The spellings differ in case and in backslash versus slash; a path that is already real maps
    // to itself.
    for (const char* key : {"C:\\WINDOWS\\msagent\\chars\\Tiny.acs", "c:/windows/MSAGENT/chars/TINY.ACS",
                            "C:\\Windows\\MSAgent\\Chars\\tiny.acs"})
        EXPECT_EQ(resolveLoadKey(QLatin1String(key)), expected) << key;
    EXPECT_EQ(resolveLoadKey(expected), expected);
}

TEST(LoadKey, OtherKeysAndMissingFilesAreErrors) {
    QTemporaryDir empty;
    const CharsDir dir(empty.path());
    // A bare name, another drive, the parent of the chars folder, a ".." with a trailing
    // component, and an empty key all throw.
    for (const char* key : {"Merlin.acs", "D:\\chars\\Merlin.acs", "C:\\WINDOWS\\msagent\\Merlin.acs",
                            "C:\\WINDOWS\\msagent\\chars\\..\\Merlin.acs\\x", ""})
        EXPECT_THROW(resolveLoadKey(QLatin1String(key)), AgentError) << key;
    try {
        // A well-formed key whose file is absent from the empty folder throws too, and the message
        // names the file.
        resolveLoadKey(QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs"));
        FAIL() << "no error for a missing character file";
    } catch (const AgentError& e) {
        EXPECT_NE(std::string(e.what()).find("il file \"Merlin.acs\" non esiste"), std::string::npos)
            << e.what();
    }
}

TEST(CharacterFile, MissingCharacterFailsTheLoadAndLeavesNoCharacter) {
    QTemporaryDir empty;
    const CharsDir dir(empty.path());
    // Only the load's failure matters here; nothing gets drawn or spoken.
    AgentControl control(nullptr, AgentOptions{.silent = true, .timeScale = 20});
    EXPECT_THROW(control.characters().load(QStringLiteral("Merlin"),
                                           QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs")),
                 AgentError);
    // A failed load must not leave a character registered under the name.
    EXPECT_THROW(control.characters().item(QStringLiteral("Merlin")), AgentError);
}

TEST(CharacterRenderer, MerlinFillsAFrameOfTheRequestedHeightKeepingItsShape) {
    auto data = std::make_shared<CharacterData>(
        loadCharacterFile(resolveLoadKey(QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs"))));
    CharacterRenderer renderer(data);
    renderer.setHeight(205);
    // The width 146 follows from the artwork's proportions at the requested height.
    EXPECT_EQ(renderer.frameSize(), QSize(146, 205));
    // Room for whatever reaches past the frame, but not a lot more.
    const QSize canvas = renderer.canvasSize();
    // The canvas holds the frame plus anything that reaches past it, capped at 1.5 times each
    // side: 219 by 307 with integer division.
    EXPECT_GE(canvas.width(), 146);
    EXPECT_GE(canvas.height(), 205);
    EXPECT_LE(canvas.width(), 146 * 3 / 2);
    EXPECT_LE(canvas.height(), 205 * 3 / 2);
    const QImage image = renderer.render(data->rest, 0, 0);
    // Counts pixels over half opacity; between a sixth and nine tenths of the canvas rules out
    // both a blank image and a filled box.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    // A drawn figure, neither an empty nor a filled rectangle.
    EXPECT_GT(opaque, image.width() * image.height() / 6);
    EXPECT_LT(opaque, image.width() * image.height() * 9 / 10);
}

TEST(CharacterRenderer, FramesPutTogetherFromPartsMatchTheSvgDrawing) {
    auto data = std::make_shared<CharacterData>(
        loadCharacterFile(resolveLoadKey(QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs"))));
    CharacterRenderer renderer(data);
    renderer.setHeight(205);
    for (const char* name : {"Wave", "Announce", "Show"}) {
        const int anim = data->findAnimation(QLatin1String(name));
        ASSERT_GE(anim, 0) << name;
        // Checks the first frame, the frame a third of the way in and the frame halfway through.
        for (int frame : {0, renderer.frameCount(anim) / 3, renderer.frameCount(anim) / 2}) {
            const QImage quick = renderer.render(anim, frame, 0);
            // renderFromSvg draws the same frame straight from the SVG and serves as the reference
            // for the faster part-based render.
            const QImage reference = renderer.renderFromSvg(anim, frame, 0);
            ASSERT_EQ(quick.size(), reference.size());
            double diff = 0;
            for (int y = 0; y < quick.height(); ++y)
                for (int x = 0; x < quick.width(); ++x)
                    diff += std::abs(qAlpha(quick.pixel(x, y)) - qAlpha(reference.pixel(x, y)));
            // Only edge pixels may differ, and only a little.
            EXPECT_LT(diff / (quick.width() * quick.height()), 2.0) << name << " frame " << frame;
        }
    }
}

// Frames are drawn again only where something moved; what they show must not depend on that.
TEST(CharacterRenderer, AFrameDrawnOverTheLastEqualsOneDrawnWhole) {
    auto data = std::make_shared<CharacterData>(
        loadCharacterFile(resolveLoadKey(QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs"))));
    CharacterRenderer renderer(data);
    renderer.setHeight(205);
    CharacterWindow window(QStringLiteral("test"));
    // Starts from a full render shown whole, as a window would be first.
    QImage before = renderer.render(data->rest, 0, 0);
    window.setFrame(before, before.rect());
    const int speak = data->speaking;
    // Speaking with the mouth changing, then a blink at rest.
    const std::vector<std::array<int, 3>> steps = {{speak, 0, 1}, {speak, 1, 2}, {speak, 2, 2}, {speak, 9, 0},
                                                   {data->rest, 0, 0}, {data->rest, 5, 0}, {data->rest, 5, 0}};
    for (const auto& [anim, frame, mouth] : steps) {
        const QImage after = renderer.render(anim, frame, mouth);
        // Outside changedArea the new image must match the previous one pixel for pixel, so the
        // window can repaint only that area.
        const QRect changed = renderer.changedArea();
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                if (!changed.contains(x, y)) {
                    ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << "frame " << frame << " at " << x << "," << y;
                }
            }
        // The window gets only the changed rectangle, as during play.
        window.setFrame(after, changed);
        before = after;
    }
    EXPECT_TRUE(renderer.changedArea().isEmpty()); // the same frame twice draws nothing

    CharacterRenderer whole(data);
    whole.setHeight(205);
    // A fresh renderer draws the final state once; the step-by-step image, the window's pixels and
    // its mask must all equal that.
    const QImage reference = whole.render(data->rest, 5, 0);
    EXPECT_EQ(before, reference);
    CharacterWindow drawnOnce(QStringLiteral("reference"));
    drawnOnce.setFrame(reference, reference.rect());
    EXPECT_EQ(window.grab().toImage(), drawnOnce.grab().toImage());
    EXPECT_EQ(window.mask(), drawnOnce.mask());
}

// A manifest or artwork that would make the game allocate or work without bound.
struct OversizedFile {
    const char* name;
    std::function<void(QJsonObject&)> manifest;
    std::function<QByteArray()> artwork; // tiny.svg when empty
    const char* problem;
};

// Lets gtest print a case by name instead of dumping the struct's bytes, which hold std::function
// members.
void PrintTo(const OversizedFile& file, std::ostream* os) {
    *os << file.name;
}

class CharacterFileLimits : public ::testing::TestWithParam<OversizedFile> {};

TEST_P(CharacterFileLimits, RefuseTheFileNamingTheField) {
    QTemporaryDir dir;
    // The manifest refers to tiny.svg, so the artwork is written beside it under that name.
    const QString path = dir.filePath(QStringLiteral("big.acs"));
    QJsonObject manifest = tinyManifest();
    if (GetParam().manifest)
        GetParam().manifest(manifest);
    QByteArray json = QJsonDocument(manifest).toJson();
    // "padding" is a marker: six MiB of spaces go in after the opening brace, which keeps the JSON
    // valid but makes the file large.
    if (manifest.contains(QStringLiteral("padding")))
        json.insert(1, QByteArray(qsizetype{6} * 1024 * 1024, ' ')); // valid JSON, just large
    writeAll(path, json);
    writeAll(dir.filePath(QStringLiteral("tiny.svg")), GetParam().artwork ? GetParam().artwork() : tinySvg());
    const std::string message = loadError(path);
    EXPECT_NE(message.find(path.toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
}

// Returns depth <g> elements nested inside one another.
QByteArray nestedGroups(int depth) {
    return QByteArray("<g>").repeated(depth) + QByteArray("</g>").repeated(depth);
}

// Each group draws the previous one ten times: a few hundred bytes, millions of shapes.
QByteArray useFanOut() {
    QByteArray svg = "<defs><g id=\"l0\"><rect width=\"1\" height=\"1\"/></g>";
    for (int level = 1; level <= 7; ++level) {
        svg += "<g id=\"l" + QByteArray::number(level) + "\">";
        for (int i = 0; i < 10; ++i)
            svg += "<use xlink:href=\"#l" + QByteArray::number(level - 1) + "\"/>";
        svg += "</g>";
    }
    return tinySvgWith(svg + "</defs><use xlink:href=\"#l7\"/>")
        .replace("<svg ", "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" ");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharacterFileLimits,
    ::testing::Values(
        OversizedFile{"TinyFrame",
                      [](QJsonObject& m) {
                          // TinyFrame, WideFrame and TallFrame give frames too small or too large
                          // on a side; FlatFrame's 2000 by 200 is 10:1, outside the allowed 1:4 to
                          // 4:1 range.
                          m[QStringLiteral("frameSize")] = QJsonArray{1, 1};
                      },
                      {},
                      "\"frameSize\""},
        OversizedFile{"WideFrame",
                      [](QJsonObject& m) {
                          m[QStringLiteral("frameSize")] = QJsonArray{1e9, 1};
                      },
                      {},
                      "\"frameSize\""},
        OversizedFile{"TallFrame",
                      [](QJsonObject& m) {
                          m[QStringLiteral("frameSize")] = QJsonArray{100, 1e9};
                      },
                      {},
                      "\"frameSize\""},
        OversizedFile{"FlatFrame",
                      [](QJsonObject& m) {
                          m[QStringLiteral("frameSize")] = QJsonArray{2000, 200};
                      },
                      {},
                      "il campo \"frameSize\" deve dare una cornice da 1:4 a 4:1"},
        OversizedFile{
            "PartsArea",
            [](QJsonObject& m) {
                // Adds eight parts whose ids match the rectangles in the artwork below.
                QJsonArray parts = m[QStringLiteral("parts")].toArray();
                for (int i = 0; i < 8; ++i)
                    parts.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("cloak%1").arg(i)}});
                m[QStringLiteral("parts")] = parts;
            },
            [] {
                // Each as large as may be: the frame and a quarter of it on each side.
                QByteArray cloaks;
                // With a 100 by 200 frame, each 150 by 300 rectangle covers 2.25 frames, so eight
                // cover 18 frames, which is over the limit of 16.
                for (int i = 0; i < 8; ++i)
                    cloaks += "<rect id=\"cloak" + QByteArray::number(i) +
                              "\" x=\"-25\" y=\"-50\" width=\"150\" height=\"300\"/>";
                return tinySvgWith(cloaks);
            },
            "le parti insieme coprono oltre 16 volte la cornice"},
        OversizedFile{"Scale",
                      [](QJsonObject& m) { setRestKey(m, 1, QStringLiteral("scale"), 1e6); },
                      {},
                      "\"animations.Rest.tracks.head[1].scale\""},
        OversizedFile{"ScaleY",
                      [](QJsonObject& m) { setRestKey(m, 1, QStringLiteral("scaleY"), -1e6); },
                      {},
                      "\"animations.Rest.tracks.head[1].scaleY\""},
        OversizedFile{"Rotation",
                      [](QJsonObject& m) { setRestKey(m, 1, QStringLiteral("rotate"), 1e12); },
                      {},
                      "\"animations.Rest.tracks.head[1].rotate\""},
        OversizedFile{"Shift",
                      [](QJsonObject& m) { setRestKey(m, 1, QStringLiteral("tx"), 1e9); },
                      {},
                      "\"animations.Rest.tracks.head[1].tx\""},
        OversizedFile{"Opacity",
                      [](QJsonObject& m) { setRestKey(m, 1, QStringLiteral("opacity"), 50); },
                      {},
                      "\"animations.Rest.tracks.head[1].opacity\""},
        OversizedFile{"KeyTime",
                      [](QJsonObject& m) { setRestKey(m, 2, QStringLiteral("t"), 1e9); },
                      {},
                      "\"animations.Rest.tracks.head[2].t\""},
        OversizedFile{"Pivot",
                      [](QJsonObject& m) {
                          // Moves the pivot of the second part far outside the frame.
                          QJsonArray parts = m[QStringLiteral("parts")].toArray();
                          QJsonObject arm = parts[1].toObject();
                          arm[QStringLiteral("pivot")] = QJsonArray{1e9, 0};
                          parts[1] = arm;
                          m[QStringLiteral("parts")] = parts;
                      },
                      {},
                      "\"parts[1].pivot\""},
        OversizedFile{"VoiceRate",
                      [](QJsonObject& m) {
                          m[QStringLiteral("voice")] = QJsonObject{{QStringLiteral("rate"), 1e9}};
                      },
                      {},
                      "\"voice.rate\""},
        OversizedFile{"Mouths",
                      [](QJsonObject& m) {
                          QJsonArray mouths = m[QStringLiteral("mouths")].toArray();
                          // Adds a thousand mouth names.
                          for (int i = 0; i < 1000; ++i)
                              mouths.append(QStringLiteral("m%1").arg(i));
                          m[QStringLiteral("mouths")] = mouths;
                      },
                      {},
                      "\"mouths\""},
        OversizedFile{"FrameCount",
                      [](QJsonObject& m) {
                          // Fifty long animations at a high frame rate push up the total frame
                          // count while each track stays empty.
                          QJsonObject animations = m[QStringLiteral("animations")].toObject();
                          m[QStringLiteral("fps")] = 120;
                          for (int i = 0; i < 50; ++i)
                              animations[QStringLiteral("Long%1").arg(i)] =
                                  QJsonObject{{QStringLiteral("duration"), 60},
                                              {QStringLiteral("tracks"), QJsonObject()}};
                          m[QStringLiteral("animations")] = animations;
                      },
                      {},
                      "\"animations\""},
        OversizedFile{"ManifestSize",
                      [](QJsonObject& m) { m[QStringLiteral("padding")] = true; },
                      {},
                      "il file è troppo grande"},
        OversizedFile{
            "ArtworkSize",
            {},
            [] { return tinySvgWith("<!--" + QByteArray(qsizetype{6} * 1024 * 1024, '-') + "-->"); },
            "l'immagine \"tiny.svg\" è troppo grande"},
        OversizedFile{"ElementCount",
                      {},
                      [] { return tinySvgWith(QByteArray("<g/>").repeated(200000)); },
                      "l'immagine \"tiny.svg\" ha troppi elementi"},
        OversizedFile{"Nesting",
                      {},
                      [] { return tinySvgWith(nestedGroups(5000)); },
                      "l'immagine \"tiny.svg\" ha elementi annidati"},
        OversizedFile{"UseFanOut", {}, useFanOut, "l'immagine \"tiny.svg\" ripete con <use>"}),
    [](const ::testing::TestParamInfo<OversizedFile>& info) { return std::string(info.param.name); });

// A character folder with an "outside" folder beside it holding a loadable character.
class OutsideTheFolder : public ::testing::Test {
protected:
    // Builds root/chars and root/outside. outside holds artwork and a manifest, copied from
    // tiny.acs, that loads on its own from there.
    void SetUp() override {
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("chars")));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("outside")));
        writeAll(outside(QStringLiteral("secret.svg")), tinySvg());
        // Only a file has to exist at this name; its contents are the tiny SVG.
        writeAll(outside(QStringLiteral("secret.png")), readAll(fixtures + QStringLiteral("/tiny.svg")));
        QJsonObject manifest = tinyManifest();
        manifest[QStringLiteral("artwork")] = QStringLiteral("secret.svg");
        writeAll(outside(QStringLiteral("merlin.acs")), QJsonDocument(manifest).toJson());
    }
    QString chars(const QString& name) const { return m_root.filePath(QStringLiteral("chars/") + name); }
    QString outside(const QString& name) const { return m_root.filePath(QStringLiteral("outside/") + name); }

    // Writes chars/merlin.acs (tiny.acs with this artwork) and returns the load error.
    std::string loadWithArtwork(const QString& artwork) {
        // Overwrites chars/merlin.acs on each call, so cases in one test do not see one another's
        // manifest.
        QJsonObject manifest = tinyManifest();
        manifest[QStringLiteral("artwork")] = artwork;
        writeAll(chars(QStringLiteral("merlin.acs")), QJsonDocument(manifest).toJson());
        return loadError(chars(QStringLiteral("merlin.acs")));
    }

    QTemporaryDir m_root;
};

TEST_F(OutsideTheFolder, ArtworkPathsLeavingTheFolderAreRefusedBeforeReading) {
    // A link inside the folder pointing at a file outside it.
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("secret.svg")), chars(QStringLiteral("linked.svg"))));
    // Parent-relative, absolute, system files, the link, and a Qt resource path must all be
    // refused, with the manifest's path and the artwork field in the message.
    for (const QString& artwork :
         {QStringLiteral("../outside/secret.svg"), outside(QStringLiteral("secret.svg")),
          QStringLiteral("/etc/passwd"), QStringLiteral("/proc/self/environ"), QStringLiteral("linked.svg"),
          QStringLiteral(":/x.svg")}) {
        const std::string message = loadWithArtwork(artwork);
        EXPECT_NE(message.find(chars(QStringLiteral("merlin.acs")).toStdString()), std::string::npos)
            << message;
        EXPECT_NE(message.find("il campo \"artwork\" indica un file fuori dalla cartella del personaggio"),
                  std::string::npos)
            << artwork.toStdString() << ": " << message;
    }
}

TEST_F(OutsideTheFolder, ArtworkReferringToOtherFilesIsRefused) {
    // Absolute path, name relative to the document, file URL, remote URL and a <use> into another
    // SVG: each points outside the artwork file.
    const QByteArray images[] = {
        "<image x=\"0\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"" +
            outside(QStringLiteral("secret.png")).toUtf8() + "\"/>",
        "<image x=\"0\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"secret.png\"/>",
        "<image x=\"0\" y=\"0\" width=\"10\" height=\"10\" href=\"file:///etc/passwd\"/>",
        "<image x=\"0\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"http://example.com/a.png\"/>",
        "<use xlink:href=\"other.svg#body\"/>"};
    // A relative reference would be looked up from the working directory.
    const QString oldCwd = QDir::currentPath();
    // outside holds secret.png, so a relative reference resolved from the working directory would
    // find a real file instead of failing because nothing is there.
    QDir::setCurrent(outside(QString()));
    for (const QByteArray& image : images) {
        writeAll(chars(QStringLiteral("merlin.svg")),
                 tinySvgWith(image).replace("<svg ", "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" "));
        const std::string message = loadWithArtwork(QStringLiteral("merlin.svg"));
        EXPECT_NE(message.find(chars(QStringLiteral("merlin.acs")).toStdString()), std::string::npos)
            << message;
        EXPECT_NE(message.find("l'immagine \"merlin.svg\" rimanda a un file esterno"), std::string::npos)
            << image.toStdString() << ": " << message;
    }
    // Restores the working directory for the tests that follow.
    QDir::setCurrent(oldCwd);
}

TEST_F(OutsideTheFolder, ClassicKeyLinkedOutsideTheCharacterFolderIsRefused) {
    // chars/merlin.acs is a link to the manifest in outside.
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("merlin.acs")), chars(QStringLiteral("merlin.acs"))));
    const CharsDir dir(m_root.filePath(QStringLiteral("chars")));
    try {
        // The classic key reaches the link inside the folder, yet must be refused, naming the
        // link's path.
        resolveLoadKey(QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs"));
        FAIL() << "a character file linked from outside the folder was accepted";
    } catch (const AgentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(chars(QStringLiteral("merlin.acs")).toStdString()), std::string::npos)
            << message;
        EXPECT_NE(message.find("fuori dalla cartella dei personaggi"), std::string::npos) << message;
    }
    // The same file named by its own absolute path is a character of its own folder.
    EXPECT_EQ(loadCharacterFile(resolveLoadKey(outside(QStringLiteral("merlin.acs")))).name,
              QStringLiteral("Tiny"));
}
