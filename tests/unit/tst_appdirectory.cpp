// Where the program works: the folder it was started in when that holds the data
// files, otherwise (installed) a per-user folder of links to the installed data.
#include "TestSupport.h"

#include "base/AppDirectory.h"

namespace {
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestAppDirectory : public QObject {
    Q_OBJECT
private slots:
    // An installation: <prefix>/bin/quillontrabeck and <prefix>/share/quillontrabeck.
    void installedProgramWorksInTheUserFolder()
    {
        QTemporaryDir prefix, home, elsewhere;
        const QString data = prefix.filePath("share/quillontrabeck");
        writeFile(data + "/contestsettings/TIRQ_40m_80m.contest", "installed");
        writeFile(data + "/map/template.svg", "<svg/>");
        writeFile(data + "/OeCallList.txt", "installed list");
        const QString executable = prefix.filePath("bin/quillontrabeck");
        writeFile(executable, "");
        QCOMPARE(appdir::installedDataFolder(executable), QDir::cleanPath(data));

        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        const QString user = home.filePath("quillontrabeck");
        // the operator's own definition and a downloaded call list are there already
        writeFile(user + "/contestsettings/Own.contest", "own");
        writeFile(user + "/OeCallList.txt", "downloaded list");

        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path())); // started from the desktop menu: no data here
        QString error;
        const QString chosen = appdir::chooseAndEnter(executable, &error);
        const QString after = QDir::currentPath();
        QDir::setCurrent(before);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(chosen, QDir::cleanPath(user));
        QCOMPARE(after, QDir(user).canonicalPath());

        QCOMPARE(readFile(user + "/contestsettings/TIRQ_40m_80m.contest"), QByteArray("installed"));
        QVERIFY(QFileInfo(user + "/contestsettings").isDir() && !QFileInfo(user + "/contestsettings").isSymLink());
        QCOMPARE(readFile(user + "/contestsettings/Own.contest"), QByteArray("own"));
        QCOMPARE(readFile(user + "/OeCallList.txt"), QByteArray("downloaded list"));
        QCOMPARE(readFile(user + "/map/template.svg"), QByteArray("<svg/>"));

        // a file dropped by a newer installation is linked at the next start; a
        // link into an older installation that is gone is renewed
        writeFile(data + "/contestsettings/New.contest", "new");
        QVERIFY(QFile::remove(user + "/map/template.svg"));
        QVERIFY(QFile::link(prefix.filePath("gone/template.svg"), user + "/map/template.svg"));
        QVERIFY(appdir::linkDataFiles(data, user).isEmpty());
        QCOMPARE(readFile(user + "/contestsettings/New.contest"), QByteArray("new"));
        QCOMPARE(readFile(user + "/map/template.svg"), QByteArray("<svg/>"));
        qunsetenv("XDG_DATA_HOME");
    }

    // Started in a folder with the data files (the build tree, a folder of one's
    // own): it works there, as it always did.
    void folderWithDataFilesStays()
    {
        QTemporaryDir folder;
        writeFile(folder.filePath("contestsettings/TIRQ_40m_80m.contest"), "x");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        QString error;
        const QString chosen = appdir::chooseAndEnter(QStringLiteral("/nonexistent/bin/quillontrabeck"), &error);
        const QString after = QDir::currentPath();
        QDir::setCurrent(before);
        QCOMPARE(chosen, after);
        QCOMPARE(QDir(after).canonicalPath(), QDir(folder.path()).canonicalPath());
        QVERIFY(error.isEmpty());
        QVERIFY(appdir::installedDataFolder(QStringLiteral("/nonexistent/bin/quillontrabeck")).isEmpty());
    }
};

QTB_TEST_MAIN(TestAppDirectory)
#include "tst_appdirectory.moc"
