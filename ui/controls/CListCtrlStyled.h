#pragma once

#include "ui/ColorRef.h"
#include "ui/controls/ListCellStyle.h"
#include "ui/controls/ListCtrlTypes.h"
#include "ui/controls/iLS_item.h"

#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A report-view list whose owner gives colours, font attributes and fonts to a whole column, a
// whole row or a single cell, each with its own look for selected rows. Every row carries a
// style record (iLS_item) that also holds the owner's item data; owners reach that data through
// the item operations below.
class CListCtrlStyled : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CListCtrlStyled(QWidget* pParent = nullptr);
    ~CListCtrlStyled() override;

    // Items. Indexes past the end append; a negative index fails with -1.
    int AddItemStyle(const LVITEM& item);
    int InsertItem(int nItem, const QString& strText);
    int InsertItem(int nItem, const QString& strText, int nImage);
    int InsertItem(unsigned nMask, int nItem, const QString& strText, unsigned nState,
                   unsigned nStateMask, int nImage, std::intptr_t lParam);
    bool SetItem(const LVITEM& item);
    bool SetItem(int nItem, int nSubItem, unsigned nMask, const QString& strText, int nImage,
                 unsigned nState, unsigned nStateMask, std::intptr_t lParam);
    bool GetItem(LVITEM& item) const;
    // Replaces the item data only of a row that already has some.
    bool SetItemData(int nItem, std::intptr_t value);
    std::intptr_t GetItemData(int nItem) const;
    int FindItem(const LVFINDINFO& find, int nStart = -1) const;
    // The compare function receives the rows' item data.
    bool SortItems(PFNLVCOMPARE pfnCompare, std::intptr_t lParamSort);
    bool DeleteItem(int nItem);
    bool DeleteAllItems();
    int GetItemCount() const;
    QString GetItemText(int nItem, int nSubItem) const;
    bool SetItemText(int nItem, int nSubItem, const QString& strText);

    // Columns. A width of -1 keeps the default width; the sub-item argument is the column's
    // position here and is not used.
    int InsertColumn(int nCol, const QString& strHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1, int nSubItem = -1);
    int InsertColumn(int nCol, const LVCOLUMN& column);
    bool DeleteColumn(int nCol);
    // Shows the columns in the given order; each column keeps its styles.
    bool SetColumnOrderArray(int nCount, const int* pOrder);

    void SetSelectedBkColor(COLORREF cr);
    void SetSelectedTextColor(COLORREF cr);

    // Column styles.
    void SetColumnBkColor(int nCol, COLORREF cr, bool bRedraw = true);
    void SetColumnTextColor(int nCol, COLORREF cr, bool bRedraw = true);
    void SetColumnFont(int nCol, const QFont& font, bool bRedraw = true);
    void SetColumnStyle(int nCol, std::uint32_t nStyle, bool bRedraw = true);
    void SetColumnSelectedBkColor(int nCol, COLORREF cr, bool bRedraw = true);
    void SetColumnSelectedTextColor(int nCol, COLORREF cr, bool bRedraw = true);
    void SetColumnSelectedFont(int nCol, const QFont& font, bool bRedraw = true);
    void SetColumnSelectedStyle(int nCol, std::uint32_t nStyle, bool bRedraw = true);
    // Cell styles; sub-item 0 is the row's own record.
    void SetItemBkColor(int nItem, int nSubItem, COLORREF cr, bool bRedraw = true);
    void SetItemTextColor(int nItem, int nSubItem, COLORREF cr, bool bRedraw = true);
    void SetItemFont(int nItem, int nSubItem, const QFont& font, bool bRedraw = true);
    void SetItemStyle(int nItem, int nSubItem, std::uint32_t nStyle, bool bRedraw = true);
    void SetItemSelectedBkColor(int nItem, int nSubItem, COLORREF cr, bool bRedraw = true);
    void SetItemSelectedTextColor(int nItem, int nSubItem, COLORREF cr, bool bRedraw = true);
    void SetItemSelectedFont(int nItem, int nSubItem, const QFont& font, bool bRedraw = true);
    void SetItemSelectedStyle(int nItem, int nSubItem, std::uint32_t nStyle, bool bRedraw = true);
    // Row styles.
    void SetRowBkColor(int nItem, COLORREF cr, bool bRedraw = true);
    void SetRowTextColor(int nItem, COLORREF cr, bool bRedraw = true);
    void SetRowFont(int nItem, const QFont& font, bool bRedraw = true);
    void SetRowStyle(int nItem, std::uint32_t nStyle, bool bRedraw = true);
    void SetRowSelectedBkColor(int nItem, COLORREF cr, bool bRedraw = true);
    void SetRowSelectedTextColor(int nItem, COLORREF cr, bool bRedraw = true);
    void SetRowSelectedFont(int nItem, const QFont& font, bool bRedraw = true);
    void SetRowSelectedStyle(int nItem, std::uint32_t nStyle, bool bRedraw = true);

    // How a cell is painted, selected or not.
    CListCellLook GetCellLook(int nItem, int nSubItem, bool bSelected) const;

private:
    using RecordEdit = std::function<void(iLS_item&)>;

    QTreeWidgetItem* Row(int nItem) const;
    iLS_item* RowRecord(int nItem) const;
    void ApplyItemFields(QTreeWidgetItem& row, const LVITEM& item);
    void ShiftColumns(int nFrom, int nDelta);

    void EditColumn(int nCol, bool bSelected, const RecordEdit& edit, bool bRedraw);
    void EditCell(int nItem, int nSubItem, bool bSelected, const RecordEdit& edit, bool bRedraw);
    void EditRow(int nItem, bool bSelected, const RecordEdit& edit, bool bRedraw);
    void RedrawRow(int nItem);

    COLORREF m_crSelectedText;
    COLORREF m_crSelectedBk;
    std::vector<std::unique_ptr<iLS_item>> m_columnStyles; // one slot per column
};
