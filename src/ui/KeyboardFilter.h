#pragma once

#include <QObject>
#include <QString>
#include <Qt>

class QWidget;

namespace keyboard {

// What a key press at a watched object of the window asks for.
enum class Action {
    None,
    DeleteContact, // Delete in the QSO list
    SendCwF1,
    SendCwF2,
    SendCwF3,
    SendCwF4,
    SendCwF5,
    SendCwF6,
    SendCwF7,
    SendInsertAndLog, // Insert: the Insert-key message, then the contact is logged
    RaiseWpm,         // Page Up
    LowerWpm,         // Page Down
    StopCw,           // Escape
    SwitchRunSnp,     // "#"
    NextOperator,     // exactly Ctrl+O
    NextBand,         // exactly Ctrl+B
    NextMode,         // exactly Ctrl+M
};

// The keyboard map. `watchedName` is the object name of the object the key was
// delivered to: Delete counts only in the QSO list (treeWidget).
Action actionFor(int key, Qt::KeyboardModifiers modifiers, const QString &watchedName);

} // namespace keyboard

// Watches the five entry fields, the QSO list and the five docks: the entry
// field with the focus gets a light-blue background, and key presses are looked
// up in the keyboard map. It never consumes an event, so a "#" typed into the
// comment is still inserted. Keys caught by a shortcut never get here.
class KeyboardFilter : public QObject {
    Q_OBJECT
public:
    // Installs itself on the watched objects found below `root` (the window).
    explicit KeyboardFilter(QWidget *root, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A key of the keyboard map was pressed at a watched object.
    void keyAction(keyboard::Action action);
};
