// Times the work behind one keystroke in the call-sign field and behind one logged
// contact, at 1,000 and 10,000 contacts with a call list of 20,000 calls, and
// prints median and 95th percentile. Prints figures only; never judges them.

#include "Timing.h"

#include "contest/CallList.h"
#include "contest/ExchangeList.h"
#include "log/DupeCheck.h"
#include "stats/PartialCalls.h"
#include "log/KnownCallIndex.h"
#include "stats/LogIndex.h"
#include "log/PeriodLookup.h"
#include "stats/Score.h"
#include "stats/Statistics.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

namespace {

// These two windows go into the index context, the period lookup, the duplicate marks and the
// score walk alike, so they all sort contacts by the same periods.
const ContestTimes kTimes{{"0500", "0800"}, {"1400", "1700"}};
const QStringList kBands{"80", "40", "160", "2m", "70cm", "20"};
const QStringList kModes{"SSB", "CW"};

// The fixed seed gives every run the same calls and records. One generator serves all of them in
// turn, so an extra draw anywhere shifts all data made after it.
QRandomGenerator rng(20240427);

// Returns "OE", a digit from 1 to 9 and two or three letters, because bounded() leaves out its
// upper limit. Only 9 * 676 = 6,084 calls have two letters, so a log of thousands of contacts
// repeats some of them.
QString randomCall()
{
    QString call = QStringLiteral("OE") + QString::number(rng.bounded(1, 10));
    const int letters = rng.bounded(2, 4);
    for (int i = 0; i < letters; ++i)
        call += QChar(char('A' + rng.bounded(26)));
    return call;
}

template<typename T>
const T &pick(const QList<T> &from)
{
    // The list must not be empty, as there would be no element to return. The exchanges come from
    // a loaded file, so this also relies on that file yielding codes.
    return from.at(rng.bounded(int(from.size())));
}

// Fields are filled by position. About one call in 20 carries "/P", and about one exchange in 30
// is "XX" instead of a code drawn from the list. Times cover the whole day, not just the contest
// windows.
QsoRecord randomRecord(const QString &id, const QStringList &exchanges)
{
    const QTime time(rng.bounded(24), rng.bounded(60), rng.bounded(60));
    QString call = randomCall();
    if (rng.bounded(20) == 0)
        call += QStringLiteral("/P");
    return {id, QStringLiteral("2024-04-27 ") + time.toString(QStringLiteral("HHmmss")), call, pick(kBands),
            pick(kModes), "59", "59", rng.bounded(30) == 0 ? QStringLiteral("XX") : pick(exchanges),
            "Comment", "OE3XYZ", "", ""};
}

// timeIt() fills this by position, so the order of the members matters: wall clock first, then
// processor time.
struct Figures {
    double median = 0;
    double p95 = 0;
    double cpuMedian = 0;
    double cpuP95 = 0;
};

using timing::medianAndP95;
using timing::threadCpuMs;

// Runs `work` `rounds` times; median and 95th percentile in milliseconds, of the
// wall clock and of this thread's CPU time (the latter is steadier on a busy machine).
Figures timeIt(int rounds, const std::function<void(int)> &work)
{
    // There is no warm-up: the first round counts like the others. `rounds` must be at least 1,
    // because the percentiles need a sample.
    QVector<double> wall;
    QVector<double> cpu;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        // The processor clock is read before the timer starts and again after the wall sample is
        // stored, so its span encloses the wall span and includes that small overhead.
        const double cpuStart = threadCpuMs();
        timer.start();
        work(round);
        wall.append(timer.nsecsElapsed() / 1e6);
        cpu.append(threadCpuMs() - cpuStart);
    }
    // With 20 rounds the sorted samples at index 10 and 19 are taken, so p95 is the slowest round.
    // With 400 rounds it is index 380.
    const auto w = medianAndP95(wall);
    const auto c = medianAndP95(cpu);
    return {w.first, w.second, c.first, c.second};
}

