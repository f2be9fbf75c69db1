#pragma once

#include <QString>
#include <QThread>
#include <QUrl>

// Sends one file to the log server and reports one status text: at most two
// attempts, each with 5 s to connect and 5 s for every wait for reply data. The
// upload counts only when the server quotes the MD5 digest of the sent bytes.
class Uploadhandler : public QThread {
    Q_OBJECT
public:
    static constexpr int Attempts = 2;
    static constexpr int IdleTimeoutMs = 5000;

    // The call sign "TESTCALL" first writes the four-byte test file at `path`.
    Uploadhandler(const QString &path, const QString &callSign, const QUrl &endpoint, QObject *parent = nullptr);

    QString path() const { return m_path; }
    QString callSign() const { return m_callSign; }

signals:
    // Once per job, from the job's thread.
    void submitted(const QString &status);

protected:
    void run() override;

private:
    QString upload();

    const QString m_path;
    const QString m_callSign;
    const QUrl m_endpoint;
};
