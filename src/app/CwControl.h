#pragma once

#include "app/WindowParts.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CwKeying;
class CwPanel;
class CwSink;
class QComboBox;
class QTimer;
class WinkeyerConnection;
namespace cw {
struct MessageValues;
}
namespace keyboard {
enum class Action;
}

// CW keying: the CW dock, the messages, the WinKeyer link and the keys of the
// keyboard map that send, stop, change the speed, switch RUN/SnP, step through
// operators, bands and modes, and delete from the QSO list.
class CwControl : public QObject {
    Q_OBJECT
public:
    // `flrigKeyer` gives the open flrig connection as a keyer, or nullptr.
    CwControl(const WindowParts &parts, std::function<CwSink *()> flrigKeyer, QObject *parent);
    ~CwControl() override;

    // Stops what is being sent (flrig or WinKeyer, by the selected keyer type).
    void UI_Helper_SendCW_Stop();
    // Closes the WinKeyer; the window calls it before its widgets go.
    void shutdown();

    // Connects the WinKeyer, or disconnects the open one.
    void UI_Helper_Winkeyer_communication();
    // One status poll: the speed knob, or the lost keyer.
    void UI_Helper_WinKeyer_Potifeedback();
    bool WKconnected() const { return m_wkConnected; }

    void UI_Helper_CW_Keyerconfig();
    void UI_Helper_CW_Makros();

    // Sends `message` upper-cased through the selected keyer.
    void UI_Helper_SendCW_message(const QString &message);
    // Key Fn (1..7): the RUN or SnP entry, prepared and sent.
    void sendFKeyMessage(int n);
    void UI_Helper_SendCW_message_F1() { sendFKeyMessage(1); }
    void UI_Helper_SendCW_message_F2() { sendFKeyMessage(2); }
    void UI_Helper_SendCW_message_F3() { sendFKeyMessage(3); }
    void UI_Helper_SendCW_message_F4() { sendFKeyMessage(4); }
    void UI_Helper_SendCW_message_F5() { sendFKeyMessage(5); }
    void UI_Helper_SendCW_message_F6() { sendFKeyMessage(6); }
    void UI_Helper_SendCW_message_F7() { sendFKeyMessage(7); }
    // Insert: with an exchange entered, the Insert message is sent, then the contact logged.
    void UI_Helper_InerstKeyPressed();
    void UI_Helper_CWWPM_changed(int wpm);

    // Where the keyer configuration dialog finds the serial ports (tests give their own).
    void setPortScanner(std::function<QStringList()> scan) { m_scanPorts = std::move(scan); }

private:
    void handleKey(keyboard::Action action);
    cw::MessageValues placeholderValues() const;
    void winkeyerConnect();
    void winkeyerDisconnect();
    void winkeyerFailed(const QString &reason);
    void showStatus(const QString &text, int msecs);

    WindowParts m_parts;
    std::function<CwSink *()> m_flrigKeyer;
    std::function<QStringList()> m_scanPorts;
    CwPanel *m_panel = nullptr;
    std::unique_ptr<CwKeying> m_keying;
    std::unique_ptr<WinkeyerConnection> m_winkeyer; // WinkeyerCommunicationObj
    QTimer *m_poll = nullptr;                       // the keyer poll, running while connected
    bool m_wkConnected = false;
    QString m_keyerType;
    QStringList m_portSettings;
    int m_winKeyerOnStartup = 0;
    QStringList m_messages;
};
