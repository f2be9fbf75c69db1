// Times the real main window, offscreen, at 1,000 and 10,000 contacts with a call
// list of 20,000 calls: one typed character in the call-sign field and one logged
// contact (the whole chain on the GUI thread), then the pieces of a logged contact
// one by one. Prints figures only; never judges them.

#include "base/Logging.h"
#include "app/Quillontrabeck.h"
#include "files/StationConfig.h"
#include "stats/MapUpdater.h"
#include "ui_window.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

QRandomGenerator rng(20240427);

constexpr int Samples = 200;
constexpr int WarmUps = 5;

QString randomSuffix()
{
    QString suffix = QString::number(rng.bounded(1, 10));
    for (int i = rng.bounded(2, 4); i > 0; --i)
        suffix += QChar(char('A' + rng.bounded(26)));
    return suffix;
}

// 20,000 distinct calls OE<digit><2-3 letters>; every 500th is a multiplier station.
QStringList inventCalls(int count)
{
    QStringList calls;
    QSet<QString> seen;
    while (calls.size() < count) {
        const QString call = QStringLiteral("OE") + randomSuffix();
        if (!seen.contains(call)) {
            seen.insert(call);
            calls.append(call);
        }
    }
    return calls;
}

QByteArray callListBytes(const QStringList &calls)
{
    QByteArray bytes;
    bytes.reserve(calls.size() * 24);
    for (int i = 0; i < calls.size(); ++i) {
        const QString name = i % 500 == 0 ? QStringLiteral("Notfunkgruppe %1 (MULTI)").arg(i / 500)
                             : i % 7 == 0 ? QStringLiteral("Jürgen Nußbaumer %1").arg(i)
                                          : QStringLiteral("Operator %1").arg(i);
        // Latin-1 and Windows-1252 agree on every character used here
        bytes += calls.at(i).toLatin1() + ';' + name.toLatin1() + "\r\n";
    }
    return bytes;
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        QFile::copy(source, target);
    }
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Figures {
    double median = 0;
    double p95 = 0;
    double cpuMedian = 0; // this thread's processor time: steadier while map jobs run beside it
};

QPair<double, double> medianAndP95(QVector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples.at(samples.size() / 2),
            samples.at(std::min<qsizetype>(samples.size() - 1, samples.size() * 95 / 100))};
}

// Runs prepare (untimed), work (timed), settle (untimed) for the warm-ups and
// then `Samples` times.
Figures measure(const std::function<void()> &prepare, const std::function<void()> &work,
                const std::function<void()> &settle)
{
    QVector<double> wall;
    QVector<double> cpu;
    QElapsedTimer timer;
    for (int round = 0; round < WarmUps + Samples; ++round) {
        prepare();
        const double cpuStart = threadCpuMs();
        timer.start();
        work();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        const double cpuElapsed = threadCpuMs() - cpuStart;
        settle();
        if (round >= WarmUps) {
            wall.append(elapsed);
            cpu.append(cpuElapsed);
        }
    }
    const auto w = medianAndP95(wall);
    return {w.first, w.second, medianAndP95(cpu).first};
}

void printHeader()
{
    std::printf("%-58s %7s %9s %9s %9s\n", "", "QSOs", "median", "p95", "cpu med");
}

void print(const char *what, int contacts, const Figures &f, const char *goal = "")
{
    std::printf("%-58s %7d %9.3f %9.3f %9.3f  %s\n", what, contacts, f.median, f.p95, f.cpuMedian, goal);
    std::fflush(stdout);
}

// Lets the GUI thread do what follows a contact: the finished map arrives, the
// rate chart is drawn 10 ms later, the screen is repainted.
void settleWindow(Quillontrabeck &window)
{
    if (window.mapupdatethread)
        window.mapupdatethread->wait();
    QEventLoop loop;
    QTimer::singleShot(15, &loop, &QEventLoop::quit);
    loop.exec();
}

void settleEvents()
{
    QCoreApplication::processEvents();
}

LogContext contextOf(const Quillontrabeck &window)
{
    return LogContext{window.contesttimes, window.oedistrictsdict, window.multicalls, window.hasExecregex,
                      window.execregex};
}

// One contact as it would arrive through the entry fields.
QsoRecord randomRecord(const Quillontrabeck &window)
{
    return {window.QSOdict.nextId(),
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HHmmss")),
            QStringLiteral("OE") + randomSuffix(),
            window.bands.value(rng.bounded(int(window.bands.size()))),
            QStringLiteral("SSB"),
            QStringLiteral("59"),
            QStringLiteral("59"),
            window.districtlist.value(rng.bounded(int(window.districtlist.size()))),
            QString(),
            QString(),
            QString(),
            QString()};
}

