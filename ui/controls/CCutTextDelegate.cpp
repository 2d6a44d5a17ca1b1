#include "ui/controls/CCutTextDelegate.h"

#include "ui/controls/CCellTextLines.h"
#include "ui/controls/CutCellText.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>

namespace
{
// The rectangle of the index's whole row, when the index is on the focused view's current row.
QRect FocusedRowRect(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* pView = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!pView || !pView->hasFocus() || pView->currentIndex().row() != index.row() ||
        pView->currentIndex().parent() != index.parent())
        return {};
    const int nLast = index.model()->columnCount(index.parent()) - 1;
    return pView->visualRect(index.siblingAtColumn(0)).united(pView->visualRect(index.siblingAtColumn(nLast)));
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

// Drawn by the painter's own text drawing: tabs and line breaks, which it turns into tab stops and
// spaces; the separator of a text's lengths (0x9c), after which it draws and measures nothing; a
// soft hyphen, which a line ending with it shows but the metrics leave out; and a right-to-left
// painter, for which it puts left-aligned text on the right.
bool NeedsPainterText(const QString& str, const QPainter& painter)
{
    return painter.layoutDirection() == Qt::RightToLeft || std::any_of(str.begin(), str.end(), [](QChar c) {
               return c.unicode() < 0x20 || c.unicode() == 0x9c || c == QChar::SoftHyphen ||
                      c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
           });
}

// The text cut to the cell and drawn 2 pixels in, measured in the font as the painter draws it.
void DrawCellText(CCellTextLines& lines, QPainter& painter, const QRect& rcCell, const QString& strText)
{
    if (strText.isEmpty() && rcCell.width() - 4 > 0)
        return; // nothing to draw, no "..." either
    const QRect rcText = rcCell.adjusted(2, 0, 0, 0);
    if (NeedsPainterText(strText, painter))
    {
        const QFontMetrics metrics(painter.font(), painter.device());
        painter.drawText(rcText, kTextFlags, CCutTextDelegate::CellText(strText, rcCell.width(), metrics));
        return;
    }
    const QString strCut =
        CutCellText(strText, rcCell.width(), [&](const QString& str) { return lines.Extent(str, painter); });
    lines.Draw(strCut, painter, rcText);
}
} // namespace

CCutTextDelegate::CCutTextDelegate(QObject* pParent, int nMaxText)
    : QStyledItemDelegate(pParent), m_nMaxText(nMaxText), m_pLines(std::make_unique<CCellTextLines>())
{
}

CCutTextDelegate::~CCutTextDelegate() = default;

QString CCutTextDelegate::CellText(const QString& strText, int nCellWidth, const QFontMetrics& metrics, int nMaxText)
{
    return CutCellText(LeftCharacters(strText, nMaxText), nCellWidth, [&](const QString& str) { return metrics.horizontalAdvance(str); });
}

void CCutTextDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool bSelected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    const QRect& rcCell = option.rect;
    pPainter->save();
    pPainter->fillRect(rcCell, bSelected ? palette.highlight() : palette.base());
    pPainter->setPen(bSelected ? palette.highlightedText().color() : palette.text().color());
    // The view's painter mostly has the cells' font already; setting it again costs the text
    // drawing a new look-up of the font.
    if (pPainter->font() != option.font)
        pPainter->setFont(option.font);
    pPainter->setClipRect(rcCell);
    // Centred in the row: a row as high as the font leaves no pixel for the top gap, and the
    // underscores of a name lie on its last one.
    DrawCellText(*m_pLines, *pPainter, rcCell, LeftCharacters(index.data(Qt::DisplayRole).toString(), m_nMaxText));
    // One focus frame round the whole row: each cell draws its own part of it.
    if (const QRect rcRow = FocusedRowRect(option, index); rcRow.isValid())
    {
        pPainter->setPen(QPen(pPainter->pen().color(), 1, Qt::DotLine));
        pPainter->setBrush(Qt::NoBrush);
        pPainter->drawRect(rcRow.adjusted(0, 0, -1, -1));
    }
    pPainter->restore();
}
