// Map templates come from the contest's organiser: the border paths' data is
// cut into subpaths for drawing in strips.
#include "FuzzSupport.h"

#include "stats/SvgSubpaths.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString d = QString::fromUtf8(fuzzBytes(data, size));
    QVector<svgsubpaths::Subpath> subpaths;
    if (!svgsubpaths::splitAtMoves(d, subpaths))
        return 0;
    // the subpaths are the data from its first "M" on, in order, each from an "M"
    QString joined;
    for (const svgsubpaths::Subpath &subpath : std::as_const(subpaths)) {
        FUZZ_EXPECT(subpath.text.startsWith(QLatin1Char('M')));
        FUZZ_EXPECT(!(subpath.left > subpath.right) && !(subpath.top > subpath.bottom));
        joined += subpath.text;
        // each one read alone gives the same bounds
        QVector<svgsubpaths::Subpath> alone;
        FUZZ_EXPECT(svgsubpaths::splitAtMoves(subpath.text, alone) && alone.size() == 1);
        FUZZ_EXPECT(alone.first().top == subpath.top || (qIsNaN(alone.first().top) && qIsNaN(subpath.top)));
    }
    FUZZ_EXPECT(d.endsWith(joined));
    for (const QChar c : QStringView(d).left(d.size() - joined.size()))
        FUZZ_EXPECT(c.isSpace() || c == QLatin1Char(','));
    return 0;
}
