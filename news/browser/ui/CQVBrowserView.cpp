/*
 * Drives the wire browser's story list: a table whose cells are read from the list engine as they
 * are drawn, with the menus, keys and toolbar around it. A search runs in the engine, which posts
 * progress messages; these come back through the view's event handler and raise the count of shown
 * matches. Selecting a row stores its slot as the document's current story and updates the
 * document's views, and the same selection code decides whether the auto-update timer runs. The
 * story viewer is opened from here and sends its previous, next and closed messages back. The
 * document must be attached and Create must have succeeded before a search is started.
 */
#include "news/browser/ui/CQVBrowserView.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "core/settings/IniValueText.h"
#include "core/Windows1252.h"
#include "news/browser/BrowserLayout.h"
#include "news/browser/ui/BrowserHooks.h"
#include "news/browser/ui/CChildFrame.h"
#include "news/browser/ui/CPopViewer.h"
#include "news/browser/ui/CQVBrowserSearchButtons.h"
#include "news/browser/ui/ScriptView.h"
#include "news/browser/ui/SearchDialogs.h"
#include "ui/AppMessage.h"

#include <fmt/printf.h>

#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// N rows whose texts come from the list engine when a row is drawn.
class CBrowserListModel : public QAbstractTableModel
{
public:
    // The model keeps a reference to the engine and copies nothing, so a change in the engine
    // shows up at the next repaint without the model being filled again.
    explicit CBrowserListModel(const CQVBrowserList& list, QObject* pParent) : QAbstractTableModel(pParent), m_list(list)
    {
    }
    // The row count is the ring's size, not the number of matches, so a search never inserts or
    // removes rows. Code that moves the selection must therefore check m_nShownCount itself.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_list.GetRingSize(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int nRole) const override
    {
        if (nRole != Qt::DisplayRole || !index.isValid())
            return {};
        // Story text is held in Windows-1252, while fromStdString expects UTF-8. Without the
        // conversion, accented letters and curly quotes would come out wrong.
        return QString::fromStdString(Windows1252ToUtf8(m_list.RowText(index.row(), index.column())));
    }
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override
    {
        static const char* const kTitles[4] = {"Headline", "Category", "Priority", "Date/Time"};
        if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole || nSection < 0 || nSection > 3)
            return {};
        return QString(kTitles[nSection]);
    }
    // Announces changed contents for the whole table instead of resetting the model, so the
    // selected row and the scroll position survive each progress message.
    void RowsChanged() { emit dataChanged(index(0, 0), index(rowCount() - 1, 3)); }

private:
    const CQVBrowserList& m_list;
};

namespace
{

// Converts a Qt font to the stored form, where a negative height means character height in pixels.
// A font set in points reports a pixel size of -1, so its ascent plus descent is used: 12 and 3
// are stored as -15.
LOGFONT LogFontOf(const QFont& font)
{
    LOGFONT stored;
    const int nPixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).ascent() + QFontMetrics(font).descent();
    stored.lfHeight = -nPixels;
    stored.lfWeight = font.weight();
    stored.lfItalic = font.italic() ? 1 : 0;
    stored.lfUnderline = font.underline() ? 1 : 0;
    stored.lfStrikeOut = font.strikeOut() ? 1 : 0;
    SetLogFontFaceName(stored, font.family().toStdString());
    return stored;
}

} // namespace

// The engine is created in the initialiser list because the table model made in the body binds a
// reference to it.
CQVBrowserView::CQVBrowserView()
    : m_pList(std::make_unique<CQVBrowserList>(theApp.m_nWireRingSize, theApp.m_nWireShareMode))
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTable = new QTableView(this));
    m_pTable->setModel(m_pModel = new CBrowserListModel(*m_pList, this));
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 2);
    m_pTable->setShowGrid(true);
    m_pTable->setWordWrap(false);
    m_pTable->horizontalHeader()->setSectionsClickable(true);
    connect(m_pTable->horizontalHeader(), &QHeaderView::sectionClicked, this, &CQVBrowserView::SortByColumn);
    connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CQVBrowserView::OnSelectionChanged);
    connect(m_pTable, &QAbstractItemView::activated, this, [this] { ShowStory(true); });
    m_timer.setInterval(kTimerPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimerTick(theApp.m_clock.Tick()); });
    // Progress is posted as a message rather than handled in the callback, so OnProgress runs from
    // this view's event handling and not in the middle of the engine's work.
    m_pList->SetProgressPoster([this] { PostAppMessage(this, WM_SEARCH_PROGRESS); });
}

