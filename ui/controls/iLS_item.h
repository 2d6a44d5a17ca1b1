#pragma once

#include "ui/ColorRef.h"

#include <QFont>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Style flags of a styled list record.
enum ListItemStyle : std::uint32_t
{
    LIS_BOLD = 0x01,
    LIS_ITALIC = 0x02,
    LIS_UNDERLINE = 0x04,
    LIS_STRIKEOUT = 0x08,
    LIS_TXTCOLOR = 0x10,       // use this record's text colour
    LIS_BGCOLOR = 0x20,        // use this record's background colour
    LIS_NO_COL_STYLE = 0x40,   // on a cell or a row style: the column's styles do not apply
    LIS_NO_ROW_STYLE = 0x80,   // on a cell or a column style: the row's styles do not apply
    LIS_FONT_FLAGS = LIS_BOLD | LIS_ITALIC | LIS_UNDERLINE | LIS_STRIKEOUT,
};

// The look of a column, a row or a cell of the styled list; a row's record also carries the
// owner's item data and the records of its cells.
struct iLS_item
{
    std::intptr_t m_nUserValue = 0; // the owner's item data (row records only)
    bool m_bHasUserValue = false;
    std::uint32_t m_nStyle = 0;
    bool m_bHasFont = false;
    COLORREF m_crText = 0;
    COLORREF m_crBk = 0;
    std::vector<std::unique_ptr<iLS_item>> m_subItems; // row: one per column after the first
    std::unique_ptr<iLS_item> m_pRowStyle;             // row: the style of the whole row
    std::unique_ptr<iLS_item> m_pSelected;             // the look while the row is selected
    std::optional<QFont> m_font;                       // a font the owner gave

    // The owner's font, or one made from the default with the record's font flags.
    std::optional<QFont> EffectiveFont(const QFont& defaultFont) const;
};
