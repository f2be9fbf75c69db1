/*
 * Holds the commands that change the log, the configuration and the contest, and recomputes what
 * depends on them. Log edits follow one path: change m_log, hand its text to the background
 * writer, emit a signal, then call refreshDerived(), which ends with derivedChanged. Clearing or
 * loading a whole log skips the writer. A contest switch replaces the definition and its exchange
 * list together, since the index reads both through logContext(). The m_autosave state guards
 * autosave.json, so the restore has to come before the first change that should reach the disk.
 */
#include "session/LogSession.h"

#include "base/Logging.h"
#include "base/SafeFile.h"
#include "files/AutosaveRescue.h"
#include "files/JsonLayout.h"
#include "files/NativeLogFile.h"
#include "files/StationConfig.h"
#include "log/DupeCheck.h"
#include "session/AutosaveWriter.h"
#include "stats/Statistics.h"

#include <QDir>
#include <QFileInfo>

// Loads nothing: the caller still has to choose a contest and read the call list and config.json.
// The folder is taken as given, without the slash check of setSaveFolder().
LogSession::LogSession(const QString &appDir, QObject *parent)
    : QObject(parent)
    , m_appDir(appDir)
    , m_saveFolder(appDir)
    , m_autosaveText(std::make_unique<jsonlayout::LogText>())
    , m_autosaveWriter(std::make_unique<AutosaveWriter>())
{
    // Background writes report through the same signal as direct ones, so listeners need a single
    // handler.
    connect(m_autosaveWriter.get(), &AutosaveWriter::written, this, &LogSession::writeFinished);
}

// Defined here and not in the header, where LogText and AutosaveWriter are only declared:
// unique_ptr needs the complete types to delete them.
LogSession::~LogSession() = default;

void LogSession::setSaveFolder(const QString &folder)
{
    m_saveFolder = folder;
    // File names are simply appended to the folder, so "D:/logs" must become "D:/logs/". An empty
    // folder stays empty, as a lone "/" would mean the root.
    if (!m_saveFolder.isEmpty() && !m_saveFolder.endsWith(QLatin1Char('/')))
        m_saveFolder += QLatin1Char('/');
}

QStringList LogSession::powerCategories()
{
    return {QStringLiteral("Low-Power bis 100 W"), QStringLiteral("High-Power über 100 W")};
}

void LogSession::applyStandardContest()
{
    // Only the definition and its name change here. Unlike switchContest(), this loads no exchange
    // list, emits nothing and leaves the score as it was.
    m_contest = ContestDefinition::standard();
    m_contestFile = ContestDefinition::standardFileName();
}

bool LogSession::switchContest(const QString &contestdeffilename)
{
    // a definition is looked up only inside contestsettings/, whatever folder
    // part a name read from a log or config.json carries
    const QString name = nativelog::definitionBaseName(contestdeffilename);
    // read and check the whole file first: a broken file changes nothing
    const contest::DefinitionResult loaded =
        contest::loadDefinition(m_appDir + QStringLiteral("contestsettings/") + name);
    if (!loaded.ok) {
        LOG_WARNING("Contest definition {} cannot be used: {}", name, loaded.error);
        return false;
    }
    // The definition goes first because exchangeFile() builds its path from it. Listeners of
    // contestChanged already see the new contest and districts, but the old score until
    // derivedChanged follows.
    m_contest = loaded.definition;
    m_contestFile = name;
    m_config.set(QStringLiteral("Contestdefinitionfile"), name);
    startup_load_defaultdistricts();
    emit contestChanged();
    refreshDerived();
    return true;
}

bool LogSession::switchContestOrStandard(const QString &contestdeffilename, const QString &source)
{
    // With the named contest already active, this returns without reloading, emitting or
    // refreshing. False comes back only when the standard file cannot be loaded either.
    const QString name = nativelog::definitionBaseName(contestdeffilename);
    if (!name.isEmpty() && m_contestFile.endsWith(name))
        return true;
    if (!name.isEmpty() && switchContest(name))
        return true;
    LOG_WARNING("{} has no contest type definition - change to standard", source);
    return switchContest(ContestDefinition::standardFileName());
}

QString LogSession::Utils_Check_QSO_in_Timesegment(const QString &timestamp) const
{
    return periods::periodNumber(timestamp, m_contest.contestTimes);
}

QString LogSession::exchangeCaption(const QString &code) const
{
    const QString upper = code.toUpper();
    return m_districts.contains(upper) ? m_districts.value(upper).name : m_contest.exchangeName;
}

void LogSession::startup_load_oecalls()
{
    // The list, the sorted multiplier calls and the search index are replaced together. The score
    // takes in new multiplier calls only at the next refreshDerived(), which is not called here.
    const contest::CallListResult loaded = contest::loadCallList(m_saveFolder, m_appDir);
    m_callList = loaded.list;
    m_multiCalls = stats::sortedMultiCalls(loaded.list.multiCalls);
    m_knownCalls.rebuild(m_callList.calls);
}

