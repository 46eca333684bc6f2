/*
 * Runs espeak-ng on one lazily started worker thread. Callers queue jobs, and the worker loads the
 * library on first use. It then synthesises each job in order, with the samples delivered
 * synchronously to a per-job Collector, and hands the finished Utterance to the job's callback on
 * the worker. Word events become UTF-16 offsets and sample numbers, loudness is measured per 10
 * ms, and owner tags let a caller drop its pending jobs.
 */
#include "speech_engine.hpp"

#include "dynamic_library.hpp"

#include <espeak-ng/speak_lib.h>

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>

namespace agent {

namespace {

// What the synth callback collects; the worker is the only thread that touches it.
struct Collector {
    std::vector<std::int16_t> pcm;
    std::vector<SpeechWord> words;
    // Holds one entry per code point plus one for the end of the text, so a word that reaches the
    // last character still has an end index.
    std::vector<int> utf16Of; // code point index -> UTF-16 index
    int sampleRate = 22050;
};

// espeak_Synth calls this with a batch of samples and an event list that ends in
// espeakEVENT_LIST_TERMINATED; returning 0 lets synthesis go on. The warm-up synth passes no user
// data, so its calls are ignored here.
int synthCallback(short* wav, int count, espeak_EVENT* events) {
    if (events == nullptr)
        return 0;
    auto* collector = static_cast<Collector*>(events->user_data);
    if (collector == nullptr)
        return 0;
    if (wav != nullptr && count > 0)
        collector->pcm.insert(collector->pcm.end(), wav, wav + count);
    for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        // espeak-ng 1.51 ends with a spurious word of length 0.
        if (e->type != espeakEVENT_WORD || e->length <= 0)
            continue;
        const auto& map = collector->utf16Of;
        // espeak's text_position counts code points from 1. For "😀 ciao" the map is 0,2,3,4,5,6,7,
        // and the word at position 3 with length 4 gives textStart 3 and textLength 4. Clamping
        // keeps stray positions at the ends of the text.
        const int first = std::clamp(e->text_position - 1, 0, int(map.size()) - 1);
        const int last = std::clamp(e->text_position - 1 + e->length, 0, int(map.size()) - 1);
        SpeechWord word;
        word.textStart = map[first];
        word.textLength = map[last] - map[first];
        // audio_position is in milliseconds: 500 ms at 22050 Hz is sample 11025.
        word.sample = std::int64_t(e->audio_position) * collector->sampleRate / 1000;
        collector->words.push_back(word);
    }
    return 0;
}

std::vector<float> loudnessOf(const std::vector<std::int16_t>& pcm, int sampleRate) {
    // Gives one value per 10 ms, which is 220 samples at 22050 Hz; the last, shorter window is
    // averaged over its own length.
    const std::size_t window = std::max(1, sampleRate / 100);
    std::vector<float> out;
    out.reserve(pcm.size() / window + 1);
    for (std::size_t i = 0; i < pcm.size(); i += window) {
        const std::size_t end = std::min(pcm.size(), i + window);
        double sum = 0;
        for (std::size_t j = i; j < end; ++j)
            sum += double(pcm[j]) * pcm[j];
        out.push_back(float(std::sqrt(sum / double(end - i))));
    }
    // Empty or silent input is left unscaled, which avoids a division by zero.
    const float peak = out.empty() ? 0.0f : *std::max_element(out.begin(), out.end());
    if (peak > 0)
        for (float& v : out)
            v /= peak;
    return out;
}

// Starts at 1, so owner 0, which synthesizeAndWait uses, is never handed out and is never
// cancelled through a real owner.
std::atomic<std::uint64_t> nextOwner{1};

// libespeak-ng and the sound libraries it brings with it are opened by the worker when it starts,
// not by the program loader before main: the UI thread never waits for them.
struct Espeak {
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_SetParameter) setParameter = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
    decltype(&espeak_Terminate) terminate = nullptr;

    bool load() {
        // The versioned name is tried first. The handle is never closed, so the bound pointers
        // stay valid after `library` goes out of scope. Binding stops at the first missing
        // function.
        const DynamicLibrary library{"libespeak-ng.so.1", "libespeak-ng.so"};
        return library.bind(initialize, "espeak_Initialize") &&
               library.bind(setSynthCallback, "espeak_SetSynthCallback") &&
               library.bind(setVoiceByName, "espeak_SetVoiceByName") &&
               library.bind(setParameter, "espeak_SetParameter") && library.bind(synth, "espeak_Synth") &&
               library.bind(terminate, "espeak_Terminate");
    }
};

// Worker thread only.
Espeak espeak;

} // namespace

namespace {
std::atomic<int> liveUtterances{0};
} // namespace

Utterance::Utterance() {
    ++liveUtterances;
}

Utterance::Utterance(const Utterance& other)
    : ok(other.ok), sampleRate(other.sampleRate), pcm(other.pcm), words(other.words), loudness(other.loudness) {
    ++liveUtterances;
}

Utterance::~Utterance() {
    --liveUtterances;
}

int Utterance::live() {
    return liveUtterances;
}

void prepareSpeech() {
    SpeechEngine::instance().prepare();
}

SpeechEngine& SpeechEngine::instance() {
    static SpeechEngine engine;
    return engine;
}

SpeechEngine::~SpeechEngine() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        // Queued jobs are dropped without their callbacks being called; the worker finishes only
        // the job it is on, and join waits for that.
        m_jobs.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::uint64_t SpeechEngine::newOwner() {
    return nextOwner++;
}

void SpeechEngine::prepare() {
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable())
        m_thread = std::thread(&SpeechEngine::run, this);
}

