// The call list is downloaded from the internet and stored beside the log.
#include "FuzzSupport.h"

#include "contest/CallList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const contest::CallListResult result = contest::parseCallList(fuzzBytes(data, size));
    const contest::CallList &list = result.list;
    FUZZ_EXPECT(list.calls.size() == list.names.size());
    for (const QString &call : list.calls)
        FUZZ_EXPECT(list.contains(call));
    for (const QString &call : list.multiCalls)
        FUZZ_EXPECT(list.contains(call));
    // a problem never leaves a list without the empty call sign
    FUZZ_EXPECT(result.problems.isEmpty() || list.contains(QString()));
    return 0;
}
