#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class JobPool;
class LayeredMapRenderer;
class LogSession;
class MapUpdater;
class QImage;
class QLabel;
class QPoint;
class QResizeEvent;
class QWidget;

// The map dock: the district map coloured by the worked districts, rendered on a
// background job sized to the dock, and saved as SVG or PNG on request.
class MapPanel : public QObject {
    Q_OBJECT
public:
    // `root` is dockWidget_map of the window form; `jobs` keeps the rendering jobs.
    MapPanel(QWidget *root, LogSession &session, JobPool &jobs, QObject *parent = nullptr);

    // Renders the map for the dock's size; with a file name the job also saves it there.
    void UI_updatemap_dock(const QString &mapsavefilename = QString());
    void UI_Signal_Ret_Updatemap(const QImage &image);
    // Asks for a file in the save folder and saves the map there.
    void menu_savemapfile();
    void UI_Contextmenu_MapDock(const QPoint &point);

    // The band colour list (three "#RRGGBB"); takes effect at the next rendering.
    void setColours(const QStringList &colours) { m_colours = colours; }
    const QStringList &colours() const { return m_colours; }
    // Whether a rendering was ever started: resizes before it only log.
    bool renderingStarted() const { return m_renderingStarted; }
    // Whether the newest rendering job is still running.
    bool isRendering() const;

signals:
    // "Farben ändern..." in the context menu.
    void coloursRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool imageSizeChanged(const QResizeEvent *event) const;

    QWidget *m_root;
    LogSession &m_session;
    JobPool &m_jobs;
    QLabel *m_map;
    QStringList m_colours;
    // shared with the jobs: the template parsed once, the map's unchanging parts drawn once per size
    std::shared_ptr<LayeredMapRenderer> m_renderer;
    QPointer<MapUpdater> m_job; // the newest job; its thread may have ended
    bool m_renderingStarted = false;
    bool m_renderAgain = false; // asked for while a rendering ran
    QSize m_renderedSize;       // the image size of the newest job
};
