/*
 * Runs a playlist line that records and listens for silence, as a state machine that moves on with
 * repeated calls of Process. Each call resumes at m_nState and lets RunState chain states until
 * one ends the step; the state functions answer with the next state or kEndStep. A silence hit
 * either stops the recording and then jumps or runs a custom command, or runs the custom command
 * while the recording goes on. The settings also travel through tagged records and the editor
 * dialog, and the last accepted edit seeds new lines through one shared template.
 */
#include "commands/CCommandSilenceSense.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "commands/PlayCommandServices.h"
#include "core/records/TaggedRecord.h"
#include "core/TimeConversions.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
// A state function's answer that ends the step with 0.
constexpr int kEndStep = -1;

// These numbers are written into saved records, so a changed value would make existing records
// read wrongly. Hour, minute and second must stay consecutive, because ReadTaggedRecord uses the
// distance from kTagEndHour as an array index.
enum : uint16_t
{
    kTagDescription = 0,
    kTagName = 1,
    kTagQuality = 2,
    kTagMaxLength = 3,
    kTagUseEndTime = 4,
    kTagEndHour = 5,
    kTagEndMinute = 6,
    kTagEndSecond = 7,
    kTagLevel = 8,
    kTagMaxSilence = 9,
    kTagGotoLine = 10,
    kTagGotoOnSilence = 11,
    kTagCustomCommand = 12,
    kTagStopOnSilence = 13,
};

// The settings of the last accepted edit. The member order matters: Edit fills the struct by
// position, and swapping two int members would still compile while mixing up their values.
struct SILENCE_SENSE_TEMPLATE
{
    std::string strName;
    std::string strDescription;
    std::string strQuality = "P44";
    // In seconds, so 3600 is shown as 01:00:00.
    int nMaxLength = 3600;
    bool bUseEndTime = false;
    // Edit and ReadTaggedRecord build this time on 1 January 2000, so only the time of day carries
    // meaning.
    CTime endTime;
    int nLevel = 10;
    int nMaxSilenceMs = 5000;
    // Counted from 1; FinishState subtracts 1 to get the playlist index.
    int nGotoLine = 1;
    bool bGotoOnSilence = true;
    // 0 means none; 1 to kMaxCustomCommand pick a command.
    int nCustomCommand = 0;
    bool bStopOnSilence = true;
};

// Created with the defaults above on the first call and held in memory only, so a restart of the
// program brings the defaults back.
SILENCE_SENSE_TEMPLATE& Template()
{
    static SILENCE_SENSE_TEMPLATE fields;
    return fields;
}

// Hours are not wrapped at a day: 3725 seconds give 01:02:05 and 90000 give 25:00:00.
std::string HoursMinutesSeconds(int nSeconds)
{
    return fmt::sprintf("%02d:%02d:%02d", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
}
} // namespace

// Copies the template once, so a later edit of another line does not change this one. For a line
// loaded from a tagged record these values are only temporary, as ReadTaggedRecord resets the
// fields first.
CCommandSilenceSense::CCommandSilenceSense(const PLAY_COMMAND_SERVICES* pServices) : CRecordingLine(pServices, false)
{
    const SILENCE_SENSE_TEMPLATE& last = Template();
    m_strFileName = last.strName;
    m_strDescription = last.strDescription;
    m_strQuality = last.strQuality;
    m_nMaxLength = last.nMaxLength;
    m_bUseEndOfRecordingTime = last.bUseEndTime;
    m_tEndOfRecordingTime = last.endTime;
    m_nSilenceLevel = last.nLevel;
    m_nMaxSilenceMs = last.nMaxSilenceMs;
    m_nGotoLine = last.nGotoLine;
    m_bGotoOnSilence = last.bGotoOnSilence;
    m_nCustomCommand = last.nCustomCommand;
    m_bStopOnSilence = last.bStopOnSilence;
}

CCommandSilenceSense::~CCommandSilenceSense() = default;

