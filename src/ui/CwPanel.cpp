/*
 * Turns the widgets of the CW dock into signals for function keys, stop, speed and typed words,
 * and labels the key buttons. The captions come from one message list holding the RUN texts first
 * and the SnP texts after them; a new list or a switch of the combo box labels all buttons anew.
 */
#include "ui/CwPanel.h"

#include "ui/FormWidgets.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
constexpr int Keys = 7;
const QString Run = QStringLiteral("RUN");
const QString SnP = QStringLiteral("SnP");
} // namespace

CwPanel::CwPanel(QWidget *root, QObject *parent)
    : QObject(parent)
    , m_dock(qobject_cast<QDockWidget *>(root))
    , m_stop(form::widget<QPushButton>(root, QStringLiteral("pushButton_CWstop")))
    , m_wpm(form::widget<QSpinBox>(root, QStringLiteral("spinBox_CWWPM")))
    , m_runSnp(form::widget<QComboBox>(root, QStringLiteral("comboBox_CW_Run_SNP")))
    , m_direct(form::widget<QLineEdit>(root, QStringLiteral("lineEdit_CW_message_direkt")))
{
    for (int n = 1; n <= Keys; ++n) {
        m_keys[n - 1] = form::widget<QPushButton>(root, QStringLiteral("pushButton_CW_F%1").arg(n));
        connect(m_keys[n - 1], &QPushButton::clicked, this, [this, n] { emit fKeyPressed(n); });
    }
    connect(m_stop, &QPushButton::clicked, this, &CwPanel::stopRequested);
    if (m_runSnp->count() == 0)
        m_runSnp->addItems({Run, SnP});
    m_runSnp->setCurrentIndex(0);
    connect(m_runSnp, &QComboBox::currentTextChanged, this, &CwPanel::UI_Helper_SetCW_Buttontexts);
    connect(m_wpm, &QSpinBox::valueChanged, this, &CwPanel::speedChanged);
    connect(m_direct, &QLineEdit::textChanged, this, &CwPanel::UI_Helper_Send_CW_directmessage);
}

void CwPanel::setMessages(const QStringList &messages)
{
    m_messages = messages;
    UI_Helper_SetCW_Buttontexts();
}

void CwPanel::UI_Helper_SetCW_Buttontexts()
{
    const int first = isRun() ? 0 : Keys;
    for (int n = 1; n <= Keys; ++n) {
        // Button 3 reads entry 2 for RUN and entry 9 for SnP; an entry past the end of the list
        // reads as empty and leaves just the key name.
        const QString entry = m_messages.value(first + n - 1);
        const QString key = QStringLiteral("F%1 ").arg(n);
        // An entry "CQ;CQ TEST" on the first button gives the caption "F1 CQ" and the tooltip "F1
        // CQ TEST".
        m_keys[n - 1]->setText(key + entry.section(QLatin1Char(';'), 0, 0));
        // an entry without ";" is its own message
        m_keys[n - 1]->setToolTip(key + (entry.contains(QLatin1Char(';')) ? entry.section(QLatin1Char(';'), 1, 1) : entry));
    }
}

bool CwPanel::isRun() const
{
    return m_runSnp->currentText() == Run;
}

void CwPanel::UI_Helper_CW_Switch_Run_SnP()
{
    // The text change reaches UI_Helper_SetCW_Buttontexts() through the combo box's signal, so no
    // relabelling is needed here.
    m_runSnp->setCurrentText(isRun() ? SnP : Run);
}

int CwPanel::speed() const
{
    return m_wpm->value();
}

void CwPanel::stepSpeed(int delta)
{
    // The spin box clamps the sum to its range, so a step beyond the limit emits no speedChanged.
    m_wpm->setValue(m_wpm->value() + delta);
}

void CwPanel::setSpeed(int wpm)
{
    m_wpm->setValue(wpm);
}

void CwPanel::setTitle(const QString &title)
{
    if (m_dock)
        m_dock->setWindowTitle(title);
}

void CwPanel::UI_Helper_Send_CW_directmessage(const QString &text)
{
    // each word leaves when its space is typed; clearing the field sends nothing
    if (!text.endsWith(QLatin1Char(' ')))
        return;
    emit directMessage(text.trimmed());
    // Clearing enters this slot again with an empty text, which the test above turns away.
    m_direct->clear();
}
