#include "ui/controls/Edges.h"

#include <QPainter>
#include <QPalette>

void Draw3dRect(QPainter& painter, const QRect& rc, const QColor& crTopLeft, const QColor& crBottomRight)
{
    if (rc.width() <= 0 || rc.height() <= 0)
        return;
    painter.fillRect(QRect(rc.left(), rc.top(), rc.width() - 1, 1), crTopLeft);
    painter.fillRect(QRect(rc.left(), rc.top(), 1, rc.height() - 1), crTopLeft);
    painter.fillRect(QRect(rc.left(), rc.bottom(), rc.width(), 1), crBottomRight);
    painter.fillRect(QRect(rc.right(), rc.top(), 1, rc.height()), crBottomRight);
}

// The palette's roles stand for the system's 3-D colours: Light the highlight, Midlight the
// light edge, Dark the shadow and Shadow the dark shadow.
void DrawRaisedEdge(QPainter& painter, const QRect& rc, const QPalette& palette)
{
    Draw3dRect(painter, rc, palette.color(QPalette::Midlight), palette.color(QPalette::Shadow));
    Draw3dRect(painter, rc.adjusted(1, 1, -1, -1), palette.color(QPalette::Light), palette.color(QPalette::Dark));
}

void DrawSunkenEdge(QPainter& painter, const QRect& rc, const QPalette& palette)
{
    Draw3dRect(painter, rc, palette.color(QPalette::Dark), palette.color(QPalette::Light));
    Draw3dRect(painter, rc.adjusted(1, 1, -1, -1), palette.color(QPalette::Shadow),
               palette.color(QPalette::Midlight));
}
