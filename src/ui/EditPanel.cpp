/*
 * Loads one logged contact into the edit widgets, then either writes the corrected record back
 * through the session or removes it. The id kept from loading ties these steps together: empty
 * means no edit is open, and saving does nothing then. Saving, cancelling and deleting the open
 * contact all end in the same reset, which forgets the id and announces that editing is over.
 * Session signals feed in from the side: a contest switch refills the selectors and captions, and
 * a log reset drops an edit whose contact is no longer the one loaded.
 */
#include "ui/EditPanel.h"

#include "contest/StationChecks.h"
#include "log/EntryRules.h"
#include "session/LogSession.h"
#include "ui/FormWidgets.h"
#include "ui/ReportFields.h"
#include "ui/dialogs/UserEditQSOTime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// Selects `text` when the selector offers it; otherwise the selection stays.
void selectText(QComboBox *box, const QString &text)
{
    // findText matches exactly and with case, so "cw" does not select "CW". It returns -1 for no
    // match, and passing that on to setCurrentIndex would blank the selection.
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}
} // namespace

EditPanel::EditPanel(QWidget *root, LogSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_root(root)
    , m_time(form::widget<QLabel>(root, QStringLiteral("timeQSO_2")))
    , m_editTime(form::widget<QPushButton>(root, QStringLiteral("pushButton_editQSOtime")))
    , m_call(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_Othercall_2")))
    , m_band(form::widget<QComboBox>(root, QStringLiteral("comboBox_QSOband_2")))
    , m_mode(form::widget<QComboBox>(root, QStringLiteral("comboBox_QSOmode_2")))
    , m_sentList(form::widget<QComboBox>(root, QStringLiteral("comboBox_QSORSTS_2")))
    , m_receivedList(form::widget<QComboBox>(root, QStringLiteral("comboBox_QSORSTR_2")))
    , m_sentField(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_QSORSTS_2")))
    , m_receivedField(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_QSORSTR_2")))
    , m_exchange(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_OSOOEdisctrict_2")))
    , m_comment(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_QSOcomment_2")))
    , m_operator(form::widget<QComboBox>(root, QStringLiteral("comboBox_operator_2")))
    , m_dupe(form::widget<QCheckBox>(root, QStringLiteral("checkBox_isdupe")))
    , m_qsl(form::widget<QCheckBox>(root, QStringLiteral("checkBox_QSLrequ_2")))
    , m_exchangeCaption(form::widget<QLabel>(root, QStringLiteral("label_exchange2")))
    , m_receivedCaption(form::widget<QLabel>(root, QStringLiteral("label_exchange_rec2")))
    , m_sentCaption(form::widget<QLabel>(root, QStringLiteral("label_exchange_send2")))
{
    fillContestSelectors();
    m_exchangeCaption->setText(m_session.contest().exchangeName);
    setDirectReportEntry(false);

    // Also runs when QSO_Edit_Item selects another mode, not just on operator input. The report
    // lists are rebuilt before the signal goes out.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] {
        UI_Helper_RSTmodechanged();
        emit modeSelectionChanged();
    });
    connect(m_exchange, &QLineEdit::textChanged, this, &EditPanel::UI_update_exchange_label2);
    connect(m_editTime, &QPushButton::clicked, this, &EditPanel::UI_Helper_EditQSOtime);
    connect(form::widget<QPushButton>(root, QStringLiteral("pushButton_updateqso")), &QPushButton::clicked, this,
            &EditPanel::QSO_Edit_save_changes);
    connect(form::widget<QPushButton>(root, QStringLiteral("pushButton_canceledit")), &QPushButton::clicked, this,
            &EditPanel::QSO_Edit_Cancel);
    // The lambda drops the button's checked flag and calls with the default empty id, which stands
    // for the contact being edited.
    connect(form::widget<QPushButton>(root, QStringLiteral("pushButton_qsodelete")), &QPushButton::clicked, this,
            [this] { QSO_Del_Item(); });

    connect(&m_session, &LogSession::contestChanged, this, &EditPanel::showContest);
    connect(&m_session, &LogSession::logReset, this, &EditPanel::followLogReset);
}

void EditPanel::fillContestSelectors()
{
    m_band->clear();
    m_band->addItems(m_session.contest().bands);
    {
        // the mode lists follow the contest here, not an operator's choice
        const QSignalBlocker quiet(m_mode);
        m_mode->clear();
        m_mode->addItems(m_session.contest().modes);
    }
    // Called by hand because the blocked mode selector did not trigger it; without this the report
    // lists would still follow the previous contest.
    UI_Helper_RSTmodechanged();
}

void EditPanel::showContest()
{
    fillContestSelectors();
    const ContestDefinition &contest = m_session.contest();
    m_exchangeCaption->setText(contest.exchangeName + QStringLiteral(" erhalten"));
    m_receivedCaption->setText(contest.rstReceivedLabel);
    m_sentCaption->setText(contest.rstSentLabel);
}

void EditPanel::followLogReset()
{
    if (m_editedId.isEmpty())
        return;
    // an opened, cleared or restored log may hold another contact under this id,
    // and saving the edit would overwrite it
    const QsoRecord current = m_session.log().value(m_editedId);
    // The size test must come first, as it guards the at() calls after it. Only time and call sign
    // identify the contact, so one that differs merely in its comment keeps the edit open.
    if (current.size() < qso::FieldCount || current.at(qso::Time) != m_editedRecord.at(qso::Time)
        || current.at(qso::Callsign) != m_editedRecord.at(qso::Callsign))
        QSO_Edit_Cancel();
}

void EditPanel::QSO_Edit_Item(const QString &id)
{
    const QsoRecord record = m_session.log().value(id);
    // A record with too few fields, as for an unknown id, stops here before any widget or the open
    // edit is touched.
    if (record.size() < qso::FieldCount)
        return;
    // Emitted before the new id is stored, so a directly connected slot that calls editedId()
    // still gets the previous value.
    emit editingChanged(true);
    m_editedId = id;
    m_editedRecord = record;

    m_dupe->setChecked(qso::isDupeMark(record.at(qso::Dupe)));
    m_qsl->setChecked(qso::isQslMark(record.at(qso::QslRequest)));
    m_call->setText(record.at(qso::Callsign));
    selectText(m_band, record.at(qso::Band));
    selectText(m_mode, record.at(qso::Mode)); // may rebuild the report lists
    selectText(m_sentList, record.at(qso::RstSent));
    selectText(m_receivedList, record.at(qso::RstReceived));
    selectText(m_operator, record.at(qso::Operator));
    // The text fields come after the mode, whose handler hands them to the report preset too. A
    // report the lists do not offer still shows here.
    m_sentField->setText(record.at(qso::RstSent));
    m_receivedField->setText(record.at(qso::RstReceived));
    m_exchange->setText(record.at(qso::Exchange));
    m_comment->setText(record.at(qso::Comment));
    // The label is the working copy of the timestamp: the time dialog changes it and saving reads
    // it back.
    m_time->setText(record.at(qso::Time));
    m_editTime->setText(QStringLiteral("Bearbeite Zeit"));
}

void EditPanel::UI_Helper_EditQSOtime()
{
    // Accepting the dialog changes only the label; the log keeps the old time until the edit is
    // saved.
    UserEditQSOTime dialog(m_time->text(), m_root);
    if (dialog.exec() == QDialog::Accepted)
        m_time->setText(dialog.storedTimestamp());
}

void EditPanel::QSO_Edit_save_changes()
{
    if (m_editedId.isEmpty())
        return;
    const bool direct = m_directReportEntry;
    // The values are positional and must keep the order of the qso field indexes. A call typed as
    // "oe1abc-p" is stored as "OE1ABC/P".
    const QsoRecord record{
        m_editedId,
        m_time->text(),
        m_call->text().toUpper().replace(QLatin1Char('-'), QLatin1Char('/')),
        m_band->currentText(),
        m_mode->currentText(),
        direct ? m_sentField->text() : m_sentList->currentText(),
        direct ? m_receivedField->text() : m_receivedList->currentText(),
        m_exchange->text().toUpper(),
        entry::cleanComment(m_comment->text()),
        m_operator->currentText(),
        m_dupe->isChecked() ? QStringLiteral("DUPE") : QString(),
        m_qsl->isChecked() ? QStringLiteral("PLS") : QString(),
    };
    // forgotten before the session announces the change: the new record is no stale one
    m_editedId.clear();
    m_session.replaceContact(record);
    // The contact is already stored; this drops the loaded copy and emits editingChanged(false).
    QSO_Edit_Cancel();
}

void EditPanel::QSO_Edit_Cancel()
{
    m_editedId.clear();
    m_editedRecord.clear();
    emit editingChanged(false);
}

void EditPanel::QSO_Del_Item(const QString &id)
{
    QMessageBox question(QMessageBox::Question, QStringLiteral("QSO löschen?"),
                         QStringLiteral("Wirklich das QSO löschen?"), QMessageBox::Ok | QMessageBox::Cancel, m_root);
    question.setObjectName(QStringLiteral("deleteQuestion"));
    // Pressing Enter straight away therefore keeps the contact.
    question.setDefaultButton(QMessageBox::Cancel);
    const bool confirmed = question.exec() == QMessageBox::Ok;
    // Taken as a copy because QSO_Edit_Cancel below empties m_editedId, and the removal still
    // needs the id. It is read after exec(), whose event loop can let a log reset end the edit
    // meanwhile.
    const QString target = id.isEmpty() ? m_editedId : id;
    if (confirmed && !target.isEmpty()) {
        if (target == m_editedId)
            QSO_Edit_Cancel();
        m_session.removeContact(target);
    } else {
        // the autosave file is rewritten whatever the answer
        m_session.autosavenow();
    }
    emit deleteAnswered();
}

void EditPanel::setDirectReportEntry(bool direct)
{
    // Remembered for saving, which takes both reports from the text fields when set and from the
    // lists otherwise.
    m_directReportEntry = direct;
    reportfields::showDirectEntry({m_sentList, m_receivedList, m_sentField, m_receivedField}, direct);
}

void EditPanel::fillOperators(const QStringList &operators)
{
    m_operator->clear();
    m_operator->addItems(station::operatorChoices(operators));
}

void EditPanel::UI_update_exchange_label2()
{
    m_exchangeCaption->setText(m_session.exchangeCaption(m_exchange->text()));
}

void EditPanel::UI_Helper_RSTmodechanged()
{
    // The report range comes from the contest and the mode from this tab's own selector, so the
    // contest's modes must be filled in before this runs.
    const ContestDefinition &contest = m_session.contest();
    reportfields::fillForMode({m_sentList, m_receivedList, m_sentField, m_receivedField}, contest.minRst,
                              contest.maxRst, m_mode->currentText());
}
