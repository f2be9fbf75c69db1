// Bytes from the keyer: status bytes, speed-knob bytes and echoes, in any order.
#include "FuzzSupport.h"

#include "rig/WinkeyerProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (winkeyer::classify(data[i]) == winkeyer::ByteKind::SpeedKnob) {
            const int wpm = winkeyer::knobToWpm(data[i]);
            FUZZ_EXPECT(wpm >= 15 && wpm <= 99);
            // what the knob says is what we may send back
            FUZZ_EXPECT(winkeyer::setSpeed(wpm) == QByteArray("\x02", 1) + char(wpm));
        }
    }
    // the same bytes as a message typed by the operator
    winkeyer::text(QString::fromUtf8(fuzzBytes(data, size)));
    return 0;
}
