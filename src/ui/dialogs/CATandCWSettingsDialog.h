#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "CAT Einstellungen": flrig's address and port, the start-up connect, and a
// button that tries the address as typed. How the test reaches flrig is given
// from outside, so the dialog knows no device link.
class CATandCWSettingsDialog : public QDialog {
    Q_OBJECT
public:
    struct TestResult {
        bool connected = false;
        std::optional<QString> version; // none when flrig offers no version query
    };
    using ConnectionTest = std::function<TestResult(const QString &address, int port)>;

    explicit CATandCWSettingsDialog(ConnectionTest test, QWidget *parent = nullptr);

    void setAddress(const QString &address);
    void setPort(int port);
    void setAutoConnect(bool on);
    // The address without leading and trailing blanks.
    QString address() const;
    int port() const;
    bool autoConnect() const;

    // The test button: green with flrig's version, or red.
    void testconnection();

    static constexpr int MinimumPort = 1;
    static constexpr int MaximumPort = 9999999;

private:
    ConnectionTest m_test;
    QLineEdit *m_address = nullptr;
    QSpinBox *m_port = nullptr;
    QPushButton *m_testButton = nullptr;
    QCheckBox *m_autoConnect = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
