/*
 * Shows the chosen sales records in a table and carries out the window's commands. Create reads
 * the column widths, opens the record file and asks for the caller; a failure there keeps the
 * window from opening. The store holds the records and their selection, and the table model
 * fetches cell texts from it through callbacks, so a changed selection needs RefreshRecords and
 * then RebuildRows. Commands arrive in OnCommand by id. The utility keeps the caller's stats,
 * which are shown through the frame's title and status panes.
 */
#include "sales/window/CSalesView.h"

#include "core/settings/CIniCache.h"
#include "platform/PathMap.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesText.h"
#include "sales/browser/CSalesChooserDialogs.h"
#include "sales/browser/CSalesRepsDlg.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesEventSelectorDlg.h"
#include "sales/entry/CSalesExEventDialog.h"
#include "sales/window/CSalesFrame.h"
#include "sales/window/CStatusDisplay.h"
#include "sales/window/SalesBrowserModel.h"
#include "sales/window/SalesRowDelegate.h"
#include "sales/window/SalesWaitScope.h"
#include "ui/dialogs/CWaitDlg.h"

#include <QAction>
#include <QHeaderView>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>

namespace
{

// The application's sales share when none was handed over (a window made outside the program).
SalesApplication& FallbackSalesApplication()
{
    // One shared object that lives until the program ends, so the pointers that stores and
    // utilities keep to it stay valid.
    static SalesApplication app;
    return app;
}

SalesWindowSettings TakeValues(const SalesWindowServices& services)
{
    // Without a copy function the window works on default settings.
    return services.copyUserSettings ? services.copyUserSettings() : SalesWindowSettings{};
}

std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Gives "sales" for "/data/sales/": the separators at the end go first, then everything up to the
// last one left. A path without separators comes back whole, and one of separators only comes back
// empty.
std::string LastFolderName(const std::string& path)
{
    std::string folder = path;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    const size_t separator = folder.find_last_of("/\\");
    return separator == std::string::npos ? folder : folder.substr(separator + 1);
}

} // namespace

// The store is built from m_values, and m_values from m_services. Members are initialized in the
// order of their declaration, so the class must declare them in this order.
CSalesView::CSalesView(QWidget* pParent)
    : CView(pParent), m_services(SalesWindowProgramServices()), m_values(TakeValues(m_services)),
      m_store(m_values.settings)
{
    // These defaults stay in force when there is no ini cache to read widths from.
    m_widths.fill(SalesBrowserLayout::kDefaultWidth);
    SalesApplication& app = m_services.pSalesApp ? *m_services.pSalesApp : FallbackSalesApplication();
    m_store.SetMessageHandler(ShowSalesMessage);
    m_store.UseApplication(&app);
    m_pUtility = std::make_unique<CSalesUtility>(&m_store.GetConfig(), app);
    m_strCategoryWord = m_values.settings.bCategoryMode ? "Category" : "Town";
    if (!m_values.strStatsPath.empty())
    {
        // With the error code a folder that cannot be made throws nothing, and the window opens
        // all the same.
        std::error_code error;
        std::filesystem::create_directories(ResolvePath(m_values.strStatsPath), error);
    }
    m_pUtility->RefreshSmartDialSettings();

    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    // The model keeps no texts; it asks these callbacks. They read m_nLayout at each call, so a
    // new layout shows its own headers and cells without a new model.
    m_pModel = new SalesBrowserModel([this](int row, int column) { return FormatCell(row, column); },
                                     [this](int row) { return IsLockedOutRow(row); },
                                     [this](int column) {
                                         const auto& kinds = SalesBrowserLayout::LayoutKinds(m_nLayout);
                                         return column < static_cast<int>(kinds.size())
                                                    ? SalesBrowserLayout::HeaderText(m_nLayout, kinds[column],
                                                                                     m_strCategoryWord)
                                                    : std::string();
                                     },
                                     this);
    m_pTable = new QTableView(this);
    m_pTable->setModel(m_pModel);
    m_pTable->setItemDelegate(new SalesRowDelegate(m_pTable));
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setShowGrid(false);
    m_pTable->setWordWrap(false);
    m_pTable->verticalHeader()->hide();
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 4);
    m_pTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTable->horizontalHeader()->setSectionsMovable(false);
    m_pTable->horizontalHeader()->setStretchLastSection(false);
    m_pLayout->addWidget(m_pTable);
    connect(m_pTable, &QTableView::doubleClicked, this, [this] { OnCommand(ID_OPEN_RECORD); });
    // Only connected here; Create starts the timer once the file is open and a caller is chosen.
    connect(&m_columnTimer, &QTimer::timeout, this, [this] { OnTimer(kColumnTimer); });
}

