/*
 * Runs one playlist line that records a show. Each deck step enters Process, which samples the
 * clock and tick once and hands them to RunStates; that moves m_nState through the checks, an
 * optional start command, the send to the server, the watch, the stop and rename, and an optional
 * end command. Server replies arrive separately through OnServerReply, which leaves the text and
 * its time in members for WatchIngest to pick up on a later step. The status text is shared by all
 * of this: once Freeze has set it, only SetStatus or a new SetUp gets past it. Confirmed edits
 * also feed a static set of defaults that new lines start from.
 */
#include "video/CCommandRecord.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/IInputChannels.h"
#include "automation/playlist/IPlaylistView.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/DateText.h"
#include "video/CCommandRecordDlg.h"
#include "video/IngestEngineLists.h"
#include "video/PlayoutLink.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cinttypes>
#include <thread>

namespace
{

// Highest custom command number a line may name. Numbers count from 1, while the service that
// makes the command is given the number less one, so 1 to 100 become 0 to 99.
constexpr int kMaxCustomCommand = 100;
// Slack in milliseconds that WatchIngest leaves after the planned end before the line stops the
// recording itself.
constexpr int64_t kPastPlannedEndMs = 25000;

// The sizes are compared first because the three-iterator std::equal would otherwise read past the
// end of a shorter b. The cast to unsigned char matters too: std::tolower is undefined for
// negative char values.
bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Text of nothing but blanks gives an empty string. Past that check the last non-blank character
// must exist, so the length passed to substr is at least 1.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Month, day, year with colons between, each of the first two padded to two digits: the seventh of
// March begins 03:07. The date columns and the start date sent to the server share this form.
std::string DateText(const CTime& time)
{
    return fmt::sprintf("%02d:%02d:%04d", time.GetMonth(), time.GetDay(), time.GetYear());
}

} // namespace

// One set for all Record lines of the process: ApplyEditedValues writes it and the constructor
// reads it.
CCommandRecord::DEFAULTS CCommandRecord::s_defaults;

// Days, date range and format values are not part of the defaults, so they start from the header's
// initial values or from what is set below, until OnAttached brings in those of the deck.
CCommandRecord::CCommandRecord(const VIDEO_SERVICES& video) : CVideoCommand(video)
{
    m_strTitle = s_defaults.strTitle;
    m_strRecordPath = s_defaults.strRecordPath;
    // A zero time means that no edit has filled the defaults yet, and the line then starts at
    // midnight. The date is only a carrier: SetUp puts today's date in its place.
    m_tStartTime = s_defaults.startTime.GetTime() == 0 ? CTime(2000, 1, 1, 0, 0, 0) : s_defaults.startTime;
    m_nLengthSec = s_defaults.nLengthSec;
    m_nMinLengthSec = s_defaults.nMinLengthSec;
    m_nEncoder = s_defaults.nEncoder;
    m_nStartCommand = s_defaults.nStartCommand;
    m_nEndCommand = s_defaults.nEndCommand;
    m_nStopChannel = s_defaults.nStopChannel;
    m_strMarexChannel = s_defaults.strMarexChannel;
    m_strMarexPreset = s_defaults.strMarexPreset;
    m_strIngestFolder = s_defaults.strIngestFolder;
    m_nSplitLengthSec = s_defaults.nSplitLengthSec;
    m_strDescription = s_defaults.strDescription;
    // Made by the factory: the services it hands out are not given to the line yet.
    const AUTOMATION_SERVICES* pFactoryServices = GetPlaylistCommandServices();
    const CTime today = pFactoryServices ? pFactoryServices->GetNow() : Services().GetNow();
    // Cut to midnight so that the whole of today already lies inside the range SetUp checks.
    m_tStartDate = CTime(today.GetYear(), today.GetMonth(), today.GetDay(), 0, 0, 0);
    // In effect open-ended, and still below the January 2038 limit of a signed 32-bit time.
    m_tEndDate = CTime(2037, 1, 1, 0, 0, 0);
    m_strStartDateText = DateText(today);
    CFTPFile::SplitPathParts(m_strTitle, nullptr, &m_strParameters, nullptr);
}

CCommandRecord::~CCommandRecord() = default;

int CCommandRecord::Mode() const
{
    return m_video.Settings().nVideoRecordingMode;
}

// --- Editing and values --------------------------------------------------------------------

std::string CCommandRecord::CleanTitle(const std::string& title)
{
    // Trimming comes first so that outer blanks vanish while inner ones become underscores: "
    // News: 5 " turns into "News__5". Cleaning a cleaned title changes nothing, so it can be
    // repeated freely. The exclamation mark is kept, which lets the date macros survive.
    std::string text = Trimmed(title);
    std::replace_if(text.begin(), text.end(), [](char c) { return std::string_view(" :,/\\'\"*?|;").find(c) != std::string_view::npos; },
                    '_');
    return text;
}

// Uses the moment of the call, so a recording is named after the time SendIngestBuffer runs and
// not after the time the line was edited.
std::string CCommandRecord::ExpandTitleMacros(const std::string& title) const
{
    return ExpandDateMacros(title, Services().GetNow(), m_video.WeekdayName);
}