// Returns 1 when the line has finished or is no longer in the playlist, and 0 while it still has
// work for a later call.
int CCommandSilenceSense::Process(int nLine)
{
    if (!m_pPlaylist)
        return 0;
    try
    {
        // A line that finished earlier is being run again, so it starts over from the first state.
        if (m_bDone)
        {
            m_bDone = 0;
            m_nState = kStateStart;
        }
        int nResult = 0;
        // Several states may pass in one call: with the recorder gone, watching leads to waiting
        // for the end and then on to finishing without a pause. A state that has to wait ends the
        // step, which keeps this loop from spinning.
        while (!RunState(nLine, nResult))
            ;
        return nResult;
    }
    catch (const std::exception&)
    {
        // m_nState keeps the last state stored, so the next call tries that state again.
        LogEvent(nLine, "CCommandSilenceSense::Process Exception Caught: " + RunValues(false, 0), 1);
        return 0;
    }
}

// Cases that return directly have set the result and m_nState themselves. The others leave their
// answer in nNext, and the code after the switch either ends the step or stores the new state and
// asks Process to loop.
bool CCommandSilenceSense::RunState(int nLine, int& nResult)
{
    nResult = 0;
    int nNext = kEndStep;
    switch (m_nState)
    {
    case kStateStart:
        nNext = StartState(nLine);
        break;
    case kStateWatching:
        nNext = WatchState(nLine);
        break;
    // The stop is only requested here. The step ends so that the recorder gets time to close, and
    // WaitForEndState polls it from the next call on.
    case kStateStop:
        LogEvent(nLine, "CCommandSilenceSense::Process StopRecording:", 1);
        FinishRecording(nLine);
        m_bDone = 0;
        m_nState = kStateWaitForEnd;
        return true;
    case kStateWaitForEnd:
        nNext = WaitForEndState(nLine);
        break;
    case kStateStartCustom:
        nNext = StartCustomState(nLine);
        break;
    case kStateRunCustom:
    {
        // A custom command that reloads the playlist takes this line out with the old ones.
        CPlaylist* const pPlaylist = m_pPlaylist;
        // This call may destroy the current object, which is why the playlist pointer was copied
        // to a local first. No member may be touched until the comparison below has shown that the
        // line is still in place.
        m_pCustomCommand->Process(nLine);
        if (pPlaylist->GetLine(nLine) != this)
        {
            nResult = 1;
            return true;
        }
        // Still running: m_nState stays at kStateRunCustom, so the next call continues the same
        // command.
        if (!m_pCustomCommand->m_bDone)
            return true;
        // Puts the playlist back on this line, whatever position the custom command left behind,
        // because this line still has its own states to go through.
        pPlaylist->m_nCurrentCommand = nLine;
        nNext = kStateAfterCustom;
        break;
    }
    case kStateAfterCustom:
        // With stop on silence the recording has already ended by now, so the line finishes;
        // otherwise the recorder is still there and watching resumes.
        m_pCustomCommand.reset();
        nNext = m_bStopOnSilence ? kStateFinish : kStateWatching;
        break;
    // Handles kStateFinish and also any value outside the known states, so an unexpected state
    // ends the line.
    default:
        nResult = FinishState(nLine);
        return true;
    }
    if (nNext == kEndStep)
        return true;
    m_nState = nNext;
    return false;
}

// The three checks run in order and the first failure skips the rest. A failed start goes to
// kStateFinish, so the playlist moves on instead of waiting at this line.
int CCommandSilenceSense::StartState(int nLine)
{
    if (!CheckCanStart(nLine) || !PlanLength(nLine) || !PrepareFile(nLine))
    {
        ForgetRetry();
        return kStateFinish;
    }
    StartRecorder(nLine, false, m_nSilenceLevel);
    // Set here because kEndStep makes RunState return before it stores a next state; without this
    // line the next call would start the recorder again.
    m_nState = kStateWatching;
    m_n64NextCheckTick = Services().GetTick();
    return kEndStep;
}

