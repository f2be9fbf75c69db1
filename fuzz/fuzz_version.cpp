// The version file is fetched from the project's web site at every start.
#include "FuzzSupport.h"

#include "base/Version.h"
#include "net/VersionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto published = version::publishedVersion(fuzzBytes(data, size));
    if (!published)
        return 0;
    FUZZ_EXPECT(!published->contains(QLatin1Char('"')));
    // no version is later than itself
    FUZZ_EXPECT(!version::isNewer(*published, *published));
    version::isNewer(*published, QString::fromLatin1(QuillontrabeckVersion));
    version::isNewer(QString::fromLatin1(QuillontrabeckVersion), *published);
    return 0;
}
