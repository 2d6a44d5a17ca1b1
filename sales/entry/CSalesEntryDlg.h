#pragma once

#include "sales/SalesEntry.h"
#include "sales/SalesEntryText.h"
#include "sales/entry/SalesCallSession.h"
#include "sales/entry/SalesEntryExport.h"
#include "sales/entry/SalesPitchCommands.h"
#include "sales/orders/OrderSubmission.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CDateEdit;
class CIniCache;
class CTextFileHeader;
class CTextReportPrinter;
class QPrinter;
class CPhoneEdit;
class CSalesUtility;
class CTimeEdit;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class CListCtrlStyled;
class QPushButton;
class SalesConfig;

// What the call-entry screen takes from the program's settings besides the sales utility's.
struct SalesEntrySettings
{
    bool bAllowLastCallerChange = true; // "SalesAllowLastCallerChange"
    bool bAllowSalesRepChange = true; // "SalesAllowSalesRepChange"
    bool bAllowPitchDelete = false; // "AllowSalesPitchDelBtn"
    std::string strBusinessCodeLabel = "Business Code"; // "UserDefinedField1"
    // Holds the pitch list's column widths ("Sales Entry Column Widths"); none: the defaults.
    CIniCache* pIniCache = nullptr;
    // The clock; the system's unless a test sets one.
    std::function<std::time_t()> now;
    // Start Call's dialer (phone digits, account, contact): true when the operator talks.
    std::function<bool(const std::string& phone, const std::string& account, const std::string& contact)> runDialer;
    // Con&tracts: who submits (the account name and the start moment are filled per action), the
    // production form's settings file, the story header editor and the text-folder chooser.
    SubmissionContext submission;
    std::string strProductionSettingsFile;
    std::function<bool(CTextFileHeader& header)> editStoryHeader;
    std::function<bool(std::string& folder)> chooseTextFolder;
    // &Print's print dialog; the platform's unless a test prints to a file.
    std::function<bool(QPrinter& printer)> printDialog;
    // Where the call's writes beside the record are kept, for the window to take them back when
    // it cannot save the record; none keeps them.
    SalesCallWrites* pCallWrites = nullptr;
};

// "Sales Entry": one account of $SALES.DAT on a copy of its record, while the operator calls it.
// The Sales window opens it for a new account (mode 0), for viewing only (1) or for editing an
// account this user holds (2), and decides after it closes what becomes of the copy.
class CSalesEntryDlg : public QDialog, private ISalesCallAnswers
{
    Q_OBJECT

public:
    static constexpr int IDD = 326;
    enum Mode
    {
        modeNew = 0,
        modeViewOnly = 1,
        modeEdit = 2,
    };
    enum Control
    {
        IDC_ACCOUNT_NAME = 1350,
        IDC_ACCOUNT_ID = 1334,
        IDC_CONTACT_NAME = 1328,
        IDC_CONTACT_TITLE = 1330,
        IDC_SUMMARY_NOTES = 1329,
        IDC_BUSINESS_CODE = 1580,
        IDC_BUSINESS_CODE_LABEL = 1581,
        IDC_PHONE = 1326,
        IDC_FAX = 1331,
        IDC_TOWN = 1641,
        IDC_TOWN_LABEL = 1639,
        IDC_LAST_CALLER = 1433,
        IDC_SALES_REP = 1434,
        IDC_CALLBACK_DATE = 1409,
        IDC_CALLBACK_TIME = 1405,
        IDC_PITCH_LIST = 1348,
        IDC_CALL_CLOCK = 1423,
        IDC_CALL_GROUP = 1471,
    };
    enum Command
    {
        ID_DONE = 1,
        ID_CANCEL = 2,
        ID_START_CALL = 1422,
        ID_END_CALL = 1429,
        ID_CHANGE_CALLBACK = 1458,
        ID_NEW_PITCH = 1396,
        ID_CHANGE_PITCH = 1439,
        ID_CHANGE_SCHEDULED = 1994,
        ID_SCHEDULE = 1658,
        ID_DELETE_PITCH = 1773,
        ID_OPEN_NOTES = 1441,
        ID_VIEW_OLD_CALLS = 1443,
        ID_PROTECT_PHONE = 1460,
        ID_PROTECT_FAX = 1461,
        ID_EXPORT = 4300,
        ID_IMPORT = 4301,
        ID_PRINT = 1645,
        ID_STATS = 1354,
        ID_CONTACT_INFO = 1455,
        ID_CHANGE_TOWN = 1640,
        ID_EMAIL = 1355,
        ID_CUSTOMER_PROFILE = 1774,
        ID_EVENT_INFO = 1807,
        ID_EVENT_MATERIALS = 1624,
        ID_CONTRACTS = 1661,
        ID_RECORD_AUDIO = 1933,
        ID_HELP = 1524,
    };
    static constexpr int kCallTimer = 1;
    static constexpr int kColumnTimer = 998;
    static constexpr int kColumnTimerMs = 1000;
    static constexpr int kColumnCount = 9;
    static constexpr const char* kWidthSection = "Sales Entry Column Widths";
    static constexpr const char* kTooLong = "Enter no more than %d characters.";
    static constexpr const char* kCallbackOutOfRange =
        "The callback date and time must lie between 1970 and January 2038";
    static constexpr const char* kNoPitchEntered = SalesCallSession::kNoPitchEntered;
    static constexpr const char* kSelectPitch = SalesCallSession::kSelectPitch;
    static constexpr const char* kOnlyOwnChange = SalesCallSession::kOnlyOwnChange;
    static constexpr const char* kOnlyOwnDelete = SalesCallSession::kOnlyOwnDelete;
    static constexpr const char* kCannotChange = SalesCallSession::kCannotChange;
    static constexpr const char* kDeleteQuestion = SalesCallSession::kDeleteQuestion;
    static constexpr const char* kStatsForm =
        "Total number of calls\t\t%lu\nTotal number of pitches\t\t%lu\nTotal number of buys\t\t%lu\nClose "
        "Ratio\t\t\t%u%%\nMax $Y pitch\t\t\t%s\nMin $Y pitch\t\t\t%s\nTotal $ bought\t\t\t%s\n$ "
        "earned/call\t\t\t%s\nTotal busy attempts\t\t\t%lu\nTotal not in attempts\t\t%lu\nTotal answering "
        "machine attempts\t%lu\n";