// The store is closed before the window goes.
CSalesView::~CSalesView()
{
    // The timer stops first, so no timeout comes while the view is being taken down.
    m_columnTimer.stop();
    m_store.Close();
}

void CSalesView::AttachBars(QMenuBar* pMenuBar, QToolBar* pToolBar, QStatusBar* pStatusBar)
{
    m_pLayout->setMenuBar(pMenuBar);
    // Place 0 puts the toolbar above the table, which is in the layout already; the status bar
    // goes below it.
    m_pLayout->insertWidget(0, pToolBar);
    m_pLayout->addWidget(pStatusBar);
    m_pStatusBar = pStatusBar;
    // Searches the menus below the bar too, since each item is a child of its menu. Actions
    // without data, such as those of the menus themselves, are left out.
    for (QAction* pAction : pMenuBar->findChildren<QAction*>())
        if (pAction->data().isValid())
            m_actions[pAction->data().toInt()] = pAction;
    // Menu items first, then toolbar buttons and the keys of their own.
    QList<QAction*> others = pToolBar->actions();
    others += actions();
    for (QAction* pAction : others)
        if (pAction->data().isValid() && !m_actions.count(pAction->data().toInt()))
            m_actions[pAction->data().toInt()] = pAction;
}

QAction* CSalesView::GetCommandAction(int nId) const
{
    const auto found = m_actions.find(nId);
    return found == m_actions.end() ? nullptr : found->second;
}

// The widths must be read before the columns are set up with them. On failure m_bCreated stays
// false, by which the document refuses to open.
bool CSalesView::Create(CSalesFrame* pFrame)
{
    ReadColumnWidths();
    SetupColumns();
    if (!OpenSalesFile())
        return false;
    if (!ChooseCaller())
    {
        ShowSalesMessage(kNoValidUser);
        return false;
    }
    // Set only after both steps succeeded. Until then pane texts and the stats line have no frame
    // to go to and are dropped.
    m_pFrame = pFrame;
    m_bFaxAvailable = IsFaxProgramAvailable();
    m_columnTimer.start(kColumnTimerMs);
    m_bCreated = true;
    return true;
}

void CSalesView::OnInitialUpdate()
{
    ReadCallerStats();
    UpdateStatsTitle();
    UpdateStatusLines();
}

void CSalesView::ReadColumnWidths()
{
    if (!m_services.pIniCache)
        return;
    // Widths belong to a kind of column, not to a position, so a kind that stands in several
    // layouts has one width in all of them.
    for (int kind = 0; kind < SalesBrowserLayout::kKindCount; ++kind)
        m_widths[static_cast<size_t>(kind)] = m_services.pIniCache->GetInt(
            SalesBrowserLayout::kWidthSection, SalesBrowserLayout::WidthKey(kind), SalesBrowserLayout::kDefaultWidth,
            true);
}

