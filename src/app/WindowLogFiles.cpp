#include "base/Logging.h"
#include "app/Quillontrabeck.h"
#include "files/AutosaveRescue.h"
#include "files/NativeLogFile.h"
#include "base/SafeFile.h"
#include "ui_window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

namespace {
const QString TirqFilter = QStringLiteral("TIRQ Contestfile (*.TIRQ)");
}

void Quillontrabeck::reportWriteResult(const QString &path, const QString &error)
{
    if (error.isEmpty()) {
        m_failingFiles.remove(path);
        return;
    }
    LOG_ERROR("Writing {} failed: {}", path, error);
    statusBar()->showMessage(QStringLiteral("Nicht gespeichert: %1 (%2)").arg(path, error), 10000);
    if (m_failingFiles.contains(path))
        return; // the operator knows already; the status bar keeps reminding
    m_failingFiles.insert(path);
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Speichern fehlgeschlagen"),
                                QStringLiteral("Die Datei %1 konnte nicht geschrieben werden:\n%2").arg(path, error)
                                    + QStringLiteral("\n\nDie QSO bleiben im Programm erhalten. Bitte einen "
                                                       "beschreibbaren Speicherordner wählen oder mit \"Speichern als...\" "
                                                       "an anderer Stelle sichern."),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("writeFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open(); // logging goes on while the box is up
}

void Quillontrabeck::autosavenow()
{
    const QString path = defaultSavefolder + QStringLiteral("autosave.json");
    switch (m_autosaveState) {
    case AutosaveState::NotRestored:
        // the file still holds the last session's log, which the restore has not read yet
        LOG_INFO("{} is not written before the log was restored from it", path);
        return;
    case AutosaveState::Blocked:
        reportWriteResult(path, QStringLiteral("die unlesbare Datei konnte nicht beiseitegelegt werden und wird "
                                               "nicht überschrieben"));
        return;
    case AutosaveState::Restored:
        break;
    }
    reportWriteResult(path, nativelog::writeAutosave(path, QSOdict));
}

void Quillontrabeck::runPendingRestore()
{
    if (m_autosaveState != AutosaveState::NotRestored || m_restoreRunning)
        return;
    singleshottimer->stop();
    load_autosave();
}

QsoLog Quillontrabeck::keepUnreadableAutosave(const QString &autosavePath, const QString &reason)
{
    QByteArray bytes;
    QString readError;
    const QsoLog rescued =
        safefile::readFile(autosavePath, &bytes, &readError) ? nativelog::rescueRecords(bytes) : QsoLog();
    QString kept;
    QString keepError;
    const bool keptAside =
        nativelog::keepUnreadableAutosave(autosavePath, QDateTime::currentDateTimeUtc(), &kept, &keepError);
    QString text = QStringLiteral("Die Datei %1 konnte nicht gelesen werden:\n%2\n\n")
                       .arg(QDir::toNativeSeparators(autosavePath), reason);
    if (keptAside) {
        LOG_ERROR("Unreadable {} kept as {}, {} complete contacts rescued", autosavePath, kept, rescued.size());
        text += QStringLiteral("Sie wurde unverändert aufbewahrt als\n%1\n\n%2 vollständige QSO daraus wurden "
                               "übernommen.")
                    .arg(QDir::toNativeSeparators(kept))
                    .arg(rescued.size());
    } else {
        LOG_ERROR("Unreadable {} could not be kept aside: {}", autosavePath, keepError);
        m_autosaveState = AutosaveState::Blocked;
        text += keepError
            + QStringLiteral("\n\nDie Datei wird nicht überschrieben. Bitte die Datei sichern und mit "
                             "\"Speichern als...\" an anderer Stelle speichern.");
    }
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Autosave nicht lesbar"), text,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("autosaveUnreadable"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return keptAside ? rescued : QsoLog();
}

void Quillontrabeck::menu_savelogstofile(const QString &target)
{
    const nativelog::SaveTarget resolved =
        nativelog::resolveSaveTarget(target, defaultSavefolder, contestfilename, QDateTime::currentDateTimeUtc());
    switch (resolved.kind) {
    case nativelog::SaveTargetKind::Dialog: {
        const QString picked =
            QFileDialog::getSaveFileName(this, QStringLiteral("Speichere TIRQ Datei ..."), lastAutosaveFile, TirqFilter);
        save_config();
        if (picked.isEmpty())
            return;
        const QString path = nativelog::tirqFileName(picked);
        const QString error = nativelog::writeNativeFile(path, configdict, QSOdict);
        reportWriteResult(path, error);
        autosavenow();
        if (!error.isEmpty())
            return; // the log stays tied to the file that still holds it
        lastAutosaveFile = path;
        writeWindowTitle();
        settings->setValue(QStringLiteral("lastAutosaveFile"), lastAutosaveFile);
        ui->actionSave->setEnabled(true);
        return;
    }
    case nativelog::SaveTargetKind::AutosaveCopy: {
        QString written;
        const QString error = nativelog::writeAutosaveCopy(defaultSavefolder, contestfilename,
                                                           QDateTime::currentDateTimeUtc(), configdict, QSOdict, &written);
        reportWriteResult(written.isEmpty() ? nativelog::autosaveFolder(defaultSavefolder) : written, error);
        break;
    }
    case nativelog::SaveTargetKind::Path:
        reportWriteResult(resolved.path, nativelog::writeNativeFile(resolved.path, configdict, QSOdict));
        break;
    }
    autosavenow();
}

void Quillontrabeck::menu_save_now()
{
    if (lastAutosaveFile.isEmpty())
        return;
    menu_savelogstofile(lastAutosaveFile);
    statusBar()->showMessage(QStringLiteral("Stand gespeichert in ") + lastAutosaveFile, 10000);
    autosavenow();
}

void Quillontrabeck::menu_openlogfile(const QString &givenPath)
{
    QString path = givenPath;
    if (path.isEmpty()) {
        path = QFileDialog::getOpenFileName(this, QStringLiteral("Öffne TIRQ Contest Datei..."), defaultSavefolder,
                                            TirqFilter);
        if (path.isEmpty())
            return;
    }
    runPendingRestore(); // the restored log must not come back over the opened one
    // read and check the whole file before the log in memory is touched
    const nativelog::LogFileContent content = nativelog::readNativeFile(path);
    if (!content.ok()) {
        LOG_WARNING("Opening {} failed: {}", path, content.error);
        QMessageBox::warning(this, QStringLiteral("Logdatei nicht geöffnet"),
                             content.error + QStringLiteral("\n\nDas aktuelle Log bleibt unverändert."));
        return;
    }

    menu_clearallqso_noakn();
    configdict = content.config;
    QSOdict = content.log;
    switchContestOrStandard(configdict.value(QStringLiteral("Contestdefinitionfile")), QStringLiteral("Logfile ") + path);
    const QString count = QString::number(QSOdict.size());
    statusBar()->showMessage(QStringLiteral("Loaded %1 entries").arg(count), 5000);
    QSO_Update_DUPE_state();
    rebuildQsoList();
    applyConfigToWindow();
    UI_Update_Statstable();
    autosavenow();
    save_config();
    exchangeautoset = false;

    statusBar()->showMessage(QStringLiteral("Loaded %1 from %2").arg(count, path), 5000);
    lastAutosaveFile = path;
    writeWindowTitle();
    ui->actionSave->setEnabled(true);
}

void Quillontrabeck::load_autosave()
{
    m_restoreRunning = true;
    load_config();
    const QString contestDate = configdict.value(QStringLiteral("Contestdate"));
    const QString autosavePath = defaultSavefolder + QStringLiteral("autosave.json");
    const bool fileThere = QFileInfo::exists(autosavePath);
    const nativelog::LogFileContent content = nativelog::readAutosave(autosavePath);
    QsoLog restored = content.log;
    if (!content.ok() && fileThere) {
        // never overwrite an autosave.json that could not be read: it may be all the operator has
        LOG_WARNING("Loading {} failed: {}", autosavePath, content.error);
        restored = keepUnreadableAutosave(autosavePath, content.error);
    }
    const bool usable = content.ok() || fileThere;
    if (m_autosaveState == AutosaveState::NotRestored)
        m_autosaveState = AutosaveState::Restored;
    m_restoreRunning = false;

    if (nativelog::isRecentContest(contestDate, QDateTime::currentDateTime())) {
        if (usable) {
            QSOdict = restored;
            statusBar()->showMessage(QStringLiteral("Loaded %1 entries").arg(QSOdict.size()), 5000);
            QSO_Update_DUPE_state();
            rebuildQsoList();
            if (!QSOdict.isEmpty()) {
                const QsoRecord &last = QSOdict.records().last();
                if (bands.contains(last.value(qso::Band)))
                    ui->comboBox_QSOband->setCurrentText(last.value(qso::Band));
                if (modes.contains(last.value(qso::Mode)))
                    ui->comboBox_QSOmode->setCurrentText(last.value(qso::Mode));
            }
            if (!content.ok())
                autosavenow(); // the rescued contacts are the new autosave.json
        } else {
            LOG_WARNING("Loading {} failed: {}", autosavePath, content.error);
            statusBar()->showMessage(QStringLiteral("No QSO found or load error"), 5000);
        }
    } else if (!restored.isEmpty()) {
        // The contest is over: its contacts stay in an autosave copy before the
        // next contact of a new contest rewrites autosave.json.
        QString written;
        const QString error = nativelog::writeAutosaveCopy(defaultSavefolder, contestfilename,
                                                           QDateTime::currentDateTimeUtc(), configdict, restored,
                                                           &written);
        reportWriteResult(written, error);
        LOG_INFO("Contacts of the previous contest kept in {}", written);
        // UI_Helper_New_Contest_Dialog_Launcher starts the new-contest flow here
        // (500 ms later) once the new-contest dialog exists.
    }
    UI_Update_Statstable();
}