    // The utility may be null for a screen that is only asked for the notes file name.
    CSalesEntryDlg(CSalesUtility* pUtility, SalesEntry& record, SalesConfig& config, int nCaller, int nMode,
                   QWidget* pParent = nullptr, SalesEntrySettings settings = {});
    ~CSalesEntryDlg() override;

    int DoModal();
    // Runs a command of the menu, the buttons or the keys; false for one the screen does not have.
    bool OnCommand(int nId);
    bool IsCommandEnabled(int nId) const;

    void LoadFromRecord();
    void OnOK();
    void OnCancel();
    // Escape and the window's close button cancel like "Cancel".
    void reject() override;
    void RefreshPitchList();
    void OnTimer(int nId);

    void OnChangeTown();
    void OnContactInfo();
    void OnCustomerProfile();
    void OnStats();
    void OnSalesRepChanged(int nIndex);
    void OnLastCallerChosen(int nIndex);

    // Notes and old calls.
    std::string GetNotesFileName() const;
    void OnOpenNotes();
    void OnViewOldCalls();
    void AppendOldCallLine(int nSlot, OldCallEnding ending);

    // The call and the pitches.
    void OnStartCall();
    void OnEndCall();
    void OnChangeCallback();
    void OnNewPitch();
    void OnChangePitch();
    void OnChangeScheduledPitch();
    void OnSchedulePitch();
    void OnDeletePitch();
    bool IsCallInProgress() const { return m_pSession && m_pSession->IsCallInProgress(); }
    bool IsPitchEntered() const { return m_pSession && m_pSession->IsPitchEntered(); }
    int GetCallSeconds() const { return m_pSession ? m_pSession->GetCallSeconds() : 0; }
    QLineEdit* GetCallClock() const { return m_pCallClock; }
    bool IsCallClockRunning() const { return m_callTimer.isActive(); }

    // Number blocking.
    void OnProtectPhone();
    void OnProtectFax();

    // "&Event Info": the event detail grid on the screen's configuration.
    void OnEventInfo();
    // "Evnt &Materials": the account's documents.
    void OnEventMaterials();
    // "Emai&l": the account's contact details mailed to addresses from the address book.
    void OnEmail();

    // "&Print": the account on paper, with its notes, pitches and old calls on request.
    void OnPrint();
    void PrintNotesFile(CTextReportPrinter& printer, int nFontSet);
    void PrintPitches(CTextReportPrinter& printer, int nFontSet);
    void PrintOldCalls(CTextReportPrinter& printer, int nFontSet);

    // "E&xport..." and "&Import...": the account with its notes and old calls in an entry export
    // file, and such a file taken over part by part as the operator chooses.
    void OnExport();
    void OnImport();

    // "Con&tracts": a production order, the contract program or an event order.
    void OnContracts();
    void SubmitProductionOrder();
    void SubmitEventOrder();
    void LaunchContractProgram();

