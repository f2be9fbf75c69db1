/*
 * Lets the operator edit the station data held in a config: fill puts the stored values into the
 * fields, and stationConfig turns the fields back into a config. Both use the same keys, so a key
 * or value form changed in one has to change in the other. In between, edits of the call sign,
 * category or licence date run checks that set the state of the OK button. A stored value that is
 * missing or does not fit is logged and noted in m_fillProblems, and the dialog goes on with what
 * the field shows.
 */
#include "ui/dialogs/StationSettingsDialog.h"

#include "base/Logging.h"
#include "contest/StationChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The form used in the config, unlike the dd.MM.yyyy on screen: a date shown as 04.05.2021 is
// stored as 2021-05-04, and fill reads it back with this format.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// valid fields stay white, invalid ones turn orange
void markField(QWidget *field, bool valid)
{
    // The class name limits the rule to the field itself, for example "QDateEdit {
    // background-color: orange; }". A rule without it would pass on to child widgets such as the
    // calendar popup.
    field->setStyleSheet(QStringLiteral("%1 { background-color: %2; }")
                             .arg(QString::fromLatin1(field->metaObject()->className()),
                                  valid ? QStringLiteral("white") : QStringLiteral("orange")));
}

QFrame *sunkenLine(QFrame::Shape shape)
{
    auto *line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *caption(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    return label;
}

} // namespace

Dialog_StationSettings::Dialog_StationSettings(const ConfigDict &config,
                                               const StationDialogChoices &choices, QWidget *parent)
    : QDialog(parent), m_config(config), m_loggedOperators(choices.loggedOperators)
{
    setObjectName(QStringLiteral("Dialog_StationSettings"));
    setWindowTitle(QStringLiteral("Quillontrabeck - Einstellungen"));
    // The order counts: connectChecks needs the widgets, and fill comes last so that the values it
    // sets already run the checks.
    buildLayout(choices);
    connectChecks();
    fill(choices);
}

