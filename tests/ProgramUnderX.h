#pragma once

// The real program under its own X server, driven by keystrokes the way an
// operator drives it: nothing inside the program is called. Every step reports
// failure as a text (empty on success), so a test can stop with the reason.

#include "TestProcesses.h"
#include "files/NativeLogFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

// Stops the test with the step's failure text.
#define STEP(expr)                                                                                 \
    do {                                                                                           \
        const QString stepFailure = (expr);                                                        \
        QVERIFY2(stepFailure.isEmpty(), qPrintable(stepFailure));                                  \
    } while (0)

namespace programx {

inline QString stepError(const QString &what, const QString &detail = QString())
{
    return detail.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, detail);
}

// One contact as typed: the call sign field already holds "OE".
struct Contact {
    QString typedCall;     // "3ABC"
    QString typedExchange; // "am"
    QString callsign() const { return QStringLiteral("OE") + typedCall; }
};

// The call signs in autosave.json in log order, or why it cannot be read.
inline QStringList autosaveCalls(const QString &path, QString *error = nullptr)
{
    const nativelog::LogFileContent content = nativelog::readAutosave(path);
    if (error)
        *error = content.error;
    QStringList calls;
    for (const QsoRecord &record : content.log.records())
        calls << record.value(qso::Callsign);
    return calls;
}

// Waits until autosave.json is a readable log of `count` contacts.
inline QString waitForAutosave(const QString &path, int count, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    QString error;
    int seen = -1;
    do {
        const QStringList calls = autosaveCalls(path, &error);
        seen = error.isEmpty() ? int(calls.size()) : -1;
        if (seen == count)
            return QString();
        QThread::msleep(50);
    } while (clock.elapsed() < ms);
    return stepError(QStringLiteral("autosave.json does not hold the contacts"),
                     QStringLiteral("%1 expected, %2 found %3").arg(count).arg(seen).arg(error));
}

class ProgramUnderX {
public:
    // The main window's title starts with the program name and its version; the
    // program's hidden helper windows do not match this.
    static inline const QString MainWindowTitle = QStringLiteral("^Quillontrabeck \\(");
    // The program loads config.json and restores the log one second after start.
    static constexpr int RestoreSettledMs = 1600;

    ProgramUnderX() { clearPreferences(); }
    ~ProgramUnderX()
    {
        stopProgram();
        testprocess::stop(m_xserver);
    }
    ProgramUnderX(const ProgramUnderX &) = delete;
    ProgramUnderX &operator=(const ProgramUnderX &) = delete;

