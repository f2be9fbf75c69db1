// Times rewriting autosave.json after a contact and opening a native log file,
// at 10,000 contacts, and prints median and 95th percentile. Prints figures
// only; never judges them.

#include "Timing.h"

#include "files/StationConfig.h"
#include "files/NativeLogFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <time.h>

namespace {

// A fixed seed, so every run builds the same log and the files have the same contents to write and
// parse.
QRandomGenerator rng(20230501);

const QStringList kBands{"80", "40", "160", "2m", "70cm"};
const QStringList kModes{"SSB", "CW"};
const QStringList kExchanges{"AM", "WI", "LL", "SB", "GU", "BL"};

// The caller passes its loop counter as the id, so ids run from "0" to "9999" without repeats and
// the size checks below can expect every contact.
QsoRecord randomRecord(int id)
{
    QString call = QStringLiteral("OE") + QString::number(rng.bounded(1, 10));
    // The start value is drawn once, so the loop adds two or three letters.
    for (int i = rng.bounded(2, 4); i > 0; --i)
        call += QChar(char('A' + rng.bounded(26)));
    const QTime time(rng.bounded(24), rng.bounded(60), rng.bounded(60));
    // About one comment in ten holds characters outside ASCII, so encoding them is part of the
    // work. About one record in 20 is marked "DUPE" by chance, whether or not its call repeats.
    return {QString::number(id), QStringLiteral("2023-05-01 ") + time.toString(QStringLiteral("HHmmss")), call,
            kBands.at(rng.bounded(int(kBands.size()))), kModes.at(rng.bounded(int(kModes.size()))), "59", "59",
            kExchanges.at(rng.bounded(int(kExchanges.size()))), rng.bounded(10) == 0 ? QStringLiteral("Grüße") : QString(),
            "OE3XYZ", rng.bounded(20) == 0 ? QStringLiteral("DUPE") : QString(), ""};
}

struct Figures {
    double median = 0;
    double p95 = 0;
    double cpuMedian = 0; // the thread's own processor time: shows the cost on a busy machine
};

using timing::medianAndP95;
using timing::threadCpuMs;

Figures timeIt(int rounds, const std::function<void()> &work)
{
    QVector<double> samples;
    QVector<double> cpu;
    // The wall sample is appended before the processor clock is read again. Reserving the space
    // keeps a reallocation out of that reading.
    samples.reserve(rounds);
    cpu.reserve(rounds);
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        const double cpuStart = threadCpuMs();
        timer.start();
        work();
        samples.append(double(timer.nsecsElapsed()) / 1e6);
        cpu.append(threadCpuMs() - cpuStart);
    }
    // With 40 rounds the median is the sorted sample at index 20 and p95 the one at 38, the second
    // slowest.
    const auto wall = medianAndP95(samples);
    return {wall.first, wall.second, medianAndP95(cpu).first};
}

void print(const char *what, int contacts, const Figures &figures)
{
    std::printf("%-52s %6d contacts  median %8.3f ms  p95 %8.3f ms  (cpu median %8.3f ms)\n", what, contacts,
                figures.median, figures.p95, figures.cpuMedian);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int contacts = 10000;
    const int rounds = 40;

    QsoLog log;
    for (int i = 0; i < contacts; ++i)
        log.insert(randomRecord(i));
    ConfigDict config = stationconfig::freshConfig();
    // Names the same operator call that every record carries.
    config.set(QStringLiteral("Operatorlist"), QStringList{QStringLiteral("OE3XYZ")});

    // Removed with its files when main() returns, so it must outlive every figure that uses the
    // paths.
    QTemporaryDir dir;
    const QString autosavePath = dir.filePath(QStringLiteral("autosave.json"));
    const QString nativePath = dir.filePath(QStringLiteral("log.TIRQ"));

    // the log's own walk in order, part of every figure below
    print("QsoLog::records() alone", contacts, timeIt(rounds, [&] {
              if (log.records().size() != contacts)
                  std::abort();
          }));
    print("autosave.json: build text", contacts, timeIt(rounds, [&] {
              const QByteArray bytes = nativelog::autosaveBytes(log);
              if (bytes.isEmpty())
                  std::abort();
          }));
    // Differs from the figure below mainly in not waiting for the disk. Such waiting shows in the
    // wall times but hardly in the processor time.
    print("autosave.json: build + write + rename (no fsync)", contacts, timeIt(rounds, [&] {
              const QByteArray bytes = nativelog::autosaveBytes(log);
              const QString temporary = autosavePath + QStringLiteral(".new");
              QFile file(temporary);
              if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                  std::abort();
              // Closing flushes QFile's buffer, so the whole text is in the file before it takes
              // the final name.
              file.close();
              // Unlike QFile::rename(), the POSIX call replaces an existing file, which is there
              // from the second round on.
              std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(autosavePath).constData());
          }));
    print("autosave.json: writeAutosave (QSaveFile, with fsync)", contacts, timeIt(rounds, [&] {
              if (!nativelog::writeAutosave(autosavePath, log).isEmpty())
                  std::abort();
          }));

    // An empty result means success. The file is written once, untimed, and both figures below
    // read it.
    if (!nativelog::writeNativeFile(nativePath, config, log).isEmpty())
        return 1;
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray nativeBytes = file.readAll();
    std::printf("native log file: %lld bytes\n", static_cast<long long>(nativeBytes.size()));

    // Works on bytes already in memory, so the difference from the next figure is the cost of
    // reading the file.
    print("native log file: parse + validate", contacts, timeIt(rounds, [&] {
              if (!nativelog::parseNativeFile(nativeBytes, nativePath).ok())
                  std::abort();
          }));
    // Checks the number of contacts, so a file read only in part stops the run instead of giving a
    // fast figure.
    print("native log file: read + parse + validate", contacts, timeIt(rounds, [&] {
              if (nativelog::readNativeFile(nativePath).log.size() != contacts)
                  std::abort();
          }));
    return 0;
}