void LogSession::startup_load_defaultdistricts()
{
    const QString path = exchangeFile();
    const contest::ExchangeListResult loaded = contest::loadExchangeList(path);
    // The table is taken over even when problems were found; the signal tells the listeners about
    // them.
    m_districts = loaded.table;
    if (!loaded.problems.isEmpty())
        emit exchangeListProblems(path, loaded.problems);
}

void LogSession::setConfig(const ConfigDict &config)
{
    m_config = config;
    emit configChanged();
    refreshDerived(); // the category and the emergency-power flag count in the score
}

void LogSession::setConfigValue(const QString &key, const QString &value)
{
    // Neither emits nor refreshes. After changing "Category" or "OffgridTrue" this way, the score
    // stays old until refreshDerived() runs.
    m_config.set(key, value);
}

bool LogSession::load_config()
{
    const QString path = m_saveFolder + QStringLiteral("config.json");
    const stationconfig::ConfigResult loaded = stationconfig::readConfigJson(path);
    if (!loaded.ok()) {
        LOG_WARNING("Loading config.json failed: {}", loaded.error);
        return false;
    }
    // The new configuration must be in place before the switch, which writes the contest name into
    // it and computes the score from it. If not even the standard contest loads, the previous one
    // is put back.
    const ConfigDict previous = m_config;
    m_config = loaded.config;
    if (!switchContestOrStandard(m_config.value(QStringLiteral("Contestdefinitionfile")), path)) {
        m_config = previous;
        return false;
    }
    // Needed even after a successful switch: with the contest already active, the switch returned
    // early and refreshed nothing.
    emit configChanged();
    refreshDerived();
    return true;
}

void LogSession::save_config()
{
    // applyStandardContest() does not touch the configuration, so the active file name is entered
    // before saving.
    m_config.set(QStringLiteral("Contestdefinitionfile"), m_contestFile);
    writeFile(m_saveFolder + QStringLiteral("config.json"), stationconfig::configJsonBytes(m_config));
}

// The text goes to the writer before the views follow, so the file is on its
// way while the list and the tables take the contact.
void LogSession::addContact(const QsoRecord &record)
{
    // Duplicate marks are not recomputed here, unlike after an edit or a removal.
    m_log.insert(record);
    autosavenow();
    emit contactAdded(record);
    refreshDerived();
}

void LogSession::appendContacts(const QVector<QsoRecord> &records)
{
    for (const QsoRecord &record : records)
        m_log.insert(record);
    autosavenow();
    // A loop of its own, so that a listener reading log() at the first signal already finds all
    // the new contacts.
    for (const QsoRecord &record : records)
        emit contactAdded(record);
    refreshDerived();
}

void LogSession::replaceContact(const QsoRecord &record)
{
    m_log.insert(record);
    // An edit can change the marks of other contacts too. They are recomputed before the autosave,
    // so the text is made from the corrected log.
    QSO_Update_DUPE_state();
    autosavenow();
    emit logReset();
    refreshDerived();
}

void LogSession::removeContact(const QString &id)
{
    LOG_INFO("deleting QSO# {}", id);
    m_log.remove(id);
    // Removing the first of two equal contacts can turn the second from a repeat into a counted
    // one.
    QSO_Update_DUPE_state();
    autosavenow();
    emit logReset();
    refreshDerived();
}

void LogSession::clear()
{
    // No autosave here: autosave.json keeps its contents until the next command that writes it.
    m_log.clear();
    emit logReset();
    refreshDerived();
}

void LogSession::loadLog(const QsoLog &log)
{
    m_log = log;
    // The marks depend on the active contest's periods, so switch to the log's contest before
    // loading it.
    QSO_Update_DUPE_state();
    emit logReset();
    refreshDerived();
}

void LogSession::QSO_Update_DUPE_state()
{
    dupecheck::updateDupeState(m_log, m_contest.contestTimes);
}

bool LogSession::isDuplicate(const QString &call, const QString &mode, const QString &band,
                             const QString &timestamp) const
{
    // Looks in the keys of the last score, so the answer is only as current as the last
    // refreshDerived().
    return m_score.keySet.contains(
        score::scoringKey(call, mode.toUpper(), band, Utils_Check_QSO_in_Timesegment(timestamp)));
}

LogContext LogSession::logContext() const
{
    // The flag goes along with the pattern because a missing pattern and an empty one both arrive
    // as empty text.
    return LogContext{m_contest.contestTimes, m_districts, m_multiCalls, m_contest.exchangeRegex.has_value(),
                      m_contest.exchangeRegex.value_or(QString())};
}

