// The call-entry screen's call, its clock and the pitch commands.
#include "sales/entry/CSalesEntryDlg.h"

#include "platform/CTime.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesConfig.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesCallDetailDlg.h"
#include "sales/entry/CSelectDateTimeDlg.h"
#include "ui/CDateEdit.h"
#include "ui/CListCtrlStyled.h"
#include "ui/CMaskedDateTimeEntryDlg.h"
#include "ui/CTimeEdit.h"

#include <QComboBox>
#include <QLineEdit>

#include <fmt/printf.h>

namespace
{

constexpr int kHoursAndMinutes = 5;
constexpr int kSmartDialFrozen = 4;
constexpr int kSmartDialRunning = 1;
constexpr const char* kScheduleText = "Set the date and time of the  future event,\r\nor Hot lead(expected sale) for "
                                      "%s\r\nNote: if you need to schedule events for other reps\r\nyou need to have "
                                      "your manager's permision \r\nand the ability to change rep setting";

// A picked date with its hours and minutes, seconds 0, as local time in the record's seconds.
int32_t RecordTimeOf(const COleDateTime& picked)
{
    return CSalesUtility::ToTimeT(
        COleDateTime(picked.GetYear(), picked.GetMonth(), picked.GetDay(), picked.GetHour(), picked.GetMinute(), 0));
}

} // namespace

bool CSalesEntryDlg::IsSmartDialOn() const
{
    return m_pUtility && m_pUtility->GetSmartDialState().nSmartDialOn != 0;
}

void CSalesEntryDlg::ShowSmartDialTitle()
{
    const SalesSmartDialState& dial = m_pUtility->GetSmartDialState();
    const std::string left = dial.shotClockLeft.IsValid() ? dial.shotClockLeft.Format("%M:%S") : std::string();
    const std::string counters = fmt::sprintf("    P:%d     B:%d     L:%c     SC: %s     %s", dial.nPenaltiesDay,
                                              dial.nBreaksToday, dial.nLunchTaken == 1 ? 'Y' : 'N', left,
                                              dial.strText2);
    setWindowTitle(QString::fromStdString(fmt::sprintf("Sales Entry - %s", counters)));
}

// A pitch command on an account not yet called starts the call itself.
void CSalesEntryDlg::BeginCall()
{
    if (m_bCallInProgress)
        return;
    m_bCallInProgress = true;
    ++m_record.nTotalCalls;
    if (IsSmartDialOn())
        m_pUtility->GetSmartDialState().nMode = kSmartDialFrozen;
    else
        m_callTimer.start(kColumnTimerMs);
}

void CSalesEntryDlg::AddCallTimeToNewestPitch()
{
    if (!m_bCallInProgress || !m_bPitchEntered || m_record.nPitchCount == 0)
        return;
    const int nNewest = PitchSlotOfRow(m_record, 0);
    SalesPitch& pitch = m_record.pitches[static_cast<size_t>(nNewest)];
    pitch.nCallLength = static_cast<uint16_t>(pitch.nCallLength + m_nCallSeconds);
    // Counted once: the seconds now belong to the pitch.
    m_nCallSeconds = 0;
}

void CSalesEntryDlg::OnStartCall()
{
    if (!IsCommandEnabled(ID_START_CALL))
        return;
    m_pUtility->GetSmartDialState().nBonusSeconds = 0;
    const bool bTalk = !m_settings.runDialer ||
                       m_settings.runDialer(m_strPhone, GetSalesText(m_record.szAccountName),
                                            GetSalesText(m_record.szContactName));
    if (!bTalk)
    {
        m_bCallInProgress = false;
        return;
    }
    m_nCallSeconds = 0;
    ++m_record.nTotalCalls;
    CountDial(*m_pUtility, m_pUtility->GetCurrentCallerStats());
    m_bCallInProgress = true;
    if (IsSmartDialOn())
        m_pUtility->GetSmartDialState().nMode = kSmartDialFrozen;
    else
        m_callTimer.start(kColumnTimerMs);
}

