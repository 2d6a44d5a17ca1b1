/*
 * Runs one operator's work on one account: starting and ending calls, and adding, changing,
 * scheduling and deleting pitches in the record's ring of slots. Questions, dialling and messages
 * go through the answers interface, while the record and the figures are updated here. Tick counts
 * seconds during a call, a new or changed pitch takes those counted so far, and EndCall or
 * CloseForDone adds the rest to the newest pitch. Changes to figures and old-call lines leave an
 * undo step in SalesCallWrites, if one was given.
 */
#include "sales/entry/SalesCallSession.h"

#include "platform/COleDateTime.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesConfig.h"
#include "ui/controls/TimeEditText.h"

#include <fmt/printf.h>

#include <cctype>
#include <limits>

namespace
{

// Written to the smart dial's nMode: frozen from the start of a call, running again once the call
// or the screen is closed.
constexpr int kSmartDialFrozen = 4;
constexpr int kSmartDialRunning = 1;

} // namespace

// Gives local time as seconds since 1970, 0 when the date or time is missing or out of range, and
// -1 when the moment does not fit a non-negative int32_t. Callers storing the result must treat
// both 0 and -1 as no callback.
int64_t CallbackTimeOfText(const std::string& date, const std::string& time)
{
    COleDateTime day;
    day.ParseDateTime(date);
    const int nHours = TimeTextField(time, 0, 2);
    const int nMinutes = TimeTextField(time, 3, 2);
    // Hours are read from position 0 and minutes from position 3, so "09:05" gives 9 and 5. A text
    // shorter than five characters, or without a digit at either end, counts as not typed.
    const bool bTimeTyped = time.size() >= 5 && std::isdigit(static_cast<unsigned char>(time[0])) &&
                            std::isdigit(static_cast<unsigned char>(time[4]));
    if (!day.IsValid() || !bTimeTyped || nHours > 23 || nMinutes > 59)
        return 0;
    std::tm local{};
    local.tm_year = day.GetYear() - 1900;
    local.tm_mon = day.GetMonth() - 1;
    local.tm_mday = day.GetDay();
    local.tm_hour = nHours;
    local.tm_min = nMinutes;
    // Lets mktime decide whether daylight saving applies on that day; a fixed 0 would shift summer
    // callbacks by an hour.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    // Also catches mktime's own failure value, -1.
    if (t < 0 || t > std::numeric_limits<int32_t>::max())
        return -1;
    return t;
}

std::string SmartDialEntryTitle(const SalesSmartDialState& dial)
{
    // An invalid shot clock leaves the SC: field empty instead of formatting a meaningless time.
    const std::string left = dial.shotClockLeft.IsValid() ? dial.shotClockLeft.Format("%M:%S") : std::string();
    const std::string counters =
        fmt::sprintf("    P:%d     B:%d     L:%c     SC: %s     %s", dial.nPenaltiesDay, dial.nBreaksToday,
                     dial.nLunchTaken == 1 ? 'Y' : 'N', left, dial.strText2);
    return fmt::sprintf("Sales Entry - %s", counters);
}

// The utility, record, config and answers are kept by reference and must outlive the session. The
// writes pointer may be null, and an empty clock function means the system time.
SalesCallSession::SalesCallSession(CSalesUtility& utility, SalesEntry& record, SalesConfig& config,
                                   std::string caller, bool bAllowRepChange, ISalesCallAnswers& answers,
                                   std::function<std::time_t()> now, SalesCallWrites* writes)
    : m_utility(utility), m_record(record), m_config(config), m_strCaller(std::move(caller)),
      m_bAllowRepChange(bAllowRepChange), m_answers(answers), m_now(std::move(now)), m_pWrites(writes)
{
}

// Undoes in reverse order, because some steps restore absolute values: after two dials the older
// step must run last to bring back the first counters. Each step is removed before it runs, so it
// cannot run twice.
void SalesCallWrites::TakeBack()
{
    while (!m_undo.empty())
    {
        const std::function<void()> undo = std::move(m_undo.back());
        m_undo.pop_back();
        undo();
    }
}

// Without a SalesCallWrites the undo step is dropped and the change stands.
void SalesCallSession::Keep(std::function<void()> undo)
{
    if (m_pWrites)
        m_pWrites->Add(std::move(undo));
}

