/*
 * Provides the row operations of a report list on top of a tree widget that uses only top-level
 * items. Each inserted row owns a style record, which also holds the owner's item data. The insert
 * overloads and the text setter merely fill an LVITEM and pass it to one central method, and the
 * item's mask decides which fields are touched. Searching and sorting read the same item data back
 * from the records, so a value has to be stored before either can use it.
 */
#include "ui/controls/CListCtrlStyled.h"

#include "ui/controls/CListCtrlStyledDelegate.h"
#include "ui/controls/ListRowOrder.h"


#include <algorithm>
#include <cctype>

namespace
{
// The image index is kept as plain data under its own role. A row that never received one reads
// back as 0.
constexpr int kImageRole = Qt::UserRole + 1;

// A row that owns its style record.
class CStyledRow : public QTreeWidgetItem
{
public:
    // The row takes over the record, so deleting the row frees both.
    explicit CStyledRow(std::unique_ptr<iLS_item> pRecord)
        : QTreeWidgetItem(UserType + 1), m_pRecord(std::move(pRecord))
    {
    }
    iLS_item* Record() const { return m_pRecord.get(); }

private:
    std::unique_ptr<iLS_item> m_pRecord;
};

// Accepts null and rows of another class, giving null for both, so the result of Row can be passed
// in unchecked.
iLS_item* RecordOf(const QTreeWidgetItem* pRow)
{
    const auto* pStyled = dynamic_cast<const CStyledRow*>(pRow);
    return pStyled ? pStyled->Record() : nullptr;
}

// A row without item data yields 0, the same as a row that stores 0. GetItem is the call that
// tells them apart.
std::intptr_t UserValueOf(const QTreeWidgetItem* pRow)
{
    const iLS_item* pRecord = RecordOf(pRow);
    return pRecord && pRecord->m_bHasUserValue ? pRecord->m_nUserValue : 0;
}

// The cast matters because tolower is undefined for negative values, which bytes of non-ASCII text
// can be. Working byte by byte, it does not fold multi-byte UTF-8 letters.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

CListCtrlStyled::CListCtrlStyled(QWidget* pParent)
    : QTreeWidget(pParent),
      m_crSelectedText(FromQColor(palette().color(QPalette::HighlightedText))),
      m_crSelectedBk(FromQColor(palette().color(QPalette::Highlight)))
{
    // A report view: a flat list of rows under a header, no columns until the owner adds them.
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAllColumnsShowFocus(true);
    setItemDelegate(new CListCtrlStyledDelegate(*this));
}

CListCtrlStyled::~CListCtrlStyled() = default;

// The range check that the other row operations rely on: an index that is negative or past the end
// gives null.
QTreeWidgetItem* CListCtrlStyled::Row(int nItem) const
{
    return nItem >= 0 && nItem < topLevelItemCount() ? topLevelItem(nItem) : nullptr;
}

iLS_item* CListCtrlStyled::RowRecord(int nItem) const
{
    return RecordOf(Row(nItem));
}

int CListCtrlStyled::AddItemStyle(const LVITEM& item)
{
    if (item.iItem < 0)
        return -1;
    auto pRecord = std::make_unique<iLS_item>();
    if (item.mask & LVIF_PARAM)
    {
        pRecord->m_nUserValue = item.lParam;
        pRecord->m_bHasUserValue = true;
    }
    // The record itself stands for column 0, so only the others get sub-records: three columns
    // make two. The number comes from the columns present at this moment, which is why columns are
    // normally added before rows.
    for (int i = 1; i < columnCount(); ++i)
        pRecord->m_subItems.push_back(std::make_unique<iLS_item>());

    // With 3 rows, an index of 10 becomes 3 and appends. The clamped value is returned, so callers
    // should use that and not the index they asked for.
    const int index = std::min(item.iItem, topLevelItemCount());
    auto* pRow = new CStyledRow(std::move(pRecord));
    // The row has to be in the tree before its fields are applied, since selection and focus have
    // no effect on an item outside a view.
    insertTopLevelItem(index, pRow);
    LVITEM fields = item;
    // A new row is always filled from its first column, whatever sub-item the caller passed.
    fields.iSubItem = 0;
    fields.mask &= ~LVIF_PARAM;
    ApplyItemFields(*pRow, fields);
    return index;
}

int CListCtrlStyled::InsertItem(int nItem, const QString& strText)
{
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.strText = strText;
    return AddItemStyle(item);
}

int CListCtrlStyled::InsertItem(int nItem, const QString& strText, int nImage)
{
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.strText = strText;
    item.iImage = nImage;
    return AddItemStyle(item);
}

int CListCtrlStyled::InsertItem(unsigned nMask, int nItem, const QString& strText,
                                unsigned nState, unsigned nStateMask, int nImage,
                                std::intptr_t lParam)
{
    LVITEM item;
    item.mask = nMask;
    item.iItem = nItem;
    item.strText = strText;
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return AddItemStyle(item);
}

void CListCtrlStyled::ApplyItemFields(QTreeWidgetItem& row, const LVITEM& item)
{
    if (item.mask & LVIF_TEXT)
        row.setText(item.iSubItem, item.strText);
    if (item.mask & LVIF_IMAGE)
        row.setData(0, kImageRole, item.iImage);
    if (item.mask & LVIF_STATE)
    {
        // A state bit changes only if stateMask names it. With state LVIS_SELECTED and stateMask
        // LVIS_FOCUSED, the selection stays as it is and the row loses the focus if it had it.
        if (item.stateMask & LVIS_SELECTED)
            row.setSelected(item.state & LVIS_SELECTED);
        if (item.stateMask & LVIS_FOCUSED)
        {
            // NoUpdate moves the focus without touching the selection. When clearing, the test for
            // the current item keeps this row from taking the focus away from another one.
            if (item.state & LVIS_FOCUSED)
                setCurrentItem(&row, 0, QItemSelectionModel::NoUpdate);
            else if (currentItem() == &row)
                setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        }
    }
}

bool CListCtrlStyled::SetItem(const LVITEM& item)
{
    QTreeWidgetItem* pRow = Row(item.iItem);
    // At least one column is assumed, so sub-item 0 is accepted even before any column exists.
    if (!pRow || item.iSubItem < 0 || item.iSubItem >= std::max(columnCount(), 1))
        return false;
    LVITEM fields = item;
    if (item.mask & LVIF_PARAM)
    {
        // Unlike SetItemData, this can also give a row its first value.
        if (iLS_item* pRecord = RecordOf(pRow))
        {
            pRecord->m_nUserValue = item.lParam;
            pRecord->m_bHasUserValue = true;
        }
        fields.mask &= ~LVIF_PARAM;
    }
    ApplyItemFields(*pRow, fields);
    return true;
}

bool CListCtrlStyled::SetItem(int nItem, int nSubItem, unsigned nMask, const QString& strText,
                              int nImage, unsigned nState, unsigned nStateMask,
                              std::intptr_t lParam)
{
    LVITEM item;
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.strText = strText;
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(item);
}

// The mask is both input and output: it names the fields wanted, and LVIF_PARAM is removed from it
// when the row has no item data.
bool CListCtrlStyled::GetItem(LVITEM& item) const
{
    const QTreeWidgetItem* pRow = Row(item.iItem);
    if (!pRow || item.iSubItem < 0 || item.iSubItem >= std::max(columnCount(), 1))
        return false;
    if (item.mask & LVIF_TEXT)
        item.strText = pRow->text(item.iSubItem);
    if (item.mask & LVIF_IMAGE)
        item.iImage = pRow->data(0, kImageRole).toInt();
    if (item.mask & LVIF_STATE)
    {
        unsigned state = 0;
        if (pRow->isSelected())
            state |= LVIS_SELECTED;
        if (currentItem() == pRow)
            state |= LVIS_FOCUSED;
        // Bits outside stateMask come back as 0 even if the row has that state, so a zero mask
        // reports nothing.
        item.state = state & item.stateMask;
    }
    if (item.mask & LVIF_PARAM)
    {
        const iLS_item* pRecord = RecordOf(pRow);
        if (pRecord && pRecord->m_bHasUserValue)
        {
            item.lParam = pRecord->m_nUserValue;
        }
        else
        {
            item.lParam = 0;
            item.mask &= ~LVIF_PARAM;
        }
    }
    return true;
}

bool CListCtrlStyled::SetItemData(int nItem, std::intptr_t value)
{
    iLS_item* pRecord = RowRecord(nItem);
    if (!pRecord || !pRecord->m_bHasUserValue)
        return false;
    pRecord->m_nUserValue = value;
    return true;
}

std::intptr_t CListCtrlStyled::GetItemData(int nItem) const
{
    return UserValueOf(Row(nItem));
}

int CListCtrlStyled::FindItem(const LVFINDINFO& find, int nStart) const
{
    const int count = topLevelItemCount();
    // The search begins after nStart, so the default of -1 starts at row 0.
    const int first = std::max(nStart + 1, 0);
    // A search by item data takes precedence over text and runs to the end without wrapping.
    // Looking for 0 also finds rows that have no data.
    if (find.flags & LVFI_PARAM)
    {
        for (int i = first; i < count; ++i)
        {
            if (GetItemData(i) == find.lParam)
                return i;
        }
        return -1;
    }
    if (!(find.flags & (LVFI_STRING | LVFI_PARTIAL)))
        return -1;
    const std::string wanted = Lower(find.strText.toStdString());
    // With 5 rows and nStart 3, wrapping visits 4, 0, 1, 2, 3, so the start row comes last;
    // without it only row 4 is tried. An empty list makes no pass, which keeps the modulo below
    // from dividing by zero.
    const int searched = (find.flags & LVFI_WRAP) ? count : count - first;
    for (int n = 0; n < searched; ++n)
    {
        const int i = (first + n) % count;
        const std::string text = Lower(GetItemText(i, 0).toStdString());
        const bool match = (find.flags & LVFI_PARTIAL) ? text.starts_with(wanted) : text == wanted;
        if (match)
            return i;
    }
    return -1;
}

bool CListCtrlStyled::SortItems(PFNLVCOMPARE pfnCompare, std::intptr_t lParamSort)
{
    if (!pfnCompare)
        return false;
    std::vector<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<size_t>(topLevelItemCount()));
    for (int i = 0; i < topLevelItemCount(); ++i)
        rows.push_back(topLevelItem(i));
    // Rows that compare equal keep their present order. The callback must be consistent, returning
    // below zero only when the first value belongs before the second, as std::stable_sort requires
    // a strict weak ordering.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b)
                     { return pfnCompare(UserValueOf(a), UserValueOf(b), lParamSort) < 0; });
    ReorderTopLevelItems(*this, rows);
    return true;
}

bool CListCtrlStyled::DeleteItem(int nItem)
{
    QTreeWidgetItem* pRow = Row(nItem);
    if (!pRow)
        return false;
    // The item's destructor takes it out of the tree, and later rows move up by one. A caller
    // deleting several rows should go from the highest index down.
    delete pRow; // with its records
    return true;
}

bool CListCtrlStyled::DeleteAllItems()
{
    // Removes the rows only; the header and its columns stay.
    clear();
    return true;
}

int CListCtrlStyled::GetItemCount() const
{
    return topLevelItemCount();
}

QString CListCtrlStyled::GetItemText(int nItem, int nSubItem) const
{
    const QTreeWidgetItem* pRow = Row(nItem);
    // A bad row or column gives an empty string, which looks the same as an empty cell.
    return pRow && nSubItem >= 0 ? pRow->text(nSubItem) : QString();
}

bool CListCtrlStyled::SetItemText(int nItem, int nSubItem, const QString& strText)
{
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.strText = strText;
    return SetItem(item);
}
