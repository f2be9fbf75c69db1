#include "ui/MapPanel.h"

#include "base/Logging.h"
#include "session/JobPool.h"
#include "session/LogSession.h"
#include "session/Preferences.h"
#include "stats/LayeredMapRenderer.h"
#include "stats/MapUpdater.h"
#include "ui/FormWidgets.h"

#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QResizeEvent>

MapPanel::MapPanel(QWidget *root, LogSession &session, JobPool &jobs, QObject *parent)
    : QObject(parent)
    , m_root(root)
    , m_session(session)
    , m_jobs(jobs)
    , m_map(form::widget<QLabel>(root, QStringLiteral("label_map")))
    , m_colours(Preferences::defaultColours())
    , m_renderer(std::make_shared<LayeredMapRenderer>())
{
    // the picture follows the dock's size, never the other way round: a label
    // sized by its pixmap would make the dock grow with every rendering
    m_map->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_map->setMinimumSize(1, 1);
    m_map->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_map, &QWidget::customContextMenuRequested, this, &MapPanel::UI_Contextmenu_MapDock);
    root->installEventFilter(this);
}

bool MapPanel::isRendering() const
{
    return m_job && m_job->isRunning();
}

void MapPanel::UI_updatemap_dock(const QString &mapsavefilename)
{
    // one rendering at a time: requests while one runs become a single one after it,
    // with the worked districts and the dock size of that moment
    if (mapsavefilename.isEmpty() && isRendering()) {
        m_renderAgain = true;
        return;
    }
    const double aspectRatio = m_session.contest().aspectRatio;
    const QSize size = mapupdate::mapImageSize(m_root->width(), m_root->height(), aspectRatio);
    // the job pool keeps the job until its thread has finished
    auto *job = new MapUpdater(m_session.mapFile(), m_session.workedDistricts(), size.width(), size.height(),
                               aspectRatio, mapsavefilename, m_colours, m_renderer);
    connect(job, &MapUpdater::imageReady, this, &MapPanel::UI_Signal_Ret_Updatemap);
    connect(job, &QThread::finished, this, [this, job] {
        if (job == m_job && m_renderAgain) {
            m_renderAgain = false;
            UI_updatemap_dock();
        }
    });
    connect(job, &MapUpdater::exportFailed, this, [this](const QString &fileName, const QString &reason) {
        QMessageBox::warning(m_root, QStringLiteral("Karte speichern"),
                             QStringLiteral("Die Karte konnte nicht gespeichert werden:\n%1\n%2").arg(fileName, reason));
    });
    m_job = job;
    m_renderedSize = size;
    m_renderingStarted = true;
    m_jobs.start(job);
}

void MapPanel::UI_Signal_Ret_Updatemap(const QImage &image)
{
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (pixmap.isNull() && !image.isNull()) {
        LOG_WARNING("Update of map failed. Timing or high CPU load {}", "image could not be converted");
        return;
    }
    m_map->setPixmap(pixmap);
}

void MapPanel::menu_savemapfile()
{
    QString name = QFileDialog::getSaveFileName(m_root, QStringLiteral("Karte abspeichern"), m_session.saveFolder(),
                                                QStringLiteral("Kartengrafik (*.svg);;Kartengrafik (*.png)"));
    if (!name.isEmpty())
        name = mapupdate::mapSaveFileName(name);
    LOG_INFO("Saving map svg to filename: {}", name);
    if (!name.isEmpty())
        UI_updatemap_dock(name);
}

void MapPanel::UI_Contextmenu_MapDock(const QPoint &point)
{
    QMenu menu(m_root);
    menu.addAction(QStringLiteral("Farben ändern..."), this, &MapPanel::coloursRequested);
    menu.addAction(QStringLiteral("Kartengrafik speichern ..."), this, &MapPanel::menu_savemapfile);
    menu.exec(m_map->mapToGlobal(point));
}

bool MapPanel::imageSizeChanged(const QResizeEvent *event) const
{
    // a resize that leaves the image as it is (the layout settling at start, a
    // few pixels of the dock) needs no new rendering of the same picture
    const double ratio = m_session.contest().aspectRatio;
    const QSize now = mapupdate::mapImageSize(event->size().width(), event->size().height(), ratio);
    const QSize before = mapupdate::mapImageSize(event->oldSize().width(), event->oldSize().height(), ratio);
    return now != before || now != m_renderedSize;
}

bool MapPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_root && event->type() == QEvent::Resize) {
        if (!m_renderingStarted)
            LOG_WARNING("Startup timing delay. Eventhandler firing during startup. No big issue");
        else if (!isRendering() && imageSizeChanged(static_cast<QResizeEvent *>(event)))
            UI_updatemap_dock();
    }
    // the dock still gets its resize
    return QObject::eventFilter(watched, event);
}
