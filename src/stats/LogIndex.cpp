#include "stats/LogIndex.h"

#include <utility>

LogIndex::LogIndex(const QsoLog &log, const LogContext &context)
{
    setContext(context);
    rebuild(log);
}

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
    const QVector<QString> &ids = log.ids();
    bool onlyAppended = ids.size() >= m_ids.size();
    // the same stamp: the log was only appended to since the last sync, so nothing
    // needs comparing and a logged contact costs the same at any length of the log
    const bool sameStamp = m_stamp != 0 && log.stamp() == m_stamp;
    for (qsizetype i = 0; onlyAppended && !sameStamp && i < m_ids.size(); ++i) {
        // an untouched record still shares its data with our copy, so this compares pointers
        onlyAppended = ids.at(i) == m_ids.at(i) && log.records().at(i) == m_records.at(i);
    }
    if (!onlyAppended) {
        rebuild(log);
        return true;
    }
    for (qsizetype i = m_ids.size(); i < ids.size(); ++i)
        appendEntry(log.records().at(i));
    m_stamp = log.stamp();
    return false;
}

void LogIndex::rebuild(const QsoLog &log)
{
    clear();
    m_ids.reserve(log.size());
    m_records.reserve(log.size());
    m_entries.reserve(log.size());
    m_callText.reserve(log.size(), log.size() * 9);
    // sized up front: growing a hash hashes every key again
    m_calls.reserve(log.size());
    m_score.keySet.reserve(log.size());
    m_worked.baseCalls.reserve(log.size());
    for (const QsoRecord &record : log.records())
        appendEntry(record);
    m_stamp = log.stamp();
}

void LogIndex::append(const QsoRecord &record)
{
    // added by hand: which log it belongs to is no longer known
    m_stamp = 0;
    appendEntry(record);
}

void LogIndex::appendEntry(const QsoRecord &record)
{
    const QString id = record.value(qso::Id);
    Entry entry{record.value(qso::Callsign), record.value(qso::Exchange), record.value(qso::Time),
                record.value(qso::Band), record.value(qso::Mode)};

    auto call = m_calls.find(entry.call);
    if (call == m_calls.end()) {
        CallFacts facts;
        facts.first = int(m_entries.size());
        facts.implausible = dupecheck::callsignImplausible(entry.call);
        facts.base = stats::baseCall(entry.call);
        facts.multiCall = m_multiCalls.contains(facts.base);
        call = m_calls.insert(entry.call, facts);
    }
    auto exchange = m_exchanges.find(entry.exchange);
    if (exchange == m_exchanges.end()) {
        ExchangeFacts facts;
        facts.implausible = dupecheck::exchangeImplausible(entry.exchange, m_context.districts, m_regex);
        facts.valid = m_context.districts.contains(entry.exchange);
        if (facts.valid)
            facts.state = stats::stateCode(m_context.districts, entry.exchange);
        exchange = m_exchanges.insert(entry.exchange, facts);
    }

    if (call->implausible)
        m_marks.append({id, qso::Callsign});
    if (exchange->implausible)
        m_marks.append({id, qso::Exchange});
    if (dupecheck::isDupeMarkText(record.value(qso::Dupe)))
        m_marks.append({id, qso::Dupe});

    if (exchange->valid)
        m_worked.add(entry.exchange, entry.band, call->base, exchange->state);
    m_score.add(entry.call, entry.band, entry.mode, m_periods.periodText(entry.time), exchange->valid,
                exchange->state, exchange->valid && call->multiCall ? call->base : QString());

    ++m_hourly[entry.time.mid(11, 2)];
    m_callText.append(entry.call);
    m_ids.append(id);
    m_records.append(record);
    m_entries.append(std::move(entry));
}

void LogIndex::clear()
{
    m_stamp = 0;
    ++m_generation;
    m_ids.clear();
    m_records.clear();
    m_entries.clear();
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
    const int atBase = firstContact(slash < 0 ? cleanedCall : cleanedCall.left(slash));
    const int atFull = firstContact(cleanedCall);
    int first = atBase;
    if (first < 0 || (atFull >= 0 && atFull < first))
        first = atFull;

    AutoFill fill;
    if (first >= 0) {
        fill.action = AutoFill::Set;
        fill.exchange = m_entries.at(first).exchange;
    } else if (exchangeAutoSet && !m_entries.isEmpty()) {
        fill.action = AutoFill::Clear;
    }
    return fill;
}
