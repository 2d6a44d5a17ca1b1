/*
 * Paints an item view's cell as one line of text shortened to the cell's width, on the highlight
 * or base colour of the palette. CellText does the shortening without a painter, and paint gives
 * it the cell's width and font metrics.
 */
#include "ui/CCutTextDelegate.h"

#include "ui/CutCellText.h"

#include <QPainter>

CCutTextDelegate::CCutTextDelegate(QObject* pParent, int nMaxText) : QStyledItemDelegate(pParent), m_nMaxText(nMaxText)
{
}

QString CCutTextDelegate::CellText(const QString& strText, int nCellWidth, const QFontMetrics& metrics, int nMaxText)
{
    // The cap comes before the measuring, so that a very long text need not be measured whole.
    return CutCellText(strText.left(nMaxText), nCellWidth, [&](const QString& str) { return metrics.horizontalAdvance(str); });
}

void CCutTextDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool bSelected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    const QRect& rcCell = option.rect;
    // The view uses one painter for many cells, so pen, font and clip must be put back at the end.
    pPainter->save();
    pPainter->fillRect(rcCell, bSelected ? palette.highlight() : palette.base());
    pPainter->setPen(bSelected ? palette.highlightedText().color() : palette.text().color());
    pPainter->setFont(option.font);
    pPainter->setClipRect(rcCell);
    const QString strText =
        CellText(index.data(Qt::DisplayRole).toString(), rcCell.width(), option.fontMetrics, m_nMaxText);
    pPainter->drawText(rcCell.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, strText);
    pPainter->restore();
}