// The engine's progress callback holds a pointer to this view, so the search has to end before the
// view's members go away.
CQVBrowserView::~CQVBrowserView()
{
    m_pList->StopAndJoin();
}

// Opens the capture file first and gives up with false if that fails, before any column or command
// is set up. Two kinds of failure show a message; any other result that is not kOpened fails
// silently.
bool CQVBrowserView::Create(CChildFrame* pFrame)
{
    m_pFrame = pFrame;
    const STATION_CONFIG& config = theApp.m_stationConfig;
    const int nResult = m_pList->Open(config);
    if (nResult == CQVBrowserList::kNoMemory)
        BROWSER_HOOKS::Get().MessageBox("Unable to allocate memory for capture file");
    else if (nResult == CQVBrowserList::kNoCaptureFile)
        BROWSER_HOOKS::Get().MessageBox(fmt::sprintf(
            "Unable to open or locate the capture file: %s\nPlease check the \"f\" configuration line in your "
            "$config.qv file\nlocated at: %s$CONFIG.QV",
            config.values.szCapturePath, config.szUserFolder));
    m_bOpen = nResult == CQVBrowserList::kOpened;
    if (!m_bOpen)
        return false;
    // The user's searches file as the program chose it at start-up (where the standard one is
    // copied under the search lockdown); the home folder's when it chose none.
    m_pList->Search().SetFilePath(theApp.m_strSearchFile.empty() ? std::string(config.szHomeFolder) + "$search2.dat"
                                                                 : theApp.m_strSearchFile);

    // The array holds the default widths before ReadColumns is given it.
    std::array<int, 4> widths = BrowserLayout::kDefaultColumns;
    pFrame->ReadColumns(widths);
    for (int i = 0; i < 4; ++i)
        m_pTable->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
    // Noting the widths just applied keeps the first timer tick from writing the same values back.
    m_savedColumns = widths;

    BuildCommands(pFrame);
    return true;
}

