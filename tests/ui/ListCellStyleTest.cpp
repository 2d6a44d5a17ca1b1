/*
 * Checks how the colours and the font of one list cell are resolved from the style records of its
 * column, its row and the cell itself, where flags either switch a property on or cut another
 * layer off. Each test fills a Records fixture, calls Look, which hands the records to
 * ResolveCellLook with a fixed set of defaults, and compares the answer. Different colours are
 * used for the different sources, so a wrong result shows which layer it came from. The text and
 * font tests keep changing one fixture, so their steps depend on the order they stand in.
 */
#include "ui/controls/ListCellStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr COLORREF kText = RGB(0, 0, 1);
constexpr COLORREF kBk = RGB(0, 0, 2);
constexpr COLORREF kSelText = RGB(0, 0, 3);
constexpr COLORREF kSelBk = RGB(0, 0, 4);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// One row of two columns: the row record, its cell record for column 1, and a column style.
struct Records
{
    iLS_item row;
    // Kept outside the row because ResolveCellLook takes the column's record as a separate
    // pointer.
    iLS_item column;

    // Index 0 of m_subItems belongs to column 1, the column Look asks for. Cell() relies on this
    // entry being there.
    Records() { row.m_subItems.push_back(std::make_unique<iLS_item>()); }
    iLS_item& Cell() { return *row.m_subItems[0]; }
    // Creates the row style on first use only, so a test that never calls this resolves the cell
    // without a row layer. Later calls return the same record, and what was set before stays.
    iLS_item& RowStyle()
    {
        if (!row.m_pRowStyle)
            row.m_pRowStyle = std::make_unique<iLS_item>();
        return *row.m_pRowStyle;
    }
    // Works for any record, here the row style. The record owns its variant, so the reference
    // lives as long as the record does.
    static iLS_item& Selected(iLS_item& record)
    {
        if (!record.m_pSelected)
            record.m_pSelected = std::make_unique<iLS_item>();
        return *record.m_pSelected;
    }
    // The records go in by address, so changes made between two calls show up in the second one.
    CListCellLook Look(bool bSelected)
    {
        CListCellDefaults defaults{kText, kBk, kSelText, kSelBk, QFont("Sans", 10)};
        return ResolveCellLook(&row, 1, &column, bSelected, defaults);
    }
};

// Replaces all flags rather than adding to them. The colour is stored even when LIS_BGCOLOR is
// absent, which lets a case prove that an unflagged colour is ignored.
void Paint(iLS_item& record, std::uint32_t style, COLORREF bk)
{
    record.m_nStyle = style;
    record.m_crBk = bk;
}
} // namespace

TEST(ListCellStyleTest, FlagsDecideWhichColoursReachACell)
{
    struct Case
    {
        const char* name;
        std::function<void(Records&)> setup;
        bool bSelected;
        COLORREF crBk;
    };
    const Case cases[] = {
        {"column colour without 0x20", [](Records& r) { Paint(r.column, 0, kBlue); }, false, kBk},
        {"column colour with 0x20", [](Records& r) { Paint(r.column, LIS_BGCOLOR, kBlue); }, false,
         kBlue},
        {"row before column",
         [](Records& r)
         {
             Paint(r.column, LIS_BGCOLOR, kBlue);
             Paint(r.RowStyle(), LIS_BGCOLOR, kRed);
         },
         false, kRed},
        {"cell before row",
         [](Records& r)
         {
             Paint(r.RowStyle(), LIS_BGCOLOR, kRed);
             Paint(r.Cell(), LIS_BGCOLOR, kGreen);
         },
         false, kGreen},
        {"cell 0x80 skips the row but takes the column",
         [](Records& r)
         {
             // The cell has no background flag, so it offers no colour; its LIS_NO_ROW_STYLE
             // removes the row's red, and the column's blue is next in line.
             Paint(r.column, LIS_BGCOLOR, kBlue);
             Paint(r.RowStyle(), LIS_BGCOLOR, kRed);
             Paint(r.Cell(), LIS_NO_ROW_STYLE, 0);
         },
         false, kBlue},
        {"cell 0x40 and 0x80 keeps its own only",
         [](Records& r)
         {
             // The cell's green lacks LIS_BGCOLOR and both other layers are cut off, so only the
             // default is left.
             Paint(r.column, LIS_BGCOLOR, kBlue);
             Paint(r.RowStyle(), LIS_BGCOLOR, kRed);
             Paint(r.Cell(), LIS_NO_ROW_STYLE | LIS_NO_COL_STYLE, kGreen);
         },
         false, kBk},
        {"row 0x40 cuts the column off",
         [](Records& r)
         {
             Paint(r.column, LIS_BGCOLOR, kBlue);
             Paint(r.RowStyle(), LIS_NO_COL_STYLE, kRed);
         },
         false, kBk},
        {"column 0x80 cuts the row off",
         [](Records& r)
         {
             // The cut also works upwards: the row normally outranks the column, yet the column's
             // flag keeps the row's red out.
             Paint(r.column, LIS_BGCOLOR | LIS_NO_ROW_STYLE, kBlue);
             Paint(r.RowStyle(), LIS_BGCOLOR, kRed);
         },
         false, kBlue},
        {"selected without variants",
         [](Records& r)
         {
             // Backgrounds of normal records do not carry over to a selected row, even when
             // flagged.
             Paint(r.column, LIS_BGCOLOR, kBlue);
             Paint(r.Cell(), LIS_BGCOLOR, kGreen);
         },
         true, kSelBk},
        {"selected row variant",
         [](Records& r)
         {
             // The green would win in an unselected row, but only the selected variant counts
             // here.
             Paint(r.Cell(), LIS_BGCOLOR, kGreen);
             Paint(Records::Selected(r.RowStyle()), LIS_BGCOLOR, kRed);
         },
         true, kRed},
    };
    for (const Case& c : cases)
    {
        Records records;
        c.setup(records);
        const CListCellLook look = records.Look(c.bSelected);
        EXPECT_EQ(look.crBk, c.crBk) << c.name;
        // No case sets LIS_TXTCOLOR, so the text keeps its default whatever happens to the
        // background.
        EXPECT_EQ(look.crText, c.bSelected ? kSelText : kText) << c.name;
    }
}

