#include "app/Quillontrabeck.h"
#include "stats/QsoRates.h"
#include "ui_window.h"

void Quillontrabeck::UI_Helper_Update_QSO_Rates()
{
    if (!last_logged_QSO_time.isValid())
        return;
    const rates::RateDisplay shown =
        rates::rateDisplay(last_logged_QSO_time.msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0);
    if (shown.moveBar)
        ui->progressBar_Rate_Min_since_lst_QSO->setValue(shown.barValue);
    ui->label_Rate_Min_since_lst_QSO->setText(shown.label);
    ui->progressBar_Rate_Min_since_lst_QSO->setStyleSheet(shown.styleSheet);
}

void Quillontrabeck::UI_Helper_Create_Rate_Chart()
{
    const int side = rates::chartSide(ui->tabWidget_statisticsdock->width());
    // A minimum width taken from the dock's own width would only ever let the dock
    // grow; the chart keeps its height and gives way sideways.
    ui->label_QSO_charts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    ui->label_QSO_charts->setMinimumHeight(side);
    ui->label_QSO_charts->setPixmap(QPixmap::fromImage(rates::drawRateChart(rates::hourlyCounts(QSOdict), side)));
}
