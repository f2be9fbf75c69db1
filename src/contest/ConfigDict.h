#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// The station configuration: text keys in file order (new keys go to the end),
// values are texts, except lists such as the operators.
class ConfigDict {
public:
    bool isEmpty() const { return m_keys.isEmpty(); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    const QStringList &keys() const { return m_keys; }

    QVariant raw(const QString &key) const { return m_values.value(key); }
    QString value(const QString &key, const QString &fallback = QString()) const
    {
        return m_values.contains(key) ? m_values.value(key).toString() : fallback;
    }
    QStringList list(const QString &key) const { return m_values.value(key).toStringList(); }

    void set(const QString &key, const QVariant &value)
    {
        if (!m_values.contains(key))
            m_keys.append(key);
        m_values.insert(key, value);
    }
    void clear()
    {
        m_keys.clear();
        m_values.clear();
    }

    bool operator==(const ConfigDict &other) const
    {
        return m_keys == other.m_keys && m_values == other.m_values;
    }

private:
    QStringList m_keys;
    QHash<QString, QVariant> m_values;
};
