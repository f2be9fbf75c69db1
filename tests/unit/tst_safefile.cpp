/*
 * Checks that writing a file atomically either succeeds completely or leaves the old file as it
 * was, even when the disk runs full. The run mounts a tmpfs of 16 pages, and each row empties it,
 * puts an old file in place if wanted, and fills the rest up to a chosen number of free pages.
 * Then the payload is written and the target, the error text and the directory listing are
 * compared. Without root rights or a working mount the whole run is skipped.
 */
#include "TestSupport.h"

#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// tmpfs hands out whole pages, so free space only comes in these steps
constexpr qint64 page = 4096;
constexpr qint64 volumeSize = 16 * page;

// The bytes repeat every 61 places, and 61 does not divide 4096, so successive pages start at
// different values (4096 leaves 9). A lost, swapped or repeated page therefore shows in a
// comparison. Different seeds keep old and new contents apart.
QByteArray pattern(qint64 size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 61);
    return bytes;
}

using testsupport::readAll;

// QFile buffers its writes, so write() may report all bytes although the disk has no room for
// them. flush() hands them to the system, and its result shows such a failure.
bool writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

// Writes on a nearly full file system: a small tmpfs is mounted for the run.
class TestSafeFile : public QObject {
    Q_OBJECT

private slots:
    // QSKIP in initTestCase() skips the other test functions as well, so none of them runs without
    // the small volume.
    void initTestCase()
    {
#ifdef Q_OS_UNIX
        if (geteuid() != 0)
            QSKIP("mounting a small tmpfs needs root");
#else
        QSKIP("mounting a small tmpfs needs Linux");
#endif
        QVERIFY(m_dir.isValid());
        m_mount = m_dir.filePath(QStringLiteral("volume"));
        QVERIFY(QDir().mkpath(m_mount));
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=%1").arg(volumeSize), QStringLiteral("tmpfs"),
                                              m_mount});
        // Three failures are told apart from success: mount did not start or finish in time, it
        // crashed, or it ended with an error code.
        if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
            const QString reason = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
            m_mount.clear();
            QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs: %1").arg(reason)));
        }
        m_mounted = true;
        // The free space in fullDisk() is calculated from volumeSize, so the volume must really
        // have that size.
        QCOMPARE(QStorageInfo(m_mount).bytesTotal(), volumeSize);
    }

    void cleanupTestCase()
    {
        if (!m_mounted)
            return;
        // The volume has to be unmounted before m_dir is destroyed, since QTemporaryDir then
        // removes the directory that holds the mount point.
        QProcess umount;
        umount.start(QStringLiteral("umount"), {m_mount});
        umount.waitForFinished(10000);
    }

    void fullDisk_data()
    {
        QTest::addColumn<qint64>("freePages");
        QTest::addColumn<qint64>("payloadSize");
        QTest::addColumn<bool>("withOld");

        // a payload up to 16 KB sits in Qt's write buffer until the file is closed
        const struct {
            qint64 free;
            qint64 size;
            bool old;
        } rows[] = {
            {1, 100, true},     {1, 4096, true},  {1, 4097, true},  {1, 5000, true},  {1, 16000, true},
            {2, 8192, true},    {2, 8193, true},  {2, 12000, true}, {2, 16384, true}, {2, 16385, true},
            {2, 40000, true},   {3, 16000, true}, {0, 1, true},     {2, 12000, false}, {6, 20000, true},
        };
        for (const auto &row : rows) {
            QTest::addRow("%lld pages free, %lld bytes%s", row.free, row.size, row.old ? "" : ", no old file")
                << row.free << row.size << row.old;
        }
    }

    // Either every byte of the payload reached the file, or the write failed and
    // the previous file is untouched; no temporary file remains either way.
    void fullDisk()
    {
        QFETCH(qint64, freePages);
        QFETCH(qint64, payloadSize);
        QFETCH(bool, withOld);

        QDir volume(m_mount);
        // The previous row leaves its files behind. Hidden ones are listed too, since a leftover
        // temporary file would otherwise take up space unnoticed.
        for (const QString &name : volume.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            QVERIFY(volume.remove(name));
        const QString target = volume.filePath(QStringLiteral("autosave.json"));
        const QString filler = volume.filePath(QStringLiteral("filler"));
        const QByteArray old = pattern(3000, 'a');
        if (withOld)
            QVERIFY(writePlain(target, old));
        // The 3000 old bytes take one whole page. With an old file and one free page the filler
        // gets 65536 - 4096 - 4096 - 100 = 57244 bytes, which take 14 pages, and 14 + 1 + 1 makes
        // 16.
        const qint64 used = withOld ? page : 0;
        // the filler ends mid-page on purpose: its last page counts as used all the same
        QVERIFY(writePlain(filler, pattern(volumeSize - used - freePages * page - 100, 'F')));
        // Checked before the write under test, so that a wrong fill level is not taken for an
        // error of the writer.
        QCOMPARE(QStorageInfo(m_mount).bytesAvailable(), freePages * page);

        const QByteArray payload = pattern(payloadSize, 'A');
        // An empty string means success, any other text is the error message.
        const QString error = safefile::writeFileAtomically(target, payload);

        // whatever fits into the free pages must be written
        if (payloadSize <= freePages * page)
            QVERIFY2(error.isEmpty(), qPrintable(error));
        if (error.isEmpty()) {
            QCOMPARE(QFileInfo(target).size(), payloadSize);
            QVERIFY(readAll(target) == payload);
        } else {
            // The message must name the target, in the notation of the platform.
            QVERIFY2(error.contains(QDir::toNativeSeparators(target)), qPrintable(error));
            if (withOld)
                QVERIFY(readAll(target) == old);
            else
                QVERIFY(!QFileInfo::exists(target));
        }
        // The listing is sorted by name, hence the prepend. Any further file, such as a temporary
        // one, makes the lists differ.
        QStringList expected{QStringLiteral("filler")};
        if (withOld || error.isEmpty())
            expected.prepend(QStringLiteral("autosave.json"));
        QCOMPARE(volume.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
    }

private:
    QTemporaryDir m_dir;
    QString m_mount;
    // Set only after a successful mount, so that cleanupTestCase() does not try to unmount after a
    // skip.
    bool m_mounted = false;
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
