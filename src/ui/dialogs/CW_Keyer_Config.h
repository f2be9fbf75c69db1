#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// "CW Keyer Verbindung": how CW is sent (flrig or a WinKeyer) and, for the
// WinKeyer, the serial port, its settings and the connect at start-up.
class CW_Keyer_Config : public QDialog {
    Q_OBJECT
public:
    // `scanPorts` gives the names of the serial ports present.
    explicit CW_Keyer_Config(std::function<QStringList()> scanPorts, QWidget *parent = nullptr);

    // Shows the WinKeyer widgets and rescans the ports with "WinKeyer" current;
    // otherwise hides them, empties the port list and unticks the auto-connect.
    void keyertypeselected();

    // Makes the stored values current; false when one of them is not offered
    // (that box keeps its current item).
    bool setKeyerType(const QString &type);
    // port, baud rate, data bits, stop bits, parity, flow
    bool setPortSettings(const QStringList &settings);
    void setAutoConnect(bool on);

    QString keyerType() const;
    QStringList portSettings() const;
    bool autoConnect() const;

private:
    std::function<QStringList()> m_scanPorts;
    QComboBox *m_device;
    QLabel *m_header;
    QPushButton *m_scan;
    QComboBox *m_port;
    QComboBox *m_rate;
    QComboBox *m_bytesize;
    QComboBox *m_parity;
    QComboBox *m_stopbit;
    QComboBox *m_flow;
    QCheckBox *m_autoConnect;
};
