/*
 * Drives AgentControl through its characters: each test loads a character by id, from a fixture
 * file or from merlinKey, and calls show, moveTo, play, speak or setHeight. A Recorder or
 * QSignalSpy watches the queue while QTest::qWaitFor spins the event loop until the expected
 * number of requestFinished signals arrives. The fixture's control is silent and runs at timeScale
 * 20; tests that need other pacing replace it. Windows are found among the application's top-level
 * widgets, so each test relies on the previous control's windows being gone.
 */
#include "agent_control.hpp"
#include "agent_error.hpp"
#include "audio_output.hpp"
#include "balloon_window.hpp"
#include "character.hpp"
#include "character_window.hpp"
#include "speech_engine.hpp"

#include <QApplication>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace agent;

namespace {

// Handed to load() as it stands; the tests below expect it to give a character with the Announce,
// Greet, Wave and CONGRATULATE_2 animations.
const QString merlinKey = QStringLiteral("C:\\WINDOWS\\msagent\\chars\\Merlin.acs");
// AGENT_FIXTURES is a string macro given by the build; adjacent literals join it to the file name.
const QString tinyPath = QStringLiteral(AGENT_FIXTURES "/tiny.acs");

// Returns the first top-level widget of type T, or nullptr; qobject_cast needs T to carry Qt
// meta-object data.
template <typename T> T* findTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(w))
            return found;
    return nullptr;
}

// Turns a request into the short strings the tests compare against, such as "move 250,175"; a kind
// outside the four cases gives an empty string.
QString describe(const Request& r) {
    switch (r.kind) {
    case Request::Kind::Show:
        return QStringLiteral("show");
    case Request::Kind::MoveTo:
        return QStringLiteral("move %1,%2").arg(r.x).arg(r.y);
    case Request::Kind::Play:
        return QStringLiteral("play ") + r.text;
    case Request::Kind::Speak:
        return QStringLiteral("speak ") + r.text;
    }
    return {};
}

// Records every request as made, started and finished.
struct Recorder {
    // made is filled by the observer at the moment of each call, events only when the queue starts
    // and finishes a request, so comparing the two shows that calls return before anything runs.
    // The connections use the control as context, so they end with it.
    explicit Recorder(AgentControl& control) {
        control.setRequestObserver(
            [this](const QString& id, const Request& r) { made << id + ": " + describe(r); });
        QObject::connect(
            &control, &AgentControl::requestStarted, &control,
            [this](const QString& id, const Request& r) { events << "start " + id + ": " + describe(r); });
        QObject::connect(
            &control, &AgentControl::requestFinished, &control,
            [this](const QString& id, const Request& r) { events << "end " + id + ": " + describe(r); });
    }
    QStringList made;
    QStringList events;
};

class AgentControlTest : public ::testing::Test {
protected:
    // Silent, and timeScale 20 shortens durations twentyfold, so a 4000 ms glide takes 200 ms.
    std::unique_ptr<AgentControl> control =
        std::make_unique<AgentControl>(nullptr, AgentOptions{.silent = true, .timeScale = 20});
};

} // namespace

TEST_F(AgentControlTest, RequestsRunOneAfterAnotherInTheOrderMade) {
    Recorder rec(*control);
    control->characters().load(QStringLiteral("Merlin"), merlinKey);
    auto merlin = control->characters().item(QStringLiteral("merlin"));
    merlin->show();
    merlin->moveTo(250, 175);
    merlin->play(QStringLiteral("Announce"));
    // setHeight queues nothing, so it is absent from calls below; the height still holds for the
    // later requests.
    merlin->setHeight(205);
    merlin->speak(QStringLiteral("Allora attenzione"));
    merlin->show();
    merlin->moveTo(250, 175);
    merlin->play(QStringLiteral("Greet"));
    merlin->speak(QStringLiteral("duecentoventuno"));
    merlin.reset(); // the control keeps the character; requests go on

    const QStringList calls = {"show", "move 250,175", "play Announce", "speak Allora attenzione",
                               "show", "move 250,175", "play Greet",    "speak duecentoventuno"};
    QStringList made;
    QStringList expected;
    for (const QString& c : calls) {
        made << "Merlin: " + c;
        // Each start must be followed by its own end before the next start: that is what running
        // one after another means here.
        expected << "start Merlin: " + c << "end Merlin: " + c;
    }
    EXPECT_EQ(rec.made, made); // at the moment of each call, before anything ran
    EXPECT_TRUE(rec.events.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.events.size() == expected.size(); }, 20000))
        << rec.events.size();
    EXPECT_EQ(rec.events, expected);

    auto window = findTopLevel<CharacterWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->characterPos(), QPoint(250, 175));
    // 205 is the height set above; the width follows from the artwork's proportions.
    EXPECT_EQ(window->characterRect().size(), QSize(146, 205));
}

