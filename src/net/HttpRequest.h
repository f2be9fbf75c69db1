#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// One HTTP exchange for the network jobs, run in the job's own thread. Redirects
// are followed; the exchange gives up when nothing moves for `idleMs`: no
// connection, no request bytes leaving and no reply bytes arriving.
namespace http {

struct Reply {
    enum class Outcome { Replied, TimedOut, Failed };
    Outcome outcome = Outcome::Failed;
    QString error;      // what went wrong, when not Replied
    int status = 0;     // the HTTP status of a reply
    QByteArray body;
    bool replied() const { return outcome == Outcome::Replied; }
};

Reply get(const QUrl &url, int idleMs);
Reply post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, int idleMs);

} // namespace http
