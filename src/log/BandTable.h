#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Frequencies of one band in hertz; edges inclusive.
struct BandFrequencies {
    qint64 lowerEdge = 0;
    qint64 upperEdge = 0;
    qint64 defaultFrequency = 0;
    qint64 lastFrequency = 0; // the radio's latest reading on this band, 0 while none is known
};

// Band name -> frequencies, for following and tuning the radio. The empty band
// name (an empty band selector) has no row, so looking it up tunes nothing.
class BandTable {
public:
    static BandTable standard();

    QStringList names() const { return m_names; }
    bool contains(const QString &band) const { return m_bands.contains(band); }
    BandFrequencies frequencies(const QString &band) const { return m_bands.value(band); }
    void setLastFrequency(const QString &band, qint64 hertz);

    // The band whose edges enclose `hertz` (both inclusive), or an empty text.
    QString bandOf(qint64 hertz) const;

private:
    void add(const QString &name, qint64 lower, qint64 upper, qint64 defaultFrequency);

    QStringList m_names;
    QHash<QString, BandFrequencies> m_bands;
};
