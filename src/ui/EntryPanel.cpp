#include "ui/EntryPanel.h"

#include "contest/StationChecks.h"
#include "log/EntryRules.h"
#include "session/LogSession.h"
#include "ui/FormWidgets.h"
#include "ui/ReportFields.h"
#include "ui/ViewSettings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimeEdit>

namespace {
const QString DupeStyle = QStringLiteral("QLabel{background : orange;}");
const QString ValidStyle = QStringLiteral("QLabel{background : lightgreen;}");
const QString PlainStyle = QStringLiteral("QLabel{background : transparent;}");
const QString NeutralStyle = QStringLiteral("QLabel{background : white;}");
const QString InvalidStyle = QStringLiteral("QLabel{background : orange;}");
const QString TimestampFormat = QStringLiteral("yyyy-MM-dd HHmmss");

// The width a selector needs to show each of `texts` whole, framed as its style frames it.
int selectorWidth(const QComboBox *selector, const QStringList &texts)
{
    const QFontMetrics metrics(selector->font());
    int widest = 0;
    for (const QString &text : texts)
        widest = qMax(widest, metrics.horizontalAdvance(text));
    QStyleOptionComboBox option;
    option.initFrom(selector);
    option.frame = selector->hasFrame();
    option.editable = selector->isEditable();
    const QSize contents(widest, metrics.height());
    return selector->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, selector).width();
}

QStringList itemTexts(const QComboBox *selector)
{
    QStringList texts;
    for (int i = 0; i < selector->count(); ++i)
        texts << selector->itemText(i);
    return texts;
}

// Writes the cleaned text back without running the field's handler again, and
// puts the cursor back where the operator had it.
// Gives a caption its colour. Qt styles a widget anew on every style sheet it is
// given, even the one it has, and that cost more than the rest of a keystroke.
void restyle(QWidget *caption, const QString &styleSheet)
{
    if (caption->styleSheet() != styleSheet)
        caption->setStyleSheet(styleSheet);
}

void writeBack(QLineEdit *field, const QString &text, int cursor)
{
    if (field->text() != text) {
        const QSignalBlocker quiet(field);
        field->setText(text);
    }
    field->setCursorPosition(qMin(cursor, int(text.size())));
}
} // namespace