// Counted in memory; the counters are written with the caller's figures.
void SalesCallSession::CountDial()
{
    CallerStats& stats = m_utility.GetCurrentCallerStats();
    // Copied before counting, so that the undo step can put the exact old counters back. The step
    // holds the utility by reference, which therefore has to live until the writes are taken back
    // or discarded.
    const CallerStats before = stats;
    ::CountDial(m_utility, stats);
    Keep([&utility = m_utility, caller = m_strCaller, before] {
        CallerStats& counted = utility.GetCurrentCallerStats();
        counted.TD = before.TD;
        counted.WTD = before.WTD;
        counted.MTD = before.MTD;
        AddToCallerStats(utility, caller, caller, {});
    });
}

void SalesCallSession::UpdateCallerStats(int nSlot, bool bRemove)
{
    // The figures belong to the caller named in the pitch, who may differ from the operator. The
    // slot's caller must be filled in before this runs, and the name is copied because the slot
    // can be reused before an undo.
    const std::string caller = GetSalesText(m_record.pitches[static_cast<size_t>(nSlot)].szCaller);
    const CallerStatsChange change = UpdateCallerStatsForPitch(m_utility, m_strCaller, m_record, nSlot, bRemove);
    Keep([&utility = m_utility, current = m_strCaller, caller, change] {
        AddToCallerStats(utility, current, caller, change.Negated());
    });
}

void SalesCallSession::AddToEventTotal(int nEventId, int32_t dollars)
{
    // Only what the total took is given back: a total kept from going below zero, or not written.
    const int32_t applied = m_utility.AddToEventStat(nEventId, dollars);
    if (applied != 0)
        Keep([&utility = m_utility, nEventId, applied] { utility.AddToEventStat(nEventId, -applied); });
}

std::time_t SalesCallSession::Now() const
{
    return m_now ? m_now() : std::time(nullptr);
}

bool SalesCallSession::IsSmartDialOn() const
{
    return m_utility.GetSmartDialState().nSmartDialOn != 0;
}

// Meant to be called once a second; returns false, and counts nothing, while no call is in
// progress.
bool SalesCallSession::Tick()
{
    if (!m_bCallInProgress)
        return false;
    ++m_nCallSeconds;
    return true;
}

void SalesCallSession::AppendOldCallLine(int nSlot, OldCallEnding ending)
{
    if (nSlot < 0 || nSlot >= kPitchRingSize)
        return;
    const std::string line = OldCallPitchLine(m_record.pitches[static_cast<size_t>(nSlot)], &m_config,
                                              m_utility.GetSettings().nPitchAmountMultiplier, ending, m_strCaller);
    // If nothing was written there is nothing to undo. Otherwise the step keeps its own copy of
    // the record, since the live one may have changed by then.
    if (!m_utility.AppendToOldCalls(m_record, line))
        return;
    Keep([&utility = m_utility, record = m_record, line] { utility.TakeBackOldCallLine(record, line); });
}

void SalesCallSession::PrependOldCallLine(const std::string& line)
{
    if (!m_utility.PrependToOldCalls(m_record, line))
        return;
    Keep([&utility = m_utility, record = m_record, line] { utility.TakeBackOldCallLine(record, line, true); });
}

// A pitch command on an account not yet called starts the call itself.
void SalesCallSession::BeginCall()
{
    // Makes the method harmless to repeat: a second pitch in the same call does not raise
    // nTotalCalls again.
    if (m_bCallInProgress)
        return;
    m_bCallInProgress = true;
    ++m_record.nTotalCalls;
    if (IsSmartDialOn())
        m_utility.GetSmartDialState().nMode = kSmartDialFrozen;
    m_answers.CallStarted();
}

// Needs a call in progress with a pitch entered, so callers must run it before clearing either
// flag. A pitch entered after 90 seconds holds 90; if the call ends 30 seconds later, it becomes
// 120.
void SalesCallSession::AddCallTimeToNewestPitch()
{
    if (!m_bCallInProgress || !m_bPitchEntered || m_record.nPitchCount == 0)
        return;
    SalesPitch& pitch = m_record.pitches[static_cast<size_t>(PitchSlotOfRow(m_record, 0))];
    pitch.nCallLength = static_cast<uint16_t>(pitch.nCallLength + m_nCallSeconds);
    // Counted once: the seconds now belong to the pitch.
    m_nCallSeconds = 0;
}

void SalesCallSession::StartCall()
{
    m_utility.GetSmartDialState().nBonusSeconds = 0;
    // A failed dial counts neither a call nor a dial.
    if (!m_answers.Dial())
    {
        m_bCallInProgress = false;
        return;
    }
    m_nCallSeconds = 0;
    ++m_record.nTotalCalls;
    CountDial();
    m_bCallInProgress = true;
    if (IsSmartDialOn())
        m_utility.GetSmartDialState().nMode = kSmartDialFrozen;
    m_answers.CallStarted();
}

