/*
 * Checks a styled list by what can be read back from it: texts, item data, the computed look of a
 * cell, and grabbed pixels. Each test starts from the fixture's fresh three by three list, changes
 * styles, rows or columns, and then asks whether the look followed the row or column it was given
 * to. A colour and the flag that lets it show are set by separate calls, so the tests that expect
 * a colour make both. Two of the tests also sort or select through the underlying tree widget's
 * items.
 */
#include "ui/controls/CListCtrlStyled.h"

#include <QHeaderView>
#include <QImage>

#include <gtest/gtest.h>

namespace
{
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A list of three columns and three rows "a0".."c2", rows 0 and 2 with item data.
class StyledListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Columns come first, because the rows' texts are written into columns 1 and 2 below.
        for (int c = 0; c < 3; ++c)
            list.InsertColumn(c, QString("Col %1").arg(c), LVCFMT_LEFT, 60);
        list.InsertItem(LVIF_TEXT | LVIF_PARAM, 0, "a0", 0, 0, 0, 100);
        // The short overload leaves row 1 without item data, which is a different state from data
        // of 0 and is what the item data test relies on.
        list.InsertItem(1, "b0");
        list.InsertItem(LVIF_TEXT | LVIF_PARAM, 2, "c0", 0, 0, 0, 300);
        for (int r = 0; r < 3; ++r)
        {
            // Column 0 got its text on insertion, so this starts at column 1: row 2, column 1
            // becomes "c1".
            for (int c = 1; c < 3; ++c)
                list.SetItemText(r, c, QString("%1%2").arg(QChar('a' + r)).arg(c));
        }
    }

    CListCtrlStyled list;
};

int CompareDescending(std::intptr_t a, std::intptr_t b, std::intptr_t)
{
    // A positive result puts a after b, so 100 against 300 gives 1 and 300 comes first. Comparing
    // instead of subtracting avoids narrowing a pointer-sized difference to int.
    return a == b ? 0 : (a < b ? 1 : -1);
}
} // namespace

TEST_F(StyledListTest, ItemDataBelongsToTheOwnerAndNotToTheStyles)
{
    EXPECT_EQ(list.GetItemData(0), 100);
    EXPECT_EQ(list.GetItemData(1), 0);

    // A row inserted without item data cannot be given some through SetItemData.
    EXPECT_FALSE(list.SetItemData(1, 7));
    EXPECT_EQ(list.GetItemData(1), 0);
    EXPECT_TRUE(list.SetItemData(2, 301));
    EXPECT_EQ(list.GetItemData(2), 301);

    LVITEM item;
    item.mask = LVIF_PARAM | LVIF_TEXT;
    item.iItem = 1;
    item.iSubItem = 2;
    ASSERT_TRUE(list.GetItem(item));
    EXPECT_EQ(item.strText, "b2");
    EXPECT_EQ(item.lParam, 0);
    // The parameter bit is taken out of the mask, which lets a caller tell "no item data" from a
    // stored 0.
    EXPECT_EQ(item.mask, unsigned(LVIF_TEXT));

    // SetItem with a parameter does give the row item data.
    item.mask = LVIF_PARAM;
    item.lParam = 200;
    ASSERT_TRUE(list.SetItem(item));
    EXPECT_EQ(list.GetItemData(1), 200);
    // Row 3 is one past the last, so the call must fail and not add a row.
    item.iItem = 3;
    EXPECT_FALSE(list.SetItem(item));

    LVFINDINFO find;
    find.flags = LVFI_PARAM;
    find.lParam = 200;
    EXPECT_EQ(list.FindItem(find), 1);
    EXPECT_EQ(list.FindItem(find, 1), -1); // the search starts after the start row
    find.flags = LVFI_STRING;
    // Upper case on purpose: the row holds "c0", so the match ignores case.
    find.strText = "C0";
    EXPECT_EQ(list.FindItem(find), 2);
}

TEST_F(StyledListTest, SortingByItemDataTakesStylesAndSelectionAlong)
{
    list.SetItemStyle(0, 1, LIS_BGCOLOR, false);
    list.SetItemBkColor(0, 1, kRed, false);
    list.topLevelItem(0)->setSelected(true);
    // Row 1 needs data of its own, or the sort would lack a distinct key for it. The keys are then
    // 100, 200 and 300, and descending order turns the rows into c0, b0, a0.
    list.SetItem(1, 0, LVIF_PARAM, QString(), 0, 0, 0, 200);

    ASSERT_TRUE(list.SortItems(CompareDescending, 0));
    EXPECT_EQ(list.GetItemText(0, 0), "c0");
    EXPECT_EQ(list.GetItemText(2, 0), "a0");
    EXPECT_EQ(list.GetItemData(2), 100);
    EXPECT_EQ(list.GetCellLook(2, 1, false).crBk, kRed);
    EXPECT_NE(list.GetCellLook(0, 1, false).crBk, kRed);
    EXPECT_TRUE(list.topLevelItem(2)->isSelected());
    EXPECT_FALSE(list.topLevelItem(0)->isSelected());
}