TEST_F(AgentControlTest, PlayMatchesNamesWithoutRegardToCaseAndRejectsUnknownOnesAtTheCall) {
    Recorder rec(*control);
    control->characters().load(QStringLiteral("Merlin"), merlinKey);
    // Ids match without regard to case as well: the previous test looked up "merlin".
    auto merlin = control->characters().item(QStringLiteral("Merlin"));
    merlin->play(QStringLiteral("wave"));
    merlin->play(QStringLiteral("CONGRATULATE_2"));
    // An unknown name throws inside the call and, as the check below shows, never reaches the
    // observer or the queue.
    try {
        merlin->play(QStringLiteral("Dance"));
        FAIL() << "no error for an unknown animation";
    } catch (const AgentError& e) {
        EXPECT_NE(std::string(e.what()).find("non ha l'animazione \"Dance\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(rec.made, QStringList({"Merlin: play wave", "Merlin: play CONGRATULATE_2"}));
    // Two accepted plays, each with a start and an end, give four events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.events.size() == 4; }, 10000)) << rec.events.size();
}

TEST_F(AgentControlTest, UnknownIdAndDuplicateLoadAreErrors) {
    // Nothing is loaded yet, so any id is unknown.
    EXPECT_THROW(control->characters().item(QStringLiteral("Merlin")), AgentError);
    control->characters().load(QStringLiteral("Tiny"), tinyPath);
    EXPECT_NO_THROW(control->characters().item(QStringLiteral("TINY")));
    EXPECT_THROW(control->characters().item(QStringLiteral("Merlin")), AgentError);
    // Loading an id already in use throws.
    EXPECT_THROW(control->characters().load(QStringLiteral("Tiny"), tinyPath), AgentError);
}

TEST_F(AgentControlTest, SetHeightActsAtOnceAndQueuesNothing) {
    Recorder rec(*control);
    control->characters().load(QStringLiteral("Tiny"), tinyPath);
    auto tiny = control->characters().item(QStringLiteral("Tiny"));
    // 300 over 200 scales the 100-wide artwork to 150, keeping its proportions, and no request is
    // recorded.
    tiny->setHeight(300);
    auto window = findTopLevel<CharacterWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->characterRect().size(), QSize(150, 300)); // the artwork is 100 by 200
    EXPECT_TRUE(rec.made.isEmpty());
    EXPECT_THROW(tiny->setHeight(0), AgentError);
}

TEST_F(AgentControlTest, MoveToGlidesOrJumpsAndEndsOnTheTarget) {
    control->characters().load(QStringLiteral("Tiny"), tinyPath);
    auto tiny = control->characters().item(QStringLiteral("Tiny"));
    auto window = findTopLevel<CharacterWindow>();
    ASSERT_NE(window, nullptr);
    const QPoint start = window->characterPos();
    const QPoint target = start + QPoint(400, 300);
    QList<QPoint> atStart;
    QList<QPoint> atEnd;
    QSet<int> path; // distinct x positions passed through
    QObject::connect(control.get(), &AgentControl::requestStarted, window,
                     [&] { atStart << window->characterPos(); });
    QObject::connect(control.get(), &AgentControl::requestFinished, window,
                     [&] { atEnd << window->characterPos(); });
    QTimer probe;
    // A 1 ms timer samples the x position; start, target and 10 give three distinct values at
    // most, so four or more need a place passed between them.
    QObject::connect(&probe, &QTimer::timeout, [&] { path << window->characterPos().x(); });
    probe.start(1);
    tiny->moveTo(target.x(), target.y(), 4000); // 200 ms at the test's time scale
    // A duration of 0 jumps straight to the point.
    tiny->moveTo(10, 20, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return atEnd.size() == 2; }, 5000)) << atEnd.size();
    // The second move starts where the first one ended, so the glide was not cut short.
    EXPECT_EQ(atStart, QList<QPoint>({start, target}));
    EXPECT_EQ(atEnd, QList<QPoint>({target, QPoint(10, 20)}));
    EXPECT_GE(path.size(), 4); // glided through places between, not jumped
}

