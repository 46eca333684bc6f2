#pragma once

#include "speech_engine.hpp"

#include <QObject>
#include <QTimer>

#include <memory>

namespace agent {

class AudioSink;

// The control's one long-lived sound output, fed in push mode on a short tick. It opens at the
// first utterance, loading the sound module then. When there is no output, or it fails at any
// time, it turns silent for good after one warning line; speech keeps its own clock running as
// if it played. Nothing here paces speech.
class AudioOutput : public QObject {
    Q_OBJECT
public:
    AudioOutput(bool silent, QObject* parent = nullptr);
    ~AudioOutput() override;

    // Opens the output for mono 16-bit samples at `sampleRate`; nothing when already open or silent.
    void open(int sampleRate);
    bool isSilent() const { return m_silent; }
    // Starts feeding an utterance's samples, in place of whatever is left of the previous one.
    void play(std::shared_ptr<const Utterance> utterance);
    qint64 totalWritten() const { return m_totalWritten; }

private:
    void feed();
    void checkState();
    void fallBackToSilence(const char* why);

    bool m_silent = false;
    int m_sampleRate = 0;
    qint64 m_totalWritten = 0;
    std::unique_ptr<AudioSink> m_sink;
    QTimer m_feeder;
    std::shared_ptr<const Utterance> m_playing;
    qint64 m_offset = 0; // bytes of m_playing handed over
};

} // namespace agent
