// The sound device on QtMultimedia, built as a module loaded at the first utterance.
#include "audio_sink.hpp"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <memory>

namespace {

class MultimediaSink final : public agent::AudioSink {
public:
    ~MultimediaSink() override {
        *m_alive = false;
        if (m_sink == nullptr)
            return;
        QObject::disconnect(m_connection);
        m_sink->stop();
        // Destroyed from the device's own signal, the device goes once that signal is done.
        if (m_reporting)
            m_sink->deleteLater();
        else
            delete m_sink;
    }

    const char* start(int sampleRate) override {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return "no audio output device";
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        m_sink = new QAudioSink(device, format);
        m_io = m_sink->start();
        // Connected only now: start() reports its first state change before it returns the device.
        m_connection = QObject::connect(m_sink, &QAudioSink::stateChanged, m_sink, [this] {
            if (!m_observer)
                return;
            const auto alive = m_alive;
            const auto observer = m_observer;
            m_reporting = true;
            observer(); // may destroy this object
            if (*alive)
                m_reporting = false;
        });
        if (m_io == nullptr)
            return m_sink->error() == QAudio::OpenError ? "the audio output cannot be opened"
                                                        : "the audio output did not start";
        return nullptr;
    }

    std::int64_t bytesFree() const override { return m_sink != nullptr ? m_sink->bytesFree() : 0; }

    std::int64_t write(const char* data, std::int64_t size) override {
        return m_io != nullptr ? m_io->write(data, size) : -1;
    }

    State state() const override {
        if (m_sink == nullptr || m_sink->state() != QAudio::StoppedState ||
            m_sink->error() == QAudio::NoError)
            return State::Running;
        switch (m_sink->error()) {
        case QAudio::OpenError:
            return State::OpenError;
        case QAudio::FatalError:
            return State::FatalError;
        default:
            return State::Stopped;
        }
    }

    void setStateObserver(std::function<void()> observer) override { m_observer = std::move(observer); }

private:
    QAudioSink* m_sink = nullptr;
    QIODevice* m_io = nullptr;
    QMetaObject::Connection m_connection;
    std::function<void()> m_observer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_reporting = false; // the device's signal is on the stack
};

} // namespace

extern "C" Q_DECL_EXPORT agent::AudioSink* zelvinoCreateAudioSink() {
    return new MultimediaSink;
}
