// The operator's worst day: the program dies in the middle of a contest (power
// cut, crash) and is started again. Every contact typed before the crash must
// come back, and the next contact must continue the same log.
//
// This runs the real program under its own X server and types the contacts as
// keystrokes, the way an operator does; nothing inside the program is called.

#include "TestSupport.h"

#include "files/NativeLogFile.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <sys/types.h>

namespace {

// One contact as typed: the call sign field already holds "OE".
struct Contact {
    QString typedCall;     // "3ABC"
    QString typedExchange; // "am"
    QString callsign;      // "OE3ABC"
    QString exchange;      // "AM"
};

const Contact BeforeCrash[] = {
    {"3ABC", "am", "OE3ABC", "AM"},
    {"1XYZ", "wie", "OE1XYZ", "WIE"},
    {"5QRS", "ll", "OE5QRS", "LL"},
    {"9KLM", "fk", "OE9KLM", "FK"},
};
const Contact AfterRestart = {"6TUV", "gu", "OE6TUV", "GU"};

// The main window's title starts with the program name and its version; the
// program's hidden helper windows do not match this.
const QString MainWindowTitle = QStringLiteral("^Quillontrabeck \\(");

// The program loads config.json and restores the log one second after start.
constexpr int RestoreSettledMs = 1600;

QString stepError(const char *what, const QString &detail = QString())
{
    return detail.isEmpty() ? QString::fromLatin1(what) : QStringLiteral("%1: %2").arg(QLatin1String(what), detail);
}

// Children of this test die with it, even when the test itself is killed
// (a timeout), so no X server or program outlives a run.
void dieWithTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace

// A step that reports failure as a text (empty on success), so helpers can stop the test.
#define STEP(expr)                                                                                 \
    do {                                                                                           \
        const QString stepFailure = (expr);                                                        \
        QVERIFY2(stepFailure.isEmpty(), qPrintable(stepFailure));                                  \
    } while (0)

class TestCrashRestart : public QObject {
    Q_OBJECT

    QTemporaryDir m_session; // the program's preference store, runtime dir and output
    QProcess m_xserver;
    QString m_display;
    QProcess m_program;
    std::unique_ptr<testsupport::AppDir> m_appDir; // removed only after the program is gone
    QString m_window; // X id of the program's main window

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_session.filePath(QStringLiteral("config")));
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

    // Xvfb picks a free display itself and writes its number once it accepts clients.
    QString startXServer()
    {
        m_xserver.setStandardErrorFile(QProcess::nullDevice());
        dieWithTest(m_xserver);
        m_xserver.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp")});
        if (!m_xserver.waitForStarted(5000))
            return stepError("Xvfb does not start");
        QElapsedTimer clock;
        clock.start();
        while (!m_xserver.canReadLine() && clock.elapsed() < 10000 && m_xserver.state() == QProcess::Running)
            m_xserver.waitForReadyRead(100);
        const QByteArray number = m_xserver.readLine().trimmed();
        if (number.isEmpty())
            return stepError("Xvfb names no display");
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        if (!xdotool({QStringLiteral("getmouselocation")}))
            return stepError("Xvfb does not answer", m_display);
        return QString();
    }

    // Waits up to `ms` for the program to end; QProcess only notices the end while waiting.
    bool programEnded(int ms)
    {
        if (m_program.state() != QProcess::NotRunning)
            m_program.waitForFinished(ms);
        return m_program.state() == QProcess::NotRunning;
    }

