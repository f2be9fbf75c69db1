#pragma once

// What the benchmarks share: this thread's processor time, and the median and
// 95th percentile of a run of samples.

#include <QPair>
#include <QVector>

#include <algorithm>
#include <ctime>

namespace timing {

// This thread's processor time in ms: steadier than the wall clock while other
// threads or programs share the machine.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The median and the 95th percentile of `samples`, which must not be empty.
inline QPair<double, double> medianAndP95(QVector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples.at(samples.size() / 2),
            samples.at(std::min<qsizetype>(samples.size() - 1, samples.size() * 95 / 100))};
}

} // namespace timing
