#include "app/SubmissionControl.h"

SubmissionControl::SubmissionControl(const WindowParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
}

SubmissionControl::~SubmissionControl() = default;

void SubmissionControl::menu_log_submit() {}

void SubmissionControl::submitBeforeClose() {}

void SubmissionControl::Ui_HelperUpdateCalllist() {}