    // The X id of the visible main window, empty while there is none.
    QString shownMainWindow()
    {
        QString found;
        const QStringList search{QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), MainWindowTitle};
        if (!xdotool(search, &found))
            return QString();
        return found.section(QLatin1Char('\n'), 0, 0);
    }

    // Starts the program in `appDir` and waits until its main window is shown.
    QString startProgram(const QString &appDir)
    {
        m_program.setProcessEnvironment(environment());
        dieWithTest(m_program);
        m_program.setWorkingDirectory(appDir);
        m_program.setStandardOutputFile(m_session.filePath(QStringLiteral("program.out")), QIODevice::Append);
        m_program.setStandardErrorFile(m_session.filePath(QStringLiteral("program.out")), QIODevice::Append);
        m_program.start(QStringLiteral(QTB_TEST_BINARY_DIR "/quillontrabeck"), {});
        if (!m_program.waitForStarted(5000))
            return stepError("the program does not start", m_program.errorString());

        QElapsedTimer clock;
        clock.start();
        m_window.clear();
        while (clock.elapsed() < 15000 && !programEnded(100) && m_window.isEmpty())
            m_window = shownMainWindow();
        if (m_window.isEmpty()) {
            QString windows;
            xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("quillontrabeck"),
                     QStringLiteral("getwindowname"), QStringLiteral("%@")},
                    &windows);
            return stepError("the main window does not appear", QStringLiteral("program %1, windows: %2")
                                 .arg(m_program.state() == QProcess::Running ? "running" : "ended", windows));
        }

        // Let the restore one second after start happen before anything is typed.
        if (programEnded(RestoreSettledMs))
            return stepError("the program ended after start");

        // There is no window manager to activate the window: give it the X input
        // focus directly, which Qt takes as the window becoming active.
        if (!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window}))
            return stepError("windowfocus failed");
        QString focused;
        if (!xdotool({QStringLiteral("getwindowfocus")}, &focused) || focused != m_window)
            return stepError("the main window did not get the keyboard focus", focused);
        return QString();
    }

    QString killProgram()
    {
        if (programEnded(0))
            return stepError("the program ended before it was killed");
        ::kill(pid_t(m_program.processId()), SIGKILL);
        if (!programEnded(5000))
            return stepError("the killed program does not end");
        // The X server removes the dead program's window a moment later; the next
        // start reuses the same window id, so wait until the old one is gone.
        QElapsedTimer clock;
        clock.start();
        while (!shownMainWindow().isEmpty()) {
            if (clock.elapsed() > 5000)
                return stepError("the killed program's window stays");
            QThread::msleep(50);
        }
        return QString();
    }

    // Types a contact and waits until autosave.json holds `expectedCount` contacts.
    QString typeContact(const Contact &contact, const QString &autosave, int expectedCount)
    {
        const QString delay = QStringLiteral("30");
        const bool typed = xdotool({QStringLiteral("type"), QStringLiteral("--delay"), delay, contact.typedCall})
                           && xdotool({QStringLiteral("key"), QStringLiteral("space")})
                           && xdotool({QStringLiteral("type"), QStringLiteral("--delay"), delay, contact.typedExchange})
                           && xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        if (!typed)
            return stepError("xdotool could not type", contact.callsign);

        QElapsedTimer clock;
        clock.start();
        int seen = -1;
        while (clock.elapsed() < 5000) {
            const nativelog::LogFileContent content = nativelog::readAutosave(autosave);
            seen = content.ok() ? content.log.size() : -1;
            if (seen == expectedCount)
                return QString();
            QThread::msleep(50);
        }
        return stepError("autosave.json does not hold the typed contact",
                         QStringLiteral("%1, %2 contacts expected, %3 found")
                             .arg(contact.callsign)
                             .arg(expectedCount)
                             .arg(seen));
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs Xvfb and xdotool");
        QVERIFY2(QFile::exists(QStringLiteral(QTB_TEST_BINARY_DIR "/quillontrabeck")), "build the program first");
        QVERIFY(m_session.isValid());
        QVERIFY(QDir().mkpath(m_session.filePath(QStringLiteral("config"))));
        STEP(startXServer());
    }

    void killedProgramRestoresEveryContact()
    {
        m_appDir = std::make_unique<testsupport::AppDir>(); // config.json of a contest running today
        const QString appDir = m_appDir->path();
        const QString autosave = appDir + QStringLiteral("autosave.json");

        STEP(startProgram(appDir));
        int count = 0;
        for (const Contact &contact : BeforeCrash)
            STEP(typeContact(contact, autosave, ++count));
        STEP(killProgram());

        STEP(startProgram(appDir));
        STEP(typeContact(AfterRestart, autosave, ++count));
        STEP(killProgram());

        // The last write came from the restarted program's memory: it only holds
        // everything when the restart found every contact of the first run.
        QVector<Contact> expected(std::begin(BeforeCrash), std::end(BeforeCrash));
        expected << AfterRestart;
        const nativelog::LogFileContent content = nativelog::readAutosave(autosave);
        QVERIFY2(content.ok(), qPrintable(content.error));
        QCOMPARE(content.log.size(), expected.size());
        const QRegularExpression timestamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d{6}$"));
        for (int i = 0; i < expected.size(); ++i) {
            const QsoRecord record = content.log.records().at(i);
            QCOMPARE(record.size(), int(qso::FieldCount));
            QCOMPARE(content.log.ids().at(i), QString::number(i));
            QCOMPARE(record.at(qso::Id), QString::number(i));
            QVERIFY2(timestamp.match(record.at(qso::Time)).hasMatch(), qPrintable(record.at(qso::Time)));
            QCOMPARE(record.at(qso::Callsign), expected.at(i).callsign);
            QCOMPARE(record.at(qso::Band), QString("80"));
            QCOMPARE(record.at(qso::Mode), QString("SSB"));
            QCOMPARE(record.at(qso::RstSent), QString("59"));
            QCOMPARE(record.at(qso::RstReceived), QString("59"));
            QCOMPARE(record.at(qso::Exchange), expected.at(i).exchange);
            QCOMPARE(record.at(qso::Dupe), QString());
        }
    }

    void cleanup()
    {
        if (!programEnded(0)) {
            ::kill(pid_t(m_program.processId()), SIGKILL);
            programEnded(5000);
        }
        if (QTest::currentTestFailed()) {
            QFile output(m_session.filePath(QStringLiteral("program.out")));
            if (output.open(QIODevice::ReadOnly))
                qWarning().noquote() << "program output:\n" << output.readAll();
        }
        m_appDir.reset();
    }

    void cleanupTestCase()
    {
        if (m_xserver.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_xserver.processId()), SIGTERM);
            if (!m_xserver.waitForFinished(3000)) {
                ::kill(pid_t(m_xserver.processId()), SIGKILL);
                m_xserver.waitForFinished(3000);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCrashRestart)
#include "tst_crashrestart.moc"
