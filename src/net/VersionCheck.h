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

} // namespace version

// Fetches the version file (5 s, redirects followed) and reports the published
// version, or an empty text when none could be read.
class VersionCheck : public QThread {
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 5000;

    explicit VersionCheck(const QUrl &address, QObject *parent = nullptr);

signals:
    // Once per job, from the job's thread.
    void checked(const QString &published);

protected:
    void run() override;

private:
    const QUrl m_address;
};
