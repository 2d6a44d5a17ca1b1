// A Play Wave line at work on its deck: the start, the watch of the playing channel and of its
// sound card, the Be Here At fade, the early advance, the reports and the finish.
#include "commands/CCommandPlayWave.h"

#include "audio/AudioDeviceList.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "audio/CPlayEngine.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/IPlaylistView.h"
#include "audio/WaveDataExtent.h"
#include "stationio/CMyAsyncSocket.h"
#include "stationio/NowPlayingItem.h"

#include <fmt/printf.h>

#include <chrono>
#include <cinttypes>

namespace
{

// A sound card silent this long on the tick has stopped asking for data.
constexpr int64_t kStallMs = 5000;
constexpr int kStallPulseMs = 1000;
// Restarts after a stalled card; the next stall ends the line.
constexpr int kMaxRestarts = 3;

// The sum is made on the full date and time, so it runs over midnight: 23:59:50 plus 20 seconds
// gives 00:00:10.
std::string ClockText(const CTime& start, int64_t seconds)
{
    const CTime end = start + seconds;
    return fmt::sprintf("%02d:%02d:%02d", end.GetHour(), end.GetMinute(), end.GetSecond());
}

// A time already past shows as 00:00. Minutes are not carried into hours: 3,725,000 ms gives
// 62:05.
std::string MinutesSeconds(int64_t ms)
{
    const int64_t seconds = std::max<int64_t>(ms, 0) / 1000;
    return fmt::sprintf("%02d:%02d", seconds / 60, seconds % 60);
}

// The trace line of a WAV file that holds less audio than its header says (a copy or a
// recording cut short); empty for a whole file and for other files.
std::string ShortWaveText(const std::string& path)
{
    WAVE_DATA_EXTENT extent;
    if (!ReadWaveDataExtent(path, extent) || extent.nFileMs >= extent.nHeaderMs)
        return std::string();
    return fmt::sprintf("%s is shorter than its header says: it holds %d ms of audio, its header says %d ms.", path,
                        extent.nFileMs, extent.nHeaderMs);
}

} // namespace

// The pointer is read on each call, so settings installed later take effect. The defaults are
// static because a reference to them is returned.
const PLAY_ENGINE_SETTINGS& CCommandPlayWave::EngineSettings() const
{
    static const PLAY_ENGINE_SETTINGS defaults;
    const PLAY_ENGINE_SETTINGS* pSettings = Services().playEngine.pSettings;
    return pSettings ? *pSettings : defaults;
}

// Null without a playlist. The steps dereference it unchecked, which holds because Process returns
// early when there is no playlist.
CPlayEngine* CCommandPlayWave::Engine() const
{
    return m_pPlaylist ? &m_pPlaylist->m_PlayEngine : nullptr;
}

// The time base of the run: channel end times, fade ends and the card's last fill are all compared
// with this tick, not with the time of day.
uint64_t CCommandPlayWave::AppTick() const
{
    return Services().GetAppTick();
}

// Decks count from 0 inside and from 1 in messages. A line without a playlist reports as deck 1.
int CCommandPlayWave::DeckNumber() const
{
    return m_pPlaylist ? m_pPlaylist->m_nDeck + 1 : 1;
}

// Whole seconds only: 01:02:03 gives 3,723,000. The cached end time is kept on this scale.
int64_t CCommandPlayWave::NowMsOfDayOf(const CTime& now) const
{
    return (now.GetHour() * 3600LL + now.GetMinute() * 60LL + now.GetSecond()) * 1000LL;
}

// Text that must be logged whatever the verbose setting goes to LogEvent directly with a 1.
void CCommandPlayWave::Trace(int nLine, const std::string& text)
{
    LogEvent(nLine, text, PlaySettings().bVerbosePlayCommandLogging ? 1 : 0);
}

// The header passed on may be null, as it is when ReportNoFile reports a missing file. An empty
// code marks a normal start.
void CCommandPlayWave::ReportNowPlaying(const std::string& code, const std::string& status)
{
    if (m_play.WriteNowPlaying)
        m_play.WriteNowPlaying(DeckNumber(), m_strFileName, m_pHeader.get(), m_strImportLogLine, m_strImportLogFile,
                               code, status);
}

std::string CCommandPlayWave::DisplayName() const
{
    return PlayoutDisplayName(m_strResolvedFile);
}

