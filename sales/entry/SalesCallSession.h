#pragma once

#include "platform/COleDateTime.h"
#include "sales/SalesEntry.h"
#include "sales/SalesEntryText.h"
#include "sales/entry/SalesPitchCommands.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class CSalesUtility;
class SalesConfig;
struct SalesSmartDialState;

// What the pitch entry dialog is opened with: a blank pitch, or the one being changed.
struct PitchDialogRequest
{
    int nEventId = -1;
    char chType = 0;
    bool bHasAmount = false; // false: no amount shown
    std::string strStoredAmount;
    std::string strNote;
    bool bChangeMode = false; // offers the pitch date change
};

// What the operator gave the pitch entry dialog.
struct PitchDialogAnswer
{
    PitchEntryValues values;
    bool bPitchDateChanged = false;
    int32_t nNewPitchDate = 0; // local time, seconds 0
};

// The questions a call's commands put to the operator and the things they show; the call-entry
// screen answers with its dialogs, a test with its own answers.
class ISalesCallAnswers
{
public:
    virtual ~ISalesCallAnswers() = default;
    // The telephone before a call: true when the operator talks.
    virtual bool Dial() = 0;
    // A call has begun; its clock runs from now on, also while the command's dialogs are open.
    virtual void CallStarted() = 0;
    virtual bool AskPitch(const PitchDialogRequest& request, PitchDialogAnswer& answer) = 0;
    // A date and time with hours and minutes, starting at start; picked as local time, seconds 0.
    virtual bool AskDateTime(const std::string& text, std::time_t start, int32_t& picked) = 0;
    // One of the reps' initials; false when none was chosen.
    virtual bool AskCaller(const std::vector<std::string>& initials, int& chosen) = 0;
    virtual bool AskYesNo(const std::string& question) = 0;
    virtual void Show(const std::string& message) = 0;
    // The callback the pitch dialog chose, for the screen's callback edits.
    virtual void ShowCallback(const std::string& date, const std::string& time) = 0;
    // The callback as a date with hours and minutes, starting at start; false when cancelled.
    virtual bool AskCallbackTime(std::time_t start, COleDateTime& entered) = 0;
    // The callback the operator entered; one that is not valid clears the callback edits.
    virtual void ShowCallbackTime(const COleDateTime& entered) = 0;
};

// A callback typed as "%m/%d/%Y" and "%H:%M" in seconds since 1970 as local time; 0 for none or
// an incomplete one, -1 for one the record cannot hold (before 1970, after January 2038).
int64_t CallbackTimeOfText(const std::string& date, const std::string& time);

// The call-entry screen's title while the smart dialer runs: its counters and status.
std::string SmartDialEntryTitle(const SalesSmartDialState& dial);

// What calls on an account wrote at once beside its record: old-call lines, callers' figures and
// events' totals. The record is saved only once its screen has closed; when it is not saved after
// all, TakeBack undoes those writes, so that none tells of a call the account does not hold.
class SalesCallWrites
{
public:
    // Keeps the step that undoes a write just made.
    void Add(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }
    // Undoes the writes, the newest first, and forgets them.
    void TakeBack();

private:
    std::vector<std::function<void()>> m_undo;
};

// One account's call and the commands that change its pitches, on the screen's copy of the
// record: the call clock, the counters of dials, the pitch ring, the account's totals, the
// old-call lines, the caller's statistics files and the events' actual totals. No windows here.
class SalesCallSession
{
public:
    static constexpr const char* kNoPitchEntered =
        "A call was made, but no pitch was entered.\nPlease hit ENTER or click Ok and note the call with a pitch.";
    static constexpr const char* kSelectPitch = "Please Select a Pitch First";
    static constexpr const char* kOnlyOwnChange =
        "You are only allowed to change your own pitches\nUnless you have your managers permission\nand the ability "
        "to change rep setting";
    static constexpr const char* kOnlyOwnDelete =
        "You are only allowed to delete your own pitches\nUnless you have your managers permission\nand the ability "
        "to change rep setting";
    static constexpr const char* kCannotChange = "Cannot change '%c' pitches";
    static constexpr const char* kDeleteQuestion = "Delete Pitch?\nAre you sure?";
    static constexpr const char* kScheduleText =
        "Set the date and time of the  future event,\r\nor Hot lead(expected sale) for %s\r\nNote: if you need to "
        "schedule events for other reps\r\nyou need to have your manager's permision \r\nand the ability to change "
        "rep setting";

    // The writes beside the record go into `writes` when one is given.
    SalesCallSession(CSalesUtility& utility, SalesEntry& record, SalesConfig& config, std::string caller,
                     bool bAllowRepChange, ISalesCallAnswers& answers, std::function<std::time_t()> now = {},
                     SalesCallWrites* writes = nullptr);

    // The commands; each returns true when the pitch list changed. Rows are of the pitch list,
    // newest first.
    void StartCall();
    // End Call; true when the missing pitch it asked for was added.
    bool EndCall();
    bool NewPitch();
    bool ChangePitch(int nRow, bool bScheduled);
    bool SchedulePitch();
    // The callback's "&Change": a new callback time, or none for a date that is not valid.
    void ChangeCallback();
    bool DeletePitch(int nRow);
    // Done on the screen: a call without a pitch asks for one, and the call's time goes to it.
    bool CloseForDone();
    // Escape or Cancel: the smart dialer's clock runs again.
    void CloseForCancel();

    // One second of the call clock; true when the clock's text changed.
    bool Tick();
    std::string CallClockText() const { return FormatCallClock(m_nCallSeconds); }
    bool IsCallInProgress() const { return m_bCallInProgress; }
    bool IsPitchEntered() const { return m_bPitchEntered; }
    int GetCallSeconds() const { return m_nCallSeconds; }
    bool IsSmartDialOn() const;
    // The screen's second timer runs while the call clock or the smart dialer's title needs it.
    bool NeedsTicks() const { return m_bCallInProgress || IsSmartDialOn(); }

    void AppendOldCallLine(int nSlot, OldCallEnding ending);
    // Puts a line in front of the account's old-call file (a number blocked), kept to take back.
    void PrependOldCallLine(const std::string& line);

private:
    void BeginCall();
    bool AskForMissingPitch();
    void AddCallTimeToNewestPitch();
    bool MayChangePitchOf(int nSlot, const char* refusal);
    void ApplyCallback(const PitchEntryValues& values);
    std::time_t Now() const;
    // The writes beside the record, each kept with its undoing.
    void CountDial();
    void UpdateCallerStats(int nSlot, bool bRemove);
    void AddToEventTotal(int nEventId, int32_t dollars);
    void Keep(std::function<void()> undo);

    CSalesUtility& m_utility;
    SalesEntry& m_record;
    SalesConfig& m_config;
    std::string m_strCaller;
    bool m_bAllowRepChange;
    ISalesCallAnswers& m_answers;
    std::function<std::time_t()> m_now;
    SalesCallWrites* m_pWrites;
    bool m_bCallInProgress = false;
    bool m_bPitchEntered = false;
    int m_nCallSeconds = 0;
};
