#pragma once

#include "core/ColorRef.h"

#include <QColor>

// The Qt side of the program's RGB colour values.
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
