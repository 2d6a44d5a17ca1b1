/*
 * Reads one column of every row into typed keys, sorts a copy of them and puts the list's rows
 * into that order. The constructor fills only the key field that belongs to the sort type, and
 * Compare reads the same field, so the type is fixed for the object's life. Rows added or removed
 * between construction and Sort make Sort do nothing.
 */
#include "ui/controls/CSortListCtrl.h"

#include "platform/COleDateTime.h"
#include "ui/controls/ListRowOrder.h"

#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace
{
// Dates closer than half a second are the same date.
constexpr double kHalfSecond = 0.5 / 86400.0;

// Parsing stops at the first character that is no digit: "12 files" gives 12, and "files" gives 0.
long long LeadingNumber(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Texts that are no date share one fixed value, so they sort together as 1 January 1980.
double DateValue(const std::string& text)
{
    COleDateTime value;
    if (!value.ParseDateTime(text))
        value = COleDateTime(1980, 1, 1, 0, 0, 0);
    return value.GetValue();
}

// When one text is the start of the other, the shorter comes first: "Wave" before "wave2". The
// unsigned char cast keeps tolower within its allowed range for bytes above 127.
int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename T>
int Order(T first, T second)
{
    return first == second ? 0 : (first > second ? 1 : -1);
}
} // namespace

CSortListCtrl::CSortListCtrl(QTreeWidget* pList, int nColumn, int nType)
    : m_nColumn(nColumn), m_pList(pList), m_nType(nType)
{
    // Leaves m_items empty, which Sort takes as nothing to do.
    if (!m_pList || (nType != sortNumbers && nType != sortText && nType != sortDates))
        return;
    const int count = m_pList->topLevelItemCount();
    m_items.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row)
    {
        CSortItem item;
        item.pRow = m_pList->topLevelItem(row);
        const std::string text = item.pRow->text(m_nColumn).toStdString();
        if (nType == sortNumbers)
            item.nNumber = LeadingNumber(text);
        else if (nType == sortDates)
            item.dDate = DateValue(text);
        else
            item.strText = text;
        m_items.push_back(std::move(item));
    }
}

int CSortListCtrl::Compare(const CSortItem& first, const CSortItem& second, bool bAscending) const
{
    // Descending order swaps the operands, so equal rows still compare as 0 in both directions.
    const CSortItem& a = bAscending ? first : second;
    const CSortItem& b = bAscending ? second : first;
    switch (m_nType)
    {
    case sortNumbers:
        return Order(a.nNumber, b.nNumber);
    case sortText:
        return CompareNoCase(a.strText, b.strText);
    default:
        if (std::fabs(a.dDate - b.dDate) < kHalfSecond)
            return 0;
        return a.dDate > b.dDate ? 1 : -1;
    }
}

void CSortListCtrl::Sort(bool bAscending)
{
    // The rows read at construction are the rows sorted.
    if (m_items.empty() || m_pList->topLevelItemCount() != static_cast<int>(m_items.size()))
        return;
    std::vector<CSortItem> sorted = m_items;
    // Stable, so rows with equal keys keep the order they had in the list, ascending or
    // descending.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const CSortItem& a, const CSortItem& b)
                     { return Compare(a, b, bAscending) < 0; });
    std::vector<QTreeWidgetItem*> order;
    order.reserve(sorted.size());
    for (const CSortItem& item : sorted)
        order.push_back(item.pRow);
    ReorderTopLevelItems(*m_pList, order);
}
