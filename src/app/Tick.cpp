/*
 * Drives the window's periodic work: a worker thread emits ticks, and each one refreshes the QSO
 * rates, the clocks and the contest timer and autosaves when a submission is due.
 */
#include "session/Backgroundworker.h"
#include "app/Quillontrabeck.h"
#include "ui_window.h"

void Quillontrabeck::startTick()
{
    auto *worker = new Backgroundworker(this);
    // a replaced worker lives until its thread has finished
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Queued, so the slot touches the widgets in the window's thread and not in the worker's.
    connect(worker, &Backgroundworker::tick, this, &Quillontrabeck::UI_Signal_Update, Qt::QueuedConnection);
    backgroundthread = worker;
    worker->start();
}

void Quillontrabeck::stopTick()
{
    if (backgroundthread)
        backgroundthread->stop();
}

void Quillontrabeck::UI_Signal_Update(const QString &)
{
    UI_Helper_Update_QSO_Rates();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (ui->action_UseSystemtimeforQSO->isChecked())
        ui->timeQSO->setDateTime(now);
    ui->label_clockdock->setText(now.toString(QStringLiteral("HH:mm:ss")));

    const periods::ContestStatus status = periods::contestStatus(
        now, contesttimes, contestname, ui->actionSubmitLogbyEndofContest->isChecked());
    // An empty text leaves the last one standing.
    if (!status.text.isEmpty())
        ui->label_contesttimer->setText(status.text);
    // With submissionsDue at 0 nothing is saved.
    for (int due = 0; due < status.submissionsDue; ++due) {
        menu_savelogstofile(QStringLiteral("Autosave"));
        // On the contest day (local date equals Contestdate) menu_log_submit
        // sends the log here once uploading exists.
    }
}

QString Quillontrabeck::Utils_Check_QSO_in_Timesegment(const QString &timestamp) const
{
    return periods::periodNumber(timestamp, contesttimes);
}
