#pragma once

#include <QByteArray>
#include <QString>

// One blocking HTTP POST with time-outs of its own, so a peer that swallows
// packets or stopped answering costs the caller a bounded wait.
namespace http {

struct PostResult {
    bool ok = false;
    QByteArray body;
    QString error; // empty when ok
};

struct Timeouts {
    int connectMs = 1000;
    int totalMs = 1000;
};

// POSTs `body` as text/xml to `url`; any status other than 200 is a failure.
PostResult post(const QString &url, const QByteArray &body, Timeouts timeouts);

} // namespace http

#include <functional>

namespace http {
// How a flrig client reaches its server; tests put a scripted one in its place.
using PostFunction = std::function<PostResult(const QString &url, const QByteArray &body, Timeouts timeouts)>;
} // namespace http
