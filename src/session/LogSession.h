#pragma once

#include "contest/CallList.h"
#include "contest/ConfigDict.h"
#include "contest/ContestDefinition.h"
#include "contest/ExchangeList.h"
#include "log/BandTable.h"
#include "log/KnownCallIndex.h"
#include "log/QsoLog.h"
#include "stats/LogIndex.h"
#include "stats/Score.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace jsonlayout {
class LogText;
}
class AutosaveWriter;

// The state of a running program and everything derived from it: the log, the
// station configuration, the active contest with its exchange list, the call
// list, the log index, the scoring keys, the worked districts and the score.
// Panels send it commands; it changes its state, brings the derived results up
// to date once per change and announces what changed. It shows nothing.
class LogSession : public QObject {
    Q_OBJECT
public:
    // `appDir` ends with "/" and holds contestsettings/, map/ and the call list;
    // it is also the save folder until another one is set.
    explicit LogSession(const QString &appDir, QObject *parent = nullptr);
    ~LogSession() override;

    // --- folders
    const QString &appDir() const { return m_appDir; }
    // The folder of config.json, autosave.json and the autosave copies; ends with "/".
    const QString &saveFolder() const { return m_saveFolder; }
    void setSaveFolder(const QString &folder);
    QString autosavePath() const { return m_saveFolder + QStringLiteral("autosave.json"); }

    // --- the active contest
    const ContestDefinition &contest() const { return m_contest; }
    // The definition's file name inside contestsettings/ ("TIRQ_40m_80m.contest").
    const QString &contestFileName() const { return m_contestFile; }
    QString mapFile() const { return m_appDir + m_contest.mapFileName; }
    QString exchangeFile() const { return m_appDir + m_contest.exchangeFileName; }
    static QStringList powerCategories();
    // Applies the standard definition built into the program.
    void applyStandardContest();
    // Applies the definition of that name in contestsettings/; a broken or missing
    // file changes nothing and gives false.
    bool switchContest(const QString &contestdeffilename);
    // The named definition unless it is the active one, else the standard one when
    // it cannot be used. `source` names the file that named it, for the log.
    bool switchContestOrStandard(const QString &contestdeffilename, const QString &source);
    // The period number ("0" outside every period) of a "YYYY-MM-DD HHMMSS" time stamp.
    QString Utils_Check_QSO_in_Timesegment(const QString &timestamp) const;

    // --- exchange list and call list
    const contest::DistrictTable &districts() const { return m_districts; }
    QStringList districtCodes() const { return m_districts.codes(); }
    // What an exchange field's caption shows for the typed code: the district's
    // name, or the contest's exchange name for an unknown code.
    QString exchangeCaption(const QString &code) const;
    const contest::CallList &callList() const { return m_callList; }
    // The multiplier calls in the order the statistics table shows them.
    const QStringList &multiCalls() const { return m_multiCalls; }
    const KnownCallIndex &knownCalls() const { return m_knownCalls; }
    void startup_load_oecalls();
    void startup_load_defaultdistricts();

    // --- the station configuration
    const ConfigDict &config() const { return m_config; }
    void setConfig(const ConfigDict &config);
    void setConfigValue(const QString &key, const QString &value);
    // Reads config.json and switches to its contest; false when it is missing or
    // unusable (nothing changed then).
    bool load_config();
    void save_config();

    // --- the log
    const QsoLog &log() const { return m_log; }
    // The band edges and the radio's last frequency on each band; the radio
    // control writes the last frequencies as the radio reports them.
    const BandTable &bandTable() const { return m_bands; }
    void setLastFrequency(const QString &band, qint64 hertz) { m_bands.setLastFrequency(band, hertz); }
    // Appends a contact (its id must be the log's next id), rewrites autosave.json
    // and refreshes the derived results.
    void addContact(const QsoRecord &record);
    // Appends many contacts at once (load tests): one autosave, one refresh.
    void appendContacts(const QVector<QsoRecord> &records);
    // Stores an edited contact under its id and recomputes the duplicate marks.
    void replaceContact(const QsoRecord &record);
    void removeContact(const QString &id);
    void clear();
    // Replaces the whole log (an opened file, the restore).
    void loadLog(const QsoLog &log);
    void QSO_Update_DUPE_state();
    // Whether a contact with these values would repeat a counted one.
    bool isDuplicate(const QString &call, const QString &mode, const QString &band, const QString &timestamp) const;

