/*
 * Turns the operator's typing into a log record. The call sign and exchange handlers clean their
 * fields as they change, colour the labels and keep two flags: isdupe, which goes into the next
 * record, and exchangeautoset, which tells an automatically filled exchange from a typed one. Band
 * and mode changes run the call sign handler again, since both belong to the duplicate key.
 * QSO_Add_new_contact checks the fields, builds and stores the record, then prepares the form for
 * the next contact.
 */
#include "app/Quillontrabeck.h"
#include "log/EntryRules.h"
#include "ui_window.h"

#include <QRegularExpression>
#include <QSignalBlocker>

namespace {
const QString DupeStyle = QStringLiteral("QLabel{background : orange;}");
const QString ValidStyle = QStringLiteral("QLabel{background : lightgreen;}");
const QString PlainStyle = QStringLiteral("QLabel{background : transparent;}");
const QString NeutralStyle = QStringLiteral("QLabel{background : white;}");
const QString InvalidStyle = QStringLiteral("QLabel{background : orange;}");

// Writes the cleaned text back without running the field's handler again, and
// puts the cursor back where the operator had it.
void writeBack(QLineEdit *field, const QString &text, int cursor)
{
    // An unchanged text is not set again, because setText would move the cursor and drop the undo
    // history.
    if (field->text() != text) {
        const QSignalBlocker quiet(field);
        field->setText(text);
    }
    // Cleaning may shorten the text: a cursor at 5 in a text cut to 4 characters goes to 4.
    field->setCursorPosition(qMin(cursor, int(text.size())));
}
} // namespace

QString Quillontrabeck::liveDuplicateKey(const QString &callsign) const
{
    // The format is the one used for logged timestamps, so the time segment is worked out the same
    // way for typing and for logged contacts.
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    return score::scoringKey(callsign, ui->comboBox_QSOmode->currentText().toUpper(),
                             ui->comboBox_QSOband->currentText(), Utils_Check_QSO_in_Timesegment(now));
}

void Quillontrabeck::UI_Callsign_input_event()
{
    QLineEdit *field = ui->lineEdit_Othercall;
    // Read before anything rewrites the field, since setText puts the cursor at the end.
    const int cursor = field->cursorPosition();
    const entry::CleanedText cleaned = entry::cleanCallsign(field->text(), cursor);
    if (cleaned.moveFocus)
        ui->lineEdit_districtdirect->setFocus();
    writeBack(field, cleaned.text, cursor);

    const QString callsign = cleaned.text;
    // The base call serves the lookup of names; the duplicate check below uses the full call sign.
    const QString base = entry::baseCall(callsign);

    // a call sign worked before brings its exchange; typing on takes it away again
    logIndex.sync(QSOdict, logContext());
    // The flag goes in so that the index can tell its own earlier fill from the operator's text.
    // An action other than Set or Clear leaves field and flag alone.
    const LogIndex::AutoFill autoFill = logIndex.exchangeAutoFill(callsign, exchangeautoset);
    if (autoFill.action == LogIndex::AutoFill::Set) {
        ui->lineEdit_districtdirect->setText(autoFill.exchange);
        exchangeautoset = true;
    } else if (autoFill.action == LogIndex::AutoFill::Clear) {
        ui->lineEdit_districtdirect->clear();
        exchangeautoset = false;
    }

    // The duplicate check comes first, so a known station worked already shows the warning and not
    // its name. isdupe is set in each branch, or a stale value would go into the next record.
    if (qso_mode_band_timespan.contains(liveDuplicateKey(callsign))) {
        ui->label_call_name->setText(QStringLiteral("DUPE DUPE DUPE"));
        ui->label_call_name->setStyleSheet(DupeStyle);
        isdupe = true;
    } else if (knownoecalls.contains(base)) {
        ui->label_call_name->setText(knownoecalls.name(base));
        ui->label_call_name->setStyleSheet(ValidStyle);
        isdupe = false;
    } else {
        ui->label_call_name->setText(QStringLiteral("Rufzeichen"));
        ui->label_call_name->setStyleSheet(PlainStyle);
        isdupe = false;
    }
    UI_update_calllistdock();
}