TEST_F(AgentControlTest, EmptyTextCompletesAtOnceWithoutABalloon) {
    control->characters().load(QStringLiteral("Tiny"), tinyPath);
    auto tiny = control->characters().item(QStringLiteral("Tiny"));
    QSignalSpy finished(control.get(), &AgentControl::requestFinished);
    QSignalSpy audio(control.get(), &AgentControl::speechAudioStarted);
    tiny->show();
    // An empty text and an all-blank one both finish without audio; together with show, that makes
    // three finished requests.
    tiny->speak(QString());
    tiny->speak(QStringLiteral("   "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 3; }, 5000)) << finished.size();
    EXPECT_EQ(audio.size(), 0);
    auto balloon = findTopLevel<BalloonWindow>();
    ASSERT_NE(balloon, nullptr);
    // The balloon window exists but stays hidden.
    EXPECT_FALSE(balloon->isVisible());
}

TEST_F(AgentControlTest, BalloonRevealsTheWordsAsTheyAreSpokenThenHides) {
    // Near real time, so the words come a few tenths of a second apart.
    control = std::make_unique<AgentControl>(nullptr, AgentOptions{.silent = true, .timeScale = 2});
    control->characters().load(QStringLiteral("Merlin"), merlinKey);
    auto merlin = control->characters().item(QStringLiteral("Merlin"));
    const QString text = QStringLiteral("uno due tre quattro cinque");
    merlin->show();
    merlin->speak(text);
    // Made after the calls yet misses nothing, since requests start only once qWaitFor runs the
    // event loop.
    QSignalSpy finished(control.get(), &AgentControl::requestFinished);
    auto balloon = findTopLevel<BalloonWindow>();
    ASSERT_NE(balloon, nullptr);
    QStringList shown;
    QTimer probe;
    // Records each change of the balloon's text at 5 ms intervals, never the same text twice in a
    // row.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (shown.isEmpty() || shown.last() != balloon->shownText())
            shown << balloon->shownText();
    });
    probe.start(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 10000)) << finished.size();
    probe.stop();
    EXPECT_EQ(balloon->shownText(), text);
    // Once speech ends, the full text stays up for a while; the balloon then hides within the four
    // seconds allowed below.
    EXPECT_TRUE(balloon->isVisible());
    // Word by word, each a prefix of the text ending on a whole word.
    QStringList words;
    for (const QString& s : shown)
        if (!s.isEmpty())
            words << s;
    // At least four of the five words appeared one at a time, so the text was not shown all at
    // once.
    EXPECT_GE(words.size(), 4) << shown.join(QStringLiteral(" | ")).toStdString();
    for (const QString& s : words)
        EXPECT_TRUE(text.startsWith(s) && (s.size() == text.size() || text[s.size()] == QLatin1Char(' ')))
            << s.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !balloon->isVisible(); }, 4000));
}

TEST_F(AgentControlTest, WithoutAVoiceTheBalloonStillShowsTheWords) {
    // This fixture's character has no voice, yet speaking still shows the balloon and finishes.
    control->characters().load(QStringLiteral("Mute"), QStringLiteral(AGENT_FIXTURES "/mute_voice.acs"));
    auto mute = control->characters().item(QStringLiteral("Mute"));
    QSignalSpy finished(control.get(), &AgentControl::requestFinished);
    mute->show();
    mute->speak(QStringLiteral("trecentoquaranta e cinque"));
    auto balloon = findTopLevel<BalloonWindow>();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return balloon->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 5000)) << finished.size();
    EXPECT_EQ(balloon->shownText(), QStringLiteral("trecentoquaranta e cinque"));
}

TEST_F(AgentControlTest, CallsReturnAtOnceWhileALongUtteranceIsSpoken) {
    // timeScale 1 runs at real time, so the long utterance is still being spoken when the next
    // calls come.
    control = std::make_unique<AgentControl>(nullptr, AgentOptions{.silent = true, .timeScale = 1});
    Recorder rec(*control);
    QSignalSpy audio(control.get(), &AgentControl::speechAudioStarted);
    control->characters().load(QStringLiteral("Merlin"), merlinKey);
    auto merlin = control->characters().item(QStringLiteral("Merlin"));
    merlin->speak(QStringLiteral("Allora attenzione, vi detto dei numeri e voi li scrivete quà sotto"));
    // speechAudioStarted marks the point where the first utterance is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.size() == 1; }, 5000)) << audio.size();
    // Mid-utterance: more calls go straight into the queue behind it.
    merlin->play(QStringLiteral("Greet"));
    merlin->speak(QStringLiteral("duecentoventuno"));
    // All three calls are recorded at once, while only the first request has started and none has
    // finished.
    EXPECT_EQ(rec.made.size(), 3);
    EXPECT_EQ(rec.events, QStringList({"start Merlin: speak Allora attenzione, vi detto dei numeri e voi li "
                                       "scrivete quà sotto"}));
}