void runAt(int contacts, const QStringList &knownCalls)
{
    QTemporaryDir dir;
    copyTree(QStringLiteral(QTB_DATA_DIR), dir.path());
    ConfigDict config = stationconfig::freshConfig();
    config.set(QStringLiteral("Contestdate"), QDate::currentDate().toString(Qt::ISODate));
    writeFile(dir.filePath(QStringLiteral("config.json")), stationconfig::configJsonBytes(config));
    // the call list is read while the window is built
    writeFile(dir.filePath(QStringLiteral("OeCallList.txt")), callListBytes(knownCalls));
    QDir::setCurrent(dir.path());
    QSettings(QStringLiteral("Quillontrabeck"), QStringLiteral("Quillontrabeck")).clear();

    Quillontrabeck window;
    window.show();
    // the restore runs one second after start; it must be over before the log is filled
    while (window.singleshottimer->isActive()) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    settleWindow(window);
    window.debug_generate_many_QSO(contacts);
    settleWindow(window);
    std::fprintf(stderr, "%d contacts, %d known calls, %d multiplier calls, autosave.json %lld bytes\n",
                 int(window.QSOdict.size()), int(window.knownoecalls.calls.size()), int(window.multicalls.size()),
                 static_cast<long long>(QFileInfo(dir.filePath(QStringLiteral("autosave.json"))).size()));

    QLineEdit *call = window.ui->lineEdit_Othercall;
    QLineEdit *exchange = window.ui->lineEdit_districtdirect;

    // --- one typed character
    QString prefix;
    QString typed;
    auto sixthCharacter = [&] {
        // half of them begin like a worked call sign, half like a known one
        const QString from = rng.bounded(2) ? window.QSOdict.records().at(rng.bounded(int(window.QSOdict.size())))
                                                  .value(qso::Callsign)
                                            : knownCalls.at(rng.bounded(int(knownCalls.size())));
        prefix = from.left(5);
        typed = prefix + QChar(char('A' + rng.bounded(26)));
        call->setText(prefix);
        settleEvents();
    };
    auto thirdCharacter = [&] {
        prefix = QStringLiteral("OE");
        typed = prefix + QString::number(rng.bounded(1, 10));
        call->setText(prefix);
        settleEvents();
    };
    auto typeIt = [&] { call->setText(typed); };
    // the dock's list lays its rows out when it is next painted: that is part of the keystroke too
    auto typeAndShow = [&] {
        call->setText(typed);
        QCoreApplication::processEvents();
    };

    print("keystroke \"OE3ABx\" (setText -> UI_Callsign_input_event)", contacts,
          measure(sixthCharacter, typeIt, settleEvents), "goal < 1 ms");
    print("  the same until painted (+ pending events)", contacts, measure(sixthCharacter, typeAndShow, settleEvents),
          "goal < 1 ms");
    print("keystroke \"OE3\" (setText -> UI_Callsign_input_event)", contacts,
          measure(thirdCharacter, typeIt, settleEvents), "goal < 1 ms");
    print("  the same until painted (+ pending events)", contacts, measure(thirdCharacter, typeAndShow, settleEvents),
          "goal < 1 ms");
    thirdCharacter();
    typeIt();
    std::fprintf(stderr, "  (\"%s\" lists %d lines in the partial-call dock)\n", qPrintable(typed),
                 int(window.ui->listWidget_partialcallsigns->count()));

    // --- one logged contact
    int notLogged = 0;
    qsizetype before = 0;
    auto prepareContact = [&] {
        call->setText(QStringLiteral("OE") + randomSuffix());
        exchange->setText(QStringLiteral("AM"));
        settleEvents();
        before = window.QSOdict.size();
    };
    auto settleContact = [&] {
        if (window.QSOdict.size() != before + 1)
            ++notLogged;
        settleWindow(window);
    };
    print("logged contact (QSO_Add_new_contact)", contacts,
          measure(prepareContact, [&] { window.QSO_Add_new_contact(); }, settleContact), "goal < 16 ms");
    print("  the same until painted (+ pending events)", contacts,
          measure(
              prepareContact,
              [&] {
                  window.QSO_Add_new_contact();
                  QCoreApplication::processEvents();
              },
              settleContact),
          "goal < 16 ms");
    if (notLogged)
        std::printf("  !! %d prepared contacts were not logged\n", notLogged);

    if (contacts < 10000)
        return; // the pieces matter where the log is long

    // --- the pieces of a logged contact, each on its own
    std::printf("  pieces of a logged contact:\n");
    const LogContext context = contextOf(window);
    auto nothing = [] {};
    print("  index sync after one appended contact", int(window.QSOdict.size()),
          measure(
              [&] {
                  const QsoRecord record = randomRecord(window);
                  window.addQsoListRow(record);
                  window.QSOdict.insert(record);
              },
              [&] { window.logIndex.sync(window.QSOdict, context); }, settleEvents));
    // the rows added here are taken out again, so the list keeps matching the log
    QsoRecord row;
    print("  addQsoListRow", int(window.QSOdict.size()),
          measure([&] { row = randomRecord(window); }, [&] { window.addQsoListRow(row); },
                  [&] {
                      QTreeWidget *tree = window.ui->treeWidget;
                      delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
                      settleEvents();
                  }));
    print("  autosavenow (autosave.json)", int(window.QSOdict.size()),
          measure(nothing, [&] { window.autosavenow(); }, nothing));
    print("  UI_Update_Statstable (all of the below)", int(window.QSOdict.size()),
          measure(nothing, [&] { window.UI_Update_Statstable(); }, [&] { settleWindow(window); }));
    print("    stats::colourStatistics (tables' colours)", int(window.QSOdict.size()),
          measure(nothing,
                  [&] {
                      const stats::StatsColouring colouring = stats::colourStatistics(
                          window.logIndex, window.gridLayout, window.stateLayout, window.multiCallLayout);
                      window.workeddistrictsdict = colouring.workedDistricts();
                  },
                  nothing));
    print("    UI_updatemap_dock (map job start)", int(window.QSOdict.size()),
          measure(nothing, [&] { window.UI_updatemap_dock(); }, [&] { settleWindow(window); }));
    print("    UI_Helper_Treeview_MarkErrors", int(window.QSOdict.size()),
          measure(nothing, [&] { window.UI_Helper_Treeview_MarkErrors(); }, settleEvents));
    print("    calculate_score_tirq", int(window.QSOdict.size()),
          measure(nothing, [&] { window.calculate_score_tirq(); }, settleEvents));
    print("    UI_adjust_height_statstables", int(window.QSOdict.size()),
          measure(nothing, [&] { window.UI_adjust_height_statstables(); }, settleEvents));
    print("  entry fields reset (call cleared, \"OE\" set)", int(window.QSOdict.size()),
          measure(
              [&] {
                  const QSignalBlocker quiet(call);
                  call->setText(QStringLiteral("OE") + randomSuffix());
              },
              [&] {
                  call->clear();
                  window.UI_Helper_Set_OE_Prefix();
              },
              settleEvents));
    std::printf("  after the contact, 10 ms later on the GUI thread:\n");
    print("  UI_Helper_Create_Rate_Chart", int(window.QSOdict.size()),
          measure(nothing, [&] { window.UI_Helper_Create_Rate_Chart(); }, settleEvents));
    print("  map image arrives (UI_Signal_Ret_Updatemap)", int(window.QSOdict.size()),
          measure(nothing,
                  [&] {
                      QImage image(600, 315, QImage::Format_ARGB32_Premultiplied);
                      image.fill(Qt::transparent);
                      window.UI_Signal_Ret_Updatemap(image);
                  },
                  settleEvents));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_SESSION_TYPE", "x11");
    // preferences of this run only, set before anything reads them
    QTemporaryDir preferences;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferences.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferences.path());
    QTemporaryDir logs;
    logging::setupLogging(logs.path());

    QApplication app(argc, argv);
    Q_INIT_RESOURCE(window);

    const QStringList knownCalls = inventCalls(20000);
    std::printf("Main window offscreen, call list of %d calls; %d samples after %d warm-ups; times in ms.\n\n",
                int(knownCalls.size()), Samples, WarmUps);
    printHeader();
    // log sizes may be given on the command line, e.g. "bench_window 10000" for a profile
    QList<int> sizes;
    for (const QString &argument : app.arguments().mid(1))
        sizes.append(argument.toInt());
    sizes.removeAll(0);
    if (sizes.isEmpty())
        sizes = {1000, 10000};
    for (int contacts : std::as_const(sizes))
        runAt(contacts, knownCalls);
    return 0;
}
