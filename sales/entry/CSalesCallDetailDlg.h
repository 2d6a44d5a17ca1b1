#pragma once

#include "platform/COleDateTime.h"
#include "sales/entry/SalesPitchCommands.h"

#include <QDialog>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDateEdit;
class CFaxEngine;
class CSalesFaxDlg;
class CSalesUtility;
class CTimeEdit;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SalesConfig;
struct SalesEntry;

// "New Pitch": the outcome of one pitch of one account, its amount, event, callback, call note and
// the account's notes. It only collects and checks; the command that opened it writes the pitch,
// except for the notes file, which OK saves here.
class CSalesCallDetailDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 348;
    enum Control
    {
        IDC_CONTACT = 1400,
        IDC_ACCOUNT = 1401,
        IDC_PHONE = 1410,
        IDC_EVENT_FILTER = 1484,
        IDC_EVENT_NAME = 1399,
        IDC_YES = 1425,
        IDC_NO = 1427,
        IDC_UNDECIDED = 1426,
        IDC_SURE = 1428,
        IDC_EXPECTED = 1429,
        IDC_HOPE = 1430,
        IDC_OTHER = 1513,
        IDC_CUSTOM_LIST = 1610,
        IDC_AMOUNT = 1407,
        IDC_CALLBACK_DATE = 1409,
        IDC_CALLBACK_TIME = 1405,
        IDC_LATER_TODAY = 1474,
        IDC_TOMORROW = 1424,
        IDC_NEXT_WEEK = 1421,
        IDC_NEXT_MONTH = 1423,
        IDC_NO_CALLBACK = 1465,
        IDC_CALL_NOTE = 1408,
        IDC_NOTES = 1437,
        IDC_EVENT_MATERIALS = 1629,
        IDC_FAX = 1599,
        IDC_RECORD = 1933,
        IDC_EVENT_INFO = 1808,
        IDC_CHANGE_PITCH_DATE = 1525,
        IDC_HELP = 1524,
        IDC_UPDATE_VIEW = 1772,
        IDC_UPDATE_ALL = 1669,
        IDC_UPDATE_SELECTED = 1784,
    };
    static constexpr const char* kInvalidDate = "Invalid Date/Time.  Please re-enter";
    static constexpr const char* kOtherNeedsPitch =
        "If OTHER pitch type is selected, you MUST select a pitch from the drop down!";
    static constexpr const char* kNeedsEvent = "Please select an event from the list";
    static constexpr const char* kNeedsAmount =
        "Amounts are required on qualified calls\n(Y, N and ? are qualified call types)";
    static constexpr const char* kNotesBusy = "Note file is being edited by another user";

    // pStoredAmount null: an empty amount. nEventId -1: the event of the last new pitch. The
    // utility gives the settings, the notes folder and the audio note; it outlives the dialog.
    CSalesCallDetailDlg(CSalesUtility& utility, const SalesEntry& record, SalesConfig& config,
                        uint16_t nRecordSlot, int nEventId, char chType, const char* pStoredAmount,
                        int32_t nCallbackTime, const std::string& note, bool bMassMode, QWidget* pParent = nullptr);
    ~CSalesCallDetailDlg() override;

    // Shows "Ch&g Pitch Date"; call before running.
    void SetChangeMode();
    int DoModal();
    void OnOK();
    void OnChangePitchDate();
    void OnCallbackButton(int nId);
    // "Event Info &8": the event detail grid, which may change the events; the list follows.
    void OnEventInfo();
    // "Event Mate&rials": the account's documents.
    void OnEventMaterials();
    // "&Fax": one chosen document to the account, text letters merged with it first.
    void OnFax();
    // The current caller among the configuration's reps, whose initials and name letters merge.
    void SetCaller(int nCaller) { m_nCaller = nCaller; }
    // The custom pitch list closed on an entry (none: the first).
    void OnCustomPitchChosen(int nIndex);
    // The clock the callback buttons count from; the system's unless a test sets one.
    void SetClock(std::function<std::time_t()> now) { m_now = std::move(now); }

    // Results after OK.
    PitchEntryValues m_values;
    std::string m_strNotes;
    bool m_bPitchDateChanged = false;
    COleDateTime m_newPitchDate;
    bool m_bEntireDatabase = false;
    bool m_bSelected = true;
    int m_nHighestListedEvent = 0;

    // Controls, for the tests.
    QRadioButton* GetChoice(int nId) const;
    QComboBox* GetCustomList() const { return m_pCustomList; }
    QLineEdit* GetAmount() const { return m_pAmount; }
    QLineEdit* GetEventFilter() const { return m_pEventFilter; }
    QLineEdit* GetEventText() const { return m_pEventText; }
    QListWidget* GetEventList() const { return m_pEventList; }
    CDateEdit* GetCallbackDate() const { return m_pCallbackDate; }
    CTimeEdit* GetCallbackTime() const { return m_pCallbackTime; }
    QLineEdit* GetCallNote() const { return m_pCallNote; }
    QPlainTextEdit* GetNotes() const { return m_pNotes; }
    QPushButton* GetButton(int nId) const;
    char GetType() const { return m_chType; }
    bool IsQualified() const { return m_bQualified; }
    std::string GetNotesPath() const { return m_strNotesPath; }

private:
    void BuildControls();
    QPushButton* AddButton(int nId, const char* caption);
    void FillEventList();
    void OnChoice(int nId);
    void OnOther();
    void LoadNotes();
    void SaveNotes();
    void ShowMessage(const std::string& text) const;
    void SendFax(const CSalesFaxDlg& chooser);

    CSalesUtility& m_utility;
    const SalesEntry& m_record;
    SalesConfig& m_config;
    uint16_t m_nRecordSlot;
    bool m_bMassMode;
    int m_nCaller = -1;
    std::unique_ptr<CFaxEngine> m_pFaxEngine;
    char m_chType = 0;
    bool m_bQualified = true;
    std::string m_strNotesPath;
    std::function<std::time_t()> m_now;

    std::map<int, QRadioButton*> m_choices;
    std::map<int, QPushButton*> m_buttons;
    QComboBox* m_pCustomList = nullptr;
    QLineEdit* m_pAmount = nullptr;
    QLineEdit* m_pEventFilter = nullptr;
    QLineEdit* m_pEventText = nullptr;
    QListWidget* m_pEventList = nullptr;
    CDateEdit* m_pCallbackDate = nullptr;
    CTimeEdit* m_pCallbackTime = nullptr;
    QLineEdit* m_pCallNote = nullptr;
    QPlainTextEdit* m_pNotes = nullptr;
};