    static bool toolsAvailable()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
               && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    }
    static QString programPath() { return QStringLiteral(QTB_TEST_BINARY_DIR "/quillontrabeck"); }

    // The program's own preference file (QSettings "Quillontrabeck"/"Quillontrabeck").
    QString preferenceFile() const { return configHome() + QStringLiteral("/Quillontrabeck/Quillontrabeck.conf"); }
    void setPreference(const QString &key, const QVariant &value) const
    {
        QSettings store(preferenceFile(), QSettings::IniFormat);
        store.setValue(key, value);
        store.sync();
    }
    void clearPreferences() const
    {
        QDir(configHome()).removeRecursively();
        QDir().mkpath(configHome());
    }

    // Xvfb picks a free display itself and writes its number once it accepts clients.
    QString startXServer()
    {
        const QString failure = testprocess::startXvfb(
            m_xserver, &m_display, {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
        if (!failure.isEmpty())
            return stepError(failure);
        if (!xdotool({QStringLiteral("getmouselocation")}))
            return stepError(QStringLiteral("Xvfb does not answer"), m_display);
        return QString();
    }

    // Starts the program in `appDir` and waits until its main window is shown;
    // nothing is focused or typed yet.
    QString start(const QString &appDir)
    {
        // A program that could not reach the X server has done nothing yet; a
        // loaded machine can refuse a connection once, so it gets another go.
        QString failure;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const qint64 outputBefore = output().size();
            failure = startOnce(appDir);
            if (failure.isEmpty() || !output().mid(outputBefore).contains("could not connect to display"))
                break;
            QThread::msleep(500);
        }
        return failure;
    }

    // Starts the program, lets the restore happen and focuses the main window.
    QString startRestored(const QString &appDir)
    {
        QString failure = start(appDir);
        if (failure.isEmpty())
            failure = keepRunning(RestoreSettledMs);
        return failure.isEmpty() ? focusMainWindow() : failure;
    }

    // Lets the program run for `ms`; fails when it ends meanwhile.
    QString keepRunning(int ms)
    {
        return ended(ms) ? stepError(QStringLiteral("the program ended")) : QString();
    }

    // There is no window manager to activate a window: give it the X input focus
    // directly, which Qt takes as the window becoming active.
    QString focus(const QString &window)
    {
        if (!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}))
            return stepError(QStringLiteral("windowfocus failed"), window);
        QString focused;
        if (!xdotool({QStringLiteral("getwindowfocus")}, &focused) || focused != window)
            return stepError(QStringLiteral("the window did not get the keyboard focus"), focused);
        return QString();
    }
    QString focusMainWindow() { return focus(m_window); }

    // Types a contact into the focused window and logs it with Return.
    QString type(const Contact &contact)
    {
        const QString delay = QStringLiteral("30");
        const bool typed = xdotool({QStringLiteral("type"), QStringLiteral("--delay"), delay, contact.typedCall})
                           && xdotool({QStringLiteral("key"), QStringLiteral("space")})
                           && xdotool({QStringLiteral("type"), QStringLiteral("--delay"), delay, contact.typedExchange})
                           && xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        return typed ? QString() : stepError(QStringLiteral("xdotool could not type"), contact.callsign());
    }

    // The X id of a visible window whose title matches `title` (a regular
    // expression), empty while there is none.
    QString shownWindow(const QString &title)
    {
        QString found;
        if (!xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title},
                     &found))
            return QString();
        return found.section(QLatin1Char('\n'), 0, 0);
    }

    QString waitForWindow(const QString &title, int ms = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && !ended(0)) {
            if (!shownWindow(title).isEmpty())
                return QString();
            QThread::msleep(100);
        }
        return stepError(QStringLiteral("no window appears"), title);
    }

    // Presses keys by their xdotool names one after the other (menu navigation).
    QString pressKeys(const QStringList &names)
    {
        for (const QString &name : names) {
            if (!xdotool({QStringLiteral("key"), name}))
                return stepError(QStringLiteral("xdotool could not press"), name);
            QThread::msleep(200);
        }
        return QString();
    }

    // Answers the message box titled `title` with Return and waits until it is gone.
    QString dismiss(const QString &title)
    {
        const QString box = shownWindow(title);
        if (box.isEmpty())
            return stepError(QStringLiteral("no box to dismiss"), title);
        const QString focused = focus(box);
        if (!focused.isEmpty())
            return focused;
        if (!xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
            return stepError(QStringLiteral("xdotool could not press Return"), title);
        QElapsedTimer clock;
        clock.start();
        while (!shownWindow(title).isEmpty()) {
            if (clock.elapsed() > 5000)
                return stepError(QStringLiteral("the box stays after Return"), title);
            QThread::msleep(50);
        }
        return QString();
    }

    QString kill()
    {
        if (ended(0))
            return stepError(QStringLiteral("the program ended before it was killed"));
        ::kill(pid_t(m_program.processId()), SIGKILL);
        if (!ended(5000))
            return stepError(QStringLiteral("the killed program does not end"));
        // The X server removes the dead program's windows a moment later; the next
        // start reuses the same window id, so wait until the old one is gone.
        QElapsedTimer clock;
        clock.start();
        while (!shownWindow(MainWindowTitle).isEmpty()) {
            if (clock.elapsed() > 5000)
                return stepError(QStringLiteral("the killed program's window stays"));
            QThread::msleep(50);
        }
        return QString();
    }

    // Ends a program still running, without asking (cleanup after a failed step).
    void stopProgram()
    {
        if (!ended(0)) {
            ::kill(pid_t(m_program.processId()), SIGKILL);
            ended(5000);
        }
    }

    // Everything the program printed in this run.
    QByteArray output() const
    {
        QFile file(outputPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void clearOutput() const { QFile::remove(outputPath()); }

private:
    QTemporaryDir m_session; // preference store, runtime dir and the program's output
    QProcess m_xserver;
    QString m_display;
    QProcess m_program;
    QString m_window; // X id of the program's main window

    QString configHome() const { return m_session.filePath(QStringLiteral("config")); }
    QString outputPath() const { return m_session.filePath(QStringLiteral("program.out")); }

    QString startOnce(const QString &appDir)
    {
        m_program.setProcessEnvironment(environment());
        testprocess::dieWithTest(m_program);
        m_program.setWorkingDirectory(appDir);
        m_program.setStandardOutputFile(outputPath(), QIODevice::Append);
        m_program.setStandardErrorFile(outputPath(), QIODevice::Append);
        m_program.start(programPath(), {});
        if (!m_program.waitForStarted(5000))
            return stepError(QStringLiteral("the program does not start"), m_program.errorString());

        QElapsedTimer clock;
        clock.start();
        m_window.clear();
        while (clock.elapsed() < 15000 && !ended(100) && m_window.isEmpty())
            m_window = shownWindow(MainWindowTitle);
        if (m_window.isEmpty()) {
            QString windows;
            xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("quillontrabeck"),
                     QStringLiteral("getwindowname"), QStringLiteral("%@")},
                    &windows);
            return stepError(QStringLiteral("the main window does not appear"),
                             QStringLiteral("program %1, windows: %2")
                                 .arg(m_program.state() == QProcess::Running ? "running" : "ended", windows));
        }
        return QString();
    }

    // Waits up to `ms` for the program to end; QProcess only notices the end while waiting.
    bool ended(int ms)
    {
        if (m_program.state() != QProcess::NotRunning)
            m_program.waitForFinished(ms);
        return m_program.state() == QProcess::NotRunning;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_session.path());
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // Runs xdotool on our display; true when it exits with 0 in time.
    bool xdotool(const QStringList &args, QString *output = nullptr)
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(QStringLiteral("xdotool"), args);
        if (!tool.waitForFinished(5000)) {
            tool.kill();
            tool.waitForFinished(1000);
            return false;
        }
        if (output)
            *output = QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
        return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }
};

} // namespace programx
