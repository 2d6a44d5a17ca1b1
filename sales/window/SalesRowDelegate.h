#pragma once

#include <QStyledItemDelegate>

// Draws the browser's cells as its rows are owner-drawn: a locked-out account in red and at least
// semi-bold, every other in the window text colour, a selected row in the highlight colours; a
// text too wide for its cell ends in "...".
class SalesRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr QRgb kLockedOutColor = 0xFFFF0000;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