void Quillontrabeck::UI_Helper_Exchange_changed()
{
    ui->label_qsodist->setStyleSheet(NeutralStyle);
    QLineEdit *field = ui->lineEdit_districtdirect;
    const int cursor = field->cursorPosition();
    const entry::CleanedText cleaned = entry::cleanExchange(field->text(), entry::exchangeAllowsDigits(contestname));
    if (cleaned.moveFocus)
        ui->lineEdit_Othercall->setFocus();
    writeBack(field, cleaned.text, cursor);

    const QString exchange = cleaned.text;
    // An exchange in the loaded list is valid without asking the expression, which is the fallback
    // for those not listed.
    if (oedistrictsdict.contains(exchange)) {
        UI_update_exchange_label();
        ui->label_qsodist->setStyleSheet(ValidStyle);
    } else if (exchange.isEmpty() || !hasExecregex) {
        UI_update_exchange_label();
        ui->label_qsodist->setStyleSheet(NeutralStyle);
    } else {
        ui->label_qsodist->setText(execname);
        // The match may lie anywhere in the text unless the expression has anchors: "[0-9]{2}"
        // accepts "A12B". An empty expression would match everything, hence the isEmpty() test
        // below.
        const QRegularExpression expression(execregex, QRegularExpression::CaseInsensitiveOption);
        if (!expression.isValid())
            ui->label_qsodist->setStyleSheet(NeutralStyle); // a broken expression judges nothing
        else if (!execregex.isEmpty() && expression.match(exchange).hasMatch())
            ui->label_qsodist->setStyleSheet(ValidStyle);
        else
            ui->label_qsodist->setStyleSheet(InvalidStyle);
    }
}

void Quillontrabeck::UI_Helper_RSTmodechanged()
{
    struct ReportWidgets {
        QComboBox *mode, *sentList, *receivedList;
        QLineEdit *sentField, *receivedField;
    };
    const ReportWidgets tabs[] = {
        {ui->comboBox_QSOmode, ui->comboBox_QSORSTS, ui->comboBox_QSORSTR, ui->lineEdit_QSORSTS, ui->lineEdit_QSORSTR},
        {ui->comboBox_QSOmode_2, ui->comboBox_QSORSTS_2, ui->comboBox_QSORSTR_2, ui->lineEdit_QSORSTS_2,
         ui->lineEdit_QSORSTR_2},
    };
    // Both tabs are refilled whichever mode box changed, so reports already chosen on the other
    // tab fall back to the preset.
    for (const ReportWidgets &tab : tabs) {
        const QString mode = tab.mode->currentText();
        const QStringList reports = entry::reportList(minrst, maxrst, mode);
        const QString preset = entry::isTwoDigitMode(mode) ? QStringLiteral("59") : QStringLiteral("599");
        for (QComboBox *list : {tab.sentList, tab.receivedList}) {
            list->clear();
            list->addItems(reports);
        }
        tab.sentField->setText(preset);
        tab.receivedField->setText(preset);
    }
    // The mode is part of the duplicate key, so the call sign already typed has to be judged
    // again.
    UI_Helper_CurrentModeChanged();
}

void Quillontrabeck::UI_Helper_RST_directentry()
{
    // Hidden widgets keep their values; the code that builds a record reads the same action to
    // choose between list and field.
    const bool direct = ui->actionRST_directentry->isChecked();
    for (QComboBox *list : {ui->comboBox_QSORSTS, ui->comboBox_QSORSTR, ui->comboBox_QSORSTS_2, ui->comboBox_QSORSTR_2})
        list->setVisible(!direct);
    for (QLineEdit *field : {ui->lineEdit_QSORSTS, ui->lineEdit_QSORSTR, ui->lineEdit_QSORSTS_2, ui->lineEdit_QSORSTR_2})
        field->setVisible(direct);
    RST_directentry = direct ? QStringLiteral("1") : QStringLiteral("0");
}

void Quillontrabeck::UI_Helper_CurrentBandChanged()
{
    // The same call on another band has another duplicate key, so label and isdupe are worked out
    // anew.
    UI_Callsign_input_event();
    // With a CAT connection the radio is tuned to the band here once CAT exists.
}

void Quillontrabeck::UI_Helper_CurrentModeChanged()
{
    UI_Callsign_input_event();
    // With a CAT connection the radio's mode is set here once CAT exists.
}

// Call this once per logged contact: with manual time, each call also moves the time field on.
QString Quillontrabeck::takeQsoTimestamp()
{
    if (ui->action_UseSystemtimeforQSO->isChecked())
        return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    // manual log entry: the contest date with the operator's time, then step the
    // time field on for the next contact
    const QString date = configdict.value(QStringLiteral("Contestdate"));
    // The time is read before the step, so the contact gets the time shown. addSecs wraps at
    // midnight: 23:59:30 plus 60 seconds gives 00:00:30.
    const QTime time = ui->timeQSO->time();
    ui->timeQSO->setTime(time.addSecs(Manual_Logentry_Seconds_Increment));
    return date + QLatin1Char(' ') + time.toString(QStringLiteral("HHmmss"));
}

