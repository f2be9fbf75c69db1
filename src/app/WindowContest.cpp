#include "base/Logging.h"
#include "app/Quillontrabeck.h"
#include "files/NativeLogFile.h"
#include "ui/dialogs/UserShowExchangelist.h"
#include "ui_window.h"


void Quillontrabeck::setContestValues(const ContestDefinition &definition, const QString &fileName)
{
    contestfilename = fileName;
    minrst = definition.minRst;
    maxrst = definition.maxRst;
    contestmodes = definition.categories;
    contestname = definition.contestName;
    mapfilename = appdir + definition.mapFileName;
    aspectratio = definition.aspectRatio;
    execname = definition.exchangeName;
    hasExecregex = definition.exchangeRegex.has_value();
    execregex = definition.exchangeRegex.value_or(QString());
    execfilename = appdir + definition.exchangeFileName;
    log_post_url = definition.uploadUrl;
    showurl = definition.showUrl;
    bands = definition.bands;
    modes = definition.modes;
    contesttimes = definition.contestTimes;
    contestinfo = definition.contestInfo;
    powercategories = {QStringLiteral("Low-Power bis 100 W"), QStringLiteral("High-Power über 100 W")};
}

void Quillontrabeck::menu_set_contesttype(const QString &contestdeffilename)
{
    if (contestdeffilename.isEmpty()) {
        // The interactive switch runs the new-contest dialog, which is not built yet.
        LOG_WARNING("New contest dialog is not available");
        return;
    }
    switchContestByName(contestdeffilename);
}

bool Quillontrabeck::switchContestByName(const QString &contestdeffilename)
{
    stopTick();
    // a definition is looked up only inside contestsettings/, whatever folder
    // part a name read from a log or config.json carries
    const QString name = nativelog::definitionBaseName(contestdeffilename);
    // read and check the whole file first: a broken file changes nothing
    const contest::DefinitionResult loaded = contest::loadDefinition(appdir + QStringLiteral("contestsettings/") + name);
    if (!loaded.ok) {
        LOG_WARNING("Contest definition {} cannot be used: {}", name, loaded.error);
        startTick();
        return false;
    }
    const ContestDefinition &definition = loaded.definition;

    setContestValues(definition, name);
    configdict.set(QStringLiteral("Contestdefinitionfile"), name);
    ui->label_contestname->setText(contestname);
    startup_load_defaultdistricts();

    ui->comboBox_QSOband->clear();
    ui->comboBox_QSOband->addItems(bands);
    ui->comboBox_QSOband_2->clear();
    ui->comboBox_QSOband_2->addItems(bands);
    UI_Helper_Update_Modes();
    UI_Helper_RSTmodechanged();

    const QString received = execname + QStringLiteral(" erhalten");
    ui->label_qsodist->setText(received);
    ui->label_exchange2->setText(received);
    ui->label_myexchange_marker->setText(QStringLiteral("Akt. ") + execname);
    ui->label_exchange_rec1->setText(definition.rstReceivedLabel);
    ui->label_exchange_rec2->setText(definition.rstReceivedLabel);
    ui->label_exchange_send1->setText(definition.rstSentLabel);
    ui->label_exchange_send2->setText(definition.rstSentLabel);

    UI_Create_stats_table();
    QSO_Wipe_QSO_fields();
    startTick();
    return true;
}

bool Quillontrabeck::switchContestOrStandard(const QString &contestdeffilename, const QString &source)
{
    const QString name = nativelog::definitionBaseName(contestdeffilename);
    if (!name.isEmpty() && contestfilename.endsWith(name))
        return true;
    if (!name.isEmpty() && switchContestByName(name))
        return true;
    LOG_WARNING("{} has no contest type definition - change to standard", source);
    return switchContestByName(ContestDefinition::standardFileName());
}

void Quillontrabeck::UI_Helper_Update_Modes()
{
    ui->comboBox_QSOmode->clear();
    ui->comboBox_QSOmode->addItems(modes);
    ui->comboBox_QSOmode_2->clear();
    ui->comboBox_QSOmode_2->addItems(modes);
    UI_Callsign_input_event();
}

void Quillontrabeck::UI_update_exchange_label()
{
    const QString code = ui->lineEdit_districtdirect->text().toUpper();
    ui->label_qsodist->setText(oedistrictsdict.contains(code) ? oedistrictsdict.value(code).name : execname);
}

void Quillontrabeck::UI_update_exchange_label2()
{
    const QString code = ui->lineEdit_OSOOEdisctrict_2->text().toUpper();
    ui->label_exchange2->setText(oedistrictsdict.contains(code) ? oedistrictsdict.value(code).name : execname);
}

void Quillontrabeck::UI_Helper_View_Exchanges()
{
    UserShowExchangelist dialog(oedistrictsdict, this);
    dialog.exec();
}
