/*
 * A thread that runs one download and ends. run() emits the text that download() returns, and
 * since every path there returns a text, success and each kind of failure reach the receiver
 * through the same signal.
 */
#include "net/OECalllist_Update.h"

#include "base/SafeFile.h"
#include "net/HttpRequest.h"
#include "net/UploadForm.h"

OECalllist_Update::OECalllist_Update(const QString &saveFolder, const QUrl &address, QObject *parent)
    : QThread(parent)
    , m_saveFolder(saveFolder)
    , m_address(address)
{
}

QString OECalllist_Update::storedText()
{
    return QStringLiteral("Aktuelle Namensliste als .tmp ins Benutzerverzeichnis geladen");
}

void OECalllist_Update::run()
{
    emit done(download());
}

QString OECalllist_Update::download()
{
    // get() reports an HTTP error such as 404 as Replied, so the outcome alone is not enough:
    // status and size are checked too before the stored file is touched. A body of 1000 bytes is
    // refused, 1001 is accepted.
    const http::Reply reply = http::get(m_address, TimeoutMs);
    if (reply.outcome == http::Reply::Outcome::TimedOut)
        return upload::timeoutText(reply.error);
    if (reply.outcome == http::Reply::Outcome::Failed)
        return upload::connectionFailureText(reply.error);
    // an error page of the server must not replace the call list
    if (reply.status >= 400)
        return QStringLiteral("Namensliste nicht geladen: der Server antwortet mit HTTP %1").arg(reply.status);
    if (!isCallListSize(reply.body.size()))
        return QStringLiteral("Namensliste nicht geladen: die Antwort des Servers ist mit %1 Bytes zu kurz")
            .arg(reply.body.size());
    const QString error = safefile::writeFileAtomically(m_saveFolder + QStringLiteral("OeCallList.tmp"), reply.body);
    if (!error.isEmpty())
        return QStringLiteral("Namensliste nicht gespeichert: %1").arg(error);
    return storedText();
}
