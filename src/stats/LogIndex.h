#pragma once

#include "base/ContestPeriods.h"
#include "contest/ExchangeList.h"
#include "log/DupeCheck.h"
#include "log/PeriodLookup.h"
#include "log/QsoLog.h"
#include "log/SearchBuffer.h"
#include "stats/Score.h"
#include "stats/Statistics.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The contest facts that the derived results of the log depend on.
struct LogContext {
    ContestTimes times;
    contest::DistrictTable districts;
    QStringList multiCalls;
    bool hasExecregex = false;
    QString execregex;

    bool operator==(const LogContext &o) const
    {
        return times == o.times && districts == o.districts && multiCalls == o.multiCalls
            && hasExecregex == o.hasExecregex && execregex == o.execregex;
    }
    bool operator!=(const LogContext &o) const { return !(*this == o); }
};

// Everything derived from the log, kept beside it so that neither a keystroke nor
// a logged contact walks all contacts: the call signs in log order (worked
// stations of the partial-call dock), the first contact of every call sign
// (exchange auto-fill), the plausibility marks, and the tallies of the tables and
// of the score. Every answer equals that of a walk over the whole log; a contact
// appended at the end is added on its own, any other change rebuilds.
class LogIndex {
public:
    // What the exchange auto-fill does to the exchange field.
    struct AutoFill {
        enum Action {
            Keep,  // leave the field and the auto-fill flag as they are
            Set,   // put `exchange` into the field and set the flag
            Clear, // empty the field and clear the flag
        };
        Action action = Keep;
        QString exchange;
    };

    LogIndex() = default;
    explicit LogIndex(const QsoLog &log, const LogContext &context = {});

    // Brings the index up to `log` and `context`: contacts appended since the last
    // call are added one by one; a changed context or any other change of the log
    // (an edit, a deletion, rewritten duplicate marks, another log) rebuilds it.
    // Returns true when it rebuilt.
    bool sync(const QsoLog &log, const LogContext &context);
    bool sync(const QsoLog &log) { return sync(log, m_context); }
    void rebuild(const QsoLog &log);
    // A contact that was added at the end of the log.
    void append(const QsoRecord &record);
    void clear();

    const LogContext &context() const { return m_context; }
    int size() const { return int(m_records.size()); }
    // The indexed contacts in log order: copies that share their texts with the log.
    const QVector<QsoRecord> &records() const { return m_records; }
    // Position in log order of the first contact with exactly this call sign, or -1.
    int firstContact(const QString &call) const { return m_calls.value(call).first; }
    // Positions in log order of the contacts whose call sign contains `text` literally.
    QVector<int> contactsWithCallContaining(const QString &text) const { return m_callText.containing(text); }

    // The exchange auto-fill for the cleaned call sign in the field: the exchange
    // of the first contact in log order whose call sign is the typed one or its
    // part before the first "/". Without such a contact an auto-filled exchange is
    // taken back (only when the log holds a contact at all, as a walk over an empty
    // log touches nothing); an exchange the operator typed stays.
    AutoFill exchangeAutoFill(const QString &cleanedCall, bool exchangeAutoSet) const;

    // The cells of the QSO list to mark, in log order.
    const QVector<dupecheck::ErrorMark> &errorMarks() const { return m_marks; }
    // Changes whenever the index is rebuilt or cleared; while it stays the same,
    // entries and marks were only appended to, so a view may add just the new ones.
    quint64 generation() const { return m_generation; }
    // What the statistics tables are coloured from.
    const stats::WorkedTally &worked() const { return m_worked; }
    // What the score is formed from.
    const score::ScoreTally &scoreTally() const { return m_score; }
    // Contacts per hour text (characters 12 and 13 of the time stamp) over the
    // whole log, as the rate chart counts them; kept as contacts are appended.
    const QMap<QString, int> &hourlyCounts() const { return m_hourly; }

private:
    // What is known about one call sign and one exchange, worked out at their
    // first contact: a rebuild then costs one lookup per contact for each.
    struct CallFacts {
        int first = -1;
        bool implausible = false;
        QString base;
        bool multiCall = false;
    };
    struct ExchangeFacts {
        bool implausible = false;
        bool valid = false; // a code of the district table
        QString state;      // its state code without spaces
    };

    void setContext(const LogContext &context);
    void appendEntry(const QsoRecord &record);
    // Room for this many contacts in all, so that adding many does not grow step by step.
    void reserveFor(qsizetype contacts);

    LogContext m_context;
    PeriodLookup m_periods;
    std::optional<QRegularExpression> m_regex;
    QSet<QString> m_multiCalls;

    quint64 m_stamp = 0; // the log's stamp at the last sync; 0: none seen
    quint64 m_generation = 0;
    // shared copies, the index's only per-contact storage: an edited record no
    // longer shares its data, which is how a sync tells it from an untouched one
    QVector<QsoRecord> m_records;
    SearchBuffer m_callText;
    QHash<QString, CallFacts> m_calls;
    QHash<QString, ExchangeFacts> m_exchanges;
    QVector<dupecheck::ErrorMark> m_marks;
    stats::WorkedTally m_worked;
    score::ScoreTally m_score;
    QMap<QString, int> m_hourly;
};
