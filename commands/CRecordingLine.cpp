/*
 * Records a deck's input to a file on behalf of a playlist line: it builds the file name, plans
 * the length, starts a recorder, watches it and writes the file's header at the end. StartRecorder
 * relies on the name from PrepareFile and the format and limit from PlanLength. m_pcRecorder
 * exists from then until DeleteRecorder, and its presence means that the line is still busy. The
 * recorder works on a thread of its own, so its log lines go through a locked queue that the line
 * empties itself. After a stop, RecorderDone tells when the thread has left and FinishRecording
 * can complete the file.
 */
#include "commands/CRecordingLine.h"

#include "audio/AudioDeviceList.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CCommandChangePath.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "commands/PlayCommandServices.h"
#include "core/settings/CIniCache.h"
#include "core/TickCount.h"

#include <fmt/printf.h>

#include <algorithm>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

namespace
{
// Used both as a number of 1 ms polls and as a time in milliseconds, so either way a stop is given
// about two seconds.
constexpr int kStopPolls = 2000;
constexpr auto kStopPollSleep = 1ms;
constexpr auto kAfterStopSleep = 20ms;
constexpr uint64_t kStopDelayLogAfterMs = 200;
constexpr uint64_t kRepeatLogMs = 1000;
constexpr int64_t kStartTimeoutSeconds = 10;
} // namespace

// The recorder's thread may call this, so the line is only queued under the lock; DrainRecorderLog
// passes it to the event log later.
void CRecordingLine::CLogQueue::WriteLine(const void*, const std::string& line, int)
{
    std::lock_guard guard(m_lock);
    m_lines.push_back(line);
}

// The queue is emptied in the same step that reads it, under one lock, so a line added meanwhile
// is neither lost nor returned twice.
std::vector<std::string> CRecordingLine::CLogQueue::Take()
{
    std::lock_guard guard(m_lock);
    return std::exchange(m_lines, {});
}

void LogAudioInDevices(CPlaylistCommand& line, int nLine, const PLAY_COMMAND_SERVICES* pServices)
{
    IAudioDevices* pDevices = line.Services().playEngine.channel.pDevices;
    if (!pDevices || !pServices || !pServices->Settings().bLogAllAudioChannelDescriptions)
        return;
    line.LogEvent(nLine, AudioDeviceListText("        List of all audio In devices:\n", pDevices->GetInputDeviceNames()),
                  1);
}

CRecordingLine::CRecordingLine(const PLAY_COMMAND_SERVICES* pServices, bool bFullHeader)
    : m_pPlayServices(pServices), m_bFullHeader(bFullHeader)
{
}

// A line destroyed during a recording still stops it and completes the file. A recorder that is
// only starting is stopped too, since it could begin to write at any moment.
CRecordingLine::~CRecordingLine()
{
    if (!m_pcRecorder)
        return;
    if (m_pcRecorder->IsRecording() || m_pcRecorder->GetState() == CAudioRecorder::AR_STATE_STARTING)
    {
        m_pcRecorder->StopRecording();
        m_pcRecorder->WaitUntilEnded(std::chrono::milliseconds(kStopPolls));
    }
    // If the thread is still running after the wait, the header is left out, because the recorder
    // may still be writing to the same file.
    if (!m_pcRecorder->IsThreadRunning())
        WriteFileHeader();
    DeleteRecorder();
}

DECK_RECORDING_SETTINGS CRecordingLine::DeckRecording() const
{
    if (!m_pPlaylist || !m_pPlaylist->m_pView)
        return {};
    return m_pPlaylist->m_pView->GetRecordingSettings();
}

// Without a chooser service the result is empty. Otherwise the returned function keeps both
// pointers rather than copies, so the services and the settings name must outlive it; a string
// literal does.
RecordFileChooser CRecordingLine::RecordFileChooserFor(const char* pszSettingsName) const
{
    if (!m_pPlayServices || !m_pPlayServices->ChooseAudioFile)
        return {};
    const PLAY_COMMAND_SERVICES* pServices = m_pPlayServices;
    return [pServices, pszSettingsName](std::string& folder, std::string& name) {
        PLAY_FILE_CHOICE choice;
        choice.strPrompt = "Please select the file to record to:";
        choice.strSettingsName = pszSettingsName;
        choice.strExtensions = "wav";
        choice.bHideTextFiles = false;
        choice.strFolder = folder;
        choice.strName = name;
        // Folder and name are written back only after a choice, so a cancel leaves the caller's
        // values alone.
        if (!pServices->ChooseAudioFile(choice))
            return false;
        folder = choice.strFolder;
        name = choice.strName;
        return true;
    };
}