// Builds one action per command and files it in m_actions by ID. The toolbar, the context menu and
// UpdateCommandStates reach commands through that map, so enabling or disabling an action there
// takes effect wherever it is used.
void CQVBrowserView::BuildCommands(CChildFrame* pFrame)
{
    QWidget* pKeys = pFrame->widget();
    QMenuBar* pMenuBar = pFrame->GetMenuBar();
    QMenu* pFile = pMenuBar->addMenu("&File");
    QMenu* pSetup = pMenuBar->addMenu("&Setup");
    QMenu* pHelp = pMenuBar->addMenu("&Help");
    const auto command = [this, pKeys](int nId, const char* text, const QKeySequence& keys, QMenu* pMenu,
                                       std::function<void()> handler) {
        auto* pAction = new QAction(text, pKeys);
        pAction->setShortcut(keys);
        // The key works while the focus is inside this frame's widget. Other windows, such as the
        // story viewer, can then use the same keys without the shortcuts becoming ambiguous.
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(pAction, &QAction::triggered, this, handler);
        pKeys->addAction(pAction);
        // A command given no menu still gets its key and can still go on the toolbar.
        if (pMenu)
            pMenu->addAction(pAction);
        m_actions[nId] = pAction;
        return pAction;
    };
    // The handlers capture this pointer and the Double Space entry dereferences it right here, so
    // the document must already be attached when Create runs.
    CQVDoc* pDoc = GetDoc();
    command(ID_SEARCH, "S&earch...", QKeySequence(Qt::Key_F2), pFile, [this] { OpenSearchDialog(-1); });
    command(ID_ALL_STORIES, "All Stories", QKeySequence(Qt::Key_F3), nullptr, [this] { ShowAllStories(); });
    // F3 shows all stories; this entry updates, so it shows no key.
    pFile->addAction("&All Stories ...", this, [this] { UpdateNow(); });
    command(ID_UPDATE, "&Update...", QKeySequence(Qt::ALT | Qt::Key_U), pFile, [this] { UpdateNow(); });
    command(CQVDoc::ID_FILE_SAVE, "&Save...", QKeySequence(Qt::Key_F4), pFile, [pDoc] { pDoc->OnFileSave(); });
    command(ID_PRINT, "&Print Story ...", QKeySequence(Qt::Key_F5), pFile, [this, pDoc] {
        // From the script pane the story prints there; from the list through the story viewer.
        if (ScriptView* pScript = pDoc->Script(); pScript && pScript->GetEdit()->hasFocus())
            pScript->OnPrint();
        else
            PrintThroughViewer();
    });
    command(CQVDoc::ID_ARCHIVE, "Archive Story ...", QKeySequence(Qt::Key_F6), pFile, [pDoc] { pDoc->OnArchive(); });
    command(ID_RIP_AND_READ, "&Rip + Read ...", QKeySequence(Qt::ALT | Qt::Key_P), pFile, [pDoc] {
        if (pDoc->Script())
            pDoc->Script()->RipAndRead();
    });
    command(ID_OPEN_IN_NOTEPAD, "Open in New Notepad", QKeySequence(), nullptr, [this] { ShowStory(true); });
    command(ID_FILE_LOG, "File Log", QKeySequence(Qt::Key_F9), nullptr, [] {
        // A zero timer puts the command off until control is back in the event loop, after the
        // action's trigger has finished.
        QTimer::singleShot(0, [] { theApp.OnCommand(ID_FILELOG); });
    });
    command(ID_NOTEPAD, "Notepad", QKeySequence(), nullptr, [] {
        if (theApp.m_pMainWnd)
            SendAppMessage(theApp.m_pMainWnd, CMainFrame::WM_SWITCH);
    });
    command(ID_SPLIT, "Split with Notepad", QKeySequence(), nullptr, [] {
        if (auto* pMain = qobject_cast<CMainFrame*>(theApp.m_pMainWnd))
            pMain->OnZoomSplitNotepad();
    });
    // The four IDs must stay consecutive: search 3 gets ID_QUICK_SEARCH_1 + 2 and Ctrl+Shift+3,
    // and OnCommand turns the ID back into 3 by the same arithmetic.
    for (int k = 1; k <= 4; ++k)
        command(ID_QUICK_SEARCH_1 + k - 1, fmt::sprintf("Quick Search %d", k).c_str(),
                QKeySequence(Qt::CTRL | Qt::SHIFT | (Qt::Key_0 + k)), nullptr, [this, k] { QuickSearch(k); });
    pFile->addSeparator();
    command(CPersisIniMDIChildWnd::ID_FILE_CLOSE, "Close Browser ...", QKeySequence(Qt::Key_Escape), pFile,
            [pFrame] { pFrame->CloseBrowser(); });
    command(CQVDoc::ID_FONTS, "&Fonts", QKeySequence(), pSetup, [pDoc] { pDoc->OnFonts(); });
    QAction* pDouble = command(ScriptView::ID_DOUBLE_SPACE, "&Double Space", QKeySequence(), pSetup, [pDoc] {
        if (pDoc->Script())
            pDoc->Script()->OnDoubleSpace();
    });
    pDouble->setCheckable(true);
    pDouble->setChecked(pDoc->Script() && pDoc->Script()->IsDoubleSpace());
    command(ID_HELP, "&Browser Help", QKeySequence(), pHelp, [] { theApp.m_uiHooks.ShowHelpTopic("Browser"); });

    // Each ID listed here must have been registered above, because indexing the map with an
    // unknown one would insert a null action and hand it to the toolbar.
    for (int nId : std::initializer_list<int>{ID_UPDATE, ID_SEARCH, ID_ALL_STORIES, CQVDoc::ID_FILE_SAVE, ID_PRINT, CQVDoc::ID_ARCHIVE,
                    ID_NOTEPAD, ID_SPLIT, ID_FILE_LOG, ID_RIP_AND_READ, ID_QUICK_SEARCH_1, ID_QUICK_SEARCH_1 + 1,
                    ID_QUICK_SEARCH_1 + 2, ID_QUICK_SEARCH_1 + 3})
        pFrame->GetToolBar()->addAction(m_actions[nId]);

    m_pTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        const std::pair<int, const char*> items[] = {{ID_UPDATE, "Show All Stories"},
                                                     {ID_RIP_AND_READ, "Rip+Read"},
                                                     {ID_OPEN_IN_NOTEPAD, "Open in New Notepad"},
                                                     {CQVDoc::ID_FILE_SAVE, "Save Story to File"},
                                                     {ID_PRINT, "Print Story"}};
        for (const auto& [nId, text] : items)
        {
            QAction* pItem = menu.addAction(text, m_actions[nId], &QAction::trigger);
            // The menu items are separate actions that trigger the shared ones, so the enabled
            // state has to be copied each time the menu is built.
            pItem->setEnabled(m_actions[nId]->isEnabled());
        }
        menu.exec(m_pTable->viewport()->mapToGlobal(at));
    });
    UpdateCommandStates();
}