// A call ends with a pitch: the operator is told and asked for one.
bool SalesCallSession::AskForMissingPitch()
{
    if (!m_bCallInProgress || m_bPitchEntered)
        return false;
    m_answers.Show(kNoPitchEntered);
    return NewPitch();
}

bool SalesCallSession::EndCall()
{
    // The order matters: the missing pitch is asked for first, so the time has somewhere to go,
    // and the flags are cleared last, because adding the time depends on them. If the operator
    // cancels the pitch, the seconds are dropped.
    const bool bAdded = AskForMissingPitch();
    AddCallTimeToNewestPitch();
    m_bCallInProgress = false;
    // The next call on this account asks for a pitch of its own; its time never lands on this one.
    m_bPitchEntered = false;
    m_nCallSeconds = 0;
    if (IsSmartDialOn())
    {
        SalesSmartDialState& dial = m_utility.GetSmartDialState();
        dial.nMode = kSmartDialRunning;
        dial.nElapsed = 0;
    }
    return bAdded;
}

// Returns true if a pitch was added on the way out. Unlike EndCall it leaves the call flags set,
// and it resets the smart dial's elapsed time only if a call was in progress.
bool SalesCallSession::CloseForDone()
{
    const bool bAdded = AskForMissingPitch();
    if (IsSmartDialOn())
    {
        SalesSmartDialState& dial = m_utility.GetSmartDialState();
        dial.nMode = kSmartDialRunning;
        if (m_bCallInProgress)
            dial.nElapsed = 0;
    }
    AddCallTimeToNewestPitch();
    return bAdded;
}

// Only puts the smart dial back to running. It takes no writes back; that is up to whoever holds
// the SalesCallWrites.
void SalesCallSession::CloseForCancel()
{
    if (IsSmartDialOn())
        m_utility.GetSmartDialState().nMode = kSmartDialRunning;
}

// The pitch dialog's callback becomes the record's.
void SalesCallSession::ApplyCallback(const PitchEntryValues& values)
{
    m_answers.ShowCallback(values.strCallbackDate, values.strCallbackTime);
    const int64_t callback = CallbackTimeOfText(values.strCallbackDate, values.strCallbackTime);
    // Both failure results, 0 and -1, are stored as 0, which means no callback.
    m_record.nCallBackTime = callback > 0 ? static_cast<int32_t>(callback) : 0;
}

void SalesCallSession::ChangeCallback()
{
    // A callback this small was never set: the pick starts at now.
    constexpr int32_t kNoCallback = 100000;
    const std::time_t start = m_record.nCallBackTime < kNoCallback ? Now() : m_record.nCallBackTime;
    COleDateTime entered;
    if (!m_answers.AskCallbackTime(start, entered))
        return;
    // Seconds 0; a date that is not valid, or one the record cannot hold, leaves no callback.
    m_record.nCallBackTime =
        entered.IsValid() ? CSalesUtility::ToTimeT(COleDateTime(entered.GetYear(), entered.GetMonth(), entered.GetDay(),
                                                                entered.GetHour(), entered.GetMinute(), 0))
                          : 0;
    m_answers.ShowCallbackTime(entered);
}

