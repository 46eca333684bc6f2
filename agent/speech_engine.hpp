#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace agent {

// Starts the one speech worker thread and initialises espeak-ng with the Italian voice in the
// background, so the window builds meanwhile. Safe to call many times.
void prepareSpeech();

struct SpeechVoice {
    QString language = QStringLiteral("it");
    int rate = 150; // words per minute
    int pitch = 50; // 0-100
};

// A word of an utterance: where it stands in the text (UTF-16 units) and when it is heard.
struct SpeechWord {
    int textStart = 0;
    int textLength = 0;
    std::int64_t sample = 0;
};

// A whole synthesised utterance.
struct Utterance {
    Utterance();
    Utterance(const Utterance& other);
    Utterance& operator=(const Utterance&) = default;
    ~Utterance();
    // Utterances alive in the process; one held after it was spoken is a leak of its samples.
    static int live();

    bool ok = false; // false: espeak-ng could not speak; the rest is empty
    int sampleRate = 22050;
    std::vector<std::int16_t> pcm; // mono, signed 16-bit
    std::vector<SpeechWord> words; // in order of their sample
    std::vector<float> loudness;   // per 10 ms, 0 (silence) to 1 (loudest part of the utterance)
};

// The process-wide owner of espeak-ng: one worker thread makes every espeak call, because
// espeak keeps global state and is not re-entrant. Jobs run in the order posted.
class SpeechEngine {
public:
    using Done = std::function<void(std::shared_ptr<const Utterance>)>;

    static SpeechEngine& instance();
    ~SpeechEngine();
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    // Starts the worker, which initialises espeak-ng; returns at once.
    void prepare();
    // True once espeak-ng's initialisation is over (whether or not it can speak). Until then
    // nothing waits for it: that can take as long as the sound server makes it.
    bool isReady() const { return m_ready; }
    // Synthesises on the worker and calls `done` there; `done` must be quick and thread-safe.
    void synthesize(std::uint64_t owner, QString text, SpeechVoice voice, Done done);
    // Drops the owner's jobs that have not started.
    void cancel(std::uint64_t owner);
    // Blocks until synthesised (tests, benchmarks).
    std::shared_ptr<const Utterance> synthesizeAndWait(const QString& text, const SpeechVoice& voice);

    static std::uint64_t newOwner();

private:
    struct Job {
        std::uint64_t owner = 0;
        QString text;
        SpeechVoice voice;
        Done done;
    };

    SpeechEngine() = default;
    void run();
    bool initialise();
    std::shared_ptr<const Utterance> synthesizeOnWorker(const QString& text, const SpeechVoice& voice);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::thread m_thread;
    bool m_stop = false;
    std::atomic<bool> m_ready{false};

    // Worker thread only.
    int m_sampleRate = 0; // 0: not tried yet, -1: espeak-ng unusable
    SpeechVoice m_voice;
    bool m_voiceSet = false;
};

} // namespace agent
