#include "audio_output.hpp"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace agent {

namespace {

std::atomic<bool> warned{false};

} // namespace

AudioOutput::AudioOutput(bool silent, QObject* parent) : QObject(parent), m_silent(silent) {
    m_feeder.setTimerType(Qt::PreciseTimer);
    m_feeder.setInterval(15);
    connect(&m_feeder, &QTimer::timeout, this, &AudioOutput::feed);
}

void AudioOutput::play(std::shared_ptr<const Utterance> utterance) {
    m_playing.reset();
    m_offset = 0;
    if (m_silent || !utterance || utterance->pcm.empty())
        return;
    open(utterance->sampleRate);
    m_playing = std::move(utterance);
    feed();
}

void AudioOutput::feed() {
    if (m_silent || !m_playing || m_sink == nullptr) {
        m_playing.reset();
        m_feeder.stop();
        return;
    }
    checkState();
    if (m_silent)
        return;
    const qint64 total = qint64(m_playing->pcm.size()) * 2;
    const qint64 room = std::min(m_sink->bytesFree(), total - m_offset) & ~qint64(1);
    if (room > 0) {
        const qint64 taken =
            m_io->write(reinterpret_cast<const char*>(m_playing->pcm.data()) + m_offset, room);
        if (taken > 0) {
            m_offset += taken;
            m_totalWritten += taken;
        }
    }
    if (m_offset >= total) {
        m_playing.reset();
        m_feeder.stop();
    } else if (!m_feeder.isActive()) {
        m_feeder.start();
    }
}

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

void AudioOutput::fallBackToSilence(const char* why) {
    m_silent = true;
    m_playing.reset();
    m_feeder.stop();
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