// Adds a pitch for the current operator at the write position, starting and counting a call first
// if none is running. Returns false, with no slot touched, if the dialog is cancelled.
bool SalesCallSession::NewPitch()
{
    SalesSmartDialState& dial = m_utility.GetSmartDialState();
    dial.nBonusSeconds = 0;
    m_bPitchEntered = true;
    if (!m_bCallInProgress)
    {
        BeginCall();
        CountDial();
    }
    PitchDialogAnswer answer;
    if (!m_answers.AskPitch(PitchDialogRequest{}, answer))
    {
        // The call stays in progress after a cancel, and the cleared flag makes EndCall and
        // CloseForDone ask for a pitch.
        m_bPitchEntered = false;
        return false;
    }
    const PitchEntryValues& values = answer.values;
    const int32_t multiplier = m_utility.GetSettings().nPitchAmountMultiplier;
    const int32_t dollars = TypedDollars(values.strAmount);
    ++m_record.nPitchCount;
    // The position may rest one past the last slot after a write. It wraps here, just before use,
    // and the new pitch then overwrites slot 0.
    if (m_record.nPitchWritePosition >= kPitchRingSize)
        m_record.nPitchWritePosition = 0;
    const int nSlot = m_record.nPitchWritePosition;
    SalesPitch& pitch = m_record.pitches[static_cast<size_t>(nSlot)];
    pitch.nTime = static_cast<int32_t>(Now());
    SetSalesText(pitch.szAmount, StoredAmountOfNewPitch(values.strAmount, multiplier, true));
    ApplyCallback(values);
    // Takes the seconds counted so far and restarts the counter, so that the end of the call adds
    // only the time after this pitch.
    pitch.nCallLength = static_cast<uint16_t>(m_nCallSeconds);
    m_nCallSeconds = 0;
    pitch.nEventId = static_cast<uint16_t>(PitchEventOfText(values.strEvent));
    // An empty event text does not replace the remembered last event.
    if (!values.strEvent.empty())
        m_config.m_nLastPitchEvent = pitch.nEventId;
    pitch.chType = values.chType;
    if (IsYesPitch(pitch.chType))
    {
        AddYesTotals(m_record, dollars);
        AddToEventTotal(pitch.nEventId, dollars);
        dial.nBonusSeconds = m_utility.GetSmartDialSettings().nBonusYPitchSeconds;
    }
    else
        dial.nBonusSeconds = 0;
    if (IsQualifiedPitch(pitch.chType))
        ++m_record.nTotalPitches;
    if (m_record.nTotalBuys > 0)
        UpdateCloseRatio(m_record);
    SetSalesText(pitch.szCaller, m_strCaller);
    SetSalesText(pitch.szNote, values.strNote);
    // Both this line and the caller's figures are read from the slot, so they come after its
    // fields are filled.
    AppendOldCallLine(nSlot, OldCallEnding::added);
    UpdateCallerStats(nSlot, false);
    ++m_record.nPitchWritePosition;
    return true;
}

// With rep changes allowed, all pitches are open to change; otherwise the pitch's caller must
// match the operator exactly, and the refusal text is shown if not.
bool SalesCallSession::MayChangePitchOf(int nSlot, const char* refusal)
{
    if (m_bAllowRepChange || GetSalesText(m_record.pitches[static_cast<size_t>(nSlot)].szCaller) == m_strCaller)
        return true;
    m_answers.Show(refusal);
    return false;
}

// Rewrites an existing pitch in its own slot, leaving nPitchCount and the write position alone. A
// scheduled change asks for the new time first and keeps it; otherwise the time comes from the
// dialog or the clock. A decided pitch, Yes or No, is refused.
bool SalesCallSession::ChangePitch(int nRow, bool bScheduled)
{
    const int nSlot = PitchSlotOfRow(m_record, nRow);
    if (nSlot < 0)
    {
        m_answers.Show(kSelectPitch);
        return false;
    }
    if (!MayChangePitchOf(nSlot, kOnlyOwnChange))
        return false;
    SalesPitch& pitch = m_record.pitches[static_cast<size_t>(nSlot)];
    if (IsYesPitch(pitch.chType) || IsNoPitch(pitch.chType))
    {
        m_answers.Show(fmt::sprintf(kCannotChange, pitch.chType));
        return false;
    }
    // Starts a call if none is running but, unlike NewPitch, counts no dial.
    BeginCall();
    m_bPitchEntered = true;
    const char chOldType = pitch.chType;
    // Logged while the slot still holds the old values; the matching changedTo line follows once
    // they are replaced.
    AppendOldCallLine(nSlot, OldCallEnding::changedBy);
    if (bScheduled)
    {
        int32_t picked = 0;
        if (!m_answers.AskDateTime(std::string(), static_cast<std::time_t>(pitch.nTime), picked))
            return false;
        pitch.nTime = picked;
    }
    PitchDialogRequest request;
    request.nEventId = pitch.nEventId;
    request.chType = pitch.chType;
    request.bHasAmount = true;
    request.strStoredAmount = GetSalesText(pitch.szAmount);
    request.strNote = GetSalesText(pitch.szNote);
    request.bChangeMode = true;
    PitchDialogAnswer answer;
    if (!m_answers.AskPitch(request, answer))
        return false;
    const PitchEntryValues& values = answer.values;
    const int32_t dollars = TypedDollars(values.strAmount);
    SetSalesText(pitch.szAmount,
                 StoredAmountOfChangedPitch(values.strAmount, m_utility.GetSettings().nPitchAmountMultiplier));
    ApplyCallback(values);
    // Replaces the old length instead of adding to it: the pitch now carries the time of this
    // call.
    pitch.nCallLength = static_cast<uint16_t>(m_nCallSeconds);
    m_nCallSeconds = 0;
    pitch.nEventId = static_cast<uint16_t>(PitchEventOfText(values.strEvent));
    pitch.chType = values.chType;
    if (IsYesPitch(pitch.chType))
        AddYesTotals(m_record, dollars);
    SetSalesText(pitch.szCaller, m_strCaller);
    SetSalesText(pitch.szNote, values.strNote);
    if (IsQualifiedPitch(pitch.chType) && !(IsNoPitch(chOldType) || chOldType == '?'))
        ++m_record.nTotalPitches;
    // The ratio takes the pitch just counted: before it, the first decided pitch would divide by 0.
    if (IsYesPitch(pitch.chType) && m_record.nTotalBuys > 0)
        UpdateCloseRatio(m_record);
    // A scheduled change keeps the time picked above.
    if (!bScheduled)
        pitch.nTime = answer.bPitchDateChanged ? answer.nNewPitchDate : static_cast<int32_t>(Now());
    // Runs after the slot has its new caller and type, since the figures are worked out from the
    // slot.
    UpdateCallerStats(nSlot, false);
    if (IsYesPitch(pitch.chType))
        AddToEventTotal(pitch.nEventId, dollars);
    AppendOldCallLine(nSlot, OldCallEnding::changedTo);
    return true;
}

