/*
 * Runs a fixed chain of git commands in one folder through a single QProcess, driven by signals.
 * start() launches the first step; each process end reaches stepFinished(), which judges exit code
 * and output for the current step and then runs the next one or ends the chain through finish().
 * Process end, failed start and time-out can compete, so finish() lets the first one through and
 * m_done silences the rest.
 */
#include "net/GitUpdate.h"

#include "base/Logging.h"

#include <QProcessEnvironment>

GitUpdate::GitUpdate(const QString &folder, const QString &repositoryUrl, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_repositoryUrl(repositoryUrl)
{
    m_git.setWorkingDirectory(m_folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // a pull that wants a password must fail, not wait for a terminal nobody sees
    env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    m_git.setProcessEnvironment(env);
    connect(&m_git, &QProcess::finished, this, &GitUpdate::stepFinished);
    // A process that cannot start emits no finished(), so the chain has to end here. The
    // comparison relies on the order of Step: up to Origin nothing was changed, which still counts
    // as NotACheckout.
    connect(&m_git, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(m_step <= Step::Origin ? Outcome::NotACheckout : Outcome::Failed, m_git.errorString());
    });
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, [this] {
        // The killed process reports its end later; by then finish() has set m_done, so
        // stepFinished() starts no further step.
        m_git.kill();
        finish(Outcome::Failed, QStringLiteral("git antwortet nicht"));
    });
}

bool GitUpdate::sameRepository(const QString &remote, const QString &repository)
{
    const auto normal = [](QString url) {
        url = url.trimmed();
        // Slashes go first, because ".git" is only cut at the very end: " Host/Repo.git/ " becomes
        // "host/repo".
        while (url.endsWith(QLatin1Char('/')))
            url.chop(1);
        if (url.endsWith(QLatin1String(".git")))
            url.chop(4);
        return url.toLower();
    };
    return !remote.trimmed().isEmpty() && normal(remote) == normal(repository);
}

void GitUpdate::start()
{
    run(Step::InsideWorkTree, {QStringLiteral("rev-parse"), QStringLiteral("--is-inside-work-tree")});
}

void GitUpdate::run(Step step, const QStringList &arguments)
{
    m_step = step;
    // Restarting the timer gives each step its own 120 seconds, not the chain as a whole.
    m_bound.start(120000);
    m_git.start(QStringLiteral("git"), arguments);
}

void GitUpdate::stepFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_done)
        return;
    const bool ok = status == QProcess::NormalExit && exitCode == 0;
    const QString output = QString::fromUtf8(m_git.readAllStandardOutput());
    m_git.readAllStandardError();
    switch (m_step) {
    case Step::InsideWorkTree:
        if (!ok || output.trimmed() != QLatin1String("true"))
            return finish(Outcome::NotACheckout);
        return run(Step::Origin, {QStringLiteral("config"), QStringLiteral("--get"), QStringLiteral("remote.origin.url")});
    case Step::Origin:
        // another project's checkout around the program is not ours to reset
        if (!ok || !sameRepository(output, m_repositoryUrl))
            return finish(Outcome::NotACheckout);
        return run(Step::Status, {QStringLiteral("status")});
    case Step::Status:
        // Only the success of the status counts, its text is not used: it is the last gate before
        // the reset discards local changes.
        if (!ok)
            return finish(Outcome::Failed);
        return run(Step::Reset, {QStringLiteral("reset"), QStringLiteral("--hard")});
    case Step::Reset:
        // A failed reset does not end the chain; the pull still runs and decides the outcome.
        if (!ok)
            LOG_WARNING("git reset --hard in {} failed", m_folder);
        return run(Step::Pull, {QStringLiteral("pull"), QStringLiteral("origin"), QStringLiteral("master")});
    case Step::Pull:
        return finish(ok ? Outcome::Pulled : Outcome::PullFailed, QString(), output);
    }
}

void GitUpdate::finish(Outcome outcome, const QString &error, const QString &output)
{
    if (m_done)
        return;
    m_done = true;
    m_bound.stop();
    emit finished(Result{outcome, error, output});
}
