#pragma once

#include "base/Logging.h"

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

} // namespace form
