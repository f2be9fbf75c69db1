/*
 * Turns radio and CW operations into blocking XML-RPC calls over HTTP. testconnection() has to
 * succeed first: through RigFeatures() it fills the method and mode lists, and the operations look
 * up their methods there before sending anything. Requests pass through call(), which logs
 * failures, so the operations only report success or failure. A failed operation leaves the
 * connected flag as the last test set it.
 */
#include "rig/FlrigConnection.h"

#include "base/Logging.h"
#include "rig/FlrigRules.h"

#include <QThread>

flRigConnection::flRigConnection(const QString &address, const QString &port, QObject *parent)
    : QObject(parent)
    , serverurl(QStringLiteral("http://%1:%2").arg(address, port))
    , m_post(&http::post)
{
}

flRigConnection::flRigConnection(const QString &address, int port, QObject *parent)
    : flRigConnection(address, QString::number(port), parent)
{
}

xmlrpc::Reply flRigConnection::call(const QString &method, const QVariantList &params)
{
    xmlrpc::Reply reply;
    // Transport and XML-RPC errors end up in the same error field, so the one warning below covers
    // both.
    const http::PostResult posted = m_post(serverurl, xmlrpc::encodeCall(method, params), CallTimeouts);
    if (posted.ok)
        reply = xmlrpc::decodeResponse(posted.body);
    else
        reply.error = posted.error;
    if (!reply.ok)
        LOG_WARNING("flrig call {} to {} failed: {}", method, serverurl, reply.error);
    return reply;
}

std::optional<QString> flRigConnection::RigFeatures()
{
    const xmlrpc::Reply methods = call(QStringLiteral("rig.list_methods"));
    if (!methods.ok)
        return std::nullopt;
    const std::optional<QStringList> names = flrig::methodNames(methods.value);
    if (!names) {
        LOG_WARNING("flrig call rig.list_methods gave an unexpected answer");
        return std::nullopt;
    }
    const xmlrpc::Reply modesReply = call(QStringLiteral("rig.get_modes"));
    if (!modesReply.ok)
        return std::nullopt;
    const std::optional<QStringList> modeNames = flrig::textList(modesReply.value);
    if (!modeNames) {
        LOG_WARNING("flrig call rig.get_modes gave an unexpected answer");
        return std::nullopt;
    }
    // Both lists are stored only after both answers were read, so a failure in the second query
    // leaves no new methods beside old modes.
    featurelist = *names;
    rig_modes_list = *modeNames;
    return featurelist.join(QStringLiteral(", ")) + QStringLiteral(" Modes: ")
           + rig_modes_list.join(QStringLiteral(", "));
}

bool flRigConnection::testconnection()
{
    // a failed test leaves nothing behind that an operation could use
    featurelist.clear();
    rig_modes_list.clear();
    const std::optional<QString> summary = RigFeatures();
    isconnected = summary.has_value();
    m_summary = summary.value_or(QString());
    if (!isconnected) {
        featurelist.clear();
        rig_modes_list.clear();
    }
    return isconnected;
}

std::optional<QString> flRigConnection::flRigGetVersion()
{
    if (!RighasFeature(QStringLiteral("main.get_version")))
        return std::nullopt;
    const xmlrpc::Reply reply = call(QStringLiteral("main.get_version"));
    if (!reply.ok)
        return std::nullopt;
    // An answer that is not a string also gives no value.
    return flrig::text(reply.value);
}

bool flRigConnection::SetMode(const QString &logMode)
{
    if (!RighasFeature(QStringLiteral("rig.get_vfo")) || !RighasFeature(QStringLiteral("rig.set_mode")))
        return false;
    // the sideband depends on where the radio is, so read it for every request
    const xmlrpc::Reply vfo = call(QStringLiteral("rig.get_vfo"));
    if (!vfo.ok)
        return false;
    const std::optional<double> hertz = flrig::frequency(vfo.value);
    if (!hertz) {
        LOG_WARNING("flrig call rig.get_vfo gave no frequency");
        return false;
    }
    // The sideband follows the VFO: "SSB" at 7100000 Hz sends "LSB", at 14200000 Hz "USB".
    const QString mode = flrig::modeToSend(logMode, *hertz, rig_modes_list);
    // An empty name means there is nothing suitable to send, which counts as success, unlike a
    // failed call.
    if (mode.isEmpty())
        return true;
    return call(QStringLiteral("rig.set_mode"), {mode}).ok;
}

bool flRigConnection::SetFrequency(double hertz)
{
    // Both VFO methods must have been offered, although only rig.set_vfo is called here.
    if (!RighasFeature(QStringLiteral("rig.get_vfo")) || !RighasFeature(QStringLiteral("rig.set_vfo")))
        return false;
    return call(QStringLiteral("rig.set_vfo"), {hertz}).ok;
}

bool flRigConnection::Set_WPM(int wpm)
{
    // Two method names can set the speed; the first one offered is used, and its failure does not
    // lead to a try with the other.
    if (RighasFeature(QStringLiteral("rig.cwio_set_wpm")))
        return call(QStringLiteral("rig.cwio_set_wpm"), {wpm}).ok;
    if (RighasFeature(QStringLiteral("rig.cwio_wpm")))
        return call(QStringLiteral("rig.cwio_wpm"), {wpm}).ok;
    return false;
}

bool flRigConnection::SendCW(const QString &message)
{
    if (!RighasFeature(QStringLiteral("rig.cwio_text")))
        return false;
    return call(QStringLiteral("rig.cwio_text"), {message + QLatin1Char(' ')}).ok;
}

bool flRigConnection::StopCWtoflRig()
{
    if (!RighasFeature(QStringLiteral("rig.cwio_send")))
        return false;
    // Stopping takes two calls, 0 and then 1, in this order. If the first fails, the second is not
    // sent.
    if (!call(QStringLiteral("rig.cwio_send"), {QVariant(0)}).ok)
        return false;
    // The pause blocks the calling thread too: with 900 ms allowed for each call, a stop can take
    // about 1850 ms.
    QThread::msleep(50);
    return call(QStringLiteral("rig.cwio_send"), {QVariant(1)}).ok;
}
