#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <QUrl>

#include <optional>

namespace version {

// The version published in a version file: the text between the first two double
// quotes of the first line that begins with "versioninfo"; none without such a
// line or without two double quotes in it.
std::optional<QString> publishedVersion(const QByteArray &body);

// True when `published` is a later version than `own`: dot-separated numbers
// compared one by one ("1.10" is later than "1.9"). A version that is not made of
// numbers counts as later whenever it differs.
bool isNewer(const QString &published, const QString &own);

// The command-line option that makes the program fetch a version file for a
// version check and end: `quillontrabeck --fetch-version-file ADDRESS`.
inline constexpr char FetchOption[] = "--fetch-version-file";
// What the fetching process writes before the file's bytes.
inline constexpr char FetchAnswer[] = "version file\n";

// The fetching side, run in a process of its own with `argv[2]` as the address:
// writes FetchAnswer, then the file's bytes, to standard output when the file
// came (HTTP status below 400); writes nothing otherwise. Returns the exit status.
int fetchForCheck(int argc, char *argv[]);

} // namespace version

// Fetches the version file (5 s without progress, redirects followed) and reports
// the published version, or an empty text when none could be read. The fetch runs
// in a short-lived process of this program: the network and TLS libraries it
// loads, several megabytes, then never stay in the logger for the whole session.
class VersionCheck : public QThread {
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 5000;

    explicit VersionCheck(const QUrl &address, QObject *parent = nullptr);

    // The program started for the fetch: the program sets itself at start (tests
    // that make the window inside their own executable set the built program).
    // Unset, a check fails at once: an executable that is not the program (a
    // test, a benchmark) would otherwise start itself again and again.
    static void setFetchProgram(const QString &program);
    static QString fetchProgram();

signals:
    // Once per job, from the job's thread.
    void checked(const QString &published);

protected:
    void run() override;

private:
    const QUrl m_address;
    const QString m_program;
};