bool CSalesView::OpenSalesFile()
{
    SalesWaitScope wait("Opening Sales File", this);
    // The user's number marks the records this workstation reserves. A user missing from the
    // list would reserve with 0, which other workstations read as free: such a user only views.
    const std::string name = m_values.strUserName.substr(0, 8);
    // Names are compared by their first eight characters, without regard to case: "Christopher"
    // finds an entry "CHRISTOP".
    const auto user = std::find_if(m_values.users.begin(), m_values.users.end(), [&name](const SalesUser& entry) {
        return SalesEqualsNoCase(entry.strName.substr(0, 8), name);
    });
    m_nUserNumber = user == m_values.users.end() ? 0 : user->nNumber;
    m_bViewOnly = user == m_values.users.end();
    // The wait box is closed before the message, so the two never stand on the screen together.
    const auto tell = [&wait](const std::string& text) {
        wait.Close();
        ShowSalesMessage(text);
    };
    if (m_bViewOnly)
        tell(fmt::sprintf("%s is not in the user list: the sales records open for viewing only", name));

    // A file of another record length is told apart from one that cannot be opened by what the
    // store tells the user: the window still opens on it, empty.
    bool bWrongVersion = false;
    m_store.SetMessageHandler([&bWrongVersion, &tell](const std::string& text) {
        bWrongVersion = bWrongVersion || text == CSalesItem::kWrongVersion;
        tell(text);
    });
    m_store.ReadSalesConfig(m_values.strDataPath);
    const int code = m_store.OpenSalesFile(m_values.strDataPath, m_nUserNumber);
    // The handler above refers to local variables of this method, so it must be replaced before
    // any return that follows.
    m_store.SetMessageHandler(ShowSalesMessage);
    // Of the failures, only a wrong record length returns true and lets the window open without
    // records.
    if (code != CItem::itemOk)
        return bWrongVersion;
    if (m_values.settings.bCategoryMode)
        LoadCategoryIndex();
    RefreshRecords();
    RebuildRows();
    return true;
}

// Returns indexes into the rep table, not initials. Outside secure mode every rep is a candidate.
std::vector<int> CSalesView::CallerCandidates() const
{
    std::vector<int> candidates;
    const std::string secureName = UpperCase(m_values.strSecureUserName);
    // Only the length of this prefix is used. It limits how many letters of a rep's initials are
    // looked for, anywhere in the secure name. For "ANNA BELL" the length is 4, so initials "bell"
    // match. An empty name gives length 0 and no candidates.
    std::string prefix = secureName.substr(0, 4);
    while (!prefix.empty() && prefix.back() == ' ')
        prefix.pop_back();
    const std::vector<SalesRep>& reps = m_store.GetConfig().m_reps;
    for (size_t n = 0; n < reps.size(); ++n)
    {
        if (m_values.bSecureMode)
        {
            // Empty initials would match every name.
            const std::string initials = UpperCase(reps[n].strInitials).substr(0, prefix.size());
            if (initials.empty() || secureName.find(initials) == std::string::npos)
                continue;
        }
        candidates.push_back(static_cast<int>(n));
    }
    return candidates;
}

// The chosen row's own rep: two reps may share initials.
bool CSalesView::ChooseCaller()
{
    const std::vector<int> candidates = CallerCandidates();
    const std::vector<SalesRep>& reps = m_store.GetConfig().m_reps;
    std::vector<std::string> texts;
    for (const int nRep : candidates)
        texts.push_back(reps[static_cast<size_t>(nRep)].strInitials);
    CSelectDlg dialog("Caller", "Enter caller", texts, 0, false, this);
    // The caller's fields are not touched until the choice is known to be valid, so a cancelled
    // box keeps the former caller. With no candidates every row number fails this test.
    if (dialog.DoModal() != QDialog::Accepted || dialog.m_nSelected < 0 ||
        dialog.m_nSelected >= static_cast<int>(candidates.size()))
        return false;
    // Turns the row of the box back into a rep index: with candidates 2 and 5, row 1 is rep 5.
    m_nCaller = candidates[static_cast<size_t>(dialog.m_nSelected)];
    const SalesRep& rep = reps[static_cast<size_t>(m_nCaller)];
    m_strCallerInitials = rep.strInitials;
    m_strCallerAlias = rep.strAlias;
    m_store.SetCurrentCaller(m_strCallerInitials);
    return true;
}

