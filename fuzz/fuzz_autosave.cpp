// autosave.json is read back after a crash, possibly cut short or damaged.
#include "LogRoundTrip.h"

// Input that does not parse ends the run quietly; the promises below hold only for a log that
// loaded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = QStringLiteral("autosave.json");
    const nativelog::LogFileContent first = nativelog::parseAutosave(fuzzBytes(data, size), name);
    if (!first.ok())
        return 0;
    // An autosave must yield no config values, since autosaveBytes takes only the log and would
    // drop them.
    FUZZ_EXPECT(first.config.isEmpty());
    const QByteArray written = nativelog::autosaveBytes(first.log);
    const nativelog::LogFileContent second = nativelog::parseAutosave(written, name);
    FUZZ_EXPECT(second.ok());
    expectSameLog(second.log, first.log);
    FUZZ_EXPECT(nativelog::autosaveBytes(second.log) == written);
    return 0;
}
