#pragma once

#include <QByteArray>
#include <QString>

// What the log server receives and answers: the multipart form of one upload,
// the receipt check of its reply and the status texts an upload reports.
namespace upload {

// A multipart/form-data body with the part "call_sign" (the call sign as text)
// followed by the part "logfile" (the file's bytes under `fileName`).
QByteArray multipartBody(const QByteArray &boundary, const QString &callSign, const QString &fileName,
                         const QByteArray &fileBytes);
QByteArray multipartContentType(const QByteArray &boundary);
// A boundary that cannot occur in `fileBytes`.
QByteArray newBoundary(const QByteArray &fileBytes);

// The 32 characters after the first `md5">` of the reply; empty without the marker.
QByteArray quotedDigest(const QByteArray &reply);
// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
QByteArray md5Hex(const QByteArray &bytes);
// True when the server quotes exactly the digest of the sent bytes, in lower case.
bool replyConfirms(const QByteArray &reply, const QByteArray &sentBytes);

QString successText();
QString notConfirmedText();
QString timeoutText(const QString &error);
QString connectionFailureText(const QString &error);
QString fileNotFoundText(const QString &path);
bool isSuccess(const QString &status);

} // namespace upload