void CCommandRecord::ApplyEditedValues()
{
    // Frames per second times 1000. The higher rate needs both a nonzero type and one of the four
    // codec numbers: type 1 with codec 2 gives 59940, while type 0 with codec 2 gives 29970.
    m_nFrameRateX1000 = m_nType != 0 && (m_nCodecNumber == 0 || m_nCodecNumber == 2 || m_nCodecNumber == 4 ||
                                         m_nCodecNumber == 6)
                            ? 59940
                            : 29970;
    // The title has to be cleaned before the two uses below, or the parameters column and the next
    // new line would carry the raw text.
    m_strTitle = CleanTitle(m_strTitle);
    CFTPFile::SplitPathParts(m_strTitle, nullptr, &m_strParameters, nullptr);
    s_defaults.strTitle = m_strTitle;
    s_defaults.strRecordPath = m_strRecordPath;
    s_defaults.startTime = m_tStartTime;
    s_defaults.nLengthSec = m_nLengthSec;
    s_defaults.nMinLengthSec = m_nMinLengthSec;
    s_defaults.nEncoder = m_nEncoder;
    s_defaults.nStartCommand = m_nStartCommand;
    s_defaults.nEndCommand = m_nEndCommand;
    s_defaults.nStopChannel = m_nStopChannel;
    s_defaults.strMarexChannel = m_strMarexChannel;
    s_defaults.strMarexPreset = m_strMarexPreset;
    s_defaults.strIngestFolder = m_strIngestFolder;
    s_defaults.nSplitLengthSec = m_nSplitLengthSec;
    s_defaults.strDescription = m_strDescription;
}

// Works on a copy held by the dialog. With no editor service, or when the editor is cancelled, it
// returns 0 and the line keeps its values; after an OK it copies everything back, derives the
// dependent values and returns 1.
int CCommandRecord::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    if (!services.RunEditor)
        return 0;
    CCommandRecordDlg dialog;
    dialog.m_strTitle = m_strTitle;
    // A new line holds -1 for the start command, and the dialog gets 0 instead. StartCustomCommand
    // starts nothing for either value.
    dialog.m_nStartCommand = std::max(m_nStartCommand, 0);
    dialog.m_nEndCommand = std::max(m_nEndCommand, 0);
    dialog.m_bDay = m_bDay;
    dialog.m_tStartDate = m_tStartDate;
    dialog.m_tEndDate = m_tEndDate;
    // The dialog works in seconds since midnight: 13:05:30 goes in as 47130. On the way back 47130
    // / 3600 gives 13, 47130 / 60 % 60 gives 5 and 47130 % 60 gives 30.
    dialog.m_nStartTimeSec = m_tStartTime.GetHour() * 3600 + m_tStartTime.GetMinute() * 60 + m_tStartTime.GetSecond();
    dialog.m_nLengthSec = m_nLengthSec;
    dialog.m_nMinLengthSec = m_nMinLengthSec;
    dialog.m_strRecordPath = m_strRecordPath;
    dialog.m_nEncoder = m_nEncoder;
    dialog.m_strDescription = m_strDescription;
    dialog.m_strMarexChannel = m_strMarexChannel;
    dialog.m_strMarexPreset = m_strMarexPreset;
    dialog.m_nSplitLengthSec = m_nSplitLengthSec;
    dialog.m_strIngestFolder = m_strIngestFolder;
    dialog.m_nStopChannel = m_nStopChannel;
    dialog.m_format = {m_nType,         m_nInputNumber, m_nGop,     m_nFormatNumber,    m_nCodecNumber,
                       m_nIToISpacing,  m_nIToPSpacing, m_nVbrRate, m_nAudioChannels,   m_nAudioBitRate};
    dialog.m_nRecordingMode = Mode();
    if (const IInputChannels* pChannels = services.pInputChannels)
        for (int n = 0; n < pChannels->GetInputListCount(); ++n)
        {
            // Names and channel numbers are pushed in pairs, so the same index in both vectors
            // means the same channel. The number need not equal the position in the list.
            dialog.m_stopChannelNames.push_back(pChannels->GetInputListText(n));
            dialog.m_stopChannels.push_back(pChannels->GetInputListIndex(n));
        }
    if (m_video.IngestFolders)
        m_video.IngestFolders(dialog.m_aliases, dialog.m_paths);
    if (m_video.CustomCommandNames)
        dialog.m_customCommandNames = m_video.CustomCommandNames();
    // Any answer other than yes counts as no, and so does a missing question service.
    dialog.AskYesNo = [&services](const std::string& text, const std::string& caption) {
        return services.AskYesNoCancel && services.AskYesNoCancel(text, caption) == kAnswerYes;
    };
    dialog.m_nDeck = DeckNumber();
    dialog.m_pIni = m_video.pIni;
    INGEST_ENGINE_LINK link;
    std::string key;
    // The dialog gets a fetch function only in ingest mode and only when the engine's link and key
    // could be obtained; otherwise FetchFromEngine stays as the dialog made it.
    if (Mode() == kModeIngest && m_video.IngestEngine && m_video.IngestEngine(link, key))
        dialog.FetchFromEngine = MakeIngestFetch(link, key, false);
    dialog.RunFormatDialog = [&services](CCommandRecordFormatDlg& format) { return services.RunEditor(format); };
    if (!services.RunEditor(dialog))
        return 0;
    m_strTitle = dialog.m_strTitle;
    m_nStartCommand = dialog.m_nStartCommand;
    m_nEndCommand = dialog.m_nEndCommand;
    m_bDay = dialog.m_bDay;
    m_tStartDate = dialog.m_tStartDate;
    m_tEndDate = dialog.m_tEndDate;
    // Only the time of day counts here; the fixed date is replaced when the line is set up to run.
    m_tStartTime = CTime(2000, 1, 1, dialog.m_nStartTimeSec / 3600, dialog.m_nStartTimeSec / 60 % 60,
                         dialog.m_nStartTimeSec % 60);
    m_nLengthSec = dialog.m_nLengthSec;
    m_nMinLengthSec = dialog.m_nMinLengthSec;
    m_strRecordPath = dialog.m_strRecordPath;
    m_nEncoder = dialog.m_nEncoder;
    m_strDescription = dialog.m_strDescription;
    m_strMarexChannel = dialog.m_strMarexChannel;
    m_strMarexPreset = dialog.m_strMarexPreset;
    m_nSplitLengthSec = dialog.m_nSplitLengthSec;
    m_strIngestFolder = dialog.m_strIngestFolder;
    m_nStopChannel = dialog.m_nStopChannel;
    const RECORD_FORMAT& f = dialog.m_format;
    m_nType = f.nType;
    m_nInputNumber = f.nInput;
    m_nGop = f.nGop;
    m_nFormatNumber = f.nFormat;
    m_nCodecNumber = f.nCodec;
    m_nIToISpacing = f.nIToISpacing;
    m_nIToPSpacing = f.nIToPSpacing;
    m_nVbrRate = f.nVbrRate;
    m_nAudioChannels = f.nAudioChannels;
    m_nAudioBitRate = f.nAudioBitRate;
    // Must follow the copying above, since it derives the frame rate and parameters from the new
    // values and stores them as the defaults.
    ApplyEditedValues();
    if (m_pPlaylist && m_pPlaylist->m_pView)
    {
        DECK_RECORD_DEFAULTS defaults;
        // The deck's current defaults are read first so that the fields not assigned below, such
        // as the format values, go back unchanged.
        m_pPlaylist->m_pView->GetRecordDefaults(defaults);
        defaults.strPath = m_strRecordPath;
        defaults.nStartCommand = m_nStartCommand;
        defaults.nEncoder = m_nEncoder;
        for (size_t n = 0; n < m_bDay.size(); ++n)
            defaults.bDays[n] = m_bDay[n] != 0;
        m_pPlaylist->m_pView->SetRecordDefaults(defaults);
    }
    return 1;
}