// The first slot that has an audio object answers for any device number. Numbers count from 1 here
// and from 0 in the audio object.
std::string CCommandPlayWave::OutputDeviceName(int nDeviceNumber) const
{
    CPlayEngine* pEngine = Engine();
    for (int slot = 0; pEngine && slot < pEngine->GetDeviceCount(); ++slot)
        if (tagPLAY_DEVICE* pDevice = pEngine->GetAudioObject(slot); pDevice && pDevice->pAudio)
            return pDevice->pAudio->GetOutputDeviceName(nDeviceNumber - 1);
    return "None";
}

void CCommandPlayWave::LogAudioOutDevices(int nLine)
{
    CPlayEngine* pEngine = Engine();
    tagPLAY_DEVICE* pDevice = pEngine && pEngine->GetDeviceCount() > 0 ? pEngine->GetAudioObject(0) : nullptr;
    if (!PlaySettings().bLogAllAudioChannelDescriptions || !pDevice || !pDevice->pAudio)
        return;
    LogEvent(nLine, AudioDeviceListText("        List of all audio Out devices:\n", pDevice->pAudio->GetOutputDevices()),
             1);
}

// --- The playout server ----------------------------------------------------------------------

bool CCommandPlayWave::PlayoutServer(std::string& address, int& nPort) const
{
    if (!m_pPlaylist || !m_pPlaylist->m_pView)
        return false;
    const PLAYOUT_SERVERS servers = m_pPlaylist->m_pView->GetPlayoutServers();
    // Both outputs are filled even when the address is not configured, so callers must go by the
    // result.
    address = servers.strPrimaryAddress;
    nPort = servers.nPrimaryPort;
    return IsPlayoutServerConfigured(address);
}

CMyAsyncSocket* CCommandPlayWave::TakeSocket(const std::string& address, int nPort)
{
    return m_play.GetTcpConnection ? m_play.GetTcpConnection(address, nPort, true, true) : nullptr;
}

bool CCommandPlayWave::Send(CMyAsyncSocket* pSocket, const std::string& text)
{
    if (!pSocket || m_bPlayoutUnanswered)
        return false;
    // Reset before the send, so that a timeout left from an earlier one is not taken for this
    // one's.
    pSocket->m_nSendError = 0;
    if (m_play.SendString ? m_play.SendString(*pSocket, text) : pSocket->SendString(text))
        return true;
    // A server that refuses or hangs up fails at once, and a new connection may help; one that
    // never answers costs the whole wait on every try, all on the deck's thread.
    if (pSocket->m_nSendError == CMyAsyncSocket::kErrorTimedOut || pSocket->IsBusy())
        m_bPlayoutUnanswered = true;
    return false;
}

// The caller's pointer is set to null even when no drop function is installed, so a dropped socket
// cannot be used again by mistake.
void CCommandPlayWave::Drop(CMyAsyncSocket*& pSocket)
{
    if (pSocket && m_play.DropTcpConnection)
        m_play.DropTcpConnection(pSocket);
    pSocket = nullptr;
}

// Tells the server which cut is current and then which comes next. A successful PlayoutServer call
// also proves that m_pPlaylist is set, which the second half relies on. Once the server is marked
// as unanswered, nothing more is sent in this run.
void CCommandPlayWave::SendPlayoutStart(int nLine)
{
    std::string address;
    int nPort = 0;
    if (!PlayoutServer(address, nPort))
        return;
    const std::string current =
        fmt::sprintf("C %d %d %" PRId64 " DisplayFilename Filename=%s;Status=Current;Delay=0;\n", DeckNumber(),
                     nLine + 1, m_n64CommandId, DisplayName());
    if (m_bPlayoutUnanswered)
        return;
    CMyAsyncSocket* pSocket = TakeSocket(address, nPort);
    // A quick failure gets a second try on the same socket and then one on a fresh connection. A
    // timeout enters the block as well, but only to leave at once, so the deck waits for it a
    // single time.
    if (pSocket && pSocket->IsConnected() && !Send(pSocket, current) &&
        (m_bPlayoutUnanswered || !Send(pSocket, current)))
    {
        if (m_bPlayoutUnanswered)
            return;
        // A dead connection is replaced, and the line never waits on the server for more.
        Drop(pSocket);
        pSocket = TakeSocket(address, nPort);
        if (pSocket && pSocket->IsConnected() && !Send(pSocket, current))
        {
            if (m_bPlayoutUnanswered)
                return;
            Drop(pSocket);
            pSocket = TakeSocket(address, nPort);
        }
    }
    // The last line of the playlist has no successor to announce.
    if (!pSocket || m_pPlaylist->m_nCurrentCommand >= kPlaylistLines - 1)
        return;
    // A pending jump decides what plays next, so it goes before the line that follows in order.
    const int nNext = m_pPlaylist->m_bJump ? m_pPlaylist->m_nNextCommand : m_pPlaylist->m_nCurrentCommand + 1;
    CPlaylistCommand* pNext = m_pPlaylist->GetLine(nNext);
    if (!pNext || !IsAudioPlayType(pNext->GetType()))
        return;
    std::string name;
    int64_t nLength = 0;
    int64_t n64Id = 0;
    if (auto* pPlay = dynamic_cast<CCommandPlayWave*>(pNext))
    {
        // Looks up the next line's name and length without moving a rotation's marker, as that
        // line may still not play.
        pPlay->LookForFileHeader(nullptr, &name, nNext, true, false, false);
        nLength = pPlay->m_nLength;
        // Other audio types are announced with an id of 0.
        if (pNext->GetType() == kTypePlayWave)
            n64Id = pNext->GetCommandId();
    }
    else
        nLength = pNext->GetLengthMs(nNext);
    // Delay is half the length in whole seconds: 180,000 ms gives 90.
    const std::string next =
        fmt::sprintf("C %d %d %" PRId64 " DisplayFilename Filename=%s;Status=Next;Delay=%d;\n", DeckNumber(),
                     nLine + 2, n64Id, PlayoutDisplayName(name), static_cast<int>(nLength / 2000));
    if (!Send(pSocket, next))
        Drop(pSocket);
}

