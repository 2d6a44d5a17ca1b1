#include "library/ui/CFileSelectList.h"

#include "ui/CutCellText.h"

#include <QPainter>

CFileSelectListDelegate::CFileSelectListDelegate(QObject* pParent) : QStyledItemDelegate(pParent)
{
}

QString CFileSelectListDelegate::CellText(const QString& strText, int nCellWidth, const QFontMetrics& metrics)
{
    return CutCellText(strText.left(kMaxCellText), nCellWidth,
                       [&](const QString& str) { return metrics.horizontalAdvance(str); });
}

void CFileSelectListDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const bool bSelected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    const QRect& rcCell = option.rect;
    pPainter->save();
    pPainter->fillRect(rcCell, bSelected ? palette.highlight() : palette.base());
    pPainter->setPen(bSelected ? palette.highlightedText().color() : palette.text().color());
    pPainter->setFont(option.font);
    pPainter->setClipRect(rcCell);
    const QString strText = CellText(index.data(Qt::DisplayRole).toString(), rcCell.width(), option.fontMetrics);
    pPainter->drawText(rcCell.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, strText);
    pPainter->restore();
}

CFileSelectList::CFileSelectList(QWidget* pParent) : QTreeWidget(pParent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(new CFileSelectListDelegate(this));
}

void CFileSelectList::drawRow(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem rowOption = option;
    rowOption.state &= ~QStyle::State_HasFocus;
    QTreeWidget::drawRow(pPainter, rowOption, index);
    if (hasFocus() && index.row() == currentIndex().row() && index.parent() == currentIndex().parent())
    {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = option.rect;
        focus.backgroundColor = palette().base().color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, pPainter, this);
    }
}
