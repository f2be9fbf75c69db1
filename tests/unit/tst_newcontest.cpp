/*
 * Checks the rules behind starting a new contest: which definition files count as current, which
 * date is suggested, how the info text is wrapped, and how the log's file name is built and looked
 * up. Year and date are passed in as arguments, so results do not depend on the day the tests run.
 * Definitions come from the standard file with only its ValidDate changed, and folder tests build
 * their own temporary tree.
 */
#include "contest/NewContestRules.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString DataDir = QStringLiteral(QTB_DATA_DIR);

// A file that cannot be opened gives empty bytes. The standard definition would then shrink to its
// ValidDate alone, and the rows expecting a current definition would fail.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shipped standard definition with its ValidDate replaced (or removed when empty).
QByteArray standardWithValidDate(const QString &validDate)
{
    // The other entries stay as shipped, so a row's result depends on the date alone. The text is
    // written anew by Qt, so its layout may differ from the file.
    QJsonObject object =
        QJsonDocument::fromJson(readFile(DataDir + QStringLiteral("/contestsettings/TIRQ_40m_80m.contest"))).object();
    if (validDate.isEmpty())
        object.remove(QStringLiteral("ValidDate"));
    else
        object.insert(QStringLiteral("ValidDate"), validDate);
    return QJsonDocument(object).toJson();
}

// Comparing the count catches a short write as well as an error, which returns -1.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestNewContestRules : public QObject {
    Q_OBJECT

