/*
 * Builds a file-log window around its list view and keeps the window's title and status panes in
 * step with it. PreCreateWindow picks the settings sections, then BuildBars wraps the view in a
 * container with the bars and ends in the view's Create. Later refreshes read the view's sort
 * state and folder counters, and reach the pane labels by id through one map. A count shared by
 * the frames names each one's section.
 */
#include "news/filelog/ui/CFileLogFrame.h"

#include "shell/app/CQVApp.h"
#include "news/filelog/ui/CFileLogView.h"

#include <fmt/printf.h>

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

int CFileLogFrame::s_nOpenFileLogs = 0;

CFileLogFrame::CFileLogFrame() = default;

CFileLogFrame::~CFileLogFrame()
{
    // The constructor does not count, so CountOpened has to run once for each frame to balance
    // this. With three counted, closing any one of them switches it to "Filelog2", before the
    // view's OnDestroy runs.
    --s_nOpenFileLogs;
    // The most recently opened sections are reused first: the next window opened in this one's
    // section finds its placement and its folder there together.
    SetIniSection(fmt::sprintf("Filelog%d", s_nOpenFileLogs));
    if (m_pView)
        m_pView->OnDestroy();
}

void CFileLogFrame::PreCreateWindow()
{
    SetIniFileName(theApp.m_iniCache.m_strDefaultFile);
    SetIniSection(fmt::sprintf("Filelog%d", s_nOpenFileLogs));
    SetPlacementSection(kCommonSection);
    // Comes last because it ends in the view's Create, which then finds the file and sections set.
    BuildBars();
}

void CFileLogFrame::BuildBars()
{
    // With no file-log view as the widget, no panes are made and m_pView stays null, which
    // SortText and UpdatePanes test for.
    m_pView = dynamic_cast<CFileLogView*>(widget());
    if (!m_pView)
        return;
    setWidget(nullptr);
    auto* pContainer = new QWidget;
    auto* pLayout = new QVBoxLayout(pContainer);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->setMenuBar(m_pMenuBar = new QMenuBar(pContainer));
    pLayout->addWidget(m_pToolBar = new QToolBar(pContainer));
    pLayout->addWidget(m_pView, 1);
    pLayout->addWidget(m_pStatusBar = new QStatusBar(pContainer));
    m_pStatusBar->setSizeGripEnabled(false);

    auto* pMessage = new QLabel(" ", m_pStatusBar);
    m_pStatusBar->addWidget(pMessage, 1);
    m_panes[ID_PANE_MESSAGE] = pMessage;
    // A width of 0 sets no minimum and leaves the label to its text's size.
    const std::pair<int, int> panes[] = {{ID_PANE_LENGTH, 205}, {ID_PANE_OPEN, 0},  {ID_PANE_SEARCH, 100},
                                         {ID_PANE_FOUND, 100},  {ID_PANE_FREE, 0}};
    for (const auto& [nPane, nWidth] : panes)
    {
        auto* pLabel = new QLabel(" ", m_pStatusBar);
        if (nWidth > 0)
            pLabel->setMinimumWidth(nWidth);
        m_pStatusBar->addPermanentWidget(pLabel);
        m_panes[nPane] = pLabel;
    }
    SetPaneText("00:00:00", ID_PANE_LENGTH);
    SetPaneText("0 of 0 Files Open", ID_PANE_OPEN);
    SetPaneText("Search Status: 0%", ID_PANE_SEARCH);
    SetPaneText("0 Files Found", ID_PANE_FOUND);
    SetPaneText("0000000mb Free", ID_PANE_FREE);
    setWidget(pContainer);
    m_pView->Create(this);
}

std::string CFileLogFrame::LoadCurrentFolder() const
{
    // "None" means no folder, whether it is the default or a stored value; only then is the common
    // section asked.
    std::string folder = GetIniString("CurrentDir", "None", 260);
    if (folder == "None")
        folder = theApp.m_iniCache.GetString(kCommonSection, "CurrentDir", "None", false);
    return folder == "None" ? std::string() : folder;
}

void CFileLogFrame::StoreCurrentFolder(const std::string& folder)
{
    WriteIniString("CurrentDir", folder);
    // Each window that stores overwrites this copy, so a window without a folder of its own gets
    // the one stored last.
    theApp.m_iniCache.PutString(kCommonSection, "CurrentDir", folder);
}

std::string CFileLogFrame::SortText() const
{
    if (!m_pView)
        return {};
    static const char* const kNames[] = {"Filename",       "Slug",        "Date",   "Category", "Last Time Used",
                                         "# of Times Used", "In Use By",  "Writer", "Time",     "Changed",
                                         "Who",            "Show",        "Next Broadcast File", "Attributes"};
    const int nColumn = m_pView->ShownSortColumn();
    // Column 3 ascending gives "Current Sort: Category<Ascending>"; a column outside 0..13 leaves
    // the name empty but keeps the direction.
    const std::string name = nColumn >= 0 && nColumn < 14 ? kNames[nColumn] : "";
    return "Current Sort: " + name + (m_pView->ShownSortAscending() ? "<Ascending>" : "<Descending>");
}

void CFileLogFrame::RefreshTitle()
{
    setWindowTitle(QString::fromStdString(
        fmt::sprintf("FileLog - Fennimar -  %s   -  %s", m_strIndexCaption, SortText())));
}

void CFileLogFrame::UpdatePanes()
{
    if (!m_pView)
        return;
    const CFileLogFolder& folder = m_pView->Folder();
    SetPaneText(folder.GetFolderLengthText(), ID_PANE_LENGTH);
    SetPaneText(fmt::sprintf("%d of %d Files Open", CFileLogView::OpenFileLogNotepads(), m_pView->m_nMaxEditWindows),
                ID_PANE_OPEN);
    SetPaneText(fmt::sprintf("Search Status: %u%%", static_cast<unsigned>(folder.m_nSearchPercent.load())),
                ID_PANE_SEARCH);
    SetPaneText(fmt::sprintf("%u Files Found", static_cast<unsigned>(folder.m_nFilesFound.load())), ID_PANE_FOUND);
    // During a search this pane keeps its last text, while the search counters above go on
    // updating.
    if (!m_pView->IsSearchRunning())
        SetPaneText(folder.m_strFreeSpace.empty() ? "0000000mb Free" : folder.m_strFreeSpace, ID_PANE_FREE);
}

void CFileLogFrame::SetPaneText(const std::string& text, int nPane)
{
    const auto found = m_panes.find(nPane);
    // An id without a label is ignored, so calls made before BuildBars has filled the map do
    // nothing.
    if (found != m_panes.end())
        found->second->setText(QString::fromStdString(text));
}

std::string CFileLogFrame::GetPaneText(int nPane) const
{
    const auto found = m_panes.find(nPane);
    return found == m_panes.end() ? std::string() : found->second->text().toStdString();
}

