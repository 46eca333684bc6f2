#include "audio_output.hpp"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <atomic>
#include <cstdio>

namespace agent {

namespace {

std::atomic<bool> warned{false};

} // namespace

AudioOutput::AudioOutput(bool silent, QObject* parent) : QObject(parent), m_silent(silent) {}

AudioOutput::~AudioOutput() {
    if (m_sink != nullptr) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
}

void AudioOutput::open(int sampleRate) {
    if (m_silent || (m_sink != nullptr && m_sampleRate == sampleRate))
        return;
    if (m_sink != nullptr) {
        m_sink->disconnect(this);
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
        m_io = nullptr;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        fallBackToSilence("no audio output device");
        return;
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sampleRate = sampleRate;
    m_sink = new QAudioSink(device, format, this);
    m_io = m_sink->start();
    // Connected only now: start() reports its first state change before it returns the device.
    connect(m_sink, &QAudioSink::stateChanged, this, &AudioOutput::checkState);
    if (m_io == nullptr)
        fallBackToSilence(m_sink->error() == QAudio::OpenError ? "the audio output cannot be opened"
                                                               : "the audio output did not start");
    else
        checkState();
}

void AudioOutput::checkState() {
    if (m_sink == nullptr)
        return;
    if (m_sink->state() == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
        switch (m_sink->error()) {
        case QAudio::OpenError:
            fallBackToSilence("the audio output cannot be opened");
            break;
        case QAudio::FatalError:
            fallBackToSilence("the audio output failed");
            break;
        default:
            fallBackToSilence("the audio output stopped");
            break;
        }
    }
}

qint64 AudioOutput::write(const char* data, qint64 bytes) {
    if (m_silent || m_sink == nullptr || bytes <= 0)
        return 0;
    checkState();
    if (m_silent)
        return 0;
    const qint64 room = m_sink->bytesFree();
    if (room <= 0)
        return 0;
    const qint64 taken = std::max<qint64>(0, m_io->write(data, std::min(room, bytes) & ~qint64(1)));
    m_totalWritten += taken;
    return taken;
}

void AudioOutput::fallBackToSilence(const char* why) {
    m_silent = true;
    if (m_sink != nullptr) {
        QAudioSink* sink = m_sink;
        m_sink = nullptr;
        m_io = nullptr;
        sink->disconnect(this);
        sink->stop();
        sink->deleteLater();
    }
    if (!warned.exchange(true))
        std::fprintf(stderr, "zelvino: %s; the character speaks without sound\n", why);
}

} // namespace agent
