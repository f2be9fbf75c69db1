/*
 * Checks how contacts are won back from a damaged autosave file and how an unreadable file is
 * moved out of the way. For the rescue, a log of thirteen contacts is written by
 * nativelog::autosaveBytes, then cut or altered, and what nativelog::rescueRecords returns is
 * compared with the original log; a few inputs are written by hand. The other tests work on real
 * files in temporary folders and look at the new name, at files that already hold that name and at
 * the error text when the move fails.
 */
#include "TestSupport.h"

#include "files/AutosaveRescue.h"
#include "files/NativeLogFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <algorithm>

namespace {

// Thirteen contacts; some comments need escapes (umlaut, emoji, quotation
// marks, backslash), so cuts can fall inside an escape sequence, and some hold
// brackets and commas that only count outside a text.
QsoLog contestLog()
{
    QsoLog log;
    // Records 0, 4, 8 and 12 get the greeting, 2, 6 and 10 the text with brackets, and the odd
    // ones no comment.
    for (int i = 0; i < 13; ++i) {
        QString comment;
        if (i % 4 == 0)
            comment = QStringLiteral("Grüße \"Max\" \U0001F600");
        else if (i % 4 == 2)
            comment = QStringLiteral("Zitat: \"],[{\" C:\\");
        // The times are one second apart: 1500 + i gives 071500 for record 0 and 071512 for record
        // 12. Records 7 and 3 also fill the last two fields, which are empty elsewhere.
        log.insert({QString::number(i), QStringLiteral("2023-05-01 07%1").arg(1500 + i), QStringLiteral("OE3A%1").arg(i),
                    "80", "SSB", "59", "59", "AM", comment, "OE1XYZ", i == 7 ? "DUPE" : "", i == 3 ? "PLS" : ""});
    }
    return log;
}

// Where each record's closing bracket ends: the last "]" before the next key.
QVector<qsizetype> recordEnds(const QByteArray &bytes, const QsoLog &log)
{
    QVector<qsizetype> ends;
    for (qsizetype i = 1; i <= log.size(); ++i) {
        // The key of the next record is searched, not the next bracket, because comments contain
        // brackets too. The last record has no successor, so the search starts from the end of the
        // bytes.
        const qsizetype next = i < log.size() ? bytes.indexOf("\"" + log.ids().at(i).toLatin1() + "\": [") : bytes.size();
        // Adding 1 gives the number of bytes needed to include the bracket, which can be compared
        // directly with the length of a cut.
        ends.append(bytes.lastIndexOf(']', next) + 1);
    }
    return ends;
}

using testsupport::readAll;

// A failing check returns from this helper only; the failure is recorded, but the calling test
// runs on.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// The rescue is tested from two sides: everyCutKeepsTheCompleteRecords works out the expected
// number from byte positions, while damagedFile names the expected ids for each kind of damage.
class TestAutosaveRescue : public QObject {
    Q_OBJECT
private slots:
    // Every possible cut of a written file: exactly the records whose closing
    // bracket lies before the cut come back, unchanged and in order.
    void everyCutKeepsTheCompleteRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray written = nativelog::autosaveBytes(contestLog());
        QTest::newRow("as written") << written;
        // Existing CR LF pairs are reduced to LF first, otherwise they would end up as CR CR LF.
        // The record ends are computed from the bytes of each row, so the shifted positions are
        // still right.
        QTest::newRow("CR LF line breaks") << QByteArray(written).replace("\r\n", "\n").replace("\n", "\r\n");
    }
    void everyCutKeepsTheCompleteRecords()
    {
        QFETCH(QByteArray, bytes);
        const QsoLog original = contestLog();
        const QVector<qsizetype> ends = recordEnds(bytes, original);
        // Both limits are tested: 0 is an empty file and bytes.size() the whole one with thirteen
        // records.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            const QsoLog rescued = nativelog::rescueRecords(bytes.left(cut));
            // If a record's bracket is byte 99, its end is 100: a cut of 99 bytes loses the record
            // and one of 100 keeps it.
            const qsizetype complete = std::count_if(ends.begin(), ends.end(), [cut](qsizetype end) { return end <= cut; });
            QVERIFY2(rescued.size() == complete, qPrintable(QStringLiteral("cut at byte %1: %2 records instead of %3")
                                                                 .arg(cut).arg(rescued.size()).arg(complete)));
            QCOMPARE(rescued.records(), original.records().mid(0, complete));
        }
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expectedIds");