// Runs when the line has a playlist. What the deck remembers replaces what the constructor took
// from the last edit, for example the path, start command and encoder; length, title and start
// time stay as they are.
void CCommandRecord::OnAttached()
{
    if (!m_pPlaylist)
        return;
    DECK_RECORD_DEFAULTS defaults;
    if (m_pPlaylist->m_pView && m_pPlaylist->m_pView->GetRecordDefaults(defaults))
    {
        m_strRecordPath = defaults.strPath;
        m_nStartCommand = defaults.nStartCommand;
        m_nEncoder = defaults.nEncoder;
        for (size_t n = 0; n < m_bDay.size(); ++n)
            m_bDay[n] = defaults.bDays[n] ? 1 : 0;
        m_nType = defaults.nType;
        m_nInputNumber = defaults.nInput;
        m_nCodecNumber = defaults.nCodec;
        m_nGop = defaults.nGop;
        m_nFormatNumber = defaults.nFormat;
        m_nIToISpacing = defaults.nIToISpacing;
        m_nIToPSpacing = defaults.nIToPSpacing;
        m_nVbrRate = defaults.nVbrRate;
        m_nAudioChannels = defaults.nAudioChannels;
        m_nAudioBitRate = defaults.nAudioBitRate;
    }
    if (CIniCache* pSettings = Services().pSettings)
    {
        static const char* const kComment =
            "This ini group is a cache for program information. Please do not modify its contents manually.";
        // Channel and preset are remembered per deck, so the deck number is part of the group
        // name. If either ends up empty, SendIngestBuffer freezes an error status.
        const std::string channels = fmt::sprintf("Automation Deck %d Marex Channel List", DeckNumber());
        const std::string presets = fmt::sprintf("Automation Deck %d Marex Preset List", DeckNumber());
        pSettings->GetString(channels, "Comment1", kComment, true);
        pSettings->GetString(presets, "Comment1", kComment, true);
        m_strMarexChannel = pSettings->GetString(channels, "Currently Selected Channel", "", true);
        m_strMarexPreset = pSettings->GetString(presets, "Currently Selected Preset", "", true);
    }
}

