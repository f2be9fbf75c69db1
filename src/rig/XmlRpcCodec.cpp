/*
 * Turns Qt values into XML-RPC call bodies and response bodies back into Qt values. encodeCall()
 * converts each parameter and lets xmlrpc-c generate the XML. decodeResponse() first screens the
 * raw bytes, then parses them and converts the result recursively. Exceptions from the library or
 * from the conversion are caught at these two entry points and become an empty body or a Reply
 * with an error.
 */
#include "rig/XmlRpcCodec.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <xmlrpc-c/base.hpp>
#include <xmlrpc-c/girerr.hpp>
#include <xmlrpc-c/xml.hpp>

#include <exception>
#include <string>

namespace xmlrpc {

namespace {

// Thrown by fromXmlRpc() and caught in decodeResponse(), where this text becomes the reply's
// error.
struct UnusableType : std::exception {
    const char *what() const noexcept override { return "reply holds a value of an unusable type"; }
};

// xmlrpc-c (1.59) crashes on an <i8> whose text is not a number in range ("1y",
// "-", twenty digits, white space after the digits) instead of failing, so such
// a body never reaches it. Text the XML parser would decode first (entities,
// CDATA) counts as unreadable too.
bool hasUnreadableI8(const QByteArray &body)
{
    // White space is required before attributes, so a longer tag name starting with i8 does not
    // match. <i8/> without a blank does not match either and is passed over; <i8 /> matches and is
    // skipped in the loop.
    static const QRegularExpression openTag(QStringLiteral("<(?:ex:)?i8(?:\\s[^>]*)?>"));
    // \G pins the match to the end of the opening tag; without it the search could run on and
    // accept the number of a later element. The closing tag must follow the digits directly, which
    // rejects trailing white space.
    static const QRegularExpression content(
        QStringLiteral("\\G\\s*([+-]?[0-9]{1,19})</(?:ex:)?i8\\s*>"));
    const QString text = QString::fromUtf8(body);
    for (auto tags = openTag.globalMatch(text); tags.hasNext();) {
        const QRegularExpressionMatch tag = tags.next();
        if (tag.captured().endsWith(QLatin1String("/>")))
            continue; // <i8/> holds no text
        const QRegularExpressionMatch number = content.match(text, tag.capturedEnd());
        bool inRange = false;
        // Nineteen digits can still be too large: 9223372036854775807 converts, while
        // 9223372036854775808 passes the pattern and fails here.
        if (number.hasMatch())
            number.captured(1).toLongLong(&inRange);
        // One bad value condemns the whole body, because the parser would have to read all of it.
        if (!inRange)
            return true;
    }
    return false;
}

// Parameters of other types take the default branch: a qint64 of 14074000 is sent as the string
// "14074000", not as an integer.
xmlrpc_c::value toXmlRpc(const QVariant &param)
{
    switch (param.typeId()) {
    case QMetaType::Int:
        return xmlrpc_c::value_int(param.toInt());
    case QMetaType::Double:
        return xmlrpc_c::value_double(param.toDouble());
    case QMetaType::Bool:
        return xmlrpc_c::value_boolean(param.toBool());
    default:
        return xmlrpc_c::value_string(param.toString().toStdString());
    }
}

// Arrays and structs recurse, so an unusable value at any depth throws and discards the whole
// result, not just that element.
QVariant fromXmlRpc(const xmlrpc_c::value &value)
{
    switch (value.type()) {
    case xmlrpc_c::value::TYPE_INT:
        return int(xmlrpc_c::value_int(value));
    case xmlrpc_c::value::TYPE_I8:
        return qint64(xmlrpc_c::value_i8(value));
    case xmlrpc_c::value::TYPE_BOOLEAN:
        return bool(xmlrpc_c::value_boolean(value));
    case xmlrpc_c::value::TYPE_DOUBLE:
        return double(xmlrpc_c::value_double(value));
    case xmlrpc_c::value::TYPE_STRING:
        return QString::fromStdString(xmlrpc_c::value_string(value).cvalue());
    case xmlrpc_c::value::TYPE_NIL:
        return QVariant();
    case xmlrpc_c::value::TYPE_ARRAY: {
        QVariantList list;
        // The element arrives as a QVariant, so a nested array stays one entry of the list instead
        // of being merged into it.
        for (const xmlrpc_c::value &element : xmlrpc_c::value_array(value).vectorValueValue())
            list.append(fromXmlRpc(element));
        return list;
    }
    case xmlrpc_c::value::TYPE_STRUCT: {
        QVariantMap map;
        const xmlrpc_c::cstruct members = xmlrpc_c::value_struct(value).cvalue();
        for (const auto &[name, member] : members)
            map.insert(QString::fromStdString(name), fromXmlRpc(member));
        return map;
    }
    // Dates and byte strings, among others, end up here.
    default:
        throw UnusableType();
    }
}

} // namespace

QByteArray encodeCall(const QString &method, const QVariantList &params)
{
    try {
        xmlrpc_c::paramList list;
        for (const QVariant &param : params)
            list.add(toXmlRpc(param));
        std::string xml;
        xmlrpc_c::xml::generateCall(method.toStdString(), list, &xml);
        return QByteArray::fromStdString(xml);
    } catch (const std::exception &) {
        return QByteArray();
    }
}

Reply decodeResponse(const QByteArray &body)
{
    Reply reply;
    if (body.trimmed().isEmpty()) {
        reply.error = QStringLiteral("empty reply");
        return reply;
    }
    // Has to run before parseResponse(), because a crash in the parser cannot be caught below.
    if (hasUnreadableI8(body)) {
        reply.error = QStringLiteral("reply holds an unreadable i8 value");
        return reply;
    }
    // xmlrpc-c reports everything it cannot read by throwing
    try {
        xmlrpc_c::rpcOutcome outcome;
        xmlrpc_c::xml::parseResponse(body.toStdString(), &outcome);
        // A fault is a well-formed response without a result, so it is handled before getResult()
        // is called. Code 4 with the text "busy" gives "fault 4: busy".
        if (!outcome.succeeded()) {
            const xmlrpc_c::fault fault = outcome.getFault();
            reply.error = QStringLiteral("fault %1: %2")
                              .arg(int(fault.getCode()))
                              .arg(QString::fromStdString(fault.getDescription()));
            return reply;
        }
        // The success flag is set only after the conversion, so an exception thrown there leaves
        // it false.
        reply.value = fromXmlRpc(outcome.getResult());
        reply.ok = true;
    } catch (const std::exception &error) {
        reply.value = QVariant();
        reply.error = QString::fromUtf8(error.what());
    } catch (...) {
        reply.value = QVariant();
        reply.error = QStringLiteral("unreadable reply");
    }
    return reply;
}

} // namespace xmlrpc
