// The log server's reply decides whether an upload counts as received.
#include "FuzzSupport.h"

#include "net/UploadForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QByteArray digest = upload::quotedDigest(bytes);
    FUZZ_EXPECT(digest.isEmpty() || digest.size() <= 32);
    // a reply only confirms what it quotes
    if (upload::replyConfirms(bytes, QByteArray("log")))
        FUZZ_EXPECT(digest == upload::md5Hex(QByteArray("log")));

    // the same bytes as a log file: the boundary must never occur in them
    const QByteArray boundary = upload::newBoundary(bytes);
    FUZZ_EXPECT(!boundary.isEmpty() && !bytes.contains(boundary));
    const QByteArray body = upload::multipartBody(boundary, QStringLiteral("OE1ABC"), QStringLiteral("log.TIRQ"), bytes);
    FUZZ_EXPECT(body.contains(bytes));
    return 0;
}