void CCommandRecord::ShiftHours(int nHours)
{
    // The shift may carry the time into another day, which does no harm because the date part is
    // ignored: 23:30 moved by one hour simply runs at 00:30.
    m_tStartTime = m_tStartTime + static_cast<int64_t>(nHours) * 3600;
}

// Takes no values from the old layout but still steps over its full size, so that the reader lands
// on the record that follows.
int CCommandRecord::ReadOldRecord(std::span<const uint8_t>, int& position)
{
    position += kOldRecordSize;
    return 1;
}

int CCommandRecord::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    ReserveOldRecord(buffer, position);
    return 1;
}

// --- Columns -------------------------------------------------------------------------------

int64_t CCommandRecord::CalculateEndTime(int)
{
    // Milliseconds since midnight, not wrapped at the end of the day: a start at 23:30:00 with a
    // length of 3600 seconds gives 88200000, which is more than the 86400000 of one day.
    m_n64CachedEndTime = (m_tStartTime.GetHour() * 3600LL + m_tStartTime.GetMinute() * 60LL + m_tStartTime.GetSecond()) *
                             1000LL +
                         m_nLengthSec * 1000LL;
    return m_n64CachedEndTime;
}

void CCommandRecord::GetParameters(std::string& text, int)
{
    text = m_strParameters;
}

void CCommandRecord::GetOutcue(std::string& text, int)
{
    // One letter per day with Sunday first and a # for each day off, so a Monday to Friday line
    // reads "#MTWTF#".
    static const char kLetters[] = "SMTWTFS";
    text.clear();
    for (size_t n = 0; n < m_bDay.size(); ++n)
        text += m_bDay[n] ? kLetters[n] : '#';
}

void CCommandRecord::GetArtist(std::string& text, int)
{
    // Encoders are stored from 0 and shown from 1.
    text = std::to_string(m_nEncoder + 1);
}

void CCommandRecord::GetStartDate(std::string& text, int)
{
    text = DateText(m_tStartDate);
}

void CCommandRecord::GetStopDate(std::string& text, int)
{
    text = DateText(m_tEndDate);
}

int64_t CCommandRecord::GetLengthMs(int)
{
    return m_nLengthSec * 1000LL;
}

void CCommandRecord::FormatStartTime(std::string& text, int, bool)
{
    text = FormatColumnTime((m_tStartTime.GetHour() * 3600LL + m_tStartTime.GetMinute() * 60LL +
                             m_tStartTime.GetSecond()) *
                            1000LL);
}

void CCommandRecord::GetStatusText(int, std::string& text)
{
    text = m_strStatusText;
}

// --- Status --------------------------------------------------------------------------------

void CCommandRecord::SetStatus(const std::string& text)
{
    // Replaces the text even when it is frozen, but leaves the freeze itself in place.
    m_strStatus = text;
}

void CCommandRecord::SetStatusUnlessFrozen(const std::string& text)
{
    if (!m_bStatusFrozen)
        m_strStatus = text;
}

void CCommandRecord::Freeze(const std::string& text)
{
    // The first frozen text wins, so a later error cannot hide the one that came before it. The
    // flag is cleared in SetUp on the next run.
    if (m_bStatusFrozen)
        return;
    m_strStatus = text;
    m_bStatusFrozen = true;
}

void CCommandRecord::ShowStatus(int nLine)
{
    // Process calls this on every step, so the row is redrawn only when the text has really
    // changed.
    if (m_strStatus == m_strLastStatus)
        return;
    m_strLastStatus = m_strStatus;
    m_strStatusText = m_strStatus;
    if (m_pPlaylist && m_pPlaylist->m_pView)
        m_pPlaylist->m_pView->RedrawRows(nLine, nLine);
}

void CCommandRecord::Alert(const std::string& text) const
{
    SendAlert(fmt::sprintf("Automation Error - Deck %d - ", DeckNumber()) + text);
}

bool CCommandRecord::Send(int nLine, PLAYOUT_LINE kind, const PLAYOUT_LINE_FIELDS& fields)
{
    // The reply string passed along is the same one that OnServerReply fills and WatchIngest
    // reads.
    return SendLine(nLine, kind, fields, &m_strServerReply);
}

int CCommandRecord::NextLineIndex() const
{
    // A pending jump decides which line follows; without one it is the line after the current one.
    // The playlist must exist, which RunStates checks before any state runs.
    return m_pPlaylist->m_bJump ? m_pPlaylist->m_nNextCommand : m_pPlaylist->m_nCurrentCommand + 1;
}

// Ends the run and moves the deck on. The status is shown before Advance, while this is still the
// deck's line at work. With m_bDone set, the next Process call starts again from kStateSetUp.
int CCommandRecord::Finish(int nLine)
{
    m_nState = kStateFinished;
    m_bDone = 1;
    ShowStatus(nLine);
    Advance();
    return 1;
}

void CCommandRecord::Stop(int)
{
    // Unlike Finish, this neither moves the deck on nor touches the status text.
    m_nState = kStateFinished;
    m_bDone = 1;
}

// --- Replies -------------------------------------------------------------------------------

