#include "ui/controls/OverlapRegion.h"

#include <QWidget>

namespace
{
bool CentreInside(const QRect& rc, const QRect& rcOuter)
{
    const int cx = rc.x() + rc.width() / 2;
    const int cy = rc.y() + rc.height() / 2;
    return cx >= rcOuter.x() && cx < rcOuter.x() + rcOuter.width() && cy >= rcOuter.y() &&
           cy < rcOuter.y() + rcOuter.height();
}
} // namespace

QRegion OverlapRegion(const QRect& rcSelf, const std::vector<QRect>& siblings, const QPoint& shift,
                      bool bOnlyNarrower)
{
    QRegion region(QRect(QPoint(0, 0), rcSelf.size()).adjusted(-6, -6, 6, 6));
    for (const QRect& rc : siblings)
    {
        if (!CentreInside(rc, rcSelf))
            continue;
        if (bOnlyNarrower && rc.width() >= rcSelf.width())
            continue;
        region -= rc.translated(shift - rcSelf.topLeft());
    }
    return region;
}

QRegion OverlapRegionOf(const QWidget& self, const QPoint& shift, bool bOnlyNarrower)
{
    std::vector<QRect> siblings;
    if (const QWidget* pParent = self.parentWidget())
    {
        for (const QObject* pChild : pParent->children())
        {
            const auto* pWidget = qobject_cast<const QWidget*>(pChild);
            if (pWidget && pWidget != &self && !pWidget->isWindow() && pWidget->isVisible())
                siblings.push_back(pWidget->geometry());
        }
    }
    return OverlapRegion(self.geometry(), siblings, shift, bOnlyNarrower);
}

void ApplyWindowRegion(QWidget& widget, const QRegion& region)
{
    if (widget.isVisible() && widget.mask() != region)
        widget.setMask(region);
}