    // --- derived results, current after every command
    const LogIndex &logIndex() const { return m_index; }
    const QHash<QString, QStringList> &workedDistricts() const { return m_workedDistricts; }
    const score::ScoreResult &score() const { return m_score; }
    long claimedScore() const { return m_claimedScore; }
    // Brings the index, the worked districts and the score up to the log.
    void refreshDerived();

    // --- autosave.json
    // Rewrites autosave.json from the log, in the background: the outcome comes
    // through writeFinished. Nothing is written before the restore at start has
    // read the file back, nor over an unreadable file that could not be kept aside.
    void autosavenow();
    // Waits until autosave.json holds the last change and its outcome is reported.
    void flushAutosave();
    bool restorePending() const { return m_autosave == AutosaveState::NotRestored; }
    // What the restore at start found in autosave.json.
    struct AutosaveRestore {
        bool found = false; // the file exists
        QsoLog log;         // its contacts, or the complete ones rescued from a damaged file
        QString error;      // why it could not be read; empty when it could
        QString keptPath;   // where a damaged file now lies, empty when it could not be kept aside
        QString keepError;  // why a damaged file could not be kept aside
        bool ok() const { return error.isEmpty(); }
    };
    // Reads autosave.json once for the restore at start. A damaged file is renamed
    // aside, never overwritten, and its complete contacts are rescued; when it
    // cannot be renamed nothing is rescued and autosave.json is never written
    // again. Afterwards the log may be autosaved.
    AutosaveRestore readAutosaveForRestore();
    void markAutosaveRestored();
    void blockAutosave();
    // After a change of the save folder: the new folder's autosave.json is not
    // written before the restore has read it.
    void expectAutosaveRestore() { m_autosave = AutosaveState::NotRestored; }
    // The native log file (configuration and log) at `path`; reported through writeFinished.
    bool writeNativeFile(const QString &path);
    // A time-stamped copy of the configuration and `log` in the autosave folder;
    // gives the path written, empty when it could not be written.
    QString writeAutosaveCopy(const QsoLog &log);
    // Writes the file and reports the outcome through writeFinished.
    bool writeFile(const QString &path, const QByteArray &bytes);

signals:
    void contactAdded(const QsoRecord &record);
    // The log was replaced, cleared, edited or shortened: views rebuild from log().
    void logReset();
    void contestChanged();
    void configChanged();
    void derivedChanged();
    // After every write of a file; `error` is empty on success.
    void writeFinished(const QString &path, const QString &error);
    // The exchange list could not be read completely.
    void exchangeListProblems(const QString &path, const QStringList &problems);

private:
    LogContext logContext() const;

    enum class AutosaveState { NotRestored, Restored, Blocked };

    QString m_appDir;
    QString m_saveFolder;
    ContestDefinition m_contest;
    QString m_contestFile;
    contest::DistrictTable m_districts;
    contest::CallList m_callList;
    QStringList m_multiCalls;
    KnownCallIndex m_knownCalls;
    ConfigDict m_config;
    QsoLog m_log;
    BandTable m_bands = BandTable::standard();
    LogIndex m_index;
    QHash<QString, QStringList> m_workedDistricts;
    score::ScoreResult m_score;
    long m_claimedScore = 0;
    AutosaveState m_autosave = AutosaveState::NotRestored;
    std::unique_ptr<jsonlayout::LogText> m_autosaveText; // autosave.json's text, kept up to the log
    // last: the session's destruction waits here until the last change is on disk
    std::unique_ptr<AutosaveWriter> m_autosaveWriter;
};