void CCommandRecord::OnServerReply(const std::string& lineText, const std::string& replyText, int, int nLine, int64_t,
                                   int)
{
    // Only the newest reply is kept. Its arrival time drives the timeout in WatchIngest, and
    // clearing m_bReplyTaken makes that method handle the text once.
    m_strServerReply = lineText;
    m_ServerReplyTime = Services().GetNow();
    m_bReplyTaken = false;
    const int64_t tick = static_cast<int64_t>(Services().GetTick());
    if (tick - m_n64ReplySecondStart >= kReplySecondMs)
    {
        m_n64ReplySecondStart = tick;
        m_nRepliesThisSecond = 0;
    }
    ++m_nRepliesThisSecond;
    if (lineText.size() >= 2)
    {
        // The completed text replaces even a frozen status, while the countdown does not. The
        // prefix has 11 characters and 19 are kept, which leaves 8 for the time: "Time Left:
        // 00:12:30:15" is shown as "Time Left: 00:12:30".
        if (SameNoCase(replyText, "Play Successfully Completed"))
            SetStatus(replyText);
        else if (replyText.compare(0, 11, "Time Left: ") == 0)
            SetStatusUnlessFrozen(replyText.substr(0, 19));
    }
    ShowStatus(nLine);
}

// --- Steps ---------------------------------------------------------------------------------

int CCommandRecord::Process(int nLine)
{
    // Clock and tick are read once, so all states that run in this step judge by the same moment.
    const CTime now = Services().GetNow();
    const int64_t tick = static_cast<int64_t>(Services().GetTick());
    // A line that is done is being started afresh, so the state goes back to the beginning.
    // Otherwise the step carries on where the last one stopped.
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
        m_nState = kStateSetUp;
    }
    RunStates(nLine, now, tick);
    ShowStatus(nLine);
    return 1;
}

std::string CCommandRecord::TimeValues(int nWhich) const
{
    return fmt::sprintf("Record - Time values %d. m_n64ExecuteStartCommand: %" PRId64 ", m_n64StartOfRecording: %" PRId64
                        ", m_n64CommandStartedMS: %" PRId64 ", m_n64MaxLengthInMS: %" PRId64,
                        nWhich, m_n64ExecuteStartCommand, m_n64StartOfRecording, m_n64CommandStartedMS,
                        m_n64MaxLengthInMS);
}

// Decides whether the line may run today and turns its time of day into ticks. The result is left
// in m_nState: waiting for the start command, or finished when a check fails.
bool CCommandRecord::SetUp(int nLine, const CTime& now, int64_t tick)
{
    LogEvent(nLine, "Record: Starting: " + m_strParameters, 1);
    if (now < m_tStartDate || now > m_tEndDate)
    {
        LogEvent(nLine, "Record: aborting due to expired Start or End dates", 1);
        Finish(nLine);
        return false;
    }
    // GetDayOfWeek counts from 1 for Sunday, while the day array starts at 0 for Sunday.
    if (!m_bDay[static_cast<size_t>(now.GetDayOfWeek() - 1)])
    {
        LogEvent(nLine, "Record: aborting due to the Day Of The Week.", 1);
        Finish(nLine);
        return false;
    }
    // Keeps the time of day and moves it to today, so the difference to now taken below is the
    // real distance to the start, negative when it has passed.
    m_tStartTime = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), m_tStartTime.GetHour(), m_tStartTime.GetMinute(),
                         m_tStartTime.GetSecond());
    const int64_t delay = m_video.Settings().nRecordStartupDelayMs;
    // Clock time becomes tick time. With tick 500000, a start 30 seconds ahead, a length of 60
    // seconds and a delay of 2000 ms, recording starts at 530000, ends at 590000, and the start
    // command is due at 528000.
    m_n64StartOfRecording = tick + (m_tStartTime - now) * 1000;
    m_n64EndOfRecording = m_n64StartOfRecording + m_nLengthSec * 1000LL;
    m_n64ExecuteStartCommand = m_n64StartOfRecording - delay;
    m_n64MaxLengthInMS = m_nLengthSec * 1000LL;
    LogEvent(nLine, TimeValues(1), 1);
    // Skips a line with less than one startup delay left. This also keeps the shortened length
    // computed below from going negative.
    if (m_n64EndOfRecording < tick + delay)
    {
        SetStatus("Time is already past. Skipping command.");
        Finish(nLine);
        return false;
    }
    // Also taken when the start lies ahead but closer than the delay. Example: tick 500000,
    // planned start 480000, end 540000, delay 2000. The start becomes 502000 and the length 38000,
    // so the end stays at 540000.
    if (tick > m_n64ExecuteStartCommand)
    {
        // Started late: record one startup delay from now, up to the planned end.
        m_n64ExecuteStartCommand = tick;
        m_n64StartOfRecording = tick + delay;
        m_n64MaxLengthInMS = m_n64EndOfRecording - m_n64StartOfRecording;
    }
    LogEvent(nLine, TimeValues(2), 1);
    // Checked after the shortening, because a late start may leave less than the minimum. A line
    // whose planned length is below its minimum is skipped here as well.
    if (m_n64MaxLengthInMS < m_nMinLengthSec * 1000LL)
    {
        SetStatus("It is too late to exceed min length. Skipping command.");
        Finish(nLine);
        return false;
    }
    // Releases an error text frozen by an earlier run, so this run can show its own progress.
    m_bStatusFrozen = false;
    const PLAYOUT_SERVERS servers = DeckServers();
    // Here and in the connection check below, only the state is set. The line shows the error in
    // this step, and the next step reaches Finish through the default case and moves the deck on.
    if (servers.nPrimaryPort == 0)
    {
        SetStatus("ERROR!!! TCPIP not setup.");
        m_nState = kStateFinished;
        return false;
    }
    const bool bPrimary = IsPlayoutServerConfigured(servers.strPrimaryAddress) && m_video.GetConnection &&
                          m_video.GetConnection(servers.strPrimaryAddress, servers.nPrimaryPort);
    if (!bPrimary)
    {
        SetStatus("ERROR!!! TCPIP failure.");
        m_nState = kStateFinished;
        return false;
    }
    LogEvent(nLine, "Record: Waiting until Start Time.", 1);
    std::string label;
    CPlaylistCommand* pNext = m_pPlaylist->GetLine(NextLineIndex());
    if (pNext && pNext->GetType() == kTypeLabel && pNext->GetLabelText(label) && SameNoCase(label, "Secondary Event"))
    {
        LogEvent(nLine, fmt::sprintf("Record of %s advancing due to Secondary Event.", m_strTitle), 1);
        Finish(nLine);
        return false;
    }
    SetStatusUnlessFrozen("Waiting until Start Time.");
    m_nState = kStateWaitStartCommand;
    return false;
}

