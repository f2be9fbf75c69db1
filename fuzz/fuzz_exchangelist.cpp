// The exchange list is a semicolon-separated Windows-1252 file that contest
// organisers publish.
#include "FuzzSupport.h"

#include "contest/ExchangeList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const contest::ListRows rows = contest::readSemicolonList(bytes);
    const contest::ExchangeListResult result = contest::parseExchangeList(bytes);
    // Both readers get the same bytes, so the table may hold fewer entries than there are rows but
    // never more.
    FUZZ_EXPECT(result.table.size() <= rows.rows.size());
    for (const QString &code : result.table.codes()) {
        FUZZ_EXPECT(result.table.contains(code));
        // The word CODE in any letter case, such as "Code", must not come through as an entry.
        FUZZ_EXPECT(code.compare(QLatin1String("CODE"), Qt::CaseInsensitive) != 0);
    }
    return 0;
}
