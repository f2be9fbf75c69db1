#include "app/Quillontrabeck.h"

#include "base/Logging.h"
#include "contest/NewContestRules.h"
#include "contest/StationChecks.h"
#include "session/ContestClock.h"
#include "session/LogSession.h"
#include "ui/dialogs/Start_new_contest_dialog.h"
#include "ui/dialogs/UserShowExchangelist.h"
#include "ui_window.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QString titleWith(const QString &tail)
{
    return QStringLiteral("Quillontrabeck (Version: %1) | %2").arg(QLatin1String(QuillontrabeckVersion), tail);
}

} // namespace

void Quillontrabeck::menu_set_contesttype(const QString &contestdeffilename)
{
    if (!contestdeffilename.isEmpty()) {
        switchContestByName(contestdeffilename);
        return;
    }
    // the log restored at start must not come back over the new contest's log
    runPendingRestore();

    bool accepted = false;
    {
        // no tick while the dialogs are open or the contest is half applied; one
        // fresh tick afterwards, also when the opened log switched the contest itself
        const ContestClockHold hold(*m_clock);

        if (!m_session->log().isEmpty()) {
            const auto answer = QMessageBox::question(
                this, QStringLiteral("Speichern ?"),
                QStringLiteral("Soll der aktuelle Stand in Datei: %1 \nmit %2 QSO gespeichert werden?")
                    .arg(lastAutosaveFile)
                    .arg(m_session->log().size()),
                QMessageBox::Yes | QMessageBox::Cancel);
            if (answer == QMessageBox::Yes)
                menu_savelogstofile(lastAutosaveFile); // no current file: the save dialog asks for one
        }

        const QString standard = ContestDefinition::standardFileName();
        Start_new_contest_dialog dialog(m_session->appDir(), m_session->saveFolder(),
                                        newcontest::definitionFiles(m_session->appDir()), this);
        dialog.show_future_contestfiles();
        dialog.selectContest(standard);
        dialog.setAutoUpload(m_session->config().value(QStringLiteral("LogUpload")) == QLatin1String("True"));
        if (dialog.exec() != QDialog::Accepted)
            return;

        const QString chosen = dialog.selectedContestFile();
        const contest::DefinitionResult definition =
            contest::loadDefinition(m_session->appDir() + QStringLiteral("contestsettings/") + chosen);
        if (!definition.ok) {
            // the file changed while the dialog was open; nothing is touched
            QMessageBox::warning(this, QStringLiteral("Neue Übung nicht gestartet"),
                                 QStringLiteral("Die Übungsdefinition %1 kann nicht verwendet werden: %2\n\nEs wurde "
                                                "nichts geändert.")
                                     .arg(chosen, definition.error));
            return;
        }
        // the old contest's contacts are on disk before anything replaces them
        const bool kept = !m_session->writeAutosaveCopy(m_session->log()).isEmpty();
        if (!kept && !m_session->log().isEmpty()) {
            QMessageBox::warning(this, QStringLiteral("Neue Übung nicht gestartet"),
                                 QStringLiteral("Die QSO des aktuellen Logs konnten nicht im Ordner autosave gesichert "
                                                "werden. Es wurde nichts geändert.\n\nBitte das Log zuerst mit "
                                                "\"Speichern als...\" an einer beschreibbaren Stelle sichern."));
            return;
        }
        accepted = true;
        m_session->setConfigValue(QStringLiteral("Contestdate"), dialog.contestDate().toString(QStringLiteral("yyyy-MM-dd")));
        save_config();

        if (dialog.openFileInstead()) {
            menu_openlogfile(dialog.saveFileName());
        } else {
            const QString file = dialog.saveFileName();
            lastAutosaveFile = file;
            settings->setValue(QStringLiteral("lastAutosaveFile"), lastAutosaveFile);
            menu_clearallqso_noakn();
            ui->actionSubmitLogbyEndofContest->setChecked(dialog.autoUpload());
            m_session->setConfigValue(QStringLiteral("LogUpload"), station::flagText(dialog.autoUpload()));
            writeWindowTitle();
            ui->actionSave->setEnabled(true);
        }
        // the dialog's definition is the one in effect, also over an opened log's own
        if (!switchContestByName(chosen))
            QMessageBox::warning(this, QStringLiteral("Übung nicht gewechselt"),
                                 QStringLiteral("Die Übungsdefinition %1 konnte nicht übernommen werden.").arg(chosen));
        if (!dialog.openFileInstead()) {
            // the new file holds the new contest: its configuration and an empty log
            m_session->autosavenow();
            m_session->writeNativeFile(lastAutosaveFile);
        }
        save_config();
    }
    if (accepted)
        UI_Helper_StationSettingsDialog();
}

bool Quillontrabeck::switchContestByName(const QString &contestdeffilename)
{
    const ContestClockHold hold(*m_clock);
    return m_session->switchContest(contestdeffilename);
}

void Quillontrabeck::UI_Helper_View_Exchanges()
{
    UserShowExchangelist dialog(m_session->districts(), this);
    dialog.exec();
}

void Quillontrabeck::showExchangeListProblems(const QString &path, const QStringList &problems)
{
    // a damaged list silently drops exchanges: the operator must know which file to mend
    auto *box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Austauschliste fehlerhaft"),
        QStringLiteral("Die Liste %1 konnte nicht vollständig gelesen werden:\n%2\n\nEs gelten nur die %3 "
                       "Einträge, die gelesen werden konnten.")
            .arg(QDir::toNativeSeparators(path), problems.join(QLatin1Char('\n')))
            .arg(m_session->districts().size()),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("exchangeListProblem"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void Quillontrabeck::UI_Helper_New_Contest_Dialog_Launcher()
{
    lastAutosaveFile.clear();
    writeWindowTitle();
    // unless a new date is chosen, the next start leads here again
    m_session->setConfigValue(QStringLiteral("Contestdate"), QStringLiteral("2000-01-01"));
    menu_set_contesttype();
}

void Quillontrabeck::menu_contest_set_logfolder()
{
    if (!m_session->log().isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Wechseln des Speicherordner"),
                             QStringLiteral("ACHTUNG! Ein Wechseln des Speicherordners mit Einträgen in der QSO Liste "
                                            "ist nicht möglich"));
        return;
    }
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Aktuellen Contestordner festlegen..."),
                                                             m_session->saveFolder());
    if (folder.isEmpty())
        return;
    menu_savelogstofile(QStringLiteral("Autosave"));
    m_session->setSaveFolder(QDir::fromNativeSeparators(folder));
    // the new folder's autosave.json is read before anything may overwrite it
    m_session->expectAutosaveRestore();
    LOG_INFO("Working directory has changed to: {}", folder);
    setWindowTitle(titleWith(folder));
    menu_clearallqso(QStringLiteral("Wechsel in Ordner %1").arg(folder));
    load_autosave();
}
