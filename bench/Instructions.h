#pragma once

// Instruction counts for the benchmarks. The machines they run on are shared, and
// their clocks vary by a third within an hour; the number of instructions a piece
// of work takes does not. Under callgrind (bench/instructions.sh) each timed piece
// of work is counted on its own and its counts are dumped under the number of its
// figure; everywhere else these calls do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QTB_CALLGRIND 1
#else
#define QTB_CALLGRIND 0
#endif

#include <QByteArray>

namespace instructions {

// Whether the bench runs under valgrind, where times mean nothing and counts are taken.
inline bool counting()
{
#if QTB_CALLGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

// Counts what follows, until end().
inline void begin()
{
#if QTB_CALLGRIND
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
#endif
}

// Stops counting and dumps the counts since begin() under "#figure".
inline void end(int figure)
{
#if QTB_CALLGRIND
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(QByteArray("#" + QByteArray::number(figure)).constData());
#else
    (void)figure;
#endif
}

} // namespace instructions