// --- The steps -------------------------------------------------------------------------------

void CCommandPlayWave::BeginRun(int nLine, const CTime& now, uint64_t tick)
{
    // Sets what belongs to one airing and not to one attempt. Process calls it only for a line
    // that is not running, so the start tick and the restart count last through restarts after a
    // stall.
    LogStart(nLine);
    m_n64StartTick = tick;
    m_nRestartCount = 0;
    // Each run gives the server a new chance, even if it timed out during the last one.
    m_bPlayoutUnanswered = false;
    // A restart after a stall goes on with the same airing: it is not reported again.
    m_bStartReported = false;
    m_StartTime = now;
    m_strFailure.clear();
}

CCommandPlayWave::STEP_RESULT CCommandPlayWave::StartAttempt(int nLine, const CTime&)
{
    PrepareDeadline(nLine);
    m_n64HeaderCheckTick = 0;
    std::string name;
    bool bFound = LookForFileHeader(nullptr, &name, nLine, true, false, true) != 0;
    // The cut may have been replaced since its header was last read (for the display, or by a
    // play moments ago): the header is checked against the file now and the line resolved with
    // it, so that the deadline, the length and the overlap are those of the file that plays.
    if (bFound && m_play.pHeaderCache)
    {
        // The cache entry is found by the resolved name, so the first lookup has to come before
        // this.
        m_play.pHeaderCache->InvalidateFile(m_strResolvedFile);
        bFound = LookForFileHeader(nullptr, &name, nLine, true, false, true) != 0;
    }
    if (bFound)
        return kStepGoOn;
    ReportNoFile(nLine);
    return ErrorEnd();
}

void CCommandPlayWave::ReportNoFile(int nLine)
{
    // The order matters: without a header the file is missing, and only with one can the date, and
    // after it any other reason, be blamed. Each branch sets m_strFailure first, because
    // ReportNotPlayed puts it in the deck log.
    if (!m_pHeader)
    {
        m_strFailure = "MISSING !!!";
        ReportNowPlaying("M", "ERROR-MISSING");
    }
    else if (m_bNotValidForDate)
    {
        m_strFailure = "NOT VALID FOR THIS DATE/TIME !!!";
        ReportNowPlaying("D", "ERROR-DATE");
    }
    else
    {
        m_strFailure = "NOT PLAYABLE !!!";
        ReportNowPlaying("O", "ERROR-OTHER");
    }
    ReportNotPlayed(nLine, fmt::sprintf("No valid file found to play. %s", m_strResolvedFile));
}

void CCommandPlayWave::ReportNotPlayed(int nLine, const std::string& what, const char* pszHow)
{
    // The deck moves on past the cut: whoever reads either log afterwards sees why it was not on air.
    LogEvent(nLine, what, 1);
    if (m_pPlaylist && m_pPlaylist->m_pView)
        m_pPlaylist->m_pView->LogDeckActivity(
            fmt::sprintf("Line %d %s: %s %s", nLine + 1, pszHow,
                         m_strResolvedFile.empty() ? UnresolvedName() : m_strResolvedFile, m_strFailure));
}

