#pragma once

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>

#include <csignal>
#include <sys/types.h>

namespace vmctest {

// A sound server of the test's own, in its own runtime folder, whose only
// output is a null sink: what is played goes nowhere, and its monitor records
// it. Made before the first player of the process (the server is found by the
// environment then); ended by its process id with the fixture.
class NullSoundServer
{
public:
    NullSoundServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !m_dir.isValid())
            return;
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path());
        env.insert(QStringLiteral("HOME"), m_dir.path());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
        m_process.start(program,
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--use-pid-file=no"), QStringLiteral("--disallow-module-loading"),
                         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=vmc_null"),
                         QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!m_process.waitForStarted(10000))
            return;
        // Ready once it takes a connection (or given up once it has ended): the
        // socket's file is there from its bind, a moment before it listens.
        bool listening = false;
        (void)QTest::qWaitFor(
            [&] { return (listening = takesConnections(socket)) || m_process.state() != QProcess::Running; }, 10000);
        if (!listening)
            return;
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
        qputenv("PULSE_SINK", "vmc_null");
        m_ready = true;
    }

    ~NullSoundServer()
    {
        qunsetenv("PULSE_SERVER");
        qunsetenv("PULSE_SINK");
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(10000)) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(5000);
        }
    }

    NullSoundServer(const NullSoundServer &) = delete;
    NullSoundServer &operator=(const NullSoundServer &) = delete;

    bool isReady() const { return m_ready; }
    // The source that records what the null sink plays.
    static QString monitorSource() { return QStringLiteral("vmc_null.monitor"); }

private:
    static bool takesConnections(const QString &socket)
    {
        if (!QFileInfo::exists(socket))
            return false;
        QLocalSocket probe;
        probe.connectToServer(socket);
        const bool connected = probe.waitForConnected(1000);
        probe.abort();
        return connected;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_ready = false;
};

} // namespace vmctest
