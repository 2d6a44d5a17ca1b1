// The call-entry screen's call, its clock and the pitch commands: the screen asks the operator
// and shows; the call session changes the record and writes the files.
#include "sales/entry/CSalesEntryDlg.h"

#include "platform/CTime.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesConfig.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesCallDetailDlg.h"
#include "sales/entry/CSelectDateTimeDlg.h"
#include "ui/controls/CDateEdit.h"
#include "ui/controls/CListCtrlStyled.h"
#include "ui/dialogs/CMaskedDateTimeEntryDlg.h"
#include "ui/controls/CTimeEdit.h"

#include <QComboBox>
#include <QLineEdit>

namespace
{

constexpr int kHoursAndMinutes = 5;

// A picked date with its hours and minutes, seconds 0, as local time in the record's seconds.
int32_t RecordTimeOf(const COleDateTime& picked)
{
    return CSalesUtility::ToTimeT(
        COleDateTime(picked.GetYear(), picked.GetMonth(), picked.GetDay(), picked.GetHour(), picked.GetMinute(), 0));
}

} // namespace

bool CSalesEntryDlg::IsSmartDialOn() const
{
    return m_pSession && m_pSession->IsSmartDialOn();
}

void CSalesEntryDlg::ShowSmartDialTitle()
{
    setWindowTitle(QString::fromStdString(SmartDialEntryTitle(m_pUtility->GetSmartDialState())));
}

// The second timer runs while the call clock counts or the smart dialer's counters show.
void CSalesEntryDlg::SyncCallTimer()
{
    // The session decides whether ticks are needed, so this is called after commands that may
    // start or stop a call. A running timer is left alone, because starting it again would restart
    // its interval and delay the next tick.
    if (m_pSession && m_pSession->NeedsTicks())
    {
        if (!m_callTimer.isActive())
            m_callTimer.start(kColumnTimerMs);
    }
    else
        m_callTimer.stop();
}

// bOwnPitch is true when the current caller made or changed a pitch, and the last-caller box then
// moves to that caller. Scheduling and deleting pass false and only redraw the list.
void CSalesEntryDlg::ShowPitchesChanged(bool bOwnPitch)
{
    if (bOwnPitch)
        m_pLastCaller->setCurrentIndex(m_nCaller);
    RefreshPitchList();
}

// Without a dialer hook this reports success, so a call can go ahead where nothing dials.
bool CSalesEntryDlg::Dial()
{
    return !m_settings.runDialer ||
           m_settings.runDialer(m_strPhone, GetSalesText(m_record.szAccountName), GetSalesText(m_record.szContactName));
}

void CSalesEntryDlg::CallStarted()
{
    SyncCallTimer();
}

bool CSalesEntryDlg::AskPitch(const PitchDialogRequest& request, PitchDialogAnswer& answer)
{
    // A request without an amount passes null, which keeps it apart from one whose stored amount
    // is an empty text. The pointer goes into the request's own string, which outlives the modal
    // dialog.
    CSalesCallDetailDlg dialog(*m_pUtility, m_record, m_config, m_record.wRecordNumber, request.nEventId,
                               request.chType, request.bHasAmount ? request.strStoredAmount.c_str() : nullptr,
                               m_record.nCallBackTime, request.strNote, false, this);
    if (request.bChangeMode)
        dialog.SetChangeMode();
    dialog.SetCaller(m_nCaller);
    // The dialog keeps its own clock unless the settings supply one.
    if (m_settings.now)
        dialog.SetClock(m_settings.now);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    answer.values = dialog.m_values;
    answer.bPitchDateChanged = dialog.m_bPitchDateChanged;
    // The new date is filled in only when the operator changed it, so bPitchDateChanged has to be
    // tested before nNewPitchDate is used.
    if (dialog.m_bPitchDateChanged)
        answer.nNewPitchDate = RecordTimeOf(dialog.m_newPitchDate);
    return true;
}

bool CSalesEntryDlg::AskDateTime(const std::string& text, std::time_t start, int32_t& picked)
{
    CSelectDateTimeDlg pick(text, COleDateTime(CTime(start)), this);
    // An accepted but invalid date counts as a cancel, and picked is then left as it was.
    if (pick.DoModal() != QDialog::Accepted || !pick.m_result.IsValid())
        return false;
    picked = RecordTimeOf(pick.m_result);
    return true;
}

bool CSalesEntryDlg::AskCaller(const std::vector<std::string>& initials, int& chosen)
{
    CSelectDlg select("Caller", "Enter caller", initials, 0, false, this);
    if (select.DoModal() != QDialog::Accepted)
        return false;
    // The answer is a position in the initials passed in, not the initials themselves.
    chosen = select.m_nSelected;
    return true;
}

