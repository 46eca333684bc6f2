// The character against a sound server of its own that hangs, dies and comes back. The program is
// pointed at the server's socket (PULSE_SERVER) before anything in it touches the sound system.
#include "agent_control.hpp"
#include "audio_output.hpp"
#include "character.hpp"
#include "speech_engine.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

using namespace agent;

namespace {

// Short, so it fits a socket's address however deep the build tree is; set before main, so
// before anything in the process touches the sound system.
const QString socketPath = [] {
    const QString path = QStringLiteral("%1/zelvino-sound-%2.socket")
                             .arg(QDir::tempPath())
                             .arg(QCoreApplication::applicationPid());
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + path).toLocal8Bit());
    return path;
}();

class SoundServer {
public:
    ~SoundServer() { stop(); }

    bool start() {
        if (m_process.state() != QProcess::NotRunning)
            return true;
        QFile::remove(socketPath);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                         QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error"),
                         QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socketPath,
                         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=nullsink")});
        if (!m_process.waitForStarted(5000))
            return false;
        return QTest::qWaitFor([] { return QFile::exists(socketPath); }, 10000);
    }
    void freeze() { ::kill(pid_t(m_process.processId()), SIGSTOP); }
    void thaw() { ::kill(pid_t(m_process.processId()), SIGCONT); }
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        thaw();
        m_process.kill();
        m_process.waitForFinished(5000);
        QFile::remove(socketPath);
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

// The longest wait between the beats of a 50 ms timer on this thread.
class Heartbeat {
public:
    Heartbeat() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.restart());
        });
        m_since.start();
        m_timer.start(50);
    }
    qint64 longestGap() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

bool haveServer() {
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

SoundServer& server() {
    static SoundServer s;
    return s;
}

} // namespace

// Runs first: espeak-ng and the sound output both meet the hung server at their first contact.
TEST(AgentSoundServer, AHungServerNeverHoldsTheWindowAndSpeechGoesOnSilently) {
    if (!haveServer())
        GTEST_SKIP() << "no pulseaudio here";
    ASSERT_TRUE(server().start());
    server().freeze();

    AgentControl control(nullptr, AgentOptions{.silent = false, .timeScale = 1});
    Heartbeat heartbeat;
    control.characters().load(QStringLiteral("Tiny"), QStringLiteral(AGENT_FIXTURES "/tiny.acs"));
    auto tiny = control.characters().item(QStringLiteral("Tiny"));
    QSignalSpy finished(&control, &AgentControl::requestFinished);
    tiny->show();
    QTest::qWait(300); // the sound output and espeak-ng are both on their way to the server
    tiny->speak(QStringLiteral("duecentoventuno"));
    tiny->speak(QStringLiteral("tre"));
    const bool done = QTest::qWaitFor([&] { return finished.size() == 3; }, 15000);
    const bool engineWasReady = SpeechEngine::instance().isReady();
    const qint64 gap = heartbeat.longestGap();
    server().thaw();
    ASSERT_TRUE(done) << finished.size();
    EXPECT_FALSE(engineWasReady); // the case this test is about: espeak-ng held by the server
    EXPECT_LT(gap, 250);
    EXPECT_EQ(control.audio().totalWritten(), 0);
}

TEST(AgentSoundServer, SoundComesBackWithTheServer) {
    if (!haveServer())
        GTEST_SKIP() << "no pulseaudio here";
    ASSERT_TRUE(server().start());
    SpeechEngine::instance().prepare();
    ASSERT_TRUE(QTest::qWaitFor([] { return SpeechEngine::instance().isReady(); }, 40000));

    AgentControl control(nullptr, AgentOptions{.silent = false, .timeScale = 1});
    control.characters().load(QStringLiteral("Tiny"), QStringLiteral(AGENT_FIXTURES "/tiny.acs"));
    auto tiny = control.characters().item(QStringLiteral("Tiny"));
    QSignalSpy finished(&control, &AgentControl::requestFinished);
    const AudioOutput& audio = control.audio();
    const auto speak = [&](const char* words) {
        const qsizetype before = finished.size();
        tiny->speak(QString::fromUtf8(words));
        return QTest::qWaitFor([&] { return finished.size() > before; }, 10000);
    };

    ASSERT_TRUE(speak("uno"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio.totalWritten() > 0; }, 3000));
    EXPECT_FALSE(audio.isSilent());

    server().stop();
    ASSERT_TRUE(speak("due"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return audio.isSilent(); }, 3000));

    ASSERT_TRUE(server().start());
    const qint64 before = audio.totalWritten();
    ASSERT_TRUE(speak("tre"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return audio.totalWritten() > before; }, 3000));
    EXPECT_FALSE(audio.isSilent());
}
