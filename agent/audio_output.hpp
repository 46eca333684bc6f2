#pragma once

#include "speech_engine.hpp"

#include <QObject>

#include <atomic>
#include <memory>

namespace agent {

// A control's sound output. Everything that can reach the sound server (connecting, writing,
// closing) happens on one audio thread shared by the process, so the caller's thread never waits
// on it, even when the server hangs. Each utterance opens a stream that closes once it is heard,
// so nothing runs between utterances and a server that went away and came back is found again at
// the next utterance. An utterance that cannot be heard within a few tenths of a second after it
// was asked for stays silent. Speech keeps its own clock: nothing here paces it.
class AudioOutput : public QObject {
    Q_OBJECT
public:
    explicit AudioOutput(bool silent, QObject* parent = nullptr);
    ~AudioOutput() override; // drops what is left to play; never waits for the sound server

    // Connects to the sound server once in the background, so the first utterance starts promptly.
    void prepare();
    // Plays an utterance's samples, in place of whatever is left of the previous one.
    void play(std::shared_ptr<const Utterance> utterance);
    // True when made silent, or when the last utterance found no working output.
    bool isSilent() const;
    // Bytes handed to the sound server so far.
    qint64 totalWritten() const;
    // Whether a stream is open now (one is open only while an utterance is heard).
    bool isOpen() const;

    // What the audio thread reports back.
    struct Status {
        std::atomic<bool> failed{false};
        std::atomic<bool> open{false};
        std::atomic<qint64> written{0};
    };

private:
    bool m_silent = false;
    bool m_used = false;
    std::shared_ptr<Status> m_status = std::make_shared<Status>();
};

} // namespace agent
