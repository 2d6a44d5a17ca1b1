// The media log window: sorting, type-ahead, quick search, selection and the copy for the decks.
#include "library/ui/CWaveLogView.h"

#include "shell/app/CQVApp.h"
#include "library/IndexFields.h"
#include "library/WaveLogClipboard.h"
#include "library/WaveLogFields.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace
{
constexpr const char* kWaitForSort =
    "Please wait until the list ctrl is fully loaded\nbefore changing the sort order.\n";

// The character of a letter or digit key (the keypad's digits too), or 0.
char KeyCharacter(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<char>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
    {
        const QString text = event.text();
        return text.size() == 1 ? text.at(0).toLatin1() : static_cast<char>('a' + (key - Qt::Key_A));
    }
    return 0;
}

bool StartsWithNoCase(const std::string& text, const std::string& lowerPrefix)
{
    return text.size() >= lowerPrefix.size() && LowerCaseText(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}
} // namespace

std::string CWaveLogView::PathOfRow(int nRow) const
{
    const tagIndexStruct* pRecord = m_pIndex->GetAt(nRow);
    return pRecord ? m_strCurrentFolder + pRecord->strFileName : std::string();
}

// The commands act on the selected path: with no row selected (a folder that lists nothing) there
// is none, never the cut of a folder shown before. Until a new folder's listing is in, the rows
// still name the old folder's cuts while the current folder is already the new one: no path then.
std::vector<int> CWaveLogView::ListedSelection() const
{
    return IsListed() ? m_pList->SelectedRows() : std::vector<int>();
}

void CWaveLogView::UpdateSelectedPath()
{
    const std::vector<int> rows = ListedSelection();
    const int nRow = rows.empty() ? -1 : rows.front();
    m_strSelectedPath = nRow >= 0 && m_pIndex->GetAt(nRow) ? PathOfRow(nRow) : std::string();
}

std::string CWaveLogView::GetCurrentFileName() const
{
    const tagIndexStruct* pRecord = m_pIndex->GetAt(m_pList->FirstSelectedRow());
    return pRecord ? pRecord->strFileName : std::string();
}

void CWaveLogView::OnColumnClick(int nColumn)
{
    if (IsBusy())
    {
        ShowError(kWaitForSort, "Error");
        return;
    }
    m_bAscending = nColumn == m_nSortColumn ? !m_bAscending : true;
    m_nSortColumn = nColumn;
    m_nSortField = m_pModel->GetField(nColumn);
    AfterSort();
}

void CWaveLogView::OnSortByModifyDate()
{
    if (IsBusy())
    {
        ShowError(kWaitForSort, "Error");
        return;
    }
    m_nSortField = CWaveLogIdxData::kSortChanged;
    m_bAscending = false;
    AfterSort();
}

void CWaveLogView::AfterSort()
{
    SaveSortSettings();
    WAVE_LOG_REFRESH_REQUEST request;
    request.strFolder = m_strCurrentFolder;
    request.nSortField = m_nSortField;
    request.bAscending = m_bAscending;
    request.strFilter = m_strNameFilter;
    // The worker sorts the window's index; the list shows none meanwhile.
    m_pModel->SetIndex(nullptr);
    std::unique_ptr<CWaveLogIdxData> pIndex = std::exchange(m_pIndex, m_refresh.MakeIndex(m_strCurrentFolder));
    m_pModel->SetIndex(m_pIndex.get());
    AwaitResult(m_refresh.StartSort(std::move(pIndex), request));
}

void CWaveLogView::TypeAhead(char ch)
{
    const int nStart = std::max(0, m_pList->FirstSelectedRow());
    m_pList->DeselectAll();
    const std::string text(1, static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    const int nRows = m_pIndex->GetCount();
    m_nPendingRow = nStart;
    for (int n = 1; nRows > 0 && n <= 2 * nRows; ++n)
    {
        const int nRow = (nStart + n) % nRows;
        if (StartsWithNoCase(m_pIndex->GetAt(nRow)->strFileName, text))
        {
            m_nPendingRow = nRow;
            break;
        }
    }
    m_bPendingSelection = true;
}

bool CWaveLogView::OnKeyDown(QKeyEvent* pEvent)
{
    // The list's own copy would put the cell's text there instead of the decks' records.
    if (pEvent->matches(QKeySequence::Copy))
    {
        CopySelectionToClipboard();
        return true;
    }
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) &&
        !(pEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
    {
        OnEditSound();
        return true;
    }
    const char ch = KeyCharacter(*pEvent);
    const bool bKeypad = (pEvent->modifiers() & Qt::KeypadModifier) != 0;
    if (!ch && (bKeypad || pEvent->key() >= Qt::Key_Left))
        return false;
    const Qt::KeyboardModifiers held =
        pEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (!ch)
        return false;
    if (held)
    {
        m_bPendingSelection = false;
        return false;
    }
    if (theApp.m_bAllowMediaLogQuickSearch)
    {
        if (m_hooks.QuickSearch)
            m_hooks.QuickSearch(std::string(1, ch));
        return true;
    }
    TypeAhead(ch);
    // The list's own search by letter would move the row again.
    return true;
}

void CWaveLogView::SelectMatchingItems(const std::string& text, int nMode)
{
    const int nFallback = nMode == IQuickSearchOwner::kFileName ? std::max(0, m_pList->FirstSelectedRow()) : 0;
    m_pList->DeselectAll();
    const std::string lower = LowerCaseText(text);
    m_nPendingRow = nFallback;
    for (int nRow = 0; nRow < m_pIndex->GetCount(); ++nRow)
    {
        const tagIndexStruct& record = *m_pIndex->GetAt(nRow);
        const std::string& field = nMode == IQuickSearchOwner::kDescription ? record.strDescription
                                   : nMode == IQuickSearchOwner::kArtistOrCompany ? record.strArtist
                                                                                   : record.strFileName;
        if (StartsWithNoCase(field, lower))
        {
            m_nPendingRow = nRow;
            break;
        }
    }
    m_bPendingSelection = true;
    m_bRepaintRequest = true;
}

void CWaveLogView::CopySelectionToClipboard()
{
    std::vector<std::string> paths;
    for (int nRow : ListedSelection())
        paths.push_back(PathOfRow(nRow));
    const std::vector<uint8_t> block =
        WaveLogClipboard::BuildBlock(paths, theApp.m_bTVMode, theApp.m_bUseNewPlaylistFileFormat);
    if (block.empty())
        return;
    auto* pData = new QMimeData;
    pData->setData(WaveLogClipboard::kMimeType,
                   QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<int>(block.size())));
    QGuiApplication::clipboard()->setMimeData(pData);
    m_pCopied = pData;
}

void CWaveLogView::OnLeftButtonDown()
{
    UpdateSelectedPath();
    // A block the list copied earlier must not reach a deck for a cut the list no longer shows;
    // what others put on the clipboard is theirs.
    if (ListedSelection().empty())
    {
        if (m_pCopied && QGuiApplication::clipboard()->mimeData() == m_pCopied)
            QGuiApplication::clipboard()->clear();
        return;
    }
    CopySelectionToClipboard();
    if (theApp.m_bAllowDragDropToAutomationDecks)
        theApp.m_bMediaLogDragInProgress = true;
}

void CWaveLogView::OnLeftButtonUp(unsigned nFlags, const QPoint& screenPoint)
{
    theApp.m_nMediaLogDropFlags = nFlags;
    theApp.m_nMediaLogDropX = screenPoint.x();
    theApp.m_nMediaLogDropY = screenPoint.y();
    theApp.m_bMediaLogDragInProgress = false;
}

std::unique_ptr<QMenu> CWaveLogView::CreateContextMenu()
{
    auto pMenu = std::make_unique<QMenu>(this);
    QAction* pCopy = pMenu->addAction("&Copy\tCtrl+C");
    connect(pCopy, &QAction::triggered, this, [this] { OnCommand(ID_EDIT_COPY); });
    // Shows the name-filter dialog and lets its answer go.
    QAction* pTest = pMenu->addAction("Test");
    connect(pTest, &QAction::triggered, this, [this] { OnCommand(ID_TEST); });
    return pMenu;
}

void CWaveLogView::OnContextMenu(const QPoint& screenPoint)
{
    std::unique_ptr<QMenu> pMenu = CreateContextMenu();
    if (m_hooks.TrackPopupMenu)
        m_hooks.TrackPopupMenu(*pMenu, screenPoint);
}