// A refresh that could not read the file leaves accounts out of the list: the user is told, as
// for a file that cannot be opened. A store that is not open was told of at its open.
int CSalesView::RefreshRecords()
{
    if (!m_store.IsOpen())
        return CItem::itemNotOpen;
    // The selection is renewed only when the records were read; the first failing code is the one
    // returned.
    int code = m_store.Refresh();
    if (code == CItem::itemOk)
        code = m_store.RefreshSelection();
    if (code != CItem::itemOk)
        ShowSalesMessage(fmt::sprintf(CSalesItem::kCannotOpen, m_store.GetFileName()));
    return code;
}

void CSalesView::RebuildRows()
{
    // A store that is not open shows an empty table. The column count is set before the widths, so
    // that each width finds its column.
    const int nRows = m_store.IsOpen() ? m_store.GetChosenCount() : 0;
    m_pModel->Reset(nRows, static_cast<int>(SalesBrowserLayout::LayoutKinds(m_nLayout).size()));
    const auto& kinds = SalesBrowserLayout::LayoutKinds(m_nLayout);
    for (size_t n = 0; n < kinds.size(); ++n)
        m_pTable->setColumnWidth(static_cast<int>(n), m_widths[static_cast<size_t>(kinds[n])]);
}

void CSalesView::SetupColumns()
{
    if (m_nLayout < 0 || m_nLayout >= SalesBrowserLayout::kLayoutCount)
        ShowSalesMessage(SalesBrowserLayout::kIndexCorrupt);
    // The row count is kept, for only the columns change here; callers bring the rows up to date
    // through RebuildRows.
    m_pModel->Reset(m_pModel->rowCount(), static_cast<int>(SalesBrowserLayout::LayoutKinds(m_nLayout).size()));
    const auto& kinds = SalesBrowserLayout::LayoutKinds(m_nLayout);
    for (size_t n = 0; n < kinds.size(); ++n)
        m_pTable->setColumnWidth(static_cast<int>(n), m_widths[static_cast<size_t>(kinds[n])]);
}

std::string CSalesView::FormatCell(int row, int column) const
{
    const auto& kinds = SalesBrowserLayout::LayoutKinds(m_nLayout);
    SalesEntry entry;
    // A column outside the layout, or a row the store cannot give, shows as an empty cell.
    if (column < 0 || column >= static_cast<int>(kinds.size()) || !m_store.GetSortedEntry(row, entry))
        return {};
    SalesBrowserLayout::CellContext context;
    context.bCategoryMode = m_values.settings.bCategoryMode;
    context.pConfig = &m_store.GetConfig();
    context.pUtility = m_pUtility.get();
    return SalesBrowserLayout::CellText(entry, kinds[static_cast<size_t>(column)], context);
}

int CSalesView::FindCategoryCode(const std::string& code) const
{
    return m_store.GetConfig().FindCategory(code);
}

SalesBrowserLayout::Lockouts CSalesView::GetLockouts() const
{
    return {m_values.bLockoutDNCNumber, m_values.bLockoutProtectedNumber, m_values.bLockoutBadNumber};
}

bool CSalesView::IsLockedOutRow(int row) const
{
    SalesEntry entry;
    // A row the store cannot give does not count as locked out.
    return m_store.GetSortedEntry(row, entry) && SalesBrowserLayout::LockoutMessage(entry, GetLockouts()) != nullptr;
}

bool CSalesView::CanViewRecord(const SalesEntry& record)
{
    // Looks at the caller's initials besides the lockouts, so a record may be refused though its
    // row is not marked as locked out. The user is told here, and the calling code needs only the
    // result.
    if (const char* message = SalesBrowserLayout::RefusalMessage(record, GetLockouts(), m_strCallerInitials))
    {
        ShowSalesMessage(message);
        return false;
    }
    return true;
}

