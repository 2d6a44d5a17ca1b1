#include "ui/controls/CCutTextDelegate.h"

#include "ui/controls/CutCellText.h"

#include <QAbstractItemView>
#include <QPainter>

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
} // namespace

CCutTextDelegate::CCutTextDelegate(QObject* pParent, int nMaxText) : QStyledItemDelegate(pParent), m_nMaxText(nMaxText)
{
}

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
    pPainter->setFont(option.font);
    pPainter->setClipRect(rcCell);
    const QString strText =
        CellText(index.data(Qt::DisplayRole).toString(), rcCell.width(), option.fontMetrics, m_nMaxText);
    // Centred in the row: a row as high as the font leaves no pixel for the top gap, and the
    // underscores of a name lie on its last one.
    pPainter->drawText(rcCell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strText);
    // One focus frame round the whole row: each cell draws its own part of it.
    if (const QRect rcRow = FocusedRowRect(option, index); rcRow.isValid())
    {
        pPainter->setPen(QPen(pPainter->pen().color(), 1, Qt::DotLine));
        pPainter->setBrush(Qt::NoBrush);
        pPainter->drawRect(rcRow.adjusted(0, 0, -1, -1));
    }
    pPainter->restore();
}