void SpeechEngine::synthesize(std::uint64_t owner, QString text, SpeechVoice voice, Done done) {
    prepare();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{owner, std::move(text), std::move(voice), std::move(done)});
    }
    m_wake.notify_one();
}

void SpeechEngine::cancel(std::uint64_t owner) {
    std::deque<Job> dropped; // destroyed outside the lock
    {
        std::lock_guard lock(m_mutex);
        // stable_partition keeps the order of the jobs that remain; a job the worker has already
        // taken from the queue is not affected.
        auto keep = std::stable_partition(m_jobs.begin(), m_jobs.end(),
                                          [owner](const Job& job) { return job.owner != owner; });
        std::move(keep, m_jobs.end(), std::back_inserter(dropped));
        m_jobs.erase(keep, m_jobs.end());
    }
}

std::shared_ptr<const Utterance> SpeechEngine::synthesizeAndWait(const QString& text,
                                                                 const SpeechVoice& voice) {
    // The promise is held by a shared_ptr because std::function needs a copyable callable and
    // std::promise can only be moved.
    auto promise = std::make_shared<std::promise<std::shared_ptr<const Utterance>>>();
    auto future = promise->get_future();
    synthesize(0, text, voice,
               [promise](std::shared_ptr<const Utterance> u) { promise->set_value(std::move(u)); });
    return future.get();
}

void SpeechEngine::run() {
    // espeak-ng 1.51 connects to the sound server here, in every output mode: a hung server holds
    // this thread, never the caller's.
    initialise();
    // Set whatever initialise() returned, so readiness does not mean the engine can speak.
    m_ready = true;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // The predicate covers spurious wakeups and jobs posted before the worker first waits;
            // stop takes precedence over any jobs still queued.
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Synthesis and the callback run outside the lock, so callers can queue or cancel
        // meanwhile.
        auto utterance = synthesizeOnWorker(job.text, job.voice);
        if (job.done)
            job.done(std::move(utterance));
    }
    if (m_sampleRate > 0)
        espeak.terminate();
}

bool SpeechEngine::initialise() {
    if (m_sampleRate == 0) {
        // Runs only while m_sampleRate is 0: a failed load or initialisation stores -1, and every
        // later job then returns at once with ok false. Synchronous output delivers the samples
        // through the callback instead of playing them.
        const int rate = espeak.load() ? espeak.initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                                           espeakINITIALIZE_DONT_EXIT)
                                       : -1;
        m_sampleRate = rate > 0 ? rate : -1;
        if (m_sampleRate > 0) {
            espeak.setSynthCallback(synthCallback);
            // The game speaks Italian; loading the voice now keeps it off the first utterance.
            m_voiceSet = espeak.setVoiceByName("it") == EE_OK;
            // The defaults (it, 150, 50) match what is set just below, so a first job with default
            // settings sends nothing again.
            m_voice = SpeechVoice{};
            if (m_voiceSet) {
                espeak.setParameter(espeakRATE, m_voice.rate, 0);
                espeak.setParameter(espeakPITCH, m_voice.pitch, 0);
                // The first utterance loads tables lazily; pay for that here, not when a pupil waits.
                static const char warmUp[] = "uno";
                espeak.synth(warmUp, sizeof warmUp, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
            }
        }
    }
    return m_sampleRate > 0;
}

std::shared_ptr<const Utterance> SpeechEngine::synthesizeOnWorker(const QString& text,
                                                                  const SpeechVoice& voice) {
    auto result = std::make_shared<Utterance>();
    if (!initialise())
        return result;
    if (!m_voiceSet || voice.language != m_voice.language) {
        const QByteArray name = voice.language.toUtf8();
        m_voiceSet = espeak.setVoiceByName(name.constData()) == EE_OK;
        if (!m_voiceSet)
            return result;
        m_voice.language = voice.language;
        // Since -1 is never a requested value, both rate and pitch are sent again for the new
        // voice. If setting the voice fails, m_voiceSet stays false and the next job tries again.
        m_voice.rate = m_voice.pitch = -1;
    }
    if (voice.rate != m_voice.rate) {
        espeak.setParameter(espeakRATE, voice.rate, 0);
        m_voice.rate = voice.rate;
    }
    if (voice.pitch != m_voice.pitch) {
        espeak.setParameter(espeakPITCH, voice.pitch, 0);
        m_voice.pitch = voice.pitch;
    }

    Collector collector;
    collector.sampleRate = m_sampleRate;
    const QList<uint> codePoints = text.toUcs4();
    collector.utf16Of.reserve(codePoints.size() + 1);
    int pos = 0;
    for (uint cp : codePoints) {
        collector.utf16Of.push_back(pos);
        pos += QChar::requiresSurrogates(cp) ? 2 : 1;
    }
    collector.utf16Of.push_back(pos);

    const QByteArray utf8 = text.toUtf8();
    // The size counts the NUL as well. &collector reaches the callback as user_data, and in
    // synchronous mode every callback has run before this returns.
    const espeak_ERROR err = espeak.synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                          espeakCHARS_UTF8, nullptr, &collector);
    if (err != EE_OK)
        return result;
    result->ok = true;
    result->sampleRate = m_sampleRate;
    // Loudness is computed before pcm is moved out of the collector.
    result->loudness = loudnessOf(collector.pcm, m_sampleRate);
    result->pcm = std::move(collector.pcm);
    result->words = std::move(collector.words);
    // The sort is stable, so words at the same sample keep the order in which espeak reported
    // them.
    std::stable_sort(result->words.begin(), result->words.end(),
                     [](const SpeechWord& a, const SpeechWord& b) { return a.sample < b.sample; });
    return result;
}

} // namespace agent