void CSalesView::OnTimer(int nId)
{
    if (nId != kColumnTimer)
        return;
    if (m_nLayout < 0 || m_nLayout >= SalesBrowserLayout::kLayoutCount)
    {
        ShowSalesMessage(SalesBrowserLayout::kIndexCorrupt);
        return;
    }
    const auto& kinds = SalesBrowserLayout::LayoutKinds(m_nLayout);
    bool bChanged = false;
    for (size_t n = 0; n < kinds.size(); ++n)
    {
        // Widths are polled rather than followed while the user drags. A column drawn from 80 to
        // 120 is noted at the next timeout; at the one after it both values are equal and nothing
        // is written.
        const int nWidth = m_pTable->columnWidth(static_cast<int>(n));
        int& slot = m_widths[static_cast<size_t>(kinds[n])];
        if (nWidth != slot)
        {
            slot = nWidth;
            bChanged = true;
        }
    }
    // Without an ini cache the new widths still hold for this window, as m_widths has been
    // updated.
    if (!bChanged || !m_services.pIniCache)
        return;
    for (int kind = 0; kind < SalesBrowserLayout::kKindCount; ++kind)
        m_services.pIniCache->PutInt(SalesBrowserLayout::kWidthSection, SalesBrowserLayout::WidthKey(kind),
                                     m_widths[static_cast<size_t>(kind)]);
}

bool CSalesView::IsCommandEnabled(int nId) const
{
    // Decides both how the frame first shows an action and whether OnCommand carries it out. Ids
    // without a case of their own count as enabled.
    switch (nId)
    {
    case ID_FAX_SELECTED: return m_bFaxAvailable;
    case ID_MASS_UPDATE: return m_values.bAllowSalesMassUpdate;
    case ID_EDIT_SALES_REPS: return m_values.bSalesAllowRepViewDialog;
    case ID_UPDATE_TO_MDB: return false;
    case ID_START_BREAK:
    case ID_START_LUNCH: return m_values.bUseSmartDial;
    case ID_DELETE_RECORD: return m_values.bAllowSalesDelBtn;
    case ID_IMPORT: return m_values.bAllowSalesImportExport;
    default: return true;
    }
}

bool CSalesView::OnCommand(int nId)
{
    // A disabled command counts as handled, so true does not mean that something was done. False
    // is left for ids that nothing here knows.
    if (!IsCommandEnabled(nId))
        return true;
    if (OnBulkCommand(nId))
        return true;
    switch (nId)
    {
    case ID_SHOW_SPEC: OnShowSpec(); return true;
    case ID_REPORT: OnReport(); return true;
    case ID_CHANGE_CALLER: OnChangeCaller(); return true;
    case ID_RELOAD_CONFIG: OnReloadConfig(); return true;
    case ID_EDIT_SALES_REPS: OnEditSalesReps(); return true;
    case ID_DISPLAY_PATHS: OnDisplayPaths(); return true;
    case ID_SALES_HELP: ShowSalesHelp("TrovellaView"); return true;
    case ID_OPEN_RECORD: OnOpenRecord(); return true;
    case ID_FIND_ID: OnFindId(); return true;
    case ID_ADD_RECORD: OnAddRecord(); return true;
    case ID_FAX_SELECTED: OnFaxSelected(); return true;
    case ID_PRINT_EVENT_DOC: OnPrintEventDocuments(); return true;
    case ID_SAVE_AS: OnSaveAs(); return true;
    case ID_PRINT_SELECTED: PrintWithOptions(true); return true;
    case ID_PRINT_BROWSER: PrintWithOptions(false); return true;
    case ID_EXPORT_CSV: OnExportCsv(); return true;
    case ID_START_BREAK:
        if (m_pFrame)
            m_pFrame->OnStartBreak();
        return true;
    case ID_START_LUNCH:
        if (m_pFrame)
            m_pFrame->OnStartLunch();
        return true;
    case ID_EVENT_DETAIL: OnEventDetail(); return true;
    case ID_LISTS: OnGenerateList(); return true;
    case CPersisIniMDIChildWnd::ID_FILE_CLOSE:
        // The layout's hold on the window is for its close box; Close in its menu closes it.
        if (m_pFrame)
            m_pFrame->CloseAnyway();
        return true;
    default: return false;
    }
}