        const QsoLog original = contestLog();
        const QByteArray written = nativelog::autosaveBytes(original);
        const QStringList all = QStringList(original.ids());
        // Twelve ids, "0" to "11".
        const QStringList upTo11 = all.mid(0, 12);
        // A cut at this position falls inside record 12, before its bracket, so that record is
        // incomplete.
        const qsizetype inRecord12 = written.indexOf("\"OE3A12\"");

        QTest::newRow("valid file") << written << all;
        QTest::newRow("byte-order mark") << "\xef\xbb\xbf" + written << all;
        QTest::newRow("garbage after the object") << written + "\n}}x" << all;
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("only blanks") << QByteArray(" \n\t") << QStringList();
        QTest::newRow("empty log") << QByteArray("{}") << QStringList();
        // Text before the opening brace spoils the whole file, even though the second line looks
        // like the start of a log.
        QTest::newRow("garbage") << QByteArray("Das ist kein Log\n{\"0\": [") << QStringList();
        QTest::newRow("zeros only (crash before the data reached the disk)") << QByteArray(4096, '\0') << QStringList();
        QTest::newRow("zeros after the cut") << written.left(inRecord12) + QByteArray(300, '\0') << upTo11;
        QTest::newRow("a list instead of an object") << QByteArray("[\"0\", \"1\"]") << QStringList();

        QsoLog shortRecord = original;
        // The id exists already, so this replaces record 5 by one that lacks its last text. Such a
        // record is dropped whole, and those after it are still expected.
        shortRecord.insert(original.value("5").mid(0, 11));
        QStringList without5 = all;
        without5.removeOne("5");
        QTest::newRow("a record of eleven texts") << nativelog::autosaveBytes(shortRecord) << without5;
        // Only the key changes; the first text in the record is still "5", and the two have to
        // agree.
        QTest::newRow("key and first text differ") << QByteArray(written).replace("\"5\": [", "\"55\": [") << without5;
        // With the quotation marks the pattern fits one call sign only, and the 5 that replaces it
        // is a JSON number.
        QTest::newRow("a number among the texts")
            << QByteArray(written).replace("\"OE3A5\"", "5") << without5;
        QTest::newRow("a nested list among the texts")
            << QByteArray(written).replace("\"OE3A5\"", "[\"OE3A5\"]") << without5;
        // Entries 0 and 1 are well-formed JSON but not lists; they have to be stepped over so that
        // records 2 to 12 are still found.
        QTest::newRow("a record that is a text") << QByteArray("{\"0\": \"0\", \"1\": {\"1\": []}, ")
                + written.mid(written.indexOf("\"2\": [")) << all.mid(2);

        // a record written twice: the first one stays
        QsoLog withExtra = original;
        withExtra.insert({"13", "2023-05-01 080000", "OE9ZZZ", "40", "CW", "599", "599", "W", "", "", "", ""});
        // The replacement changes both the key and the first text of the extra record, so it is
        // valid in itself and only its id is a repeat. The comparison of the values then shows
        // that the original record 3 won.
        QTest::newRow("an id twice") << nativelog::autosaveBytes(withExtra).replace("\"13\"", "\"3\"") << all;

