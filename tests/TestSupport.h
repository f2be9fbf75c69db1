#pragma once

// Shared set-up for the test executables: every test runs in a temporary
// application directory holding a copy of the shipped data files, with its own
// preference store, so nothing touches the user's real settings or files.
// Usable by the tests of the lower floors too: nothing here needs Qt Widgets
// unless the test links them.

#include "files/StationConfig.h"
#include "net/VersionCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace testsupport {

// The file's bytes, empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        QFile::copy(source, target);
    }
}

// A fresh application directory (the working directory) with the shipped data.
// It is also the save folder and holds a config.json of a contest running today,
// so the restore one second after start opens no dialog; tests of a first start
// remove it.
class AppDir {
public:
    AppDir()
    {
        copyTree(QStringLiteral(QTB_DATA_DIR), m_dir.path());
        QDir::setCurrent(m_dir.path());
        ConfigDict config = stationconfig::freshConfig();
        config.set(QStringLiteral("Contestdate"), QDate::currentDate().toString(Qt::ISODate));
        QFile file(m_dir.filePath(QStringLiteral("config.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(stationconfig::configJsonBytes(config));
    }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_dir;
};

// Points the native preference store at a temporary folder for the whole run.
inline QTemporaryDir &isolatePreferences()
{
    static QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    return store;
}

inline void clearPreferences()
{
    QSettings(QStringLiteral("Quillontrabeck"), QStringLiteral("Quillontrabeck")).clear();
}

// The one child of `parent` of type T called `name` (a widget of the window's
// form or an action), found the way an operator's tool would: by object name.
// A missing or ambiguous name fails the test and gives nullptr.
template <typename T>
T *child(const QObject *parent, const char *name)
{
    const QList<T *> found = parent->findChildren<T *>(QString::fromLatin1(name));
    if (found.size() == 1)
        return found.first();
    const QByteArray message = QByteArray(found.isEmpty() ? "no child " : "several children ")
                               + T::staticMetaObject.className() + " named " + name;
    QTest::qFail(message.constData(), __FILE__, __LINE__);
    return nullptr;
}

// A window made inside a test executable runs its update check's fetch through
// the program, as the program does itself, not through the test executable.
inline void fetchVersionsThroughProgram()
{
    VersionCheck::setFetchProgram(QStringLiteral(QTB_TEST_BINARY_DIR "/quillontrabeck"));
}

} // namespace testsupport

// A test that links the widgets gets a QApplication and the window's resources;
// a test of the lower floors has no Qt Widgets to link, and a QGuiApplication is
// what painting a map image or reading a font needs.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#define QTB_TEST_APPLICATION QApplication
#define QTB_TEST_RESOURCES() Q_INIT_RESOURCE(window)
#else
#include <QGuiApplication>
#define QTB_TEST_APPLICATION QGuiApplication
#define QTB_TEST_RESOURCES()
#endif

// QTEST_MAIN with the preference store isolated before anything reads it.
#define QTB_TEST_MAIN(TestClass)                                                                   \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        qputenv("XDG_SESSION_TYPE", "x11");                                                        \
        QTB_TEST_APPLICATION app(argc, argv);                                                      \
        QTB_TEST_RESOURCES();                                                                      \
        testsupport::isolatePreferences();                                                         \
        testsupport::fetchVersionsThroughProgram();                                                \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
