/*
 * Sends the contest log to the organiser's server, loads the call list and looks for program
 * updates. Uploads, downloads and version checks are jobs in the window's pool that report through
 * queued signals, so their handlers run in this object's thread. A submission writes a fresh
 * export and uploads it, then does the same with a native copy. On closing, a flag set first keeps
 * status boxes from opening while the tracked uploads are awaited. Addresses are built from the
 * preferences at each use, so a changed preference counts from the next request.
 */
#include "app/SubmissionControl.h"

#include "app/Quillontrabeck.h"
#include "base/Logging.h"
#include "base/Version.h"
#include "contest/ContestDefinition.h"
#include "net/OECalllist_Update.h"
#include "net/UploadForm.h"
#include "net/Uploadhandler.h"
#include "net/VersionCheck.h"
#include "session/JobPool.h"
#include "session/LogSession.h"
#include "session/Preferences.h"
#include "ui/StatisticsPanel.h"
#include "ui_window.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QSysInfo>
#include <QTimer>

namespace {

const QString UpdateMenuTitle = QStringLiteral("UPDATE VERFÜGBAR ! ! !");

// The operating system family as the update messages name it.
QString platformName()
{
    // Qt reports "winnt" as the kernel type on Windows, which becomes "win32" here; other kernels
    // keep their own lower-case name, such as "linux".
    const QString kernel = QSysInfo::kernelType().toLower();
    if (kernel == QLatin1String("winnt"))
        return QStringLiteral("win32");
    return kernel;
}

bool onWindows()
{
    // Compares with the mapped name, not with the kernel's own "winnt".
    return platformName() == QLatin1String("win32");
}

QString withoutTrailingSlash(QString address)
{
    // Trimmed first, because a space after the last slash would hide it from the loop. Several
    // slashes all go, so the paths appended by the callers, which begin with "/", never give a
    // double one.
    address = address.trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

// An address of the organiser's log server: a contest address on the standard
// definition's server (or none) keeps its path and moves to the preferred log
// server, so one preference points every upload somewhere else; an address on
// another server is the contest's own choice and stays.
QUrl onLogServer(const QString &address, const QString &defaultPath, const QString &logServer)
{
    // Worked out on the first call and kept for the rest of the run.
    static const QString organiserHost = QUrl(ContestDefinition::standard().uploadUrl).host();
    const QUrl url(address.trimmed());
    if (!address.trimmed().isEmpty() && url.host() != organiserHost)
        return url;
    // A blank address takes defaultPath, so an upload without a contest address ends at the log
    // server plus "/cgi-bin/upload.cgi".
    QString pathAndQuery = address.trimmed().isEmpty() ? defaultPath : url.path();
    // The query is carried over still encoded, because the joined text is parsed as a URL again
    // and a decoded "&" or "#" would split it differently.
    if (url.hasQuery())
        pathAndQuery += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return QUrl(withoutTrailingSlash(logServer) + pathAndQuery);
}

} // namespace

SubmissionControl::SubmissionControl(const WindowParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
    Ui::MainWindow &ui = m_parts.ui;
    // the update menu stays out of sight until a check really finds a newer version
    ui.menuUPDATE_VERFUEGBAR->setTitle(QString());
    // A menu is hidden through its action in the menu bar. applyUpdateCheck later switches the
    // title and both visibilities together.
    ui.menuUPDATE_VERFUEGBAR->menuAction()->setVisible(false);
    ui.action_MenuAutoupdate->setVisible(false);

    connect(ui.actionContest_log_submit_now, &QAction::triggered, this, &SubmissionControl::menu_log_submit);
    connect(ui.actionLog_upload_test, &QAction::triggered, this, &SubmissionControl::menu_log_submit_test);
    connect(ui.actionLoadOECalllist, &QAction::triggered, this, &SubmissionControl::Ui_HelperUpdateCalllist);
    connect(ui.actionZEBRO_Contest_Ausschreibung, &QAction::triggered, this,
            &SubmissionControl::menu_open_zebro_contestinfo);
    connect(ui.actionShowSubmittedLogs, &QAction::triggered, this, &SubmissionControl::menu_open_submittedlog);
    connect(ui.action_MenuAutoupdate, &QAction::triggered, this, &SubmissionControl::UI_Helper_ApplicationUpdate);

    // Runs from the event loop about 100 ms later, after this constructor has returned; with this
    // object as context the call is dropped if the object is gone by then.
    QTimer::singleShot(100, this, &SubmissionControl::UI_Helper_ApplicationUpdateCheck);
}

SubmissionControl::~SubmissionControl() = default;

// --- addresses

QUrl SubmissionControl::uploadAddress() const
{
    return onLogServer(m_parts.session.contest().uploadUrl, QStringLiteral("/cgi-bin/upload.cgi"),
                       Preferences::read(m_parts.settings).logServerUrl);
}

QUrl SubmissionControl::nativeUploadAddress() const
{
    // The native copy goes straight to the preferred log server: unlike uploadAddress, a contest's
    // own server has no influence here.
    return QUrl(withoutTrailingSlash(Preferences::read(m_parts.settings).logServerUrl)
                + QStringLiteral("/cgi-bin/tirqfileupload.cgi"));
}

QUrl SubmissionControl::showAddress() const
{
    return onLogServer(m_parts.session.contest().showUrl, QStringLiteral("/cgi-bin/show.cgi"),
                       Preferences::read(m_parts.settings).logServerUrl);
}

QUrl SubmissionControl::contestInfoPage() const
{
    return QUrl(withoutTrailingSlash(Preferences::read(m_parts.settings).associationWebUrl)
                + QStringLiteral("/funkbetrieb/contests-wettbewerbe/contestshf/"));
}

QUrl SubmissionControl::callListAddress() const
{
    return QUrl(Preferences::read(m_parts.settings).callListUrl.trimmed());
}

QUrl SubmissionControl::versionSourceAddress() const
{
    return QUrl(Preferences::read(m_parts.settings).versionSourceUrl.trimmed());
}

// --- submission

QString SubmissionControl::stationCall() const
{
    // An empty result makes both submissions skip their upload.
    return m_parts.session.config().value(QStringLiteral("Stationcall")).toUpper();
}

// Removing the old file first is what gives the final check its meaning: the write callback
// returns nothing, so a file that exists afterwards must come from this call. When the old file
// cannot be removed, the callback is not run at all.
bool SubmissionControl::writtenAfresh(const QString &path, const std::function<void()> &write)
{
    // an earlier submission's file must never be sent as if it were today's log
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        LOG_WARNING("Old submission file {} cannot be replaced", path);
        return false;
    }
    write();
    if (QFileInfo::exists(path))
        return true;
    LOG_WARNING("Submission file {} was not written", path);
    return false;
}

