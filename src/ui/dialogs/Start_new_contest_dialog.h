#pragma once

#include "contest/ContestDefinition.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// The new-contest dialog: the operator picks a contest definition, the date and
// the log file; when that file exists already the dialog offers to open it
// instead. The caller fills the definition list (show_future_contestfiles),
// preselects a definition and reads the choice after OK.
class Start_new_contest_dialog : public QDialog {
    Q_OBJECT
public:
    // Asks for a file to save to: (parent, title, start path, filter) -> path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    // `appdir` holds contestsettings/; `defaultSavefolder` ends with "/" and is
    // also the initial save file name; `contestdefinitionfilelist` holds the
    // definition files' base names in the order the selector offers them.
    Start_new_contest_dialog(const QString &appdir, const QString &defaultSavefolder,
                             const QStringList &contestdefinitionfilelist, QWidget *parent = nullptr);

    // Fills the selector with the current definitions / with every definition.
    void show_future_contestfiles();
    void show_all_contestfiles();
    // Loads the selector's definition: name, info text, date preset, file name.
    void ComboBox_ContestList_changed();
    void Contest_date_changed();
    // Proposes save folder + date + "-" + contest name + ".TIRQ".
    void select_save_filename_getdefault();
    // Lets the operator choose the file; a cancelled chooser changes nothing.
    void select_save_filename();
    // Shows whether the save file exists (then OK opens it); true when it does.
    bool check_save_filename_exits();

    // Selects a definition when the selector lists it (the caller's preselection).
    bool selectContest(const QString &contestFile);

    // What the caller reads after OK.
    QString selectedContestFile() const;
    QDate contestDate() const;
    const QString &saveFileName() const { return m_savefilename; }
    bool openFileInstead() const { return m_openFileInstead; }
    bool autoUpload() const;
    void setAutoUpload(bool on);
    // The definition shown in the dialog, none while none could be loaded.
    const std::optional<ContestDefinition> &contestinfo() const { return m_contestinfo; }

    // Replaces the save-file dialog (tests).
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    static QString fileExistsTitle();
    static QString fileExistsText();

private:
    void buildLayout();
    void refill(const QStringList &names);
    void loadDefinition(const QString &contestFile);
    void forgetDefinition(const QString &problem);
    void updateOkButton();

    QString m_appdir;
    QString m_defaultSavefolder;
    QString m_savefilename;
    QStringList m_contestdefinitionfilelist;
    std::optional<ContestDefinition> m_contestinfo;
    QString m_loadedFile;      // the file m_contestinfo came from
    QString m_contestfilename; // the loaded Contestname with "/" replaced by "_"
    bool m_openFileInstead = false;
    bool m_updatelock = false;
    FileChooser m_chooser;

    QComboBox *m_contestList = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_fileLabel = nullptr;
    QPushButton *m_defaultButton = nullptr;
    QCheckBox *m_autoUpload = nullptr;
    QPushButton *m_ok = nullptr;
};
