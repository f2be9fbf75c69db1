/*
 * Scores the log and shows the result in the window. The log index is synced first, then the score
 * is computed from it and the worked districts, so workeddistrictsdict must be up to date before
 * the call, as UI_Update_Statstable ensures.
 */
#include "app/Quillontrabeck.h"
#include "ui_window.h"

#include <QStatusBar>

void Quillontrabeck::calculate_score_tirq()
{
    logIndex.sync(QSOdict, logContext());
    // A missing category is passed as nullopt, which keeps it distinct from a category stored as
    // empty text.
    const std::optional<QString> category = configdict.contains(QStringLiteral("Category"))
                                                ? std::optional<QString>(configdict.value(QStringLiteral("Category")))
                                                : std::nullopt;
    const score::ScoreResult result = score::calculateScore(logIndex, contestname, workeddistrictsdict,
                                      configdict.value(QStringLiteral("OffgridTrue")), category);
    qso_mode_band_timespan = result.keySet;
    // Without a claimed score the previous value stays, and a status text, if there is one, shows
    // for 15 seconds.
    if (result.claimedScore)
        claimed_score = *result.claimedScore;
    else if (!result.statusText.isEmpty())
        statusBar()->showMessage(result.statusText, 15000);
    ui->label_score->setText(result.scoreLabel);
    ui->label_tirqresults->setText(result.details);

    const score::CwShare &cw = result.cw;
    switch (cw.visibility) {
    case score::CwShare::Shown:
        ui->progressBar_CW_QSO->setValue(cw.value);
        ui->progressBar_CW_QSO->setStyleSheet(cw.styleSheet);
        ui->label_mixed_status->setText(cw.caption);
        ui->progressBar_CW_QSO->show();
        ui->label_mixed_status->show();
        break;
    case score::CwShare::Hidden:
        ui->progressBar_CW_QSO->hide();
        ui->label_mixed_status->hide();
        break;
    // Hides the bar but leaves the caption label as it was.
    case score::CwShare::BarOnlyHidden:
        ui->progressBar_CW_QSO->hide();
        break;
    }
}
