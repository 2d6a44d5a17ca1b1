/*
 * Builds and runs the browser window around its story list, which does the searching and supplies
 * the status texts. PreCreateWindow picks the ini sections and then builds the panes around the
 * one view that the template made; the list is attached last. Widths and sizes are written to the
 * window's own section and to the common one, and read back in that order. The count of open
 * browsers, which numbers the sections, and the zoom mode are shared by the browser windows. Both
 * closing and destruction end the search worker before anything else is taken down.
 */
#include "news/browser/ui/CChildFrame.h"

#include "shell/app/CQVApp.h"
#include "news/browser/BrowserLayout.h"
#include "news/browser/ui/CQVBrowserSearchButtons.h"
#include "news/browser/ui/CQVBrowserView.h"
#include "news/browser/ui/CQVDoc.h"
#include "news/browser/ui/ScriptView.h"

#include <fmt/printf.h>

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

constexpr const char* kCommon = "CommonBrowser";

// Taken from the layout when a browser window first asks for it.
int s_nZoomMode = -1;

} // namespace

int CChildFrame::s_nOpenBrowsers = 0;

CChildFrame::CChildFrame() = default;

CChildFrame::~CChildFrame()
{
    if (m_pList)
    {
        // The worker has to end before the list's state is saved and the frame detached; otherwise
        // it would still be running against a window that is being taken apart.
        m_pList->Engine().StopAndJoin();
        // Only a program that is closing remembers the browser's search, widths and sizes.
        if (theApp.m_bExitInProgress)
            m_pList->SaveState();
        m_pList->DetachFrame();
    }
    --s_nOpenBrowsers;
    // The base saves the window's state on destruction, in the section of the new count; a
    // window that never opened (no capture file) has no state to keep.
    if (m_pList && m_pList->IsOpen())
        SetIniSection(fmt::sprintf("Browser%d", s_nOpenBrowsers));
    else
        ClearIniNames();
}

void CChildFrame::PreCreateWindow()
{
    SetIniFileName(theApp.m_iniCache.m_strDefaultFile);
    // The number is the count before this window is added: the first window uses Browser0 and a
    // second one beside it Browser1. Raising the count earlier would shift every section by one.
    SetIniSection(fmt::sprintf("Browser%d", s_nOpenBrowsers));
    SetPlacementSection(kCommon);
    ++s_nOpenBrowsers;
    BuildPanes();
}

void CChildFrame::BuildPanes()
{
    // Without a view that has a document there is nothing to build on. The frame then stays empty
    // and m_pList null, which is why the other methods test it.
    auto* pGiven = qobject_cast<CView*>(widget());
    CDocument* pDoc = pGiven ? pGiven->GetDocument() : nullptr;
    if (!pDoc)
        return;
    // The template made one of the three panes; the frame makes the other two on the same
    // document. Taking the widget back leaves it without a parent until the splitter has it.
    setWidget(nullptr);
    auto* pContainer = new QWidget;
    auto* pLayout = new QVBoxLayout(pContainer);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->setMenuBar(m_pMenuBar = new QMenuBar(pContainer));
    pLayout->addWidget(m_pToolBar = new QToolBar(pContainer));
    pLayout->addWidget(m_pSplitter = new QSplitter(Qt::Vertical, pContainer), 1);
    pLayout->addWidget(m_pStatusBar = new QStatusBar(pContainer));
    m_pStatusBar->setSizeGripEnabled(false);

    // The casts show which pane the template supplied; those that give null are created below on
    // the same document, so the result is the same whichever view came first.
    auto* pButtons = dynamic_cast<CQVBrowserSearchButtons*>(pGiven);
    m_pList = dynamic_cast<CQVBrowserView*>(pGiven);
    auto* pScript = dynamic_cast<ScriptView*>(pGiven);
    if (!pButtons)
        (pButtons = new CQVBrowserSearchButtons)->SetDocument(pDoc);
    if (!m_pList)
        (m_pList = new CQVBrowserView)->SetDocument(pDoc);
    if (!pScript)
        (pScript = new ScriptView)->SetDocument(pDoc);
    // The order of adding is the order from top to bottom, and setSizes below relies on it:
    // buttons, list, script.
    m_pSplitter->addWidget(pButtons);
    m_pSplitter->addWidget(m_pList);
    m_pSplitter->addWidget(pScript);
    m_pSplitter->setChildrenCollapsible(false);

    auto* pMessage = new QLabel(" ", m_pStatusBar);
    m_pStatusBar->addWidget(pMessage, 1);
    m_panes[ID_PANE_MESSAGE] = pMessage;
    for (const auto& [nPane, nWidth] : {std::pair{ID_PANE_SORT, 147}, std::pair{ID_PANE_SEARCH, 100},
                                        std::pair{ID_PANE_FOUND, 100}})
    {
        auto* pLabel = new QLabel(" ", m_pStatusBar);
        pLabel->setMinimumWidth(nWidth);
        m_pStatusBar->addPermanentWidget(pLabel);
        m_panes[nPane] = pLabel;
    }
    setWidget(pContainer);

    int nListHeight = 0;
    int nButtonsHeight = 0;
    ReadSplitter(nListHeight, nButtonsHeight);
    // The script pane has no stored size. It gets half the list's height but at least 100: a list
    // of 300 gives 150, a list of 120 gives 100.
    m_pSplitter->setSizes({nButtonsHeight, nListHeight, std::max(100, nListHeight / 2)});
    // Comes last, so that the list finds the splitter, bars and status panes already in place when
    // it receives the frame.
    m_pList->Create(this);
}