// The macros are expanded with the current time, so two calls can give different names. The last
// one stays in m_strResolvedName, which the log texts and the header writing use.
std::string CRecordingLine::BuildFileName(int nLine)
{
    const AUTOMATION_SERVICES& services = Services();
    const RecordNameMacros* pMacros = m_pPlayServices ? m_pPlayServices->pRecordNameMacros : nullptr;
    const std::string expanded = ExpandRecordName(m_strFileName, services.GetNow(), m_nMaxLength, pMacros);
    std::string folder = services.pRotationEngine ? services.pRotationEngine->m_settings.strDefaultPlayPath : "";
    if (nLine != 0)
        if (const auto* pChangePath = dynamic_cast<const CCommandChangePath*>(PreviousLine(nLine)))
            folder = pChangePath->GetPath();
    m_strResolvedName = RecordFilePath(expanded, folder, services.GetHomeFolder());
    return m_strResolvedName;
}

std::string CRecordingLine::BuildDisplayName() const
{
    return RecordDisplayName(m_strFileName, m_pPlayServices ? m_pPlayServices->pRecordNameMacros : nullptr);
}

// The same text is logged at most once a second, while a different text goes out at once: a
// failure logged at tick 5000 is silent at 5900 and logged again at 6000. A text left in
// m_strLastRetry also tells CheckCanStart that a start is being retried.
void CRecordingLine::LogRetry(int nLine, const std::string& text)
{
    const uint64_t now = Services().GetTick();
    if (text == m_strLastRetry && now - m_n64LastRetryTick < kRepeatLogMs)
        return;
    m_strLastRetry = text;
    m_n64LastRetryTick = now;
    LogEvent(nLine, text, 1);
}

// Returns false while an earlier recorder still exists or the deck has no recording device. The
// caller can simply try again on a later pass, as repeated reasons are held back by LogRetry.
bool CRecordingLine::CheckCanStart(int nLine)
{
    // While a start keeps failing, its start line is logged with its reason, not every tick.
    const bool bRetrying = !m_strLastRetry.empty();
    if (!bRetrying || Services().GetTick() - m_n64LastRetryTick >= kRepeatLogMs)
        LogStart(nLine);
    // Set anew on each attempt: WatchRecorderState measures the start timeout from here, and the
    // status text shows it as the time of the recording.
    m_LineStartTime = Services().GetNow();
    const DECK_RECORDING_SETTINGS deck = DeckRecording();
    if (m_pcRecorder)
    {
        LogRetry(nLine, "Could not start recording because we are already recording.");
        return false;
    }
    if (deck.nRecordingDevice >= kNoRecordingDevice || !Services().playEngine.channel.pDevices)
    {
        LogRetry(nLine, "Could not start recording because the recording device is set to NONE.");
        return false;
    }
    // RecorderDone takes 0 as "no stop seen yet", so ticks left from an earlier recording must be
    // cleared before a new one.
    m_n64StoppedTick = 0;
    m_n64DelayMessageTick = 0;
    return true;
}

// Sets the format and the limit in seconds that StartRecorder passes on. Without an end time the
// limit is simply m_nMaxLength; with one it is the time left until then, cut down to the size
// limit.
bool CRecordingLine::PlanLength(int nLine)
{
    const RECORD_QUALITY quality = ParseRecordQuality(m_strQuality);
    m_nChannels = quality.nChannels;
    m_nSamplesPerSec = quality.nSamplesPerSec;
    m_nMaxSeconds = m_nMaxLength;
    m_nSpanSeconds = 0;
    if (!m_bUseEndOfRecordingTime)
        return true;
    const CTime now = Services().GetNow();
    // Only the time of day of the stored end time counts and the date becomes today's. An end time
    // that has already passed today gives a negative span and is refused below.
    m_tEndOfRecordingTime = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), m_tEndOfRecordingTime.GetHour(),
                                  m_tEndOfRecordingTime.GetMinute(), m_tEndOfRecordingTime.GetSecond());
    m_nSpanSeconds = m_tEndOfRecordingTime - now;
    if (m_nSpanSeconds < 1 || m_nSpanSeconds > kMaxEndTimeSpanSeconds)
    {
        LogEvent(nLine,
                 "RecordByName aborted because recording time was either less than 1 second or greater than 6 hours.",
                 1);
        return false;
    }
    // Two bytes per sample: 44100 samples a second in two channels make 176400 bytes a second, and
    // the cap is the number of such seconds that fit the byte limit. The cast keeps the product in
    // 64 bits.
    const int64_t cap = kMaxEndTimeBytes / (static_cast<int64_t>(m_nSamplesPerSec) * m_nChannels * 2);
    m_nMaxSeconds = static_cast<int>(std::min(m_nSpanSeconds, cap));
    LogEvent(nLine,
             fmt::sprintf("RecordByname EndOfRecordingTime Filename: %s, Total Seconds: %d, MaxLengthInSeconds: %d, "
                          "OldMaxSeconds: %d",
                          m_strResolvedName, static_cast<int>(m_nSpanSeconds), m_nMaxSeconds, m_nMaxLength),
             1);
    return true;
}

