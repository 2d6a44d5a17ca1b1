#pragma once

#include "ui/controls/iLS_item.h"

#include <QFont>

#include <optional>

// What a styled list starts from when it paints a cell.
struct CListCellDefaults
{
    COLORREF crText = 0;
    COLORREF crBk = 0;
    COLORREF crSelectedText = 0;
    COLORREF crSelectedBk = 0;
    QFont font;
};

// How one cell is painted: colours, and a font unless the list's own font stays.
struct CListCellLook
{
    COLORREF crText = 0;
    COLORREF crBk = 0;
    std::optional<QFont> font;
};

// The look of sub-item nSubItem of a row from the row's record (null for a row without one),
// the column's style (null when none is set) and whether the row is drawn selected. The cell
// wins over the row and the row over the column, unless flags 0x40 and 0x80 cut them off;
// several fonts merge into one.
CListCellLook ResolveCellLook(const iLS_item* pRow, int nSubItem, const iLS_item* pColumn,
                              bool bSelected, const CListCellDefaults& defaults);