EntryPanel::EntryPanel(QWidget *root, LogSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_root(root)
    , m_grid(qobject_cast<QGridLayout *>(root->layout()))
    , m_ownExchangeGroup(root->findChild<QBoxLayout *>(QStringLiteral("verticalLayout_entry_myexchange")))
    , m_buttonGroup(root->findChild<QBoxLayout *>(QStringLiteral("verticalLayout_entry_buttons")))
    , m_separators{form::widget<QFrame>(root, QStringLiteral("line")),
                   form::widget<QFrame>(root, QStringLiteral("line_2"))}
    , m_time(form::widget<QTimeEdit>(root, QStringLiteral("timeQSO")))
    , m_qsl(form::widget<QCheckBox>(root, QStringLiteral("checkBox_QSLrequ")))
    , m_band(form::widget<QComboBox>(root, QStringLiteral("comboBox_QSOband")))
    , m_mode(form::widget<QComboBox>(root, QStringLiteral("comboBox_QSOmode")))
    , m_callCaption(form::widget<QLabel>(root, QStringLiteral("label_call_name")))
    , m_call(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_Othercall")))
    , m_comment(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_QSOcomment")))
    , m_exchangeCaption(form::widget<QLabel>(root, QStringLiteral("label_qsodist")))
    , m_exchange(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_districtdirect")))
    , m_sentCaption(form::widget<QLabel>(root, QStringLiteral("label_exchange_send1")))
    , m_sentList(form::widget<QComboBox>(root, QStringLiteral("comboBox_QSORSTS")))
    , m_sentField(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_QSORSTS")))
    , m_receivedCaption(form::widget<QLabel>(root, QStringLiteral("label_exchange_rec1")))
    , m_receivedList(form::widget<QComboBox>(root, QStringLiteral("comboBox_QSORSTR")))
    , m_receivedField(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_QSORSTR")))
    , m_ownExchangeCaption(form::widget<QLabel>(root, QStringLiteral("label_myexchange_marker")))
    , m_ownExchange(form::widget<QLabel>(root, QStringLiteral("label_my_exec")))
    , m_operator(form::widget<QComboBox>(root, QStringLiteral("comboBox_operator")))
    , m_logButton(form::widget<QPushButton>(root, QStringLiteral("pushButton_logQSO")))
    , m_enterButton(form::widget<QPushButton>(root, QStringLiteral("pushButton_QSO_Enterbuttonhelper")))
    , m_clearButton(form::widget<QPushButton>(root, QStringLiteral("pushButton_clear")))
{
    const ContestDefinition &contest = m_session.contest();
    m_time->setDateTime(QDateTime::currentDateTimeUtc());
    m_band->clear();
    m_band->addItems(contest.bands);

    connect(m_call, &QLineEdit::textChanged, this, &EntryPanel::UI_Callsign_input_event);
    connect(m_exchange, &QLineEdit::textChanged, this, &EntryPanel::UI_Helper_Exchange_changed);
    connect(m_mode, &QComboBox::currentIndexChanged, this, &EntryPanel::UI_Helper_RSTmodechanged);
    connect(m_band, &QComboBox::currentIndexChanged, this, &EntryPanel::UI_Helper_CurrentBandChanged);
    connect(m_logButton, &QPushButton::clicked, this, &EntryPanel::QSO_Add_new_contact);
    connect(m_enterButton, &QPushButton::clicked, this, &EntryPanel::QSO_Add_new_contact);
    // Return and Enter log at once: a button's own shortcut clicks only after its
    // 100 ms animation, and keys typed meanwhile would reach the contact being logged
    for (QPushButton *button : {m_logButton, m_enterButton}) {
        auto *shortcut = new QShortcut(button->shortcut(), button);
        button->setShortcut(QKeySequence());
        connect(shortcut, &QShortcut::activated, this, &EntryPanel::QSO_Add_new_contact);
    }
    connect(m_clearButton, &QPushButton::clicked, this, &EntryPanel::QSO_Wipe_QSO_fields);
    connect(&m_session, &LogSession::contestChanged, this, &EntryPanel::showContest);

    m_exchangeCaption->setText(contest.exchangeName);
    UI_Helper_Update_Modes();
    UI_Helper_RSTmodechanged();
    setDirectReportEntry(false);
    m_call->setFocus();
    UI_Helper_Set_OE_Prefix();

    if (m_grid && m_ownExchangeGroup && m_buttonGroup) {
        QMap<int, QLayoutItem *> byColumn;
        for (int i = 0; i < m_grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            m_grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            if (row == 0)
                byColumn.insert(column, m_grid->itemAt(i));
        }
        m_singleRow = byColumn.values();
        // below the fields, starting under the time column: the own exchange in
        // a line with its caption and the operator, then the buttons
        m_secondRow = new QHBoxLayout;
        m_grid->addLayout(m_secondRow, 1, 0, 1, 4);
        root->installEventFilter(this);
    }
    // the own exchange keeps the height of its level's size and takes the width its column has
    m_ownExchange->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_ownExchange->installEventFilter(this);
}

int EntryPanel::singleRowWidth() const
{
    const QMargins margins = m_grid->contentsMargins();
    int width = margins.left() + margins.right() + (int(m_singleRow.size()) - 1) * m_grid->horizontalSpacing();
    for (QLayoutItem *group : m_singleRow) {
        if (const QWidget *separator = group->widget()) {
            width += separator->sizeHint().width(); // hidden while in two rows
            continue;
        }
        // a group stacks its widgets: its widest one, whichever way it runs now
        const QLayout *stack = group->layout();
        int widest = 0;
        for (int i = 0; i < stack->count(); ++i)
            widest = qMax(widest, stack->itemAt(i)->minimumSize().width());
        width += widest + stack->contentsMargins().left() + stack->contentsMargins().right();
    }
    return width;
}

void EntryPanel::arrangeForWidth()
{
    if (m_singleRow.isEmpty())
        return;
    const bool twoRows = singleRowWidth() > m_root->width();
    if (twoRows == m_twoRows)
        return;
    m_twoRows = twoRows;
    QLayout *from = twoRows ? static_cast<QLayout *>(m_grid) : m_secondRow;
    for (QBoxLayout *group : {m_ownExchangeGroup, m_buttonGroup}) {
        from->removeItem(group);
        group->setParent(nullptr); // a layout joins another only without a parent
    }
    m_ownExchangeGroup->setDirection(twoRows ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (twoRows) {
        m_secondRow->addLayout(m_ownExchangeGroup);
        m_secondRow->addLayout(m_buttonGroup);
    } else {
        m_grid->addLayout(m_ownExchangeGroup, 0, 5);
        m_grid->addLayout(m_buttonGroup, 0, 7);
    }
    for (QWidget *separator : m_separators)
        separator->setVisible(!twoRows);
}

void EntryPanel::fitOwnExchange()
{
    // before the window is shown the label has no size of its own yet
    if (m_ownExchangePoints <= 0 || !m_ownExchange->isVisible())
        return;
    form::fitLabelToRoom(m_ownExchange, m_ownExchange->text(), m_ownExchange->contentsRect().size(),
                         m_ownExchangePoints);
}

bool EntryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ownExchange && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitOwnExchange();
    // a new width, or a widget of the tab that asks for other room (a font, a
    // caption, the report fields instead of the selectors)
    if (watched == m_root && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        arrangeForWidth();
    return QObject::eventFilter(watched, event);
}

void EntryPanel::UI_Callsign_input_event()
{
    const int cursor = m_call->cursorPosition();
    const entry::CleanedText cleaned = entry::cleanCallsign(m_call->text(), cursor);
    if (cleaned.moveFocus)
        m_exchange->setFocus();
    writeBack(m_call, cleaned.text, cursor);

    const QString callsign = cleaned.text;
    const QString base = entry::baseCall(callsign);

    // a call sign worked before brings its exchange; typing on takes it away again
    const LogIndex::AutoFill autoFill = m_session.logIndex().exchangeAutoFill(callsign, m_exchangeAutoSet);
    if (autoFill.action == LogIndex::AutoFill::Set) {
        m_exchange->setText(autoFill.exchange);
        m_exchangeAutoSet = true;
    } else if (autoFill.action == LogIndex::AutoFill::Clear) {
        m_exchange->clear();
        m_exchangeAutoSet = false;
    }

    const QString now = QDateTime::currentDateTimeUtc().toString(TimestampFormat);
    if (m_session.isDuplicate(callsign, m_mode->currentText(), m_band->currentText(), now)) {
        m_callCaption->setText(QStringLiteral("DUPE DUPE DUPE"));
        restyle(m_callCaption, DupeStyle);
        m_isDupe = true;
    } else if (m_session.callList().contains(base)) {
        m_callCaption->setText(m_session.callList().name(base));
        restyle(m_callCaption, ValidStyle);
        m_isDupe = false;
    } else {
        m_callCaption->setText(QStringLiteral("Rufzeichen"));
        restyle(m_callCaption, PlainStyle);
        m_isDupe = false;
    }
    // typing the exchange as heard replaces one filled in from the log instead of doubling it
    if (cleaned.moveFocus && m_exchangeAutoSet)
        m_exchange->selectAll();
    emit callsignEdited(callsign);
}

void EntryPanel::UI_Helper_Exchange_changed()
{
    const ContestDefinition &contest = m_session.contest();
    const int cursor = m_exchange->cursorPosition();
    const entry::CleanedText cleaned =
        entry::cleanExchange(m_exchange->text(), entry::exchangeAllowsDigits(contest.contestName));
    if (cleaned.moveFocus)
        m_call->setFocus();
    writeBack(m_exchange, cleaned.text, cursor);

    const QString exchange = cleaned.text;
    if (m_session.districts().contains(exchange)) {
        UI_update_exchange_label();
        restyle(m_exchangeCaption, ValidStyle);
    } else if (exchange.isEmpty() || !contest.exchangeRegex.has_value()) {
        UI_update_exchange_label();
        restyle(m_exchangeCaption, NeutralStyle);
    } else {
        m_exchangeCaption->setText(contest.exchangeName);
        const QString pattern = contest.exchangeRegex.value_or(QString());
        const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
        if (!expression.isValid())
            restyle(m_exchangeCaption, NeutralStyle); // a broken expression judges nothing
        else if (!pattern.isEmpty() && expression.match(exchange).hasMatch())
            restyle(m_exchangeCaption, ValidStyle);
        else
            restyle(m_exchangeCaption, InvalidStyle);
    }
}

void EntryPanel::UI_Helper_RSTmodechanged()
{
    const ContestDefinition &contest = m_session.contest();
    reportfields::fillForMode({m_sentList, m_receivedList, m_sentField, m_receivedField}, contest.minRst,
                              contest.maxRst, m_mode->currentText());
    UI_Helper_CurrentModeChanged();
}

void EntryPanel::setDirectReportEntry(bool direct)
{
    m_direct = direct;
    reportfields::showDirectEntry({m_sentList, m_receivedList, m_sentField, m_receivedField}, direct);
}

void EntryPanel::UI_Helper_CurrentBandChanged()
{
    UI_Callsign_input_event();
    emit bandChanged(m_band->currentText());
}

void EntryPanel::UI_Helper_CurrentModeChanged()
{
    UI_Callsign_input_event();
    emit modeChanged(m_mode->currentText());
}

namespace {
void selectNextItem(QComboBox *selector)
{
    if (selector->count() < 2)
        return;
    selector->setCurrentIndex((selector->currentIndex() + 1) % selector->count());
}
} // namespace

void EntryPanel::UI_Helper_Toggle_next_Operator() { selectNextItem(m_operator); }
void EntryPanel::UI_Helper_Toggle_next_Band() { selectNextItem(m_band); }
void EntryPanel::UI_Helper_Toggle_next_Mode() { selectNextItem(m_mode); }

void EntryPanel::fitToFont()
{
    constexpr int DesignWidth = 140; // the narrow entry columns of the form
    const QList<QWidget *> narrow{m_logButton, m_clearButton, m_sentList, m_receivedList, m_sentField, m_receivedField};
    for (QWidget *widget : narrow) {
        widget->ensurePolished();
        widget->setMaximumWidth(qMax(DesignWidth, widget->sizeHint().width()));
    }
    keepSelectorsWhole();
    // the call-sign caption shows names of any length from the call list: its
    // column keeps the width of the caption's own texts, and a longer name takes
    // what room the row has left instead of pushing the other columns
    m_callCaption->ensurePolished();
    const QFontMetrics captionMetrics(m_callCaption->font());
    m_callCaption->setMinimumWidth(qMax(captionMetrics.horizontalAdvance(QStringLiteral("Rufzeichen")),
                                        captionMetrics.horizontalAdvance(QStringLiteral("DUPE DUPE DUPE")))
                                   + 2 * m_callCaption->margin() + m_callCaption->contentsMargins().left()
                                   + m_callCaption->contentsMargins().right());
    m_ownExchange->ensurePolished(); // the font of the level's style sheet
    m_ownExchangePoints = m_ownExchange->font().pointSize();
    sizeOwnExchange();
    fitOwnExchange();
    arrangeForWidth();
}

void EntryPanel::keepSelectorsWhole()
{
    // a layout short of room squeezes a selector down to its minimum, which Qt
    // does not renew when the items change: the minimum is what shows every item
    for (QComboBox *selector : {m_band, m_mode, m_operator})
        selector->setMinimumWidth(selectorWidth(selector, itemTexts(selector)));
    // the reports of every mode, so the columns keep their width when the mode changes
    for (QComboBox *selector : {m_sentList, m_receivedList})
        selector->setMinimumWidth(selectorWidth(selector, itemTexts(selector) << QStringLiteral("599")));
}

void EntryPanel::sizeOwnExchange()
{
    // as high as its level's size needs; at least as wide as the smallest
    // level's size needs, so a squeezed column still shows it whole
    const int flags = int(m_ownExchange->alignment());
    const QFont font = m_ownExchange->font();
    const QString text = m_ownExchange->text();
    const int smallest = qMin(m_ownExchangePoints, view::clockLabelPoints(QStringLiteral("4")));
    m_ownExchange->setMinimumSize(view::textSize(font, smallest, text, flags).width(),
                                  view::textSize(font, m_ownExchangePoints, text, flags).height());
}

QString EntryPanel::takeQsoTimestamp()
{
    if (!m_manual)
        return QDateTime::currentDateTimeUtc().toString(TimestampFormat);
    // manual log entry: the contest date with the operator's time, then step the
    // time field on for the next contact
    const QString date = m_session.config().value(QStringLiteral("Contestdate"));
    const QTime time = m_time->time();
    m_time->setTime(time.addSecs(m_secondsIncrement));
    return date + QLatin1Char(' ') + time.toString(QStringLiteral("HHmmss"));
}

void EntryPanel::QSO_Add_new_contact()
{
    // the first logging attempt of an empty log brings the call list up to date
    if (m_session.log().isEmpty())
        emit calllistUpdateWanted();
    const QString callsign = m_call->text();
    const QString exchange = m_exchange->text();
    if (callsign.size() >= 4 && exchange.size() < 2) {
        m_exchange->setFocus();
        return;
    }
    if (callsign.contains(QLatin1Char('?'))) {
        m_call->setFocus();
        return;
    }
    if (callsign.size() < 4)
        return;

    QsoRecord record{
        m_session.log().nextId(),
        takeQsoTimestamp(),
        callsign,
        m_band->currentText(),
        m_mode->currentText(),
        m_direct ? m_sentField->text() : m_sentList->currentText(),
        m_direct ? m_receivedField->text() : m_receivedList->currentText(),
        exchange,
        entry::cleanComment(m_comment->text()),
        m_operator->currentText(),
        m_isDupe ? QStringLiteral("DUPE") : QString(),
        m_qsl->isChecked() ? QStringLiteral("PLS") : QString(),
    };
    if (m_session.restorePending()) {
        // logged before the restore at start: restore first, then add the contact to the restored log
        emit restoreNeeded();
        record[qso::Id] = m_session.log().nextId();
        const bool duplicate =
            m_session.isDuplicate(callsign, record.at(qso::Mode), record.at(qso::Band), record.at(qso::Time));
        record[qso::Dupe] = duplicate ? QStringLiteral("DUPE") : QString();
    }
    m_session.addContact(record);

    m_call->clear();
    UI_Helper_Set_OE_Prefix();
    m_comment->clear();
    m_qsl->setChecked(false);
    m_call->setFocus();

    // the standard contest resets both reports, every other one keeps the sent report
    resetReports(m_session.contest().contestName == QLatin1String("TIRQ 80/40m"));
    m_exchange->clear();
    m_exchangeCaption->setText(m_session.contest().exchangeName);
    m_exchangeAutoSet = false;
    emit contactLogged(QDateTime::currentDateTimeUtc());
}

void EntryPanel::resetReports(bool sentToo)
{
    m_receivedList->setCurrentIndex(0);
    m_receivedField->setText(m_receivedList->itemText(0));
    if (sentToo) {
        m_sentList->setCurrentIndex(0);
        m_sentField->setText(m_sentList->itemText(0));
    }
}

void EntryPanel::QSO_Wipe_QSO_fields()
{
    m_call->clear();
    m_exchange->clear();
    resetReports(true);
    emit fieldsWiped();
    UI_Helper_Set_OE_Prefix();
    m_call->setFocus();
    m_exchangeAutoSet = false;
}

void EntryPanel::UI_Helper_Set_OE_Prefix()
{
    if (!m_oePrefix)
        return;
    m_call->setText(QStringLiteral("OE"));
    m_call->setCursorPosition(2);
}

void EntryPanel::UI_update_exchange_label()
{
    m_exchangeCaption->setText(m_session.exchangeCaption(m_exchange->text()));
}

void EntryPanel::UI_Helper_Update_Modes()
{
    m_mode->clear();
    m_mode->addItems(m_session.contest().modes);
    UI_Callsign_input_event();
}

void EntryPanel::fillOperators(const QStringList &operators)
{
    m_operator->clear();
    m_operator->addItems(station::operatorChoices(operators));
    keepSelectorsWhole();
}

void EntryPanel::setOwnExchange(const QString &text)
{
    m_ownExchange->setText(text);
    if (m_ownExchangePoints > 0) {
        sizeOwnExchange();
        fitOwnExchange();
    }
}

void EntryPanel::setManualTime(bool manual, int secondsIncrement)
{
    m_manual = manual;
    m_secondsIncrement = secondsIncrement;
    m_time->setEnabled(manual);
}

void EntryPanel::showTime(const QDateTime &nowUtc)
{
    if (!m_manual)
        m_time->setDateTime(nowUtc);
}

QDate EntryPanel::entryDate() const
{
    return m_time->dateTime().date();
}

void EntryPanel::selectBandAndMode(const QString &band, const QString &mode)
{
    const ContestDefinition &contest = m_session.contest();
    if (contest.bands.contains(band))
        m_band->setCurrentText(band);
    if (contest.modes.contains(mode))
        m_mode->setCurrentText(mode);
}

// The entry tab's share of a contest switch: selectors, report lists, captions,
// empty fields.
void EntryPanel::showContest()
{
    const ContestDefinition &contest = m_session.contest();
    m_band->clear();
    m_band->addItems(contest.bands);
    UI_Helper_Update_Modes();
    UI_Helper_RSTmodechanged();

    m_exchangeCaption->setText(contest.exchangeName + QStringLiteral(" erhalten"));
    m_ownExchangeCaption->setText(QStringLiteral("Akt. ") + contest.exchangeName);
    m_receivedCaption->setText(contest.rstReceivedLabel);
    m_sentCaption->setText(contest.rstSentLabel);
    keepSelectorsWhole();

    QSO_Wipe_QSO_fields();
}
