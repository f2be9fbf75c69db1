#pragma once

#include "app/WindowParts.h"
#include "net/GitUpdate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class OECalllist_Update;
class Uploadhandler;
class VersionCheck;

// The organiser's server: log submission with its receipt check, the call-list
// download and the update check. Every network exchange runs in a job of the
// window's job pool; the window never waits for the network, except the close
// sequence, which waits a bounded time for the uploads it asked for.
class SubmissionControl : public QObject {
    Q_OBJECT
public:
    // The longest the close sequence waits for its uploads: two attempts with
    // their time-outs fit well inside.
    static constexpr int CloseWaitBoundMs = 30000;

    SubmissionControl(const WindowParts &parts, QObject *parent);
    ~SubmissionControl() override;

    // Writes the export for the active contest and submits it with a native copy.
    void menu_log_submit();
    void Helper_Submit_TIRQ_Native_File();
    // Sends the four-byte file "TESTCALL.log.tmp" under the call sign "TESTCALL".
    void menu_log_submit_test();
    // Starts the call-list download unless one is running.
    void Ui_HelperUpdateCalllist();
    // The close sequence's upload: submits, then waits a bounded time for the
    // uploads it started, keeping the window painted.
    void submitBeforeClose();
    // Asks the running downloads and checks to stop; the window calls it before
    // it waits for its jobs at exit.
    void shutdown();

    void menu_open_zebro_contestinfo();
    void menu_open_submittedlog();
    // Starts the version check; its result shows or hides the update menu.
    void UI_Helper_ApplicationUpdateCheck();
    void UI_Helper_ApplicationUpdate();

    // The addresses in use, from the preferences and the active contest.
    QUrl uploadAddress() const;
    QUrl nativeUploadAddress() const;
    QUrl showAddress() const;
    QUrl contestInfoPage() const;
    QUrl callListAddress() const;
    QUrl versionSourceAddress() const;

    bool uploadsRunning() const;

signals:
    // After each status of the submission or test upload was shown.
    void submissionReported(const QString &status);
    // After each status of the native upload was logged.
    void nativeSubmissionReported(const QString &status);
    // After a downloaded call list was reloaded (or the download failed).
    void calllistUpdated(const QString &status);
    // After the version check: whether a newer version was found.
    void updateChecked(bool newerFound);

private:
    void UI_Signal_Log_submit_return(const QString &status);
    void UI_Signal_Log_submit_return_silent(const QString &status);
    void UI_Signal_OECalllistUpdate_done(const QString &status);
    void applyUpdateCheck(const QString &published);
    void updateWithPublishedVersion(const QString &published);
    void gitUpdateFinished(const GitUpdate::Result &result);
    void offerWebDownload(const QString &published, bool windows);
    void reportUpdateFailure(const QString &error);
    // A job for the file, reporting to `handler`; starts it in the window's job pool.
    Uploadhandler *startUpload(const QString &path, const QString &callSign, const QUrl &endpoint,
                               void (SubmissionControl::*handler)(const QString &));
    QString stationCall() const;
    // A file of the save folder rewritten now; false (and logged) when it was not.
    bool writtenAfresh(const QString &path, const std::function<void()> &write);

    WindowParts m_parts;
    QPointer<Uploadhandler> logsubmitter;
    QPointer<Uploadhandler> logsubmitter_nativ;
    QPointer<OECalllist_Update> updateOECalllist;
    QPointer<VersionCheck> m_versionCheck;
    QPointer<GitUpdate> m_gitUpdate;
    bool m_closing = false;
};
