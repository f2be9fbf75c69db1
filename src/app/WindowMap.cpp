/*
 * Renders the district map in a background job and puts the result into the map dock.
 * UI_updatemap_dock hands a MapUpdater the current worked districts, colours and size, and the
 * finished image comes back by signal to UI_Signal_Ret_Updatemap. Saving takes the same route with
 * a file name added, and a colour change reaches the map through UI_Update_Statstable.
 */
#include "base/Logging.h"
#include "session/Preferences.h"
#include "app/Quillontrabeck.h"
#include "stats/MapUpdater.h"
#include "ui/dialogs/ColourDialog.h"
#include "ui_window.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

void Quillontrabeck::UI_updatemap_dock(const QString &mapsavefilename)
{
    const QSize size = mapupdate::mapImageSize(ui->dockWidget_map->width(), ui->dockWidget_map->height(), aspectratio);
    // the job deletes itself once its thread has finished
    auto *job = new MapUpdater(mapfilename, workeddistrictsdict, size.width(), size.height(), aspectratio,
                               mapsavefilename, colourlist);
    // Both signals are connected before start(), so a job that finishes quickly cannot report to
    // nobody.
    connect(job, &MapUpdater::imageReady, this, &Quillontrabeck::UI_Signal_Ret_Updatemap);
    connect(job, &MapUpdater::exportFailed, this, [this](const QString &fileName, const QString &reason) {
        QMessageBox::warning(this, QStringLiteral("Karte speichern"),
                             QStringLiteral("Die Karte konnte nicht gespeichert werden:\n%1\n%2").arg(fileName, reason));
    });
    mapupdatethread = job;
    // A job still running from an earlier call is not stopped here; the list gathers the jobs
    // while mapupdatethread points to the newest one.
    m_mapJobs.append(job);
    mapRenderingStarted = true;
    job->start();
}

void Quillontrabeck::UI_Signal_Ret_Updatemap(const QImage &image)
{
    const QPixmap pixmap = QPixmap::fromImage(image);
    // Only a real image that fails to convert is rejected, which keeps the old map on display. A
    // null image passes on and empties the label.
    if (pixmap.isNull() && !image.isNull()) {
        LOG_WARNING("Update of map failed. Timing or high CPU load {}", "image could not be converted");
        return;
    }
    ui->label_map->setPixmap(pixmap);
}

void Quillontrabeck::menu_savemapfile()
{
    QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Karte abspeichern"), defaultSavefolder,
                                                QStringLiteral("Kartengrafik (*.svg);;Kartengrafik (*.png)"));
    // A cancelled file dialog returns an empty name, which skips both the name adjustment and the
    // render job.
    if (!name.isEmpty())
        name = mapupdate::mapSaveFileName(name);
    LOG_INFO("Saving map svg to filename: {}", name);
    if (!name.isEmpty())
        UI_updatemap_dock(name);
}

void Quillontrabeck::UI_Contextmenu_MapDock(const QPoint &point)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Farben ändern..."), this, &Quillontrabeck::UI_Context_Menu_ChangeColour);
    menu.addAction(QStringLiteral("Kartengrafik speichern ..."), this, &Quillontrabeck::menu_savemapfile);
    menu.exec(ui->label_map->mapToGlobal(point));
}

void Quillontrabeck::UI_Context_Menu_ChangeColour()
{
    Dialog_Set_Colours dialog(colourlist, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    colourlist = dialog.colours();
    settings->setValue(prefkeys::Colours, colourlist);
    UI_Update_Statstable();
}
