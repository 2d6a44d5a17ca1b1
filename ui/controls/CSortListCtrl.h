#pragma once

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// Sorts the rows of a report-view list by the text of one column, read as numbers, as text
// or as dates. Made on the stack for one sort; every row keeps its own item data.
class CSortListCtrl
{
public:
    enum SortType
    {
        sortNumbers = 0,
        sortText = 1,
        sortDates = 3, // 2 and other values sort nothing
    };

    // Reads the column of every row; with an unknown type no row is touched.
    CSortListCtrl(QTreeWidget* pList, int nColumn, int nType);
    virtual ~CSortListCtrl() = default;

    void Sort(bool bAscending);

private:
    struct CSortItem
    {
        QTreeWidgetItem* pRow = nullptr;
        long long nNumber = 0; // numbers: the leading integer, 0 without one
        std::string strText;   // text
        double dDate = 0.0;    // dates: days, 1 January 1980 when the text is no date
    };

    int Compare(const CSortItem& first, const CSortItem& second, bool bAscending) const;

    int m_nColumn;
    QTreeWidget* m_pList;
    int m_nType;
    std::vector<CSortItem> m_items;
};