void Dialog_StationSettings::buildLayout(const StationDialogChoices &choices)
{
    auto *left = new QVBoxLayout;
    m_callSign = new QLineEdit;
    m_callSign->setObjectName(QStringLiteral("lineEdit_Stationcall"));
    left->addWidget(caption(QStringLiteral("Rufzeichen Station"), QStringLiteral("label_Stationcall")));
    left->addWidget(m_callSign);

    m_locator = new QLineEdit;
    m_locator->setObjectName(QStringLiteral("lineEdit_Locator"));
    left->addWidget(caption(QStringLiteral("Locator (6-stellig"), QStringLiteral("label_Locator")));
    left->addWidget(m_locator);

    m_operators = new QListWidget;
    m_operators->setObjectName(QStringLiteral("listWidget_Operators"));
    m_operators->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(caption(QStringLiteral("Operator Liste"), QStringLiteral("label_Operators")));
    left->addWidget(m_operators);
    auto *operatorButtons = new QHBoxLayout;
    m_addOperator = new QPushButton(QStringLiteral("Op hinz."));
    m_addOperator->setObjectName(QStringLiteral("pushButton_AddOperator"));
    m_removeOperator = new QPushButton(QStringLiteral("Op entf."));
    m_removeOperator->setObjectName(QStringLiteral("pushButton_RemoveOperator"));
    // Return in a text field must not press these instead of OK
    m_addOperator->setAutoDefault(false);
    m_removeOperator->setAutoDefault(false);
    operatorButtons->addWidget(m_addOperator);
    operatorButtons->addWidget(m_removeOperator);
    left->addLayout(operatorButtons);
    left->addWidget(sunkenLine(QFrame::HLine));

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("lineEdit_Name"));
    left->addWidget(caption(QStringLiteral("Name (optional)"), QStringLiteral("label_Name")));
    left->addWidget(m_name);
    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("lineEdit_Address"));
    left->addWidget(caption(QStringLiteral("Adresse, Stadt, PLZ (optional)"), QStringLiteral("label_Address")));
    left->addWidget(m_address);
    m_email = new QLineEdit;
    m_email->setObjectName(QStringLiteral("lineEdit_Email"));
    left->addWidget(caption(QStringLiteral("Email !!! Bitte angeben !!!"), QStringLiteral("label_Email")));
    left->addWidget(m_email);
    m_phone = new QLineEdit;
    m_phone->setObjectName(QStringLiteral("lineEdit_Phone"));
    left->addWidget(caption(QStringLiteral("Telefonnummer (optional)"), QStringLiteral("label_Phone")));
    left->addWidget(m_phone);
    left->addStretch();

    auto *right = new QVBoxLayout;
    m_exchangeCaption = caption(choices.exchangeCaption, QStringLiteral("label_Exchange"));
    m_exchange = new QComboBox;
    m_exchange->setObjectName(QStringLiteral("comboBox_Exchange"));
    right->addWidget(m_exchangeCaption);
    right->addWidget(m_exchange);

    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("comboBox_Category"));
    m_category->setToolTip(QStringLiteral("Stationen von Organisationen im öffentlichen\n"
                                          "Interesse melden sich vorab beim Notfunkreferenten.\n"
                                          "Mixed benötigt mindestens 10% CW QSO"));
    right->addWidget(caption(QStringLiteral("Wertungsklasse"), QStringLiteral("label_Category")));
    right->addWidget(m_category);

    const QString licenceTip = QStringLiteral("Newcomer = maximal 3 Jahre seit Erteilung");
    m_licenceCaption = caption(QStringLiteral("Datum der Lizenzerteilung"), QStringLiteral("label_Licencedate"));
    m_licenceCaption->setToolTip(licenceTip);
    m_licenceDate = new QDateEdit(QDate(2000, 1, 1));
    m_licenceDate->setObjectName(QStringLiteral("dateEdit_Licencedate"));
    m_licenceDate->setCalendarPopup(true);
    m_licenceDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_licenceDate->setToolTip(licenceTip);
    right->addWidget(m_licenceCaption);
    right->addWidget(m_licenceDate);

    m_power = new QComboBox;
    m_power->setObjectName(QStringLiteral("comboBox_Power"));
    right->addWidget(caption(QStringLiteral("Leistung"), QStringLiteral("label_Power")));
    right->addWidget(m_power);

    m_gender = new QComboBox;
    m_gender->setObjectName(QStringLiteral("comboBox_Gender"));
    right->addWidget(caption(QStringLiteral("Geschlecht"), QStringLiteral("label_Gender")));
    right->addWidget(m_gender);

    m_offgrid = new QCheckBox(QStringLiteral("Notstrombetrieb (Off-Grid)"));
    m_offgrid->setObjectName(QStringLiteral("checkBox_Offgrid"));
    m_checklog = new QCheckBox(QStringLiteral("Checklog - nicht an Wertung teilnehmen"));
    m_checklog->setObjectName(QStringLiteral("checkBox_Checklog"));
    right->addWidget(m_offgrid);
    right->addWidget(m_checklog);

    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("plainTextEdit_Description"));
    m_description->setAcceptDrops(false);
    // A placeholder is not part of the text, so toPlainText returns an empty string for an
    // untouched field and the hint is not stored.
    m_description->setPlaceholderText(
        QStringLiteral("Stationsbeschreibung: \nFunkgerät und Antenne: \nStromversorgung:"));
    right->addWidget(caption(QStringLiteral("Stations-Beschreibung"), QStringLiteral("label_Description")));
    right->addWidget(m_description);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(sunkenLine(QFrame::VLine));
    columns->addLayout(right);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(columns);
    outer->addWidget(buttons);
}

// textChanged, currentTextChanged and dateChanged also fire when code sets a value, so fill goes
// through the same checks as typing. They stay silent when nothing changes, which is why fill
// calls some checks itself.
void Dialog_StationSettings::connectChecks()
{
    connect(m_callSign, &QLineEdit::textChanged, this, &Dialog_StationSettings::checkCallSign);
    connect(m_locator, &QLineEdit::textChanged, this, &Dialog_StationSettings::checkLocator);
    connect(m_category, &QComboBox::currentTextChanged, this, &Dialog_StationSettings::checkCategory);
    connect(m_licenceDate, &QDateEdit::dateChanged, this, &Dialog_StationSettings::checkLicenceDate);
    connect(m_addOperator, &QPushButton::clicked, this, &Dialog_StationSettings::askForOperator);
    connect(m_removeOperator, &QPushButton::clicked, this, &Dialog_StationSettings::removeOperatorsAsked);
}