void LogSession::refreshDerived()
{
    // The last score shares the index's lists of scoring keys. Let go of it before
    // the index takes the new contacts: shared, the lists would be copied whole,
    // all keys of the log for each contact.
    m_score = score::ScoreResult();
    // The order is fixed: the worked districts come from the synchronised index, and the score
    // needs both.
    m_index.sync(m_log, logContext());
    const stats::WorkedTally &worked = m_index.worked();
    m_workedDistricts = {{QStringLiteral("80"), worked.districts80}, {QStringLiteral("40"), worked.districts40}};
    // A category never set is passed as nullopt, which keeps it apart from one stored as empty
    // text.
    const std::optional<QString> category = m_config.contains(QStringLiteral("Category"))
                                                ? std::optional<QString>(m_config.value(QStringLiteral("Category")))
                                                : std::nullopt;
    m_score = score::calculateScore(m_index, m_contest.contestName, m_workedDistricts,
                                    m_config.value(QStringLiteral("OffgridTrue")), category);
    // only the main contest forms a claimed score; the others keep the last one
    if (m_score.claimedScore)
        m_claimedScore = long(*m_score.claimedScore);
    emit derivedChanged();
}

void LogSession::autosavenow()
{
    const QString path = autosavePath();
    switch (m_autosave) {
    case AutosaveState::NotRestored:
        // the file still holds the last session's log, which the restore has not read yet
        LOG_INFO("{} is not written before the log was restored from it", path);
        return;
    case AutosaveState::Blocked: {
        // Reported again at each attempt, so the operator learns with every change that it was not
        // stored.
        const QString reason = QStringLiteral("die unlesbare Datei konnte nicht beiseitegelegt werden und wird "
                                              "nicht überschrieben");
        LOG_ERROR("Writing {} failed: {}", path, reason);
        emit writeFinished(path, reason);
        return;
    }
    case AutosaveState::Restored:
        break;
    }
    // The text is built here on the caller's thread; the writer receives the result and has no
    // need to read m_log.
    m_autosaveWriter->write(path, m_autosaveText->text(m_log));
}

void LogSession::flushAutosave()
{
    m_autosaveWriter->flush();
}

LogSession::AutosaveRestore LogSession::readAutosaveForRestore()
{
    // The contacts are only returned, not put into m_log. Pass them to loadLog() before the next
    // autosave, or the present log replaces the file.
    AutosaveRestore found;
    flushAutosave(); // a write still on its way would race the read and the renaming
    const QString path = autosavePath();
    found.found = QFileInfo::exists(path);
    QByteArray bytes;
    if (!safefile::readFile(path, &bytes, &found.error)) {
        // A first start without autosave.json ends here, and autosaving must still be allowed
        // afterwards.
        markAutosaveRestored();
        return found;
    }
    const nativelog::LogFileContent content = nativelog::parseAutosave(bytes, QDir::toNativeSeparators(path));
    found.error = content.error;
    if (content.ok()) {
        found.log = content.log;
        markAutosaveRestored();
        return found;
    }
    // an unreadable file may be all the operator has: keep it, take what can be read
    LOG_WARNING("Loading {} failed: {}", path, content.error);
    // Autosaving is allowed only once the damaged file has its new name. The rescue works on the
    // bytes already read, and `error` stays set, so ok() is false even when contacts were rescued.
    if (nativelog::keepUnreadableAutosave(path, QDateTime::currentDateTimeUtc(), &found.keptPath, &found.keepError)) {
        found.log = nativelog::rescueRecords(bytes);
        LOG_ERROR("Unreadable {} kept as {}, {} complete contacts rescued", path, found.keptPath, found.log.size());
        markAutosaveRestored();
    } else {
        found.keptPath.clear();
        LOG_ERROR("Unreadable {} could not be kept aside: {}", path, found.keepError);
        blockAutosave();
    }
    return found;
}

void LogSession::markAutosaveRestored()
{
    // A blocked state survives this call; only expectAutosaveRestore() leads out of it.
    if (m_autosave == AutosaveState::NotRestored)
        m_autosave = AutosaveState::Restored;
}

void LogSession::blockAutosave()
{
    m_autosave = AutosaveState::Blocked;
}

bool LogSession::writeNativeFile(const QString &path)
{
    return writeFile(path, nativelog::nativeFileBytes(m_config, m_log));
}

QString LogSession::writeAutosaveCopy(const QsoLog &log)
{
    QString written;
    const QString error = nativelog::writeAutosaveCopy(m_saveFolder, m_contestFile, QDateTime::currentDateTimeUtc(),
                                                       m_config, log, &written);
    if (!error.isEmpty())
        LOG_ERROR("Writing the autosave copy {} failed: {}", written, error);
    // When the copy failed before a path was known, the signal names the autosave folder instead.
    emit writeFinished(written.isEmpty() ? nativelog::autosaveFolder(m_saveFolder) : written, error);
    return error.isEmpty() ? written : QString();
}

bool LogSession::writeFile(const QString &path, const QByteArray &bytes)
{
    // Runs on the caller's thread, unlike the autosave, and emits the outcome before returning it.
    const QString error = safefile::writeFileAtomically(path, bytes);
    if (!error.isEmpty())
        LOG_ERROR("Writing {} failed: {}", path, error);
    emit writeFinished(path, error);
    return error.isEmpty();
}
