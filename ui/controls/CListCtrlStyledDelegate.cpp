/*
 * Adjusts the paint option of a cell after the base class has filled it from the model. The list
 * resolves the colours and font, while its header item supplies the horizontal alignment. The list
 * is also the QObject parent, so it owns the delegate.
 */
#include "ui/controls/CListCtrlStyledDelegate.h"

#include "ui/controls/CListCtrlStyled.h"

CListCtrlStyledDelegate::CListCtrlStyledDelegate(CListCtrlStyled& list)
    : QStyledItemDelegate(&list), m_list(list)
{
}

void CListCtrlStyledDelegate::initStyleOption(QStyleOptionViewItem* pOption,
                                              const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(pOption, index);
    // Must be read before the flag is cleared below, or the selected look would not be asked for.
    const bool bSelected = pOption->state & QStyle::State_Selected;
    const CListCellLook look = m_list.GetCellLook(index.row(), index.column(), bSelected);

    // The look already carries the selected colours; the view's highlight would hide them.
    pOption->state &= ~QStyle::State_Selected;
    pOption->backgroundBrush = ToQColor(look.crBk);
    pOption->palette.setColor(QPalette::Text, ToQColor(look.crText));
    if (look.font)
        pOption->font = *look.font;

    // Zero means the header has no alignment of its own, and the base class's choice stays.
    const int alignment = m_list.headerItem()->textAlignment(index.column());
    if (alignment != 0)
        pOption->displayAlignment = Qt::Alignment(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}