// Run at the end of BuildCommands and after each change of current story. Save needs both its
// permission and a story, print and Rip + Read need just a story, and archive and the file log
// depend on settings alone.
void CQVBrowserView::UpdateCommandStates()
{
    const bool bStory = GetDoc() && GetDoc()->m_nCurrentStory >= 0;
    const auto enable = [this](int nId, bool bOn) {
        // Looking the ID up with find, not with the index operator, avoids adding empty entries to
        // the map.
        if (const auto found = m_actions.find(nId); found != m_actions.end())
            found->second->setEnabled(bOn);
    };
    enable(CQVDoc::ID_FILE_SAVE, theApp.m_nAllowF4Save != 0 && bStory);
    enable(ID_PRINT, bStory);
    enable(ID_RIP_AND_READ, bStory);
    enable(CQVDoc::ID_ARCHIVE, theApp.m_nAllowF6Archive != 0);
    enable(ID_FILE_LOG, theApp.m_nAllowF9Filelog != 0 &&
                            theApp.m_iniCache.GetAltBool("Fennimar32 - Vorlund32", "AllowFileLogBtn", true, false));
}

void CQVBrowserView::OnInitialUpdate()
{
    StartAutoUpdateTimer();
    ShowAllStories();
    RefreshButtons();
}

void CQVBrowserView::OnUpdate()
{
    CQVDoc* pDoc = GetDoc();
    if (pDoc && pDoc->m_bFontChanged && pDoc->m_bHasFont)
    {
        // Clearing the flag makes this a one-time step. OnUpdate also runs for story changes,
        // which would otherwise set and save the font again each time.
        pDoc->m_bFontChanged = false;
        m_pTable->setFont(pDoc->m_font);
        m_pTable->verticalHeader()->setDefaultSectionSize(QFontMetrics(pDoc->m_font).height() + 2);
        if (m_pFrame)
            m_pFrame->SaveFont(LogFontOf(pDoc->m_font), "CommonBrowser");
    }
}

bool CQVBrowserView::OnCommand(int nId)
{
    switch (nId)
    {
    case ID_SEARCH: OpenSearchDialog(-1); return true;
    case ID_ALL_STORIES: ShowAllStories(); return true;
    case ID_UPDATE: UpdateNow(); return true;
    case CQVDoc::ID_ARCHIVE:
        // Also what the story viewer's Archive sends here.
        if (theApp.m_nAllowF6Archive != 0 && GetDoc())
            GetDoc()->OnArchive();
        return true;
    case ID_OPEN_IN_NOTEPAD: ShowStory(true); return true;
    case ID_PRINT: return true; // printing from the list goes through the story viewer
    case ID_HELP: theApp.m_uiHooks.ShowHelpTopic("Browser"); return true;
    default:
        if (nId >= ID_QUICK_SEARCH_1 && nId < ID_QUICK_SEARCH_1 + 4)
        {
            QuickSearch(nId - ID_QUICK_SEARCH_1 + 1);
            return true;
        }
        return false;
    }
}

