/*
 * Shows files in rows of equal height, cuts long cell texts through the delegate, and draws the
 * focus as one rectangle round the whole row.
 */
#include "library/ui/CFileSelectList.h"

#include <QPainter>

CFileSelectListDelegate::CFileSelectListDelegate(QObject* pParent) : CCutTextDelegate(pParent, kMaxCellText)
{
}

QString CFileSelectListDelegate::CellText(const QString& strText, int nCellWidth, const QFontMetrics& metrics)
{
    return CCutTextDelegate::CellText(strText, nCellWidth, metrics, kMaxCellText);
}

CFileSelectList::CFileSelectList(QWidget* pParent) : QTreeWidget(pParent)
{
    setRootIsDecorated(false);
    // The view may now take one row's height for all of them, which keeps long lists quick; a row
    // of another height would be drawn wrongly.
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
    // Row numbers start at 0 under each parent, so the parents are compared as well.
    if (hasFocus() && index.row() == currentIndex().row() && index.parent() == currentIndex().parent())
    {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = option.rect;
        focus.backgroundColor = palette().base().color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, pPainter, this);
    }
}
