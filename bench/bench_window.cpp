// Times the real main window, offscreen, at 1,000 and 10,000 contacts with a call
// list of 20,000 calls: one typed character in the call-sign field and one logged
// contact (the whole chain on the GUI thread), then the pieces of a logged contact
// one by one. Prints figures only; never judges them.

#include "Instructions.h"
#include "Timing.h"

#include "app/Quillontrabeck.h"
#include "base/Logging.h"
#include "files/StationConfig.h"
#include "session/LogSession.h"
#include "stats/LayeredMapRenderer.h"
#include "stats/LogIndex.h"
#include "stats/MapUpdater.h"
#include "stats/PartialCalls.h"
#include "ui/EntryPanel.h"
#include "ui/MapPanel.h"
#include "ui/QsoListPanel.h"
#include "ui/StatisticsPanel.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QDomDocument>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

QRandomGenerator rng(20240427);

// A widget of the window by object name; figures without it would mean nothing.
template <typename T>
T *child(const QObject *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

// under callgrind a few samples give the instruction counts, which hardly vary
const int Samples = instructions::counting() ? 5 : 200;
const int WarmUps = instructions::counting() ? 1 : 5;
// the number of the figure printed next; its counts are dumped under it
int figureNumber = 0;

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

using timing::medianAndP95;
using timing::threadCpuMs;

struct Figures {
    double median = 0;
    double p95 = 0;
    double cpuMedian = 0; // this thread's processor time: steadier while map jobs run beside it
};

// Runs prepare (untimed), work (timed), settle (untimed) for the warm-ups and
// then `Samples` times.
Figures measure(const std::function<void()> &prepare, const std::function<void()> &work,
                const std::function<void()> &settle)
{
    QVector<double> wall;
    QVector<double> cpu;
    QElapsedTimer timer;
    ++figureNumber;
    for (int round = 0; round < WarmUps + Samples; ++round) {
        prepare();
        const bool counted = round >= WarmUps && instructions::counting();
        if (counted)
            instructions::begin();
        const double cpuStart = threadCpuMs();
        timer.start();
        work();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        const double cpuElapsed = threadCpuMs() - cpuStart;
        if (counted)
            instructions::end(figureNumber);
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
    std::printf("%-58s %7d %9.3f %9.3f %9.3f  %s", what, contacts, f.median, f.p95, f.cpuMedian, goal);
    // bench/instructions.sh puts the counts dumped under this number beside the line
    if (instructions::counting())
        std::printf("  [#%d]", figureNumber);
    std::printf("\n");
    std::fflush(stdout);
}

// Lets the GUI thread do what follows a contact: the finished map arrives, the
// rate chart is drawn 10 ms later, the screen is repainted.
void settleWindow(const MapPanel &map)
{
    while (map.isRendering())
        QThread::msleep(1);
    QEventLoop loop;
    QTimer::singleShot(15, &loop, &QEventLoop::quit);
    loop.exec();
}

void settleEvents()
{
    QCoreApplication::processEvents();
}

// One contact as it would arrive through the entry fields, as the next of `log`.
QsoRecord randomRecord(const LogSession &session, const QsoLog &log)
{
    const QStringList &bands = session.contest().bands;
    const QStringList districts = session.districtCodes();
    return {log.nextId(),
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HHmmss")),
            QStringLiteral("OE") + randomSuffix(),
            bands.value(rng.bounded(int(bands.size()))),
            QStringLiteral("SSB"),
            QStringLiteral("59"),
            QStringLiteral("59"),
            districts.value(rng.bounded(int(districts.size()))),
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
    LogSession &session = window.session();
    auto *entry = window.findChild<EntryPanel *>(QStringLiteral("entryPanel"));
    auto *list = window.findChild<QsoListPanel *>(QStringLiteral("qsoListPanel"));
    auto *statistics = window.findChild<StatisticsPanel *>(QStringLiteral("statisticsPanel"));
    auto *map = window.findChild<MapPanel *>(QStringLiteral("mapPanel"));
    if (!entry || !list || !statistics || !map)
        qFatal("the window lacks one of its panels");
    auto nothing = [] {};
    // autosave.json is written in the writer's thread: the next round starts once it is on disk
    auto settle = [map, &session] {
        session.flushAutosave();
        settleWindow(*map);
    };
    // the restore runs one second after start; it must be over before the log is filled
    window.runPendingRestore();
    settle();
    window.debug_generate_many_QSO(contacts);
    settle();
    std::fprintf(stderr, "%d contacts, %d known calls, %d multiplier calls, autosave.json %lld bytes\n",
                 int(session.log().size()), int(session.callList().calls.size()), int(session.multiCalls().size()),
                 static_cast<long long>(QFileInfo(dir.filePath(QStringLiteral("autosave.json"))).size()));

    // the restore one second after start: config.json, autosave.json, the QSO list
    // and the statistics, in a second window on the same folder. An operator's
    // program has the list's column widths from the last close; only the very first
    // start fits every column to the restored rows.
    const QVariantList storedWidths = window.findChild<QsoListPanel *>(QStringLiteral("qsoListPanel"))->columnWidths();
    for (const bool widthsStored : {true, false}) {
        QVector<double> wall;
        QVector<double> cpu;
        ++figureNumber;
        for (int round = 0; round < (instructions::counting() ? 2 : 5); ++round) {
            Quillontrabeck restored;
            if (widthsStored)
                restored.findChild<QsoListPanel *>(QStringLiteral("qsoListPanel"))->restoreColumnWidths(storedWidths);
            restored.show();
            settleEvents();
            QElapsedTimer timer;
            instructions::begin();
            const double cpuStart = threadCpuMs();
            timer.start();
            restored.runPendingRestore();
            wall.append(double(timer.nsecsElapsed()) / 1e6);
            cpu.append(threadCpuMs() - cpuStart);
            instructions::end(figureNumber);
            if (restored.session().log().size() != session.log().size())
                std::printf("  !! the restore brought back %d of %d contacts\n", int(restored.session().log().size()),
                            int(session.log().size()));
            settleWindow(*restored.findChild<MapPanel *>(QStringLiteral("mapPanel")));
        }
        const auto w = medianAndP95(wall);
        print(widthsStored ? "restore at start (runPendingRestore, 5 runs)"
                           : "  the same at the first start (columns fitted)",
              contacts, {w.first, w.second, medianAndP95(cpu).first}, "goal < 100 ms");
    }

    QLineEdit *call = child<QLineEdit>(&window, "lineEdit_Othercall");
    QLineEdit *exchange = child<QLineEdit>(&window, "lineEdit_districtdirect");

    // --- one typed character
    QString prefix;
    QString typed;
    auto sixthCharacter = [&] {
        // half of them begin like a worked call sign, half like a known one
        const QString from = rng.bounded(2) ? session.log().records().at(rng.bounded(int(session.log().size())))
                                                  .value(qso::Callsign)
                                            : knownCalls.at(rng.bounded(int(knownCalls.size())));
        prefix = from.left(5);
        typed = prefix + QChar(char('A' + rng.bounded(26)));
        call->setText(prefix);
        settleEvents();
    };
    // as between two contacts: the last call sign typed to its end, one character
    // at a time, then the field reset to "OE"
    auto lastCallTyped = [&] {
        const QString last = QStringLiteral("OE") + randomSuffix();
        for (qsizetype length = 3; length <= last.size(); ++length)
            call->setText(last.left(length));
    };
    auto thirdCharacter = [&] {
        lastCallTyped();
        prefix = QStringLiteral("OE");
        typed = prefix + QString::number(rng.bounded(1, 10));
        call->setText(prefix);
        settleEvents();
    };
    // the fourth character takes most of the third one's lines out of the dock again
    auto fourthCharacter = [&] {
        prefix = QStringLiteral("OE") + QString::number(rng.bounded(1, 10));
        typed = prefix + QChar(char('A' + rng.bounded(26)));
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
    print("keystroke \"OE3A\" (setText -> UI_Callsign_input_event)", contacts,
          measure(fourthCharacter, typeIt, settleEvents), "goal < 1 ms");
    {
        // the searches remember the patterns with many hits: the first "OE3" after the start
        // (or after a call list download) searches everything, fresh indexes here
        std::unique_ptr<LogIndex> freshLog;
        std::unique_ptr<KnownCallIndex> freshKnown;
        print("  partial-call lines, the pattern's first search", contacts,
              measure(
                  [&] {
                      thirdCharacter();
                      freshLog = std::make_unique<LogIndex>();
                      freshLog->sync(session.log());
                      freshKnown = std::make_unique<KnownCallIndex>(knownCalls);
                  },
                  [&] { partialcalls::partialCallLines(typed, *freshLog, *freshKnown); }, nothing));
        print("  partial-call lines, the same pattern again", contacts,
              measure([&] { thirdCharacter(); },
                      [&] { partialcalls::partialCallLines(typed, session.logIndex(), session.knownCalls()); },
                      nothing));
    }
    thirdCharacter();
    typeIt();
    std::fprintf(stderr, "  (\"%s\" lists %d lines in the partial-call dock)\n", qPrintable(typed),
                 int(child<QListWidget>(&window, "listWidget_partialcallsigns")->count()));

    // --- one logged contact
    int notLogged = 0;
    qsizetype before = 0;
    auto prepareContact = [&] {
        call->setText(QStringLiteral("OE") + randomSuffix());
        exchange->setText(QStringLiteral("AM"));
        settleEvents();
        before = session.log().size();
    };
    auto settleContact = [&] {
        if (session.log().size() != before + 1)
            ++notLogged;
        settle();
    };
    print("logged contact (QSO_Add_new_contact)", contacts,
          measure(prepareContact, [&] { entry->QSO_Add_new_contact(); }, settleContact), "goal < 16 ms");
    print("  the same until painted (+ pending events)", contacts,
          measure(
              prepareContact,
              [&] {
                  entry->QSO_Add_new_contact();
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
    const int logged = int(session.log().size());
    {
        // a copy of the log and its index, so the window's own log stays as it is
        QsoLog log = session.log();
        LogIndex index = session.logIndex();
        print("  index sync after one appended contact", logged,
              measure([&] { log.insert(randomRecord(session, log)); }, [&] { index.sync(log); }, nothing));
    }
    {
        // signals held back: only the session's own work, without the views that follow it
        const QSignalBlocker quiet(&session);
        print("  index, worked districts, score (refreshDerived)", logged,
              measure(nothing, [&] { session.refreshDerived(); }, nothing));
    }
    QsoRecord row;
    QTreeWidget *tree = child<QTreeWidget>(&window, "treeWidget");
    print("  addQsoListRow", logged,
          measure([&] { row = randomRecord(session, session.log()); }, [&] { list->addQsoListRow(row); },
                  [&] {
                      delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
                      settleEvents();
                  }));
    list->rebuildQsoList(); // forgets the rows taken out again, so the list matches the log
    settle();
    print("  autosavenow (text handed to the writer)", logged,
          measure(nothing, [&] { session.autosavenow(); }, [&] { session.flushAutosave(); }));
    print("  autosave.json written and synced (writer thread, wall)", logged, measure(nothing, [&] {
              session.autosavenow();
              session.flushAutosave();
          }, nothing));
    print("  UI_Update_Statstable (all of the below)", logged,
          measure(nothing, [&] { window.UI_Update_Statstable(); }, settle));
    print("    paintTables (tables' colours)", logged, measure(nothing, [&] { statistics->paintTables(); }, nothing));
    print("    UI_updatemap_dock (map job start)", logged, measure(nothing, [&] { map->UI_updatemap_dock(); }, settle));
    print("    UI_Helper_Treeview_MarkErrors", logged,
          measure(nothing, [&] { list->UI_Helper_Treeview_MarkErrors(); }, settleEvents));
    print("    calculate_score_tirq", logged,
          measure(nothing, [&] { statistics->calculate_score_tirq(); }, settleEvents));
    print("    UI_adjust_height_statstables", logged,
          measure(nothing, [&] { statistics->UI_adjust_height_statstables(); }, settleEvents));
    print("  entry fields reset (call cleared, \"OE\" set)", logged,
          measure(
              [&] {
                  const QSignalBlocker quiet(call);
                  call->setText(QStringLiteral("OE") + randomSuffix());
              },
              [&] {
                  call->clear();
                  entry->UI_Helper_Set_OE_Prefix();
              },
              settleEvents));
    {
        // the map job's work, here on this thread instead of its own, at a typical
        // dock's image size: a copy of the parsed template coloured and drawn from
        // the pieces the renderer keeps. After most contacts no colour is new; a new
        // multiplier colours one district anew; a new dock size draws every piece.
        const QByteArray templateText = mapupdate::templateText(session.mapFile());
        const QStringList colours{"#ff0000", "#00ff00", "#0000ff"};
        const QSize size(600, 315);
        auto renderer = std::make_shared<LayeredMapRenderer>();
        QDomDocument document;
        print("  map job: copy of the parsed template", logged,
              measure(nothing, [&] { renderer->templateDocument(templateText, &document); }, nothing));
        print("  map job: colour", logged,
              measure(nothing, [&] { mapupdate::colourDistricts(document, session.workedDistricts(), colours); },
                      nothing));
        print("  map job: draw, no colour new", logged,
              measure(nothing, [&] { renderer->render(document, size); }, nothing));
        QVector<QDomElement> districts;
        const QDomNodeList paths = document.elementsByTagName(QStringLiteral("path"));
        for (int i = 0; i < paths.size(); ++i)
            if (paths.at(i).toElement().attribute(QStringLiteral("id")).startsWith(QLatin1String("path_")))
                districts.append(paths.at(i).toElement());
        auto colourOneAnew = [&] {
            districts[rng.bounded(int(districts.size()))].setAttribute(QStringLiteral("style"),
                              mapupdate::fillStyle(QColor::fromRgb(rng.generate()).name()));
        };
        print("  map job: draw, one district in a new colour", logged,
              measure(colourOneAnew, [&] { renderer->render(document, size); }, nothing));
        auto freshRenderer = [&] {
            renderer = std::make_shared<LayeredMapRenderer>();
            renderer->templateDocument(templateText, &document);
            mapupdate::colourDistricts(document, session.workedDistricts(), colours);
        };
        print("  map job: draw at a new size (every piece)", logged,
              measure(freshRenderer, [&] { renderer->render(document, size); }, nothing));
        print("  (drawing the whole map each time, as before)", logged,
              measure(nothing, [&] { mapupdate::renderSvg(document.toByteArray(-1), size); }, nothing));
    }
    std::printf("  after the contact, 10 ms later on the GUI thread:\n");
    print("  UI_Helper_Create_Rate_Chart", logged,
          measure(nothing, [&] { statistics->UI_Helper_Create_Rate_Chart(); }, settleEvents));
    print("  map image arrives (UI_Signal_Ret_Updatemap)", logged,
          measure(nothing,
                  [&] {
                      QImage image(600, 315, QImage::Format_ARGB32_Premultiplied);
                      image.fill(Qt::transparent);
                      map->UI_Signal_Ret_Updatemap(image);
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
