#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QSpinBox;

// Asks for the date of contacts typed in afterwards and how far the time field
// moves on after each one. The caller reads the choice after OK.
class Dialog_Init_Customdateentry : public QDialog {
    Q_OBJECT
public:
    // `contestDate` (YYYY-MM-DD) presets the date; a text that is no date leaves
    // today's UTC date.
    explicit Dialog_Init_Customdateentry(const QString &contestDate, QWidget *parent = nullptr);

    QDate date() const;
    // The chosen date as stored: YYYY-MM-DD.
    QString contestDate() const;
    // Whole seconds, 5 to 300.
    int secondsIncrement() const;

private:
    QDateEdit *m_date = nullptr;
    QSpinBox *m_seconds = nullptr;
};
