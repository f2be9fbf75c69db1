#include "app/CwControl.h"

CwControl::CwControl(const WindowParts &parts, std::function<CwSink *()> flrigKeyer, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_flrigKeyer(std::move(flrigKeyer))
{
}

CwControl::~CwControl() = default;

void CwControl::UI_Helper_SendCW_Stop() {}

void CwControl::shutdown() {}
