// config.json lives in the save folder and may be edited by hand.
#include "FuzzSupport.h"

#include "ConfigRoundTrip.h"
#include "files/StationConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const stationconfig::ConfigResult first = stationconfig::parseConfigJson(fuzzBytes(data, size));
    if (!first.ok())
        return 0;
    // The raw input is no yardstick, as hand-edited spacing may differ; the first written form is
    // compared with the second.
    const QByteArray written = stationconfig::configJsonBytes(first.config);
    const stationconfig::ConfigResult second = stationconfig::parseConfigJson(written);
    FUZZ_EXPECT(second.ok());
    expectSameConfig(first.config, second.config);
    // Writing must settle after one pass, even when a single operator text came back as a list.
    FUZZ_EXPECT(stationconfig::configJsonBytes(second.config) == written);
    return 0;
}
