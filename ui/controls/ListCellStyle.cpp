/*
 * Works out the colours and font of a list cell from up to three style records: the cell's, the
 * row's and the column's. ResolveCellLook picks the records in force, using their selected
 * variants for a selected row, and Applicability decides whether row and column reach the cell. A
 * colour comes from the first record that sets it, while several fonts are merged. Colours and
 * fonts take separate passes, because a selected variant may set colours yet leave the font to its
 * normal record.
 */
#include "ui/controls/ListCellStyle.h"

namespace
{
struct Applies
{
    bool column;
    bool row;
};

// Which of the row and the column styles reach a cell.
Applies Applicability(const iLS_item* pCell, const iLS_item* pRow, const iLS_item* pColumn)
{
    Applies applies{!(pCell && (pCell->m_nStyle & LIS_NO_COL_STYLE)),
                    !(pCell && (pCell->m_nStyle & LIS_NO_ROW_STYLE))};
    // Row and column can shut each other out only while both still apply. The row is asked first,
    // so when each carries its flag against the other, the column drops out and the row stays.
    if (pRow && applies.column && applies.row)
        applies.column = !(pRow->m_nStyle & LIS_NO_COL_STYLE);
    if (pColumn && applies.column && applies.row)
        applies.row = !(pColumn->m_nStyle & LIS_NO_ROW_STYLE);
    return applies;
}

const iLS_item* SelectedVariant(const iLS_item* pRecord)
{
    return pRecord ? pRecord->m_pSelected.get() : nullptr;
}

// While selected, a variant without a font of its own leaves the font to its normal record.
const iLS_item* FontRecord(const iLS_item* pNormal)
{
    const iLS_item* pSelected = SelectedVariant(pNormal);
    return pSelected && pSelected->m_bHasFont ? pSelected : pNormal;
}

// The member pointer lets text and background share one search order. The cell's own colour is
// taken without consulting applies, which limits only the row and the column.
COLORREF PickColour(COLORREF start, std::uint32_t flag, COLORREF iLS_item::*colour,
                    const iLS_item* pCell, const iLS_item* pRow, const iLS_item* pColumn,
                    Applies applies)
{
    if (pCell && (pCell->m_nStyle & flag))
        return pCell->*colour;
    if (pRow && applies.row && (pRow->m_nStyle & flag))
        return pRow->*colour;
    if (pColumn && applies.column && (pColumn->m_nStyle & flag))
        return pColumn->*colour;
    return start;
}

// Every attribute in which the font differs from the default replaces the merged one's.
void ApplyDifferences(QFont& merged, const QFont& font, const QFont& defaultFont)
{
    if (font.family() != defaultFont.family())
        merged.setFamily(font.family());
    // A QFont sized in points reports a pixel size of -1, and the reverse, so the tests above 0
    // keep an unset size from being copied.
    if (font.pixelSize() != defaultFont.pixelSize() && font.pixelSize() > 0)
        merged.setPixelSize(font.pixelSize());
    else if (font.pointSizeF() != defaultFont.pointSizeF() && font.pointSizeF() > 0)
        merged.setPointSizeF(font.pointSizeF());
    if (font.weight() != defaultFont.weight())
        merged.setWeight(font.weight());
    if (font.italic() != defaultFont.italic())
        merged.setItalic(font.italic());
    if (font.underline() != defaultFont.underline())
        merged.setUnderline(font.underline());
    if (font.strikeOut() != defaultFont.strikeOut())
        merged.setStrikeOut(font.strikeOut());
}
} // namespace

std::optional<QFont> iLS_item::EffectiveFont(const QFont& defaultFont) const
{
    // A font stored in the record wins outright; the style flags are then not read.
    if (m_font)
        return m_font;
    if (!(m_nStyle & LIS_FONT_FLAGS))
        return std::nullopt;
    QFont font = defaultFont;
    // Each of the four attributes is set or cleared, not added: LIS_ITALIC alone over a bold
    // default gives normal weight in italics.
    font.setWeight((m_nStyle & LIS_BOLD) ? QFont::Bold : QFont::Normal);
    font.setItalic(m_nStyle & LIS_ITALIC);
    font.setUnderline(m_nStyle & LIS_UNDERLINE);
    font.setStrikeOut(m_nStyle & LIS_STRIKEOUT);
    return font;
}

CListCellLook ResolveCellLook(const iLS_item* pRow, int nSubItem, const iLS_item* pColumn,
                              bool bSelected, const CListCellDefaults& defaults)
{
    const iLS_item* pCell = pRow;
    if (nSubItem > 0)
    {
        // Sub-item 0 is the row's record itself and the others are stored from index 0, so
        // sub-item 3 is m_subItems[2]. An index past the end leaves the cell null, and row and
        // column styles decide.
        const size_t index = static_cast<size_t>(nSubItem - 1);
        pCell = pRow && index < pRow->m_subItems.size() ? pRow->m_subItems[index].get() : nullptr;
    }
    const iLS_item* pRowStyle = pRow ? pRow->m_pRowStyle.get() : nullptr;

    // Colours: while selected only the selected variants count.
    const iLS_item* pColourCell = bSelected ? SelectedVariant(pCell) : pCell;
    const iLS_item* pColourRow = bSelected ? SelectedVariant(pRowStyle) : pRowStyle;
    const iLS_item* pColourColumn = bSelected ? SelectedVariant(pColumn) : pColumn;
    Applies applies = Applicability(pColourCell, pColourRow, pColourColumn);

    CListCellLook look;
    look.crText = PickColour(bSelected ? defaults.crSelectedText : defaults.crText, LIS_TXTCOLOR,
                             &iLS_item::m_crText, pColourCell, pColourRow, pColourColumn, applies);
    look.crBk = PickColour(bSelected ? defaults.crSelectedBk : defaults.crBk, LIS_BGCOLOR,
                           &iLS_item::m_crBk, pColourCell, pColourRow, pColourColumn, applies);

    // Fonts: a selected variant without a font leaves it to the normal record.
    const iLS_item* pFontCell = bSelected ? FontRecord(pCell) : pCell;
    const iLS_item* pFontRow = bSelected ? FontRecord(pRowStyle) : pRowStyle;
    const iLS_item* pFontColumn = bSelected ? FontRecord(pColumn) : pColumn;
    // Worked out afresh, since the font records may differ from the colour records and carry other
    // cut-off flags.
    applies = Applicability(pFontCell, pFontRow, pFontColumn);

    const QFont& def = defaults.font;
    const std::optional<QFont> cellFont = pFontCell ? pFontCell->EffectiveFont(def) : std::nullopt;
    const std::optional<QFont> rowFont =
        pFontRow && applies.row ? pFontRow->EffectiveFont(def) : std::nullopt;
    const std::optional<QFont> columnFont =
        pFontColumn && applies.column ? pFontColumn->EffectiveFont(def) : std::nullopt;

    const int count = int(cellFont.has_value()) + int(rowFont.has_value()) +
                      int(columnFont.has_value());
    if (count == 1)
    {
        // A lone font is taken whole, without comparison to the default.
        look.font = cellFont ? cellFont : rowFont ? rowFont : columnFont;
    }
    else if (count > 1 && pFontCell)
    {
        QFont merged = def;
        // The weakest goes first, so later fonts overwrite earlier ones: a bold column and an
        // italic cell give bold italic. An attribute that equals the default never undoes an
        // earlier one.
        for (const std::optional<QFont>* font : {&columnFont, &rowFont, &cellFont})
        {
            if (*font)
                ApplyDifferences(merged, **font, def);
        }
        look.font = merged;
    }
    return look;
}