void SubmissionControl::menu_log_submit()
{
    auto &window = static_cast<Quillontrabeck &>(m_parts.window);
    window.save_config();
    const QString contestName = m_parts.session.contest().contestName;
    // These two contests are sent as Cabrillo, the others as ADIF. Both formats use the same file
    // name, so the upload below needs no distinction.
    const bool cabrillo =
        contestName == QLatin1String("TIRQ 80/40m") || contestName == QLatin1String("TIRQ 2023 QO-100");
    const QString path = m_parts.session.saveFolder() + QStringLiteral("submitlog.tmp");
    // The references captured here stay valid because writtenAfresh runs the callback before it
    // returns.
    const bool written = writtenAfresh(path, [&window, cabrillo] {
        if (cabrillo)
            window.menu_export_cabrillo(true);
        else
            window.menu_export_adif(true);
    });
    const QString call = stationCall();
    if (written && !call.isEmpty())
        logsubmitter = startUpload(path, call, uploadAddress(), &SubmissionControl::UI_Signal_Log_submit_return);
    // Called whatever became of the export above: the native copy has its own file, its own checks
    // and its own upload.
    Helper_Submit_TIRQ_Native_File();
}

void SubmissionControl::Helper_Submit_TIRQ_Native_File()
{
    auto &window = static_cast<Quillontrabeck &>(m_parts.window);
    // The save gets the name without the ending, while the check and the upload use
    // "submittirq.tmp.TIRQ". If the save put its file under another name, writtenAfresh would find
    // nothing and the upload would be skipped.
    const QString target = m_parts.session.saveFolder() + QStringLiteral("submittirq.tmp");
    const QString path = target + QStringLiteral(".TIRQ");
    const bool written = writtenAfresh(path, [&window, &target] { window.menu_savelogstofile(target); });
    const QString call = stationCall();
    if (written && !call.isEmpty())
        logsubmitter_nativ =
            startUpload(path, call, nativeUploadAddress(), &SubmissionControl::UI_Signal_Log_submit_return_silent);
}

