#pragma once

#include "core/records/CItem.h"
#include "sales/ISalesReports.h"
#include "sales/SalesConfig.h"
#include "sales/SalesEntry.h"
#include "sales/SalesReportStats.h"
#include "sales/SalesSettings.h"
#include "sales/SalesShowSelection.h"

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

class ISalesChooserUi;
class SalesRecordView;
struct SalesApplication;

// The sales record store: the station's account file $SALES.DAT, open on every sales workstation
// at once, with the configuration model of $SALES.CFG. The engine below keeps the file, its
// sorted index, the record locks and the catching up with other workstations; this class adds the
// account record's layout, the file's checks and messages, the configuration, the browse's show
// spec with its filter and sort, and the report state.
class CSalesItem : public CItem, public ISalesReports
{
public:
    static constexpr uint32_t kSalesFileType = 300;
    static constexpr const char* kSalesFileName = "$SALES.DAT";
    static constexpr const char* kCannotOpen = "Cannot Open %s";
    static constexpr const char* kWrongVersion = "Trovella data file is not the proper version.";
    static constexpr const char* kViewOnly = "The sales records are open for viewing only: they cannot be changed";

    static constexpr const char* kCannotDelete = "Error: Could not delete record";
    static constexpr const char* kBadReportId = "Error Generating Report - Bad report ID";
    static constexpr const char* kNotesQuestion = "Do you wish to have Notes data in the report?";
    static constexpr const char* kNeedAeMode =
        "You need to be in Account Executive (AE) mode to use this feature.\rClick Okay to continue.";
    static constexpr int kReportCount = 8;

    using MessageHandler = std::function<void(const std::string& text)>;
    using NowSource = std::function<std::time_t()>;

    CSalesItem() = default;
    explicit CSalesItem(const SalesSettings& settings) : m_ownSettings(settings) {}

    // Task-modal messages to the user.
    void SetMessageHandler(MessageHandler handler) { m_showMessage = std::move(handler); }
    // The settings the filter, the sort and the chooser read on every call. Bound to the ones the
    // application keeps for the run, a change of user or of the user's rights reaches them at once.
    const SalesSettings& GetSettings() const { return *m_pSettings; }
    void UseSettingsOf(const SalesSettings& live) { m_pSettings = &live; }
    // Settings of the store's own, in place of the application's.
    void SetSettings(const SalesSettings& settings)
    {
        m_ownSettings = settings;
        m_pSettings = &m_ownSettings;
    }

    // Makes a $SALES.DAT of that many free slots (at most 16384) at the path; the program itself
    // never creates one, a station's set-up does. 0 or the engine's result code.
    static int CreateSalesFile(const std::string& path, unsigned capacity);

    // Opens "<sales data folder>$SALES.DAT" as the given user (0: for viewing only) and builds the
    // selection. On failure the user is told, the store stays closed, and the engine's result code
    // (itemBadHeader for a file of another record length) is returned.
    int OpenSalesFile(const std::string& salesDataFolder, uint16_t user);
    const std::string& GetSalesDataFolder() const { return m_strSalesDataFolder; }

    // Reads "<configuration folder>$SALES.CFG" whole into the model: 1, or 0 after telling the
    // user, the model unchanged.
    int ReadSalesConfig(const std::string& configFolder);
    SalesConfig& GetConfig() { return m_config; }
    const SalesConfig& GetConfig() const { return m_config; }

    // The account at a position of the sorted index, or in a slot; false outside them.
    bool GetSortedEntry(int position, SalesEntry& entry) const;
    bool GetEntry(int slot, SalesEntry& entry) const;
    // The account at a position of the sorted index as a reader of every account may take it:
    // false for a free slot and for one that another workstation is writing (ReadSortedElement).
    bool ReadSortedAccount(int position, SalesRecordImage& image);
    bool ReadSortedAccount(int position, SalesEntry& entry);
    // The account in a slot as the file holds it now (ReadStoredElement); false as there.
    bool ReadStoredAccount(int slot, SalesEntry& entry);
    // The engine's record operations on an account; the entry comes back as the file now holds it.
    // A store opened as user 0 refuses them all (itemNotOwner, the user told): it only views.
    int LockEntry(SalesEntry& entry, uint16_t& owner);
    int SaveEntry(SalesEntry& entry);
    // Stores without re-sorting the index: for runs of stores that end with one refresh.
    int SaveEntryUnsorted(SalesEntry& entry);
    // Gives a reserved account back unchanged.
    int ReleaseEntry(SalesEntry& entry);
    // Stores a reserved account (sorted: re-tests the show filter and re-sorts). One the store
    // refuses is given back unchanged rather than left reserved to this user; one saved since by
    // another copy is not this copy's to give back. The store's result code; bStillHeld tells
    // whether a refused account could not be given back either.
    int SaveOrRelease(SalesEntry& entry, bool bSorted, bool& bStillHeld);
    // Whether a reserve or release failed because the record file could not be changed (a release
    // that fails so leaves the account checked out to this user), rather than because the account
    // is not this user's: held by another, saved since by another copy, deleted or renumbered.
    static bool RecordFileFailed(int code);
    int AddEntry(SalesEntry& entry);
    int DeleteEntry(SalesEntry& entry);