        // without the separator nothing after it can be trusted
        const QByteArray brokenSeparator = QByteArray(written).replace(written.indexOf("\"7\": [") - 4, 4, QByteArray(4, '\0'));
        // The four bytes before key 7 are zeros, so ids 0 to 6 remain and the intact records
        // behind them are given up.
        QTest::newRow("separator after record 6 destroyed") << brokenSeparator << all.mid(0, 7);
        // A reader that called itself for each level could run out of stack on 100000 brackets.
        QTest::newRow("deep nesting") << "{\"0\": " + QByteArray(100000, '[') << QStringList();
        QTest::newRow("unclosed text") << "{\"0\": [\"" + QByteArray(1000, 'x') << QStringList();
    }
    void damagedFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expectedIds);
        const QsoLog original = contestLog();
        const QsoLog rescued = nativelog::rescueRecords(bytes);
        // Comparing the lists checks the order of the ids as well as which ones came back.
        QCOMPARE(QStringList(rescued.ids()), expectedIds);
        for (const QString &id : expectedIds)
            QCOMPARE(rescued.value(id), original.value(id));
    }

    void keepAside()
    {
        QTemporaryDir dir;
        const QString autosave = dir.filePath("autosave.json");
        // A fixed time makes the name predictable. 14:05:07 UTC is 16:05:07 in the zone two hours
        // ahead that is used below, and both have to give the same name.
        const QDateTime now(QDate(2024, 3, 9), QTime(14, 5, 7), QTimeZone::utc());
        const QString expected = dir.filePath("autosave-unlesbar-2024-03-09 14-05-07.json");
        QCOMPARE(nativelog::unreadableAutosavePath(autosave, now), expected);
        // the name is in UTC whatever zone the time comes in
        QCOMPARE(nativelog::unreadableAutosavePath(autosave, now.toTimeZone(QTimeZone(7200))), expected);
        // A bare file name stays bare; no folder is put in front of it.
        QCOMPARE(nativelog::unreadableAutosavePath("autosave.json", now), QString("autosave-unlesbar-2024-03-09 14-05-07.json"));

        // an earlier kept file of the same second is not touched
        writeRaw(expected, "older");
        writeRaw(autosave, "{\"0\": [");
        QString kept;
        QString error;
        QVERIFY2(nativelog::keepUnreadableAutosave(autosave, now, &kept, &error), qPrintable(error));
        // The plain name is taken, so counting starts with the suffix 2.
        QCOMPARE(kept, dir.filePath("autosave-unlesbar-2024-03-09 14-05-07-2.json"));
        QCOMPARE(readAll(kept), QByteArray("{\"0\": ["));
        QCOMPARE(readAll(expected), QByteArray("older"));
        // The file is moved, not copied.
        QVERIFY(!QFile::exists(autosave));

#ifdef Q_OS_UNIX
        // a link pointing nowhere is taken as well: renaming onto it would replace it
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("autosave-unlesbar-2024-03-09 14-05-07-3.json")));
        // QFileInfo::exists follows links and calls this one missing, so testing for existence
        // alone would take the name as free. The suffix 3 counts as used, which leads to 4.
        writeRaw(autosave, "x");
        QVERIFY2(nativelog::keepUnreadableAutosave(autosave, now, &kept, &error), qPrintable(error));
        QCOMPARE(kept, dir.filePath("autosave-unlesbar-2024-03-09 14-05-07-4.json"));
        // Nothing was written through the link to its target.
        QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
#endif

        // nothing left to keep: an error naming the file
        kept.clear();
        // The previous call moved the autosave away, so there is no source file now.
        QVERIFY(!nativelog::keepUnreadableAutosave(autosave, now, &kept, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(autosave)), qPrintable(error));
        QVERIFY(kept.isEmpty());
    }

#ifdef Q_OS_UNIX
    void keepAsideInReadOnlyFolder()
    {
        QTemporaryDir dir;
        const QString autosave = dir.filePath("autosave.json");
        writeRaw(autosave, "garbage");
        // Renaming needs write permission on the folder, not on the file, so removing it there
        // makes the move fail.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // An administrator may write in spite of the permissions, so really creating a file is
        // tried as well. The rights are restored before the skip, otherwise the temporary folder
        // could not be emptied.
        if (QFileInfo(dir.path()).isWritable() || QFile(dir.filePath("probe")).open(QIODevice::WriteOnly)) {
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("running with rights that ignore folder permissions");
        }
        QString error;
        // The caller does not want the new path here and passes null for it.
        const bool kept = nativelog::keepUnreadableAutosave(autosave, QDateTime::currentDateTimeUtc(), nullptr, &error);
        // This comes before the checks because a failing one leaves the function at once and the
        // folder would stay read-only.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!kept);
        QVERIFY2(error.contains(QDir::toNativeSeparators(autosave)), qPrintable(error));
        // After a failed move the original is still in place with its content.
        QCOMPARE(readAll(autosave), QByteArray("garbage"));
    }
#endif
};

QTB_TEST_MAIN(TestAutosaveRescue)
#include "tst_autosaverescue.moc"