bool CSalesEntryDlg::AskYesNo(const std::string& question)
{
    // With no hook to ask through, the answer is no, so whatever hangs on the question is not
    // done.
    return SalesUiHooks().AskYesNo && SalesUiHooks().AskYesNo(question);
}

void CSalesEntryDlg::Show(const std::string& message)
{
    ShowMessage(message);
}

void CSalesEntryDlg::ShowCallback(const std::string& date, const std::string& time)
{
    m_pCallbackTime->SetText(time);
    // An empty date goes through Clear instead of being set as text.
    if (date.empty())
        m_pCallbackDate->Clear();
    else
        m_pCallbackDate->setText(QString::fromStdString(date));
}

void CSalesEntryDlg::OnStartCall()
{
    if (!IsCommandEnabled(ID_START_CALL))
        return;
    m_pSession->StartCall();
    // Has to follow StartCall, since the timer is set by what the session needs now.
    SyncCallTimer();
}

void CSalesEntryDlg::OnEndCall()
{
    if (!IsCommandEnabled(ID_END_CALL))
        return;
    if (m_pSession->EndCall())
        ShowPitchesChanged(true);
    // Stands outside the condition, so the timer matches the session even when ending the call
    // changed no pitch.
    SyncCallTimer();
}

void CSalesEntryDlg::OnChangeCallback()
{
    if (IsCommandEnabled(ID_CHANGE_CALLBACK))
        m_pSession->ChangeCallback();
}

// Start fills the dialog in advance. On a cancel, entered keeps the value the caller gave it.
bool CSalesEntryDlg::AskCallbackTime(std::time_t start, COleDateTime& entered)
{
    CMaskedDateTimeEntryDlg dialog("Enter Callback Time", kHoursAndMinutes, COleDateTime(CTime(start)), false, true,
                                   "", this);
    if (RunSalesDialog(dialog) != QDialog::Accepted)
        return false;
    entered = dialog.m_DateTime;
    return true;
}

void CSalesEntryDlg::ShowCallbackTime(const COleDateTime& entered)
{
    // An invalid time stands for no callback and empties both fields, so that no old date or time
    // stays behind. A valid one is shown with 0 seconds.
    if (entered.IsValid())
    {
        m_pCallbackDate->SetDate(entered);
        m_pCallbackTime->SetTime(entered.GetHour(), entered.GetMinute(), 0, 0, kHoursAndMinutes);
    }
    else
    {
        m_pCallbackDate->Clear();
        m_pCallbackTime->SetText("");
    }
}

void CSalesEntryDlg::OnNewPitch()
{
    if (!IsCommandEnabled(ID_NEW_PITCH))
        return;
    if (m_pSession->NewPitch())
        ShowPitchesChanged(true);
    SyncCallTimer();
}

// Gives the row in the visible list, not the slot in the record, and -1 when nothing is selected.
// If several rows are selected, the first one reported counts.
int CSalesEntryDlg::SelectedPitchRow() const
{
    const QList<QTreeWidgetItem*> selected = m_pPitchList->selectedItems();
    if (selected.isEmpty())
        return -1;
    return m_pPitchList->indexOfTopLevelItem(selected.first());
}

void CSalesEntryDlg::OnChangePitch()
{
    if (!IsCommandEnabled(ID_CHANGE_PITCH))
        return;
    // The flag tells the session which command this is: false for changing a pitch, true for a
    // scheduled one. Nothing is checked here about the row, so -1 reaches the session when no row
    // is selected.
    if (m_pSession->ChangePitch(SelectedPitchRow(), false))
        ShowPitchesChanged(true);
    SyncCallTimer();
}

void CSalesEntryDlg::OnChangeScheduledPitch()
{
    if (!IsCommandEnabled(ID_CHANGE_SCHEDULED))
        return;
    if (m_pSession->ChangePitch(SelectedPitchRow(), true))
        ShowPitchesChanged(true);
    SyncCallTimer();
}

void CSalesEntryDlg::OnSchedulePitch()
{
    // The order of the two tests matters: the session is touched only once the command is known to
    // be enabled. The list is redrawn only if the session reports a change.
    if (IsCommandEnabled(ID_SCHEDULE) && m_pSession->SchedulePitch())
        ShowPitchesChanged(false);
}

void CSalesEntryDlg::OnDeletePitch()
{
    // The row is looked up before the list is redrawn, while it still matches what the operator
    // selected.
    if (IsCommandEnabled(ID_DELETE_PITCH) && m_pSession->DeletePitch(SelectedPitchRow()))
        ShowPitchesChanged(false);
}
