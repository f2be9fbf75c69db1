/*
 * Carries the log between the session, the autosave and named TIRQ files, and fills it with random
 * contacts for load tests. lastAutosaveFile names the file the log is tied to; it changes after a
 * successful save under a picked name or after opening a file. The restore at start may still be
 * pending when the operator acts, so opening a file finishes it first. A restore either loads the
 * contacts into the session or, when the contest is over, keeps them in a copy and leads to a new
 * contest.
 */
#include "app/Quillontrabeck.h"
#include "base/Logging.h"
#include "files/NativeLogFile.h"
#include "session/LogSession.h"
#include "ui/EntryPanel.h"
#include "ui/dialogs/UserDeleteAllDialog.h"
#include "ui_window.h"

#include <QDir>
#include <QTimer>
#include <QFileDialog>
#include <QRandomGenerator>
#include <QMessageBox>
#include <QStatusBar>

#include <algorithm>

namespace {
const QString TirqFilter = QStringLiteral("TIRQ Contestfile (*.TIRQ)");
}

void Quillontrabeck::reportWriteResult(const QString &path, const QString &error)
{
    // An empty error means the write worked. Forgetting the path here lets a later failure raise a
    // box again.
    if (error.isEmpty()) {
        m_failingFiles.remove(path);
        return;
    }
    statusBar()->showMessage(QStringLiteral("Nicht gespeichert: %1 (%2)").arg(path, error), 10000);
    // Three failed writes in a row to one path give three status messages but one box.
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
    // The box is not owned by this function after open(), so it frees itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open(); // logging goes on while the box is up
}

void Quillontrabeck::runPendingRestore()
{
    // Does nothing once the restore is done. The second test stops a nested call while
    // load_autosave is still reading.
    if (!m_session->restorePending() || m_restoreRunning)
        return;
    // Stopped first, so the timer cannot fire after the restore was done here.
    singleshottimer->stop();
    load_autosave();
}