// Runs before StartPlaying, so a line refused here has not yet moved its rotation's marker.
CCommandPlayWave::STEP_RESULT CCommandPlayWave::CheckDeadline(int nLine, const CTime& now)
{
    if (m_style.bPlayWaveTraces)
        Trace(nLine, fmt::sprintf("Call GetInfo for %s", m_strResolvedFile));
    // With overlap allowed, the next line may start over the outro, so the outro does not count
    // against the deadline.
    int64_t nEffective = m_nLength;
    if (m_bAllowOverlapping && m_pHeader)
        nEffective -= m_pHeader->OutroMs;
    // Rounds to the nearest second: 2,499 ms counts as 2 and 2,500 ms as 3.
    const int64_t seconds = (nEffective + 500) / 1000;
    const PLAY_COMMAND_SETTINGS& settings = PlaySettings();
    // There are two ways to be too late: the margin before the time has begun, or an incomplete
    // play is to be skipped and the cut would end past the tolerance. For 12:00:00 with a
    // tolerance of 5 seconds, a cut due to end at 12:00:05 still plays and one ending at 12:00:06
    // does not.
    if (m_bHasBeHereAt && (now >= m_BeHereAtTime - settings.nBeHereAtMarginSeconds ||
                           (m_bSkipIncomplete && now + seconds > m_BeHereAtTime + settings.nBeHereAtToleranceSeconds)))
    {
        Trace(nLine, m_style.pExpiryText);
        ReportNowPlaying("B", "ERROR-BeHereAt TIME EXPIRED");
        return ErrorEnd();
    }
    return kStepGoOn;
}

CCommandPlayWave::STEP_RESULT CCommandPlayWave::StartPlaying(int nLine, uint64_t tick)
{
    // Now the rotation gives up its cut and moves its marker.
    m_n64HeaderCheckTick = 0;
    if (!LookForFileHeader(nullptr, nullptr, nLine, true, true, true))
    {
        ReportNoFile(nLine);
        return ErrorEnd();
    }
    if (m_play.pHeaderCache)
        m_play.pHeaderCache->InvalidateFile(m_strResolvedFile);
    const int64_t nHeaderMs = HeaderLength();
    if (m_style.bPlayWaveTraces)
        Trace(nLine, fmt::sprintf("GetInfo Returned for %s LengthMS: %d, Expected EndTime: %s", m_strResolvedFile,
                                  nHeaderMs, ClockText(m_StartTime, nHeaderMs / 1000)));
    CPlayEngine& engine = *Engine();
    // Asked before Play, which may itself take the device. Here the number is used only for
    // messages.
    const int nDevice = engine.GetFreeDeviceNumber();
    // m_nStartOffset carries what WatchDevice left for a restart. It is cleared after success and
    // failure alike, so it cannot leak into the next start.
    m_nPlayId = engine.Play(m_strResolvedFile, m_nStartOffset, false, false);
    if (m_nPlayId == 0)
    {
        ReportNowPlaying("P", "ERROR-PLAY FAILURE");
        m_strFailure = "PLAY FAILURE !!!";
        ReportNotPlayed(nLine, fmt::sprintf("Could not play %s on Device: %d %s", m_strResolvedFile, nDevice,
                                            OutputDeviceName(nDevice)));
        m_nStartOffset = 0;
        // Play signals failure with 0, while the line marks having no channel with -1.
        m_nPlayId = -1;
        return ErrorEnd();
    }
    // WatchDevice measures silence from this tick. A card last used ten minutes ago would
    // otherwise read as 600,000 ms silent and count as stalled at once.
    if (m_style.bMarkDeviceOnStart)
        if (tagPLAY_FILE* pFile = engine.FindChannel(m_nPlayId); pFile && pFile->nDeviceSlot >= 0)
            if (tagPLAY_DEVICE* pDevice = engine.GetAudioObject(pFile->nDeviceSlot); pDevice && pDevice->pAudio)
                pDevice->pAudio->m_n64LastFillTick = static_cast<int64_t>(tick);
    if (const std::string shortText = ShortWaveText(m_strResolvedFile); !shortText.empty())
        LogEvent(nLine, shortText, 1);
    m_nStartOffset = 0;
    m_bFading = false;
    if (m_style.bMarkDeviceOnStart)
        m_bStalled = false;
    // An override can end the start here, before the line is marked as running.
    if (const STEP_RESULT started = ReportStarted(nLine, nDevice); started != kStepGoOn)
        return started;
    // From now on Process goes to Watch instead of BeginRun, and EndProcess holds the deck on this
    // line.
    m_bDone = 0;
    PrepareDeadline(nLine);
    // The actual start shifts the times of the lines after this one, so they are worked out again.
    m_pPlaylist->ResetTimesFrom(nLine);
    if (m_style.bPlayoutLines)
        SendPlayoutStart(nLine);
    return kStepGoOn;
}