void CQVBrowserView::RefreshRows()
{
    m_pModel->RowsChanged();
    if (m_pFrame)
        m_pFrame->UpdateStatusPanes();
}

// Stops the timer for as long as a dialog is open. Pauses may nest: a second one raises the depth
// to 2, and the timer waits until both are gone. A null view is accepted and does nothing.
CQVBrowserView::CDialogPause::CDialogPause(CQVBrowserView* pView) : m_pView(pView)
{
    if (!m_pView)
        return;
    ++m_pView->m_nDialogDepth;
    m_pView->m_timer.stop();
}

// m_bTimerRunning is left alone by the constructor, so it still tells here whether auto-update is
// wanted. If it was cleared in the meantime, the timer stays stopped.
CQVBrowserView::CDialogPause::~CDialogPause()
{
    if (m_pView && --m_pView->m_nDialogDepth == 0 && m_pView->m_bTimerRunning)
        m_pView->m_timer.start();
}

void CQVBrowserView::RefreshButtons()
{
    if (CQVBrowserSearchButtons* pButtons = GetDoc()->Buttons())
        pButtons->Refresh();
}

// Starts the engine on its current criteria and resets what the view knows. The zero count lets
// OnProgress recognise the first matches, and the -1 makes OnSelectionChanged treat row 0 as new
// even when it was already selected.
void CQVBrowserView::StartSearch()
{
    m_timer.stop();
    m_bTimerRunning = false;
    m_pList->StartSearch();
    m_nShownCount = 0;
    m_nLastSelected = -1;
    SelectRow(0);
    RefreshRows();
    GetDoc()->UpdateAllViews();
}

// Clears the remembered search position, word and table index first, so SaveState records that no
// search is chosen. The engine is stopped before it is switched to listing everything.
void CQVBrowserView::ShowAllStories()
{
    m_nListPosition = -1;
    m_nTableIndex = -1;
    m_strWord.clear();
    SetBrowserTitle("ALL STORIES");
    m_pList->StopAndJoin();
    m_pList->SetAllStories(true);
    m_pList->SetClearCachedResults();
    StartSearch();
}

// Lets the user choose a search, with nIndex as the zero-based starting position or -1 for none,
// and returns true when one was accepted. The engine is stopped first because the dialog works on
// the same search object that the engine matches with.
bool CQVBrowserView::OpenSearchDialog(int nIndex)
{
    // This has to be read before StopAndJoin, which ends the search. It tells the cancel path
    // whether there is something to start again.
    const bool bWasSearching = m_pList->IsSearching();
    m_pList->StopAndJoin();
    CWireSearch& search = m_pList->Search();
    // The dialogs load and edit searches in this object: a cancelled choice leaves the running
    // search as it was.
    const WIRE_SEARCH_RECORD running = search.Search();
    CSearch dialog(search, this);
    dialog.m_nInitialPosition = nIndex;
    int nResult = QDialog::Rejected;
    {
        // The inner block ends the pause as soon as the dialog closes, before its result is acted
        // on.
        CDialogPause pause(this);
        nResult = BROWSER_HOOKS::Get().RunDialog(dialog);
    }
    // Search Options may have added, renamed or deleted searches even when cancelled.
    RefreshButtons();
    if (nResult != QDialog::Accepted)
    {
        search.Search() = running;
        // Only a search that the dialog interrupted is run again. Finished results are still valid
        // and stay as they are.
        if (bWasSearching)
            StartSearch();
        return false;
    }
    // Stories that arrive later are matched against the chosen search, not listed all.
    m_pList->SetAllStories(false);
    m_pList->SetClearCachedResults();
    // With an empty store there is nothing to match, so no search starts, but the choice and the
    // title are still recorded below.
    if (m_pList->Store().GetCount() > 0)
    {
        if (m_pFrame)
            m_pFrame->SetPaneText(" ", CChildFrame::ID_PANE_MESSAGE);
        GetDoc()->m_nCurrentStory = -1;
        StartSearch();
    }
    m_nListPosition = dialog.m_nPosition;
    m_nTableIndex = dialog.m_nChosenIndex;
    m_strWord = dialog.m_strWord;
    SetBrowserTitle(dialog.m_strResultName);
    return true;
}

