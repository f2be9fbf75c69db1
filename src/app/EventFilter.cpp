#include "base/Logging.h"
#include "app/Quillontrabeck.h"
#include "stats/MapUpdater.h"
#include "ui_window.h"

#include <QEvent>

void Quillontrabeck::installEventFilters()
{
    for (QObject *watched : std::initializer_list<QObject *>{
             ui->dockWidget_map, ui->dockWidget_clock, ui->dockWidget_partialcalls, ui->dockWidget_stats,
             ui->treeWidget, ui->dockWidget_CATCW, ui->lineEdit_districtdirect, ui->lineEdit_Othercall,
             ui->lineEdit_QSORSTS, ui->lineEdit_QSORSTR, ui->lineEdit_QSOcomment})
        watched->installEventFilter(this);
}

bool Quillontrabeck::eventFilter(QObject *watched, QEvent *event)
{
    // The filter never consumes an event: the watched object still gets it.
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == ui->dockWidget_map) {
            if (!mapRenderingStarted)
                LOG_WARNING("Startup timing delay. Eventhandler firing during startup. No big issue");
            else if (!mapupdatethread || !mapupdatethread->isRunning())
                UI_updatemap_dock();
        } else if (watched == ui->dockWidget_stats) {
            UI_Helper_Create_Rate_Chart();
            UI_adjust_height_statstables();
        }
        break;
    case QEvent::Close:
        for (const auto &[action, dock] : dockActions()) {
            if (watched == dock)
                action->setChecked(false);
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (auto *field = qobject_cast<QLineEdit *>(watched)) {
            field->setStyleSheet(event->type() == QEvent::FocusIn ? QStringLiteral("QLineEdit{background : lightblue;}")
                                                                  : QStringLiteral("QLineEdit{background : transparent;}"));
        }
        break;
    default:
        // The keys of the keyboard map (F1 to F7, Insert, Escape, "#", Page Up and
        // Down, the next-item toggles, Delete) are handled here once CW keying exists.
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
