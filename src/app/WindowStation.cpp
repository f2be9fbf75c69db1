#include "base/Logging.h"
#include "app/Quillontrabeck.h"
#include "contest/StationChecks.h"
#include "files/StationConfig.h"
#include "base/SafeFile.h"
#include "ui/dialogs/ManualEntryDialog.h"
#include "ui/dialogs/StationSettingsDialog.h"
#include "ui_window.h"

#include <QMessageBox>

void Quillontrabeck::load_config()
{
    const QString path = defaultSavefolder + QStringLiteral("config.json");
    const stationconfig::ConfigResult loaded = stationconfig::readConfigJson(path);
    bool usable = loaded.ok();
    if (usable) {
        configdict = loaded.config;
        usable = switchContestOrStandard(configdict.value(QStringLiteral("Contestdefinitionfile")), path);
    } else {
        LOG_WARNING("Loading config.json failed: {}", loaded.error);
    }
    if (!usable) {
        configdict = stationconfig::freshConfig();
        QMessageBox::information(this, QStringLiteral("Stationskonfiguration wird geladen"),
                                 QStringLiteral("Willkommen zum Programm Quillontrabeck. Eine neue Stationkonfiguration "
                                                "wird erstellt. Weiter mit OK"));
        UI_Helper_StationSettingsDialog();
        return;
    }
    applyConfigToWindow();
}

void Quillontrabeck::applyConfigToWindow()
{
    const station::OwnExchangeDisplay display = station::ownExchangeDisplay(contestname, execname);
    const QString &shownKey = display.configKey;
    if (!configdict.contains(shownKey))
        LOG_INFO("Loading wrong contest");
    ui->label_my_exec->setText(configdict.value(shownKey));
    ui->tableWidget_stats_oe->setVisible(display.showStateTables);
    ui->tableWidget_stats_callmultis->setVisible(display.showStateTables);

    if (configdict.raw(QStringLiteral("Operatorlist")).canConvert<QStringList>())
        fillOperatorSelectors(configdict.list(QStringLiteral("Operatorlist")));
    else
        LOG_ERROR("Load_config Setting Operators failed");

    const QString upload = configdict.value(QStringLiteral("LogUpload"));
    if (!upload.isEmpty())
        ui->actionSubmitLogbyEndofContest->setChecked(upload == QLatin1String("True"));
}

void Quillontrabeck::fillOperatorSelectors(const QStringList &operators)
{
    ui->comboBox_operator->clear();
    ui->comboBox_operator_2->clear();
    for (const QString &call : operators) {
        if (call.isEmpty())
            continue;
        ui->comboBox_operator->addItem(call.toUpper());
        ui->comboBox_operator_2->addItem(call.toUpper());
    }
}

void Quillontrabeck::save_config()
{
    configdict.set(QStringLiteral("Contestdefinitionfile"), contestfilename);
    const QString path = defaultSavefolder + QStringLiteral("config.json");
    reportWriteResult(path, safefile::writeFileAtomically(path, stationconfig::configJsonBytes(configdict)));
}

void Quillontrabeck::UI_Helper_StationSettingsDialog()
{
    const StationDialogChoices choices{execname,  station::exchangeChoices(oedistrictsdict), contestmodes,
                                       powercategories, genders, qso::loggedOperators(QSOdict)};
    Dialog_StationSettings dialog(configdict, choices, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    configdict = dialog.stationConfig();
    ui->label_my_exec->setText(configdict.value(QStringLiteral("Mydistrict")));
    fillOperatorSelectors(configdict.list(QStringLiteral("Operatorlist")));
    // The call-list download into the save folder starts here once downloading exists.
    autosavenow();
    save_config();
}

void Quillontrabeck::UI_Helper_UseSystemTimeforQSO()
{
    if (ui->action_UseSystemtimeforQSO->isChecked()) {
        ui->timeQSO->setEnabled(false);
        return;
    }
    Dialog_Init_Customdateentry dialog(configdict.value(QStringLiteral("Contestdate")), this);
    if (dialog.exec() != QDialog::Accepted) {
        ui->timeQSO->setEnabled(false);
        ui->action_UseSystemtimeforQSO->setChecked(true);
        return;
    }
    configdict.set(QStringLiteral("Contestdate"), dialog.contestDate());
    ui->timeQSO->setEnabled(true);
    if (ui->tabWidget->isTabEnabled(ui->tabWidget->indexOf(ui->tab_2)))
        ui->tabWidget->setCurrentWidget(ui->tab_2);
    Manual_Logentry_Seconds_Increment = dialog.secondsIncrement();
}

void Quillontrabeck::UI_Helper_Submit_Log_by_End()
{
    configdict.set(QStringLiteral("LogUpload"),
                   station::flagText(ui->actionSubmitLogbyEndofContest->isChecked()));
}