// Filling goes on after a problem. fill reports a key at most once, because it looks further at a
// value only when storedText has found a text.
void Dialog_StationSettings::fillProblem(const QString &key, const QString &error)
{
    LOG_WARNING("StationSettingsDialog Warning: {}: {}", key, error);
    m_fillProblems.append(key);
}

// `present` tells a stored empty text from no usable value, as both return an empty string. It is
// set anew on every call, so fill can pass the same variable each time.
QString Dialog_StationSettings::storedText(const QString &key, bool &present)
{
    present = false;
    if (!m_config.contains(key)) {
        fillProblem(key, QStringLiteral("no stored value"));
        return {};
    }
    const QVariant raw = m_config.raw(key);
    const int type = raw.metaType().id();
    // Lists and maps are sorted out by type first: a QStringList with exactly one entry converts
    // to QString, so canConvert alone would let it through as a text. Numbers and booleans pass
    // and come back in their text form.
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList
        || type == QMetaType::QVariantMap || !raw.canConvert<QString>()) {
        fillProblem(key, QStringLiteral("stored value is not a text"));
        return {};
    }
    present = true;
    return raw.toString();
}

// With `byCode` the stored value is compared with the code taken from each entry, without it with
// the whole entry. The first match wins. Without a match the first entry is selected, so the box
// then shows something other than the stored value, and the result is false; an empty box stays
// empty.
bool Dialog_StationSettings::selectChoice(QComboBox *box, const QString &key, const QString &wanted,
                                          bool byCode)
{
    for (int i = 0; i < box->count(); ++i) {
        const QString choice = box->itemText(i);
        if ((byCode ? station::codeOfChoice(choice) : choice) == wanted) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    fillProblem(key, QStringLiteral("'%1' is not among the choices").arg(wanted));
    if (box->count() > 0)
        box->setCurrentIndex(0);
    return false;
}

void Dialog_StationSettings::fill(const StationDialogChoices &choices)
{
    bool present = false;

    const QString call = storedText(QStringLiteral("Stationcall"), present);
    m_callSign->setText(call);
    checkCallSign(m_callSign->text()); // also for an empty text, which sends no change
    const QString locator = storedText(QStringLiteral("QTH"), present);
    m_locator->setText(locator);
    checkLocator(m_locator->text());

    m_exchange->addItems(choices.exchanges);
    const QString district = storedText(QStringLiteral("Mydistrict"), present);
    if (present)
        selectChoice(m_exchange, QStringLiteral("Mydistrict"), district, true);

    const QString licence = storedText(QStringLiteral("Licencedate"), present);
    if (present) {
        // Gives an invalid date for a text of another form and for a day that does not exist, such
        // as 2021-02-30; the field then keeps its initial date.
        const QDate date = QDate::fromString(licence, DateFormat);
        if (date.isValid())
            m_licenceDate->setDate(date);
        else
            fillProblem(QStringLiteral("Licencedate"), QStringLiteral("'%1' is no date").arg(licence));
    }

    // Adding to the empty box selects the first entry and already runs checkCategory, before the
    // stored category is known; the selection below and the call at the end of fill bring the
    // state up to date.
    m_category->addItems(choices.categories);
    const QString category = storedText(QStringLiteral("Category"), present);
    if (present)
        selectChoice(m_category, QStringLiteral("Category"), category, false);
    m_power->addItems(choices.powerCategories);
    const QString power = storedText(QStringLiteral("Power"), present);
    if (present)
        selectChoice(m_power, QStringLiteral("Power"), power, false);

    const QString operatorsKey = QStringLiteral("Operatorlist");
    // The operators are stored as a list, which storedText refuses, so presence and type are
    // tested here.
    if (!m_config.contains(operatorsKey)) {
        fillProblem(operatorsKey, QStringLiteral("no stored value"));
    } else {
        const QVariant raw = m_config.raw(operatorsKey);
        const int type = raw.metaType().id();
        if (type == QMetaType::QStringList || type == QMetaType::QVariantList) {
            for (const QString &op : raw.toStringList()) {
                if (!op.trimmed().isEmpty())
                    m_operators->addItem(op);
            }
        } else {
            fillProblem(operatorsKey, QStringLiteral("stored value is not a list"));
        }
    }

    const auto fillFlag = [this, &present](QCheckBox *box, const QString &key) {
        const QString flag = storedText(key, present);
        if (!present)
            return;
        // Only these two spellings count. A stored "true" is noted as a problem and leaves the box
        // as it is, so flagText in stationConfig has to give exactly these words.
        if (flag == QLatin1String("True") || flag == QLatin1String("False"))
            box->setChecked(flag == QLatin1String("True"));
        else
            fillProblem(key, QStringLiteral("'%1' is no flag").arg(flag));
    };
    fillFlag(m_offgrid, QStringLiteral("OffgridTrue"));
    fillFlag(m_checklog, QStringLiteral("ChecklogTrue"));
    m_description->setPlainText(storedText(QStringLiteral("Stationdescription"), present));

    m_gender->addItems(station::genderChoices(choices.genders));
    const QString gender = storedText(QStringLiteral("Gender"), present);
    if (present)
        selectChoice(m_gender, QStringLiteral("Gender"), gender, true);

    const std::pair<QLineEdit *, QString> contacts[] = {
        {m_name, QStringLiteral("Name")},
        {m_address, QStringLiteral("Adresse")},
        {m_email, QStringLiteral("Email")},
        {m_phone, QStringLiteral("Phone")},
    };
    for (const auto &[field, key] : contacts) {
        const QString text = storedText(key, present);
        if (!text.isEmpty())
            field->setText(text);
    }

    // the category decides whether the licence date counts; run it once even
    // when filling did not change the selection
    checkCategory(m_category->currentText());
}

// Runs twice when the text is rewritten: setText fires textChanged, the inner call sets the state,
// and the outer one only puts the cursor back. This relies on callSignAsTyped leaving its own
// result unchanged; otherwise the calls would not end.
void Dialog_StationSettings::checkCallSign(const QString &text)
{
    const QString typed = station::callSignAsTyped(text);
    if (typed != text) {
        const int cursor = m_callSign->cursorPosition();
        m_callSign->setText(typed); // comes back here with the shown text
        // setText moves the cursor to the end, which would disturb typing in the middle. The limit
        // matters when the text got shorter: with the cursor at 5 and four characters left it goes
        // to 4.
        m_callSign->setCursorPosition(qMin(cursor, int(typed.size())));
        return;
    }
    m_callValid = station::containsCallSign(typed);
    markField(m_callSign, m_callValid);
    updateOkButton();
}

// Only colours the field: the locator has no part in updateOkButton, so OK does not wait for it.
void Dialog_StationSettings::checkLocator(const QString &text)
{
    markField(m_locator, station::locatorValid(text));
}

// The entry has to be exactly "Newcomer". For another category the licence date is hidden and
// m_licenceValid keeps its last result, which updateOkButton then ignores. The call at the end is
// needed for that case, as checkLicenceDate does not run.
void Dialog_StationSettings::checkCategory(const QString &text)
{
    m_newcomer = text == QLatin1String("Newcomer");
    m_licenceCaption->setVisible(m_newcomer);
    m_licenceDate->setVisible(m_newcomer);
    if (m_newcomer)
        checkLicenceDate();
    updateOkButton();
}

void Dialog_StationSettings::checkLicenceDate()
{
    m_licenceValid = station::licenceDateValid(m_licenceDate->date(), QDate::currentDate());
    markField(m_licenceDate, m_licenceValid);
    updateOkButton();
}

// OK needs every check that applies to pass at the same time, so an invalid call
// sign cannot be stored by fixing the licence date afterwards
void Dialog_StationSettings::updateOkButton()
{
    if (m_ok)
        m_ok->setEnabled(m_callValid && (!m_newcomer || m_licenceValid));
}

// False stands for two cases, a text without a call sign and an operator already listed. Capitals
// come before the comparison, so the list is searched for the same text that would be added.
bool Dialog_StationSettings::addOperator(const QString &text)
{
    if (!station::containsCallSign(text))
        return false;
    const QString call = text.toUpper();
    QStringList present;
    for (int i = 0; i < m_operators->count(); ++i)
        present.append(m_operators->item(i)->text());
    if (station::hasOperator(present, call))
        return false;
    m_operators->addItem(call);
    return true;
}

// Operators in m_loggedOperators are not removed but returned, so the caller can name them. With
// three selected and one of them logged, two disappear and one comes back.
QStringList Dialog_StationSettings::removeSelectedOperators()
{
    QStringList kept;
    // selectedItems returns a list of its own, so deleting items while walking through it does not
    // disturb the loop. Deleting a QListWidgetItem also takes it out of m_operators.
    const QList<QListWidgetItem *> selected = m_operators->selectedItems();
    for (QListWidgetItem *item : selected) {
        if (station::hasOperator(m_loggedOperators, item->text()))
            kept.append(item->text());
        else
            delete item;
    }
    return kept;
}

void Dialog_StationSettings::askForOperator()
{
    bool confirmed = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Neuen Operator hinzufügen"),
                                               QStringLiteral("Rufzeichen eingeben: "), QLineEdit::Normal,
                                               QString(), &confirmed);
    if (confirmed)
        addOperator(text);
}

