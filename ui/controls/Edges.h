#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QPalette;

// Two-pixel 3-D edges of the system's buttons: raised (light outside at the top left) or sunken.
void DrawRaisedEdge(QPainter& painter, const QRect& rc, const QPalette& palette);
void DrawSunkenEdge(QPainter& painter, const QRect& rc, const QPalette& palette);

// A one-pixel frame: top and left in one colour, bottom and right in another.
void Draw3dRect(QPainter& painter, const QRect& rc, const QColor& crTopLeft, const QColor& crBottomRight);
