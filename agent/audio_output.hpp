#pragma once

#include <QObject>

class QAudioSink;
class QIODevice;

namespace agent {

// The control's one long-lived sound output, fed in push mode. When there is no output, or it
// fails at any time, it turns silent for good after one warning line; callers then keep their
// own clock running as if it played.
class AudioOutput : public QObject {
    Q_OBJECT
public:
    AudioOutput(bool silent, QObject* parent = nullptr);
    ~AudioOutput() override;

    // Opens the output for mono 16-bit samples at `sampleRate`; nothing when already open or silent.
    void open(int sampleRate);
    bool isSilent() const { return m_silent; }
    // Hands over what the output takes now; returns the bytes taken (0 when silent).
    qint64 write(const char* data, qint64 bytes);
    qint64 totalWritten() const { return m_totalWritten; }

private:
    void checkState();
    void fallBackToSilence(const char* why);

    bool m_silent = false;
    int m_sampleRate = 0;
    qint64 m_totalWritten = 0;
    QAudioSink* m_sink = nullptr;
    QIODevice* m_io = nullptr;
};

} // namespace agent