void SubmissionControl::menu_log_submit_test()
{
    // Uses the real upload address and the same handler as a submission, so its status appears in
    // the same box. The file is expected in the program folder and is not written here. The job is
    // tracked in logsubmitter too, so uploadsRunning counts it.
    logsubmitter = startUpload(m_parts.session.appDir() + QStringLiteral("TESTCALL.log.tmp"), QStringLiteral("TESTCALL"),
                               uploadAddress(), &SubmissionControl::UI_Signal_Log_submit_return);
}

Uploadhandler *SubmissionControl::startUpload(const QString &path, const QString &callSign, const QUrl &endpoint,
                                              void (SubmissionControl::*handler)(const QString &))
{
    LOG_INFO("Log upload of {} as {} to {}", path, callSign, endpoint.toString());
    auto *job = new Uploadhandler(path, callSign, endpoint);
    // Connected before the start, so that even a job that ends at once cannot report before anyone
    // listens.
    connect(job, &Uploadhandler::submitted, this, handler, Qt::QueuedConnection);
    m_parts.jobs.start(job);
    return job;
}

void SubmissionControl::UI_Signal_Log_submit_return(const QString &status)
{
    LOG_INFO("Log submission to server status: {}", status);
    // While closing, the status is only logged and emitted; a box would belong to a window about
    // to go.
    if (!m_closing) {
        // not modal: the log goes on while the box waits for its OK
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Log Einsendung zu ZEBRO"), status,
                                    QMessageBox::Ok, &m_parts.window);
        box->setObjectName(QStringLiteral("submitStatusBox"));
        // No pointer to the box is kept, so closing it must also free it.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    emit submissionReported(status);
}

// Opens no box, so that one submission with its two uploads shows the operator a single status.
void SubmissionControl::UI_Signal_Log_submit_return_silent(const QString &status)
{
    LOG_INFO("Native Log submission thread silent return");
    LOG_INFO("Native Log submission to server status: {}", status);
    emit nativeSubmissionReported(status);
}

bool SubmissionControl::uploadsRunning() const
{
    // The pointers turn null when a job is deleted, so a job counts as running only while it
    // exists and has not finished.
    return (logsubmitter && !logsubmitter->isFinished()) || (logsubmitter_nativ && !logsubmitter_nativ->isFinished());
}