// Turns the recorder's condition into the next state, and looks for silence only while the
// recorder reports that it is recording.
int CCommandSilenceSense::WatchState(int nLine)
{
    if (!m_pcRecorder)
        return kStateWaitForEnd;
    switch (WatchRecorderState(nLine, "CCommandSilenceSense"))
    {
    case RecorderWatch::Failed:
        return kStateFinish;
    case RecorderWatch::Waiting:
        return kEndStep;
    case RecorderWatch::EndTimePassed:
        return kStateStop;
    case RecorderWatch::Recording:
    {
        // Cleared on each recording poll, so a hit from which watching has resumed does not count
        // when the recording later ends for another reason.
        m_bSilenceSensed = false;
        const uint64_t now = Services().GetTick();
        // Signed, so a sound stamped after now was read gives a negative length and not a huge
        // one.
        const int64_t silentMs = static_cast<int64_t>(now) - m_pcRecorder->m_n64LastSoundTick.load();
        // Silence must exceed the limit: with a limit of 5000 ms and the last sound at tick 94000,
        // tick 99000 is not yet a hit but 99001 is. The first test holds back new hits until the
        // reset time has passed.
        if (now <= m_n64NextCheckTick || silentMs <= m_nMaxSilenceMs)
            return kEndStep;
        const int nResetSeconds = m_pPlayServices ? m_pPlayServices->Settings().nSilenceSenseAutoResetSeconds : 600;
        // Without this pause a lasting silence would start the custom command again on each poll.
        // The fallback of 600 seconds blocks new hits for 600000 ms, and a negative setting counts
        // as 0.
        m_n64NextCheckTick = now + static_cast<uint64_t>(std::max(nResetSeconds, 0)) * 1000;
        m_bSilenceSensed = true;
        return m_bStopOnSilence ? kStateStop : kStateStartCustom;
    }
    default:
        return kStateWaitForEnd;
    }
}

// Chooses what follows a closed recording. The custom command runs only after a silence hit with
// goto switched off; the goto itself is left to FinishState.
int CCommandSilenceSense::AfterRecordingState() const
{
    return m_bSilenceSensed && !m_bGotoOnSilence ? kStateStartCustom : kStateFinish;
}

int CCommandSilenceSense::WaitForEndState(int nLine)
{
    if (!m_pcRecorder)
        return AfterRecordingState();
    switch (m_pcRecorder->GetState())
    {
    case CAudioRecorder::AR_STATE_STOPPING:
        return kEndStep;
    case CAudioRecorder::AR_STATE_ENDED:
        // An ended recorder is not enough: RecorderDone must agree as well, and until it does the
        // line polls again.
        return RecorderDone(nLine, "CCommandSilenceSense") ? AfterRecordingState() : kEndStep;
    default:
        // Any other recorder state finishes the line without going through AfterRecordingState, so
        // no custom command is run.
        return kStateFinish;
    }
}

// A number out of range, no factory or no command returned all lead to kStateAfterCustom, so the
// line carries on as if the command had already run.
int CCommandSilenceSense::StartCustomState(int nLine)
{
    LogEvent(nLine, "Silenc Sense: Starting Custom Command.", 1);
    if (m_nCustomCommand < 1 || m_nCustomCommand > kMaxCustomCommand)
        return kStateAfterCustom;
    m_pCustomCommand.reset();
    const AUTOMATION_SERVICES& services = Services();
    // The factory counts from 0 while the setting counts from 1, so custom command 1 asks for
    // entry 0.
    if (services.NewCustomCommand)
        m_pCustomCommand = services.NewCustomCommand(m_nCustomCommand - 1, m_pPlaylist);
    if (!m_pCustomCommand)
        return kStateAfterCustom;
    m_pCustomCommand->LogStart(nLine);
    return kStateRunCustom;
}

int CCommandSilenceSense::FinishState(int nLine)
{
    // Logged before DeleteRecorder, while the recorder's values can still be read.
    LogEvent(nLine, "CCommandSilenceSense::Process deleting m_pcRecorder: " + RunValues(false, 0), 1);
    DeleteRecorder();
    m_bDone = 1;
    if (m_bGotoOnSilence && m_bSilenceSensed)
        AdvanceToLine(m_nGotoLine - 1);
    else
        Advance();
    return 1;
}

// Ends the recording but leaves m_nState and m_bDone as they are.
void CCommandSilenceSense::Stop(int nLine)
{
    FinishRecording(nLine);
}

