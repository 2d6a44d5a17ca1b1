/*
 * Keeps a control's number as a dynamic property on the widget itself, so it lasts as long as the
 * widget.
 */
#include "ui/ControlId.h"

#include <QVariant>
#include <QWidget>

namespace
{
constexpr char kProperty[] = "stationControlId";
}

void SetControlId(QWidget* pControl, int nId)
{
    pControl->setProperty(kProperty, nId);
}

int GetControlId(const QWidget* pControl)
{
    const QVariant id = pControl->property(kProperty);
    // A widget never given a number has no such property, and that reads as an invalid variant.
    return id.isValid() ? id.toInt() : IDC_STATIC;
}
