/*
 * Runs one control, not silent and at real time, where no sound server can be reached. Both
 * utterances still start and finish on their own clock, the audio output reports silence, and the
 * "without sound" warning appears exactly once on stderr.
 */
#include "agent_control.hpp"
#include "audio_output.hpp"
#include "character.hpp"
#include "speech_engine.hpp"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace agent;

// Run with no reachable sound server: speech goes on silently on its own clock.
TEST(AgentNoSound, SpeechRunsSilentlyWithOneWarning) {
    SpeechEngine::instance().prepare();
    ASSERT_TRUE(QTest::qWaitFor([] { return SpeechEngine::instance().isReady(); }, 10000));
    // Capture starts before the control exists, so a warning written while it is being made is
    // counted too.
    testing::internal::CaptureStderr();
    AgentControl control(nullptr, AgentOptions{.silent = false, .timeScale = 1});
    control.characters().load(QStringLiteral("Tiny"), QStringLiteral(AGENT_FIXTURES "/tiny.acs"));
    auto tiny = control.characters().item(QStringLiteral("Tiny"));
    QSignalSpy started(&control, &AgentControl::speechAudioStarted);
    QSignalSpy finished(&control, &AgentControl::requestFinished);
    QElapsedTimer clock;
    clock.start();
    tiny->speak(QStringLiteral("duecentoventuno"));
    tiny->speak(QStringLiteral("tre"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 10000)) << finished.size();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(started.size(), 2);
    EXPECT_TRUE(control.audio().isSilent());
    // Paced by the utterances' length, not cut short.
    EXPECT_GT(clock.elapsed(), 900);
    const auto first = err.find("without sound");
    ASSERT_NE(first, std::string::npos) << err;
    // Searching again from just past the first match must find nothing, so there is only one
    // warning.
    EXPECT_EQ(err.find("without sound", first + 1), std::string::npos) << err;
}
