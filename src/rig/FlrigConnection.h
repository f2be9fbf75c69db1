#pragma once

#include "rig/HttpPost.h"
#include "rig/XmlRpcCodec.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The program's calls to flrig's XML-RPC server. Every operation first checks
// that flrig offered the methods it needs at the last connection test, so an
// untested object calls nothing. Calls block the caller for at most about a
// second each, and an operation gives up at its first failed call.
class flRigConnection : public QObject {
    Q_OBJECT
public:
    // GUI-thread calls give up after this: a frozen flrig must not freeze the window.
    static constexpr http::Timeouts CallTimeouts{900, 900};

    flRigConnection(const QString &address, const QString &port, QObject *parent = nullptr);
    flRigConnection(const QString &address, int port, QObject *parent = nullptr);

    // Replaces the HTTP transport (tests script flrig's answers with it).
    void setTransport(http::PostFunction post) { m_post = std::move(post); }

    QString geturl() const { return serverurl; }
    bool IsConnected() const { return isconnected; }
    const QStringList &features() const { return featurelist; }
    const QStringList &modes() const { return rig_modes_list; }

    // Reads flrig's methods and the radio's modes; the summary "{methods} Modes: {modes}",
    // or nothing when either query failed.
    std::optional<QString> RigFeatures();
    // The summary of the last successful connection test.
    QString featureSummary() const { return m_summary; }
    bool RighasFeature(const QString &method) const { return featurelist.contains(method); }
    bool RighasMode(const QString &mode) const { return rig_modes_list.contains(mode); }
    // flrig's version, or nothing when it offers no version query or the call failed.
    std::optional<QString> flRigGetVersion();
    bool testconnection();

    // False when flrig lacks the methods or a call failed; true also when the
    // radio has no such mode and nothing was sent.
    bool SetMode(const QString &logMode);
    bool SetFrequency(double hertz);
    bool Set_WPM(int wpm);
    // Sends the message with one space after it, so consecutive texts stay apart.
    bool SendCW(const QString &message);
    bool StopCWtoflRig();

private:
    xmlrpc::Reply call(const QString &method, const QVariantList &params = {});

    QString serverurl;
    QStringList featurelist;
    QStringList rig_modes_list;
    bool isconnected = false;
    QString m_summary;
    http::PostFunction m_post;
};
