#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

class LayeredMapRenderer;

// Pure pieces of the district map: sizing, colouring a template, rendering and
// exporting. The rendering job below strings them together on its own thread.
namespace mapupdate {

// The image size for a map dock of dockWidth x dockHeight pixels: 93 % of the
// width and 80 % of the height are available, the template's height-to-width
// ratio is kept, and the size that fits is taken, fractions dropped.
QSize mapImageSize(int dockWidth, int dockHeight, double aspectRatio);

// The template's text as the file holds it now; kept between calls and read again
// only when the file's size or modification time changed. A null array and the
// reason when it cannot be read. Call it from one thread only.
QByteArray templateText(const QString &path, QString *error = nullptr);

// The image size used when the map cannot be coloured.
inline constexpr int FallbackWidth = 400;
inline constexpr int FallbackHeight = 200;

// The style given to a coloured district or legend box.
QString fillStyle(const QString &colour);

// Whether colourDistricts() may colour the element of this id: "path_" and a
// district's code, or a legend box "band_0".."band_2".
bool isColourableId(const QString &id);

// Colours the template: the "80" districts in colour 1, then the "40" ones in
// colour 2, then those worked in both in colour 3, then the legend boxes
// "band_0".."band_2". Stops at the first missing element or when `worked` lacks
// one of the two lists and returns false; styles already set stay.
bool colourDistricts(QDomDocument &document, const QHash<QString, QStringList> &worked,
                     const QStringList &colours);

// The SVG text rendered into a transparent image of `size`, stretched over all of it.
// An empty size or unreadable text gives an image without content.
QImage renderSvg(const QByteArray &svgText, const QSize &size);

// The document as US-ASCII XML text: every other character as a numeric character
// reference, no XML declaration.
QByteArray asciiSvg(const QDomDocument &document);

enum class ExportKind { Svg, Png, None };
// ".svg" and ".png" (in any case) are written; every other name writes nothing.
ExportKind exportKind(const QString &fileName);

// The name a chosen map file is saved under: ".svg" appended when the file name
// (after the last "/") has no extension.
QString mapSaveFileName(const QString &chosen);

// The PNG export: 1000 pixels wide, the height from the aspect ratio.
QSize exportPngSize(double aspectRatio);

// Writes the coloured document to `fileName` (SVG text, or a PNG rendered from
// `svgText`), replacing the file whole. Returns an empty text on success and when
// the name asks for nothing to be written, otherwise the reason of the failure.
QString exportMap(const QDomDocument &document, const QByteArray &svgText, double aspectRatio,
                  const QString &fileName);

} // namespace mapupdate

// One map rendering. The template's text is taken when the job is created (in
// the main thread, from templateText(): unchanged files are not read again);
// colouring, rendering and the export run in the job's thread, on the job's own
// copies of the inputs. Jobs given the same renderer share its parsed template and
// the pieces it keeps drawn; a job without one draws everything itself. The
// result goes out by imageReady(), queued to the receiver's thread. Create it
// without parent and start it with start(); it
// deletes itself once its thread has finished, so it outlives its thread even when
// a newer job has replaced it (hold it in a QPointer).
class MapUpdater : public QThread {
    Q_OBJECT
public:
    MapUpdater(const QString &templatePath, const QHash<QString, QStringList> &workedDistricts,
               int width, int height, double aspectRatio, const QString &exportFileName,
               const QStringList &colours, std::shared_ptr<LayeredMapRenderer> renderer = {},
               QObject *parent = nullptr);

    // False when the template was missing or unreadable: the job then delivers no
    // image (nor does it for a template that is no valid XML).
    bool hasTemplate() const { return !m_templateText.isNull(); }

signals:
    // The finished map, one per job (none without a template).
    void imageReady(const QImage &image);
    // An export that could not be written: the file name and the reason.
    void exportFailed(const QString &fileName, const QString &reason);

protected:
    void run() override;

private:
    QString m_templatePath;
    QByteArray m_templateText;
    std::shared_ptr<LayeredMapRenderer> m_renderer;
    QDomDocument m_document; // the job's coloured copy of the template
    QHash<QString, QStringList> m_worked;
    QSize m_size;
    double m_aspectRatio;
    QString m_exportFileName;
    QStringList m_colours;
};