void Dialog_StationSettings::removeOperatorsAsked()
{
    // The list is made once, before the first message, so the removable operators are already gone
    // when a message appears.
    for (const QString &call : removeSelectedOperators()) {
        QMessageBox::information(this, QStringLiteral("Operator löschen nicht möglich"),
                                 QStringLiteral("Operator %1 hat bereits QSO gelogged. Löschen nicht möglich!")
                                     .arg(call));
    }
}

ConfigDict Dialog_StationSettings::stationConfig() const
{
    // Starts from the config the dialog was given, so keys without a field here survive. m_config
    // itself stays unchanged; the caller gets the result.
    ConfigDict config = m_config;
    // The stored form is needed twice: as the station's own value and for storedOperators, which
    // has to get the same call sign that the config will hold.
    const QString call = station::storedCallSign(m_callSign->text());
    config.set(QStringLiteral("Stationcall"), call);
    config.set(QStringLiteral("QTH"), station::storedLocator(m_locator->text()));
    config.set(QStringLiteral("Power"), m_power->currentText());
    // Gender and Mydistrict are stored as codes, Power and Category as whole entries, matching the
    // `byCode` argument fill passes for each.
    config.set(QStringLiteral("Gender"), station::codeOfChoice(m_gender->currentText()));
    config.set(QStringLiteral("Mydistrict"), station::codeOfChoice(m_exchange->currentText()));
    config.set(QStringLiteral("Category"), m_category->currentText());
    // Written for every category, also while the field is hidden, so the date is still there if
    // the operator later switches to Newcomer.
    config.set(QStringLiteral("Licencedate"), m_licenceDate->date().toString(DateFormat));
    config.set(QStringLiteral("Stationdescription"), station::withoutQuotes(m_description->toPlainText()));
    config.set(QStringLiteral("OffgridTrue"), station::flagText(m_offgrid->isChecked()));
    config.set(QStringLiteral("ChecklogTrue"), station::flagText(m_checklog->isChecked()));

    QStringList operators;
    for (int i = 0; i < m_operators->count(); ++i)
        operators.append(m_operators->item(i)->text());
    config.set(QStringLiteral("Operatorlist"), station::storedOperators(operators, call));

    config.set(QStringLiteral("Name"), station::withoutQuotes(m_name->text()));
    config.set(QStringLiteral("Adresse"), station::storedAddress(m_address->text()));
    config.set(QStringLiteral("Email"), station::withoutQuotes(m_email->text()));
    config.set(QStringLiteral("Phone"), station::withoutQuotes(m_phone->text()));
    return config;
}
