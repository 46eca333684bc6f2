#include "agent_control.hpp"
#include "agent_error.hpp"
#include "character.hpp"
#include "character_loader.hpp"
#include "character_renderer.hpp"
#include "load_key.hpp"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace agent;

namespace {

const QString fixtures = QStringLiteral(AGENT_FIXTURES);

std::string loadError(const QString& path) {
    try {
        loadCharacterFile(path);
    } catch (const AgentError& e) {
        return e.what();
    }
    return "(loaded without error)";
}

// Points the character folder elsewhere for one test.
class CharsDir {
public:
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
    EXPECT_TRUE(path.endsWith(QStringLiteral("/merlin.acs"))) << path.toStdString();
    const CharacterData merlin = loadCharacterFile(path);
    EXPECT_EQ(merlin.name, QStringLiteral("Merlin"));
    for (const char* name : {"Show", "Announce", "Greet", "congratulate", "congratulate_2", "wave"})
        EXPECT_GE(merlin.findAnimation(QLatin1String(name)), 0) << name;
    EXPECT_EQ(merlin.voice.language, QStringLiteral("it"));
    EXPECT_GE(merlin.mouths.size(), 2);
}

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
    const CharsDir dir(fixtures);
    const QString expected = fixtures + QStringLiteral("/tiny.acs");
    for (const char* key : {"C:\\WINDOWS\\msagent\\chars\\Tiny.acs", "c:/windows/MSAGENT/chars/TINY.ACS",
                            "C:\\Windows\\MSAgent\\Chars\\tiny.acs"})
        EXPECT_EQ(resolveLoadKey(QLatin1String(key)), expected) << key;
    EXPECT_EQ(resolveLoadKey(expected), expected);
}

TEST(LoadKey, OtherKeysAndMissingFilesAreErrors) {
    QTemporaryDir empty;
    const CharsDir dir(empty.path());
    for (const char* key : {"Merlin.acs", "D:\\chars\\Merlin.acs", "C:\\WINDOWS\\msagent\\Merlin.acs",
                            "C:\\WINDOWS\\msagent\\chars\\..\\Merlin.acs\\x", ""})
        EXPECT_THROW(resolveLoadKey(QLatin1String(key)), AgentError) << key;
    try {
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
    AgentControl control(nullptr, AgentOptions{.silent = true, .timeScale = 20});
    EXPECT_THROW(control.characters().load(QStringLiteral("Merlin"),
                                           QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs")),
                 AgentError);
    EXPECT_THROW(control.characters().item(QStringLiteral("Merlin")), AgentError);
}

TEST(CharacterRenderer, MerlinFillsAFrameOfTheRequestedHeightKeepingItsShape) {
    auto data = std::make_shared<CharacterData>(
        loadCharacterFile(resolveLoadKey(QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs"))));
    CharacterRenderer renderer(data);
    renderer.setHeight(205);
    EXPECT_EQ(renderer.frameSize(), QSize(146, 205));
    // Room for whatever reaches past the frame, but not a lot more.
    const QSize canvas = renderer.canvasSize();
    EXPECT_GE(canvas.width(), 146);
    EXPECT_GE(canvas.height(), 205);
    EXPECT_LE(canvas.width(), 146 * 3 / 2);
    EXPECT_LE(canvas.height(), 205 * 3 / 2);
    const QImage image = renderer.render(data->rest, 0, 0);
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
        for (int frame : {0, renderer.frameCount(anim) / 3, renderer.frameCount(anim) / 2}) {
            const QImage quick = renderer.render(anim, frame, 0);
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
