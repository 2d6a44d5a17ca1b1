/*
 * Checks a helper that sorts a list's rows by the text of one column, read as numbers, text or
 * dates. It is built over a list with a column and a type, and Sort then reorders that list in
 * place. The tests run it on a plain tree widget and on the styled list, and check both the order
 * and that the item data moved with its row.
 */
#include "ui/controls/CListCtrlStyled.h"
#include "ui/controls/CSortListCtrl.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A two-column list whose column 1 holds the texts and whose rows carry their first text as
// item data, so that each row's data can be checked after the sort.
void Fill(QTreeWidget& list, const std::vector<std::string>& texts)
{
    list.setColumnCount(2);
    for (const std::string& text : texts)
    {
        // Passing the list to the constructor appends the row and makes the list its owner.
        auto* pRow = new QTreeWidgetItem(&list);
        pRow->setText(1, QString::fromStdString(text));
        pRow->setData(0, Qt::UserRole, QString::fromStdString(text));
    }
}

std::vector<std::string> Column(const QTreeWidget& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
    {
        const QTreeWidgetItem* pRow = list.topLevelItem(i);
        // Data that no longer matches the text would mean the sort moved texts between rows
        // instead of moving whole rows.
        EXPECT_EQ(pRow->data(0, Qt::UserRole).toString(), pRow->text(1));
        texts.push_back(pRow->text(1).toStdString());
    }
    return texts;
}
} // namespace

TEST(CSortListCtrlTest, SortsNumbersTextAndDatesBothWays)
{
    struct Case
    {
        int type;
        bool ascending;
        std::vector<std::string> texts;
        std::vector<std::string> sorted;
    };
    // The expected orders show that a number is read from the start of the text: "12 KB" counts as
    // 12 and lies below "100". The empty text counts as 0, between "-4" and "3 KB".
    const std::vector<std::string> numbers = {"12 KB", "3 KB", "", "100", "-4"};
    const std::vector<std::string> words = {"beta", "Alpha", "", "alpha2"};
    // The month comes first, and the time orders entries of the same day: 09:59:59 before 10:00,
    // with or without seconds.
    const std::vector<std::string> dates = {"12/31/2024 10:00", "garbage", "1/2/1979",
                                            "12/31/2024 09:59:59"};
    const Case cases[] = {
        {CSortListCtrl::sortNumbers, true, numbers, {"-4", "", "3 KB", "12 KB", "100"}},
        {CSortListCtrl::sortNumbers, false, numbers, {"100", "12 KB", "3 KB", "", "-4"}},
        {CSortListCtrl::sortText, true, words, {"", "Alpha", "alpha2", "beta"}},
        {CSortListCtrl::sortText, false, words, {"beta", "alpha2", "Alpha", ""}},
        // Text that is no date counts as 1 January 1980.
        {CSortListCtrl::sortDates, true, dates,
         {"1/2/1979", "garbage", "12/31/2024 09:59:59", "12/31/2024 10:00"}},
        {CSortListCtrl::sortDates, false, dates,
         {"12/31/2024 10:00", "12/31/2024 09:59:59", "garbage", "1/2/1979"}},
        {2, true, words, words}, // type 2 sorts nothing
    };
    for (const Case& c : cases)
    {
        QTreeWidget list;
        Fill(list, c.texts);
        {
            // The sorter is gone before the list is read, so the order has to last without it.
            CSortListCtrl sorter(&list, 1, c.type);
            sorter.Sort(c.ascending);
        }
        EXPECT_EQ(Column(list), c.sorted) << "type " << c.type << " ascending " << c.ascending;
    }
}

TEST(CSortListCtrlTest, EmptyDateSortsAsNineteenEighty)
{
    QTreeWidget list;
    // The empty text is placed between the day before and the day after 1 January 1980, which pins
    // it to that one date.
    Fill(list, {"1/2/1980", "", "12/31/1979"});
    CSortListCtrl(&list, 1, CSortListCtrl::sortDates).Sort(true);
    EXPECT_EQ(Column(list), (std::vector<std::string>{"12/31/1979", "", "1/2/1980"}));
}

TEST(CSortListCtrlTest, StyledRowsKeepTheirItemDataAndLook)
{
    CListCtrlStyled list;
    list.InsertColumn(0, "Name");
    list.InsertColumn(1, "Size");
    const char* sizes[] = {"12 KB", "2 KB", "7 KB"};
    for (int i = 0; i < 3; ++i)
    {
        // The data 10, 11 and 12 identifies the rows after the sort. Sizes 2, 7 and 12 put row1
        // first, then row2, then row0, so the data reads 11, 12, 10.
        list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, QString("row%1").arg(i), 0, 0, 0, 10 + i);
        list.SetItemText(i, 1, sizes[i]);
    }
    // Row 0 gets the colour and ends up last, so its look is expected at row 2.
    list.SetRowStyle(0, LIS_BGCOLOR);
    list.SetRowBkColor(0, RGB(1, 2, 3));

    CSortListCtrl(&list, 1, CSortListCtrl::sortNumbers).Sort(true);
    EXPECT_EQ(list.GetItemText(0, 0), "row1");
    EXPECT_EQ(list.GetItemText(2, 0), "row0");
    EXPECT_EQ(list.GetItemData(0), 11);
    EXPECT_EQ(list.GetItemData(1), 12);
    EXPECT_EQ(list.GetItemData(2), 10);
    EXPECT_EQ(list.GetCellLook(2, 1, false).crBk, RGB(1, 2, 3));
}
