#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QDockWidget;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// The CW dock: the buttons F1 to F7 and Stop labelled from the message list, the
// speed box, the RUN/SnP selector and the direct-entry field that sends word by
// word. It only asks for keying through its signals; the window routes them.
class CwPanel : public QObject {
    Q_OBJECT
public:
    // `root` is dockWidget_CATCW of the window form.
    explicit CwPanel(QWidget *root, QObject *parent = nullptr);

    // The fifteen stored messages; the buttons follow them at once.
    void setMessages(const QStringList &messages);
    const QStringList &messages() const { return m_messages; }
    void UI_Helper_SetCW_Buttontexts();

    bool isRun() const;
    void UI_Helper_CW_Switch_Run_SnP();
    int speed() const;
    // One step of Page Up or Down; the box's limits hold.
    void stepSpeed(int delta);
    // The speed the keyer's knob asks for, within the box's limits.
    void setSpeed(int wpm);
    void setTitle(const QString &title);

signals:
    void fKeyPressed(int n); // 1..7
    void stopRequested();
    void speedChanged(int wpm);
    // A word typed into the direct entry field, trimmed (may be empty).
    void directMessage(const QString &text);

private:
    void UI_Helper_Send_CW_directmessage(const QString &text);

    QDockWidget *m_dock;
    QPushButton *m_keys[7] = {};
    QPushButton *m_stop;
    QSpinBox *m_wpm;
    QComboBox *m_runSnp;
    QLineEdit *m_direct;
    QStringList m_messages;
};
