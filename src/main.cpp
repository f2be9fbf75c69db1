#include "app/Quillontrabeck.h"
#include "base/AppDirectory.h"
#include "base/Logging.h"
#include "net/VersionCheck.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace {
const char *const Usage =
    "Aufruf: quillontrabeck [--version] [--help]\n"
    "\n"
    "Contest-Logbuch für Amateurfunkstationen.\n"
    "\n"
    "  --version, -v   Version ausgeben und beenden\n"
    "  --help, -h      Diese Hilfe ausgeben und beenden\n"
    "\n"
    "Ohne Optionen öffnet sich das Programmfenster. Gestartet in einem Ordner mit\n"
    "den Datendateien (contestsettings/) arbeitet es dort; ein installiertes\n"
    "Programm arbeitet in ~/.local/share/quillontrabeck (XDG_DATA_HOME).\n";

// --version and --help print and end before any window or file is touched.
// Returns -1 when the program is to start normally.
int handleCommandLine(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
            std::printf("Quillontrabeck %s\n", QuillontrabeckVersion);
            return 0;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    return -1;
}
} // namespace

int main(int argc, char *argv[])
{
    // the update check's fetch, in a process of its own: no window, no log file
    if (argc > 1 && !std::strcmp(argv[1], version::FetchOption))
        return version::fetchForCheck(argc, argv);
    if (const int status = handleCommandLine(argc, argv); status >= 0)
        return status;

    QString appDirError;
    const QString appDir = appdir::chooseAndEnter(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                                                  &appDirError);
    logging::setupLogging(appDir);
    LOG_INFO("Starting Quillontrabeck Version: {}", QuillontrabeckVersion);
    if (!appDirError.isEmpty())
        LOG_ERROR("Per-user folder could not be prepared: {}", appDirError);

    QApplication app(argc, argv);
    Q_INIT_RESOURCE(window);
    // the update check fetches through this program, in a process of its own
    VersionCheck::setFetchProgram(QCoreApplication::applicationFilePath());

    // Qt's standard buttons and file dialogs in the system language, when Qt has it
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    Quillontrabeck window;
    window.show();
    return app.exec();
}