// Returns false when the file cannot be opened, and the caller may try again later.
bool CRecordingLine::PrepareFile(int nLine)
{
    std::string path = BuildFileName(nLine);
    if (!TryRecordFile(path))
    {
        LogRetry(nLine, fmt::sprintf("Could not open %s", path));
        return false;
    }
    // Taken from path again after the attempt, so the recording uses the name as TryRecordFile
    // left it.
    m_strResolvedName = path;
    // An empty text ends the retry state, so the next start is logged at once.
    m_strLastRetry.clear();
    // CCommandWeb::LastRecordedName reads this value under the same section and key. It is stored
    // as soon as the file can be opened, before any sound is recorded.
    if (CIniCache* pSettings = Services().pSettings; pSettings && m_pPlaylist)
        pSettings->PutString(fmt::sprintf("Automation Deck %d", m_pPlaylist->m_nDeck + 1), "RecordByNameLastName",
                             path);
    return true;
}

// The device list is used here without a test, so CheckCanStart must have succeeded first.
void CRecordingLine::StartRecorder(int nLine, bool bRouteLog, int nSilenceThreshold)
{
    const DECK_RECORDING_SETTINGS deck = DeckRecording();
    LogEvent(nLine,
             fmt::sprintf("Starting recording Filename: %s, Channels: %d, SamplesPerSecond: %d, MaxLengthInSeconds: "
                          "%d, RecordingAudioDevice: %d, PipelinedRecording: %s",
                          m_strResolvedName, m_nChannels, m_nSamplesPerSec, m_nMaxSeconds, deck.nRecordingDevice + 1,
                          deck.bPipelinedRecording ? "Yes" : "No"),
             1);
    const AUTOMATION_SERVICES& services = Services();
    IAudioDevices& devices = *services.playEngine.channel.pDevices;
    LogAudioInDevices(*this, nLine, m_pPlayServices);
    // The recorder's own stop steps run on the system's tick; its end and its last-sound stamps
    // follow the deck's clocks, which the line compares them with.
    AUDIO_RECORDER_SERVICES recorderServices;
    // The clock functions are copied into the lambdas, because the recorder goes on calling them
    // after this method has returned. Where the deck has no clock of its own, the system's is
    // used.
    recorderServices.TimeSeconds = [Now = services.Now] { return (Now ? Now() : CTime::GetCurrentTime()).GetTime(); };
    recorderServices.SoundTickMs = [Tick = services.TickMs] { return Tick ? Tick() : GetTickCount64Ms(); };
    m_pcRecorder = std::make_unique<CAudioRecorder>(devices, std::move(recorderServices));
    // The sink is attached before Record, so that the first lines of the start reach the queue
    // too.
    if (bRouteLog)
        m_pcRecorder->m_pLogSink = &m_logQueue;
    m_pcRecorder->m_nSilenceThreshold = nSilenceThreshold;
    m_pcRecorder->Record(m_strResolvedName, m_nChannels, m_nSamplesPerSec, m_nMaxSeconds, deck.nRecordingDevice,
                         deck.bPipelinedRecording ? 1 : 0);
    // Logs at once what the recorder has queued during the start; later lines wait for the next
    // drain.
    DrainRecorderLog(nLine);
}

void CRecordingLine::DrainRecorderLog(int nLine)
{
    for (const std::string& line : m_logQueue.Take())
        LogEvent(nLine, line, 1);
}

