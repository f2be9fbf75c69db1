/*
 * Runs a version check across two processes. The thread in run() starts the configured program
 * with the fetch option and the address; in that child, fetchForCheck() gets the file over HTTP
 * and writes a marker and the body to standard output. The thread then checks the marker, takes
 * the version out with publishedVersion() and emits it. The program path is static state that must
 * be set before a VersionCheck is constructed. isNewer() stands apart and only compares two
 * version texts.
 */
#include "net/VersionCheck.h"

#include "net/HttpRequest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QVector>

#include <cstdio>

namespace version {
namespace {

// One bad part voids the whole text: "1.x" gives no value, and so does an empty text, which splits
// into one empty part.
std::optional<QVector<int>> numbers(const QString &text)
{
    QVector<int> parts;
    for (const QString &part : text.split(QLatin1Char('.'))) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0)
            return std::nullopt;
        parts.append(value);
    }
    return parts;
}

} // namespace

std::optional<QString> publishedVersion(const QByteArray &body)
{
    const QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("versioninfo")))
            continue;
        const qsizetype first = line.indexOf(QLatin1Char('"'));
        const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char('"'), first + 1);
        // The first "versioninfo" line decides; when its quotes are incomplete, later lines are
        // not tried.
        if (second < 0)
            return std::nullopt;
        return line.mid(first + 1, second - first - 1);
    }
    return std::nullopt;
}

bool isNewer(const QString &published, const QString &own)
{
    const std::optional<QVector<int>> theirs = numbers(published);
    const std::optional<QVector<int>> ours = numbers(own);
    if (!theirs || !ours)
        return published != own;
    const qsizetype length = std::max(theirs->size(), ours->size());
    for (qsizetype i = 0; i < length; ++i) {
        // A missing part counts as 0, so "1.2" equals "1.2.0" and "1.2.1" is later than "1.2".
        const int a = i < theirs->size() ? theirs->at(i) : 0;
        const int b = i < ours->size() ? ours->at(i) : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

int fetchForCheck(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    QCoreApplication app(argc, argv);
    const http::Reply reply = http::get(QUrl(QString::fromLocal8Bit(argv[2])), VersionCheck::TimeoutMs);
    if (!reply.replied() || reply.status >= 400)
        return 1;
    const QByteArray answer = QByteArray(FetchAnswer) + reply.body;
    // fwrite() may only fill the buffer, so a failed write can first show at the flush.
    return std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout) == size_t(answer.size())
               && std::fflush(stdout) == 0
           ? 0
           : 1;
}

} // namespace version

namespace {
QString &fetchProgramSetting()
{
    static QString program;
    return program;
}

// Bounds the wait for a fetch that keeps receiving bytes; a silent one ends by its own time-out.
constexpr int FetchBoundMs = 60000;
} // namespace

void VersionCheck::setFetchProgram(const QString &program)
{
    fetchProgramSetting() = program;
}

QString VersionCheck::fetchProgram()
{
    return fetchProgramSetting();
}

// Copies the program path here, so run() never reads the static from the job's thread.
VersionCheck::VersionCheck(const QUrl &address, QObject *parent)
    : QThread(parent)
    , m_address(address)
    , m_program(fetchProgram())
{
}

void VersionCheck::run()
{
    if (m_program.isEmpty()) {
        emit checked(QString());
        return;
    }
    // Nothing waits for the check: it and the process it starts (which inherits
    // this) run only on processor time the program's start-up leaves over.
    setPriority(QThread::IdlePriority);
    QProcess fetch;
    fetch.setProgram(m_program);
    fetch.setArguments({QLatin1String(version::FetchOption), m_address.toString(QUrl::FullyEncoded)});
    fetch.setStandardInputFile(QProcess::nullDevice());
    fetch.setStandardErrorFile(QProcess::nullDevice());
    fetch.start();
    // polled, so that a program that ends need not wait for the fetch
    QElapsedTimer waited;
    waited.start();
    if (fetch.waitForStarted(TimeoutMs)) {
        // waitForFinished() also returns false for a process that has already ended, hence the
        // separate state test.
        while (fetch.state() != QProcess::NotRunning && !fetch.waitForFinished(100)) {
            if (isInterruptionRequested() || waited.hasExpired(FetchBoundMs))
                break;
        }
    }
    // A process that failed to start is also NotRunning; its output is empty, so the marker test
    // below rejects it.
    const bool ended = fetch.state() == QProcess::NotRunning;
    if (!ended) {
        fetch.kill(); // by its process id
        fetch.waitForFinished(1000);
    }
    // Output of a fetch that had to be killed is ignored even when it starts with the marker, as
    // the file may be cut short.
    const QByteArray answer = fetch.readAllStandardOutput();
    const QByteArrayView marker(version::FetchAnswer);
    const std::optional<QString> published = ended && answer.startsWith(marker)
                                                 ? version::publishedVersion(answer.mid(marker.size()))
                                                 : std::nullopt;
    emit checked(published.value_or(QString()));
}
