#pragma once

#include "FuzzSupport.h"

#include "files/NativeLogFile.h"

// What was read, written again and read back, must be what was read: a log that
// loads must survive the next autosave unchanged.
inline void expectSameLog(const QsoLog &a, const QsoLog &b)
{
    FUZZ_EXPECT(a.ids() == b.ids());
    FUZZ_EXPECT(a.records() == b.records());
}
