#pragma once

#include "ui/controls/CXButtonCallback.h"

class QMouseEvent;

// The MK_* flags of the buttons held and the Shift and Ctrl keys at a mouse event.
unsigned MouseKeyFlagsOf(const QMouseEvent& event);
