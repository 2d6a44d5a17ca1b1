// The look of the styled list: the style setters of columns, rows and cells, and the look of
// one cell as it is painted.
#include "ui/controls/CListCtrlStyled.h"

namespace
{
// The selected look is a nested record of the same type, created at its first edit. Until then
// m_pSelected is null, which tells that no selected look was set.
iLS_item& SelectedVariant(iLS_item& record)
{
    if (!record.m_pSelected)
        record.m_pSelected = std::make_unique<iLS_item>();
    return *record.m_pSelected;
}

// A colour is stored only; the flags 0x10 and 0x20 decide whether it shows.
auto BkColour(COLORREF cr)
{
    // The colour is captured by value, so the edit does not depend on the setter's argument. The
    // same edit serves columns, rows and cells, in the normal or the selected look.
    return [cr](iLS_item& record) { record.m_crBk = cr; };
}

auto TextColour(COLORREF cr)
{
    return [cr](iLS_item& record) { record.m_crText = cr; };
}

auto Font(const QFont& font)
{
    // Holds its own copy of the font. The flag is set along with it because m_font alone does not
    // tell whether a font was given.
    return [font](iLS_item& record)
    {
        record.m_font = font;
        record.m_bHasFont = true;
    };
}

auto Style(std::uint32_t nStyle)
{
    // Replaces the whole style word instead of adding to it: 0x10 followed by 0x20 leaves only
    // 0x20, so callers pass all the flags they want together. Font flags also mark the record as
    // having a font, and a later style without them does not take that mark away.
    return [nStyle](iLS_item& record)
    {
        record.m_nStyle = nStyle;
        if (nStyle & LIS_FONT_FLAGS)
            record.m_bHasFont = true;
    };
}
} // namespace

// The column setters end here. An invalid column is ignored without any report to the caller.
void CListCtrlStyled::EditColumn(int nCol, bool bSelected, const RecordEdit& edit, bool bRedraw)
{
    if (nCol < 0 || nCol >= columnCount())
        return;
    // Grows on demand: styling column 4 when 2 entries exist makes 5, with 2 and 3 left null as
    // unstyled.
    if (m_columnStyles.size() <= static_cast<size_t>(nCol))
        m_columnStyles.resize(static_cast<size_t>(nCol) + 1);
    auto& pStyle = m_columnStyles[static_cast<size_t>(nCol)];
    if (!pStyle)
        pStyle = std::make_unique<iLS_item>();
    edit(bSelected ? SelectedVariant(*pStyle) : *pStyle);
    // A column runs through all visible rows, so the whole viewport is updated, unlike the cell
    // and row edits.
    if (bRedraw)
        viewport()->update();
}

// Sub-item 0 is the row record itself; sub-item n is the cell at n - 1, so sub-item 3 edits
// m_subItems[2]. A missing row or cell is ignored, and cells are not created here: InsertColumn
// adds them to existing rows.
void CListCtrlStyled::EditCell(int nItem, int nSubItem, bool bSelected, const RecordEdit& edit,
                               bool bRedraw)
{
    iLS_item* pRecord = RowRecord(nItem);
    if (!pRecord || nSubItem < 0)
        return;
    iLS_item* pCell = pRecord;
    if (nSubItem > 0)
    {
        const size_t index = static_cast<size_t>(nSubItem - 1);
        if (index >= pRecord->m_subItems.size())
            return;
        pCell = pRecord->m_subItems[index].get();
    }
    edit(bSelected ? SelectedVariant(*pCell) : *pCell);
    if (bRedraw)
        RedrawRow(nItem);
}

void CListCtrlStyled::EditRow(int nItem, bool bSelected, const RecordEdit& edit, bool bRedraw)
{
    iLS_item* pRecord = RowRecord(nItem);
    if (!pRecord)
        return;
    // The row style is a record of its own, since the row record already serves as the cell of
    // column 0. It is created at the first edit of the row.
    if (!pRecord->m_pRowStyle)
        pRecord->m_pRowStyle = std::make_unique<iLS_item>();
    iLS_item& rowStyle = *pRecord->m_pRowStyle;
    edit(bSelected ? SelectedVariant(rowStyle) : rowStyle);
    if (bRedraw)
        RedrawRow(nItem);
}

// Schedules a repaint of the row's rectangle only; an item number without a row does nothing.
void CListCtrlStyled::RedrawRow(int nItem)
{
    if (QTreeWidgetItem* pRow = Row(nItem))
        viewport()->update(visualItemRect(pRow));
}

// Sets the list-wide default that GetCellLook hands on for selected cells. Nothing is redrawn
// here, so the colour shows at the next paint.
void CListCtrlStyled::SetSelectedBkColor(COLORREF cr)
{
    m_crSelectedBk = cr;
}

void CListCtrlStyled::SetSelectedTextColor(COLORREF cr)
{
    m_crSelectedText = cr;
}

// Called by the delegate for each cell it prepares. The defaults are gathered anew on each call,
// so a changed palette or font needs no extra step to reach the cells.
CListCellLook CListCtrlStyled::GetCellLook(int nItem, int nSubItem, bool bSelected) const
{
    CListCellDefaults defaults;
    defaults.crText = FromQColor(palette().color(QPalette::Text));
    defaults.crBk = FromQColor(palette().color(QPalette::Base));
    defaults.crSelectedText = m_crSelectedText;
    defaults.crSelectedBk = m_crSelectedBk;
    defaults.font = font();
    const size_t column = static_cast<size_t>(nSubItem);
    // The sign is tested before the converted index is used, because a negative sub-item would
    // turn into a huge one. A column without a stored style passes null.
    const iLS_item* pColumn =
        nSubItem >= 0 && column < m_columnStyles.size() ? m_columnStyles[column].get() : nullptr;
    return ResolveCellLook(RowRecord(nItem), nSubItem, pColumn, bSelected, defaults);
}

