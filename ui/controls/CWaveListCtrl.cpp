/*
 * Keeps a found flag beside each row of a list and accepts files dropped on it. InsertItem stores
 * the flag in m_flags under the new row's index, and RowBackground looks it up there when a row is
 * painted. Dropped files go through the base class's InsertItem and get no entry, so m_flags may
 * be shorter than the list.
 */
#include "ui/controls/CWaveListCtrl.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <climits>

namespace
{
constexpr QRgb kMissingFileRed = qRgb(255, 0, 0);
// Column 4 is read through a buffer of 20 characters.
constexpr int kMaxNumberText = 19;
} // namespace

int LeadingInteger(const QString& strText)
{
    const QString str = strText.trimmed();
    int i = 0;
    bool bNegative = false;
    if (i < str.size() && (str[i] == '+' || str[i] == '-'))
        bNegative = str[i++] == '-';
    long long n = 0;
    // Stops growing at INT_MAX + 1, so long digit strings cannot overflow. The extra one is needed
    // for INT_MIN: "-2147483648" keeps its value, while "2147483648" is cut to 2147483647 below.
    for (; i < str.size() && str[i] >= '0' && str[i] <= '9'; ++i)
        n = std::min<long long>(n * 10 + (str[i].unicode() - '0'), static_cast<long long>(INT_MAX) + 1);
    if (bNegative)
        return static_cast<int>(std::max(-n, static_cast<long long>(INT_MIN)));
    return static_cast<int>(std::min(n, static_cast<long long>(INT_MAX)));
}

CWaveListCtrl::CWaveListCtrl(QWidget* pParent) : CQVListCtrl(pParent) {}

int CWaveListCtrl::InsertItem(LVITEM item, unsigned char nFlag)
{
    // The flag goes under the row count and not under item.iItem, so flags and rows match only
    // when items are appended. With 3 flags and 2 dropped rows after them, the next flag lands at
    // 5, and 3 and 4 are filled with 1.
    const auto nIndex = static_cast<size_t>(GetItemCount());
    // Rows added by a drop have no flag of their own; they count as found.
    if (m_flags.size() <= nIndex)
        m_flags.resize(nIndex + 1, 1);
    m_flags[nIndex] = nFlag;
    return CQVListCtrl::InsertItem(item);
}

bool CWaveListCtrl::GetItemInfo(int nItem, LVITEM& item) const
{
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = nItem;
    item.iSubItem = 0;
    item.stateMask = 0xFFFF;
    return GetItem(item);
}

int CWaveListCtrl::GetItemNumber(int nItem) const
{
    return LeadingInteger(GetItemText(nItem, 4).left(kMaxNumberText));
}

QColor CWaveListCtrl::RowBackground(int nItem) const
{
    // The size check comes before the lookup because dropped rows at the end may have no entry;
    // they get the normal background.
    const bool bFlagged = nItem >= 0 && static_cast<size_t>(nItem) < m_flags.size() && m_flags[nItem] == 0;
    return bFlagged ? QColor(kMissingFileRed) : CQVListCtrl::RowBackground(nItem);
}

void CWaveListCtrl::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
    else
        CQVListCtrl::dragEnterEvent(pEvent);
}

void CWaveListCtrl::dragMoveEvent(QDragMoveEvent* pEvent)
{
    // Needed as well as the enter handler, since Qt asks again on each move whether a drop is
    // welcome.
    if (pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
    else
        CQVListCtrl::dragMoveEvent(pEvent);
}

void CWaveListCtrl::dropEvent(QDropEvent* pEvent)
{
    if (!pEvent->mimeData()->hasUrls())
    {
        CQVListCtrl::dropEvent(pEvent);
        return;
    }
    QStringList paths;
    // URLs that name no local file are left out; if none remains, no row is added.
    for (const QUrl& url : pEvent->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    OnDropFiles(paths);
    pEvent->acceptProposedAction();
}

// Each file becomes a row at the end with its whole path and parameter 0.
void CWaveListCtrl::OnDropFiles(const QStringList& paths)
{
    for (const QString& strPath : paths)
    {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // Read again for each file, so the rows keep the order of the drop.
        item.iItem = GetItemCount();
        item.strText = strPath;
        item.lParam = 0;
        CQVListCtrl::InsertItem(item);
    }
}