private slots:
    void currentRule_data()
    {
        // The rows are judged for the year 2024, which currentRule passes in.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("current");
        QTest::newRow("every year") << standardWithValidDate("XXXX-05-01") << true;
        QTest::newRow("every year, small letters") << standardWithValidDate("xxxx-05-01") << true;
        // Only the year is compared: January 1 of the same year still counts.
        QTest::newRow("this year, day passed") << standardWithValidDate("2024-01-01") << true;
        QTest::newRow("later year") << standardWithValidDate("2031-11-18") << true;
        QTest::newRow("past year") << standardWithValidDate("2023-12-31") << false;
        QTest::newRow("no ValidDate") << standardWithValidDate(QString()) << false;
        // The placeholder is four letters X; a single x among digits does not stand for any year.
        QTest::newRow("year not a number") << standardWithValidDate("20x4-05-01") << false;
        QTest::newRow("not JSON") << QByteArray("{ \"ValidDate\": \"XXXX-05-01\", ") << false;
        // A matching date is not enough, the bytes must also form a usable definition.
        QTest::newRow("not usable as a definition") << QByteArray(R"({"ValidDate": "XXXX-05-01"})") << false;
    }
    void currentRule()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, current);
        QCOMPARE(newcontest::isCurrentDefinition(bytes, 2024), current);
    }

    // The folder listing: only ".contest" files, descending by path; the current
    // list keeps that order and leaves out old, undated and broken files.
    void listsFromTheFolder()
    {
        QTemporaryDir appDir;
        const QString settings = appDir.filePath("contestsettings/");
        QVERIFY(QDir().mkpath(settings));
        // The files are created in ascending order and expected in descending order, so a listing
        // in order of creation would not pass.
        QVERIFY(writeFile(settings + "A_every_year.contest", standardWithValidDate("XXXX-04-27")));
        QVERIFY(writeFile(settings + "B_old.contest", standardWithValidDate("2023-11-18")));
        QVERIFY(writeFile(settings + "C_broken.contest", "{ not json"));
        QVERIFY(writeFile(settings + "D_undated.contest", standardWithValidDate(QString())));
        QVERIFY(writeFile(settings + "Z_later.contest", standardWithValidDate("2030-06-01")));
        QVERIFY(writeFile(settings + "exchanges.csv", "AM;Amstetten;N"));

        // The folder passed in is the one above contestsettings and ends with a slash.
        const QString dir = appDir.path() + '/';
        const QStringList all = newcontest::definitionFiles(dir);
        QCOMPARE(all, (QStringList{"Z_later.contest", "D_undated.contest", "C_broken.contest", "B_old.contest",
                                   "A_every_year.contest"}));
        // For 2026, Z_later (2030) and A_every_year remain; B_old (2023) is past, and the other
        // two have no readable date.
        QCOMPARE(newcontest::currentDefinitions(dir, all, 2026), (QStringList{"Z_later.contest", "A_every_year.contest"}));
        QVERIFY(newcontest::definitionFiles(dir + "missing/").isEmpty());
    }

    void presetDate_data()
    {
        QTest::addColumn<QVariant>("validDate"); // invalid QVariant: no ValidDate
        QTest::addColumn<QDate>("preset");
        // Must be the same date that presetDate passes in, because it is the expected fallback in
        // several rows.
        const QDate today(2026, 12, 15);
        // The placeholder takes the current year even though May 1 is already past on December 15;
        // it does not move on to the next year.
        QTest::newRow("every year") << QVariant("XXXX-05-01") << QDate(2026, 5, 1);
        QTest::newRow("every year, small letters") << QVariant("xxxx-04-27") << QDate(2026, 4, 27);
        QTest::newRow("fixed date") << QVariant("2023-11-18") << QDate(2023, 11, 18);
        QTest::newRow("no ValidDate") << QVariant() << today;
        QTest::newRow("not a date") << QVariant("bald") << today;
        // 2026 is not a leap year, so filling in the year gives no valid date and today is used.
        QTest::newRow("no such day this year") << QVariant("XXXX-02-29") << today;
    }
    void presetDate()
    {
        QFETCH(QVariant, validDate);
        QFETCH(QDate, preset);
        // Keeps a missing ValidDate apart from an empty text.
        const std::optional<QString> given =
            validDate.isValid() ? std::optional<QString>(validDate.toString()) : std::nullopt;
        QCOMPARE(newcontest::presetDate(given, QDate(2026, 12, 15)), preset);
    }

    void wrapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("wrapped");
        QTest::newRow("fits") << "Kurzer Text" << "Kurzer Text";
        // Three words of ten letters, one of seven and three blanks make exactly 40, so the line
        // is full without a break inside.
        QTest::newRow("exactly 40, blanks at the break dropped")
            << "aaaaaaaaaa bbbbbbbbbb cccccccccc ddddddd    eeee"
            << "aaaaaaaaaa bbbbbbbbbb cccccccccc ddddddd\neeee";
        // The first line reaches 40 with the hyphen included, so the hyphen stays at its end.
        QTest::newRow("break after a hyphen")
            << "Ausgetauscht werden Rapport und Notfunk-Bezirkskennung"
            << "Ausgetauscht werden Rapport und Notfunk-\nBezirkskennung";
        QTest::newRow("hyphenated word kept whole when it fits")
            << "Ausgetauscht wird die Notfunk-Kennung" << "Ausgetauscht wird die Notfunk-Kennung";
        // The long word starts on a new line, is cut after 40 letters, and its last five share a
        // line with the next word.
        QTest::newRow("word longer than a line")
            << "Kurz " + QString(45, 'x') + " Ende" << "Kurz\n" + QString(40, 'x') + "\nxxxxx Ende";
        // Each such character becomes one blank and runs are not merged, so the three between the
        // words give three blanks.
        QTest::newRow("line breaks and tabs are blanks")
            << "Zwei\nZeilen\r\n\tmit Tab" << "Zwei Zeilen   mit Tab";
        QTest::newRow("blanks at both ends") << "  \n Anfang und Ende \n" << "Anfang und Ende";
        QTest::newRow("empty") << "" << "";
    }
    void wrapping()
    {
        QFETCH(QString, text);
        QFETCH(QString, wrapped);
        QCOMPARE(newcontest::wrapInfoText(text), wrapped);
    }

    void defaultFileName()
    {
        const QString name = newcontest::fileNamePart("TIRQ 80/40m");
        // The slash would split the name into a folder and a file, so it is replaced; the blank
        // may stay.
        QCOMPARE(name, QString("TIRQ 80_40m"));
        QCOMPARE(newcontest::defaultFileName("/home/op/logs/", QDate(2023, 5, 1), name),
                 QString("/home/op/logs/2023-05-01-TIRQ 80_40m.TIRQ"));
        // before a definition is loaded the contest part is empty
        QCOMPARE(newcontest::defaultFileName("/x/", QDate(2000, 1, 1), QString()), QString("/x/2000-01-01-.TIRQ"));
    }

    void existenceCheck()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("2023-05-01-TIRQ 80_40m.TIRQ");
        QVERIFY(writeFile(log, "[{}, {}]"));
        QVERIFY(newcontest::logFileExists(log));
        QVERIFY(!newcontest::logFileExists(dir.filePath("2024-05-01-TIRQ 80_40m.TIRQ")));
        // A bare existence test would say yes here, so the check has to tell files from folders.
        QVERIFY(!newcontest::logFileExists(dir.path() + '/')); // the save folder itself is no log
        QVERIFY(!newcontest::logFileExists(QString()));

        QCOMPARE(newcontest::withLogExtension("/x/mein"), QString("/x/mein.TIRQ"));
        QCOMPARE(newcontest::withLogExtension("/x/mein.TIRQ"), QString("/x/mein.TIRQ"));
        const QString longPath = "/" + QString(300, 'a') + ".TIRQ";
        // The path has 306 characters, so the first 56 are dropped and the end with the file name
        // stays.
        QCOMPARE(newcontest::shownTail(longPath).size(), 250);
        QVERIFY(longPath.endsWith(newcontest::shownTail(longPath)));
    }
};

QTEST_GUILESS_MAIN(TestNewContestRules)
#include "tst_newcontest.moc"