// clang-format off
void CListCtrlStyled::SetColumnBkColor(int nCol, COLORREF cr, bool bRedraw) { EditColumn(nCol, false, BkColour(cr), bRedraw); }
// In these setters the bool literal picks the record: false edits the normal look, true the
// selected variant. With bRedraw false the change is stored without a repaint, which suits a
// series of calls where only the last one redraws.
void CListCtrlStyled::SetColumnTextColor(int nCol, COLORREF cr, bool bRedraw) { EditColumn(nCol, false, TextColour(cr), bRedraw); }
void CListCtrlStyled::SetColumnFont(int nCol, const QFont& font, bool bRedraw) { EditColumn(nCol, false, Font(font), bRedraw); }
void CListCtrlStyled::SetColumnStyle(int nCol, std::uint32_t nStyle, bool bRedraw) { EditColumn(nCol, false, Style(nStyle), bRedraw); }
void CListCtrlStyled::SetColumnSelectedBkColor(int nCol, COLORREF cr, bool bRedraw) { EditColumn(nCol, true, BkColour(cr), bRedraw); }
void CListCtrlStyled::SetColumnSelectedTextColor(int nCol, COLORREF cr, bool bRedraw) { EditColumn(nCol, true, TextColour(cr), bRedraw); }
void CListCtrlStyled::SetColumnSelectedFont(int nCol, const QFont& font, bool bRedraw) { EditColumn(nCol, true, Font(font), bRedraw); }
void CListCtrlStyled::SetColumnSelectedStyle(int nCol, std::uint32_t nStyle, bool bRedraw) { EditColumn(nCol, true, Style(nStyle), bRedraw); }

// Styles one cell; sub-item 0 means the first column alone, not the row.
void CListCtrlStyled::SetItemBkColor(int nItem, int nSubItem, COLORREF cr, bool bRedraw) { EditCell(nItem, nSubItem, false, BkColour(cr), bRedraw); }
void CListCtrlStyled::SetItemTextColor(int nItem, int nSubItem, COLORREF cr, bool bRedraw) { EditCell(nItem, nSubItem, false, TextColour(cr), bRedraw); }
void CListCtrlStyled::SetItemFont(int nItem, int nSubItem, const QFont& font, bool bRedraw) { EditCell(nItem, nSubItem, false, Font(font), bRedraw); }
void CListCtrlStyled::SetItemStyle(int nItem, int nSubItem, std::uint32_t nStyle, bool bRedraw) { EditCell(nItem, nSubItem, false, Style(nStyle), bRedraw); }
void CListCtrlStyled::SetItemSelectedBkColor(int nItem, int nSubItem, COLORREF cr, bool bRedraw) { EditCell(nItem, nSubItem, true, BkColour(cr), bRedraw); }
void CListCtrlStyled::SetItemSelectedTextColor(int nItem, int nSubItem, COLORREF cr, bool bRedraw) { EditCell(nItem, nSubItem, true, TextColour(cr), bRedraw); }
void CListCtrlStyled::SetItemSelectedFont(int nItem, int nSubItem, const QFont& font, bool bRedraw) { EditCell(nItem, nSubItem, true, Font(font), bRedraw); }
void CListCtrlStyled::SetItemSelectedStyle(int nItem, int nSubItem, std::uint32_t nStyle, bool bRedraw) { EditCell(nItem, nSubItem, true, Style(nStyle), bRedraw); }

// Goes to the separate row style, so the looks set for single cells stay stored as they are.
void CListCtrlStyled::SetRowBkColor(int nItem, COLORREF cr, bool bRedraw) { EditRow(nItem, false, BkColour(cr), bRedraw); }
void CListCtrlStyled::SetRowTextColor(int nItem, COLORREF cr, bool bRedraw) { EditRow(nItem, false, TextColour(cr), bRedraw); }
void CListCtrlStyled::SetRowFont(int nItem, const QFont& font, bool bRedraw) { EditRow(nItem, false, Font(font), bRedraw); }
void CListCtrlStyled::SetRowStyle(int nItem, std::uint32_t nStyle, bool bRedraw) { EditRow(nItem, false, Style(nStyle), bRedraw); }
void CListCtrlStyled::SetRowSelectedBkColor(int nItem, COLORREF cr, bool bRedraw) { EditRow(nItem, true, BkColour(cr), bRedraw); }
void CListCtrlStyled::SetRowSelectedTextColor(int nItem, COLORREF cr, bool bRedraw) { EditRow(nItem, true, TextColour(cr), bRedraw); }
void CListCtrlStyled::SetRowSelectedFont(int nItem, const QFont& font, bool bRedraw) { EditRow(nItem, true, Font(font), bRedraw); }
void CListCtrlStyled::SetRowSelectedStyle(int nItem, std::uint32_t nStyle, bool bRedraw) { EditRow(nItem, true, Style(nStyle), bRedraw); }
// clang-format on