// Repeats the current search from scratch, since neither the criteria nor the all-stories mode is
// touched. Setting the title to the same name again brings its time up to date.
void CQVBrowserView::UpdateNow()
{
    m_pList->SetClearCachedResults();
    StartSearch();
    StartAutoUpdateTimer();
    SetBrowserTitle(m_strResultName);
}

// The setting counts from 1 and the dialog from 0: a stored 6 opens position 5, and 0 or a
// negative value is raised to position 0.
void CQVBrowserView::QuickSearch(int k)
{
    const int nValue = theApp.m_iniCache.GetInt("CommonBrowser", fmt::sprintf("QuickSearchIndex%d", k), k, true);
    OpenSearchDialog(std::max(0, nValue - 1));
}

// Does nothing while the engine reports its timer as stopped; OnProgress tries again once the
// search has ended. Each successful start also begins a new waiting period.
void CQVBrowserView::StartAutoUpdateTimer()
{
    if (m_pList->IsTimerStopped())
        return;
    m_timer.start();
    m_nLastUpdate = theApp.m_clock.Tick();
    m_bTimerRunning = true;
    if (m_pFrame)
        m_pFrame->UpdateStatusPanes();
}

// Updates the list when it is due, then saves the column widths and splitter sizes if the user has
// changed them. Saving from the timer spares a handler for every drag step.
void CQVBrowserView::OnTimerTick(uint64_t nNowMs)
{
    // StartAutoUpdateTimer does not look at the dialog depth, so a late progress message can start
    // the timer while a dialog is open. This check keeps such a tick from starting a search.
    if (IsPausedForDialog())
        return;
    const CONFIG_FILE_VALUES& values = theApp.m_stationConfig.values;
    // The difference is unsigned, so a clock value below the last update counts as 0 instead of
    // wrapping to a huge wait.
    const uint64_t nElapsedMs = nNowMs > m_nLastUpdate ? nNowMs - m_nLastUpdate : 0;
    if (values.bWireAutoUpdate && SelectedRow() == 0 &&
        nElapsedMs / 1000 > static_cast<uint64_t>(std::max(0, values.nWireAutoUpdateSeconds)))
    {
        UpdateNow();
        // UpdateNow sets this time only when the timer start is accepted. Setting it here begins
        // the new period in either case.
        m_nLastUpdate = nNowMs;
    }
    if (!m_pFrame)
        return;
    const std::array<int, 4> widths = ColumnWidths();
    // Widths that do not fit are not saved and m_savedColumns keeps its old value, so they are
    // checked again on the next tick.
    if (widths != m_savedColumns && BrowserLayout::ColumnsFit(widths, 2000))
    {
        m_pFrame->SaveColumns(widths);
        m_savedColumns = widths;
    }
    const QList<int> sizes = m_pFrame->GetSplitter()->sizes();
    // The second pane's size goes first, matching the argument order of SaveSplitter here and in
    // SaveState. value() gives 0 for a pane that does not exist.
    const std::array<int, 2> splitter = {sizes.value(1), sizes.value(0)};
    if (splitter != m_savedSplitter)
    {
        m_pFrame->SaveSplitter(splitter[0], splitter[1]);
        m_savedSplitter = splitter;
    }
}

// Writes the layout and the chosen search without comparing them with what was saved before, which
// also catches changes made since the last tick.
void CQVBrowserView::SaveState()
{
    if (!m_pFrame)
        return;
    const std::array<int, 4> widths = ColumnWidths();
    if (BrowserLayout::ColumnsFit(widths, 2000))
        m_pFrame->SaveColumns(widths);
    m_pFrame->SaveSearch(m_nListPosition, m_strWord, m_nTableIndex);
    if (GetDoc() && GetDoc()->m_bHasFont)
        m_pFrame->SaveFont(LogFontOf(GetDoc()->m_font), "CommonBrowser");
    const QList<int> sizes = m_pFrame->GetSplitter()->sizes();
    m_pFrame->SaveSplitter(sizes.value(1), sizes.value(0));
}

