#pragma once

// Outside processes a test starts (an X server, flrig, the program itself):
// they die with the test, even when the test is killed by its time-out, and
// are stopped by process id.

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>

namespace testprocess {

inline void dieWithTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// SIGTERM (after SIGCONT, so a process stopped by the test can take it), then
// SIGKILL when it does not end within three seconds.
inline void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    const pid_t pid = pid_t(process.processId());
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    if (!process.waitForFinished(3000)) {
        ::kill(pid, SIGKILL);
        process.waitForFinished(3000);
    }
}

// Starts Xvfb on a display it picks itself (it names the number once it accepts
// clients); empty text on success, else why not. `display` gets ":N".
// -noreset: by default the server resets when its last client leaves (the
// readiness probe, say), and a client connecting during that reset is refused.
inline QString startXvfb(QProcess &xserver, QString *display, const QStringList &screen = {})
{
    xserver.setStandardErrorFile(QProcess::nullDevice());
    dieWithTest(xserver);
    xserver.start(QStringLiteral("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1")} + screen
                                              + QStringList{QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xserver.waitForStarted(5000))
        return QStringLiteral("Xvfb does not start");
    QElapsedTimer clock;
    clock.start();
    while (!xserver.canReadLine() && clock.elapsed() < 10000 && xserver.state() == QProcess::Running)
        xserver.waitForReadyRead(100);
    const QByteArray number = xserver.readLine().trimmed();
    if (number.isEmpty())
        return QStringLiteral("Xvfb names no display");
    *display = QStringLiteral(":") + QString::fromLatin1(number);
    return QString();
}

} // namespace testprocess
