#pragma once

#include "base/Logging.h"
#include "ui/ViewSettings.h"

#include <QLabel>
#include <QString>
#include <QWidget>

namespace form {

// The widget of that object name and type at or below `root`. A missing widget
// is a mismatch between a panel and window.ui: logged, and a null pointer is returned.
template <typename T>
T *widget(QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name) {
        if (T *self = qobject_cast<T *>(root))
            return self;
    }
    T *found = root->findChild<T *>(name);
    if (!found)
        LOG_ERROR("Form widget {} not found below {}", name, root->objectName());
    return found;
}

// A big display (the clock, the own exchange): its text takes the level's size
// `maxPoints` at most and the largest size down to 6 pt at which `sample` fits
// `room`, set by style sheet so a later font level starts from its own size.
inline void fitLabelToRoom(QLabel *label, const QString &sample, QSize room, int maxPoints)
{
    const int points =
        view::fittingPoints(label->font(), sample, room, int(label->alignment()), maxPoints, 6);
    if (points != label->font().pointSize())
        label->setStyleSheet(view::labelStyleSheet(points));
}

} // namespace form