std::array<int, 4> CQVBrowserView::ColumnWidths() const
{
    return {m_pTable->columnWidth(0), m_pTable->columnWidth(1), m_pTable->columnWidth(2), m_pTable->columnWidth(3)};
}

void CQVBrowserView::SetBrowserTitle(const std::string& title)
{
    // The name is kept so that UpdateNow can build the title again with a new time.
    m_strResultName = title;
    const CTime now = theApp.m_clock.Now();
    // Only the time of day is filled in; the date fields stay zero and must not be used for the
    // title.
    std::tm at{};
    at.tm_hour = now.GetHour();
    at.tm_min = now.GetMinute();
    at.tm_sec = now.GetSecond();
    if (m_pFrame)
        m_pFrame->setWindowTitle(QString::fromStdString(Windows1252ToUtf8(BrowserLayout::Title(title, at))));
}

void CQVBrowserView::SortByColumn(int nColumn)
{
    m_pList->SortByColumn(nColumn);
    RefreshRows();
    // Sorting leaves the selected row number alone, so Qt reports no selection change, yet another
    // story may now stand in that row. The explicit call picks it up.
    OnSelectionChanged();
}

void CQVBrowserView::SelectRow(int nRow)
{
    m_pTable->selectRow(nRow);
    m_pTable->scrollTo(m_pModel->index(nRow, 0));
    // Selecting a row that is already selected emits no signal, so the handler is called directly.
    // If the signal did fire, the repeated call finds the same row and story and stops early.
    OnSelectionChanged();
}