// With logic parameters hidden, the text holds just the name and the length, without quality or
// silence action.
void CCommandSilenceSense::GetParameters(std::string& text, int)
{
    const std::string name = BuildDisplayName();
    if (Services().HideLogicParameters())
    {
        text = fmt::sprintf("%s Length: %s", name, HoursMinutesSeconds(m_nMaxLength));
        return;
    }
    const std::string length =
        m_bUseEndOfRecordingTime
            ? fmt::sprintf("Until Time: %02d:%02d:%02d", m_tEndOfRecordingTime.GetHour(),
                           m_tEndOfRecordingTime.GetMinute(), m_tEndOfRecordingTime.GetSecond())
            : "Length: " + HoursMinutesSeconds(m_nMaxLength);
    std::string action;
    if (m_bGotoOnSilence)
        action = fmt::sprintf("On silence Goto: %d", m_nGotoLine);
    else
    {
        const AUTOMATION_SERVICES& services = Services();
        // 0 shows as None without asking the callback, which would otherwise get entry -1. If no
        // callback is set, the name stays empty and only the number is shown.
        const std::string command = m_nCustomCommand == 0          ? "None"
                                    : services.CustomCommandName ? services.CustomCommandName(m_nCustomCommand - 1)
                                                                 : "";
        action = fmt::sprintf("On silence execute: %02d %s", m_nCustomCommand, command);
    }
    text = fmt::sprintf("%s %s Quality: %s %s", name, length, m_strQuality, action);
}

// Steps over the fixed-size record without taking any setting from it. If too few bytes remain it
// returns 0 and leaves the position alone.
int CCommandSilenceSense::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    if (static_cast<size_t>(position) + kOldRecordSize > data.size())
        return 0;
    position += kOldRecordSize;
    return 1;
}

// Reserves the record's space but puts no settings in it, matching ReadOldRecord, which skips the
// same space.
int CCommandSilenceSense::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    ReserveOldRecord(buffer, position);
    return 1;
}

int CCommandSilenceSense::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // An item may be absent from the record, so each setting first gets a fixed value here;
    // otherwise the constructor's template values would leak into loaded lines.
    m_strFileName.clear();
    m_strDescription.clear();
    m_strQuality.clear();
    m_nMaxLength = 0;
    m_bUseEndOfRecordingTime = false;
    m_nSilenceLevel = 6553;
    m_nMaxSilenceMs = 5000;
    m_nGotoLine = 1;
    m_bGotoOnSilence = true;
    m_nCustomCommand = 0;
    m_bStopOnSilence = true;
    int endTime[3] = {0, 0, 0};
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [&](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagDescription:
            m_strDescription = ReadBufferCString(field, at);
            return true;
        case kTagName:
            m_strFileName = ReadBufferCString(field, at);
            return true;
        case kTagQuality:
            m_strQuality = ReadBufferCString(field, at);
            return true;
        case kTagMaxLength:
            m_nMaxLength = ReadBufferInt(field, at);
            return true;
        case kTagUseEndTime:
            m_bUseEndOfRecordingTime = ReadBufferWord(field, at) != 0;
            return true;
        case kTagEndHour:
        case kTagEndMinute:
        case kTagEndSecond:
            // The tag gives the slot: kTagEndMinute - kTagEndHour = 6 - 5 = 1, the minute.
            endTime[tag - kTagEndHour] = ReadBufferWord(field, at);
            return true;
        case kTagLevel:
            m_nSilenceLevel = ReadBufferInt(field, at);
            return true;
        case kTagMaxSilence:
            m_nMaxSilenceMs = ReadBufferInt(field, at);
            return true;
        case kTagGotoLine:
            m_nGotoLine = ReadBufferInt(field, at);
            return true;
        case kTagGotoOnSilence:
            m_bGotoOnSilence = ReadBufferWord(field, at) != 0;
            return true;
        case kTagCustomCommand:
            m_nCustomCommand = ReadBufferInt(field, at);
            return true;
        case kTagStopOnSilence:
            m_bStopOnSilence = ReadBufferWord(field, at) != 0;
            return true;
        default:
            // Tells ReadTaggedItems that the tag is not known to this line.
            return false;
        }
    });
    int year = 2000, month = 1, day = 1;
    // The parts come straight from the record, so they are brought into range before CTime is
    // built. The date variables are there only because the call needs them.
    ClampDateTimeFields(&year, &month, &day, &endTime[0], &endTime[1], &endTime[2]);
    m_tEndOfRecordingTime = CTime(2000, 1, 1, endTime[0], endTime[1], endTime[2]);
    return 1;
}

