/*
 * A thread that sends one file to the log server and emits a single status text at its end.
 * upload() reads the file, builds the form once and posts it up to Attempts times; only time-outs
 * and connection failures lead to another try, while any HTTP reply settles the matter.
 */
#include "net/Uploadhandler.h"

#include "base/Logging.h"
#include "base/SafeFile.h"
#include "net/HttpRequest.h"
#include "net/UploadForm.h"

#include <QFileInfo>

Uploadhandler::Uploadhandler(const QString &path, const QString &callSign, const QUrl &endpoint, QObject *parent)
    : QThread(parent)
    , m_path(path)
    , m_callSign(callSign)
    , m_endpoint(endpoint)
{
}

void Uploadhandler::run()
{
    emit submitted(upload());
}

// Inside this method `upload::` still names the namespace, because name lookup before "::" ignores
// functions.
QString Uploadhandler::upload()
{
    // This call sign first writes the four bytes "Test" to the path, then goes through the normal
    // upload. A failed write is only logged, and whatever can be read there is sent.
    if (m_callSign == QLatin1String("TESTCALL")) {
        const QString error = safefile::writeFileAtomically(m_path, QByteArrayLiteral("Test"));
        if (!error.isEmpty())
            LOG_WARNING("Test upload file {} not written: {}", m_path, error);
    }
    QByteArray bytes;
    QString readError;
    if (!safefile::readFile(m_path, &bytes, &readError))
        return upload::fileNotFoundText(m_path);

    const QByteArray boundary = upload::newBoundary(bytes);
    const QByteArray body = upload::multipartBody(boundary, m_callSign, QFileInfo(m_path).fileName(), bytes);
    QString status;
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        const http::Reply reply =
            http::post(m_endpoint, upload::multipartContentType(boundary), body, IdleTimeoutMs);
        switch (reply.outcome) {
        case http::Reply::Outcome::Replied:
            // a reply ends the attempts; without the right digest the file is not proven received
            if (upload::replyConfirms(reply.body, bytes))
                return upload::successText();
            LOG_WARNING("Upload of {} to {}: the reply does not quote the file's digest (HTTP {})", m_path,
                        m_endpoint.toString(), reply.status);
            return upload::notConfirmedText();
        case http::Reply::Outcome::TimedOut:
            status = upload::timeoutText(reply.error);
            // Leaves only the switch: the failure is logged below and the loop goes on, so the
            // last attempt's text is what gets returned.
            break;
        case http::Reply::Outcome::Failed:
            status = upload::connectionFailureText(reply.error);
            break;
        }
        LOG_WARNING("Upload of {} to {}, attempt {}: {}", m_path, m_endpoint.toString(), attempt, status);
    }
    return status;
}
