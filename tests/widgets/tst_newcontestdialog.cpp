/*
 * Drives the dialog for starting a contest through its widgets, found by object name, and checks
 * what it would hand to its caller: definition, date, save file and whether OK opens an existing
 * log. Before each test init() builds a new application directory, adds one unreadable and one
 * undated definition, and only then opens the dialog, because the list of definition files is
 * passed to its constructor. Tests then click and edit as an operator would and read the result
 * from the getters and labels. The date-dependent expectations for the standard contest come from
 * standardDefault(), which follows the current year.
 */
#include "TestSupport.h"

#include "contest/NewContestRules.h"
#include "ui/dialogs/Start_new_contest_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

using testsupport::child;

namespace {

// Gives false when the file cannot be opened or is written only in part. No folder is created, so
// the target folder must exist. QFile closes on return, so the content is on disk before a dialog
// looks for it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Keeps the order of the box, so comparing the result checks the sorting as well as the members.
QStringList items(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

class TestNewContestDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::AppDir> m_appDir;
    // Declared after m_appDir and therefore destroyed before it.
    std::unique_ptr<Start_new_contest_dialog> m_dialog;

    // The widget helpers search anew on each call because openAsTheWindowDoes() can replace the
    // dialog in the middle of a test; a pointer kept from before would dangle.
    QComboBox *selector() { return child<QComboBox>(m_dialog.get(), "ComboBox_ContestList"); }
    QLabel *fileLabel() { return child<QLabel>(m_dialog.get(), "QLabel_Savefilename"); }
    QPushButton *ok() { return child<QDialogButtonBox>(m_dialog.get(), "buttonBox")->button(QDialogButtonBox::Ok); }
    QPushButton *defaultButton() { return child<QPushButton>(m_dialog.get(), "pushButton_DefaultSavefile"); }
    // The file name is appended directly, so path() has to end with a separator. In 2025 this
    // gives the directory followed by "2025-04-27-TIRQ 80_40m.TIRQ".
    QString standardDefault() const
    {
        return m_appDir->path() + QString::number(QDate::currentDate().year()) + "-04-27-TIRQ 80_40m.TIRQ";
    }
    // As the window runs it: current definitions, the standard one preselected.
    void openAsTheWindowDoes()
    {
        const QString dir = m_appDir->path();
        // The definition files are collected at this moment, so whatever a test wants listed must
        // be written beforehand. Assigning also destroys a dialog opened earlier.
        m_dialog = std::make_unique<Start_new_contest_dialog>(dir, dir, newcontest::definitionFiles(dir));
        m_dialog->show_future_contestfiles();
        m_dialog->selectContest("TIRQ_40m_80m.contest");
    }

private slots:
    void init()
    {
        m_appDir = std::make_unique<testsupport::AppDir>();
        const QString settings = m_appDir->path() + "contestsettings/";
        // The JSON stops after a comma and the object is never closed, so it cannot be parsed,
        // although the date member itself is readable to the eye.
        QVERIFY(writeFile(settings + "Broken.contest", "{ \"ValidDate\": \"XXXX-01-01\", "));
        QFile standard(settings + "TIRQ_40m_80m.contest");
        QVERIFY(standard.open(QIODevice::ReadOnly));
        // Derived from the standard definition so that it stays complete except for ValidDate. Its
        // behaviour in the tests can then be put down to the absent date alone; the changed name
        // shows which definition was loaded.
        QJsonObject undated = QJsonDocument::fromJson(standard.readAll()).object();
        undated.remove("ValidDate");
        undated.insert("Contestname", "Ohne Datum");
        QVERIFY(writeFile(settings + "Undated.contest", QJsonDocument(undated).toJson()));
        openAsTheWindowDoes();
    }
    // Runs after every test, also a failed one, so no dialog outlives the directory that the next
    // init() replaces.
    void cleanup() { m_dialog.reset(); }

    void currentAndAllDefinitions()
    {
        QCOMPARE(m_dialog->windowTitle(), QString("Quillontrabeck - Starte neue Übung"));
        // Neither the undated nor the broken definition counts as current, and the 2023 one is
        // left out too.
        QCOMPARE(items(selector()),
                 (QStringList{"TIRQ_40m_80m.contest", "PELM_2m_70cm.contest", "KORVA_Postleitzahl.contest"}));
        QTest::mouseClick(child<QPushButton>(m_dialog.get(), "pushButton_ShowAllContests"), Qt::LeftButton);
        // The full list runs in descending name order, hence "TIRQ_40m" before "TIRQ_2023" ('4'
        // sorts after '2').
        QCOMPARE(items(selector()), (QStringList{"Undated.contest", "TIRQ_40m_80m.contest", "TIRQ_2023_QO100.contest",
                                                 "PELM_2m_70cm.contest", "KORVA_Postleitzahl.contest",
                                                 "Broken.contest"}));
        // the selector keeps showing the loaded definition, which is what OK applies
        QCOMPARE(m_dialog->selectedContestFile(), QString("TIRQ_40m_80m.contest"));
        QCOMPARE(m_dialog->saveFileName(), standardDefault());
        QVERIFY(ok()->isEnabled());
    }

    void loadedDefinitionPresetsEverything()
    {
        QCOMPARE(child<QLabel>(m_dialog.get(), "label_contestname")->text(), QString("TIRQ 80_40m"));
        QCOMPARE(m_dialog->contestDate(), QDate(QDate::currentDate().year(), 4, 27));
        const QStringList lines = child<QLabel>(m_dialog.get(), "label_contestinfo")->text().split('\n');
        QVERIFY(lines.size() > 2);
        // The info text has to arrive already wrapped: at most 40 characters a line and no blanks
        // left at the break points. A failure prints the offending line.
        for (const QString &line : lines)
            QVERIFY2(line.size() <= 40 && line == line.trimmed(), qPrintable(line));
        QCOMPARE(m_dialog->saveFileName(), standardDefault());
        QCOMPARE(fileLabel()->text(), standardDefault());
        QVERIFY(fileLabel()->styleSheet().contains("lightgreen"));
        // isHidden() reports a widget that was hidden explicitly. isVisible() would be false for
        // every child as long as the dialog itself is not on screen.
        QVERIFY(!defaultButton()->isHidden());
        QCOMPARE(ok()->text(), QString("OK"));
        QVERIFY(ok()->isEnabled());
        QVERIFY(!m_dialog->openFileInstead());

        // another definition brings its own name, date and file
        selector()->setCurrentText("PELM_2m_70cm.contest");
        // Month and day come from the definition and the year from today, as with the standard
        // one: in 2025 this is 2025-06-13.
        QCOMPARE(m_dialog->contestDate(), QDate(QDate::currentDate().year(), 6, 13));
        QVERIFY(m_dialog->saveFileName().endsWith("-06-13-PELM 2m_70cm.TIRQ"));
    }

    void existingFileIsOfferedForOpening()
    {
        // The dialog opened by init() found no file under this name, so the file is created first
        // and a second dialog opened to meet it while loading.
        QVERIFY(writeFile(standardDefault(), "[{}, {}]"));
        openAsTheWindowDoes();
        QVERIFY(m_dialog->openFileInstead());
        QVERIFY(fileLabel()->styleSheet().contains("orange"));
        QVERIFY(defaultButton()->isHidden());
        QCOMPARE(ok()->text(), QString("OK (Log öffnen)"));
        QVERIFY(ok()->isEnabled());

        // a date without a file is a new log again
        child<QDateEdit>(m_dialog.get(), "Contest_date_picker")->setDate(QDate(2030, 4, 27));
        QVERIFY(!m_dialog->openFileInstead());
        QCOMPARE(ok()->text(), QString("OK"));
        QVERIFY(!defaultButton()->isHidden());
    }

    void unusableDefinitionsFromTheFullList()
    {
        QTest::mouseClick(child<QPushButton>(m_dialog.get(), "pushButton_ShowAllContests"), Qt::LeftButton);
        QLabel *problem = child<QLabel>(m_dialog.get(), "label_contestproblem");

        selector()->setCurrentText("Broken.contest");
        QVERIFY(!problem->isHidden());
        QVERIFY2(problem->text().contains("Broken.contest") && problem->text().contains("kann nicht verwendet werden"),
                 qPrintable(problem->text()));
        // With a definition that cannot be read, OK is locked and the name label emptied, so the
        // previously loaded contest does not seem to be still chosen.
        QVERIFY(!ok()->isEnabled());
        QVERIFY(child<QLabel>(m_dialog.get(), "label_contestname")->text().isEmpty());

        // the dialog stays usable: the next choice is loaded as usual
        selector()->setCurrentText("Undated.contest");
        QVERIFY(problem->isHidden());
        QVERIFY(ok()->isEnabled());
        QCOMPARE(m_dialog->contestDate(), QDate::currentDate()); // no ValidDate: today
        QCOMPARE(child<QLabel>(m_dialog.get(), "label_contestname")->text(), QString("Ohne Datum"));

        // back to the current list: the undated definition is not listed, the first entry is loaded
        QTest::mouseClick(child<QPushButton>(m_dialog.get(), "pushButton_ShowCurrentContests"), Qt::LeftButton);
        QCOMPARE(m_dialog->selectedContestFile(), QString("TIRQ_40m_80m.contest"));
        QCOMPARE(m_dialog->saveFileName(), standardDefault());
    }

    void choosingTheFileByHand()
    {
        QString answer;
        QStringList asked;
        // Replaces the real file dialog, which would block the test. Both variables are captured
        // by reference: setting "answer" before a click decides what the next choice returns, and
        // "asked" keeps what the dialog passed in.
        m_dialog->setFileChooser([&](QWidget *, const QString &title, const QString &start, const QString &filter) {
            asked = QStringList{title, start, filter};
            return answer;
        });
        QPushButton *choose = child<QPushButton>(m_dialog.get(), "pushButton_SelectSavefile");

        // cancelled: nothing changes
        QTest::mouseClick(choose, Qt::LeftButton);
        QCOMPARE(asked, (QStringList{"Wo soll die Übung gespeichert werden...", standardDefault(),
                                     "TIRQ Contestfile (*.TIRQ)"}));
        QCOMPARE(m_dialog->saveFileName(), standardDefault());

        // a long name without extension: written with ".TIRQ", shown by its last 250 characters
        answer = m_appDir->path() + QString(300, 'n');
        QTest::mouseClick(choose, Qt::LeftButton);
        QCOMPARE(m_dialog->saveFileName(), answer + ".TIRQ");
        // Of the 250 characters shown, 5 are ".TIRQ" and 245 are from the 300 letters, so the
        // directory drops out of the label while saveFileName() keeps the full path.
        QCOMPARE(fileLabel()->text(), (answer + ".TIRQ").right(250));
        QVERIFY(!m_dialog->openFileInstead());

        // an existing file: warned, and OK opens it
        answer = m_appDir->path() + "alt.TIRQ";
        QVERIFY(writeFile(answer, "[{}, {}]"));
        QString warning;
        // Must be queued before the click: the message box runs its own event loop inside
        // mouseClick(), and only this timer, firing in that loop, closes it. Without it the click
        // would not return.
        QTimer::singleShot(0, [&warning] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            warning = box->windowTitle() + "|" + box->text();
            box->accept();
        });
        QTest::mouseClick(choose, Qt::LeftButton);
        QCOMPARE(warning, Start_new_contest_dialog::fileExistsTitle() + "|" + Start_new_contest_dialog::fileExistsText());
        QVERIFY(m_dialog->openFileInstead());
        QCOMPARE(ok()->text(), QString("OK (Log öffnen)"));
        QVERIFY(ok()->isEnabled());

        // another date proposes the default name again
        child<QDateEdit>(m_dialog.get(), "Contest_date_picker")->setDate(QDate(2031, 4, 27));
        // The file picked by hand is given up as soon as the date changes; the proposal is again
        // built from date and contest name.
        QCOMPARE(m_dialog->saveFileName(), m_appDir->path() + "2031-04-27-TIRQ 80_40m.TIRQ");
        QVERIFY(!m_dialog->openFileInstead());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
QTB_TEST_MAIN(TestNewContestDialog)
#include "tst_newcontestdialog.moc"
