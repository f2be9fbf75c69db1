/*
 * Builds the dialog that starts a contest log and ties definition, date and save file to one OK
 * button. Picking another definition loads it and presets the date; a changed selection or date
 * then proposes a new file name, which replaces a hand-picked one, and the name is checked for an
 * existing log that OK would open instead. The loaded definition and the file it came from are set
 * and cleared together. The selector starts empty, so show_future_contestfiles or
 * show_all_contestfiles must run before selectContest can find an entry.
 */
#include "ui/dialogs/Start_new_contest_dialog.h"

#include "contest/NewContestRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString TirqFilter = QStringLiteral("TIRQ Contestfile (*.TIRQ)");

// Returned without a parent, as in the two helpers below; the layout that takes the widget in
// hands its ownership to the dialog.
QLabel *label(const QString &text, const QString &objectName = QString())
{
    auto *l = new QLabel(text);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

QPushButton *button(const QString &text, const QString &objectName)
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setAutoDefault(false); // Return belongs to OK
    return b;
}

QFrame *sunkenLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

Start_new_contest_dialog::Start_new_contest_dialog(const QString &appdir, const QString &defaultSavefolder,
                                                   const QStringList &contestdefinitionfilelist, QWidget *parent)
    : QDialog(parent)
    , m_appdir(appdir)
    , m_defaultSavefolder(defaultSavefolder)
    , m_savefilename(defaultSavefolder)
    , m_contestdefinitionfilelist(contestdefinitionfilelist)
    , m_chooser([](QWidget *p, const QString &title, const QString &start, const QString &filter) {
        return QFileDialog::getSaveFileName(p, title, start, filter);
    })
{
    setObjectName(QStringLiteral("Start_new_contest_dialog"));
    setWindowTitle(QStringLiteral("Quillontrabeck - Starte neue Übung"));
    buildLayout();
}

