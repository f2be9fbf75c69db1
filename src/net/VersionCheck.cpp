#include "net/VersionCheck.h"

#include "net/HttpRequest.h"

#include <QStringList>
#include <QVector>

namespace version {
namespace {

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
        const int a = i < theirs->size() ? theirs->at(i) : 0;
        const int b = i < ours->size() ? ours->at(i) : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

} // namespace version

VersionCheck::VersionCheck(const QUrl &address, QObject *parent)
    : QThread(parent)
    , m_address(address)
{
}

void VersionCheck::run()
{
    const http::Reply reply = http::get(m_address, TimeoutMs);
    const std::optional<QString> published =
        reply.replied() && reply.status < 400 ? version::publishedVersion(reply.body) : std::nullopt;
    emit checked(published.value_or(QString()));
}