int CQVBrowserView::SelectedRow() const
{
    const QModelIndexList rows = m_pTable->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

bool CQVBrowserView::event(QEvent* pEvent)
{
    if (pEvent->type() == CAppMessageEvent::EventType())
    {
        const uint32_t nMessage = static_cast<CAppMessageEvent*>(pEvent)->m_message;
        const int nRow = SelectedRow();
        switch (nMessage)
        {
        case WM_SEARCH_PROGRESS: OnProgress(); return true;
        case CPopViewerView::WM_VIEWER_NEXT:
            m_bFollowViewer = true;
            // The limit is the match count, because the table has empty rows beyond it. With 5
            // matches, row 3 moves to row 4 and row 4 stays. With nothing selected, -1 + 1 is 0,
            // so row 0 is taken if there is a match.
            if (nRow + 1 < m_nShownCount)
                SelectRow(nRow < 0 ? 0 : nRow + 1);
            return true;
        case CPopViewerView::WM_VIEWER_PREVIOUS:
            m_bFollowViewer = true;
            if (nRow > 0)
                SelectRow(nRow - 1);
            return true;
        case CPopViewerView::WM_VIEWER_CLOSED: m_pViewer = nullptr; return true;
        default: break;
        }
    }
    return CBrowserPane::event(pEvent);
}

void CQVBrowserView::OnProgress()
{
    const int nCount = m_pList->GetMatchCount();
    if (nCount != m_nShownCount)
    {
        const int nOld = m_nShownCount;
        // The count must be stored before OnSelectionChanged runs, because ShowStory refuses to
        // show anything while it is 0.
        m_nShownCount = nCount;
        if (nOld == 0)
            OnSelectionChanged();
        m_pModel->RowsChanged();
    }
    // Auto-update stays off during a search and is picked up again here by the progress message
    // that finds it finished.
    if (!m_pList->IsSearching() && !m_pList->IsTimerStopped() && !m_bTimerRunning)
        StartAutoUpdateTimer();
    if (m_pFrame)
        m_pFrame->UpdateStatusPanes();
}

// Turns the selected row into the document's current story. Row 0 or no selection lets auto-update
// run; a lower row holds it. The views are updated after the story is stored, since they read it
// from the document.
void CQVBrowserView::OnSelectionChanged()
{
    const int nRow = SelectedRow();
    if (!m_bTimerRunning && nRow <= 0)
        StartAutoUpdateTimer();
    else if (nRow > 0)
    {
        // Auto-update waits while older stories are read.
        m_timer.stop();
        m_bTimerRunning = false;
        if (m_pFrame)
            m_pFrame->UpdateStatusPanes();
    }
    CQVDoc* pDoc = GetDoc();
    const uint16_t nSlot = m_pList->SlotOfRow(nRow);
    const int nStory = nSlot == kWireNoSlot ? -1 : nSlot;
    // Both row and story are compared, because a sort or a new search can put another story in the
    // same row.
    if (!pDoc || (nRow == m_nLastSelected && nStory == pDoc->m_nCurrentStory))
        return;
    m_nLastSelected = nRow;
    pDoc->m_nCurrentStory = nStory;
    if (m_pFrame && nStory >= 0)
        m_pFrame->SetPaneText(fmt::sprintf("Text showing for %s", Windows1252ToUtf8(m_pList->Store().GetSlug(nSlot))),
                              CChildFrame::ID_PANE_MESSAGE);
    pDoc->UpdateAllViews();
    UpdateCommandStates();
    // The viewer follows when it asked for the next or previous story itself. A plain click in the
    // list leaves it on the story it shows.
    if (m_pViewer && m_bFollowViewer)
        ShowStory(false);
}

// Sends the current story to the viewer, opening one if there is none. Without a current story or
// any match it returns and leaves an open viewer unchanged.
void CQVBrowserView::ShowStory(bool bBringForward)
{
    CQVDoc* pDoc = GetDoc();
    if (!pDoc || pDoc->m_nCurrentStory < 0 || m_nShownCount == 0)
        return;
    if (!m_pViewer)
    {
        if (!theApp.m_pStoryViewerTemplate)
            return;
        if (m_pFrame)
            CPopViewerFrame::RememberPlacement(m_pFrame->TakeWindowPlacement());
        auto* pViewerDoc = dynamic_cast<CPopViewerDoc*>(theApp.m_pStoryViewerTemplate->OpenDocumentFile(""));
        m_pViewer = pViewerDoc ? pViewerDoc->GetView() : nullptr;
        if (!m_pViewer)
            return;
        m_pViewer->SetOwnerWindow(this);
    }
    else if (bBringForward)
    {
        // The view sits at some depth inside its MDI window, so the parents are climbed until that
        // window is found.
        for (QWidget* pParent = m_pViewer->parentWidget(); pParent; pParent = pParent->parentWidget())
            if (auto* pSub = qobject_cast<QMdiSubWindow*>(pParent))
            {
                if (pSub->isMinimized())
                    pSub->showNormal();
                if (pSub->mdiArea())
                    pSub->mdiArea()->setActiveSubWindow(pSub);
                break;
            }
        if (theApp.m_pMainWnd)
            SendAppMessage(theApp.m_pMainWnd, WM_REARRANGE);
    }
    const auto nSlot = static_cast<uint16_t>(pDoc->m_nCurrentStory);
    const std::string slug = Windows1252ToUtf8(m_pList->Store().GetSlug(nSlot));
    const std::string text = Windows1252ToUtf8(m_pList->ViewerText(nSlot));
    // These messages carry the addresses of local strings, so they must be sent and not posted:
    // the strings are gone once this method returns.
    SendAppMessage(m_pViewer, CPopViewerView::WM_VIEWER_TITLE, reinterpret_cast<intptr_t>(&slug));
    SendAppMessage(m_pViewer, CPopViewerView::WM_VIEWER_TEXT, reinterpret_cast<intptr_t>(&text));
    // The request to follow covers one story; the viewer's next message sets it again.
    m_bFollowViewer = false;
}

// The viewer gets the selected story first, so the timed print does not pick up an older text. If
// no viewer could be opened, nothing is printed.
void CQVBrowserView::PrintThroughViewer()
{
    ShowStory(false);
    if (m_pViewer)
        m_pViewer->StartTimedPrint(m_pFrame);
}
