#pragma once

#include "app/WindowParts.h"

#include <QObject>

// The organiser's server: log submission with its receipt check, the call-list
// download and the update check.
class SubmissionControl : public QObject {
    Q_OBJECT
public:
    SubmissionControl(const WindowParts &parts, QObject *parent);
    ~SubmissionControl() override;

    // Writes the export for the active contest and submits it.
    void menu_log_submit();
    // Starts the call-list download unless one is running.
    void Ui_HelperUpdateCalllist();
    // The close sequence's upload: submits, then waits a bounded time for the
    // uploads it started.
    void submitBeforeClose();

private:
    WindowParts m_parts;
};