void CSalesEntryDlg::OnEndCall()
{
    if (!IsCommandEnabled(ID_END_CALL))
        return;
    if (m_bCallInProgress && !m_bPitchEntered)
    {
        ShowMessage(kNoPitchEntered);
        OnNewPitch();
    }
    AddCallTimeToNewestPitch();
    m_bCallInProgress = false;
    // The next call on this account asks for a pitch of its own; its time never lands on this one.
    m_bPitchEntered = false;
    m_nCallSeconds = 0;
    if (IsSmartDialOn())
    {
        SalesSmartDialState& dial = m_pUtility->GetSmartDialState();
        dial.nMode = kSmartDialRunning;
        dial.nElapsed = 0;
        return;
    }
    m_callTimer.stop();
}

void CSalesEntryDlg::OnChangeCallback()
{
    if (!IsCommandEnabled(ID_CHANGE_CALLBACK))
        return;
    const std::time_t start = m_record.nCallBackTime < 100000 ? Now() : m_record.nCallBackTime;
    CMaskedDateTimeEntryDlg dialog("Enter Callback Time", kHoursAndMinutes, COleDateTime(CTime(start)), false, true,
                                   "", this);
    if (RunSalesDialog(dialog) != QDialog::Accepted)
        return;
    const COleDateTime& entered = dialog.m_DateTime;
    if (entered.IsValid())
    {
        m_record.nCallBackTime = RecordTimeOf(entered);
        m_pCallbackDate->SetDate(entered);
        m_pCallbackTime->SetTime(entered.GetHour(), entered.GetMinute(), 0, 0, kHoursAndMinutes);
    }
    else
    {
        m_record.nCallBackTime = 0;
        m_pCallbackDate->Clear();
        m_pCallbackTime->SetText("");
    }
}

// (B): the dialog's callback into the screen's edits, and from them into the record.
void CSalesEntryDlg::ApplyCallback(const PitchEntryValues& values)
{
    m_pCallbackTime->SetText(values.strCallbackTime);
    if (values.strCallbackDate.empty())
        m_pCallbackDate->Clear();
    else
        m_pCallbackDate->setText(QString::fromStdString(values.strCallbackDate));
    const int64_t callback = GetCallbackTime();
    m_record.nCallBackTime = callback > 0 ? static_cast<int32_t>(callback) : 0;
}

void CSalesEntryDlg::OnNewPitch()
{
    if (!IsCommandEnabled(ID_NEW_PITCH))
        return;
    SalesSmartDialState& dial = m_pUtility->GetSmartDialState();
    dial.nBonusSeconds = 0;
    m_bPitchEntered = true;
    if (!m_bCallInProgress)
    {
        BeginCall();
        CountDial(*m_pUtility, m_pUtility->GetCurrentCallerStats());
    }
    CSalesCallDetailDlg dialog(*m_pUtility, m_record, m_config, m_record.wRecordNumber, -1, 0, nullptr,
                               m_record.nCallBackTime, std::string(), false, this);
    if (m_settings.now)
        dialog.SetClock(m_settings.now);
    if (dialog.DoModal() != QDialog::Accepted)
    {
        m_bPitchEntered = false;
        return;
    }
    const PitchEntryValues& values = dialog.m_values;
    const int32_t multiplier = m_pUtility->GetSettings().nPitchAmountMultiplier;
    const int32_t dollars = TypedDollars(values.strAmount);
    ++m_record.nPitchCount;
    if (m_record.nPitchWritePosition >= kPitchRingSize)
        m_record.nPitchWritePosition = 0;
    const int nSlot = m_record.nPitchWritePosition;
    SalesPitch& pitch = m_record.pitches[static_cast<size_t>(nSlot)];
    pitch.nTime = static_cast<int32_t>(Now());
    SetSalesText(pitch.szAmount, StoredAmountOfNewPitch(values.strAmount, multiplier, true));
    ApplyCallback(values);
    pitch.nCallLength = static_cast<uint16_t>(m_nCallSeconds);
    m_nCallSeconds = 0;
    pitch.nEventId = static_cast<uint16_t>(PitchEventOfText(values.strEvent));
    if (!values.strEvent.empty())
        m_config.m_nLastPitchEvent = pitch.nEventId;
    pitch.chType = values.chType;
    if (IsYesPitch(pitch.chType))
    {
        AddYesTotals(m_record, dollars);
        m_pUtility->AddToEventStat(pitch.nEventId, dollars);
        dial.nBonusSeconds = m_pUtility->GetSmartDialSettings().nBonusYPitchSeconds;
    }
    else
        dial.nBonusSeconds = 0;
    if (IsQualifiedPitch(pitch.chType))
        ++m_record.nTotalPitches;
    if (m_record.nTotalBuys > 0)
        UpdateCloseRatio(m_record);
    SetSalesText(pitch.szCaller, m_strCaller);
    m_pLastCaller->setCurrentIndex(m_nCaller);
    SetSalesText(pitch.szNote, values.strNote);
    AppendOldCallLine(nSlot, OldCallEnding::added);
    UpdateCallerStatsForPitch(*m_pUtility, m_strCaller, m_record, nSlot, false);
    ++m_record.nPitchWritePosition;
    RefreshPitchList();
}

