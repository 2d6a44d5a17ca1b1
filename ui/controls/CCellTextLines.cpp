#include "ui/controls/CCellTextLines.h"

#include <QPainter>
#include <QTextLayout>

namespace
{
// More than the cells of a tall list of many columns, with the measures of their cuts; past it the
// kept lines start afresh.
constexpr size_t kMaxLines = 4096;
// A line's layout takes some 40 bytes a character: the kept lines hold no more characters than
// 4,096 lines of 48, some 10 MB however long the texts, not 40 for 4,096 of 255.
constexpr qsizetype kMaxCharacters = 4096 * 48;
} // namespace

class CCellTextLine
{
public:
    CCellTextLine(const QString& strText, const QFont& font, Qt::LayoutDirection direction) : m_layout(strText, font)
    {
        QTextOption option;
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        option.setTextDirection(direction);
        m_layout.setTextOption(option);
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        m_line = m_layout.createLine();
        m_line.setLineWidth(0x01000000);
        m_line.setPosition(QPointF(0, 0));
        m_layout.endLayout();
    }

    int Extent() const { return qRound(m_line.horizontalAdvance()); }

    void Draw(QPainter& painter, const QRect& rcText) const
    {
        // Not height(), which rounds up: drawText() centres the line's exact height.
        const qreal height = m_line.ascent() + m_line.descent();
        const QPointF origin(rcText.x(), rcText.y() + (rcText.height() - height) / 2);
        const bool bClip = !QRectF(rcText).contains(QRectF(origin, QSizeF(m_line.naturalTextWidth(), height)));
        if (bClip)
        {
            painter.save();
            painter.setClipRect(rcText, Qt::IntersectClip);
        }
        m_line.draw(&painter, origin);
        if (bClip)
            painter.restore();
    }

private:
    QTextLayout m_layout;
    QTextLine m_line;
};

CCellTextLines::CCellTextLines() = default;

CCellTextLines::~CCellTextLines() = default;

int CCellTextLines::Extent(const QString& strText, const QPainter& painter)
{
    return Line(strText, painter).Extent();
}

void CCellTextLines::Draw(const QString& strText, QPainter& painter, const QRect& rcText)
{
    Line(strText, painter).Draw(painter, rcText);
}

const CCellTextLine& CCellTextLines::Line(const QString& strText, const QPainter& painter)
{
    const int nDpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (nDpi != m_nDpi || painter.layoutDirection() != m_direction || painter.font() != m_font)
    {
        m_lines.clear();
        m_nCharacters = 0;
        m_font = painter.font();
        m_nDpi = nDpi;
        m_direction = painter.layoutDirection();
    }
    if (const auto it = m_lines.find(strText); it != m_lines.end())
        return *it->second;
    if (m_lines.size() >= kMaxLines || m_nCharacters + strText.size() > kMaxCharacters)
    {
        m_lines.clear();
        m_nCharacters = 0;
    }
    m_nCharacters += strText.size();
    return *m_lines.emplace(strText, std::make_unique<CCellTextLine>(strText, m_font, m_direction)).first->second;
}
