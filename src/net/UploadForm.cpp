/*
 * Builds the form body for an upload, checks the receipt in the server's answer and supplies the
 * German status texts. A caller draws a boundary for the file's bytes, uses that same boundary for
 * body and content type, and later passes the reply and the same bytes to replyConfirms(). These
 * functions do no network or file access themselves.
 */
#include "net/UploadForm.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>

namespace upload {
namespace {

// Quotes in a header parameter would end it early and a line break would start a
// new header: both are percent-encoded, as browsers do.
QByteArray headerParameter(const QString &value)
{
    QByteArray bytes = value.toUtf8();
    // The percent sign has to go first: done last, it would encode the "%" of "%22" again and turn
    // a quote into "%2522".
    bytes.replace('%', "%25").replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

} // namespace

QByteArray multipartBody(const QByteArray &boundary, const QString &callSign, const QString &fileName,
                         const QByteArray &fileBytes)
{
    const QByteArray dash = "--" + boundary;
    QByteArray body;
    body += dash + "\r\n";
    body += "Content-Disposition: form-data; name=\"call_sign\"\r\n\r\n";
    body += callSign.toUtf8() + "\r\n";
    body += dash + "\r\n";
    // Only the last part of the path is sent, so local folder names stay out of the form.
    body += "Content-Disposition: form-data; name=\"logfile\"; filename=\""
            + headerParameter(QFileInfo(fileName).fileName()) + "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    // This line break belongs to the delimiter that follows, not to the file, so the digest is
    // taken over `fileBytes` alone.
    body += fileBytes + "\r\n";
    body += dash + "--\r\n";
    return body;
}

QByteArray multipartContentType(const QByteArray &boundary)
{
    return "multipart/form-data; boundary=" + boundary;
}

QByteArray newBoundary(const QByteArray &fileBytes)
{
    QByteArray boundary;
    // Draws again while the file happens to contain the boundary, since a match inside the data
    // could end the part early.
    do {
        boundary = "qtb-boundary-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    } while (fileBytes.contains(boundary));
    return boundary;
}

QByteArray quotedDigest(const QByteArray &reply)
{
    static const QByteArray marker = "md5\">";
    const qsizetype at = reply.indexOf(marker);
    // With the five-character marker at offset 10 this takes offsets 15 to 46. A reply that ends
    // sooner gives fewer than 32 characters, which replyConfirms() refuses.
    return at < 0 ? QByteArray() : reply.mid(at + marker.size(), 32);
}

QByteArray md5Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

bool replyConfirms(const QByteArray &reply, const QByteArray &sentBytes)
{
    const QByteArray quoted = quotedDigest(reply);
    return quoted.size() == 32 && quoted == md5Hex(sentBytes);
}

QString successText()
{
    return QStringLiteral("Übertragung zu Server erfolgreich");
}

QString notConfirmedText()
{
    return QStringLiteral("Server hat den Empfang der Datei nicht bestätigt - bitte erneut hochladen");
}

QString timeoutText(const QString &error)
{
    return QStringLiteral("Zeitüberschreitung der Verbindung - Timeout to server - %1 ").arg(error);
}

QString connectionFailureText(const QString &error)
{
    return QStringLiteral("Unbekannter Verbindungsfehler -%1").arg(error);
}

QString fileNotFoundText(const QString &path)
{
    return QStringLiteral("Datei %1 nicht gefunden").arg(path);
}

bool isSuccess(const QString &status)
{
    // The text itself carries the result, so an upload must report exactly successText(), with
    // nothing added, to count as successful.
    return status == successText();
}

} // namespace upload
