/*
 * Performs one HTTP GET or POST and blocks the calling thread until it ends. get() and post() both
 * go through exchange(), which spins a local event loop while the reply's signals, an idle timer
 * and an interruption poll run in it. Whatever ends the exchange does so through the reply's
 * finished(), and the flags set on the way decide which outcome is reported.
 */
#include "net/HttpRequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

namespace http {
namespace {

// A null `body` means GET; with a body, `contentType` is dereferenced and must not be null.
Reply exchange(const QUrl &url, const QByteArray *contentType, const QByteArray *body, int idleMs)
{
    // the manager lives and dies in the calling (job) thread
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = nullptr;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, *contentType);
        reply = manager.post(request, *body);
    } else {
        reply = manager.get(request);
    }

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    bool timedOut = false;
    // every byte that moves proves the server is there: wait again from now
    const auto moved = [&idle, idleMs] { idle.start(idleMs); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, moved);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &idle, moved);
    QObject::connect(&idle, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        // abort() makes the reply emit finished(), which quits the loop; the flag set before it
        // tells this end from a network error.
        reply->abort();
    });
    // a program that ends asks its jobs to stop instead of waiting out the time-out
    QTimer interruption;
    bool interrupted = false;
    // An interruption request only sets a flag on the thread and sends no signal, so the loop
    // looks at it every 100 ms.
    QObject::connect(&interruption, &QTimer::timeout, reply, [&interrupted, reply] {
        if (QThread::currentThread()->isInterruptionRequested()) {
            interrupted = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    interruption.start(100);
    idle.start(idleMs);
    // A reply that has already finished will not emit finished() again, and the loop would have
    // nothing left to quit it.
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    interruption.stop();

    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    // Both aborts are tested before the status: headers with status 200 may have arrived before
    // the body stalled, and such a reply must not pass as Replied. An `idleMs` of 1500 is reported
    // as 1.5 s.
    if (timedOut || reply->error() == QNetworkReply::TimeoutError) {
        result.outcome = Reply::Outcome::TimedOut;
        result.error = QStringLiteral("keine Antwort innerhalb von %1 s").arg(idleMs / 1000.0);
    } else if (interrupted) {
        result.outcome = Reply::Outcome::Failed;
        result.error = QStringLiteral("abgebrochen, das Programm endet");
    } else if (result.status > 0) {
        // an HTTP reply arrived, whatever its status
        result.outcome = Reply::Outcome::Replied;
    } else {
        result.outcome = Reply::Outcome::Failed;
        result.error = reply->errorString();
    }
    delete reply;
    return result;
}

} // namespace

Reply get(const QUrl &url, int idleMs)
{
    return exchange(url, nullptr, nullptr, idleMs);
}

Reply post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, int idleMs)
{
    return exchange(url, &contentType, &body, idleMs);
}

} // namespace http
