#include "audio_output.hpp"

#include "audio_sink.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace agent {

namespace {

std::atomic<bool> warned{false};

// The sound module: beside the program when installed, else where the build tree made it.
CreateAudioSink loadSinkModule() {
    static const CreateAudioSink create = [] {
        QStringList places;
        if (QCoreApplication::instance() != nullptr)
            places << QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral(ZELVINO_AUDIO_MODULE_NAME));
        places << QStringLiteral(ZELVINO_AUDIO_MODULE_PATH);
        for (const QString& place : places) {
            QLibrary module(place);
            if (auto* entry = reinterpret_cast<CreateAudioSink>(module.resolve(createAudioSinkSymbol)))
                return entry;
        }
        return CreateAudioSink{};
    }();
    return create;
}

} // namespace

AudioOutput::AudioOutput(bool silent, QObject* parent) : QObject(parent), m_silent(silent) {
    m_feeder.setTimerType(Qt::PreciseTimer);
    m_feeder.setInterval(15);
    connect(&m_feeder, &QTimer::timeout, this, &AudioOutput::feed);
}

AudioOutput::~AudioOutput() = default;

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
    if (m_silent || !m_playing || !m_sink) {
        m_playing.reset();
        m_feeder.stop();
        return;
    }
    checkState();
    if (m_silent)
        return;
    const qint64 total = qint64(m_playing->pcm.size()) * 2;
    const qint64 room = std::min(qint64(m_sink->bytesFree()), total - m_offset) & ~qint64(1);
    if (room > 0) {
        const qint64 taken =
            m_sink->write(reinterpret_cast<const char*>(m_playing->pcm.data()) + m_offset, room);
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

void AudioOutput::open(int sampleRate) {
    if (m_silent || (m_sink && m_sampleRate == sampleRate))
        return;
    m_sink.reset();
    const CreateAudioSink create = loadSinkModule();
    if (create == nullptr) {
        fallBackToSilence("the sound module cannot be loaded");
        return;
    }
    m_sink.reset(create());
    m_sampleRate = sampleRate;
    if (const char* why = m_sink->start(sampleRate)) {
        fallBackToSilence(why);
        return;
    }
    m_sink->setStateObserver([this] { checkState(); });
    checkState();
}

void AudioOutput::checkState() {
    if (!m_sink)
        return;
    switch (m_sink->state()) {
    case AudioSink::State::Running:
        break;
    case AudioSink::State::OpenError:
        fallBackToSilence("the audio output cannot be opened");
        break;
    case AudioSink::State::FatalError:
        fallBackToSilence("the audio output failed");
        break;
    case AudioSink::State::Stopped:
        fallBackToSilence("the audio output stopped");
        break;
    }
}

void AudioOutput::fallBackToSilence(const char* why) {
    m_silent = true;
    m_playing.reset();
    m_feeder.stop();
    m_sink.reset();
    if (!warned.exchange(true))
        std::fprintf(stderr, "zelvino: %s; the character speaks without sound\n", why);
}

} // namespace agent
