#pragma once

#include <QString>
#include <QThread>
#include <QUrl>

// Fetches the organiser's call list and stores it as OeCallList.tmp in the save
// folder, where the call-list loader prefers it; reports one status text.
class OECalllist_Update : public QThread {
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 3000;
    // A shorter reply is an error page or a cut transfer, never a call list.
    static constexpr qsizetype MinimumBytes = 1001;
    static bool isCallListSize(qsizetype bytes) { return bytes >= MinimumBytes; }
    static QString storedText();

    // `saveFolder` ends with "/".
    OECalllist_Update(const QString &saveFolder, const QUrl &address, QObject *parent = nullptr);

signals:
    // Once per job, from the job's thread.
    void done(const QString &status);

protected:
    void run() override;

private:
    QString download();

    const QString m_saveFolder;
    const QUrl m_address;
};