std::string CChildFrame::ReadBoth(const std::string& key) const
{
    // "None" stands for a missing key, so a window without a value of its own falls back to what
    // any browser window saved last.
    const std::string own = GetIniString(key, "None", 256);
    if (own != "None")
        return own;
    return theApp.m_iniCache.GetString(kCommon, key, "None", false);
}

bool CChildFrame::ReadColumns(std::array<int, 4>& widths) const
{
    return BrowserLayout::ParseColumns(ReadBoth("Columns"), widths);
}

void CChildFrame::SaveColumns(const std::array<int, 4>& widths)
{
    // Widths that do not fit are dropped whole, and both sections keep their earlier values.
    if (!BrowserLayout::ColumnsFit(widths, BrowserLayout::kMaxSize))
        return;
    const std::string text = BrowserLayout::FormatColumns(widths);
    WriteIniString("Columns", text);
    theApp.m_iniCache.PutString(kCommon, "Columns", text);
}

void CChildFrame::ReadSplitter(int& nListHeight, int& nButtonsHeight) const
{
    // The default of -1 marks a missing value; any negative one leads to the common section and
    // from there to the built-in default.
    nListHeight = GetIniInt("Splitter", -1);
    if (nListHeight < 0)
        nListHeight = theApp.m_iniCache.GetInt(kCommon, "Splitter", BrowserLayout::kDefaultListHeight, false);
    nListHeight = BrowserLayout::ListHeight(nListHeight);
    nButtonsHeight = BrowserLayout::ButtonsHeight(
        theApp.m_iniCache.GetInt(kCommon, "SplitterButtons", BrowserLayout::kDefaultButtonsHeight, false));
}

void CChildFrame::SaveSplitter(int nListHeight, int nButtonsHeight)
{
    if (nListHeight > BrowserLayout::kMaxSize || nButtonsHeight > BrowserLayout::kMaxSize)
        return;
    WriteIniString("Splitter", std::to_string(nListHeight));
    theApp.m_iniCache.PutInt(kCommon, "Splitter", nListHeight);
    // The button bar's height goes only into the common section, the one place where ReadSplitter
    // looks for it.
    theApp.m_iniCache.PutInt(kCommon, "SplitterButtons", BrowserLayout::SavedButtonsHeight(nButtonsHeight));
}

void CChildFrame::SaveSearch(int nPosition, const std::string& word, int nIndex)
{
    // Other positions write no second value, so an older "2Search" stays in the file and means
    // something only together with positions 0 to 3.
    WriteIniString("Search", std::to_string(nPosition));
    if (nPosition == 0 || nPosition == 1)
        WriteIniString("2Search", std::to_string(nIndex));
    else if (nPosition == 2 || nPosition == 3)
        WriteIniString("2Search", word.substr(0, 20));
}

void CChildFrame::SetPaneText(const std::string& text, int nPane)
{
    const auto found = m_panes.find(nPane);
    // An unknown number is ignored, as is every number before BuildPanes has filled the map.
    if (found != m_panes.end())
        found->second->setText(QString::fromStdString(text));
}

std::string CChildFrame::GetPaneText(int nPane) const
{
    const auto found = m_panes.find(nPane);
    return found == m_panes.end() ? std::string() : found->second->text().toStdString();
}

void CChildFrame::UpdateStatusPanes()
{
    if (!m_pList)
        return;
    const CQVBrowserList& list = m_pList->Engine();
    SetPaneText(fmt::sprintf("%d Stories Found", m_pList->GetShownCount()), ID_PANE_FOUND);
    SetPaneText(list.IsSearching() ? fmt::sprintf("Search Status: %d%%", list.GetProgress())
                                   : (m_pList->IsTimerRunning() ? "Auto-Update: On" : "Auto-Update: Off"),
                ID_PANE_SEARCH);
    static const char* const kColumns[4] = {"Headline", "Category", "Priority", "Date/Time"};
    const int nColumn = list.GetSortColumn();
    // Columns 0 to 2 have their own names; any other number, such as 3 or -1, is shown as
    // "Date/Time", which also keeps the index inside the table.
    SetPaneText(fmt::sprintf("Sort: %s %s", kColumns[nColumn >= 0 && nColumn < 3 ? nColumn : 3],
                             list.IsAscending() ? "<Ascending>" : "<Descending>"),
                ID_PANE_SORT);
}

int CChildFrame::GetZoomMode()
{
    // The layout is asked only while the value is still -1. After that the mode changes through
    // SetZoomMode alone, for all browser windows together.
    if (s_nZoomMode < 0)
        s_nZoomMode = IsArrangedLayout() ? 1 : 0;
    return s_nZoomMode;
}

void CChildFrame::SetZoomMode(int nZoomMode)
{
    s_nZoomMode = nZoomMode;
}

void CChildFrame::CloseBrowser()
{
    // close() runs closeEvent before it returns, so the flag covers just this one close and a
    // later click on the close box is again subject to the layout.
    m_bClosingBrowser = true;
    close();
    m_bClosingBrowser = false;
}

void CChildFrame::closeEvent(QCloseEvent* pEvent)
{
    // Tested before the worker is stopped, so that a refused close leaves a running search alone.
    if (!m_bClosingBrowser && RefusedByLayout(pEvent))
        return;
    // The window goes only once its search worker has ended.
    if (m_pList)
        m_pList->Engine().StopAndJoin();
    CPersisIniMDIChildWnd::closeEvent(pEvent);
}