// Needs an existing recorder. It reports the state and leaves it to the caller to act on it; the
// one step it takes itself is to stop a start that hangs.
CRecordingLine::RecorderWatch CRecordingLine::WatchRecorderState(int nLine, const char* pszClass)
{
    const CTime now = Services().GetNow();
    switch (m_pcRecorder->GetState())
    {
    // Record has been called by now, so an idle recorder means that the start was never attempted,
    // and waiting longer would not help.
    case CAudioRecorder::AR_STATE_IDLE:
        LogEvent(nLine, fmt::sprintf("%s::Process - Error Recording not even attemptiong to start. Aborting.", pszClass),
                 1);
        m_strErrorText = "ERROR - ";
        return RecorderWatch::Failed;
    case CAudioRecorder::AR_STATE_STARTING:
        // Counted in whole seconds from the attempt in CheckCanStart and tested with "greater
        // than", so 10 still waits and 11 asks for a stop. The answer stays Waiting until the
        // recorder changes its state.
        if (now - m_LineStartTime > kStartTimeoutSeconds)
        {
            LogEvent(nLine, fmt::sprintf("%s:: Retrying because start didn't happen within 10 seconds.", pszClass), 1);
            m_pcRecorder->StopRecording();
        }
        return RecorderWatch::Waiting;
    case CAudioRecorder::AR_STATE_RECORDING:
        // The end time was given today's date by PlanLength, so this compares full dates. Passing
        // it only returns EndTimePassed; the recorder is not stopped here.
        if (!m_bUseEndOfRecordingTime || now < m_tEndOfRecordingTime)
            return RecorderWatch::Recording;
        LogEvent(nLine,
                 fmt::sprintf("RecordByName - Stopping recording because EndOfRecordingTime expired %02d:%02d:%02d.",
                              m_tEndOfRecordingTime.GetHour(), m_tEndOfRecordingTime.GetMinute(),
                              m_tEndOfRecordingTime.GetSecond()),
                 1);
        return RecorderWatch::EndTimePassed;
    case CAudioRecorder::AR_STATE_STOPPING:
        return RecorderWatch::Stopping;
    case CAudioRecorder::AR_STATE_ENDED:
        return RecorderWatch::Stopped;
    default:
        return RecorderWatch::Other;
    }
}

// To be called on each pass after a stop. The first call only notes the tick and returns false, so
// at least two calls are needed. True means that the thread has left, not that the recording is
// good: a failure is in m_strErrorText.
bool CRecordingLine::RecorderDone(int nLine, const char* pszClass)
{
    const uint64_t now = Services().GetTick();
    if (m_n64StoppedTick == 0)
    {
        m_n64StoppedTick = now;
        return false;
    }
    // With a stop noted at tick 10000, the first message can come at 10201 and the next at 11202,
    // as the message tick starts at 0.
    if (now - m_n64StoppedTick > kStopDelayLogAfterMs && now - m_n64DelayMessageTick > kRepeatLogMs)
    {
        const int nSeconds = static_cast<int>((now - m_n64StoppedTick) / 1000);
        LogEvent(nLine,
                 fmt::sprintf("%s::Process Error Record stopping is being delayed for %d seconds. ", pszClass, nSeconds),
                 1);
        m_strErrorText = fmt::sprintf("ERROR - Stop delayed %d", nSeconds);
        m_n64DelayMessageTick = now;
    }
    // The error flag is read only when no stop is pending and the thread has ended, because until
    // then it could still change.
    if (m_pcRecorder->GetPendingStops() > 0 || m_pcRecorder->IsThreadRunning())
        return false;
    if (m_pcRecorder->m_bError)
    {
        LogEvent(nLine,
                 fmt::sprintf("%s::Process Error Recording failed. Aborting. m_pcRecorder->m_bError: %d", pszClass,
                              m_pcRecorder->m_bError ? 1 : 0),
                 1);
        m_strErrorText = fmt::sprintf("ERROR - %s", m_pcRecorder->GetErrorText());
    }
    return true;
}

// Ends the line whether or not there is a recorder. If it is still recording, this blocks for up
// to about two seconds until the stop takes effect.
void CRecordingLine::FinishRecording(int nLine)
{
    if (m_pcRecorder)
    {
        LogEvent(nLine, fmt::sprintf("RecordByName - Finished recording %s", m_strResolvedName), 1);
        if (m_pcRecorder->IsRecording())
        {
            m_pcRecorder->StopRecording();
            // The number of polls is limited, so a recorder that does not stop cannot hold the
            // deck for good.
            for (int n = 0; n < kStopPolls && m_pcRecorder->IsRecording(); ++n)
                std::this_thread::sleep_for(kStopPollSleep);
            std::this_thread::sleep_for(kAfterStopSleep);
        }
        // The log must be drained before DeleteRecorder, which throws away whatever is still
        // queued. The header comes after the stop, when the sound data should be complete.
        DrainRecorderLog(nLine);
        WriteFileHeader();
        LogEvent(nLine, fmt::sprintf("RecordByName - INFO saved to %s", m_strResolvedName), 1);
        DeleteRecorder();
    }
    m_bDone = 1;
}