int CSalesEntryDlg::SelectedPitchRow() const
{
    const QList<QTreeWidgetItem*> selected = m_pPitchList->selectedItems();
    if (selected.isEmpty())
        return -1;
    return m_pPitchList->indexOfTopLevelItem(selected.first());
}

bool CSalesEntryDlg::MayChangePitchOf(int nSlot, const char* refusal) const
{
    if (m_settings.bAllowSalesRepChange ||
        GetSalesText(m_record.pitches[static_cast<size_t>(nSlot)].szCaller) == m_strCaller)
        return true;
    ShowMessage(refusal);
    return false;
}

void CSalesEntryDlg::OnChangePitch()
{
    if (IsCommandEnabled(ID_CHANGE_PITCH))
        ChangePitch(false);
}

void CSalesEntryDlg::OnChangeScheduledPitch()
{
    if (IsCommandEnabled(ID_CHANGE_SCHEDULED))
        ChangePitch(true);
}

void CSalesEntryDlg::ChangePitch(bool bScheduled)
{
    const int nSlot = PitchSlotOfRow(m_record, SelectedPitchRow());
    if (nSlot < 0)
    {
        ShowMessage(kSelectPitch);
        return;
    }
    if (!MayChangePitchOf(nSlot, kOnlyOwnChange))
        return;
    SalesPitch& pitch = m_record.pitches[static_cast<size_t>(nSlot)];
    if (IsYesPitch(pitch.chType) || IsNoPitch(pitch.chType))
    {
        ShowMessage(fmt::sprintf(kCannotChange, pitch.chType));
        return;
    }
    BeginCall();
    m_bPitchEntered = true;
    const char chOldType = pitch.chType;
    AppendOldCallLine(nSlot, OldCallEnding::changedBy);
    if (bScheduled)
    {
        CSelectDateTimeDlg pick(std::string(), COleDateTime(CTime(static_cast<std::time_t>(pitch.nTime))), this);
        if (pick.DoModal() != QDialog::Accepted || !pick.m_result.IsValid())
            return;
        pitch.nTime = RecordTimeOf(pick.m_result);
    }
    const std::string stored = GetSalesText(pitch.szAmount);
    CSalesCallDetailDlg dialog(*m_pUtility, m_record, m_config, m_record.wRecordNumber, pitch.nEventId, pitch.chType,
                               stored.c_str(), m_record.nCallBackTime, GetSalesText(pitch.szNote), false, this);
    dialog.SetChangeMode();
    if (m_settings.now)
        dialog.SetClock(m_settings.now);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    const PitchEntryValues& values = dialog.m_values;
    const int32_t dollars = TypedDollars(values.strAmount);
    SetSalesText(pitch.szAmount,
                 StoredAmountOfChangedPitch(values.strAmount, m_pUtility->GetSettings().nPitchAmountMultiplier));
    ApplyCallback(values);
    pitch.nCallLength = static_cast<uint16_t>(m_nCallSeconds);
    m_nCallSeconds = 0;
    pitch.nEventId = static_cast<uint16_t>(PitchEventOfText(values.strEvent));
    pitch.chType = values.chType;
    if (IsYesPitch(pitch.chType))
        AddYesTotals(m_record, dollars);
    SetSalesText(pitch.szCaller, m_strCaller);
    m_pLastCaller->setCurrentIndex(m_nCaller);
    SetSalesText(pitch.szNote, values.strNote);
    if (IsQualifiedPitch(pitch.chType) && !(IsNoPitch(chOldType) || chOldType == '?'))
        ++m_record.nTotalPitches;
    // The ratio takes the pitch just counted: before it, the first decided pitch would divide by 0.
    if (IsYesPitch(pitch.chType) && m_record.nTotalBuys > 0)
        UpdateCloseRatio(m_record);
    if (!bScheduled)
        pitch.nTime = dialog.m_bPitchDateChanged ? RecordTimeOf(dialog.m_newPitchDate) : static_cast<int32_t>(Now());
    UpdateCallerStatsForPitch(*m_pUtility, m_strCaller, m_record, nSlot, false);
    if (IsYesPitch(pitch.chType))
        m_pUtility->AddToEventStat(pitch.nEventId, dollars);
    AppendOldCallLine(nSlot, OldCallEnding::changedTo);
    RefreshPitchList();
}

