#pragma once

#include "contest/ConfigDict.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// What the station dialog offers besides the stored configuration.
struct StationDialogChoices {
    QString exchangeCaption;                          // the contest's exchange name
    QStringList exchanges;                            // "{code}-{name}" in district-table order
    QStringList categories;                           // the active contest's categories
    QStringList powerCategories;
    QList<std::pair<QString, QString>> genders;       // code, label
    QStringList loggedOperators;                      // operators that cannot be removed
};

// The operator's declarations about station and entry. Built from a copy of the
// configuration; after OK the caller takes stationConfig() and stores it.
// Keys the dialog does not edit keep their values and places.
class Dialog_StationSettings : public QDialog {
    Q_OBJECT
public:
    Dialog_StationSettings(const ConfigDict &config, const StationDialogChoices &choices,
                           QWidget *parent = nullptr);

    // The configuration with the fields' contents in stored form.
    ConfigDict stationConfig() const;

    // Keys whose stored value could not be shown (their field stayed empty or at
    // its first choice), in fill order.
    const QStringList &fillProblems() const { return m_fillProblems; }

    // Adds a call sign to the operator list, in capitals, when it holds a call
    // sign and is not there yet in any letter case. Tells whether it was added.
    bool addOperator(const QString &text);
    // Removes the selected operators except those that logged contacts; returns
    // the ones that stayed for that reason.
    QStringList removeSelectedOperators();

private:
    void buildLayout(const StationDialogChoices &choices);
    void connectChecks();
    void fill(const StationDialogChoices &choices);
    void fillProblem(const QString &key, const QString &error);
    bool selectChoice(QComboBox *box, const QString &key, const QString &wanted, bool byCode);
    QString storedText(const QString &key, bool &present);

    void checkCallSign(const QString &text);
    void checkLocator(const QString &text);
    void checkCategory(const QString &text);
    void checkLicenceDate();
    void updateOkButton();

    void askForOperator();
    void removeOperatorsAsked();

    ConfigDict m_config;
    QStringList m_loggedOperators;
    QStringList m_fillProblems;
    bool m_callValid = false;
    bool m_licenceValid = true;
    bool m_newcomer = false;

    QLineEdit *m_callSign = nullptr;
    QLineEdit *m_locator = nullptr;
    QListWidget *m_operators = nullptr;
    QPushButton *m_addOperator = nullptr;
    QPushButton *m_removeOperator = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_phone = nullptr;
    QLabel *m_exchangeCaption = nullptr;
    QComboBox *m_exchange = nullptr;
    QComboBox *m_category = nullptr;
    QLabel *m_licenceCaption = nullptr;
    QDateEdit *m_licenceDate = nullptr;
    QComboBox *m_power = nullptr;
    QComboBox *m_gender = nullptr;
    QCheckBox *m_offgrid = nullptr;
    QCheckBox *m_checklog = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPushButton *m_ok = nullptr;
};