// Start and stop dates are filled in only for lines created with a full header; the others pass
// empty texts and write just the description.
void CRecordingLine::WriteFileHeader()
{
    std::string start;
    std::string stop;
    if (m_bFullHeader)
    {
        const CTime today = Services().GetNow();
        start = RecordHeaderDate(m_start[0], m_start[1], m_start[2], m_start[3], m_start[4], m_start[5], today);
        stop = RecordHeaderDate(m_stop[0], m_stop[1], m_stop[2], m_stop[3], m_stop[4], m_stop[5], today);
    }
    WriteRecordedHeader(m_strResolvedName, m_strDescription, start, stop);
}

void CRecordingLine::DeleteRecorder()
{
    if (!m_pcRecorder)
        return;
    // The thread may still write a line while it leaves; it must not find the queue gone.
    m_pcRecorder->WaitUntilEnded(std::chrono::milliseconds(kStopPolls));
    // The sink is detached only after the wait above and before the recorder is destroyed, so its
    // destruction cannot log into the queue.
    m_pcRecorder->m_pLogSink = nullptr;
    m_pcRecorder.reset();
    // Lines that nobody has drained are dropped here, so they do not appear in the log of the next
    // recording.
    m_logQueue.Take();
}

// One line of values for the log. It works without a recorder, whose two flags then read 0. The
// 64-bit times are cast to int to match the %d fields, and the span is the one PlanLength last
// worked out.
std::string CRecordingLine::RunValues(bool bWithChannel, int nChannelID) const
{
    const bool bError = m_pcRecorder && m_pcRecorder->m_bError;
    const bool bRecording = m_pcRecorder && m_pcRecorder->IsRecording();
    const std::string head =
        fmt::sprintf("m_pcRecorder->m_bError: %d, m_pcRecorder->IsRecording(): %d, m_bUseEndOfRecordingTime: %d tNow: "
                     "%d, m_tEndOfRecordingTime: %d, m_tMinStopTime: %d, m_bPipelinedRecording: %d, ",
                     bError ? 1 : 0, bRecording ? 1 : 0, m_bUseEndOfRecordingTime ? 1 : 0,
                     static_cast<int>(Services().GetNow().GetTime()), static_cast<int>(m_tEndOfRecordingTime.GetTime()),
                     static_cast<int>(m_tMinStopTime.GetTime()), DeckRecording().bPipelinedRecording ? 1 : 0);
    const std::string channel = bWithChannel ? fmt::sprintf("m_nChannelID: %d, ", nChannelID) : std::string();
    return head + channel + fmt::sprintf("tSpan.GetTotalSeconds(): %d", static_cast<int>(m_nSpanSeconds));
}

// Shows the time left while a recorder exists, then the time at which the last attempt began. A
// line that has not been started yet has no valid start time and shows nothing.
void CRecordingLine::GetStatusText(int, std::string& text)
{
    const int nDevice = DeckRecording().nRecordingDevice + 1;
    if (!m_bDone && m_pcRecorder)
    {
        // A negative rest is shown as zero. 3725 seconds left appear as 01:02:05: one full hour,
        // 62 minutes less that hour, and 5 seconds.
        const int nLeft = std::max(m_pcRecorder->GetTimeRemaining(), 0);
        text = fmt::sprintf("Recording, Time left: %02d:%02d:%02d, Device: %d", nLeft / 3600, nLeft / 60 % 60,
                            nLeft % 60, nDevice);
    }
    else if (m_LineStartTime.GetTime() > 0 && m_LineStartTime.GetYear() >= 2001)
        text = fmt::sprintf("Recorded %02d:%02d:%02d, Device: %d", m_LineStartTime.GetHour(),
                            m_LineStartTime.GetMinute(), m_LineStartTime.GetSecond(), nDevice);
    else
        text.clear();
}

// Zero unless sound is really being recorded, so neither the start nor the stop phase counts as
// time left.
int CRecordingLine::GetTimeRemainingMS()
{
    if (m_bDone || !m_pcRecorder || m_pcRecorder->GetState() != CAudioRecorder::AR_STATE_RECORDING)
        return 0;
    return m_pcRecorder->GetTimeRemaining() * 1000;
}
