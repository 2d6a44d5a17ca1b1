/*
 * Keeps a flat list in a tree widget, where each row is a top-level item, and paints the rows
 * itself. The image number and the owner's parameter live in data roles of column 0, and
 * InsertItem and GetItem translate between them and LVITEM by its mask. For painting, Qt calls
 * drawRow, which describes the row in a DRAWITEMSTRUCT and passes it to the virtual DrawItem. That
 * draws the image, the cells and the focus frame in this order. Derived classes can replace the
 * whole row painting or just the background colour.
 */
#include "ui/controls/CQVListCtrl.h"

#include "ui/controls/CutCellText.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace
{
constexpr int kImageWidth = 16;
// Cell texts are read through a buffer of 256 characters.
constexpr int kMaxCellText = 255;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kParamRole = Qt::UserRole;
} // namespace

CQVListCtrl::CQVListCtrl(QWidget* pParent) : QTreeWidget(pParent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setColumnCount(0);
}

int CQVListCtrl::GetSelectedItem(bool bOrFocused) const
{
    // The scan runs from the top, so with several selected rows the lowest row number wins,
    // whatever the order of selection.
    for (int i = 0; i < GetItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            return i;
    if (bOrFocused && currentIndex().isValid())
        return currentIndex().row();
    return -1;
}

void CQVListCtrl::SelectItem(int nItem)
{
    if (nItem >= GetItemCount())
        return;
    QTreeWidgetItem* pItem = topLevelItem(nItem); // null for a negative row: nothing changes
    if (!pItem)
        return;
    const QModelIndex index = indexFromItem(pItem);
    // Making a row current would normally scroll it into view, so auto-scroll is switched off for
    // the change and then put back as it was.
    const bool bAutoScroll = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the focus alone; any other command here could alter the selection just made.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    setAutoScroll(bAutoScroll);
}

int CQVListCtrl::InsertColumn(int nCol, const QString& strHeading, int nWidth)
{
    const int nCount = columnCount();
    // An index out of range is moved to the nearest end, and the column actually used is returned.
    nCol = std::clamp(nCol, 0, nCount);
    QTreeWidgetItem* pHeader = headerItem();
    setColumnCount(nCount + 1);
    // Texts move right starting from the last column, so each is read before it is overwritten.
    // Inserting at 1 into A, B first copies B to column 2, then writes the new heading into 1.
    for (int i = nCount; i > nCol; --i)
        pHeader->setText(i, pHeader->text(i - 1));
    pHeader->setText(nCol, strHeading);
    for (int row = 0; row < GetItemCount(); ++row)
    {
        QTreeWidgetItem* pItem = topLevelItem(row);
        // Only the texts shift. The image and parameter roles stay in column 0, where painting and
        // GetItem look for them.
        for (int i = nCount; i > nCol; --i)
            pItem->setText(i, pItem->text(i - 1));
        pItem->setText(nCol, QString());
    }
    setColumnWidth(nCol, nWidth);
    return nCol;
}

int CQVListCtrl::InsertItem(const LVITEM& item)
{
    const int nRow = std::clamp(item.iItem, 0, GetItemCount());
    auto* pItem = new QTreeWidgetItem;
    // -1 marks a row without an image; DrawRowImage skips it.
    pItem->setData(0, kImageRole, (item.mask & LVIF_IMAGE) ? item.iImage : -1);
    pItem->setData(0, kParamRole, QVariant::fromValue<qintptr>((item.mask & LVIF_PARAM) ? item.lParam : 0));
    if (item.mask & LVIF_TEXT)
        pItem->setText(0, item.strText);
    // The item must be in the tree before it is selected or focused: until then it has no view and
    // no valid index.
    insertTopLevelItem(nRow, pItem);
    // A state bit counts only when it is set in both stateMask and state.
    if ((item.mask & LVIF_STATE) && (item.stateMask & item.state & LVIS_SELECTED))
        pItem->setSelected(true);
    if ((item.mask & LVIF_STATE) && (item.stateMask & item.state & LVIS_FOCUSED))
        selectionModel()->setCurrentIndex(indexFromItem(pItem), QItemSelectionModel::NoUpdate);
    return nRow;
}

// Fills only the fields named in the mask and leaves the others as they were. Image and parameter
// belong to the row, so they are the same for every iSubItem.
bool CQVListCtrl::GetItem(LVITEM& item) const
{
    const QTreeWidgetItem* pItem = topLevelItem(item.iItem);
    if (!pItem || item.iSubItem < 0)
        return false;
    if (item.mask & LVIF_TEXT)
        item.strText = pItem->text(item.iSubItem);
    if (item.mask & LVIF_IMAGE)
        item.iImage = pItem->data(0, kImageRole).toInt();
    if (item.mask & LVIF_PARAM)
        item.lParam = pItem->data(0, kParamRole).value<qintptr>();
    if (item.mask & LVIF_STATE)
    {
        unsigned state = pItem->isSelected() ? unsigned(LVIS_SELECTED) : 0u;
        if (currentIndex().isValid() && currentIndex().row() == item.iItem)
            state |= LVIS_FOCUSED;
        item.state = state & item.stateMask;
    }
    return true;
}

QString CQVListCtrl::GetItemText(int nItem, int nSubItem) const
{
    const QTreeWidgetItem* pItem = topLevelItem(nItem);
    return pItem ? pItem->text(nSubItem) : QString();
}

bool CQVListCtrl::SetItemText(int nItem, int nSubItem, const QString& strText)
{
    QTreeWidgetItem* pItem = topLevelItem(nItem);
    // A column outside the list is refused, so no text is stored where no column shows it.
    if (!pItem || nSubItem < 0 || nSubItem >= columnCount())
        return false;
    pItem->setText(nSubItem, strText);
    return true;
}

void CQVListCtrl::SetImageList(const std::vector<QPixmap>& images)
{
    m_images = images;
    viewport()->update();
}

QColor CQVListCtrl::RowBackground(int) const
{
    return palette().color(QPalette::Base);
}

// The base version is not called, so Qt's delegates paint no cells here.
void CQVListCtrl::drawRow(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    DRAWITEMSTRUCT drawItem;
    drawItem.pPainter = pPainter;
    drawItem.itemID = index.row();
    // The rectangle spans all columns and moves with horizontal scrolling: at an offset of 30 and
    // a header length of 400 it starts at -30 and is 400 wide.
    drawItem.rcItem = QRect(-header()->offset(), option.rect.top(), header()->length(), option.rect.height());
    if (selectionModel()->isRowSelected(index.row(), index.parent()))
        drawItem.itemState |= ODS_SELECTED;
    if (hasFocus() && currentIndex().isValid() && currentIndex().row() == index.row())
        drawItem.itemState |= ODS_FOCUS;
    DrawItem(drawItem);
}

void CQVListCtrl::DrawItem(const DRAWITEMSTRUCT& drawItem) const
{
    QPainter& painter = *drawItem.pPainter;
    const bool bSelected = drawItem.itemState & ODS_SELECTED;
    const QPalette& pal = palette();
    const QColor crText = pal.color(bSelected ? QPalette::HighlightedText : QPalette::Text);
    // RowBackground is asked only for unselected rows; the highlight takes precedence over it.
    const QColor crBack = bSelected ? pal.color(QPalette::Highlight) : RowBackground(drawItem.itemID);

    if (HasImageList())
        DrawRowImage(painter, drawItem.rcItem, drawItem.itemID, bSelected);
    DrawCells(painter, drawItem.rcItem, drawItem.itemID, crBack, crText);

    if (drawItem.itemState & ODS_FOCUS)
    {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The frame leaves out the image's room, as the first cell's background does.
        focus.rect = drawItem.rcItem.adjusted(HasImageList() ? kImageWidth : 0, 0, 0, 0);
        focus.backgroundColor = crBack;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CQVListCtrl::DrawRowImage(QPainter& painter, const QRect& rcItem, int nItem, bool bSelected) const
{
    const int nImage = topLevelItem(nItem)->data(0, kImageRole).toInt();
    if (nImage < 0 || nImage >= static_cast<int>(m_images.size()))
        return;
    // This is a copy, so blending the highlight into it leaves the stored image unchanged for
    // unselected rows.
    QPixmap image = m_images[static_cast<size_t>(nImage)];
    if (bSelected)
    {
        // Selected rows show their image half blended with the highlight.
        QPainter blend(&image);
        // SourceAtop tints only where the image has pixels, so transparent parts stay transparent.
        blend.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor crHighlight = palette().color(QPalette::Highlight);
        crHighlight.setAlpha(128);
        blend.fillRect(image.rect(), crHighlight);
    }
    painter.drawPixmap(rcItem.topLeft(), image);
}

void CQVListCtrl::DrawCells(QPainter& painter, const QRect& rcItem, int nItem, const QColor& crBack,
                            const QColor& crText) const
{
    const QTreeWidgetItem* pItem = topLevelItem(nItem);
    const QFontMetrics metrics(font());
    const TextExtent extent = [&](const QString& str) { return metrics.horizontalAdvance(str); };
    painter.save();
    painter.setFont(font());
    painter.setPen(crText);
    int nLeft = rcItem.left();
    for (int nCol = 0; nCol < columnCount(); ++nCol)
    {
        // nRight is the first pixel of the next column, while QRect's corners are inclusive. With
        // images, a first column 100 wide at 0 gives a cell from 16 to 99, and the second starts
        // at 100.
        const int nRight = nLeft + columnWidth(nCol);
        // The image's room is taken from the first cell's left side only.
        const QRect rcCell(QPoint(nCol == 0 && HasImageList() ? nLeft + kImageWidth : nLeft, rcItem.top()),
                           QPoint(nRight - 1, rcItem.bottom()));
        // Advance before the skip below, or a hidden column would shift the ones after it.
        nLeft = nRight;
        if (rcCell.width() <= 0)
            continue;
        // The length limit is applied before the cut, so an overlong text is never measured whole.
        const QString strText = CutCellText(pItem->text(nCol).left(kMaxCellText), rcCell.width(), extent);
        painter.setClipRect(rcCell);
        painter.fillRect(rcCell, crBack);
        // Centred in the row: a row as high as the font leaves no pixel for the top gap, and the
        // underscores of a name lie on its last one.
        painter.drawText(rcCell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strText);
    }
    painter.restore();
}
