#include "ui/controls/MouseKeyFlags.h"

#include <QMouseEvent>

unsigned MouseKeyFlagsOf(const QMouseEvent& event)
{
    unsigned nFlags = 0;
    if (event.buttons() & Qt::LeftButton)
        nFlags |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        nFlags |= MK_RBUTTON;
    if (event.buttons() & Qt::MiddleButton)
        nFlags |= MK_MBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        nFlags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        nFlags |= MK_CONTROL;
    return nFlags;
}
