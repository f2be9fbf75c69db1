#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

// XML-RPC bodies as Qt values, through xmlrpc-c's XML layer. Nothing here
// touches a socket, so every case can be checked from bytes alone.
namespace xmlrpc {

// What one call gave back: the value, or why the call counts as failed.
struct Reply {
    bool ok = false;
    QVariant value;   // string -> QString, int -> int, i8 -> qint64, double, boolean,
                      // array -> QVariantList, struct -> QVariantMap, nil -> invalid
    QString error;    // empty when ok
};

// The <methodCall> body. Parameters: QString, int, double and bool; any other
// type is sent as its text. Fails (empty result) only if xmlrpc-c refuses.
QByteArray encodeCall(const QString &method, const QVariantList &params = {});

// Reads a <methodResponse>. A fault, a broken or empty body and a value of a
// type the program cannot use are failures with a reason, never an exception.
Reply decodeResponse(const QByteArray &body);

} // namespace xmlrpc
