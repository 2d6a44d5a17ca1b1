/*
 * Paints the label as usual, then recomputes its window region from the controls overlapping it.
 */
#include "ui/controls/COverlappedStatic.h"

#include "ui/controls/OverlapRegion.h"

COverlappedStatic::COverlappedStatic(QWidget* pParent) : QLabel(pParent) {}

void COverlappedStatic::paintEvent(QPaintEvent* pEvent)
{
    QLabel::paintEvent(pEvent);
    ApplyWindowRegion(*this, OverlapRegionOf(*this, QPoint(3, 3), false));
}