    // The callback of the date and time edits, seconds since 1970; 0 for none, -1 when the date
    // and time cannot be held in the record (before 1970, after January 2038).
    int64_t GetCallbackTime() const;
    const std::string& GetCallerInitials() const { return m_strCaller; }
    int GetMode() const { return m_nMode; }

    // Controls, for the Sales window's tests.
    QLineEdit* GetEdit(int nId) const;
    CPhoneEdit* GetPhoneEdit() const { return m_pPhone; }
    CPhoneEdit* GetFaxEdit() const { return m_pFax; }
    QComboBox* GetLastCallerList() const { return m_pLastCaller; }
    QComboBox* GetSalesRepList() const { return m_pSalesRep; }
    CDateEdit* GetCallbackDate() const { return m_pCallbackDate; }
    CTimeEdit* GetCallbackTimeEdit() const { return m_pCallbackTime; }
    CListCtrlStyled* GetPitchList() const { return m_pPitchList; }
    QLabel* GetTownLabel() const { return m_pTownLabel; }
    QPushButton* GetButton(int nId) const;
    QAction* GetMenuAction(int nId) const;
    const std::array<int, kColumnCount>& GetColumnWidths() const { return m_widths; }

    // The record's phone and fax as the screen holds them (digits), set by loading, by a block
    // and by Done.
    std::string m_strPhone;
    std::string m_strFax;

private:
    void BuildControls();
    void BuildMenu();
    QPushButton* AddButton(int nId, const char* caption);
    void ApplyMode();
    void ReadColumnWidths();
    void SetEditsFromRecord();
    bool TakeOverEdits();
    void ProtectNumber(bool bFax);
    std::string TownText() const;
    bool IsSmartDialOn() const;
    int SelectedPitchRow() const;
    void SyncCallTimer();
    void ShowPitchesChanged(bool bOwnPitch);
    void ShowSmartDialTitle();
    // The call session's questions, answered with the screen's dialogs.
    bool Dial() override;
    void CallStarted() override;
    bool AskPitch(const PitchDialogRequest& request, PitchDialogAnswer& answer) override;
    bool AskDateTime(const std::string& text, std::time_t start, int32_t& picked) override;
    bool AskCaller(const std::vector<std::string>& initials, int& chosen) override;
    bool AskYesNo(const std::string& question) override;
    void Show(const std::string& message) override;
    void ShowCallback(const std::string& date, const std::string& time) override;
    bool AskCallbackTime(std::time_t start, COleDateTime& entered) override;
    void ShowCallbackTime(const COleDateTime& entered) override;
    std::time_t Now() const;
    SubmissionContext SubmissionFor() const;
    SubmissionUi MakeSubmissionUi();
    void ShowMessage(const std::string& text) const;
    // "Entry Export Filename", or its default under the home folder.
    std::string EntryExportDefault() const;
    // kind is a SalesAccountFiles::Kind.
    void ImportAccountFile(const SalesEntryExport::ImportChoice& choice, int kind, const std::string& data);

    CSalesUtility* m_pUtility;
    SalesEntry& m_record;
    SalesConfig& m_config;
    int m_nCaller;
    std::string m_strCaller;
    int m_nMode;
    SalesEntrySettings m_settings;
    // A sales database is configured and its file could be opened when the screen opened.
    bool m_bProfileAvailable = false;
    std::array<int, kColumnCount> m_widths{};
    std::array<int, kPitchRingSize> m_rowSlots{};
    QTimer m_columnTimer;
    QTimer m_callTimer;
    // The call and the pitch commands; none without a utility.
    std::unique_ptr<SalesCallSession> m_pSession;

    QMenuBar* m_pMenuBar = nullptr;
    std::map<int, QAction*> m_menuActions;
    std::map<int, QPushButton*> m_buttons;
    std::map<int, QLineEdit*> m_edits;
    CPhoneEdit* m_pPhone = nullptr;
    CPhoneEdit* m_pFax = nullptr;
    QLineEdit* m_pTown = nullptr;
    QLabel* m_pTownLabel = nullptr;
    QLabel* m_pBusinessCodeLabel = nullptr;
    QComboBox* m_pLastCaller = nullptr;
    QComboBox* m_pSalesRep = nullptr;
    CDateEdit* m_pCallbackDate = nullptr;
    CTimeEdit* m_pCallbackTime = nullptr;
    CListCtrlStyled* m_pPitchList = nullptr;
    QLineEdit* m_pCallClock = nullptr;
    QWidget* m_pCallGroup = nullptr;
};
