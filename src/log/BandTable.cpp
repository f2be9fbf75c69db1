/*
 * Holds the fixed band plan and finds the band for a frequency. The names are kept in a list
 * beside the hash because a hash has no order of its own; add() fills both, so every listed name
 * has its row.
 */
#include "log/BandTable.h"

BandTable BandTable::standard()
{
    // The numbers are lower edge, upper edge and default frequency, in hertz.
    BandTable table;
    table.add("160", 1810000, 2000000, 1840000);
    table.add("80", 3500000, 3800000, 3560000);
    table.add("60", 5351000, 5367000, 5354000);
    table.add("40", 7000000, 7200000, 7060000);
    table.add("30", 10100000, 10150000, 10100000);
    table.add("20", 14000000, 14350000, 14101000);
    table.add("17", 18068000, 18168000, 18120000);
    table.add("15", 21000000, 21450000, 21151000);
    table.add("12", 24890000, 24990000, 24940000);
    table.add("10", 28000000, 29000000, 28320000);
    table.add("6", 50000000, 52000000, 51400000);
    table.add("2m", 144000000, 146000000, 144150000);
    table.add("70cm", 430000000, 440000000, 433400000);
    table.add("13cm", 2300000000LL, 2450000000LL, 2400150000LL);
    return table;
}

void BandTable::add(const QString &name, qint64 lower, qint64 upper, qint64 defaultFrequency)
{
    m_names.append(name);
    // The final 0 marks the last frequency as not yet known.
    m_bands.insert(name, BandFrequencies{lower, upper, defaultFrequency, 0});
}

void BandTable::setLastFrequency(const QString &band, qint64 hertz)
{
    // find() is used because operator[] would create a row for an unknown band.
    auto it = m_bands.find(band);
    if (it != m_bands.end())
        it->lastFrequency = hertz;
}

QString BandTable::bandOf(qint64 hertz) const
{
    for (const QString &name : m_names) {
        const BandFrequencies &band = m_bands[name];
        // Both edges belong to the band: 7200000 gives "40", while 7200001 lies in no band and
        // gives an empty text.
        if (hertz >= band.lowerEdge && hertz <= band.upperEdge)
            return name;
    }
    return QString();
}
