#pragma once

#include "shell/frame/CView.h"
#include "sales/CSalesItem.h"
#include "sales/browser/SalesBulkChanges.h"
#include "sales/window/SalesBrowserLayout.h"
#include "sales/window/SalesWindowServices.h"

#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CSalesChooserDialogs;
class CSalesListInfoDlg;
class SalesReportOutput;
class CSalesFrame;
class CSalesUtility;
class SalesCallWrites;
class QAction;
class QMenuBar;
class QStatusBar;
class QTableView;
class QToolBar;
class QVBoxLayout;
class SalesBrowserModel;

// The Sales window's view: the browser over the accounts of $SALES.DAT. It owns the record store
// and the sales utility for as long as the window is open; every sales command runs against them.
class CSalesView : public CView
{
    Q_OBJECT

public:
    // Commands of the window (menu, toolbar and keys of resource 153).
    enum Command
    {
        ID_FAX_SELECTED = 3089,
        ID_MASS_UPDATE = 3155,
        ID_PRINT_EVENT_DOC = 3563,
        ID_EDIT_SALES_REPS = 3188,
        ID_RELOAD_CONFIG = 3557,
        ID_UPDATE_TO_MDB = 3564,
        ID_DISPLAY_PATHS = 3677,
        ID_SAVE_AS = 3482,
        ID_PRINT_SELECTED = 57607,
        ID_PRINT_BROWSER = 2946,
        ID_EXPORT_CSV = 3076,
        ID_START_BREAK = 3556,
        ID_START_LUNCH = 3555,
        ID_SALES_HELP = 3056,
        ID_SHOW_SPEC = 3005,
        ID_FIND_ID = 3044,
        ID_ADD_RECORD = 3006,
        ID_REPORT = 3038,
        ID_CHANGE_CALLER = 3045,
        ID_OPEN_RECORD = 3036,
        ID_DELETE_RECORD = 3054,
        ID_EVENT_DETAIL = 3163,
        ID_LISTS = 3503,
        ID_OUTLOOK_EXPORT = 3550,
        ID_OUTLOOK_UPDATE = 3554,
        ID_IMPORT = 3052,
    };
    static constexpr int kColumnTimer = 999;
    static constexpr const char* kCallerGone = "Sales rep %s is no longer in $SALES.CFG: please choose the caller";
    static constexpr int kColumnTimerMs = 1000;
    static constexpr int kToolbarResource = 153;
    static constexpr const char* kNoValidUser = "You Must select a valid user to run Trovella";

    explicit CSalesView(QWidget* pParent = nullptr);
    ~CSalesView() override;

    // The window's creation after the frame's bars exist: widths, columns, the record file and
    // the caller. False: the window is not created.
    bool Create(CSalesFrame* pFrame);
    bool IsCreated() const { return m_bCreated; }
    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    // Whether the command can run now (rights, settings; later commands are listed but inert).
    bool IsCommandEnabled(int nId) const;

    // The bars the frame made, placed around the browser.
    void AttachBars(QMenuBar* pMenuBar, QToolBar* pToolBar, QStatusBar* pStatusBar);
    QAction* GetCommandAction(int nId) const;

    int RefreshRecords();
    void RebuildRows();
    void SetupColumns();
    void UpdateStatusLines();
    void UpdateStatsTitle();
    void ReadCallerStats();
    void WriteCallerStats();
    bool CanViewRecord(const SalesEntry& record);
    // Opening an account in the call-entry screen (Enter, F3, F4).
    void OnOpenRecord();
    void OnFindId();
    void OnAddRecord();
    void ComputeCloseRatios();
    // The distinct category values of the accounts ("Category.idx" in the data folder).
    void LoadCategoryIndex();
    void CollectCategories();
    void WriteCategoryIndex();
    bool IsInCategoryIndex(const std::string& value) const;
    static void SortTextsNoCase(std::vector<std::string>& texts);
    const std::vector<std::string>& GetCategoryIndex() const { return m_categoryIndex; }
    std::string FormatCell(int row, int column) const;
    int FindCategoryCode(const std::string& code) const;
    // Timer 999 keeps the column widths; its ticks come here.
    void OnTimer(int nId);

    bool OpenSalesFile();
    bool ChooseCaller();

    CSalesItem& GetStore() { return m_store; }
    CSalesUtility& GetUtility() { return *m_pUtility; }
    QTableView* GetTable() const { return m_pTable; }
    int GetLayout() const { return m_nLayout; }
    int GetCallerIndex() const { return m_nCaller; }
    const std::string& GetCallerInitials() const { return m_strCallerInitials; }
    const SalesWindowSettings& GetValues() const { return m_values; }
    const std::array<int, SalesBrowserLayout::kKindCount>& GetColumnWidths() const { return m_widths; }
    bool IsViewOnly() const { return m_bViewOnly; }

