#include "audio_output.hpp"

#include "dynamic_library.hpp"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace agent {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Words already this far along on screen are not worth starting to hear.
constexpr auto staleAfter = 500ms;
// What the server holds ahead of what is heard, and what one write hands it.
constexpr int bufferedMs = 100;
constexpr int chunkMs = 20;

std::atomic<bool> warned{false};

void warn(const char* why) {
    if (!warned.exchange(true))
        std::fprintf(stderr, "zelvino: %s; the character speaks without sound\n", why);
}

// The sound server's client library and the codecs it brings are opened by the audio thread at
// its first stream, not by the program loader: about twenty libraries off the start-up path.
struct Pulse {
    decltype(&pa_simple_new) simpleNew = nullptr;
    decltype(&pa_simple_free) simpleFree = nullptr;
    decltype(&pa_simple_write) simpleWrite = nullptr;
    decltype(&pa_simple_flush) simpleFlush = nullptr;
    decltype(&pa_simple_get_latency) simpleGetLatency = nullptr;
    decltype(&pa_strerror) strerror = nullptr;

    bool load() {
        const DynamicLibrary library{"libpulse-simple.so.0"};
        return library.bind(simpleNew, "pa_simple_new") && library.bind(simpleFree, "pa_simple_free") &&
               library.bind(simpleWrite, "pa_simple_write") && library.bind(simpleFlush, "pa_simple_flush") &&
               library.bind(simpleGetLatency, "pa_simple_get_latency") && library.bind(strerror, "pa_strerror");
    }
};

// Audio thread only; null when the library is missing.
const Pulse* pulse() {
    static const Pulse* loaded = [] {
        static Pulse library;
        return library.load() ? &library : nullptr;
    }();
    return loaded;
}

struct Command {
    std::shared_ptr<AudioOutput::Status> status;
    std::shared_ptr<const Utterance> utterance; // none: stop, or warm up
    Clock::time_point asked;
    bool warmUp = false;
};

// The one thread that talks to the sound server. Its state outlives the process's last owner, so
// a thread held up by a hung server can be left behind at exit rather than waited for.
class AudioThread {
public:
    static AudioThread& instance() {
        static AudioThread thread;
        return thread;
    }

    ~AudioThread() {
        std::unique_lock lock(m_shared->mutex);
        if (!m_thread.joinable())
            return;
        m_shared->stop = true;
        m_shared->commands.clear();
        m_shared->wake.notify_all();
        const bool ended = m_shared->wake.wait_for(lock, 300ms, [this] { return m_shared->ended; });
        lock.unlock();
        if (ended)
            m_thread.join();
        else
            m_thread.detach();
    }

    void post(Command command) {
        std::lock_guard lock(m_shared->mutex);
        if (!m_thread.joinable())
            m_thread = std::thread(&AudioThread::run, m_shared);
        m_shared->commands.push_back(std::move(command));
        m_shared->wake.notify_all();
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Command> commands;
        bool stop = false;
        bool ended = false;
    };

    // An open stream to the server.
    struct Stream {
        pa_simple* handle = nullptr;
        int rate = 0;
        std::shared_ptr<AudioOutput::Status> status;

        ~Stream() { close(); }
        bool open(int sampleRate, const std::shared_ptr<AudioOutput::Status>& owner) {
            close();
            const pa_sample_spec spec{PA_SAMPLE_S16LE, std::uint32_t(sampleRate), 1};
            const auto bytes = [&](int ms) { return std::uint32_t(std::int64_t(sampleRate) * 2 * ms / 1000); };
            pa_buffer_attr attr{};
            attr.maxlength = std::uint32_t(-1);
            attr.tlength = bytes(bufferedMs);
            attr.prebuf = std::uint32_t(-1);
            attr.minreq = std::uint32_t(-1);
            attr.fragsize = std::uint32_t(-1);
            int error = 0;
            if (pulse() == nullptr) {
                warn("the sound server's client library cannot be loaded");
                return false;
            }
            handle = pulse()->simpleNew(nullptr, "Zelvino", PA_STREAM_PLAYBACK, nullptr, "speech", &spec, nullptr,
                                   &attr, &error);
            if (handle == nullptr) {
                warn(pulse()->strerror(error));
                return false;
            }
            rate = sampleRate;
            status = owner;
            status->open = true;
            return true;
        }
        void close() {
            if (handle == nullptr)
                return;
            pulse()->simpleFree(handle);
            handle = nullptr;
            status->open = false;
            status.reset();
        }
    };