TEST(ListCellStyleTest, TextColourFollowsTheSameOrder)
{
    Records records;
    records.column.m_nStyle = LIS_TXTCOLOR;
    records.column.m_crText = kBlue;
    EXPECT_EQ(records.Look(false).crText, kBlue);
    records.Cell().m_nStyle = LIS_TXTCOLOR;
    records.Cell().m_crText = kGreen;
    EXPECT_EQ(records.Look(false).crText, kGreen);
    EXPECT_EQ(records.Look(false).crBk, kBk);
}

TEST(ListCellStyleTest, FontsComeFromFlagsAndMerge)
{
    Records records;
    // Without a font flag the optional is empty, although Look always supplies a default font.
    EXPECT_FALSE(records.Look(false).font);

    // A single font is used as it is.
    records.column.m_nStyle = LIS_BOLD;
    ASSERT_TRUE(records.Look(false).font);
    EXPECT_EQ(records.Look(false).font->weight(), QFont::Bold);
    EXPECT_FALSE(records.Look(false).font->italic());

    // Bold from the column, italic from the row: one bold italic font.
    records.RowStyle().m_nStyle = LIS_ITALIC;
    const std::optional<QFont> merged = records.Look(false).font;
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->weight(), QFont::Bold);
    EXPECT_TRUE(merged->italic());
    // The family comes from the default font, since the flags give only weight and slant.
    EXPECT_EQ(merged->family(), QFont("Sans", 10).family());

    // Selected rows without variants keep the normal fonts.
    const std::optional<QFont> selected = records.Look(true).font;
    // Fonts differ from backgrounds here: those fall back to the selected default.
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->weight(), QFont::Bold);
    EXPECT_TRUE(selected->italic());

    // A variant with a font of its own replaces its normal record's.
    Records::Selected(records.RowStyle()).m_nStyle = LIS_UNDERLINE;
    Records::Selected(records.RowStyle()).m_bHasFont = true;
    const std::optional<QFont> variant = records.Look(true).font;
    ASSERT_TRUE(variant);
    EXPECT_TRUE(variant->underline());
    // The italic of the normal row record is gone, so the variant replaced it instead of merging
    // with it.
    EXPECT_FALSE(variant->italic());
}

TEST(ListCellStyleTest, AnOwnersFontWinsOverTheFlagsOfItsRecord)
{
    Records records;
    QFont big("Serif", 20);
    records.Cell().m_font = big;
    records.Cell().m_bHasFont = true;
    records.Cell().m_nStyle = LIS_STRIKEOUT;
    ASSERT_TRUE(records.Look(false).font);
    // QFont's comparison includes strikeout, so this fails if the flag was applied on top of the
    // owner's font.
    EXPECT_EQ(*records.Look(false).font, big);

    // Merged with a bold column, the cell's size and family stay and the weight is added.
    records.column.m_nStyle = LIS_BOLD;
    const std::optional<QFont> merged = records.Look(false).font;
    ASSERT_TRUE(merged);
    // The default font has size 10, so 20 can only come from the cell.
    EXPECT_EQ(merged->pointSize(), 20);
    EXPECT_EQ(merged->family(), big.family());
    EXPECT_EQ(merged->weight(), QFont::Bold);
}