// The style for lines that send nothing to the playout server and write fewer traces. Its fade
// lead is a fixed 5 seconds, where a negative value would make FadeForDeadline use the margin from
// the settings.
CCommandPlayWave::RUN_STYLE CCommandPlayWave::CartLineStyle()
{
    RUN_STYLE style;
    style.bPlayWaveTraces = false;
    style.bMarkDeviceOnStart = false;
    style.bPlayoutLines = false;
    style.bErrorsTraceFinish = false;
    style.bAdvanceTraces = false;
    style.nFadeLeadSeconds = 5;
    style.bExpectedEndInFinish = false;
    style.bStalledInStatus = false;
    style.bRefreshEndForStatus = false;
    style.bTracksPlayDate = false;
    style.bSegueOverlap = false;
    style.bRunningOnOwnChannel = true;
    style.pExpiryText = "BeHereAt time has expired. Advancing to the next command.";
    return style;
}

// Says "Queued" because the file may still wait for a device. Watch traces the real start once the
// channel has a slot.
CCommandPlayWave::STEP_RESULT CCommandPlayWave::ReportStarted(int nLine, int nDevice)
{
    Trace(nLine, fmt::sprintf("Queued playing %s on Device: %d %s LengthMS: %d", m_strResolvedFile, nDevice,
                              OutputDeviceName(nDevice), HeaderLength()));
    return kStepGoOn;
}

// One look at the playing channel. The order counts: the channel must exist and have a device slot
// before the start is reported, and a stalled card is dealt with before the deadline and the early
// advance.
CCommandPlayWave::STEP_RESULT CCommandPlayWave::Watch(int nLine, const CTime& now, uint64_t tick)
{
    LookForFileHeader(nullptr, nullptr, nLine, true, false, true);
    CPlayEngine& engine = *Engine();
    tagPLAY_FILE* pFile = engine.FindChannel(m_nPlayId);
    // The engine no longer knows the channel, so there is nothing left to watch.
    if (!pFile)
    {
        // A line whose finish says "Finished playing" itself says it once.
        if (!m_style.bErrorsTraceFinish)
            Trace(nLine, fmt::sprintf("Finished playing %s", m_strResolvedFile));
        return ErrorEnd();
    }
    const int nLeft = engine.GetTimeRemainingMs(m_nPlayId);
    const int nLimit = EngineSettings().nMaxAudioNegativeTimerMS;
    // Ends a channel that lingers after its time. With a limit of 2000, a remainder of -2000 still
    // waits and -2001 finishes.
    if (nLeft < -nLimit)
    {
        if (m_style.bAdvanceTraces)
            Trace(nLine, fmt::sprintf("Advancing because play must have finished. nTimeRemainingMS: %d "
                                  "GetTimeRemainingMS: %d -theApp.m_nMaxAudioNegativeTimerMS: %d",
                                  nLeft, GetTimeRemainingMS(), -nLimit));
        return kStepFinish;
    }
    // The file is queued but not yet on a device, so there is no start to report and no card to
    // watch.
    if (pFile->nDeviceSlot < 0)
        return kStepWait;
    tagPLAY_DEVICE* pDevice = engine.GetAudioObject(pFile->nDeviceSlot);
    CAudioObject* pAudio = pDevice ? pDevice->pAudio.get() : nullptr;
    // Once for each airing: BeginRun clears the flag and a restart leaves it set.
    if (!m_bStartReported)
    {
        if (m_pHeader && m_play.ShowTextDisplay)
            m_play.ShowTextDisplay(PlaySettings().bTextToDisplayDescription
                                       ? fmt::sprintf("%s\r\n%s", m_pHeader->Description, m_pHeader->Artist)
                                       : m_pHeader->Tag1);
        if (m_style.bPlayWaveTraces)
        {
            Trace(nLine, fmt::sprintf("Started playing of %s on device %d %s", m_strResolvedFile,
                                      pAudio ? pAudio->GetDevice() + 1 : 0, pAudio ? pAudio->GetDeviceName() : ""));
            LogAudioOutDevices(nLine);
        }
        m_bStartReported = true;
        // Back after the deck went down with this cut on air: the as-run log tells the repeat.
        const bool bResumed = m_pPlaylist->TakeResume(nLine);
        if (bResumed)
            LogEvent(nLine, fmt::sprintf("Playing %s again from its start: it was on air when the deck went down.",
                                         m_strResolvedFile),
                     1);
        ReportNowPlaying("", bResumed ? kNowPlayingResumedStatus : "");
        m_pPlaylist->WriteTechLogThrough();
    }
    if (pAudio)
    {
        const STEP_RESULT result = WatchDevice(nLine, tick, *pFile);
        if (result != kStepGoOn)
            return result;
    }
    // Comes before the early advance, because a fade under way answers kStepWait and so keeps the
    // line until its channel is gone.
    const STEP_RESULT fade = FadeForDeadline(nLine, now, tick);
    if (fade != kStepGoOn)
        return fade;
    return AdvanceEarly(nLine, tick);
}