TEST_F(AgentControlTest, DestroyingTheControlWithRequestsQueuedIsClean) {
    Recorder rec(*control);
    control->characters().load(QStringLiteral("Merlin"), merlinKey);
    auto merlin = control->characters().item(QStringLiteral("Merlin"));
    merlin->show();
    // Sixty requests, far more than can run before the reset below.
    for (int i = 0; i < 20; ++i) {
        merlin->moveTo(100 + i, 100);
        merlin->play(QStringLiteral("Wave"));
        merlin->speak(QStringLiteral("novecentonovantanove e trentatré"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec.events.size() >= 3; }, 5000));
    // Destroyed with most of the queue still waiting.
    control.reset();
    // Speech synthesised for the dead control must go nowhere.
    QTest::qWait(100);
    // The character handle outlives the control, and calls on it then throw.
    EXPECT_THROW(merlin->speak(QStringLiteral("ancora")), AgentError);
    EXPECT_THROW(merlin->show(), AgentError);
    EXPECT_EQ(findTopLevel<CharacterWindow>(), nullptr);
    EXPECT_EQ(findTopLevel<BalloonWindow>(), nullptr);
}

TEST_F(AgentControlTest, QueuedSpeechHoldsOnlyItsText) {
    control = std::make_unique<AgentControl>(nullptr, AgentOptions{.silent = true, .timeScale = 100});
    control->characters().load(QStringLiteral("Merlin"), merlinKey);
    auto merlin = control->characters().item(QStringLiteral("Merlin"));
    QSignalSpy finished(control.get(), &AgentControl::requestFinished);
    // The count is taken as a baseline, so only this test's utterances are measured.
    const int before = Utterance::live();
    // Exercises asked for faster than they are spoken.
    constexpr int exercises = 50;
    for (int i = 0; i < exercises; ++i) {
        merlin->play(QStringLiteral("Greet"));
        merlin->speak(QStringLiteral("novecentonovantanove e trentatré"));
    }
    QTest::qWait(300);
    // After 300 ms at timeScale 100 the queue is still far from done: fewer than 96 of the 100
    // requests have finished.
    ASSERT_LT(finished.size(), 2 * exercises - 4);
    // The one being spoken, and at most the next on its way from the worker.
    EXPECT_LE(Utterance::live() - before, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2 * exercises; }, 60000)) << finished.size();
    // Once all have finished, the count is back to the baseline.
    EXPECT_EQ(Utterance::live(), before);
}

TEST_F(AgentControlTest, AtRestNothingIsDrawnBetweenBlinks) {
    control = std::make_unique<AgentControl>(nullptr, AgentOptions{.silent = true, .timeScale = 1});
    control->characters().load(QStringLiteral("Merlin"), merlinKey);
    auto merlin = control->characters().item(QStringLiteral("Merlin"));
    QSignalSpy finished(control.get(), &AgentControl::requestFinished);
    merlin->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
    auto window = findTopLevel<CharacterWindow>();
    ASSERT_NE(window, nullptr);
    // Counts paint events reaching the window; returning false lets them through unchanged.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QTest::qWait(300); // the rest pose goes up
    // Installed only after the rest pose is drawn, so only later repaints are counted.
    window->installEventFilter(&counter);
    QTest::qWait(2000); // well before the first blink
    EXPECT_EQ(counter.paints, 0);
}

TEST(AgentSound, PlaysThroughARealSoundServer) {
    // Skipped unless ZELVINO_TEST_PULSE is exactly "1".
    if (qEnvironmentVariable("ZELVINO_TEST_PULSE") != QLatin1String("1"))
        GTEST_SKIP() << "no sound server for this run (scripts/test starts one)";
    SpeechEngine::instance().prepare();
    // Waits up to 10 s for the engine to be ready before any control exists.
    ASSERT_TRUE(QTest::qWaitFor([] { return SpeechEngine::instance().isReady(); }, 10000));
    AgentControl control(nullptr, AgentOptions{.silent = false, .timeScale = 1});
    control.characters().load(QStringLiteral("Merlin"), merlinKey);
    auto merlin = control.characters().item(QStringLiteral("Merlin"));
    QSignalSpy finished(&control, &AgentControl::requestFinished);
    // stderr is captured around the utterance so that any "without sound" warning can be checked.
    testing::internal::CaptureStderr();
    merlin->speak(QStringLiteral("duecentoventuno"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000)) << finished.size();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(control.audio().isSilent()) << err;
    // A fresh null sink takes its first buffer and then holds it for a second or two, so only the
    // start of the words is sure to have gone over.
    EXPECT_GT(control.audio().totalWritten(), 0);
    EXPECT_EQ(err.find("without sound"), std::string::npos) << err;
    // Nothing stays open between utterances.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !control.audio().isOpen(); }, 3000));
}
