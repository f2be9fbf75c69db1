#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// Asks before the whole log is emptied. OK stays disabled until the operator
// types the safety code "OK" in capitals, so a stray Return cannot wipe a log.
class UserDeleteAllDialog : public QDialog {
    Q_OBJECT
public:
    // `message` is shown above the safety-code hint; an empty one shows
    // defaultMessage().
    explicit UserDeleteAllDialog(const QString &message = QString(), QWidget *parent = nullptr);

    // True after OK with the safety code in the field.
    bool confirmed() const;

    QLineEdit *safetyCodeField() const { return m_code; }
    QPushButton *okButton() const { return m_ok; }

    // "Wirklich alle QSO löschen?"
    static QString defaultMessage();
    // Exactly "OK": capitals, no blanks, nothing else.
    static bool isSafetyCode(const QString &text);
    // The field's style sheet: light green for the safety code, light yellow otherwise.
    static QString safetyCodeStyle(bool valid);

private:
    void checkSafetyCode(const QString &text);

    QLineEdit *m_code = nullptr;
    QPushButton *m_ok = nullptr;
};