void CSalesEntryDlg::OnSchedulePitch()
{
    if (!IsCommandEnabled(ID_SCHEDULE))
        return;
    if (m_record.nPitchWritePosition > kPitchRingSize - 1)
        m_record.nPitchWritePosition = 0;
    std::string caller = m_strCaller;
    if (m_settings.bAllowSalesRepChange)
    {
        std::vector<std::string> initials;
        for (const SalesRep& rep : m_config.m_reps)
            initials.push_back(rep.strInitials);
        CSelectDlg select("Caller", "Enter caller", initials, 0, false, this);
        if (select.DoModal() != QDialog::Accepted || select.m_nSelected < 0 ||
            select.m_nSelected >= static_cast<int>(initials.size()))
            return;
        caller = initials[static_cast<size_t>(select.m_nSelected)];
    }
    CSelectDateTimeDlg pick(fmt::sprintf(kScheduleText, caller), COleDateTime(CTime(Now())), this);
    if (pick.DoModal() != QDialog::Accepted || !pick.m_result.IsValid())
        return;
    CSalesCallDetailDlg dialog(*m_pUtility, m_record, m_config, m_record.wRecordNumber, -1, 0, nullptr,
                               m_record.nCallBackTime, std::string(), false, this);
    if (m_settings.now)
        dialog.SetClock(m_settings.now);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    const PitchEntryValues& values = dialog.m_values;
    const int nSlot = m_record.nPitchWritePosition;
    SalesPitch& pitch = m_record.pitches[static_cast<size_t>(nSlot)];
    SetSalesText(pitch.szCaller, caller);
    pitch.nTime = RecordTimeOf(pick.m_result);
    ++m_record.nPitchCount;
    ApplyCallback(values);
    pitch.nCallLength = 0;
    SetSalesText(pitch.szAmount,
                 StoredAmountOfNewPitch(values.strAmount, m_pUtility->GetSettings().nPitchAmountMultiplier, false));
    pitch.nEventId = static_cast<uint16_t>(PitchEventOfText(values.strEvent));
    pitch.chType = values.chType;
    SetSalesText(pitch.szNote, values.strNote);
    AppendOldCallLine(nSlot, OldCallEnding::added);
    ++m_record.nPitchWritePosition;
    RefreshPitchList();
}

void CSalesEntryDlg::OnDeletePitch()
{
    if (!IsCommandEnabled(ID_DELETE_PITCH))
        return;
    const int nRow = SelectedPitchRow();
    const int nSlot = PitchSlotOfRow(m_record, nRow);
    if (nSlot < 0)
    {
        ShowMessage(kSelectPitch);
        return;
    }
    if (!MayChangePitchOf(nSlot, kOnlyOwnDelete))
        return;
    if (!SalesUiHooks().AskYesNo || !SalesUiHooks().AskYesNo(kDeleteQuestion))
        return;
    const SalesPitch& pitch = m_record.pitches[static_cast<size_t>(nSlot)];
    if (IsYesPitch(pitch.chType))
    {
        UpdateCallerStatsForPitch(*m_pUtility, m_strCaller, m_record, nSlot, true);
        m_pUtility->AddToEventStat(pitch.nEventId,
                                   -PitchAmount(pitch, m_pUtility->GetSettings().nPitchAmountMultiplier));
    }
    AppendOldCallLine(nSlot, OldCallEnding::deleted);
    m_record.DeletePitch(nRow);
    RefreshPitchList();
}