// Needs a valid slot with an audio object, which Watch has checked. It handles each stall once,
// through m_bStalled, and then asks for a restart or ends the line.
CCommandPlayWave::STEP_RESULT CCommandPlayWave::WatchDevice(int nLine, uint64_t tick, tagPLAY_FILE& file)
{
    CPlayEngine& engine = *Engine();
    tagPLAY_DEVICE* pDevice = engine.GetAudioObject(file.nDeviceSlot);
    CAudioObject& audio = *pDevice->pAudio;
    // The tick, not the time of day: a clock set forward is not a silent card.
    const int64_t nSilentMs = static_cast<int64_t>(tick) - audio.m_n64LastFillTick;
    if (nSilentMs >= kStallMs && !m_bStalled)
    {
        m_bStalled = true;
        const int nOutput = PlaySettings().nNotAskingForDataOutput;
        if (nOutput != 0 && m_play.PulseOutput)
            m_play.PulseOutput(nOutput, kStallPulseMs, true);
        Trace(nLine, fmt::sprintf("Audio card is not asking for data for %s on device %d %s", m_strResolvedFile,
                                  audio.GetDevice() + 1, audio.GetDeviceName()));
        if (m_style.bPlayWaveTraces)
            LogAudioOutDevices(nLine);
        engine.StopChannel(audio.GetIdentifier());
        if (m_nRestartCount > kMaxRestarts)
        {
            m_strFailure = "DEVICE FAILURE !!!";
            ReportNotPlayed(nLine,
                            fmt::sprintf("Gave up on %s: the audio card on device %d %s stopped asking for data.",
                                         m_strResolvedFile, audio.GetDevice() + 1, audio.GetDeviceName()),
                            "cut short");
            return kStepFinish;
        }
        ++m_nRestartCount;
        // The file goes on where the line's time has got to; a cut already played out ends.
        const int64_t nRemainder = HeaderLength() - static_cast<int64_t>(tick - m_n64StartTick);
        if (nRemainder <= 0)
            return kStepFinish;
        m_nStartOffset = static_cast<int>(nRemainder);
        // Logged whatever the verbose flag says; the airing goes on, so nothing is reported again.
        LogEvent(nLine,
                 fmt::sprintf("Restarting %s at %d ms: the audio card had stopped asking for data.",
                              m_strResolvedFile, HeaderLength() - nRemainder),
                 1);
        // Process answers this by running the start steps again within the same call.
        return kStepRestart;
    }
    // Matters for styles that do not mark the device on start: their flag outlives a restart, so
    // the same silence is not taken for a new stall until the card asks for data again.
    if (nSilentMs < kStallMs && m_bStalled)
    {
        m_bStalled = false;
        Trace(nLine, fmt::sprintf("Audio card is asking for data again for %s on device %d %s", m_strResolvedFile,
                                  audio.GetDevice() + 1, audio.GetDeviceName()));
    }
    return kStepGoOn;
}