    static void run(std::shared_ptr<Shared> shared) {
        Stream stream;
        std::unique_lock lock(shared->mutex);
        for (;;) {
            if (stream.handle == nullptr)
                shared->wake.wait(lock, [&] { return shared->stop || !shared->commands.empty(); });
            if (shared->stop)
                break;
            if (shared->commands.empty()) {
                // Played to the end: the stream closes once its last samples are heard, unless
                // another utterance comes first.
                lock.unlock();
                const pa_usec_t latency = pulse()->simpleGetLatency(stream.handle, nullptr);
                lock.lock();
                if (!shared->wake.wait_for(lock, std::chrono::microseconds(latency) + 50ms,
                                           [&] { return shared->stop || !shared->commands.empty(); })) {
                    lock.unlock();
                    stream.close();
                    lock.lock();
                }
                continue;
            }
            Command command = std::move(shared->commands.front());
            shared->commands.pop_front();
            lock.unlock();
            play(stream, command, *shared);
            lock.lock();
        }
        lock.unlock();
        stream.close();
        lock.lock();
        shared->ended = true;
        shared->wake.notify_all();
    }

    static bool pending(Shared& shared) {
        std::lock_guard lock(shared.mutex);
        return shared.stop || !shared.commands.empty();
    }

    // Off the caller's thread: any of these calls may wait as long as the server makes it.
    static void play(Stream& stream, const Command& command, Shared& shared) {
        AudioOutput::Status& status = *command.status;
        const Utterance* u = command.utterance.get();
        if (command.warmUp) {
            // The first connection of a process is slow; paid here, not at the first words.
            if (stream.handle == nullptr && stream.open(22050, command.status))
                stream.close();
            return;
        }
        if (u == nullptr) {
            // Its owner is gone: what it still had to say goes with it.
            if (stream.handle != nullptr && stream.status == command.status) {
                pulse()->simpleFlush(stream.handle, nullptr);
                stream.close();
            }
            return;
        }
        if (stream.handle != nullptr && stream.status != command.status)
            stream.close();
        if (Clock::now() - command.asked > staleAfter) {
            // Held up (a hung server): the words went on without sound.
            status.failed = true;
            return;
        }
        if (stream.handle != nullptr && stream.rate != u->sampleRate)
            stream.close();
        if (stream.handle == nullptr && !stream.open(u->sampleRate, command.status)) {
            status.failed = true;
            return;
        }
        if (Clock::now() - command.asked > staleAfter) {
            status.failed = true;
            stream.close();
            return;
        }
        status.failed = false;
        // A new utterance takes over from what is left of the previous one.
        pulse()->simpleFlush(stream.handle, nullptr);
        const auto* data = reinterpret_cast<const char*>(u->pcm.data());
        const std::size_t total = u->pcm.size() * 2;
        const std::size_t chunk = std::size_t(u->sampleRate) * 2 * chunkMs / 1000;
        for (std::size_t offset = 0; offset < total && !pending(shared); offset += chunk) {
            const std::size_t size = std::min(chunk, total - offset);
            int error = 0;
            if (pulse()->simpleWrite(stream.handle, data + offset, size, &error) < 0) {
                warn(pulse()->strerror(error));
                status.failed = true;
                stream.close();
                return;
            }
            status.written += qint64(size);
        }
    }

    AudioThread() = default;

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::thread m_thread;
};

} // namespace

AudioOutput::AudioOutput(bool silent, QObject* parent) : QObject(parent), m_silent(silent) {}

AudioOutput::~AudioOutput() {
    if (m_used)
        AudioThread::instance().post(Command{m_status, nullptr, Clock::now()});
}

void AudioOutput::prepare() {
    if (m_silent || m_used)
        return;
    m_used = true;
    AudioThread::instance().post(Command{m_status, nullptr, Clock::now(), true});
}

void AudioOutput::play(std::shared_ptr<const Utterance> utterance) {
    if (m_silent || !utterance || utterance->pcm.empty())
        return;
    m_used = true;
    AudioThread::instance().post(Command{m_status, std::move(utterance), Clock::now()});
}

bool AudioOutput::isSilent() const {
    return m_silent || m_status->failed;
}

qint64 AudioOutput::totalWritten() const {
    return m_status->written;
}

bool AudioOutput::isOpen() const {
    return m_status->open;
}

} // namespace agent
