#pragma once

#include "log/QsoLog.h"

#include <QObject>
#include <QString>
#include <QStringList>

class LogSession;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The edit tab `tab_3`: corrects or deletes one logged contact. The window
// shows the tab while `editingChanged(true)` holds; the contact is kept by id.
class EditPanel : public QObject {
    Q_OBJECT
public:
    // `root` is the edit tab page or a widget holding it.
    EditPanel(QWidget *root, LogSession &session, QObject *parent = nullptr);

    // Loads the contact into the edit tab; an id the log does not hold changes nothing.
    void QSO_Edit_Item(const QString &id);
    void UI_Helper_EditQSOtime();
    void QSO_Edit_save_changes();
    void QSO_Edit_Cancel();
    // Asks first ("deleteQuestion"); without an id it deletes the contact being edited.
    void QSO_Del_Item(const QString &id = {});

    // The id of the contact in the edit tab, empty when none is edited.
    const QString &editedId() const { return m_editedId; }

    // Reports typed into text fields instead of chosen from lists.
    void setDirectReportEntry(bool direct);
    void fillOperators(const QStringList &operators);
    void UI_update_exchange_label2();
    // Rebuilds the report lists for the edit tab's mode and presets both reports.
    void UI_Helper_RSTmodechanged();

signals:
    void editingChanged(bool editing);
    // The edit tab's mode selection changed by input or by loading a contact,
    // not by a contest switch; the entry tab's reports are reset with it.
    void modeSelectionChanged();
    // The delete question was answered, whichever way.
    void deleteAnswered();

private:
    void fillContestSelectors();
    void showContest();
    void followLogReset();

    LogSession &m_session;
    QWidget *m_root = nullptr;
    QString m_editedId;
    QsoRecord m_editedRecord; // as loaded, to notice another contact under the same id
    bool m_directReportEntry = false;

    QLabel *m_time = nullptr;
    QPushButton *m_editTime = nullptr;
    QLineEdit *m_call = nullptr;
    QComboBox *m_band = nullptr;
    QComboBox *m_mode = nullptr;
    QComboBox *m_sentList = nullptr;
    QComboBox *m_receivedList = nullptr;
    QLineEdit *m_sentField = nullptr;
    QLineEdit *m_receivedField = nullptr;
    QLineEdit *m_exchange = nullptr;
    QLineEdit *m_comment = nullptr;
    QComboBox *m_operator = nullptr;
    QCheckBox *m_dupe = nullptr;
    QCheckBox *m_qsl = nullptr;
    QLabel *m_exchangeCaption = nullptr;
    QLabel *m_receivedCaption = nullptr;
    QLabel *m_sentCaption = nullptr;
};
