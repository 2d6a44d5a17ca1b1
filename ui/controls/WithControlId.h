#pragma once

#include "ui/controls/ControlId.h"

#include <QString>

// The control with its identifier, also as its object name, so that tests and lookups find it
// by number.
template <typename Control>
Control* WithControlId(Control* pControl, int nId)
{
    SetControlId(pControl, nId);
    pControl->setObjectName(QString::number(nId));
    return pControl;
}