void CSalesView::OnEventDetail()
{
    CSalesExEventDialog detail(m_store.GetConfig(), *m_pUtility, this);
    detail.DoModal();
}

void CSalesView::ConnectEventSelector(CSalesChooserDialogs& ui)
{
    // Both callbacks hold this view and write their result only when the selector is accepted. The
    // first takes a whole event choice, the second a single event id.
    ui.selectEvents = [this](ISalesChooserUi::EventChoice& chosen) {
        CSalesEventSelectorDlg selector(m_store.GetConfig(), *m_pUtility, false, this);
        if (selector.DoModal() != QDialog::Accepted)
            return false;
        chosen = selector.m_chosen;
        return true;
    };
    ui.selectEvent = [this](int& eventId) {
        CSalesEventSelectorDlg selector(m_store.GetConfig(), *m_pUtility, true, this);
        if (selector.DoModal() != QDialog::Accepted)
            return false;
        eventId = selector.m_nEventId;
        return true;
    };
}

void CSalesView::OnShowSpec()
{
    CSalesChooserDialogs ui(this);
    ConnectEventSelector(ui);
    // Any result but 1 leaves the layout and the rows as they are.
    if (m_store.ChooseShowSpec(ui) != 1)
        return;
    // The first sort key also serves as the number of the column layout.
    m_nLayout = m_store.GetShowSpec().sortKeys[0];
    SetupColumns();
    {
        // The inner block ends the wait scope before the status lines are written.
        SalesWaitScope wait("Refreshing", this);
        RefreshRecords();
        RebuildRows();
    }
    UpdateStatusLines();
}

void CSalesView::OnReport()
{
    // A full copy, because the report works with the store's own show spec. It is put back after
    // the run, and the records are selected by it again.
    const ShowSpec saved = m_store.GetShowSpec();
    CSalesChooserDialogs ui(this);
    ConnectEventSelector(ui);
    if (!m_store.SpecifyReport(ui))
        return;
    SalesWaitScope wait("Generating Report", this);
    m_store.RunReport(m_store, ui);
    m_store.GetShowSpec() = saved;
    RefreshRecords();
}

void CSalesView::OnChangeCaller()
{
    // A cancelled box keeps the caller, and the same caller's stats are then simply read again.
    ChooseCaller();
    ReadCallerStats();
    UpdateStatsTitle();
}

void CSalesView::OnReloadConfig()
{
    m_store.ReadSalesConfig(m_values.strDataPath);
    FindCallerAgain();
}

void CSalesView::OnEditSalesReps()
{
    CSalesRepsDlg dialog(m_store, m_values.strDataPath, this);
    dialog.DoModal();
    // Done however the box was closed, since the rep's place in the table may have changed.
    FindCallerAgain();
}

// The rep table was read again: the caller's index is where the caller's initials now stand.
void CSalesView::FindCallerAgain()
{
    const std::vector<SalesRep>& reps = m_store.GetConfig().m_reps;
    const auto rep = std::find_if(reps.begin(), reps.end(),
                                  [this](const SalesRep& r) { return r.strInitials == m_strCallerInitials; });
    if (rep != reps.end())
    {
        m_nCaller = static_cast<int>(rep - reps.begin());
        m_strCallerAlias = rep->strAlias;
    }
    else
    {
        ShowSalesMessage(fmt::sprintf(kCallerGone, m_strCallerInitials));
        // The old index could now point to another rep. With -1 the quota shows as 0 until a new
        // caller is chosen.
        m_nCaller = -1;
        if (ChooseCaller())
            ReadCallerStats();
    }
    UpdateStatsTitle();
}

