// .contest files come from the application directory and from other stations.
#include "FuzzSupport.h"

#include "contest/ContestDefinition.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const contest::DefinitionResult result = contest::parseDefinition(fuzzBytes(data, size));
    FUZZ_EXPECT(result.ok == result.error.isEmpty());
    if (result.ok) {
        // numbers that are not finite never reach the map and the RST checks
        FUZZ_EXPECT(std::isfinite(result.definition.aspectRatio));
    }
    return 0;
}
