/*
 * Keeps the results derived from a contact log in step with it, doing as little work as the change
 * allows. Syncing either appends the new tail of the log or starts over, and both ways end in the
 * same per-contact step. That step looks up cached facts about the call sign and the exchange,
 * working them out at their first appearance, and feeds marks, tallies, hour counts and search
 * text from them. The cached facts depend on the context, so a new context has to be followed by a
 * rebuild.
 */
#include "stats/LogIndex.h"

#include <utility>

LogIndex::LogIndex(const QsoLog &log, const LogContext &context)
{
    // The context comes first because the rebuild reads the periods, the regular expression and
    // the call list prepared from it.
    setContext(context);
    rebuild(log);
}

// Leaves the entries and cached facts as they were, worked out under the old context; both callers
// rebuild right afterwards.
void LogIndex::setContext(const LogContext &context)
{
    m_context = context;
    m_periods = PeriodLookup(context.times);
    m_regex = dupecheck::exchangeRegex(context.hasExecregex, context.execregex);
    m_multiCalls = QSet<QString>(context.multiCalls.cbegin(), context.multiCalls.cend());
}

bool LogIndex::sync(const QsoLog &log, const LogContext &context)
{
    if (context != m_context) {
        setContext(context);
        rebuild(log);
        return true;
    }
    const QVector<QsoRecord> &records = log.records();
    // A log shorter than the index has lost contacts, so it goes to the rebuild without any
    // comparison.
    bool onlyAppended = records.size() >= m_records.size();
    // the same stamp: the log was only appended to since the last sync, so nothing
    // needs comparing and a logged contact costs the same at any length of the log
    const bool sameStamp = m_stamp != 0 && log.stamp() == m_stamp;
    for (qsizetype i = 0; onlyAppended && !sameStamp && i < m_records.size(); ++i) {
        // an untouched record still shares its data with our copy, so this compares
        // pointers; the id is one of its fields
        onlyAppended = records.at(i) == m_records.at(i);
    }
    if (!onlyAppended) {
        rebuild(log);
        return true;
    }
    if (records.size() - m_records.size() > 1)
        reserveFor(records.size()); // many at once, as at the first sync after a restore
    // With 3 contacts indexed and 5 in the log, only positions 3 and 4 are added.
    for (qsizetype i = m_records.size(); i < records.size(); ++i)
        appendEntry(records.at(i));
    m_stamp = log.stamp();
    return false;
}

void LogIndex::rebuild(const QsoLog &log)
{
    clear();
    reserveFor(log.size());
    for (const QsoRecord &record : log.records())
        appendEntry(record);
    m_stamp = log.stamp();
}

void LogIndex::reserveFor(qsizetype contacts)
{
    m_records.reserve(contacts);
    m_callText.reserve(int(contacts), int(contacts) * 9);
    // sized up front: growing a hash hashes every key again
    m_calls.reserve(contacts);
    m_score.keySet.reserve(contacts);
    m_worked.baseCalls.reserve(contacts);
}

void LogIndex::append(const QsoRecord &record)
{
    // added by hand: which log it belongs to is no longer known
    m_stamp = 0;
    // With the stamp at 0, the next sync compares the records one by one instead of trusting a
    // matching stamp.
    appendEntry(record);
}

void LogIndex::appendEntry(const QsoRecord &record)
{
    const QString &id = qso::field(record, qso::Id);
    const QString &callText = qso::field(record, qso::Callsign);
    const QString &exchangeText = qso::field(record, qso::Exchange);
    const QString &time = qso::field(record, qso::Time);
    const QString &band = qso::field(record, qso::Band);

    auto call = m_calls.find(callText);
    if (call == m_calls.end()) {
        CallFacts facts;
        // The record is appended at the very end of this method, so the present size is the
        // position it will take: 0 for the first contact. Later contacts with the same call sign
        // find this entry and leave the position alone.
        facts.first = int(m_records.size());
        facts.implausible = dupecheck::callsignImplausible(callText);
        facts.base = stats::baseCall(callText);
        facts.multiCall = m_multiCalls.contains(facts.base);
        call = m_calls.insert(callText, facts);
    }
    auto exchange = m_exchanges.find(exchangeText);
    if (exchange == m_exchanges.end()) {
        ExchangeFacts facts;
        facts.implausible = dupecheck::exchangeImplausible(exchangeText, m_context.districts, m_regex);
        facts.valid = m_context.districts.contains(exchangeText);
        if (facts.valid)
            facts.state = stats::stateCode(m_context.districts, exchangeText);
        exchange = m_exchanges.insert(exchangeText, facts);
    }

    // The verdict is cached per text, but the mark is added for each contact that carries it.
    if (call->implausible)
        m_marks.append({id, qso::Callsign});
    if (exchange->implausible)
        m_marks.append({id, qso::Exchange});
    if (dupecheck::isDupeMarkText(qso::field(record, qso::Dupe)))
        m_marks.append({id, qso::Dupe});

    if (exchange->valid)
        m_worked.add(exchangeText, band, call->base, exchange->state);
    // The last argument stays empty unless the exchange is valid and the base call is in the
    // context's list.
    m_score.add(callText, band, qso::field(record, qso::Mode), m_periods.periodText(time), exchange->valid,
                exchange->state, exchange->valid && call->multiCall ? call->base : QString());

    // A time such as "2024-05-01 14:30" counts under "14"; a text too short to reach the hour
    // counts under an empty key.
    ++m_hourly[time.mid(11, 2)];
    m_callText.append(callText);
    m_records.append(record);
}

void LogIndex::clear()
{
    m_stamp = 0;
    // Counted up and not reset, so that a view holding the earlier number notices that its entries
    // are void.
    ++m_generation;
    m_records.clear();
    m_callText.clear();
    m_calls.clear();
    m_exchanges.clear();
    m_marks.clear();
    m_worked = stats::WorkedTally();
    m_score = score::ScoreTally();
    m_hourly.clear();
}

LogIndex::AutoFill LogIndex::exchangeAutoFill(const QString &cleanedCall, bool exchangeAutoSet) const
{
    const qsizetype slash = cleanedCall.indexOf(QLatin1Char('/'));
    // For "X/P" this looks up "X", and the next line "X/P" itself. With "X" first at position 7
    // and "X/P" at 3, position 3 wins; -1 means not found and must not win as the smaller number.
    const int atBase = firstContact(slash < 0 ? cleanedCall : cleanedCall.left(slash));
    const int atFull = firstContact(cleanedCall);
    int first = atBase;
    if (first < 0 || (atFull >= 0 && atFull < first))
        first = atFull;

    AutoFill fill;
    if (first >= 0) {
        fill.action = AutoFill::Set;
        fill.exchange = qso::field(m_records.at(first), qso::Exchange);
    } else if (exchangeAutoSet && !m_records.isEmpty()) {
        fill.action = AutoFill::Clear;
    }
    return fill;
}