// Files a pitch for a later time. It raises nPitchCount and logs an old-call line, but starts no
// call and touches neither the caller's figures nor the event totals. The slot is written only
// after the questions are answered, so a cancel leaves it as it was.
bool SalesCallSession::SchedulePitch()
{
    if (m_record.nPitchWritePosition > kPitchRingSize - 1)
        m_record.nPitchWritePosition = 0;
    std::string caller = m_strCaller;
    if (m_bAllowRepChange)
    {
        std::vector<std::string> initials;
        for (const SalesRep& rep : m_config.m_reps)
            initials.push_back(rep.strInitials);
        int nChosen = -1;
        // Guards the index below: an answer of -1, or one past the last rep, is handled like a
        // cancel.
        if (!m_answers.AskCaller(initials, nChosen) || nChosen < 0 || nChosen >= static_cast<int>(initials.size()))
            return false;
        caller = initials[static_cast<size_t>(nChosen)];
    }
    int32_t picked = 0;
    if (!m_answers.AskDateTime(fmt::sprintf(kScheduleText, caller), Now(), picked))
        return false;
    PitchDialogAnswer answer;
    if (!m_answers.AskPitch(PitchDialogRequest{}, answer))
        return false;
    const PitchEntryValues& values = answer.values;
    const int nSlot = m_record.nPitchWritePosition;
    SalesPitch& pitch = m_record.pitches[static_cast<size_t>(nSlot)];
    SetSalesText(pitch.szCaller, caller);
    pitch.nTime = picked;
    ++m_record.nPitchCount;
    ApplyCallback(values);
    // No call time belongs to a pitch that is still to come.
    pitch.nCallLength = 0;
    SetSalesText(pitch.szAmount,
                 StoredAmountOfNewPitch(values.strAmount, m_utility.GetSettings().nPitchAmountMultiplier, false));
    pitch.nEventId = static_cast<uint16_t>(PitchEventOfText(values.strEvent));
    pitch.chType = values.chType;
    SetSalesText(pitch.szNote, values.strNote);
    AppendOldCallLine(nSlot, OldCallEnding::added);
    ++m_record.nPitchWritePosition;
    return true;
}

bool SalesCallSession::DeletePitch(int nRow)
{
    const int nSlot = PitchSlotOfRow(m_record, nRow);
    if (nSlot < 0)
    {
        m_answers.Show(kSelectPitch);
        return false;
    }
    if (!MayChangePitchOf(nSlot, kOnlyOwnDelete))
        return false;
    if (!m_answers.AskYesNo(kDeleteQuestion))
        return false;
    const SalesPitch& pitch = m_record.pitches[static_cast<size_t>(nSlot)];
    if (IsYesPitch(pitch.chType))
    {
        // The figures and the event total are worked out from the stored pitch, so they are taken
        // back while the slot still holds it. The amount is negated: a pitch worth 500 lowers the
        // event total by up to 500.
        UpdateCallerStats(nSlot, true);
        AddToEventTotal(pitch.nEventId, -PitchAmount(pitch, m_utility.GetSettings().nPitchAmountMultiplier));
    }
    // Logged before the record drops the pitch, because the line is built from the slot.
    AppendOldCallLine(nSlot, OldCallEnding::deleted);
    // Takes the list row, not the slot number used above.
    m_record.DeletePitch(nRow);
    return true;
}