    // The browse (CSalesItemBrowse.cpp). The show spec is applied by RefreshSelection.
    ShowSpec& GetShowSpec() { return m_showSpec; }
    const ShowSpec& GetShowSpec() const { return m_showSpec; }
    void ResetShowSpec() { m_showSpec.Reset(); }
    // The initials of the caller working at this workstation.
    void SetCurrentCaller(const std::string& initials) { m_strCurrentCaller = initials; }
    const std::string& GetCurrentCaller() const { return m_strCurrentCaller; }
    // 1 when the show spec selects the account.
    int IsRecordShown(const SalesEntry& entry) const;
    // The order of two shown accounts by the three sort keys, then by record number.
    int CompareRecords(const unsigned char* a, const unsigned char* b) const;
    // "Today" for the call-back tests; the clock unless a test sets one.
    void SetNowSource(NowSource now) { m_now = std::move(now); }

    // The chooser's dialogs (CSalesItemChooser.cpp): 1 when a show spec and sort keys were set,
    // 0 when the user cancelled or the AE-mode check refused; then the show spec is as it was. The
    // caller refilters on 1.
    int ChooseShowSpec(ISalesChooserUi& ui);

    // Record operations (CSalesItemOperations.cpp).
    std::string GetPitchDescription(char type) const { return PitchTypeName(type, GetSettings()); }
    // 0 when the number marks an account the user may not see (do not call, bad, protected).
    int IsPhoneShown(std::string_view phone) const;
    // The browse position of the first shown account with that ID (case ignored), or -1.
    int FindByAccountId(std::string_view accountId) const;
    // Deletes the account, telling the user when it cannot; the engine's result code.
    int DeleteRecord(SalesEntry& entry);
    SalesReportState& GetReportState() { return m_report; }
    // Runs the report the report state names: 1 when it ran, 0 when refused or cancelled.
    int RunReport(ISalesReports& reports, ISalesChooserUi& ui);

    // The application whose services the utility objects of the reports and the old-call search
    // use (version text, messages, clock); without one they use the store's settings alone.
    void UseApplication(SalesApplication* app) { m_pApp = app; }

    // The report specification (CSalesItemReportSetup.cpp): the chain of dialogs that chooses the
    // report, its period and whom it is about, and names its file. 1 when a report was fully
    // specified, 0 when the user cancelled. Resets the show spec; the caller keeps a copy.
    int SpecifyReport(ISalesChooserUi& ui);
    // "Call Detail" .. "Reps for Specific Event(s)"; empty outside 0..7.
    static const char* ReportName(int id);

    // The reports (CSalesItemReports.cpp), run on the report state; each writes its text file
    // into "files" under the user's personal folder and ends with a message naming it.
    void RunDetailReport(CSalesItem& store) override;
    void RunPerformanceReport(CSalesItem& store) override;
    void RunHotLeadReport(CSalesItem& store) override;
    void RunSalesReport(CSalesItem& store) override;
    void RunEventRepsReport(CSalesItem& store) override;
    // The text every report file starts with; empty for report 7.
    std::string ReportHeader() const;
    // Appends the text to the running report's file, creating the file (and a missing "files"
    // folder) on the first call. False once the file could not be made: the report stops.
    bool AppendToReport(const std::string& text);
    std::string ReportFilePath() const;
    // The old-call search: 1 when the account's old-call file shows it under the show spec's
    // pitch tests, otherwise the current result, possibly replaced by the pitched test.
    int SearchOldCalls(const SalesEntry& record, int current) const;
    // The slot of an event id as the reports look it up.
    int EventSlotOf(int eventId) const;
    void ShowMessage(const std::string& text) const;

protected:
    int Compare(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const override;
    int IsElementSelected(const ITEM_ELEMENT_HEADER* element) const override;

private:
    std::time_t Now() const { return m_now ? m_now() : std::time(nullptr); }
    bool EventCounts(uint16_t eventId) const;
    int IsShown(const SalesRecordView& record) const;
    bool PassesCallBackDay(const SalesRecordView& record) const;
    bool PassesCallBackRange(const SalesRecordView& record) const;
    bool PassesLastCaller(const SalesRecordView& record) const;
    bool PassesPitchTypeTests(const SalesRecordView& record) const;
    bool PassesNotCalledSince(const SalesRecordView& record) const;
    bool PassesPitchResults(const SalesRecordView& record) const;
    bool PassesHotLeads(const SalesRecordView& record) const;
    bool PassesSearchText(const SalesRecordView& record) const;
    bool PassesFieldSearch(const SalesRecordView& record) const;
    bool AnyRepFlagged(const CScorecard& set) const;
    std::string_view CategoryText(std::string_view code) const;
    int CompareSortKey(int key, const SalesRecordView& a, const SalesRecordView& b) const;
    bool ChoosePerson(ISalesChooserUi& ui, const std::string& prompt, std::string& initials);
    void FlagRep(CScorecard set, const std::string& initials) const;
    bool ChooseSort(ISalesChooserUi& ui, uint16_t secondary, uint16_t tertiary);
    bool ChoosePitchType(ISalesChooserUi& ui);
    int ChooseUndecidedOrPitched(ISalesChooserUi& ui, int spec);
    bool ChooseKeyedRange(ISalesChooserUi& ui);
    int RunChooser(ISalesChooserUi& ui);
    int ChooseBySpec(ISalesChooserUi& ui, int spec);
    template <typename Operation>
    int OnImage(SalesEntry& entry, Operation operation);

    SalesSettings m_ownSettings;
    const SalesSettings* m_pSettings = &m_ownSettings;
    SalesConfig m_config;
    std::string m_strSalesDataFolder;
    uint16_t m_nUser = 0;
    MessageHandler m_showMessage;
    ShowSpec m_showSpec;
    std::string m_strCurrentCaller;
    SalesReportState m_report;
    NowSource m_now;
    SalesApplication* m_pApp = nullptr;
};