CCommandPlayWave::STEP_RESULT CCommandPlayWave::FadeForDeadline(int nLine, const CTime& now, uint64_t tick)
{
    const int nLead = m_style.nFadeLeadSeconds >= 0 ? m_style.nFadeLeadSeconds : PlaySettings().nBeHereAtMarginSeconds;
    // A line that skips incomplete plays was checked against the deadline before its start, so it
    // is not faded here.
    if (!m_bHasBeHereAt || m_bSkipIncomplete || m_bCompleteStarted || now < m_BeHereAtTime - nLead)
        return kStepGoOn;
    if (m_bFading)
        return kStepWait;
    Trace(nLine, fmt::sprintf("BeHereAt time reached. Play of %s being stopped.", m_strResolvedFile));
    // Refreshes the cached end time that the trace below prints.
    GetEndTime(nLine);
    CPlayEngine& engine = *Engine();
    int nFade = engine.GetTimeRemainingMs(m_nPlayId);
    Trace(nLine, fmt::sprintf("BeHereAt time reached. m_n64EndTimeInMSeconds: %" PRId64
                              ", m_n64CurrentTickCount: %" PRIu64 ", nFadeInMS: %d",
                              m_n64CachedEndTime, tick, nFade));
    // The fade cannot outlast the cut or the setting. With a maximum of 5,000 ms, 90,000 ms left
    // gives 5,000, 1,200 gives 1,200 and a negative remainder gives 0.
    nFade = std::max(0, std::min(nFade, PlaySettings().nFadeToStopMaxMs));
    Trace(nLine, fmt::sprintf("BeHereAt time reached. Final nFadeInMS: %d", nFade));
    engine.FadeToStop(nFade);
    // The end is kept on two scales: time of day for the schedule, and the tick for the countdown
    // that GetTimeRemainingMS and GetStatusText show.
    m_n64CachedEndTime = NowMsOfDayOf(now) + nFade;
    m_n64FadeEndTick = tick + static_cast<uint64_t>(nFade);
    m_bFading = true;
    if (m_bAllowOverlapping)
    {
        if (m_style.bAdvanceTraces)
            Trace(nLine, fmt::sprintf("Advancing because of BeHereOverlapping: %d.", 1));
        // The next line starts over the fade. Without overlap the line waits until the channel is
        // gone.
        return kStepFinish;
    }
    return kStepWait;
}

CCommandPlayWave::STEP_RESULT CCommandPlayWave::AdvanceEarly(int nLine, uint64_t tick)
{
    // When the deck is to stop after this line there is nothing to overlap with, so the cut plays
    // to its end.
    const int nAdvance = m_pPlaylist->m_bStopAfterLine ? 0 : nAdvanceTimeMsBeforeEnd;
    tagPLAY_FILE* pFile = Engine()->FindChannel(m_nPlayId);
    // With an ending tick of 500,000 and an advance of 300 ms, the line finishes from tick 499,700
    // on.
    if (nAdvance != 0 && pFile && static_cast<int64_t>(tick) >= pFile->n64EndingTimeMS - nAdvance)
    {
        if (m_style.bAdvanceTraces)
            Trace(nLine, fmt::sprintf("Advancing because of time nAdvanceTimeMsBeforeEnd: %d n64CurrentTickCount: "
                                  "%" PRIu64 " pFile->n64EndingTime: %" PRId64 ".",
                                  nAdvance, tick, pFile->n64EndingTimeMS));
        return kStepFinish;
    }
    return kStepWait;
}

// Closes the log and the server's view of the cut but does not stop the channel, so the audio can
// run on under the next line.
void CCommandPlayWave::FinishRun(int nLine)
{
    const int64_t seconds = m_pHeader ? HeaderLength() / 1000 : 0;
    // Must be built before m_bDone is set, since GetTimeRemainingMS returns 0 for a finished line.
    std::string text = fmt::sprintf("Finished playing %s (%d seconds later) Overlap with next command.",
                                    m_strResolvedFile, GetTimeRemainingMS() / 1000);
    if (m_style.bExpectedEndInFinish)
        text += " Expected EndTime: " + ClockText(m_StartTime, seconds);
    LogEvent(nLine, text, 1);
    std::string address;
    int nPort = 0;
    if (m_style.bPlayoutLines && PlayoutServer(address, nPort) && !m_bPlayoutUnanswered)
        if (CMyAsyncSocket* pSocket = TakeSocket(address, nPort))
            if (!Send(pSocket, fmt::sprintf("C %d %d %" PRId64 " DisplayFilename Filename=%s;Status=Previous;Delay=0;\n",
                                            DeckNumber(), nLine + 1, m_n64CommandId, DisplayName())) &&
                !m_bPlayoutUnanswered)
            {
                // The message is not sent again. The dead connection is only replaced, ready for
                // later use.
                Drop(pSocket);
                TakeSocket(address, nPort);
            }
    m_bDone = 1;
}

int CCommandPlayWave::EndProcess(int nLine)
{
    if (!m_bDone)
    {
        m_bBusy = false;
        return 0;
    }
    // The line lets go of its channel, which may still be sounding.
    m_nPlayId = -1;
    m_n64HeaderCheckTick = 0;
    m_pPlaylist->ResetTimesFrom(nLine);
    // m_bBusy is still set during the advance, so a nested call of Process on this line returns at
    // once.
    Advance();
    m_bBusy = false;
    return 1;
}

