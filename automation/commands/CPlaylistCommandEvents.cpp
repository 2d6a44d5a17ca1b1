// The six secondary events of a line: custom commands fired after its start, before its end
// or at a time of day, each run as a detached line beside it.
#include "automation/commands/CPlaylistCommand.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CPlaylistCommandSecondaryEventsDlg.h"

namespace
{

int64_t SpanSeconds(const CTime& time)
{
    // The time of day serves as a duration and the date is ignored: 0:01:30 gives 90.
    return time.GetHour() * 3600LL + time.GetMinute() * 60LL + time.GetSecond();
}

constexpr int kMaxEventCommand = 100;

} // namespace

bool CPlaylistCommand::EditSecondaryEvents()
{
    // The dialog works on copies, so Cancel leaves the events as they were; OK does not touch
    // their run states.
    CPlaylistCommandSecondaryEventsDlg dialog;
    dialog.m_nEventCommand = m_nEventCommand;
    dialog.m_nEventTiming = m_nEventTiming;
    dialog.m_EventTime = m_EventTime;
    const AUTOMATION_SERVICES& services = Services();
    if (!services.RunSecondaryEventsDialog || !services.RunSecondaryEventsDialog(dialog))
        return false;
    m_nEventCommand = dialog.m_nEventCommand;
    m_nEventTiming = dialog.m_nEventTiming;
    m_EventTime = dialog.m_EventTime;
    return true;
}

void CPlaylistCommand::BeginEvents()
{
    // Once the flag is 0, further calls return here, so the start time and event states last for
    // the whole run.
    if (m_bDone != 1)
        return;
    m_LineStartTime = Services().GetNow();
    m_nEventState.fill(kEventPending);
    m_bDone = 0;
}

void CPlaylistCommand::RunEvents(int nLine, bool bFinishing)
{
    for (size_t n = 0; n < kSecondaryEvents; ++n)
    {
        // Events name custom commands 1 to 100; any other number (a damaged file) is none.
        if (m_nEventCommand[n] < 1 || m_nEventCommand[n] > kMaxEventCommand || m_nEventState[n] == kEventDone)
            continue;
        if (m_nEventState[n] == kEventPending)
        {
            // When the line finishes, each event still pending counts as due, so none is dropped
            // because its time never came.
            if (!EventIsDue(n, bFinishing))
                continue;
            const AUTOMATION_SERVICES& services = Services();
            // Command 1 is entry 0 and command 100 is entry 99.
            m_nEventEntry[n] = m_nEventCommand[n] - 1;
            m_nEventState[n] = kEventRunning;
            m_pEventLine[n] = services.NewCustomCommand ? services.NewCustomCommand(m_nEventEntry[n], m_pPlaylist)
                                                        : nullptr;
        }
        // A newly started event gets its first step in this same pass; a running one gets one step
        // per call.
        RunEvent(n, nLine);
    }
}

bool CPlaylistCommand::EventIsDue(size_t nEvent, bool bFinishing)
{
    if (bFinishing)
        return true;
    const int64_t span = SpanSeconds(m_EventTime[nEvent]);
    const CTime now = Services().GetNow();
    switch (m_nEventTiming[nEvent])
    {
    case kEventAfterStart:
        return now - m_LineStartTime >= span;
    case kEventBeforeEnd:
        // The division drops the part second: with 5900 ms left and a span of 5 the event is
        // already due. A line that keeps the base's remaining time of 0 fires at once.
        return GetTimeRemainingMS() / 1000 <= span;
    case kEventAbsolute:
        // The stored time is placed on today's date, so a 14:00 event on a line started at 15:00
        // the same day is due immediately.
        return now >= CTime(now.GetYear(), now.GetMonth(), now.GetDay(), m_EventTime[nEvent].GetHour(),
                            m_EventTime[nEvent].GetMinute(), m_EventTime[nEvent].GetSecond());
    // An unknown timing waits until the line finishes.
    default:
        return false;
    }
}

void CPlaylistCommand::RunEvent(size_t nEvent, int nLine)
{
    CPlaylistCommand* pEvent = m_pEventLine[nEvent].get();
    if (!pEvent)
    {
        // An entry without a command has nothing to run.
        m_nEventState[nEvent] = kEventDone;
        return;
    }
    // The flag keeps the event's Advance from moving the deck and must be set around each Process
    // call.
    pEvent->m_bRunningAsEvent = 1;
    pEvent->Process(nLine);
    pEvent->m_bRunningAsEvent = 0;
    // An unfinished event keeps its line object and is stepped again on the next pass; a finished
    // one is released.
    if (pEvent->m_bDone == 1)
    {
        m_nEventState[nEvent] = kEventDone;
        m_pEventLine[nEvent].reset();
    }
}
