#pragma once

#include "FuzzSupport.h"

#include "contest/ConfigDict.h"

// The operator list is always written as a list, so a single text or number read
// there comes back as a one-element list; every other value comes back as read.
inline void expectSameConfig(const ConfigDict &read, const ConfigDict &readBack)
{
    FUZZ_EXPECT(read.keys() == readBack.keys());
    for (const QString &key : read.keys()) {
        if (key == QLatin1String("Operatorlist"))
            FUZZ_EXPECT(readBack.list(key) == read.raw(key).toStringList());
        else
            FUZZ_EXPECT(readBack.raw(key) == read.raw(key));
    }
}