TEST_F(StyledListTest, CellStylesStayWithTheirColumnsWhenColumnsComeAndGo)
{
    // Column 2 moves to 3 when a column is inserted at 1, and back to 2 when that one is deleted.
    // Text, header and cell style have to make both moves together.
    list.SetItemStyle(0, 2, LIS_BGCOLOR, false);
    list.SetItemBkColor(0, 2, kRed, false);

    EXPECT_EQ(list.InsertColumn(1, "New"), 1);
    EXPECT_EQ(list.columnCount(), 4);
    EXPECT_EQ(list.GetItemText(0, 3), "a2");
    EXPECT_EQ(list.GetItemText(0, 1), "");
    EXPECT_EQ(list.GetCellLook(0, 3, false).crBk, kRed);
    EXPECT_EQ(list.headerItem()->text(3), "Col 2");

    ASSERT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 2), "a2");
    EXPECT_EQ(list.GetCellLook(0, 2, false).crBk, kRed);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_FALSE(list.DeleteColumn(3));
}

TEST_F(StyledListTest, DeletingTheOnlyColumnDeletesAllRows)
{
    // Deleting from the right keeps the remaining indices valid. The rows outlive the first two
    // deletions and go only with the last column.
    ASSERT_TRUE(list.DeleteColumn(2));
    ASSERT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetItemCount(), 3);
    ASSERT_TRUE(list.DeleteColumn(0));
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.columnCount(), 0);
}

TEST_F(StyledListTest, ColumnStylesStayWithTheirColumnWhenTheOrderChanges)
{
    list.SetColumnStyle(0, LIS_BGCOLOR, false);
    list.SetColumnBkColor(0, kBlue, false);
    // The array lists column indices from left to right, so column 2 is shown first and column 0
    // second. Styles are still addressed by column index, not by position on screen.
    const int order[] = {2, 0, 1};
    ASSERT_TRUE(list.SetColumnOrderArray(3, order));
    EXPECT_EQ(list.header()->visualIndex(2), 0);
    EXPECT_EQ(list.GetCellLook(1, 0, false).crBk, kBlue);
    EXPECT_NE(list.GetCellLook(1, 1, false).crBk, kBlue);
    // Column 0 appears twice and column 2 not at all, so this is no permutation and is refused.
    const int bad[] = {0, 0, 1};
    EXPECT_FALSE(list.SetColumnOrderArray(3, bad));
}

TEST_F(StyledListTest, BoldColumnAndItalicRowMakeABoldItalicCell)
{
    list.SetColumnStyle(1, LIS_BOLD);
    list.SetRowStyle(2, LIS_ITALIC);
    const CListCellLook look = list.GetCellLook(2, 1, false);
    ASSERT_TRUE(look.font);
    EXPECT_EQ(look.font->weight(), QFont::Bold);
    EXPECT_TRUE(look.font->italic());
    ASSERT_TRUE(list.GetCellLook(0, 1, false).font);
    EXPECT_FALSE(list.GetCellLook(0, 1, false).font->italic());
}

TEST_F(StyledListTest, PaintsTheBackgroundThatTheFlagsAllow)
{
    // Three columns of 60 take 180 pixels, so the sampled cells lie inside the grabbed viewport.
    list.resize(300, 200);
    list.SetColumnBkColor(1, kBlue);           // without 0x20: not shown
    list.SetColumnBkColor(2, kBlue);
    list.SetColumnStyle(2, LIS_BGCOLOR);
    list.SetSelectedBkColor(kRed);
    list.topLevelItem(1)->setSelected(true);
    list.SetItemStyle(1, 2, LIS_NO_ROW_STYLE); // a selected cell still takes the selected look

    const QImage image = list.viewport()->grab().toImage();
    auto colourAt = [&](int row, int column)
    {
        // Samples near the right edge at half height, clear of the short left-aligned text. The
        // rectangle is in viewport coordinates, as is the image.
        const QRect rect = list.visualRect(list.model()->index(row, column));
        return FromQColor(image.pixelColor(rect.right() - 2, rect.center().y()));
    };
    EXPECT_EQ(colourAt(0, 2), kBlue);
    EXPECT_NE(colourAt(0, 1), kBlue);
    EXPECT_EQ(colourAt(1, 0), kRed);
    EXPECT_EQ(colourAt(1, 1), kRed);
    EXPECT_EQ(colourAt(1, 2), kRed);
}