void Start_new_contest_dialog::buildLayout()
{
    m_contestList = new QComboBox;
    m_contestList->setObjectName(QStringLiteral("ComboBox_ContestList"));
    m_date = new QDateEdit(QDate(2000, 1, 1));
    m_date->setObjectName(QStringLiteral("Contest_date_picker"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *showAll = button(QStringLiteral("Alle Übungen zeigen"), QStringLiteral("pushButton_ShowAllContests"));
    auto *showCurrent = button(QStringLiteral("Nur aktuelle zeigen"), QStringLiteral("pushButton_ShowCurrentContests"));

    auto *left = new QVBoxLayout;
    left->addWidget(m_contestList);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(label(QStringLiteral("Übungsdatum:")));
    dateRow->addWidget(m_date);
    left->addLayout(dateRow);
    left->addWidget(showAll);
    left->addWidget(showCurrent);
    left->addStretch();

    m_name = label(QString(), QStringLiteral("label_contestname"));
    m_info = label(QString(), QStringLiteral("label_contestinfo"));
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // why a chosen definition cannot be used; hidden while it can
    m_problem = label(QString(), QStringLiteral("label_contestproblem"));
    m_problem->setStyleSheet(QStringLiteral("QLabel { color: darkred; }"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    auto *right = new QVBoxLayout;
    right->addWidget(label(QStringLiteral("Bezeichnung:") + QString(40, QLatin1Char(' '))));
    right->addWidget(m_name);
    right->addWidget(label(QStringLiteral("Info:")));
    right->addWidget(m_info);
    right->addWidget(m_problem);
    right->addStretch();

    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);

    auto *choose = button(QStringLiteral("Dateiname zum Speichern wählen ..."), QStringLiteral("pushButton_SelectSavefile"));
    m_defaultButton = button(QStringLiteral("Standard vorschlagen"), QStringLiteral("pushButton_DefaultSavefile"));
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(choose);
    fileButtons->addWidget(m_defaultButton);
    m_fileLabel = label(newcontest::shownTail(m_savefilename), QStringLiteral("QLabel_Savefilename"));

    m_autoUpload = new QCheckBox(QStringLiteral("Log automatisch am Ende einreichen (Internet)"));
    m_autoUpload->setObjectName(QStringLiteral("Checkbox_Autoupload"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(sunkenLine());
    outer->addWidget(label(QStringLiteral("Wähle Dateinamen zum Speichern:")));
    outer->addLayout(fileButtons);
    outer->addWidget(m_fileLabel);
    outer->addWidget(sunkenLine());
    outer->addWidget(m_autoUpload);
    outer->addWidget(buttons);
    // The dialog keeps the size its contents ask for and cannot be resized by hand; it grows and
    // shrinks when m_problem is shown or hidden.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Connected last, when the widgets the handlers touch, such as m_ok and m_fileLabel, exist.
    // The handlers take no argument and read the widgets instead, so they can also be called
    // directly, as refill does.
    connect(m_contestList, &QComboBox::currentTextChanged, this, &Start_new_contest_dialog::ComboBox_ContestList_changed);
    connect(m_date, &QDateEdit::dateChanged, this, &Start_new_contest_dialog::Contest_date_changed);
    connect(showAll, &QPushButton::clicked, this, &Start_new_contest_dialog::show_all_contestfiles);
    connect(showCurrent, &QPushButton::clicked, this, &Start_new_contest_dialog::show_future_contestfiles);
    connect(choose, &QPushButton::clicked, this, &Start_new_contest_dialog::select_save_filename);
    connect(m_defaultButton, &QPushButton::clicked, this, &Start_new_contest_dialog::select_save_filename_getdefault);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Start_new_contest_dialog::show_future_contestfiles()
{
    refill(newcontest::currentDefinitions(m_appdir, m_contestdefinitionfilelist, QDate::currentDate().year()));
}

void Start_new_contest_dialog::show_all_contestfiles()
{
    refill(m_contestdefinitionfilelist);
}

void Start_new_contest_dialog::refill(const QStringList &names)
{
    // clear and addItems can both fire currentTextChanged, before it is known which entry should
    // stay. The lock keeps ComboBox_ContestList_changed from loading that entry; it still proposes
    // the default file name, so a refill drops a hand-picked one.
    m_updatelock = true;
    m_contestList->clear();
    m_contestList->addItems(names);
    m_updatelock = false;
    // what OK applies is what the dialog shows: keep the loaded definition
    // selected while it is listed, otherwise load the entry now shown
    if (m_contestinfo && names.contains(m_loadedFile)) {
        // Setting the text would otherwise load the same definition again and put its preset date
        // over the one the operator picked.
        const QSignalBlocker quiet(m_contestList);
        m_contestList->setCurrentText(m_loadedFile);
    } else if (m_contestList->count() > 0) {
        // The lock suppressed the load for this entry and no further signal comes for it, so the
        // handler is called by hand.
        ComboBox_ContestList_changed();
    } else {
        forgetDefinition(QStringLiteral("Keine Übung zur Auswahl: \"Alle Übungen zeigen\" listet jede Übungsdefinition."));
    }
    // The blocked selection above sends no signal, so the button would still have the state of the
    // entry that was current during the fill.
    updateOkButton();
}

// Searches only what the selector lists now, so a definition left out by the current filter gives
// false. True means listed, not loaded: with a definition that fails to load the result is still
// true and OK stays off. Selecting the entry already shown sends no signal, but refill has handled
// that one.
bool Start_new_contest_dialog::selectContest(const QString &contestFile)
{
    const int index = m_contestList->findText(contestFile);
    if (index < 0)
        return false;
    m_contestList->setCurrentIndex(index);
    return true;
}

void Start_new_contest_dialog::ComboBox_ContestList_changed()
{
    if (!m_updatelock && !m_contestList->currentText().isEmpty())
        loadDefinition(m_contestList->currentText());
    // Needed even after a successful load: when the preset equals the shown date, no dateChanged
    // comes and the proposal would keep the previous contest's name.
    select_save_filename_getdefault();
}

void Start_new_contest_dialog::loadDefinition(const QString &contestFile)
{
    const contest::DefinitionResult loaded =
        contest::loadDefinition(m_appdir + QStringLiteral("contestsettings/") + contestFile);
    if (!loaded.ok) {
        forgetDefinition(QStringLiteral("Die Übungsdefinition %1 kann nicht verwendet werden: %2\nBitte eine andere "
                                        "Übung wählen.")
                             .arg(contestFile, loaded.error));
        return;
    }
    m_problem->hide();
    m_contestinfo = loaded.definition;
    m_loadedFile = contestFile;
    // Has to be set before setDate below, whose signal runs select_save_filename_getdefault at
    // once and builds the file name from it.
    m_contestfilename = newcontest::fileNamePart(loaded.definition.contestName);
    m_name->setText(m_contestfilename);
    // a new date proposes the file name through Contest_date_changed
    m_date->setDate(newcontest::presetDate(loaded.definition.validDate, QDate::currentDate()));
    m_info->setText(newcontest::wrapInfoText(loaded.definition.contestInfo));
}

void Start_new_contest_dialog::forgetDefinition(const QString &problem)
{
    // The definition and m_loadedFile go together, since updateOkButton reads both.
    // m_contestfilename goes too, so the next proposal does not carry the name of a contest that
    // is no longer loaded.
    m_contestinfo.reset();
    m_loadedFile.clear();
    m_contestfilename.clear();
    m_name->clear();
    m_info->clear();
    m_problem->setText(problem);
    m_problem->show();
    updateOkButton();
}

void Start_new_contest_dialog::Contest_date_changed()
{
    select_save_filename_getdefault();
}

void Start_new_contest_dialog::select_save_filename_getdefault()
{
    m_savefilename = newcontest::defaultFileName(m_defaultSavefolder, m_date->date(), m_contestfilename);
    m_fileLabel->setText(newcontest::shownTail(m_savefilename));
    m_ok->setText(QStringLiteral("OK"));
    check_save_filename_exits();
    updateOkButton();
}

void Start_new_contest_dialog::select_save_filename()
{
    const QString chosen =
        m_chooser(this, QStringLiteral("Wo soll die Übung gespeichert werden..."), m_savefilename, TirqFilter);
    if (chosen.isEmpty())
        return;
    // the log is written with the extension, so the name the dialog checks and
    // hands over has it too
    m_savefilename = newcontest::withLogExtension(chosen);
    m_fileLabel->setText(newcontest::shownTail(m_savefilename));
    if (check_save_filename_exits()) {
        // The warning below is modal, so the button is brought up to date first. The name stays
        // chosen after the warning: OK then opens that log unless a new name replaces it.
        updateOkButton();
        QMessageBox::warning(this, fileExistsTitle(), fileExistsText());
    }
}

bool Start_new_contest_dialog::check_save_filename_exits()
{
    // The caller reads this through openFileInstead after OK. Colour, button text and the
    // visibility of the default button all follow from this one answer, so they cannot disagree.
    m_openFileInstead = newcontest::logFileExists(m_savefilename);
    m_fileLabel->setStyleSheet(QStringLiteral("QLabel { background-color: %1; }")
                                   .arg(m_openFileInstead ? QStringLiteral("orange") : QStringLiteral("lightgreen")));
    m_defaultButton->setVisible(!m_openFileInstead);
    m_ok->setText(m_openFileInstead ? QStringLiteral("OK (Log öffnen)") : QStringLiteral("OK"));
    return m_openFileInstead;
}

// The name comparison matters during a refill: with A loaded and the list refilled as B, A, the
// selector first shows B while m_contestinfo still holds A, so OK goes off; once A is selected
// again, the call at the end of refill turns it back on.
void Start_new_contest_dialog::updateOkButton()
{
    // OK applies the selector's entry: only when that definition could be loaded
    m_ok->setEnabled(m_contestinfo && m_loadedFile == m_contestList->currentText() && !m_savefilename.isEmpty());
}

// Equals m_loadedFile whenever OK is enabled, so it names the definition that contestinfo returns.
QString Start_new_contest_dialog::selectedContestFile() const
{
    return m_contestList->currentText();
}

QDate Start_new_contest_dialog::contestDate() const
{
    return m_date->date();
}

bool Start_new_contest_dialog::autoUpload() const
{
    return m_autoUpload->isChecked();
}

void Start_new_contest_dialog::setAutoUpload(bool on)
{
    m_autoUpload->setChecked(on);
}

QString Start_new_contest_dialog::fileExistsTitle()
{
    return QStringLiteral("Dieser Dateiname ist bereits in Verwendung");
}

QString Start_new_contest_dialog::fileExistsText()
{
    return QStringLiteral("Dieser Dateiname ist bereits in Verwendung. Bitte anderen wählen oder mit Okay das "
                          "existierende Log öffnen?");
}