// The deck's regular call. It returns 1 when the line is over and the deck has advanced, and 0
// while the line goes on or cannot run.
int CCommandPlayWave::Process(int nLine)
{
    if (!m_pPlaylist || m_bBusy)
        return 0;
    m_bBusy = true;
    m_nLine = nLine;
    // Both clocks are read once, so every step of this call judges by the same moment.
    const CTime now = Services().GetNow();
    const uint64_t tick = AppTick();

    // A line that is not running enters the loop below as if it were a restart, so first starts
    // and restarts share the same steps.
    STEP_RESULT result = kStepRestart;
    if (m_bDone)
        BeginRun(nLine, now, tick);
    else
        result = Watch(nLine, now, tick);
    // A restart after a stall plays the same resolved file again; the restart count bounds it.
    while (result == kStepRestart)
    {
        result = StartAttempt(nLine, now);
        if (result == kStepGoOn)
            result = CheckDeadline(nLine, now);
        // A start that goes through is watched in the same call, without waiting for the next one.
        if (result == kStepGoOn)
            result = StartPlaying(nLine, tick);
        if (result == kStepGoOn)
            result = Watch(nLine, now, tick);
    }
    // Only kStepFinish writes the finish line to the log. kStepDone ends the run without it, and
    // kStepWait leaves the line as it is.
    if (result == kStepFinish)
        FinishRun(nLine);
    else if (result == kStepDone)
        m_bDone = 1;
    return EndProcess(nLine);
}

void CCommandPlayWave::Stop(int)
{
    // Stops every channel of the deck's engine, including a previous cut that still overlaps.
    if (CPlayEngine* pEngine = Engine())
        pEngine->StopAll();
    m_nPlayId = -1;
    m_bDone = 1;
}

int CCommandPlayWave::GetTimeRemainingMS()
{
    // Uses the line number that Process stored, as this method is given none.
    if (m_style.bRefreshEndForStatus)
        GetEndTime(m_nLine);
    CPlayEngine* pEngine = Engine();
    tagPLAY_FILE* pFile = pEngine ? pEngine->FindChannel(m_nPlayId) : nullptr;
    if (m_bDone || !pFile)
        return 0;
    const int64_t tick = static_cast<int64_t>(AppTick());
    // A fade ends before the file does, so its own end tick counts. The result may be negative
    // once the end has passed.
    if (m_bFading)
        return static_cast<int>(static_cast<int64_t>(m_n64FadeEndTick) - tick);
    return static_cast<int>(pFile->n64EndingTimeMS - tick);
}

void CCommandPlayWave::GetStatusText(int nLine, std::string& text)
{
    text.clear();
    if (!m_bDone)
    {
        if (m_style.bRefreshEndForStatus)
            GetEndTime(nLine);
        CPlayEngine* pEngine = Engine();
        tagPLAY_FILE* pFile = pEngine ? pEngine->FindChannel(m_nPlayId) : nullptr;
        if (!pFile)
            return;
        const int64_t tick = static_cast<int64_t>(AppTick());
        if (m_bFading)
        {
            text = MinutesSeconds(static_cast<int64_t>(m_n64FadeEndTick) - tick) +
                   " Fading to a stop for BeHereAt time.";
            return;
        }
        text = MinutesSeconds(pFile->n64EndingTimeMS - tick) + " Playing Time remaining.";
        // Blinks: the words are added only during the second half of each second of the steady
        // clock.
        if (m_pPlaylist->m_bStopAfterLine &&
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                        .count() %
                    1000 >
                500)
            text += " BREAKING AWAY";
        if (m_bStalled && m_style.bStalledInStatus)
            if (tagPLAY_DEVICE* pDevice = pEngine->GetAudioObject(pFile->nDeviceSlot); pDevice && pDevice->pAudio)
                text += fmt::sprintf(" Audio card has not asked for data for %d seconds",
                                     (tick - pDevice->pAudio->m_n64LastFillTick) / 1000);
        return;
    }
    // A failure goes before the start time, because BeginRun sets the time even for a cut that
    // never got on air.
    if (!m_strFailure.empty())
        text = m_strFailure;
    else if (m_StartTime > CTime(2000, 1, 1, 0, 0, 0))
        text = fmt::sprintf("Played %02d:%02d:%02d", m_StartTime.GetHour(), m_StartTime.GetMinute(),
                            m_StartTime.GetSecond());
}

// With the start time and the failure both cleared, a line that is not running shows an empty
// status.
void CCommandPlayWave::ForgetRun()
{
    CPlaylistCommand::ForgetRun();
    m_StartTime = CTime();
    m_strFailure.clear();
}
