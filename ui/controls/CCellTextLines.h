#pragma once

#include <QFont>
#include <QString>

#include <memory>
#include <unordered_map>

class QPainter;
class QRect;
class CCellTextLine;

// Cells' texts, each laid out once as one line in the painter's font and direction, the way
// drawText() lays out a single line in a rectangle, and kept: a list paints the same texts again
// and again (after a refresh, a change of selection or focus, a scroll back), and laying them out
// is most of what a cell costs. A change of font, resolution or direction starts afresh.
class CCellTextLines
{
public:
    CCellTextLines();
    ~CCellTextLines();

    // The text's width as the font metrics give it.
    int Extent(const QString& strText, const QPainter& painter);
    // Left-aligned and centred in the rectangle, clipped to it when the line runs past it; not for a
    // right-to-left painter, whose left-aligned text drawText() puts on the right.
    void Draw(const QString& strText, QPainter& painter, const QRect& rcText);

private:
    const CCellTextLine& Line(const QString& strText, const QPainter& painter);

    QFont m_font;
    int m_nDpi = 0;
    Qt::LayoutDirection m_direction = Qt::LayoutDirectionAuto;
    std::unordered_map<QString, std::unique_ptr<CCellTextLine>> m_lines;
    qsizetype m_nCharacters = 0; // in the kept lines' texts
};
