// A native log file (".TIRQ") is opened from anywhere the operator points to.
#include "ConfigRoundTrip.h"
#include "LogRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = QStringLiteral("fuzz.TIRQ");
    const nativelog::LogFileContent first = nativelog::parseNativeFile(fuzzBytes(data, size), name);
    if (!first.ok())
        return 0;
    // A file that loads may be laid out differently from what the writer produces, so two loads
    // are compared, not input and output.
    const QByteArray written = nativelog::nativeFileBytes(first.config, first.log);
    const nativelog::LogFileContent second = nativelog::parseNativeFile(written, name);
    FUZZ_EXPECT(second.ok());
    expectSameConfig(first.config, second.config);
    expectSameLog(second.log, first.log);
    // expectSameConfig lets a single operator text turn into a list; the written bytes must still
    // match.
    FUZZ_EXPECT(nativelog::nativeFileBytes(second.config, second.log) == written);
    return 0;
}
