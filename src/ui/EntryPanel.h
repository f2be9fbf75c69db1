#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class LogSession;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLayoutItem;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QWidget;

// The entry tab: cleans what the operator types into the call-sign and exchange
// fields, shows the name, duplicate warning and exchange validity, keeps the
// band, mode and report selectors in step with the contest, and logs the
// contact into the session. What other views must follow (the partial calls,
// the rates, the statistics after a wipe, the restore at start) goes out as
// signals for the window to route.
class EntryPanel : public QObject {
    Q_OBJECT
public:
    // `root` is tab_2 of the window form.
    EntryPanel(QWidget *root, LogSession &session, QObject *parent = nullptr);

    void UI_Callsign_input_event();
    void UI_Helper_Exchange_changed();
    // Rebuilds the report lists for the selected mode, presets "59" or "599".
    void UI_Helper_RSTmodechanged();
    // Report text fields instead of the report selectors.
    void setDirectReportEntry(bool direct);
    bool directReportEntry() const { return m_direct; }
    void UI_Helper_CurrentBandChanged();
    void UI_Helper_CurrentModeChanged();
    void QSO_Add_new_contact();
    void QSO_Wipe_QSO_fields();
    void UI_Helper_Set_OE_Prefix();
    void UI_update_exchange_label();
    void UI_Helper_Update_Modes();

    // Whether the call-sign field starts with "OE" (action_View_OE_Prefix).
    void setOePrefix(bool on) { m_oePrefix = on; }
    void fillOperators(const QStringList &operators);
    void setOwnExchange(const QString &text);
    // Manual log entry: contacts get the config's Contestdate with the time
    // field's time, which then moves on by `secondsIncrement`.
    void setManualTime(bool manual, int secondsIncrement);
    bool manualTime() const { return m_manual; }
    // The time field follows the clock unless the time is entered by hand.
    void showTime(const QDateTime &nowUtc);
    // Ctrl+O, Ctrl+B, Ctrl+M: the next operator, band or mode, wrapping round;
    // the selector's own change signal runs what a mouse choice would.
    void UI_Helper_Toggle_next_Operator();
    void UI_Helper_Toggle_next_Band();
    void UI_Helper_Toggle_next_Mode();
    // After a font level change: the buttons and report columns, narrow by
    // design, widen where their texts would be cut at a big font, and the tab
    // takes one or two rows for the room it has.
    void fitToFont();
    // Whether the own exchange and the buttons stand in a second row below the
    // fields, because the tab is narrower than its single row.
    bool twoRows() const { return m_twoRows; }
    // The date part of the time field.
    QDate entryDate() const;
    // Selects the band and the mode where the selectors offer them (after the restore).
    void selectBandAndMode(const QString &band, const QString &mode);
    // The exchange field no longer counts as auto-filled (the log it came from changed).
    void forgetAutoFilledExchange() { m_exchangeAutoSet = false; }

signals:
    // After every change of the call-sign field, with the cleaned text.
    void callsignEdited(const QString &callsign);
    // After a contact went into the log.
    void contactLogged(const QDateTime &utc);
    // A contact is about to be logged before the restore at start has run: the
    // window restores synchronously (direct connection) before the panel goes on.
    void restoreNeeded();
    // The fields were wiped: the partial calls empty, the statistics repaint.
    void fieldsWiped();
    // Logging was tried while the log is empty: time to fetch the call list.
    void calllistUpdateWanted();
    // The operator chose another band or mode (the radio follows them).
    void bandChanged(const QString &band);
    void modeChanged(const QString &mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One row of groups side by side where the tab is wide enough; otherwise
    // the own-exchange group (laid out in a line) and the buttons move below
    // the fields, so nothing needs to be squeezed (big fonts on a small screen).
    void arrangeForWidth();
    int singleRowWidth() const;
    // The own exchange at the level's size where its column has room for it,
    // smaller where it has not.
    void fitOwnExchange();
    void sizeOwnExchange();
    void keepSelectorsWhole();
    void showContest();
    QString takeQsoTimestamp();
    void resetReports(bool sentToo);

    LogSession &m_session;
    QWidget *m_root;
    QGridLayout *m_grid;
    QList<QLayoutItem *> m_singleRow; // the groups of the single row, left to right
    QBoxLayout *m_ownExchangeGroup;
    QBoxLayout *m_buttonGroup;
    QBoxLayout *m_secondRow = nullptr; // holds both groups while in two rows
    QList<QWidget *> m_separators;
    bool m_twoRows = false;
    int m_ownExchangePoints = 0; // the level's size of the own exchange
    QTimeEdit *m_time;
    QCheckBox *m_qsl;
    QComboBox *m_band;
    QComboBox *m_mode;
    QLabel *m_callCaption;
    QLineEdit *m_call;
    QLineEdit *m_comment;
    QLabel *m_exchangeCaption;
    QLineEdit *m_exchange;
    QLabel *m_sentCaption;
    QComboBox *m_sentList;
    QLineEdit *m_sentField;
    QLabel *m_receivedCaption;
    QComboBox *m_receivedList;
    QLineEdit *m_receivedField;
    QLabel *m_ownExchangeCaption;
    QLabel *m_ownExchange;
    QComboBox *m_operator;
    QPushButton *m_logButton;
    QPushButton *m_enterButton;
    QPushButton *m_clearButton;

    bool m_isDupe = false;
    bool m_exchangeAutoSet = false;
    bool m_direct = false;
    bool m_oePrefix = true;
    bool m_manual = false;
    int m_secondsIncrement = 0;
};
