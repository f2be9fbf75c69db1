#include "ui/PartialCallsPanel.h"

#include "session/LogSession.h"
#include "stats/PartialCalls.h"
#include "ui/FormWidgets.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>

namespace {

using partialcalls::PartialCallLine;

// Rows a keystroke adds or takes out itself: more than any dock shows at once.
constexpr int KeystrokeRows = 300;
// Rows each idle step adds or takes out: short enough that a key typed meanwhile
// is handled at once.
constexpr int IdleStepRows = 200;

// A line of the dock. It answers its text and colours from its line instead of
// the item's list of role values: "OE3" lists thousands of lines at one keystroke,
// and giving each of them text and colours through that list cost more than the
// keystroke may. A worked contact's text is built when first asked for, which is
// when the row is painted. Values set from outside keep working as for any item.
class PartialRow : public QListWidgetItem {
public:
    // Shows `line`; the model hears nothing of it (the panel resets the view afterwards).
    void show(const PartialCallLine &line)
    {
        m_line = line;
        m_text.reset();
    }

    QVariant data(int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (!m_text)
                m_text = m_line.text();
            return *m_text;
        case Qt::BackgroundRole:
            if (m_line.colour != PartialCallLine::Plain)
                return QBrush(m_line.colour == PartialCallLine::Green ? Qt::green : Qt::yellow);
            break;
        case Qt::ForegroundRole:
            if (m_line.colour != PartialCallLine::Plain)
                return QBrush(Qt::black);
            break;
        default:
            break;
        }
        return QListWidgetItem::data(role);
    }

    void setData(int role, const QVariant &value) override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            m_text = value.toString();
        QListWidgetItem::setData(role, value);
    }

private:
    PartialCallLine m_line;
    mutable std::optional<QString> m_text; // the line's text once built, or a text set from outside
};

} // namespace

PartialCallsPanel::PartialCallsPanel(QWidget *root, const LogSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_list(form::widget<QListWidget>(root, QStringLiteral("listWidget_partialcallsigns")))
{
    // one line per call sign: thousands of lines without measuring each
    m_list->setUniformItemSizes(true);
    m_idleStep.setSingleShot(true);
    m_idleStep.setInterval(0);
    connect(&m_idleStep, &QTimer::timeout, this, &PartialCallsPanel::continueFilling);
}

PartialCallsPanel::~PartialCallsPanel()
{
    for (QListWidgetItem *row : m_spareRows)
        delete row;
}

bool PartialCallsPanel::adjustRows(int rows)
{
    const int wanted = int(m_lines.size());
    int count = m_list->count();
    // from the end, so no row behind has to move
    for (; count > wanted && rows > 0; --rows)
        m_spareRows.push_back(m_list->takeItem(--count));
    for (; count < wanted && rows > 0; --rows, ++count) {
        PartialRow *item = nullptr;
        if (m_spareRows.empty()) {
            item = new PartialRow;
        } else {
            item = static_cast<PartialRow *>(m_spareRows.back());
            m_spareRows.pop_back();
        }
        item->show(m_lines.at(count));
        m_list->insertItem(count, item);
    }
    m_shown = count;
    if (count != wanted)
        return true;
    m_lines.clear();
    return false;
}

void PartialCallsPanel::UI_update_calllistdock(const QString &typedText)
{
    m_lines = partialcalls::partialCallLines(typedText, m_session.logIndex(), m_session.knownCalls());
    m_idleStep.stop();
    const int wanted = int(m_lines.size());
    if (m_list->count() != m_shown) {
        m_list->clear(); // rows put in from elsewhere: only rows made here are reused
        m_shown = 0;
    }
    const int present = m_list->count();
    if (wanted == 0 && present == 0)
        return;

    // The rows already there show the new lines (surplus ones blank) and the
    // view hears nothing of the single rows: it lays the list out once afterwards.
    m_list->setUpdatesEnabled(false);
    bool unfinished = false;
    {
        const QSignalBlocker quiet(m_list->model());
        const int reused = std::min(wanted, present);
        for (int row = 0; row < reused; ++row)
            static_cast<PartialRow *>(m_list->item(row))->show(m_lines.at(row));
        for (int row = reused; row < present; ++row)
            static_cast<PartialRow *>(m_list->item(row))->show({});
        unfinished = adjustRows(KeystrokeRows);
    }
    // the view forgets its rows, selection and scroll position, as after a refill
    m_list->reset();
    m_list->verticalScrollBar()->setValue(0);
    m_list->horizontalScrollBar()->setValue(0);
    m_list->setUpdatesEnabled(true);
    if (unfinished)
        m_idleStep.start();
}

void PartialCallsPanel::continueFilling()
{
    // the view hears of each row now: the operator may be scrolling the list
    if (m_list->count() != m_shown) {
        m_lines.clear(); // rows put in from elsewhere: leave the list to them
        return;
    }
    if (adjustRows(IdleStepRows))
        m_idleStep.start();
}