void SubmissionControl::submitBeforeClose()
{
    // Must be set before the uploads start, since their statuses can already arrive in the event
    // loops below.
    m_closing = true;
    menu_log_submit();
    LOG_INFO("Quillontrabeck close event - Logupload completed");
    // Wait for the uploads just started, with a bound, keeping the window painted;
    // with nothing started there is nothing to wait for.
    const QDeadlineTimer deadline(CloseWaitBoundMs);
    // Each turn runs the event loop for about 10 ms and then looks again, so the end of an upload
    // is noticed quickly; with the 30000 ms bound that makes at most about 3000 turns. User input
    // is held back, so no click can start something new meanwhile.
    while (uploadsRunning() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (uploadsRunning())
        LOG_WARNING("Log upload still running after {} s: the program ends without its result",
                    CloseWaitBoundMs / 1000);
    // the statuses are queued behind the threads' ends: log them before the window goes
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SubmissionControl::shutdown()
{
    // The cast gives both pointers one type for the list. An interruption request only sets a flag
    // that the job has to look at, so this returns at once. Uploads are not asked to stop.
    for (QThread *job : {static_cast<QThread *>(updateOECalllist.data()), static_cast<QThread *>(m_versionCheck.data())}) {
        if (job)
            job->requestInterruption();
    }
}

// --- browser pages

void SubmissionControl::menu_open_zebro_contestinfo()
{
    QDesktopServices::openUrl(contestInfoPage());
}

void SubmissionControl::menu_open_submittedlog()
{
    QDesktopServices::openUrl(showAddress());
}

// --- call list

void SubmissionControl::Ui_HelperUpdateCalllist()
{
    // Only one download at a time; a further request is logged and dropped.
    if (updateOECalllist && !updateOECalllist->isFinished()) {
        LOG_INFO("Call list download already running");
        return;
    }
    auto *job = new OECalllist_Update(m_parts.session.saveFolder(), callListAddress());
    connect(job, &OECalllist_Update::done, this, &SubmissionControl::UI_Signal_OECalllistUpdate_done,
            Qt::QueuedConnection);
    updateOECalllist = job;
    m_parts.jobs.start(job);
}

void SubmissionControl::UI_Signal_OECalllistUpdate_done(const QString &status)
{
    LOG_INFO("Neue Liste der OE Rufzeichen geladen: {}", status);
    m_parts.window.statusBar()->showMessage(status, 5000);
    // The order matters: the calls are reloaded first, then the table is rebuilt and the derived
    // data refreshed from them, and listeners are told last. This also runs after a failed
    // download, as the status is only shown and not evaluated.
    m_parts.session.startup_load_oecalls();
    // the multiplier calls may have changed: their table is laid out anew
    if (auto *stats = m_parts.window.findChild<StatisticsPanel *>(QStringLiteral("statisticsPanel")))
        stats->UI_Create_stats_table();
    m_parts.session.refreshDerived();
    emit calllistUpdated(status);
}

// --- update check and update

void SubmissionControl::UI_Helper_ApplicationUpdateCheck()
{
    // A request during a running check is dropped; the running one will set the menu anyway.
    if (m_versionCheck && !m_versionCheck->isFinished())
        return;
    auto *job = new VersionCheck(versionSourceAddress());
    connect(job, &VersionCheck::checked, this, &SubmissionControl::applyUpdateCheck, Qt::QueuedConnection);
    m_versionCheck = job;
    m_parts.jobs.start(job);
}

void SubmissionControl::applyUpdateCheck(const QString &published)
{
    // An empty text means that no version was received, and it counts as "not newer", so a failed
    // check hides the menu again.
    const bool newer = !published.isEmpty() && version::isNewer(published, QLatin1String(QuillontrabeckVersion));
    if (published.isEmpty())
        LOG_INFO("No internet connection to check for new versions");
    Ui::MainWindow &ui = m_parts.ui;
    ui.action_MenuAutoupdate->setVisible(newer);
    ui.menuUPDATE_VERFUEGBAR->setTitle(newer ? UpdateMenuTitle : QString());
    ui.menuUPDATE_VERFUEGBAR->menuAction()->setVisible(newer);
    emit updateChecked(newer);
}

void SubmissionControl::UI_Helper_ApplicationUpdate()
{
    LOG_INFO("Autoupdate for platform: {} started", platformName());
    if (onWindows()) {
        // On Windows git is not used: the published version is fetched and the operator is led to
        // the web page.
        auto *job = new VersionCheck(versionSourceAddress());
        connect(job, &VersionCheck::checked, this, &SubmissionControl::updateWithPublishedVersion,
                Qt::QueuedConnection);
        m_parts.jobs.start(job);
        return;
    }
    if (m_gitUpdate)
        return; // one update at a time
    auto *git = new GitUpdate(m_parts.session.appDir(), Preferences::read(m_parts.settings).sourceRepositoryUrl, this);
    connect(git, &GitUpdate::finished, this, &SubmissionControl::gitUpdateFinished);
    // Stored before the start, so that the guard above and gitUpdateFinished already see the
    // running update.
    m_gitUpdate = git;
    git->start();
}

void SubmissionControl::updateWithPublishedVersion(const QString &published)
{
    // No answer is reported as a failure, a version that is not newer ends without a message, and
    // a newer one leads to the download question.
    if (published.isEmpty())
        return reportUpdateFailure(QStringLiteral("Keine Versionsangabe vom Server erhalten"));
    if (!version::isNewer(published, QLatin1String(QuillontrabeckVersion)))
        return;
    offerWebDownload(published, onWindows());
}

void SubmissionControl::offerWebDownload(const QString &published, bool windows)
{
    // All three texts are put in by one call, so a "%" inside the published version is not taken
    // for a placeholder. The Windows flag changes only the wording.
    const QString text = QStringLiteral("Du hast Version: %1 \nNeue verfügbare Version: %2 %3gefunden. \n Bitte von "
                                        "ZEBRO Webseite laden und installieren. Browser öffnen?")
                             .arg(QLatin1String(QuillontrabeckVersion), published,
                                  windows ? QStringLiteral("für Windows ") : QString());
    const auto answer = QMessageBox::question(&m_parts.window, QStringLiteral("Update Quillontrabeck"), text,
                                              QMessageBox::Yes | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        menu_open_zebro_contestinfo();
}

void SubmissionControl::gitUpdateFinished(const GitUpdate::Result &result)
{
    // Deleted later because this runs from the object's own signal. Until the deletion m_gitUpdate
    // stays set and a new update request is ignored.
    if (m_gitUpdate)
        m_gitUpdate->deleteLater();
    switch (result.outcome) {
    case GitUpdate::Outcome::NotACheckout: {
        // an installed program is updated from the web page, never by git
        LOG_INFO("Autoupdate: {} is no checkout of the program, offering the download page", m_parts.session.appDir());
        // The version is asked for first, so the page is offered only when it has something newer.
        auto *job = new VersionCheck(versionSourceAddress());
        connect(job, &VersionCheck::checked, this, &SubmissionControl::updateWithPublishedVersion,
                Qt::QueuedConnection);
        m_parts.jobs.start(job);
        return;
    }
    case GitUpdate::Outcome::Failed:
        return reportUpdateFailure(result.error);
    case GitUpdate::Outcome::Pulled:
        QMessageBox::information(&m_parts.window, QStringLiteral("GIT Update"),
                                 QStringLiteral("Meldungen: \n %1- \n ACHTUNG: Bei neuen Versionen ist ein Neustart "
                                                "von Quillontrabeck nötig!")
                                     .arg(result.output));
        return;
    // Shows git's own output, whereas Failed goes through the general failure message with its
    // hint to download by hand.
    case GitUpdate::Outcome::PullFailed:
        QMessageBox::information(&m_parts.window, QStringLiteral("GIT Update"),
                                 QStringLiteral("Fehler: \n %1 ").arg(result.output));
        return;
    }
}

void SubmissionControl::reportUpdateFailure(const QString &error)
{
    LOG_INFO("Autoupdate for platform: {} failed", platformName());
    QMessageBox::information(&m_parts.window, QStringLiteral("AutoUpdate fehlgeschlagen"),
                             QStringLiteral("System %1 konnte nicht automatisch aktualisiert werden. Fehler: %2\nBitte "
                                            "auf %3 oder ZEBRO Seite neue Version downloaden")
                                 .arg(platformName(), error, Preferences::read(m_parts.settings).sourceRepositoryUrl));
}
