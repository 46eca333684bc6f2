#pragma once

#include <cstdint>
#include <functional>

namespace agent {

// A sound device taking mono signed 16-bit samples in push mode. The one implementation, on
// QtMultimedia, lives in a module of its own that AudioOutput loads at the first utterance: the
// sound system's libraries then stay out of the program's start-up.
class AudioSink {
public:
    enum class State { Running, OpenError, FatalError, Stopped };

    virtual ~AudioSink() = default;
    // Opens the default output; the reason it could not, or nullptr once it runs.
    virtual const char* start(int sampleRate) = 0;
    virtual std::int64_t bytesFree() const = 0;
    virtual std::int64_t write(const char* data, std::int64_t size) = 0;
    virtual State state() const = 0;
    // Called on the UI thread whenever the device changes state; the sink may be destroyed there.
    virtual void setStateObserver(std::function<void()> observer) = 0;
};

// The module's one entry point, looked up by this name.
using CreateAudioSink = AudioSink* (*)();
inline constexpr char createAudioSinkSymbol[] = "zelvinoCreateAudioSink";

} // namespace agent
