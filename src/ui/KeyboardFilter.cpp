#include "ui/KeyboardFilter.h"

#include "ui/FormWidgets.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace keyboard {

Action actionFor(int key, Qt::KeyboardModifiers modifiers, const QString &watchedName)
{
    // every key but the toggles acts whatever modifiers are held
    if (key >= Qt::Key_F1 && key <= Qt::Key_F7)
        return Action(int(Action::SendCwF1) + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Delete:
        return watchedName == QLatin1String("treeWidget") ? Action::DeleteContact : Action::None;
    case Qt::Key_Insert:
        return Action::SendInsertAndLog;
    case Qt::Key_PageUp:
        return Action::RaiseWpm;
    case Qt::Key_PageDown:
        return Action::LowerWpm;
    case Qt::Key_Escape:
        return Action::StopCw;
    case Qt::Key_NumberSign:
        return Action::SwitchRunSnp;
    default:
        break;
    }
    // the toggles take Ctrl alone: Ctrl+Shift+B is no toggle
    if (modifiers != Qt::ControlModifier)
        return Action::None;
    switch (key) {
    case Qt::Key_O:
        return Action::NextOperator;
    case Qt::Key_B:
        return Action::NextBand;
    case Qt::Key_M:
        return Action::NextMode;
    default:
        return Action::None;
    }
}

} // namespace keyboard

KeyboardFilter::KeyboardFilter(QWidget *root, QObject *parent)
    : QObject(parent)
{
    for (const char *name : {"lineEdit_districtdirect", "lineEdit_Othercall", "lineEdit_QSORSTS", "lineEdit_QSORSTR",
                             "lineEdit_QSOcomment"}) {
        if (QLineEdit *field = form::widget<QLineEdit>(root, QLatin1String(name)))
            field->installEventFilter(this);
    }
    // a dock sees the keys its own widgets pass on (F1 on a CW button, say)
    for (const char *name : {"dockWidget_map", "dockWidget_clock", "dockWidget_partialcalls", "dockWidget_stats",
                             "dockWidget_CATCW", "treeWidget"}) {
        if (QWidget *watched = form::widget<QWidget>(root, QLatin1String(name)))
            watched->installEventFilter(this);
    }
}

bool KeyboardFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (auto *field = qobject_cast<QLineEdit *>(watched)) {
            // leaving the field gives back the style's own look: a style sheet with
            // a transparent background would also take the field's frame away
            field->setStyleSheet(event->type() == QEvent::FocusIn ? QStringLiteral("QLineEdit{background : lightblue;}")
                                                                  : QString());
        }
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const keyboard::Action action = keyboard::actionFor(key->key(), key->modifiers(), watched->objectName());
        if (action != keyboard::Action::None)
            emit keyAction(action);
        break;
    }
    default:
        break;
    }
    // the field still gets every event
    return QObject::eventFilter(watched, event);
}
