/*
 * Checks how a log is packed for upload and its receipt confirmed, how a published version is
 * fetched, read and compared, and when the program may update itself through git. Text handling is
 * tested with tables: a function ending in _data fills rows, and the function of the same name
 * runs once for each row. The fetch and the update run real processes, a small shell script and
 * the git tool, in temporary folders, so both a shell and git must be installed. Their outcomes
 * arrive as signals, which is why each spy is attached before start().
 */
#include "TestSupport.h"

#include "net/GitUpdate.h"
#include "net/UploadForm.h"
#include "net/VersionCheck.h"

#include <QProcess>
#include <QSignalSpy>

namespace {

// True only when git started, ended within 10 seconds and returned 0; a missing git program also
// ends in false.
bool git(const QString &folder, const QStringList &arguments)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    // The identity is passed on the command line so that a commit works on a machine without a
    // configured git user. These options belong to git itself and have to stand before the
    // subcommand.
    tool.start(QStringLiteral("git"), QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.org"} + arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The file is closed when the function returns, so a script written here is complete before it
    // is started. Existing content is replaced, but a missing folder is not created.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A version check whose fetch runs `script`: a missing program when the script
// is empty, no program set at all when it is "unset".
std::unique_ptr<VersionCheck> checkFetchingThrough(const QTemporaryDir &folder, const QByteArray &script)
{
    // Three cases: "unset" gives an empty program name, an empty script gives a path where no file
    // is written, and anything else is written to that path as a shell script.
    const QString program = script == "unset" ? QString() : folder.filePath("fetch");
    if (!script.isEmpty() && !program.isEmpty()) {
        writeFile(program, "#!/bin/sh\n" + script + "\n");
        // Without the execute permission the script could not be started, and every row would look
        // like a failed fetch.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The program is a static setting shared by all checks, so it is put back at once. The caller
    // starts the check only afterwards, so this relies on the constructor picking up the program.
    const QString usual = VersionCheck::fetchProgram();
    VersionCheck::setFetchProgram(program);
    auto check = std::make_unique<VersionCheck>(QUrl(QStringLiteral("http://127.0.0.1:1/version")));
    VersionCheck::setFetchProgram(usual);
    return check;
}

} // namespace

class TestUpload : public QObject {
    Q_OBJECT

private slots:
    // The server reads the fields by name and the file under its own name: the
    // call sign first, then the file without its folder, its bytes untouched.
    void multipartBodyLayout()
    {
        // The length is given because the data holds a zero byte: without it the array would end
        // after 31 bytes and lose the last two. The line starting with two dashes checks that
        // content resembling a boundary passes through unchanged.
        const QByteArray bytes("QSO: 3550 CW\r\n--not-a-boundary\n\x00\xff", 33);
        const QByteArray body = upload::multipartBody("BOUNDARY", QStringLiteral("OE1ABC"),
                                                      QStringLiteral("/home/op/logs/submitlog.tmp"), bytes);
        // The line break before the closing boundary belongs to the boundary, not to the file, so
        // the file's own bytes end exactly where they did before.
        const QByteArray expected = "--BOUNDARY\r\n"
                                    "Content-Disposition: form-data; name=\"call_sign\"\r\n\r\n"
                                    "OE1ABC\r\n"
                                    "--BOUNDARY\r\n"
                                    "Content-Disposition: form-data; name=\"logfile\"; filename=\"submitlog.tmp\"\r\n"
                                    "Content-Type: application/octet-stream\r\n\r\n"
                                    + bytes + "\r\n--BOUNDARY--\r\n";
        QCOMPARE(body, expected);
        QCOMPARE(upload::multipartContentType("BOUNDARY"), QByteArray("multipart/form-data; boundary=BOUNDARY"));
        // A boundary that also occurred in the log would make the server cut the file off at that
        // place.
        QVERIFY(!bytes.contains(upload::newBoundary(bytes)));
    }

    void replyCheck_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("confirms");
        const QByteArray digest = upload::md5Hex("the log");
        QTest::newRow("digest in lower case") << "<span class=\"md5\">" + digest + "</span>" << true;
        // The digest is compared letter by letter, and md5Hex() gives lower case, so capitals do
        // not confirm.
        QTest::newRow("digest in capitals") << "<span class=\"md5\">" + digest.toUpper() + "</span>" << false;
        QTest::newRow("no marker") << "<html>Log erhalten " + digest + "</html>" << false;
        QTest::newRow("other digest") << "md5\">" + upload::md5Hex("another log") << false;
        // 31 of the 32 digits: a matching beginning is not enough.
        QTest::newRow("digest cut short") << "md5\">" + digest.left(31) << false;
        // The right digest stands after the second marker, but only the first marker is looked at.
        QTest::newRow("first marker counts") << "md5\">" + upload::md5Hex("x") + " md5\">" + digest << false;
        QTest::newRow("empty reply") << QByteArray() << false;
    }

    void replyCheck()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, confirms);
        QCOMPARE(upload::replyConfirms(reply, "the log"), confirms);
    }

    void publishedVersion_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("version"); // empty: no version found
        QTest::newRow("double quotes") << QByteArray("# release\nversioninfo = \"1.13\"\n") << "1.13";
        QTest::newRow("windows line breaks") << QByteArray("a\r\nversioninfo = \"1.12\"\r\n") << "1.12";
        // The first matching line wins even though the second one names a higher version.
        QTest::newRow("first line counts") << QByteArray("versioninfo = \"2.0\"\nversioninfo = \"3.0\"") << "2.0";
        QTest::newRow("single quotes") << QByteArray("versioninfo = '1.13'\n") << QString();
        QTest::newRow("one quote") << QByteArray("versioninfo = \"1.13\n") << QString();
        QTest::newRow("not at line start") << QByteArray("# versioninfo = \"1.13\"\n") << QString();
        QTest::newRow("error page") << QByteArray("<html>404 Not Found</html>") << QString();
    }

    void publishedVersion()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, version);
        // A missing version and an empty text become equal here, so an empty cell in the table
        // stands for no version found.
        QCOMPARE(version::publishedVersion(file).value_or(QString()), version);
    }

    // The fetch runs in a process of its own: only an answer that begins with
    // the fetch's marker counts; a missing program, or one that answers
    // anything else, is a failed check, reported once like any other.
    void versionCheckReadsFetchingProcess_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("published");
        // The doubled backslashes leave \n for the shell's printf, which turns it into line
        // breaks. The first line is the marker, and the version file follows it.
        QTest::newRow("file fetched") << QByteArray("printf 'version file\\nversioninfo = \"1.13\"\\n'") << "1.13";
        QTest::newRow("no version line") << QByteArray("printf 'version file\\n<html></html>'") << QString();
        QTest::newRow("without the marker") << QByteArray("printf 'versioninfo = \"1.13\"\\n'") << QString();
        QTest::newRow("ends before answering") << QByteArray("exit 1") << QString();
        // An empty script leaves the program path without a file, so the process cannot start.
        QTest::newRow("no such program") << QByteArray() << QString();
        QTest::newRow("no program set") << QByteArray("unset") << QString();
    }

    void versionCheckReadsFetchingProcess()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, published);
        QTemporaryDir folder;
        const std::unique_ptr<VersionCheck> check = checkFetchingThrough(folder, script);
        QSignalSpy checked(check.get(), &VersionCheck::checked);
        check->start();
        QVERIFY(check->wait(10000));
        // Exactly one report is due by the time the thread has ended, for failures too, where the
        // version is empty.
        QCOMPARE(checked.size(), 1);
        QCOMPARE(checked.first().first().toString(), published);
    }

    // A program that ends stops a fetch that has not answered yet, by its
    // process id, instead of waiting for it.
    void versionCheckStopsFetchWhenAsked()
    {
        QTemporaryDir folder;
        // With exec the shell is replaced by sleep and keeps its process id, so stopping that id
        // ends the sleep itself. Otherwise the shell could end while its child lived on.
        const std::unique_ptr<VersionCheck> check = checkFetchingThrough(folder, "exec sleep 30");
        QSignalSpy checked(check.get(), &VersionCheck::checked);
        check->start();
        // Gives the fetch time to get under way, so that the interruption meets a running process.
        QTest::qWait(300);
        QVERIFY(check->isRunning());
        check->requestInterruption();
        // The limit is far below the 30 seconds of the sleep, so passing shows that the fetch was
        // stopped and not waited for.
        QVERIFY(check->wait(5000));
        QCOMPARE(checked.size(), 1);
        QCOMPARE(checked.first().first().toString(), QString());
    }

    void newerVersion_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << "1.12" << false;
        QTest::newRow("next") << "1.13" << true;
        QTest::newRow("older") << "1.11" << false;
        // As text "1.9" would sort after "1.12", but part by part 9 is less than 12.
        QTest::newRow("numbers, not text") << "1.9" << false;
        QTest::newRow("longer") << "1.12.1" << true;
        // A missing part counts as zero, so 1.12.0 equals 1.12.
        QTest::newRow("trailing zero") << "1.12.0" << false;
        QTest::newRow("not numbers") << "1.13-beta" << true;
    }

    void newerVersion()
    {
        QFETCH(QString, published);
        QFETCH(bool, newer);
        QCOMPARE(version::isNewer(published, QStringLiteral("1.12")), newer);
    }

    // The update resets and pulls only a checkout of the program itself; any
    // other folder keeps every change.
    void gitUpdateOnlyInProgramCheckout_data()
    {
        QTest::addColumn<QString>("origin"); // "none": no repository at all
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("fileAfter");
        QTest::newRow("installed program") << "none" << int(GitUpdate::Outcome::NotACheckout) << QByteArray("changed");
        QTest::newRow("another project") << "other" << int(GitUpdate::Outcome::NotACheckout) << QByteArray("changed");
        QTest::newRow("program checkout") << "program" << int(GitUpdate::Outcome::Pulled) << QByteArray("published");
    }

    void gitUpdateOnlyInProgramCheckout()
    {
        QFETCH(QString, origin);
        QFETCH(int, outcome);
        QFETCH(QByteArray, fileAfter);
        QTemporaryDir root;
        const QString published = root.filePath("published.git");
        const QString work = root.filePath("work");
        // Made in advance for the row without a repository; git also clones into an existing
        // folder as long as it is empty.
        QVERIFY(QDir().mkpath(work));
        if (origin != QLatin1String("none")) {
            // Not a bare repository despite its name: data.txt is written and committed in its
            // working tree. The branch name is fixed so that it does not depend on the machine's
            // git settings.
            QVERIFY(git(root.path(), {"init", "-q", "-b", "master", "published.git"}));
            QVERIFY(writeFile(published + "/data.txt", "published"));
            QVERIFY(git(published, {"add", "data.txt"}));
            QVERIFY(git(published, {"commit", "-q", "-m", "release"}));
            QVERIFY(git(root.path(), {"clone", "-q", published, work}));
            // Only the origin address changes. Files and history stay those of the program, so the
            // address alone must stop the update.
            if (origin == QLatin1String("other"))
                QVERIFY(git(work, {"remote", "set-url", "origin", "https://git.example.org/another-project"}));
        }
        QVERIFY(writeFile(work + "/data.txt", "changed"));

        // The address is given with a trailing slash while the clone's origin has none, so the
        // last row passes only if the two are still taken as the same.
        GitUpdate update(work, published + "/");
        QSignalSpy finished(&update, &GitUpdate::finished);
        update.start();
        // The update runs on after start() returns; this keeps the event loop going for up to 20
        // seconds until it reports.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        const auto result = finished.first().first().value<GitUpdate::Result>();
        QCOMPARE(int(result.outcome), outcome);
        QFile data(work + "/data.txt");
        QVERIFY(data.open(QIODevice::ReadOnly));
        // Nothing new was committed after the clone, so a pull alone would leave "changed" in
        // place. Finding "published" shows that the reset discarded the local edit, while the
        // other two rows must keep it.
        QCOMPARE(data.readAll(), fileAfter);
    }
};

QTB_TEST_MAIN(TestUpload)
#include "tst_upload.moc"