int CCommandSilenceSense::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // The value returned here must reach EndTaggedRecord after the last item, so new items belong
    // between the two calls.
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagDescription, m_strDescription);
    PutTaggedString(buffer, position, kTagName, m_strFileName);
    PutTaggedString(buffer, position, kTagQuality, m_strQuality);
    PutTaggedInt(buffer, position, kTagMaxLength, m_nMaxLength);
    PutTaggedBool(buffer, position, kTagUseEndTime, m_bUseEndOfRecordingTime);
    PutTaggedWord(buffer, position, kTagEndHour, static_cast<unsigned>(m_tEndOfRecordingTime.GetHour()));
    PutTaggedWord(buffer, position, kTagEndMinute, static_cast<unsigned>(m_tEndOfRecordingTime.GetMinute()));
    PutTaggedWord(buffer, position, kTagEndSecond, static_cast<unsigned>(m_tEndOfRecordingTime.GetSecond()));
    PutTaggedInt(buffer, position, kTagLevel, m_nSilenceLevel);
    PutTaggedInt(buffer, position, kTagMaxSilence, m_nMaxSilenceMs);
    PutTaggedInt(buffer, position, kTagGotoLine, m_nGotoLine);
    PutTaggedBool(buffer, position, kTagGotoOnSilence, m_bGotoOnSilence);
    PutTaggedInt(buffer, position, kTagCustomCommand, m_nCustomCommand);
    PutTaggedBool(buffer, position, kTagStopOnSilence, m_bStopOnSilence);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

// Works on a copy in the dialog. If there is no editor or it is cancelled, the result is 0 and
// neither the line nor the template has changed.
int CCommandSilenceSense::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandSilenceSenseDlg dialog;
    dialog.Load(*this);
    dialog.m_bOldNameLimit = !services.UseNewPlaylistFileFormat();
    dialog.m_strDefaultPlayPath = services.pRotationEngine ? services.pRotationEngine->m_settings.strDefaultPlayPath : "";
    dialog.CustomCommandName = services.CustomCommandName;
    // The callbacks have to be set before RunEditor, because the dialog's checks use them while it
    // is open.
    dialog.MessageBox = services.ShowMessage;
    dialog.ChooseFile = RecordFileChooserFor(CCommandSilenceSenseDlg::kHelpTopic);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    dialog.Store(*this);
    // Taken from the line after Store, so the template gets the clamped values and not the raw
    // dialog input.
    Template() = {m_strFileName,   m_strDescription, m_strQuality,    m_nMaxLength,     m_bUseEndOfRecordingTime,
                  m_tEndOfRecordingTime, m_nSilenceLevel, m_nMaxSilenceMs, m_nGotoLine, m_bGotoOnSilence,
                  m_nCustomCommand, m_bStopOnSilence};
    return 1;
}

// --- The editor --------------------------------------------------------------------------------

void CCommandSilenceSenseDlg::Load(const CCommandSilenceSense& line)
{
    m_strName = line.m_strFileName;
    m_strDescription = line.m_strDescription;
    m_bUseEndTime = line.m_bUseEndOfRecordingTime;
    // With an end time in use the length is shown as 0, and Store then writes that 0 back to the
    // line.
    m_nMaxLengthSeconds = m_bUseEndTime ? 0 : std::max(line.m_nMaxLength, 1);
    const CTime& end = line.m_tEndOfRecordingTime;
    m_nEndHour = end.GetHour();
    m_nEndMinute = end.GetMinute();
    m_nEndSecond = end.GetSecond();
    // Midnight exactly is moved to 00:00:01 in the editor.
    if (m_nEndHour == 0 && m_nEndMinute == 0 && m_nEndSecond == 0)
        m_nEndSecond = 1;
    // An unknown quality selects the first entry.
    m_nQuality = std::max(FindRecordQuality(line.m_strQuality), 0);
    // Whole-number division drops the rest: 6553 / 655 gives 10 percent, and Store turns that into
    // 6550, so a level can shift slightly through an edit.
    m_nLevelPercent = line.m_nSilenceLevel / CCommandSilenceSense::kLevelPerPercent;
    m_nMaxSilenceMs = line.m_nMaxSilenceMs;
    m_bGotoOnSilence = line.m_bGotoOnSilence;
    m_nGotoLine = line.m_nGotoLine;
    m_nCustomCommand = line.m_nCustomCommand;
    m_bStopOnSilence = line.m_bStopOnSilence;
}