void Quillontrabeck::showUnreadableAutosave(const QString &autosavePath, const QString &reason,
                                            const QString &keptPath, const QString &keepError, int rescued)
{
    QString text = QStringLiteral("Die Datei %1 konnte nicht gelesen werden:\n%2\n\n")
                       .arg(QDir::toNativeSeparators(autosavePath), reason);
    // An empty keptPath means the damaged file could not be set aside; the text then gives
    // keepError in place of the number of rescued contacts.
    if (!keptPath.isEmpty()) {
        text += QStringLiteral("Sie wurde unverändert aufbewahrt als\n%1\n\n%2 vollständige QSO daraus wurden "
                               "übernommen.")
                    .arg(QDir::toNativeSeparators(keptPath))
                    .arg(rescued);
    } else {
        text += keepError
            + QStringLiteral("\n\nDie Datei wird nicht überschrieben. Bitte die Datei sichern und mit "
                             "\"Speichern als...\" an anderer Stelle speichern.");
    }
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Autosave nicht lesbar"), text,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("autosaveUnreadable"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void Quillontrabeck::menu_savelogstofile(const QString &target)
{
    // The target text is resolved to one of three cases: ask for a name, write an autosave copy,
    // or write to a given path.
    const nativelog::SaveTarget resolved =
        nativelog::resolveSaveTarget(target, m_session->saveFolder(), m_session->contestFileName(), QDateTime::currentDateTimeUtc());
    switch (resolved.kind) {
    case nativelog::SaveTargetKind::Dialog: {
        const QString picked =
            QFileDialog::getSaveFileName(this, QStringLiteral("Speichere TIRQ Datei ..."), lastAutosaveFile, TirqFilter);
        save_config();
        if (picked.isEmpty())
            return;
        // The picked name is turned into a TIRQ file name, and this path is the one remembered
        // below.
        const QString path = nativelog::tirqFileName(picked);
        const bool written = m_session->writeNativeFile(path);
        // Runs even if the named file could not be written, so the autosave is attempted
        // regardless.
        m_session->autosavenow();
        if (!written)
            return; // the log stays tied to the file that still holds it
        lastAutosaveFile = path;
        writeWindowTitle();
        // Stored in the settings as well, so the name outlives this run.
        settings->setValue(QStringLiteral("lastAutosaveFile"), lastAutosaveFile);
        ui->actionSave->setEnabled(true);
        return;
    }
    case nativelog::SaveTargetKind::AutosaveCopy: {
        m_session->writeAutosaveCopy(m_session->log());
        break;
    }
    case nativelog::SaveTargetKind::Path:
        m_session->writeNativeFile(resolved.path);
        break;
    }
    // Reached by the copy and path cases; the dialog case has done its own autosave and returned.
    m_session->autosavenow();
}

void Quillontrabeck::menu_save_now()
{
    // Without a file tied to the log there is nothing to save to, and no dialog is opened.
    if (lastAutosaveFile.isEmpty())
        return;
    menu_savelogstofile(lastAutosaveFile);
    statusBar()->showMessage(QStringLiteral("Stand gespeichert in ") + lastAutosaveFile, 10000);
    m_session->autosavenow();
}

void Quillontrabeck::menu_openlogfile(const QString &givenPath)
{
    QString path = givenPath;
    // An empty path asks the operator; cancelling leaves log and restore state alone.
    if (path.isEmpty()) {
        path = QFileDialog::getOpenFileName(this, QStringLiteral("Öffne TIRQ Contest Datei..."), m_session->saveFolder(),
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

    // From here on the old log is gone. The file's configuration and contest definition are put in
    // place before its contacts are loaded.
    menu_clearallqso_noakn();
    m_session->setConfig(content.config);
    m_session->switchContestOrStandard(content.config.value(QStringLiteral("Contestdefinitionfile")),
                                       QStringLiteral("Logfile ") + path);
    const QString count = QString::number(content.log.size());
    statusBar()->showMessage(QStringLiteral("Loaded %1 entries").arg(count), 5000);
    m_session->loadLog(content.log);
    applyConfigToWindow();
    m_session->autosavenow();
    save_config();
    // The exchange field no longer counts as filled from the log that was just replaced.
    m_entry->forgetAutoFilledExchange();

    statusBar()->showMessage(QStringLiteral("Loaded %1 from %2").arg(count, path), 5000);
    // Set at the end, so a file that could not be read never becomes the target of the next save.
    lastAutosaveFile = path;
    writeWindowTitle();
    ui->actionSave->setEnabled(true);
}

void Quillontrabeck::load_autosave()
{
    // Set while the configuration and the autosave are read, so that runPendingRestore returns at
    // once if it is called meanwhile.
    m_restoreRunning = true;
    load_config();
    const QString contestDate = m_session->config().value(QStringLiteral("Contestdate"));
    const LogSession::AutosaveRestore found = m_session->readAutosaveForRestore();
    // A file that exists but cannot be read is reported; a missing one is not.
    if (found.found && !found.ok())
        showUnreadableAutosave(m_session->autosavePath(), found.error, found.keptPath, found.keepError,
                               found.log.size());
    const QsoLog &restored = found.log;
    // A damaged file counts as usable too, because its log holds the contacts that could be
    // rescued, possibly none.
    const bool usable = found.ok() || found.found;
    m_restoreRunning = false;

    // The contest date from the configuration decides: a recent contest goes on with its contacts,
    // otherwise they are not loaded into the session.
    if (nativelog::isRecentContest(contestDate, QDateTime::currentDateTime())) {
        if (usable) {
            statusBar()->showMessage(QStringLiteral("Loaded %1 entries").arg(restored.size()), 5000);
            m_session->loadLog(restored);
            // last() needs a record. Band and mode of the latest contact are selected so that the
            // operator goes on where the log stopped.
            if (!restored.isEmpty()) {
                const QsoRecord &last = restored.records().last();
                m_entry->selectBandAndMode(last.value(qso::Band), last.value(qso::Mode));
            }
            if (!found.ok())
                m_session->autosavenow(); // the rescued contacts are the new autosave.json
        } else {
            LOG_WARNING("Loading {} failed: {}", m_session->autosavePath(), found.error);
            statusBar()->showMessage(QStringLiteral("No QSO found or load error"), 5000);
        }
    } else {
        if (!restored.isEmpty()) {
            // The contest is over: its contacts stay in an autosave copy before the
            // next contact of a new contest rewrites autosave.json.
            const QString written = m_session->writeAutosaveCopy(restored);
            LOG_INFO("Contacts of the previous contest kept in {}", written);
        }
        // an old or unknown contest date leads the operator to a new contest
        QTimer::singleShot(500, this, &Quillontrabeck::UI_Helper_New_Contest_Dialog_Launcher);
    }
}

// False means the log is untouched: the dialog was cancelled, not confirmed, or the copy could not
// be written.
bool Quillontrabeck::menu_clearallqso(const QString &message)
{
    UserDeleteAllDialog dialog(message, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.confirmed())
        return false;
    LOG_WARNING("User confirmed delete QOS with OK");
    // the box promises a copy in the autosave folder; without it nothing is cleared
    if (m_session->writeAutosaveCopy(m_session->log()).isEmpty())
        return false;
    m_session->clear();
    return true;
}

// Neither asks nor writes a copy. menu_openlogfile calls it after the new file has been read in
// full.
bool Quillontrabeck::menu_clearallqso_noakn()
{
    m_session->clear();
    return true;
}

namespace {

// Random contacts on the entry tab's date, for load tests.
QsoRecord randomRecord(const QString &id, const QDate &date, const QTime &time, const QStringList &bands,
                       const QStringList &modes, const QStringList &exchanges)
{
    auto *random = QRandomGenerator::global();
    auto pick = [random](const QStringList &from) {
        // An empty list gives an empty field, since at() has no valid index there.
        return from.isEmpty() ? QString() : from.at(random->bounded(int(from.size())));
    };
    // The upper bound is excluded: digits 1 to 9 here and two or three letters below, as in
    // "OE3KX" or "OE7ABC".
    QString call = QStringLiteral("OE") + QString::number(random->bounded(1, 10));
    const int suffixLength = random->bounded(2, 4);
    for (int i = 0; i < suffixLength; ++i)
        call += QChar(char('A' + random->bounded(26)));
    const QString mode = pick(modes);
    // Voice modes get a two-digit report, as in the entry form's presets.
    const bool twoDigit = QStringList{"SSB", "FM", "AM", "DV"}.contains(mode);
    const QString report = twoDigit ? QStringLiteral("59") : QStringLiteral("599");
    // Positional like the other records: the empty text after the comment is the operator.
    return {id, date.toString(Qt::ISODate) + QLatin1Char(' ') + time.toString(QStringLiteral("HHmmss")),
            call, pick(bands), mode, report, report, pick(exchanges), QStringLiteral("Comment"),
            QString(), QStringLiteral("False"), QStringLiteral("False")};
}

// Random times of the day in ascending order: later ids get later times, as in
// a real log, so a load test sees the list in the order an operator's log has.
QVector<QTime> ascendingRandomTimes(int count)
{
    auto *random = QRandomGenerator::global();
    QVector<QTime> times;
    times.reserve(count);
    for (int i = 0; i < count; ++i)
        times.append(QTime(random->bounded(24), random->bounded(60), random->bounded(60)));
    // Equal times can occur and stay next to each other.
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace

void Quillontrabeck::debug_generate_many_QSO(int count)
{
    const QDate date = m_entry->entryDate();
    const QVector<QTime> times = ascendingRandomTimes(count);
    // Works on a copy, so nextId() counts the contacts added in this loop and the session takes
    // over the result in one step.
    QsoLog log = m_session->log();
    for (int i = 0; i < count; ++i)
        log.insert(randomRecord(log.nextId(), date, times.at(i), contest().bands, contest().modes,
                                m_session->districtCodes()));
    m_session->loadLog(log);
    m_session->autosavenow();
}

// The same contacts, each appended as its own QSO list row the way logging adds
// them, so the window's per-contact path is loaded too.
void Quillontrabeck::debug_generate_many_QSO_wind(int count)
{
    const QDate date = m_entry->entryDate();
    const QVector<QTime> times = ascendingRandomTimes(count);
    QVector<QsoRecord> records;
    // The new records are not in the log until the end, so nextId() would keep giving the same id.
    // It is asked once and counted up by hand: "41" is followed by "42".
    QString next = m_session->log().nextId();
    for (int i = 0; i < count; ++i) {
        records.append(
            randomRecord(next, date, times.at(i), contest().bands, contest().modes, m_session->districtCodes()));
        next = QString::number(next.toLongLong() + 1);
    }
    // Handed over together, after the loop, in ascending order of id and time.
    m_session->appendContacts(records);
}