void Quillontrabeck::QSO_Add_new_contact()
{
    // Ui_HelperUpdateCalllist starts the call-list download here while the log is
    // empty, once downloading exists.
    const QString callsign = ui->lineEdit_Othercall->text();
    const QString exchange = ui->lineEdit_districtdirect->text();
    // With a plausible call but fewer than two exchange characters, the request to log just moves
    // on to the exchange field: "OE1ABC" with an empty exchange is not logged yet.
    if (callsign.size() >= 4 && exchange.size() < 2) {
        ui->lineEdit_districtdirect->setFocus();
        return;
    }
    // A question mark stands for a character not yet copied, so the operator is sent back to the
    // call.
    if (callsign.contains(QLatin1Char('?'))) {
        ui->lineEdit_Othercall->setFocus();
        return;
    }
    if (callsign.size() < 4)
        return;

    const bool direct = ui->actionRST_directentry->isChecked();
    // Built after the checks, so a refused attempt does not advance the manual time. The order
    // must follow the qso field indices.
    QsoRecord record{
        QSOdict.nextId(),
        takeQsoTimestamp(),
        callsign,
        ui->comboBox_QSOband->currentText(),
        ui->comboBox_QSOmode->currentText(),
        direct ? ui->lineEdit_QSORSTS->text() : ui->comboBox_QSORSTS->currentText(),
        direct ? ui->lineEdit_QSORSTR->text() : ui->comboBox_QSORSTR->currentText(),
        exchange,
        entry::cleanComment(ui->lineEdit_QSOcomment->text()),
        ui->comboBox_operator->currentText(),
        isdupe ? QStringLiteral("DUPE") : QString(),
        ui->checkBox_QSLrequ->isChecked() ? QStringLiteral("PLS") : QString(),
    };
    // The record is filled before the restore, which can select another band and mode in the
    // window; the contact keeps those it was made with.
    if (m_autosaveState == AutosaveState::NotRestored) {
        // logged before the restore at start: restore first, then add the contact to the restored log
        runPendingRestore();
        // The first id came from a log without the restored contacts and could already be in use
        // there.
        record[qso::Id] = QSOdict.nextId();
        // The key is built from the record and not by liveDuplicateKey, because the boxes may have
        // changed and the contact's own time counts. isdupe is out of date too, as it was judged
        // before the restore.
        const QString key = score::scoringKey(callsign, record.at(qso::Mode).toUpper(), record.at(qso::Band),
                                              Utils_Check_QSO_in_Timesegment(record.at(qso::Time)));
        record[qso::Dupe] = qso_mode_band_timespan.contains(key) ? QStringLiteral("DUPE") : QString();
    }
    addQsoListRow(record);
    QSOdict.insert(record);

    ui->lineEdit_Othercall->clear();
    // Does nothing when the prefix option is off, so the clear above is still needed.
    UI_Helper_Set_OE_Prefix();
    ui->lineEdit_QSOcomment->clear();
    ui->checkBox_QSLrequ->setChecked(false);
    ui->lineEdit_Othercall->setFocus();
    autosavenow();
    UI_Update_Statstable();

    // The received report returns to the first list entry after each contact. The sent one stays
    // as chosen, except in the contest named below.
    ui->comboBox_QSORSTR->setCurrentIndex(0);
    ui->lineEdit_QSORSTR->setText(ui->comboBox_QSORSTR->itemText(0));
    if (contestname == QLatin1String("TIRQ 80/40m")) {
        ui->comboBox_QSORSTS->setCurrentIndex(0);
        ui->lineEdit_QSORSTS->setText(ui->comboBox_QSORSTS->itemText(0));
    }
    ui->lineEdit_districtdirect->clear();
    ui->label_qsodist->setText(execname);
    // The field is empty again, so the next known call starts without an automatic fill on record.
    exchangeautoset = false;
    // Takes the clock even when the contact was logged with a manual time.
    last_logged_QSO_time = QDateTime::currentDateTimeUtc();
}

// Abandons the contact being typed. Unlike logging, it resets both reports in every contest and
// leaves the comment and the QSL box as they are.
void Quillontrabeck::QSO_Wipe_QSO_fields()
{
    ui->lineEdit_Othercall->clear();
    ui->lineEdit_districtdirect->clear();
    ui->comboBox_QSORSTS->setCurrentIndex(0);
    ui->comboBox_QSORSTR->setCurrentIndex(0);
    ui->lineEdit_QSORSTS->setText(ui->comboBox_QSORSTS->itemText(0));
    ui->lineEdit_QSORSTR->setText(ui->comboBox_QSORSTR->itemText(0));
    ui->listWidget_partialcallsigns->clear();
    UI_Update_Statstable();
    UI_Helper_Set_OE_Prefix();
    ui->lineEdit_Othercall->setFocus();
    exchangeautoset = false;
}

void Quillontrabeck::UI_Helper_Set_OE_Prefix()
{
    if (!ui->action_View_OE_Prefix->isChecked())
        return;
    // Replaces the whole field, so it belongs after a contact is finished or wiped; the cursor
    // lands behind the prefix.
    ui->lineEdit_Othercall->setText(QStringLiteral("OE"));
    ui->lineEdit_Othercall->setCursorPosition(2);
}
