/*
 * Paints a browser cell from start to finish without calling the base class. It picks colours and
 * font weight from the selection and the model's locked-out role, fills the background, draws the
 * shortened text and adds the cell's share of the row's focus frame.
 */
#include "sales/window/SalesRowDelegate.h"

#include "sales/window/SalesBrowserModel.h"
#include "ui/controls/CutCellText.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QStyle>

void SalesRowDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool bSelected = option.state & QStyle::State_Selected;
    const bool bLockedOut = index.data(SalesBrowserModel::LockedOutRole).toBool();
    const QPalette& palette = option.palette;
    QColor text = bLockedOut ? QColor::fromRgb(kLockedOutColor) : palette.color(QPalette::Text);
    QColor back = palette.color(QPalette::Base);
    // Selection replaces the red too, so a selected locked-out row stands out only by its heavier
    // font.
    if (bSelected)
    {
        text = palette.color(QPalette::HighlightedText);
        back = palette.color(QPalette::Highlight);
    }
    QFont font = option.font;
    // The maximum only ever raises the weight, so a view font that is already bold stays bold.
    font.setWeight(bLockedOut ? std::max(font.weight(), QFont::DemiBold) : std::max(font.weight(), QFont::Normal));

    pPainter->save();
    pPainter->fillRect(option.rect, back);
    pPainter->setFont(font);
    pPainter->setPen(text);
    pPainter->setClipRect(option.rect);
    // Measured with the adjusted font, because heavier glyphs can be wider and the cut depends on
    // the drawn width.
    const QFontMetrics metrics(font);
    const QString shown = CutCellText(index.data(Qt::DisplayRole).toString(), option.rect.width(),
                                      [&metrics](const QString& s) { return metrics.horizontalAdvance(s); });
    const QRect textRect = option.rect.adjusted(2, 1, 0, 0);
    pPainter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    // The focus rectangle goes around the whole focused row: each cell draws its part.
    const auto* pView = qobject_cast<const QAbstractItemView*>(option.widget);
    if (pView && pView->hasFocus() && pView->currentIndex().row() == index.row())
    {
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        pPainter->setPen(QPen(palette.color(QPalette::WindowText), 1, Qt::DotLine));
        pPainter->drawLine(r.topLeft(), r.topRight());
        pPainter->drawLine(r.bottomLeft(), r.bottomRight());
        // Only the outer cells draw vertical sides: in a three-column row, column 0 closes the
        // left, column 2 the right, and column 1 adds just top and bottom.
        if (index.column() == 0)
            pPainter->drawLine(r.topLeft(), r.bottomLeft());
        if (index.column() == index.model()->columnCount() - 1)
            pPainter->drawLine(r.topRight(), r.bottomRight());
    }
    pPainter->restore();
}
