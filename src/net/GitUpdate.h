#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

// Updates a source checkout of the program with git, step by step without
// blocking the caller's thread: "status", "reset --hard", "pull origin master".
// It touches nothing unless the folder is a checkout whose origin is the
// program's repository; an installed program is left alone.
class GitUpdate : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        NotACheckout, // nothing was changed
        Failed,       // `error` says why (empty for a failed status step)
        PullFailed,   // the pull ran and failed; `output` is its standard output
        Pulled,       // `output` is the pull's standard output
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString error;
        QString output;
    };

    GitUpdate(const QString &folder, const QString &repositoryUrl, QObject *parent = nullptr);
    void start();

    // Whether a remote address names the repository (a trailing "/" or ".git" aside).
    static bool sameRepository(const QString &remote, const QString &repository);

signals:
    void finished(const GitUpdate::Result &result);

private:
    enum class Step { InsideWorkTree, Origin, Status, Reset, Pull };
    void run(Step step, const QStringList &arguments);
    void stepFinished(int exitCode, QProcess::ExitStatus status);
    void finish(Outcome outcome, const QString &error = QString(), const QString &output = QString());

    const QString m_folder;
    const QString m_repositoryUrl;
    QProcess m_git;
    QTimer m_bound;
    Step m_step = Step::InsideWorkTree;
    bool m_done = false;
};

Q_DECLARE_METATYPE(GitUpdate::Result)
