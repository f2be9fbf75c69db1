/*
 * Exports the session's log as a Cabrillo or ADIF file. Both exports build the lines, settle the
 * path, write through writeTextLines and report the result. With submitlognow set they skip the
 * file dialog and the success message and write submitlog.tmp in the save folder; a failed write
 * is shown in either case.
 */
#include "base/Logging.h"
#include "app/Quillontrabeck.h"
#include "session/LogSession.h"
#include "files/CabrilloExport.h"
#include "files/LogExportutils.h"
#include "base/SafeFile.h"
#include "ui_window.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {
// Writes text lines in the platform's encoding and line breaks, whole or not at all.
QString writeTextLines(const QString &path, const QStringList &lines)
{
    // The text is converted completely before the file is touched, so an encoding error leaves an
    // existing file as it was. An empty return value means success.
    QByteArray bytes;
    QString error;
    if (!safefile::platformTextBytes(lines, &bytes, &error))
        return error;
    return safefile::writeFileAtomically(path, bytes);
}
} // namespace

void Quillontrabeck::menu_export_cabrillo(bool submitlognow)
{
    const QStringList lines = cabrillo::fileLines(m_session->config(), m_session->log(), contest().contestName, m_session->claimedScore());
    // The ADIF export uses the same name, so the later of two submit exports replaces the earlier
    // one.
    QString path = m_session->saveFolder() + QStringLiteral("submitlog.tmp");
    if (!submitlognow) {
        const QString picked = QFileDialog::getSaveFileName(this, QStringLiteral("Export TIRQ Log"), m_session->saveFolder(),
                                                            QStringLiteral("TIRQ Logfile (*.log)"));
        if (picked.isEmpty()) {
            LOG_WARNING("Erron in creating Cabrillo like log file");
            return;
        }
        // The name may differ from the one picked, so the messages below show this path.
        path = cabrillo::logFileName(picked);
    }
    const QString error = writeTextLines(path, lines);
    if (!error.isEmpty()) {
        LOG_WARNING("Cabrillo export to {} failed: {}", path, error);
        QMessageBox::warning(this, QStringLiteral("Logexport"), cabrillo::failureMessage(path, m_session->config(), error));
        return;
    }
    if (!submitlognow)
        QMessageBox::information(this, QStringLiteral("Logexport"),
                                 cabrillo::exportedMessage(m_session->log().size(), path, m_session->config()));
}

void Quillontrabeck::menu_export_adif(bool submitlognow)
{
    save_config();
    const QStringList lines = Loggenerator().exportadif(m_session->config(), m_session->log());
    QString path = m_session->saveFolder() + QStringLiteral("submitlog.tmp");
    if (!submitlognow) {
        const QString picked = QFileDialog::getSaveFileName(this, QStringLiteral("Export ADIF"), m_session->saveFolder(),
                                                            QStringLiteral("adi (*.adi)"));
        // An empty name means the dialog was cancelled; nothing is written or reported.
        if (picked.isEmpty())
            return;
        path = Loggenerator::adifFileName(picked);
    }
    const QString error = writeTextLines(path, lines);
    if (!error.isEmpty()) {
        // the operator must know the file is missing; the log itself is untouched
        LOG_WARNING("ADIF export to {} failed: {}", path, error);
        QMessageBox::warning(this, QStringLiteral("ADIF Export"), error);
        return;
    }
    // For a submit export, the caller sees no message after a successful write.
    if (!submitlognow)
        QMessageBox::information(this, QStringLiteral("ADIF Export erfolgreich"),
                                 Loggenerator::exportedMessage(m_session->log().size(), path));
}