void print(const char *what, int contacts, const Figures &figures)
{
    std::printf("%-46s %6d  median %8.3f  p95 %8.3f  | cpu median %8.3f  p95 %8.3f\n", what, contacts,
                figures.median, figures.p95, figures.cpuMedian, figures.cpuP95);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    contest::ExchangeListResult exchangeList =
        contest::loadExchangeList(QStringLiteral(QTB_DATA_DIR "/contestsettings/TIRQ_40_80.csv"));
    const contest::DistrictTable districts = exchangeList.table;
    const QStringList exchanges = districts.codes();

    QStringList knownCalls;
    QSet<QString> seen;
    // Repeats are drawn again until 20,000 distinct calls exist. The pattern allows 9 * (676 +
    // 17,576) = 164,268, so the loop can finish. The set finds repeats quickly while the list
    // keeps the order.
    while (knownCalls.size() < 20000) {
        const QString call = randomCall();
        if (!seen.contains(call)) {
            seen.insert(call);
            knownCalls.append(call);
        }
    }
    // The first 40 known calls double as the multiplier stations, so the log works them only where
    // a random call happens to match.
    const QStringList multiCalls = knownCalls.mid(0, 40);
    const KnownCallIndex known(knownCalls);

    int gridWidth = 10;
    const stats::TableLayout grid = stats::districtGridLayout(districts.codes(), gridWidth);
    const stats::TableLayout states = stats::stateTableLayout({"80", "40"});
    const stats::TableLayout multis = stats::multiCallLayout(multiCalls, gridWidth);
    const std::optional<QString> category = QStringLiteral("MIX");

    std::printf("All times in milliseconds; call list of %d calls.\n\n", int(knownCalls.size()));

    // The call list is read while the window is built, before it is shown.
    QByteArray callListFile;
    // Rows look like "OE3AB;Operator 1". Each index divisible by 7 gets a name with the single
    // bytes FC and DF, so the parser also meets characters outside ASCII. The literal is split
    // after \xdf because the "ba" that follows would otherwise be read as more hex digits.
    for (int i = 0; i < knownCalls.size(); ++i)
        callListFile += knownCalls.at(i).toLatin1() + (i % 7 ? ";Operator " : ";J\xfc" "rgen Nu\xdf" "baumer ")
                        + QByteArray::number(i) + "\r\n";
    // The size check makes a parser that drops rows stop the run instead of looking fast.
    print("call list: parse the file", int(knownCalls.size()), timeIt(20, [&](int) {
              if (contest::parseCallList(callListFile).list.calls.size() != knownCalls.size())
                  std::abort();
          }));
    print("call list: partial-call index", int(knownCalls.size()), timeIt(20, [&](int) {
              if (KnownCallIndex(knownCalls).size() != knownCalls.size())
                  std::abort();
          }));
    for (int contacts : {1000, 10000}) {
        QsoLog log;
        for (int i = 0; i < contacts; ++i)
            log.insert(randomRecord(log.nextId(), exchanges));
        // The same context is passed to every later sync(), so the index is never asked to change
        // its settings between figures.
        const LogContext context{kTimes, districts, multiCalls, false, QString()};
        LogIndex index(log, context);
        // Worked out once, outside the timing: a keystroke only looks up its key in the score left
        // by the last contact.
        const score::ScoreResult lastScore = score::calculateScore(
            index, "TIRQ 80/40m", stats::colourStatistics(index, grid, states, multis).workedDistricts(), "True",
            category);

        // Every typed character: auto-fill, duplicate key, partial-call lines.
        QStringList typed;
        // Odd rounds start from a logged call, even ones from a known call. Calls have at least
        // five characters and the cut keeps three or more: "OE3AB" gives a length of 3, 4 or 5.
        // Index 2 therefore exists, and every tenth text has its digit replaced, as in "OE?AB".
        for (int i = 0; i < 400; ++i) {
            const QString call = i % 2 ? qso::field(index.records().at(rng.bounded(index.size())), qso::Callsign) : pick(knownCalls);
            typed.append(call.left(rng.bounded(3, int(call.size()) + 1)));
            if (i % 10 == 0)
                typed.last()[2] = QLatin1Char('?');
        }
        const PeriodLookup periods(kTimes);
        int lines = 0;
        print("keystroke (auto-fill, dupe key, dock lines)", contacts, timeIt(int(typed.size()), [&](int round) {
                  const QString &text = typed.at(round);
                  const LogIndex::AutoFill fill = index.exchangeAutoFill(text, round % 2);
                  // The key uses the current time, so whether it counts as a duplicate, and with
                  // it the checksum, can depend on when the bench runs.
                  const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
                  const bool dupe = lastScore.isDuplicateKey(score::scoringKey(text, "SSB", "80", periods.periodText(now)));
                  // Adding the results to a printed total keeps the compiler from dropping the
                  // calls.
                  lines += int(partialcalls::partialCallLines(text, index, known).size()) + int(dupe) + int(fill.action);
              }));
        // Uses the same texts as the figure above, so the two can be compared. Each pattern has
        // already been searched once by then.
        print("  partial-call lines alone", contacts, timeIt(int(typed.size()), [&](int round) {
                  lines += int(partialcalls::partialCallLines(typed.at(round), index, known).size());
              }));
        // the third character ("OE3") is the longest list: every worked and known OE3 call
        const QStringList third{"OE1", "OE3", "OE5", "OE9"};
        print("  partial-call lines for \"OE3\" and the like", contacts, timeIt(100, [&](int round) {
                  lines += int(partialcalls::partialCallLines(third.at(round % 4), index, known).size());
              }));
        std::printf("%-46s %6d  %d lines on average\n", "  (lines for \"OE3\")", contacts,
                    int(partialcalls::partialCallLines("OE3", index, known).size()));

        // Every logged contact: the index takes the new contact, then tables, marks, score.
        const int rounds = 200;
        // The records are made beforehand so that inventing them is not timed. Their ids count up
        // from `contacts`.
        QVector<QsoRecord> added;
        for (int i = 0; i < rounds; ++i)
            added.append(randomRecord(QString::number(contacts + i), exchanges));
        qint64 sink = 0;
        // The order matters: sync() must see the inserted contact before colours, marks and score
        // are read from the index, and the score needs the districts the colouring found. The log
        // keeps these contacts, so the figures below work on a longer log than the printed number.
        print("logged contact (sync, tables, marks, score)", contacts, timeIt(rounds, [&](int round) {
                  log.insert(added.at(round));
                  index.sync(log, context);
                  const stats::StatsColouring colours = stats::colourStatistics(index, grid, states, multis);
                  const QVector<dupecheck::ErrorMark> marks = index.errorMarks();
                  const score::ScoreResult result =
                      score::calculateScore(index, "TIRQ 80/40m", colours.workedDistricts(), "True", category);
                  sink += marks.size() + result.claimedScore.value_or(0);
              }));
        print("  of it: sync after one appended contact", contacts, timeIt(rounds, [&](int) {
                  sink += index.sync(log, context);
              }));

        // Edits and deletions rebuild; these are the walks over the whole log.
        const int walks = contacts >= 10000 ? 30 : 100;
        // With 30 walks p95 is the sample at index 28, the second slowest; with 100 it is index
        // 95.
        print("edit/deletion: duplicate marks rewritten", contacts, timeIt(walks, [&](int) {
                  sink += dupecheck::updateDupeState(log, kTimes).size();
              }));
        print("edit/deletion: index rebuilt", contacts, timeIt(walks, [&](int) {
                  index.rebuild(log);
                  sink += index.size();
              }));
        // This and the next two figures pass the log itself instead of the index, so they show
        // what the same results cost without it.
        print("walk: table colouring", contacts, timeIt(walks, [&](int) {
                  sink += stats::colourStatistics(log, districts, grid, states, multis).grid.size();
              }));
        print("walk: error marks", contacts, timeIt(walks, [&](int) {
                  sink += dupecheck::errorMarks(log, districts, false, QString()).size();
              }));
        print("walk: score", contacts, timeIt(walks, [&](int) {
                  sink += score::calculateScore(log, "TIRQ 80/40m", kTimes, districts, multiCalls, {}, "True", category)
                              .counted;
              }));
        std::printf("(checksum %d %lld)\n\n", lines, static_cast<long long>(sink));
    }
    return 0;
}