    // The bulk changes (CSalesViewBulk.cpp); false for the window's other commands.
    bool OnBulkCommand(int nId);
    void OnMassUpdate();
    void OnDeleteRecords();
    void OnMaintenanceUtilities();
    void ImportNewRecords();
    void OnExportToOutlook();
    void OnUpdateFromOutlook();

    // The prints, lists and exports (CSalesViewPrints.cpp). An empty path prints; any other path
    // is the text file the print is written into.
    void PrintWithOptions(bool bSelectedOnly);
    void RunPrint(int nMode, bool bSelectedOnly, const std::string& path);
    void PrintSimpleList(bool bSelectedOnly, const std::string& path);
    void PrintRecordReport(const std::string& path);
    void PrintSelectedRecordReport(const std::string& path);
    void PrintBrowserRows(bool bSelectedOnly, const std::string& path);
    // A browser row and the heading over it, fixed-width for the current layout.
    std::string FormatBrowserRow(int row, char separator) const;
    std::string FormatBrowserHeading(char separator) const;
    // List and CSV lines of the account at a browser row (a position of the sorted index).
    std::string FormatCallingListRow(int row, int delimiter) const;
    std::string FormatMailingLabelRow(int row, int delimiter) const;
    std::string FormatCsvRow(int position);
    void OnGenerateList();
    void OnExportCsv();
    void OnSaveAs();

private:
    std::unique_ptr<SalesReportOutput> OpenReportOutput(const std::string& path, int nLeftMargin) const;
    std::unique_ptr<SalesReportOutput> OpenListOutput(const CSalesListInfoDlg& request, std::string& mergeDocument);
    // The accounts the browser shows, in its order.
    std::vector<SalesEntry> ShownEntries() const;
    void MassUpdateAreaCode(SalesBulkChanges& bulk, bool bRemoveFax);
    void MassUpdateText(SalesBulkChanges& bulk, SalesBulkChanges::TextField field);
    void MassUpdateInitials(SalesBulkChanges& bulk, SalesBulkChanges::InitialsField field);
    void MassUpdateCallback(SalesBulkChanges& bulk);
    void MassPitch(SalesBulkChanges& bulk);
    std::vector<int> SelectedRows() const;
    void RunMassUpdate(SalesBulkChanges& bulk, MassUpdateScope scope, bool bSortedStores,
                       const std::function<void(const std::vector<SalesEntry>&)>& change);
    bool CollectForContacts(int nWhich, std::vector<SalesEntry>& records);
    void OnShowSpec();
    void OnReport();
    void OnChangeCaller();
    void OnReloadConfig();
    void OnEditSalesReps();
    void OnDisplayPaths();
    void OnEventDetail();
    // "F&ax Selected": one chosen document to every selected account with a fax number.
    void OnFaxSelected();
    // "&Print event doc for selected records": one chosen document printed for each selected account.
    void OnPrintEventDocuments();
    // The accounts of the selected rows, in list order.
    std::vector<SalesEntry> SelectedEntries() const;
    bool IsFaxProgramAvailable() const;
    // The record store's choices with the event selector over this window's configuration.
    void ConnectEventSelector(CSalesChooserDialogs& ui);
    void FindCallerAgain();
    void ReadColumnWidths();
    // The indexes of the reps offered as the caller.
    std::vector<int> CallerCandidates() const;
    bool IsLockedOutRow(int row) const;
    SalesBrowserLayout::Lockouts GetLockouts() const;
    void SetPane(int nPane, const std::string& text);
    // The access mode the account opens in after trying to reserve it; -1: it is not opened.
    int ReserveForScreen(SalesEntry& entry, bool bNameHolder);
    int RunEntryScreen(SalesEntry& entry, int nMode, SalesCallWrites* pWrites = nullptr);
    int EditInScreen(SalesEntry& entry, int& nMode, bool bNameHolder);
    bool ReloadSavedCopy(SalesEntry& entry, const std::string& accountId);
    void ReleaseFromScreen(SalesEntry& entry);
    std::string HolderText(uint16_t holder) const;
    void SelectRow(int nRow);

    SalesWindowServices& m_services;
    // The file a print into a file of its own stands for; its errors name this one.
    std::string m_strPrintTarget;
    SalesWindowSettings m_values;
    CSalesItem m_store;
    std::unique_ptr<CSalesUtility> m_pUtility;
    int m_nLayout = 0;
    std::string m_strCategoryWord;
    int m_nCaller = 0;
    std::string m_strCallerInitials;
    std::string m_strCallerAlias;
    uint16_t m_nUserNumber = 0;
    bool m_bViewOnly = false;
    bool m_bFaxAvailable = false;
    bool m_bCreated = false;
    std::array<int, SalesBrowserLayout::kKindCount> m_widths{};
    CSalesFrame* m_pFrame = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    QTableView* m_pTable = nullptr;
    SalesBrowserModel* m_pModel = nullptr;
    QTimer m_columnTimer;
    std::map<int, QAction*> m_actions;
    std::vector<std::string> m_categoryIndex;
};
