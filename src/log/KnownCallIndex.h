#pragma once

#include "log/SearchBuffer.h"

#include <QString>
#include <QStringList>
#include <QVector>


// The call list prepared for the partial-call search that runs at every keystroke:
// each call sign is case-folded once when the list is loaded, and all of them lie
// in one search buffer, so a typed character does not touch 20,000 strings.
class KnownCallIndex {
public:
    KnownCallIndex() = default;
    explicit KnownCallIndex(const QStringList &calls) { rebuild(calls); }

    // `calls` in the call list's order; a call sign that occurs again is dropped.
    void rebuild(const QStringList &calls);
    int size() const { return int(m_calls.size()); }
    const QString &call(int position) const { return m_calls.at(position); }
    // Whether the call sign holds "WORKED" in any letter case.
    bool holdsWorked(int position) const { return m_holdsWorked.at(position); }

    // Positions, in list order, of the call signs in which `typed` is found with
    // letter case ignored: as plain text, or with every "?" of it standing for any
    // one letter, digit or underscore. `holdsTyped`, when given, tells whether one
    // of them holds `typed` as plain text.
    QVector<int> find(const QString &typed, bool *holdsTyped = nullptr) const;
    // The call signs at those positions.
    QStringList matches(const QString &typed) const;

private:
    QStringList m_calls;
    QVector<bool> m_holdsWorked;
    SearchBuffer m_folded;
};
