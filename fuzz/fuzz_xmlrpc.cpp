// flrig's replies arrive over the network; every reader of a result gets one.
#include "FuzzSupport.h"

#include "log/BandTable.h"
#include "rig/FlrigRules.h"
#include "rig/XmlRpcCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built on the first call and shared by later ones, as the fuzzer calls this function over and
    // over.
    static const BandTable bands = BandTable::standard();
    const xmlrpc::Reply reply = xmlrpc::decodeResponse(fuzzBytes(data, size));
    FUZZ_EXPECT(reply.ok == reply.error.isEmpty());
    if (!reply.ok)
        return 0;
    // removeDuplicates returns how many entries it dropped, so 0 means the names were already
    // unique.
    if (auto names = flrig::methodNames(reply.value))
        FUZZ_EXPECT(names->removeDuplicates() == 0);
    // A value that a reader cannot use becomes an empty list, 0.0 or an empty text, and the rules
    // below must cope with those too.
    const QStringList modes = flrig::textList(reply.value).value_or(QStringList());
    const double hertz = flrig::frequency(reply.value).value_or(0.0);
    flrig::radioBand(bands, hertz);
    const QString mode = flrig::logModeName(flrig::text(reply.value).value_or(QString()));
    flrig::modeToSend(mode, hertz, modes);
    return 0;
}
