/*
 * Drives the speech engine through synthesizeAndWait. A single number word must give 22050 Hz
 * audio of 0.8 to 2 seconds, with one word mark over the whole text. A sentence must give word
 * marks in rising sample order that cut out exactly its words. An unknown voice language must give
 * a result that is not ok, without stopping later requests.
 */
#include "speech_engine.hpp"

#include <QStringList>
#include <gtest/gtest.h>

using namespace agent;

TEST(SpeechEngine, SynthesisesANumberWithItsWordsInOrder) {
    prepareSpeech();
    const QString text = QStringLiteral("duecentoventuno");
    const auto u = SpeechEngine::instance().synthesizeAndWait(text, SpeechVoice{});
    ASSERT_TRUE(u->ok);
    EXPECT_EQ(u->sampleRate, 22050);
    // Length in seconds is samples over rate, so 22050 samples make 1.0 s.
    const double seconds = double(u->pcm.size()) / u->sampleRate;
    EXPECT_GT(seconds, 0.8);
    EXPECT_LT(seconds, 2.0);
    ASSERT_EQ(u->words.size(), 1u);
    EXPECT_EQ(u->words[0].textStart, 0);
    EXPECT_EQ(u->words[0].textLength, text.size());

    const QString sentence = QStringLiteral("Sei veramente ok, è così");
    const auto s = SpeechEngine::instance().synthesizeAndWait(sentence, SpeechVoice{});
    ASSERT_TRUE(s->ok);
    QStringList words;
    // Starting at -1 lets a first mark at sample 0 pass the strict rise check.
    std::int64_t last = -1;
    for (const SpeechWord& w : s->words) {
        EXPECT_GT(w.sample, last);
        EXPECT_LE(w.sample, std::int64_t(s->pcm.size()));
        last = w.sample;
        words << sentence.mid(w.textStart, w.textLength);
    }
    EXPECT_EQ(words, QStringList({"Sei", "veramente", "ok", "è", "così"}));
}

TEST(SpeechEngine, UnknownVoiceGivesNoSpeechRatherThanAnError) {
    SpeechVoice voice;
    voice.language = QStringLiteral("xx-nonexistent");
    const auto u = SpeechEngine::instance().synthesizeAndWait(QStringLiteral("uno"), voice);
    EXPECT_FALSE(u->ok);
    // And the engine still speaks afterwards.
    EXPECT_TRUE(SpeechEngine::instance().synthesizeAndWait(QStringLiteral("uno"), SpeechVoice{})->ok);
}