bool CCommandRecord::StartCustomCommand(int nLine, int32_t nNumber)
{
    // Returning false is no error: the callers then go straight to the state that follows the
    // custom command. Any command left from before is dropped first.
    m_pCustomCommand.reset();
    if (nNumber < 1 || nNumber > kMaxCustomCommand || !Services().NewCustomCommand)
        return false;
    m_pCustomCommand = Services().NewCustomCommand(nNumber - 1, m_pPlaylist);
    if (!m_pCustomCommand)
        return false;
    m_pCustomCommand->LogStart(nLine);
    return true;
}

bool CCommandRecord::RunCustomCommand(int nLine)
{
    if (m_pCustomCommand)
    {
        // One step per call, so a long custom command never holds up the deck. The object is
        // released only after it reports done.
        m_pCustomCommand->Process(nLine);
        if (!m_pCustomCommand->m_bDone)
            return false;
        m_pCustomCommand.reset();
    }
    // The custom command moved the deck on when it finished; this line is still at work.
    m_pPlaylist->m_nCurrentCommand = nLine;
    return true;
}

// In the switch, continue runs the next state within the same call and return waits for the next
// deck step. A helper's false or negative result also ends the call, whether the line is still
// waiting or has already finished.
void CCommandRecord::RunStates(int nLine, const CTime& now, int64_t tick)
{
    if (!m_pPlaylist)
        return;
    for (;;)
    {
        switch (m_nState)
        {
        case kStateSetUp:
            SetUp(nLine, now, tick);
            return;
        case kStateWaitStartCommand:
            if (tick < m_n64ExecuteStartCommand)
                return;
            SetStatusUnlessFrozen("Executing Start command.");
            m_nState = kStateStartCommand;
            return;
        case kStateStartCommand:
            LogEvent(nLine, "Record: Starting Start Command.", 1);
            // Without a valid start command the line goes directly to the send state, on the next
            // step.
            m_nState = StartCustomCommand(nLine, m_nStartCommand) ? kStateRunStartCommand : kStateSend;
            return;
        case kStateRunStartCommand:
            if (!RunCustomCommand(nLine))
                return;
            SetStatusUnlessFrozen("Starting recording.");
            m_nState = kStateSend;
            return;
        case kStateSend:
            // m_strTitle can be set without passing through ApplyEditedValues, so it is cleaned
            // again before file names are built from it.
            m_strTitle = CleanTitle(m_strTitle);
            if (Mode() == kModeCapture && !SendCapture(nLine, now, tick))
                return;
            if (Mode() == kModeIngest && !SendIngestBuffer(nLine, now))
                return;
            m_nState = kStateWaitStart;
            continue;
        case kStateWaitStart:
            // The buffer request goes out ahead of time by up to the startup delay; the record
            // request is held back until the planned start.
            if (tick < m_n64StartOfRecording)
                return;
            SetStatusUnlessFrozen("Starting recording.");
            m_nState = kStateStarted;
            continue;
        case kStateStarted:
            if (Mode() == kModeIngest)
            {
                PLAYOUT_LINE_FIELDS fields;
                if (!IngestRecordFields(nLine, fields) || !Send(nLine, PLAYOUT_LINE::kRecord, fields))
                {
                    Finish(nLine);
                    return;
                }
                m_pPlaylist->ResetTimesFrom(nLine);
                // The reply timeout counts from here, so the time spent waiting between buffering
                // and starting is not held against the server. The tick below is the base for the
                // minimum length.
                m_ServerReplyTime = now;
                m_n64CommandStartedMS = tick;
            }
            SetStatusUnlessFrozen("Recording.");
            m_nState = kStateWatch;
            return;
        case kStateWatch:
        {
            // Stays negative while the recording should go on, and also when the watcher has
            // already finished the line.
            int nNext = -1;
            if (Mode() == kModeIngest)
                nNext = WatchIngest(nLine, now, tick);
            else if (Mode() == kModeCapture)
                nNext = WatchCapture(nLine, now);
            if (nNext < 0)
                return;
            m_nState = nNext;
            continue;
        }
        case kStateStop:
            if (Mode() != kModeIngest)
                return;
            {
                // Names the temporary file, the same name that the buffer and record requests
                // carried.
                PLAYOUT_LINE_FIELDS fields = LineFields(nLine);
                fields.strFilename = m_strTempFile;
                Send(nLine, PLAYOUT_LINE::kRecordStop, fields);
            }
            SetStatusUnlessFrozen("Stopped.");
            m_nState = kStatePrepareRename;
            return;
        case kStateMuxStart:
            SetStatusUnlessFrozen("Starting muxing of the output file.");
            m_nState = kStateMuxSend;
            continue;
        case kStateMuxSend:
            if (!SendMux(nLine, now))
                return;
            m_nState = kStateMuxWait;
            continue;
        case kStateMuxWait:
            // A negative result means the mux is still to be waited for; any other result leads on
            // to the rename.
            if (WaitForMux(now) < 0)
                return;
            m_nState = kStatePrepareRename;
            continue;
        case kStatePrepareRename:
            // The older recording of the same name stays until the new one takes its name.
            m_tNextRename = now + 5;
            m_nRenameAttempt = 1;
            SetStatusUnlessFrozen("Renaming the output file.");
            m_nState = kStateRename;
            continue;
        case kStateRename:
            if (Rename(nLine, now) < 0)
                return;
            m_nState = kStateCleanUp;
            continue;
        case kStateCleanUp:
            if (Mode() == kModeCapture)
                RemoveSideFiles();
            SetStatus(fmt::sprintf("Finished Recording at %02d:%02d:%02d.\n", now.GetHour(), now.GetMinute(),
                                   now.GetSecond()));
            m_nState = kStateEndCommand;
            continue;
        case kStateEndCommand:
            LogEvent(nLine, "Record: Starting End Command.", 1);
            // Reached only by a line that went through clean-up. A line ended early by Finish does
            // not run its end command.
            m_nState = StartCustomCommand(nLine, m_nEndCommand) ? kStateRunEndCommand : kStateFinished;
            return;
        case kStateRunEndCommand:
            if (!RunCustomCommand(nLine))
                return;
            SetStatus("Done End command.");
            m_nState = kStateFinished;
            return;
        // kStateFinished lands here, so setting that state ends the line one step later.
        default:
            Finish(nLine);
            return;
        }
    }
}

