// The columns of the styled list: inserting and deleting keep the column styles and every
// row's cell records in step with the columns.
#include "ui/controls/CListCtrlStyled.h"

#include <QHeaderView>

#include <algorithm>
#include <set>

namespace
{
// Only the two lowest bits hold the justification, so other format flags are masked off first. A
// value that is neither right nor center counts as left.
Qt::Alignment AlignmentOf(int nFormat)
{
    switch (nFormat & 3)
    {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
} // namespace

int CListCtrlStyled::InsertColumn(int nCol, const QString& strHeading, int nFormat, int nWidth,
                                  int nSubItem)
{
    LVCOLUMN column;
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = nFormat;
    column.strText = strHeading;
    // A width of -1 stays out of the mask, so the other overload falls back to the header's
    // default section size.
    if (nWidth != -1)
    {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1)
    {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, column);
}

int CListCtrlStyled::InsertColumn(int nCol, const LVCOLUMN& column)
{
    if (nCol < 0)
        return -1;
    const int count = columnCount();
    // A position past the end appends: 9 in a list of 3 columns becomes 3, and that real position
    // is what the caller gets back.
    const int r = std::min(nCol, count);
    // This has to come first: the column must exist and the old titles must have moved on before
    // the new heading, alignment and width are set.
    ShiftColumns(r, +1);

    QTreeWidgetItem* pHeader = headerItem();
    pHeader->setText(r, (column.mask & LVCF_TEXT) ? column.strText : QString());
    pHeader->setTextAlignment(r, AlignmentOf((column.mask & LVCF_FMT) ? column.fmt : LVCFMT_LEFT));
    header()->resizeSection(r, (column.mask & LVCF_WIDTH) ? column.cx
                                                          : header()->defaultSectionSize());

    // EditColumn grows the styles only as far as needed, so the vector may be shorter than the
    // column count. Padding it with nulls keeps begin() + r valid for r up to count.
    if (m_columnStyles.size() < static_cast<size_t>(count))
        m_columnStyles.resize(static_cast<size_t>(count));
    m_columnStyles.insert(m_columnStyles.begin() + r, nullptr);

    // The row record itself stands for column 0 and m_subItems[c - 1] for column c, so a new
    // column 3 gets its cell at index 2.
    const size_t cellIndex = static_cast<size_t>(std::max(r - 1, 0));
    for (int i = 0; i < topLevelItemCount(); ++i)
    {
        if (iLS_item* pRecord = RowRecord(i))
        {
            auto& cells = pRecord->m_subItems;
            // A row with fewer cells than that gets the blank cell at its end.
            cells.insert(cells.begin() + static_cast<long>(std::min(cellIndex, cells.size())),
                         std::make_unique<iLS_item>());
        }
    }
    return r;
}

bool CListCtrlStyled::DeleteColumn(int nCol)
{
    const int count = columnCount();
    if (nCol < 0 || nCol >= count)
        return false;
    // A column beyond the end of the vector has no stored style to erase.
    if (static_cast<size_t>(nCol) < m_columnStyles.size())
        m_columnStyles.erase(m_columnStyles.begin() + nCol);

    if (nCol < 1 && count < 2)
    {
        // Without a column no row can be shown.
        DeleteAllItems();
    }
    else
    {
        const size_t cellIndex = static_cast<size_t>(std::max(nCol - 1, 0));
        for (int i = 0; i < topLevelItemCount(); ++i)
        {
            iLS_item* pRecord = RowRecord(i);
            if (pRecord && cellIndex < pRecord->m_subItems.size())
                pRecord->m_subItems.erase(pRecord->m_subItems.begin() + static_cast<long>(cellIndex));
        }
    }
    ShiftColumns(nCol, -1);
    return true;
}

void CListCtrlStyled::ShiftColumns(int nFrom, int nDelta)
{
    // The tree keeps texts by position: move the texts, alignments and widths of the columns
    // from nFrom on by one, into a new column or over the deleted one.
    const int count = columnCount();
    // The old widths are copied before any section is resized, so the loops below do not read a
    // width they have already overwritten.
    std::vector<int> widths;
    for (int c = 0; c < count; ++c)
        widths.push_back(header()->sectionSize(c));

    std::vector<QTreeWidgetItem*> rows{headerItem()};
    for (int i = 0; i < topLevelItemCount(); ++i)
        rows.push_back(topLevelItem(i));

    if (nDelta > 0)
    {
        setColumnCount(count + 1);
        for (QTreeWidgetItem* pRow : rows)
        {
            // Runs from the right so that each text is read before it is overwritten: with 3
            // columns and nFrom 1, column 3 takes 2, column 2 takes 1, and column 1 is then
            // blanked.
            for (int c = count; c > nFrom; --c)
            {
                pRow->setText(c, pRow->text(c - 1));
                pRow->setTextAlignment(c, Qt::Alignment(pRow->textAlignment(c - 1)));
            }
            pRow->setText(nFrom, QString());
        }
        for (int c = count; c > nFrom; --c)
            header()->resizeSection(c, widths[static_cast<size_t>(c - 1)]);
    }
    else
    {
        for (QTreeWidgetItem* pRow : rows)
        {
            // Runs from the left for the same reason: with 4 columns and nFrom 1, column 1 takes 2
            // and column 2 takes 3.
            for (int c = nFrom; c + 1 < count; ++c)
            {
                pRow->setText(c, pRow->text(c + 1));
                pRow->setTextAlignment(c, Qt::Alignment(pRow->textAlignment(c + 1)));
            }
            pRow->setText(count - 1, QString());
        }
        setColumnCount(count - 1);
        for (int c = nFrom; c + 1 < count; ++c)
            header()->resizeSection(c, widths[static_cast<size_t>(c + 1)]);
    }
}

bool CListCtrlStyled::SetColumnOrderArray(int nCount, const int* pOrder)
{
    if (!pOrder || nCount != columnCount())
        return false;
    // The order must name each column exactly once: {2, 0, 1} passes, {0, 0, 2} fails at the
    // repeated 0. The whole array is checked before the first move, so a refused order leaves the
    // header as it was.
    std::set<int> seen;
    for (int i = 0; i < nCount; ++i)
    {
        if (pOrder[i] < 0 || pOrder[i] >= nCount || !seen.insert(pOrder[i]).second)
            return false;
    }
    // Positions are settled from left to right, and a later move only brings a column in from
    // further right. The visual index is looked up anew each time because earlier moves shift it.
    for (int i = 0; i < nCount; ++i)
        header()->moveSection(header()->visualIndex(pOrder[i]), i);
    return true;
}
