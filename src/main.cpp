#include "base/Logging.h"
#include "app/Quillontrabeck.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    logging::setupLogging(QDir::currentPath());
    LOG_INFO("Starting Quillontrabeck Version: {}", QuillontrabeckVersion);

    QApplication app(argc, argv);
    Q_INIT_RESOURCE(window);

    // Qt's standard buttons and file dialogs in the system language, when Qt has it
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    Quillontrabeck window;
    window.show();
    return app.exec();
}
