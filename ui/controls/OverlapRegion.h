#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <vector>

class QWidget;

// The window region of a control that lies over others: its rectangle grown by 6 pixels on
// every side, less the rectangles of the siblings whose centre lies inside it, so that those
// stay visible. rcSelf and the siblings are in the parent's coordinates, the result in the
// control's own; each cut-out is moved by shift first. With bOnlyNarrower only siblings narrower
// than the control are cut out.
QRegion OverlapRegion(const QRect& rcSelf, const std::vector<QRect>& siblings, const QPoint& shift,
                      bool bOnlyNarrower);

// The same over the visible siblings of a widget.
QRegion OverlapRegionOf(const QWidget& self, const QPoint& shift, bool bOnlyNarrower);

// Gives the region to a visible widget when it differs from its current one.
void ApplyWindowRegion(QWidget& widget, const QRegion& region);
