/*
 * Moves the station configuration between the session, the settings dialogs and the window's
 * controls. load_config either applies a stored configuration or starts a fresh one and opens the
 * dialog for it. Changes go into the session first, and the entry and edit panels are then filled
 * from what the session holds.
 */
#include "app/Quillontrabeck.h"

#include "app/SubmissionControl.h"
#include "base/Logging.h"
#include "contest/StationChecks.h"
#include "files/StationConfig.h"
#include "session/LogSession.h"
#include "ui/EditPanel.h"
#include "ui/EntryPanel.h"
#include "ui/StatisticsPanel.h"
#include "ui/dialogs/ManualEntryDialog.h"
#include "ui/dialogs/StationSettingsDialog.h"
#include "ui_window.h"

#include <QMessageBox>

void Quillontrabeck::load_config()
{
    if (!m_session->load_config()) {
        m_session->setConfig(stationconfig::freshConfig());
        QMessageBox::information(this, QStringLiteral("Stationskonfiguration wird geladen"),
                                 QStringLiteral("Willkommen zum Programm Quillontrabeck. Eine neue Stationkonfiguration "
                                                "wird erstellt. Weiter mit OK"));
        // An accepted dialog fills the panels and saves by itself, so this path returns without
        // calling applyConfigToWindow.
        UI_Helper_StationSettingsDialog();
        return;
    }
    applyConfigToWindow();
}

void Quillontrabeck::applyConfigToWindow()
{
    const station::OwnExchangeDisplay display = station::ownExchangeDisplay(contest().contestName, contest().exchangeName);
    const QString &shownKey = display.configKey;
    // A missing key is only logged; the rest of the configuration is still applied.
    if (!m_session->config().contains(shownKey))
        LOG_INFO("Loading wrong contest");
    m_entry->setOwnExchange(m_session->config().value(shownKey));
    m_stats->showStateTables(display.showStateTables);

    // The raw value is tested before it is read as a list. If it cannot be converted, the operator
    // selectors keep their entries.
    if (m_session->config().raw(QStringLiteral("Operatorlist")).canConvert<QStringList>())
        fillOperatorSelectors(m_session->config().list(QStringLiteral("Operatorlist")));
    else
        LOG_ERROR("Load_config Setting Operators failed");

    // An empty value leaves the menu action untouched; otherwise exactly "True" checks it and
    // other text unchecks it.
    const QString upload = m_session->config().value(QStringLiteral("LogUpload"));
    if (!upload.isEmpty())
        ui->actionSubmitLogbyEndofContest->setChecked(upload == QLatin1String("True"));
}

void Quillontrabeck::fillOperatorSelectors(const QStringList &operators)
{
    m_entry->fillOperators(operators);
    m_edit->fillOperators(operators);
}

void Quillontrabeck::save_config()
{
    m_session->save_config();
}

void Quillontrabeck::UI_Helper_StationSettingsDialog()
{
    const StationDialogChoices choices{contest().exchangeName,  station::exchangeChoices(m_session->districts()), contest().categories,
                                       LogSession::powerCategories(), station::genders(), qso::loggedOperators(m_session->log())};
    Dialog_StationSettings dialog(m_session->config(), choices, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The steps below read the configuration back from the session, so it has to be stored before
    // them. A cancelled dialog returns above and changes nothing.
    m_session->setConfig(dialog.stationConfig());
    m_entry->setOwnExchange(m_session->config().value(QStringLiteral("Mydistrict")));
    fillOperatorSelectors(m_session->config().list(QStringLiteral("Operatorlist")));
    m_submission->Ui_HelperUpdateCalllist();
    m_session->autosavenow();
    save_config();
}

// Switches between system time and manually entered QSO time, depending on the menu action. Manual
// time needs a contest date and a step in seconds from the dialog.
void Quillontrabeck::UI_Helper_UseSystemTimeforQSO()
{
    if (ui->action_UseSystemtimeforQSO->isChecked()) {
        m_entry->setManualTime(false, 0);
        return;
    }
    Dialog_Init_Customdateentry dialog(m_session->config().value(QStringLiteral("Contestdate")), this);
    if (dialog.exec() != QDialog::Accepted) {
        m_entry->setManualTime(false, 0);
        // Cancelling falls back to system time, so the action is checked again to match the entry
        // panel.
        ui->action_UseSystemtimeforQSO->setChecked(true);
        return;
    }
    m_session->setConfigValue(QStringLiteral("Contestdate"), dialog.contestDate());
    m_entry->setManualTime(true, dialog.secondsIncrement());
    // indexOf() gives -1 for a page that is not in the tab widget, and isTabEnabled(-1) is false,
    // so the tab then stays as it is.
    if (ui->tabWidget->isTabEnabled(ui->tabWidget->indexOf(ui->tab_2)))
        ui->tabWidget->setCurrentWidget(ui->tab_2);
}

void Quillontrabeck::UI_Helper_Submit_Log_by_End()
{
    m_session->setConfigValue(QStringLiteral("LogUpload"),
                              station::flagText(ui->actionSubmitLogbyEndofContest->isChecked()));
}
