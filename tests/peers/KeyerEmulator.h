#pragma once

// A small WinKeyer on the far end of a real pseudo-terminal. The program opens
// the slave side as its serial port; a thread of the emulator serves the master
// side as the published host protocol has it: host open is answered with a
// version byte, text is echoed, and every byte received is recorded. Status and
// speed-knob bytes go out when the test asks for them.

#include "session/Preferences.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class KeyerEmulator {
public:
    static constexpr char Version = 0x17;

    // `answerHostOpen` false: a keyer that stays silent after host open.
    explicit KeyerEmulator(bool answerHostOpen = true)
        : m_answer(answerHostOpen)
    {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        termios raw{};
        tcgetattr(m_slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_slave, TCSANOW, &raw);
        m_path = QString::fromLocal8Bit(name);
        m_thread = std::thread([this] { serve(); });
    }
    ~KeyerEmulator() { close(); }

    bool isValid() const { return !m_path.isEmpty(); }
    // The device the program opens.
    QString path() const { return m_path; }

    // Stores this keyer as the program's WinKeyer, connected at start.
    void storeAsWinKeyer(QSettings &store) const
    {
        store.setValue(prefkeys::CwKeyer, QStringLiteral("WinKeyer"));
        store.setValue(prefkeys::WinKeyerSettings, QStringList{m_path, QStringLiteral("1200"), QStringLiteral("EIGHTBITS"),
                                                               QStringLiteral("STOPBITS_TWO"), QStringLiteral("PARITY_NONE"),
                                                               QStringLiteral("None")});
        store.setValue(prefkeys::WinKeyerAutoEnable, 1);
    }

    QByteArray received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    void clearReceived()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.clear();
    }
    // Waits (without an event loop: the program under test blocks on its own)
    // until the recorded bytes end with `tail`.
    bool waitForTail(const QByteArray &tail, int ms = 3000) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (received().endsWith(tail))
                return true;
            usleep(10000);
        }
        return received().endsWith(tail);
    }

    // A byte from the keyer: a status byte (C0..FF), a knob byte (80..BF) or data.
    void sendByte(quint8 byte)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_master >= 0)
            (void)::write(m_master, &byte, 1);
    }

    // The keyer goes away (USB unplugged): both sides of the pair close.
    void close()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
        m_master = m_slave = -1;
    }

private:
    void serve()
    {
        bool admin = false;
        bool speed = false;
        while (!m_stop) {
            pollfd fd{m_master, POLLIN, 0};
            if (poll(&fd, 1, 20) <= 0 || !(fd.revents & POLLIN))
                continue;
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            for (ssize_t i = 0; i < n; ++i) {
                const auto byte = quint8(buffer[i]);
                m_received.append(char(byte));
                if (admin) {
                    admin = false;
                    if (byte == 0x02 && m_answer)
                        (void)::write(m_master, &Version, 1);
                } else if (speed) {
                    speed = false;
                } else if (byte == 0x00) {
                    admin = true;
                } else if (byte == 0x02) {
                    speed = true;
                } else if (byte >= 0x20 && byte <= 0x7F) {
                    (void)::write(m_master, &buffer[i], 1); // the echo of a character being sent
                }
            }
        }
    }

    bool m_answer;
    int m_master = -1;
    int m_slave = -1; // kept open: the pair stays usable while the program has not opened it
    QString m_path;
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
