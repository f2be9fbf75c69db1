/*
 * Owns a flrig process, the X server it draws on, its configuration folder and its port, and
 * offers a small blocking client to the same flrig. start() brings up the display if needed, picks
 * the port on the first call, writes the preferences and then polls until flrig answers. stop()
 * ends flrig alone, so a later start() comes back on the same display and port and a program that
 * knows the address can reach it again. Failed calls come back as empty values or false, leaving
 * the verdict to the test.
 */
#pragma once

// A real flrig for the tests: `flrig --test` (no radio) under an X server of
// its own, with a fresh configuration folder and a port of the test's own.
// Both processes are started and stopped by process id, and die with the test.

#include "rig/FlrigRules.h"
#include "rig/HttpPost.h"
#include "rig/XmlRpcCodec.h"
#include "TestProcesses.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <optional>
#include <sys/types.h>

class FlrigUnderTest {
public:
    FlrigUnderTest() = default;
    ~FlrigUnderTest()
    {
        // flrig is a client of the X server, so it goes first.
        stop();
        testprocess::stop(m_xserver);
    }
    FlrigUnderTest(const FlrigUnderTest &) = delete;
    FlrigUnderTest &operator=(const FlrigUnderTest &) = delete;

    static bool available()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("flrig")).isEmpty()
               && !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
    }

    int port() const { return m_port; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Starts Xvfb once and flrig on a free port; empty text on success, else why not.
    QString start()
    {
        if (m_xserver.state() == QProcess::NotRunning) {
            const QString failure = testprocess::startXvfb(m_xserver, &m_display);
            if (!failure.isEmpty())
                return failure;
        }
        // Chosen once and kept, so that a restarted flrig has the same address.
        if (m_port == 0)
            m_port = freePort();
        // Must be on disk before flrig starts, since the port is handed over in these files.
        writePreferences();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_flrig.setProcessEnvironment(env);
        m_flrig.setStandardOutputFile(QProcess::nullDevice());
        m_flrig.setStandardErrorFile(QProcess::nullDevice());
        testprocess::dieWithTest(m_flrig);
        m_flrig.start(QStringLiteral("flrig"),
                      {QStringLiteral("--test"), QStringLiteral("--config-dir"), m_config.path() + QLatin1Char('/')});
        if (!m_flrig.waitForStarted(5000))
            return QStringLiteral("flrig does not start");
        // A started process is not yet listening, so a harmless call is repeated for about 20
        // seconds; the loop ends early if flrig exits.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 && m_flrig.state() == QProcess::Running) {
            if (call(QStringLiteral("main.get_version")))
                return QString();
            QThread::msleep(200);
        }
        return QStringLiteral("flrig does not answer on port %1").arg(m_port);
    }

    void stop() { testprocess::stop(m_flrig); }
    // The signal goes to the process id, so flrig must be running. A stopped process keeps its
    // listening socket, and the kernel still completes connections to it.
    void freeze() { ::kill(pid_t(m_flrig.processId()), SIGSTOP); }
    void thaw() { ::kill(pid_t(m_flrig.processId()), SIGCONT); }

    // The test's own XML-RPC call to flrig, as another program would make it.
    std::optional<QVariant> call(const QString &method, const QVariantList &params = {}) const
    {
        // A failed transfer and a reply that does not decode as a success both end as nullopt.
        const http::PostResult posted = http::post(url(), xmlrpc::encodeCall(method, params), {1000, 2000});
        if (!posted.ok)
            return std::nullopt;
        const xmlrpc::Reply reply = xmlrpc::decodeResponse(posted.body);
        return reply.ok ? std::optional<QVariant>(reply.value) : std::nullopt;
    }
    std::optional<double> vfo() const
    {
        const std::optional<QVariant> value = call(QStringLiteral("rig.get_vfo"));
        return value ? flrig::frequency(*value) : std::nullopt;
    }
    // Gives an empty string when the call fails.
    QString mode() const { return call(QStringLiteral("rig.get_mode")).value_or(QVariant()).toString(); }
    // True means that flrig answered without an error; vfo() tells where it really is.
    bool tune(double hertz) const { return call(QStringLiteral("rig.set_vfo"), {hertz}).has_value(); }

private:
    static int freePort()
    {
        // Listening without a port number lets the system pick a free one, which is released when
        // the probe is destroyed on return.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    // flrig reads FLTK preference files: the header, a version line, then keys.
    void writePreferences() const
    {
        // Truncates, so every start() begins with fresh files.
        const auto write = [this](const QString &name, const QString &application, const QString &keys) {
            QFile file(m_config.filePath(name));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(QStringLiteral("; FLTK preferences file format 1.0\n; vendor: w1hkj.com\n"
                                          "; application: %1\n\n[.]\n\nversion:1.4.7\n%2\n")
                               .arg(application, keys)
                               .toUtf8());
        };
        write(QStringLiteral("flrig.prefs"), QStringLiteral("flrig"), QStringLiteral("xcvr_name:NONE"));
        // The file carries the name given as xcvr_name in flrig.prefs; a port of 40123 would give
        // the key line "xmlport:40123".
        write(QStringLiteral("NONE.prefs"), QStringLiteral("NONE"), QStringLiteral("xmlport:%1").arg(m_port));
    }

    QTemporaryDir m_config;
    QProcess m_xserver;
    QProcess m_flrig;
    QString m_display;
    int m_port = 0;
};