// --- Ingest-engine road --------------------------------------------------------------------

bool CCommandRecord::IngestRecordFields(int nLine, PLAYOUT_LINE_FIELDS& fields) const
{
    // Serves both the buffer and the record request, so the two describe the same recording.
    // SendIngestBuffer must have set the temporary file name first. The length sent is the one
    // SetUp may have shortened for a late start.
    fields = LineFields(nLine);
    fields.strFilename = m_strTempFile;
    fields.strChannel = m_strMarexChannel;
    fields.strPreset = m_strMarexPreset;
    fields.n64RecordLengthMs = m_n64MaxLengthInMS;
    fields.n64SplitLengthMs = m_nSplitLengthSec * 1000LL;
    fields.strDescription = m_strDescription;
    fields.strStartDate = m_strStartDateText;
    fields.strStopDate = m_strStopDateText;
    return true;
}

bool CCommandRecord::SendIngestBuffer(int nLine, const CTime& now)
{
    LogEvent(nLine, "Record: Buffering Record.", 1);
    SetStatusUnlessFrozen("Buffering Record command.");
    // Replies left from an earlier send must go before the new request, or WatchIngest could take
    // an old result for this recording's.
    ClearRepliesForId(m_video, DeckServers(), m_n64CommandId);
    m_strServerReply.clear();
    m_ServerReplyTime = now;
    // The default has to come before the check below, because back() on an empty string is
    // undefined.
    if (m_strIngestFolder.empty())
        m_strIngestFolder = "C:\\";
    if (m_strIngestFolder.back() != '\\' && m_strIngestFolder.back() != '/')
        m_strIngestFolder += '\\';
    // If channel and preset are both missing, the channel text is the one that stays, since Freeze
    // keeps the first.
    if (m_strMarexChannel.empty())
        Freeze("ERROR: Marex Channel is not set.");
    if (m_strMarexPreset.empty())
        Freeze("ERROR: Marex Preset is not set.");
    m_strExpandedTitle = ExpandTitleMacros(m_strTitle);
    m_strTargetFile = m_strIngestFolder + m_strExpandedTitle;
    // The size test keeps the subtraction from wrapping on short names. After this the name is
    // certain to end in four extension characters, which the next step cuts off to build the .mtx
    // name.
    if (m_strTargetFile.size() < 4 || !SameNoCase(m_strTargetFile.substr(m_strTargetFile.size() - 4), ".mpg"))
        m_strTargetFile += ".mpg";
    m_strTargetMtx = m_strTargetFile.substr(0, m_strTargetFile.size() - 4) + ".mtx";
    // The date and time are added to the full target name, extension included, so News.mpg is
    // recorded under a name that begins with News.mpg. and ends in _TEMP.mpg. Runs started in
    // different seconds therefore use different temporary files.
    const std::string stamp = fmt::sprintf("%s.%04d-%02d-%02d--%02d-%02d-%02d", m_strTargetFile, now.GetYear(),
                                           now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
    m_strTempFile = stamp + "_TEMP.mpg";
    m_strTempMtx = stamp + "_TEMP.mtx";
    PLAYOUT_LINE_FIELDS fields;
    IngestRecordFields(nLine, fields);
    if (!Send(nLine, PLAYOUT_LINE::kRecordBuffer, fields))
    {
        Finish(nLine);
        return false;
    }
    return true;
}

// The order matters: the server's reply comes first, then the timeout, and only then the minimum
// length. The minimum therefore holds back the planned end and the stop channel, but not a server
// result or a lost connection.
int CCommandRecord::WatchIngest(int nLine, const CTime& now, int64_t tick)
{
    if (m_strServerReply.size() >= 2 && !m_bReplyTaken)
    {
        m_bReplyTaken = true;
        const std::string copy = RecordReplyStatus(m_strServerReply);
        static const std::string kCompleted = "Record Successfully Completed";
        // The reply's text starts after three leading characters. Comparing the size first makes
        // sure that substr(3) stays within the string.
        if (copy.size() == 3 + kCompleted.size() && SameNoCase(copy.substr(3), kCompleted))
            SetStatusUnlessFrozen(copy.substr(3));
        // The second character carries the result. 0 ends the line at once, without stop, rename
        // or end command; 2 goes on to the stop state; 1 and 4 are logged, 4 also raises an alert,
        // and the recording continues.
        switch (copy[1])
        {
        case '0':
            // The message quotes the status as it was before Freeze replaces it. The log and the
            // alert below then use the status as Freeze left it.
            Freeze(fmt::sprintf("Record of %s got an error. Aborting. Error = %s", m_strTitle, m_strStatus));
            LogEvent(nLine, m_strStatus, 1);
            Alert("Record video command got: " + m_strStatus);
            Finish(nLine);
            return -1;
        case '1': LogEvent(nLine, m_strStatus, 1); break;
        case '2': return kStateStop;
        case '4':
            LogEvent(nLine, m_strStatus, 1);
            Alert("Record video command got: " + m_strStatus);
            break;
        default: break;
        }
    }
    // Any reply from the server pushes this limit forward. The comparison is strict: with a
    // timeout of 30 seconds and the last reply at 14:00:00, it fires from 14:00:31. The line still
    // goes through stop and rename.
    if (m_ServerReplyTime + m_video.Settings().nRecordVideoSdnTimeoutSeconds < now)
    {
        LogEvent(nLine,
                 fmt::sprintf("Record of %s timed out because it didn't receive any TCPIP communications. Aborting.",
                              m_strTitle),
                 1);
        Freeze("Error: TCPIP Timeout. Aborting.");
        Alert("Record video command timed out");
        return kStateStop;
    }
    if (tick < m_n64CommandStartedMS + m_nMinLengthSec * 1000LL)
        return -1;
    // Measured from the planned start, not from when the record request went out. With a start at
    // 530000 and a length of 60000, the line stops the recording once the tick is above 615000.
    if (tick > m_n64StartOfRecording + m_n64MaxLengthInMS + kPastPlannedEndMs)
    {
        LogEvent(nLine,
                 fmt::sprintf("Record - Stopping recording because max length reached. m_n64StartOfRecording: %" PRId64
                              ", m_n64CommandStartedMS: %" PRId64 ", m_n64MaxLengthInMS: %" PRId64,
                              m_n64StartOfRecording, m_n64CommandStartedMS, m_n64MaxLengthInMS),
                 1);
        return kStateStop;
    }
    const IInputChannels* pChannels = Services().pInputChannels;
    // A channel number outside the list's range (a damaged line) means no stop channel.
    const bool bStopChannel = m_nStopChannel >= 0 && m_nStopChannel < kNoStopChannel;
    // Channels 0 to 254 can stop the recording, as soon as their input is on; 255 stands for none.
    // The range test comes first, so GetInputState is not asked about a number outside it.
    if (bStopChannel && pChannels && pChannels->GetInputState(m_nStopChannel))
    {
        LogEvent(nLine, fmt::sprintf("Record - Stopping recording because channel %d went Hi.", m_nStopChannel), 1);
        return kStateStop;
    }
    return -1;
}
