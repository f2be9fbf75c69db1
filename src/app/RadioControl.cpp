#include "app/RadioControl.h"

RadioControl::RadioControl(const WindowParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
}

RadioControl::~RadioControl() = default;

CwSink *RadioControl::flrigKeyer()
{
    return nullptr;
}

void RadioControl::shutdown() {}
