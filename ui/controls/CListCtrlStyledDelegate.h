#pragma once

#include <QStyledItemDelegate>

class CListCtrlStyled;

// Paints each cell of a styled list with the look its records give: colours, font and, for a
// selected row, the selected look instead of the view's own highlight.
class CListCtrlStyledDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CListCtrlStyledDelegate(CListCtrlStyled& list);

protected:
    void initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& index) const override;

private:
    CListCtrlStyled& m_list;
};
