#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QSpinBox;

// Changes the time stamp of a contact under edit. Six number fields (year to
// second) are preset from the stored stamp; the new stamp follows every change.
// The date is deliberately not checked against the calendar, so an operator can
// always type what the paper log says (2023-02-31 is kept as it is).
class UserEditQSOTime : public QDialog {
    Q_OBJECT
public:
    // `storedTimestamp` is the record's time in stored form "YYYY-MM-DD HHMMSS".
    explicit UserEditQSOTime(const QString &storedTimestamp, QWidget *parent = nullptr);

    // The stamp to store, "YYYY-MM-DD HHMMSS": the new one after OK, the
    // original one unchanged otherwise (Cancel keeps nothing).
    QString storedTimestamp() const;
    // The new stamp as shown, "YYYY-MM-DD HH:MM:SS".
    QString newTimestamp() const;

    // "YYYY-MM-DD HH:MM:SS" with leading zeros: four digits for the year, two for the rest.
    static QString formatTimestamp(int year, int month, int day, int hour, int minute, int second);
    // A stored stamp "YYYY-MM-DD HHMMSS" as shown, "YYYY-MM-DD HH:MM:SS"; any
    // other text is shown as it is.
    static QString displayTimestamp(const QString &storedTimestamp);

private:
    void rewriteNewTimestamp();

    QString m_original;
    QLabel *m_newStamp = nullptr;
    QSpinBox *m_year = nullptr;
    QSpinBox *m_month = nullptr;
    QSpinBox *m_day = nullptr;
    QSpinBox *m_hour = nullptr;
    QSpinBox *m_minute = nullptr;
    QSpinBox *m_second = nullptr;
};