void CSalesView::OnDisplayPaths()
{
    CStatusDisplay dialog(this);
    dialog.m_strTitle = "Sales Paths";
    dialog.m_lines = {{{"Data Path:", m_values.strDataPath},
                       {"Config Path:", m_values.strConfigPath},
                       {"Ini Path:", m_values.strIniPath},
                       {"Docs Path:", m_values.strDocsPath},
                       {"Stats Path:", m_values.strStatsPath},
                       {"Event Stats Path:", m_values.strEventStatsPath}}};
    dialog.DoModal();
}

void CSalesView::ReadCallerStats()
{
    // A reference to the utility's own stats, so the title and the status panes see the values
    // read here.
    CallerStats& stats = m_pUtility->GetCurrentCallerStats();
    m_pUtility->ReadDailyStats(m_strCallerInitials, stats);
    m_pUtility->ReadWeeklyStats(m_strCallerInitials, stats);
    m_pUtility->ReadMonthlyStats(m_strCallerInitials, stats);
    m_pUtility->ReadYearlyStats(m_strCallerInitials, stats);
}

// Writes under the same initials and for the same four periods that ReadCallerStats reads. The
// frame calls it at a break, at a lunch and when the dialer's clock asks for it.
void CSalesView::WriteCallerStats()
{
    CallerStats& stats = m_pUtility->GetCurrentCallerStats();
    m_pUtility->WriteDailyStats(m_strCallerInitials, stats);
    m_pUtility->WriteWeeklyStats(m_strCallerInitials, stats);
    m_pUtility->WriteMonthlyStats(m_strCallerInitials, stats);
    m_pUtility->WriteYearlyStats(m_strCallerInitials, stats);
}

void CSalesView::UpdateStatsTitle()
{
    const CallerStats& stats = m_pUtility->GetCurrentCallerStats();
    const SalesApplication* pApp = m_services.pSalesApp;
    // The application may supply its own clock; the system time serves otherwise.
    const std::time_t now = pApp && pApp->now ? pApp->now() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::vector<SalesRep>& reps = m_store.GetConfig().m_reps;
    // tm_mon counts from 0, so July takes quota 6. A caller index outside the table gives a quota
    // of 0.
    const int32_t quota = m_nCaller >= 0 && m_nCaller < static_cast<int>(reps.size())
                              ? reps[static_cast<size_t>(m_nCaller)].nQuotas[static_cast<size_t>(local.tm_mon)]
                              : 0;
    // "%-6d" fills to six places with blanks on the right, so 250 becomes "250   " and the labels
    // keep their places while the numbers stay that short.
    const std::string line = fmt::sprintf("DTS$ %-6d  WTS$ %-6d  MTS$ %-6d MOQ$: %-6d  YTS$ %-6d TD#:%-6d", stats.DTS,
                                          stats.WTS, stats.MTS, quota, stats.YTS, stats.TD);
    if (m_pFrame)
        m_pFrame->SetStatsLine(line);
    UpdateStatusLines();
}

// Both close percentages follow a percent sign ("MClose% 40 YClose% 25").
void CSalesView::UpdateStatusLines()
{
    const CallerStats& stats = m_pUtility->GetCurrentCallerStats();
    SetPane(1, fmt::sprintf("MClose%% %d YClose%% %d", stats.MonthYesPercent, stats.YearYesPercent));
    SetPane(2, fmt::sprintf("User: %s - %s", m_strCallerAlias, m_strCallerInitials));
    // Only the last folder of the data path is shown, to fit a pane of fixed width.
    SetPane(3, fmt::sprintf("Database: %s", LastFolderName(m_values.strDataPath)));
    SetPane(4, fmt::sprintf("Records: %d", m_store.IsOpen() ? m_store.GetChosenCount() : 0));
}

void CSalesView::SetPane(int nPane, const std::string& text)
{
    if (m_pFrame)
        m_pFrame->SetPaneText(nPane, text);
}
