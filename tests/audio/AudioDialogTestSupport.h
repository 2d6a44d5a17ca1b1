#pragma once

#include "ui/controls/ControlId.h"

#include <QWidget>

// The child of a window with a control id, or null.
template <typename T>
T* FindControl(const QWidget& window, int nId)
{
    for (T* pControl : window.findChildren<T*>())
        if (GetControlId(pControl) == nId)
            return pControl;
    return nullptr;
}