void CCommandSilenceSenseDlg::Store(CCommandSilenceSense& line) const
{
    line.m_strFileName = m_strName;
    line.m_strDescription = m_strDescription;
    // The clamp keeps the index inside the quality table whatever the dialog holds.
    line.m_strQuality = kRecordQualityCodes[static_cast<size_t>(std::clamp(m_nQuality, 0, kRecordQualityCount - 1))];
    line.m_nMaxLength = m_nMaxLengthSeconds;
    line.m_bUseEndOfRecordingTime = m_bUseEndTime;
    line.m_tEndOfRecordingTime = CTime(2000, 1, 1, m_nEndHour, m_nEndMinute, m_nEndSecond);
    line.m_nSilenceLevel = m_nLevelPercent * CCommandSilenceSense::kLevelPerPercent;
    line.m_nMaxSilenceMs = m_nMaxSilenceMs;
    line.m_bGotoOnSilence = m_bGotoOnSilence;
    line.m_nCustomCommand = m_nCustomCommand;
    // A goto line of 0 becomes 1, and 5000 becomes 2399.
    line.m_nGotoLine = std::clamp(m_nGotoLine, 1, CCommandSilenceSense::kMaxGotoLine);
    line.m_bStopOnSilence = m_bStopOnSilence;
}

// Works from the sample rate alone: 32000 samples per second give 32000 * 2 / 32 = 2000 ms.
int CCommandSilenceSenseDlg::MinSilenceMs(const std::string& quality)
{
    return ParseRecordQuality(quality).nSamplesPerSec * 2 / 32;
}

std::vector<std::string> CCommandSilenceSenseDlg::CustomCommandEntries() const
{
    // None takes index 0, so an entry's position equals the value of m_nCustomCommand; entry 1
    // asks the callback for name 0.
    std::vector<std::string> entries = {"    None"};
    for (int n = 1; n <= CCommandSilenceSense::kMaxCustomCommand; ++n)
        entries.push_back(fmt::sprintf("%02d %s", n, CustomCommandName ? CustomCommandName(n - 1) : std::string()));
    return entries;
}

// A goto needs the stop: the jump is made in FinishState, while a hit without the stop goes to the
// custom command and back to watching. Switching goto off leaves the stop setting as it is.
void CCommandSilenceSenseDlg::SetGotoOnSilence(bool bOn)
{
    m_bGotoOnSilence = bOn;
    if (bOn)
        m_bStopOnSilence = true;
}

bool CCommandSilenceSenseDlg::OnNameChanged()
{
    if (!m_bOldNameLimit || m_strName.size() <= 8)
        return true;
    if (MessageBox)
        MessageBox("The name can only be a maximum of 8 characters long.", "ERROR");
    return false;
}

bool CCommandSilenceSenseDlg::OnOK()
{
    // Checked again here, so a name that was refused while typing cannot be accepted with OK.
    if (m_bOldNameLimit && m_strName.size() > 8)
    {
        if (MessageBox)
            MessageBox("The name can only be a maximum of 8 characters long when using the old playlist format.",
                       "ERROR");
        return false;
    }
    const std::string quality = kRecordQualityCodes[static_cast<size_t>(std::clamp(m_nQuality, 0, 23))];
    // Compared on OK because the limit depends on both the quality and the length, and either may
    // have been changed last.
    if (m_nMaxSilenceMs < MinSilenceMs(quality))
    {
        if (MessageBox)
            MessageBox(kSilenceTooShort, "Error");
        return false;
    }
    return true;
}

void CCommandSilenceSenseDlg::OnBrowse()
{
    BrowseRecordName(m_strName, m_strDefaultPlayPath, ChooseFile);
}

const std::vector<std::string>& CCommandSilenceSenseMinTimesDlg::Texts()
{
    // Built once on the first call, so callers can keep the returned reference.
    static const std::vector<std::string> texts = {
        "The minimum silence detection times (in seconds) for various auido formats are:",
        "16 bit Mono:",
        " 8 Khz = 8",
        "16 Khz = 4",
        "22 Khz = 3",
        "32 Khz = 2",
        "44 Khz = 1.5",
        "48 Khz = 1.4",
        "If doing stereo formats, the times may be reduced to 1/2 of these amounts.",
    };
    return texts;
}
