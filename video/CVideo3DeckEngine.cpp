/*
 * Drives three playout decks: operator commands and remote contacts become text lines for each
 * deck's video server, and its replies flow back into that deck's record. Start has to run first,
 * since it fills in the addresses and options the commands use. The Queue methods format a line,
 * send it through SendLine and change the deck's state after a successful send; SetTcpStatus later
 * adjusts state and position from the answers. Work that has to wait after a stop is noted as a
 * due time and done by OnTimer, which also estimates positions between replies and derives what is
 * shown.
 */
#include "video/CVideo3DeckEngine.h"

#include "audio/CAudioFileHeader.h"
#include "core/settings/CIniCache.h"
#include "core/TextEncodings.h"
#include "stationio/CMyAsyncSocket.h"
#include "video/PlayoutServerLine.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace
{

constexpr const char* kSection = "Quindle";
// Added to the deck number on the way out and subtracted again in SetTcpStatus: deck 2 travels as
// 1002.
constexpr int kWireOffset = 1000;

bool EqualsNoCase(const std::string& a, const char* b)
{
    const std::string other(b);
    // The size test has to come first, because this form of std::equal reads as many characters
    // from the second string as the first one has. The casts are needed because tolower is
    // undefined for negative char values.
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // With a start position of 0, rfind can match at the very beginning only, so the rest of the
    // text is not searched.
    return text.rfind(prefix, 0) == 0;
}

// Both ends are positions in the file in milliseconds, not offsets from the segment's start.
struct SEGMENT_RANGE
{
    int64_t nStart = 0;
    int64_t nEnd = 0;
};

SEGMENT_RANGE SegmentOf(const CAudioFileHeader& header, int nSegment)
{
    // An index outside the table selects segment 0, so callers need not check a deck's segment
    // number first.
    if (nSegment < 0 || nSegment >= CAudioFileHeader::kSegmentCount)
        nSegment = 0;
    const auto& segment = header.Segments[static_cast<size_t>(nSegment)];
    return {segment.SegmentStartInMS, segment.SegmentEndInMS};
}

PLAYOUT_LINE_FIELDS Fields(int nDeck, const std::string& file)
{
    PLAYOUT_LINE_FIELDS fields;
    fields.nDeck = nDeck + kWireOffset;
    fields.strFilename = file;
    return fields;
}

} // namespace

CVideo3DeckEngine::CVideo3DeckEngine(VIDEO3DECK_SERVICES services) : m_services(std::move(services))
{
    ConfirmLogInit(m_confirmLog);
    // The elapsed-time display counts from construction, not from Start.
    m_tElapsedStart = Now();
}

CVideo3DeckEngine::~CVideo3DeckEngine()
{
    ConfirmLogClose(m_confirmLog);
}

void CVideo3DeckEngine::Start()
{
    // A second call changes nothing; otherwise it would replace the decks' current values with the
    // stored ones.
    if (m_bStarted)
        return;
    m_bStarted = true;
    CIniCache* pStore = m_services.pSettings;
    if (pStore)
    {
        // Older settings files have fewer columns: their missing widths get the defaults.
        if (pStore->GetInt(kSection, "Column Width 7", 9999, false) == 9999)
        {
            // 9999 is the default handed to the lookup, so getting it back means width 7 is not
            // stored. Width 6 is then written along with it, even if it had a value of its own.
            pStore->PutInt(kSection, "Column Width 6", kDefaultWidths[6]);
            pStore->PutInt(kSection, "Column Width 7", kDefaultWidths[7]);
        }
        if (pStore->GetInt(kSection, "Column Width 9", 9999, false) == 9999)
        {
            pStore->PutInt(kSection, "Column Width 8", kDefaultWidths[8]);
            pStore->PutInt(kSection, "Column Width 9", kDefaultWidths[9]);
        }
        // Runs after the defaults above have been written, so that they are read back here. A
        // width that is still absent keeps the value the member already has.
        for (int k = 0; k < kColumns; ++k)
            m_nColumnWidth[static_cast<size_t>(k)] =
                pStore->GetInt(kSection, fmt::sprintf("Column Width %d", k), m_nColumnWidth[static_cast<size_t>(k)], true);
        m_nSeekScale = pStore->GetInt(kSection, "Seek Scale", 0, true);
        m_strCurrentDir = pStore->GetString(kSection, "CurrentDir", " ", false);
        m_bKeepLastFrame = pStore->GetBool(kSection, "Keep Last Frame", true, true);
        m_bTimersCountUp = pStore->GetBool(kSection, "Timers Count Up", false, true);
        m_bHideDeck3 = pStore->GetBool(kSection, "Hide Deck 3", false, true);
    }
    if (!m_services.strDataFolder.empty())
        ConfirmLogOpen(m_confirmLog, m_services.strDataFolder);
    for (int n = 1; n <= 3; ++n)
    {
        tagVIDEO_DECK_STRUCT& deck = Deck(n);
        deck.m_nDeck = n;
        const std::string section = fmt::sprintf("Quindle %d", n);
        if (pStore)
        {
            deck.m_strServerIP = pStore->GetString(section, "SDN IP", "0.0.0.0", true);
            deck.m_nServerPort = pStore->GetInt(section, "SDN Port", 6100, true);
            // Any value other than "Record", in whatever case, selects play mode. The write below
            // then normalises the entry: "record" becomes "Record", and a mistyped word becomes
            // "Play".
            deck.m_bRecordMode = EqualsNoCase(pStore->GetString(section, "Play-or-Record", "Play", true), "Record");
            pStore->PutString(section, "Play-or-Record", deck.m_bRecordMode ? "Record" : "Play");
            deck.m_bRemoteIO = pStore->GetBool(section, "1616 Enabled", false, true);
            deck.m_nStartChannel = pStore->GetInt(section, "1616 Start Channel", 255, true);
            deck.m_nStopChannel = pStore->GetInt(section, "1616 Stop Channel", 255, true);
            deck.m_nEjectChannel = pStore->GetInt(section, "1616 Eject Channel", 255, true);
            deck.m_bLogConfirmation = pStore->GetBool(section, "Log Confirmation Enabled", false, true);
            deck.m_bAutoLoad = pStore->GetBool(section, "Auto Load Enabled", false, true);
        }
        // An address of 0 marks a deck without a server: no connection is looked up for it here or
        // in SendLine.
        deck.m_dwServerIP = ParseIpAddress(deck.m_strServerIP);
        if (deck.m_dwServerIP != 0 && m_services.GetConnection)
            deck.m_pSocket = m_services.GetConnection(deck.m_strServerIP, deck.m_nServerPort);
        deck.m_bPlayEnabled = deck.m_bStopEnabled = deck.m_bEjectEnabled = deck.m_bNextMarker = false;
        deck.m_bLoadEnabled = deck.m_bHotLoadEnabled = true;
        // The home folder is joined without a separator, so it has to end with one. Deck 2 gets
        // that folder followed by LoopVideo2.mpg.
        deck.m_strLoopFile = fmt::sprintf("%sLoopVideo%d.mpg", m_services.strHomeFolder, n);
    }
    if (pStore)
    {
        pStore->GetString(kSection, "Get Rundown Button Mode Comment", "Possible values are:Get Rundown, Load Playlist",
                          true);
        const std::string mode = pStore->GetString(kSection, "Get Rundown Button Mode", "Get Rundown", true);
        m_nRundownButtonMode = EqualsNoCase(mode, "Load Playlist") ? 1 : 0;
    }
    // This comes after the setting is read because it overrides it: without a newsroom provider
    // the mode is 2 whatever was stored.
    if (!m_services.bNewsroomProvider)
        m_nRundownButtonMode = 2;
}

void CVideo3DeckEngine::Stop()
{
    // The folder is written only if Start ran. Before that the member does not hold the stored
    // value, and saving it would overwrite the user's folder.
    if (m_bStarted && m_services.pSettings)
        m_services.pSettings->PutString(kSection, "CurrentDir", m_strCurrentDir);
    ConfirmLogClose(m_confirmLog);
}

// Null is a normal result, given for an empty path or when no header service is set, so callers
// have to test it before they work out segments or frames.
std::shared_ptr<CAudioFileHeader> CVideo3DeckEngine::Header(const std::string& path, int64_t maxAgeMs) const
{
    if (path.empty() || !m_services.GetHeader)
        return nullptr;
    return m_services.GetHeader(path, maxAgeMs);
}

// True means that the Send service took the line, not that the server acted on it; the server's
// answer arrives later through SetTcpStatus. On false the failure has already been reported, so
// callers just leave the deck as it was.
bool CVideo3DeckEngine::SendLine(int nDeck, const std::string& text)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    // Looked up at each send: the pool may have dropped the connection since the last one.
    deck.m_pSocket = deck.m_dwServerIP != 0 && m_services.GetConnection
                         ? m_services.GetConnection(deck.m_strServerIP, deck.m_nServerPort)
                         : nullptr;
    // The order of the tests matters: the socket is dereferenced in the last one only after it is
    // known to be set.
    if (!deck.m_pSocket || !m_services.Send || !m_services.Send(*deck.m_pSocket, text))
    {
        // A deck whose server cannot be reached must not look as if it played.
        if (m_services.Report)
            m_services.Report(fmt::sprintf("Video3Deck: deck %d could not reach its playout server %s:%d.", nDeck,
                                           deck.m_strServerIP, deck.m_nServerPort));
        return false;
    }
    return true;
}

// Used for the lines that carry a file name. A refusal is shown to the operator and reported here,
// so callers only have to give up on an empty result. Pause, stop and seek lines name no file and
// call FormatPlayoutLine directly.
std::optional<std::string> CVideo3DeckEngine::DeckLine(PLAYOUT_LINE kind, const PLAYOUT_LINE_FIELDS& fields) const
{
    auto line = FormatPlayoutLine(kind, fields);
    if (!line)
    {
        // The line check refuses names that would break the server's command line.
        const std::string text = "Can't send this file name to the video server:\n" + fields.strFilename;
        ShowMessage(text, "Error");
        if (m_services.Report)
            m_services.Report("Video3Deck: " + text);
    }
    return line;
}

// Cues a file from nStartMs, a position in the file, up to the end of the segment. An empty file
// name means the one already cued. The header is required, since the line counts in frames.
bool CVideo3DeckEngine::QueueBuffer(int nDeck, const std::string& file, int nSegment, int32_t nStartMs)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    const std::string name = file.empty() ? deck.m_strCuedFile : file;
    if (name.empty())
        return false;
    // Kept even when a later step fails, so that another call with an empty name tries the same
    // file.
    deck.m_strCuedFile = name;
    const auto header = Header(name, m_services.nDisplayAgeLimitMs);
    if (!header)
        return false;
    PLAYOUT_LINE_FIELDS fields = Fields(nDeck, name);
    // The rate is a thousand times the frames per second: at 29970, a start of 10000 ms lies near
    // frame 300.
    fields.nFrameRateX1000 = header->FrameRateX1000;
    fields.nFromFrames = MsToFrame(nStartMs, header->FrameRateX1000);
    fields.nToFrames = MsToFrame(static_cast<int32_t>(SegmentOf(*header, nSegment).nEnd), header->FrameRateX1000);
    fields.strItem1 = m_bKeepLastFrame ? "KeepLastFrameAfterPlayCompletes;" : "";
    const auto line = DeckLine(PLAYOUT_LINE::kDeckBuffer, fields);
    if (!line || !SendLine(nDeck, *line))
        return false;
    deck.m_nState = DECK_CUED;
    return true;
}

// Needs no header and sends no frame range, unlike QueueBuffer, so it also works for a file that
// is still to be recorded.
bool CVideo3DeckEngine::QueueRecordBuffer(int nDeck, const std::string& file)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    const std::string name = file.empty() ? deck.m_strCuedFile : file;
    if (name.empty())
        return false;
    deck.m_strCuedFile = name;
    PLAYOUT_LINE_FIELDS fields = Fields(nDeck, name);
    fields.strItem1 = m_bKeepLastFrame ? "KeepLastFrameAfterPlayCompletes;" : "";
    const auto line = DeckLine(PLAYOUT_LINE::kDeckRecordBuffer, fields);
    if (!line || !SendLine(nDeck, *line))
        return false;
    deck.m_nState = DECK_RECORD_CUED;
    return true;
}

// Starts a file, or with bPauseAtStart brings it up standing at its first position. The state
// becomes DECK_PLAYING in both cases; a "Paused." reply handled by SetTcpStatus changes it to
// DECK_PAUSED.
bool CVideo3DeckEngine::QueuePlay(int nDeck, const std::string& file, int nSegment, int32_t nStartMs, bool bPauseAtStart)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    if (!file.empty())
        deck.m_strCuedFile = file;
    const auto header = Header(deck.m_strCuedFile, m_services.nDisplayAgeLimitMs);
    if (!header)
        return false;
    PLAYOUT_LINE_FIELDS fields = Fields(nDeck, deck.m_strCuedFile);
    fields.nFrameRateX1000 = header->FrameRateX1000;
    fields.nFromFrames = MsToFrame(nStartMs, header->FrameRateX1000);
    fields.nToFrames = MsToFrame(static_cast<int32_t>(SegmentOf(*header, nSegment).nEnd), header->FrameRateX1000);
    fields.strItem1 = m_bKeepLastFrame ? "KeepLastFrameAfterPlayCompletes;" : "";
    fields.strItem2 = bPauseAtStart ? "PauseAtStart;" : "";
    const auto line = DeckLine(PLAYOUT_LINE::kDeckPlay, fields);
    if (!line || !SendLine(nDeck, *line))
        return false;
    deck.m_nState = DECK_PLAYING;
    // Tells SeekDeck that a play stands on the server and can take a Seek line, and PlayDeck that
    // a further press means pause or resume. StopDeck, OnCompleted and an unexpected R0 reply
    // clear it.
    deck.m_bPlayIssued = true;
    return true;
}

// Leaves m_bPlayIssued alone, which is why StartRecording decides between starting and pausing by
// the state only.
bool CVideo3DeckEngine::QueueRecord(int nDeck, const std::string& file)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    if (!file.empty())
        deck.m_strCuedFile = file;
    const auto line = DeckLine(PLAYOUT_LINE::kDeckRecord, Fields(nDeck, deck.m_strCuedFile));
    if (!line || !SendLine(nDeck, *line))
        return false;
    deck.m_nState = DECK_PLAYING;
    return true;
}

// Both directions use the same kind of line and differ in its text. The deck's state and colour
// are left to the caller.
void CVideo3DeckEngine::PauseDeck(int nDeck, bool bPause)
{
    PLAYOUT_LINE_FIELDS fields = Fields(nDeck, "");
    fields.strText = bPause ? "Pause" : "Restart";
    if (const auto line = FormatPlayoutLine(PLAYOUT_LINE::kPause, fields))
        SendLine(nDeck, *line);
}

// Ends the play on the server but leaves m_nState and the position alone. The play mark is cleared
// only once the line has gone out, so a failed stop still counts as a standing play.
bool CVideo3DeckEngine::StopDeck(int nDeck)
{
    const auto line = FormatPlayoutLine(PLAYOUT_LINE::kStopAllSpaced, Fields(nDeck, ""));
    if (!line || !SendLine(nDeck, *line))
        return false;
    Deck(nDeck).m_bPlayIssued = false;
    return true;
}

// Moves the deck by a signed distance from its current position. The lockout time is shared by the
// three decks, so a seek on one also holds back a quick seek on another.
void CVideo3DeckEngine::SeekDeck(int nDeck, int32_t nDeltaMs)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    const int64_t now = Now();
    if (m_tLastSeek != 0 && now - m_tLastSeek < kSeekLockoutMs)
        return;
    m_tLastSeek = now;
    const auto header = Header(deck.m_strCuedFile, m_services.nDisplayAgeLimitMs);
    if (!header)
        return;
    const SEGMENT_RANGE segment = SegmentOf(*header, deck.m_nSegment);
    // A seek past either end goes to that end, so that a jump to the beginning or the end acts.
    const int64_t target = static_cast<int64_t>(deck.m_nPositionMS) + nDeltaMs + 1;
    // With a segment of 0 to 30000 and a position of 29000, a step of 5000 gives 34001 and is cut
    // to 29966; from 5000, a step of -10000 gives -4999 and is cut to 0. The inner max keeps the
    // upper limit from falling below the lower one in a segment shorter than 34 ms, for which
    // std::clamp would be undefined.
    deck.m_nPositionMS = static_cast<int32_t>(
        std::clamp(target, segment.nStart, std::max(segment.nStart, segment.nEnd - 34)));
    deck.m_nCurrentOffsetMS = deck.m_nPositionMS;
    // A standing play jumps by a Seek line. Otherwise the deck is stopped and cued anew at the
    // target, which takes until a later tick.
    if (deck.m_bPlayIssued && deck.m_nPositionMS != deck.m_nLengthMS)
    {
        PLAYOUT_LINE_FIELDS fields = Fields(nDeck, "");
        fields.nFrameRateX1000 = header->FrameRateX1000;
        fields.nFromFrames = MsToFrame(deck.m_nPositionMS, header->FrameRateX1000);
        if (const auto line = FormatPlayoutLine(PLAYOUT_LINE::kSeek, fields))
            SendLine(nDeck, *line);
        return;
    }
    // The server needs a moment after the stop before it takes the new cue: the step sends it.
    m_tLastEject = now;
    // The time noted just before lets SetTcpStatus recognise the coming R0 reply as the answer to
    // this stop. Without it, a reply arriving after the new cue would clear that cue's play mark.
    StopDeck(nDeck);
    deck.m_nSeekPositionMS = deck.m_nPositionMS;
    // A nonzero due time is also the sign that a restart is pending: OnCompleted tests it,
    // PlayDeck cancels it and OnTimer carries it out.
    deck.m_tSeekDue = now + kSeekRestartMs;
}

// One entry for both deck modes and for resuming: record mode goes to StartRecording, a paused
// play is resumed by TogglePause, and anything else starts from the current position.
void CVideo3DeckEngine::PlayDeck(int nDeck)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    if (deck.m_bRecordMode)
    {
        StartRecording(nDeck);
        return;
    }
    if (!deck.m_bPlayEnabled)
        return;
    if (deck.m_bPlayIssued && (deck.m_nState == DECK_PLAYING || deck.m_nState == DECK_PAUSED))
    {
        TogglePause(nDeck);
        return;
    }
    const auto header = Header(deck.m_strCuedFile, m_services.nDisplayAgeLimitMs);
    if (!header)
        return;
    const SEGMENT_RANGE segment = SegmentOf(*header, deck.m_nSegment);
    // Starts at the current position, but not before the segment: in a segment of 10000 to 40000,
    // position 0 starts at 10000 and position 25000 stays. A deck already at the segment's end
    // sends nothing.
    int64_t start = std::max<int64_t>(deck.m_nPositionMS, segment.nStart);
    if (start >= segment.nEnd)
        return;
    // A cue still waiting for its seek restart is superseded by the play.
    deck.m_tSeekDue = 0;
    deck.m_bPlayAfterSeek = false;
    // A server that was not reached leaves the deck as it was.
    if (!QueuePlay(nDeck, deck.m_strCuedFile, deck.m_nSegment, static_cast<int32_t>(start), false))
        return;
    deck.m_nDisplayColour = kDeckColourPlaying;
    // A base below 50 makes OnTimer hold the display back for the first two seconds, until replies
    // give a real position.
    deck.m_nCurrentOffsetMS = 0;
    deck.m_nState = DECK_PLAYING;
    deck.m_tOffsetTick = Now();
    if (deck.m_bLoop)
    {
        if (m_services.CopyFile)
            m_services.CopyFile(deck.m_strCuedFile, deck.m_strLoopFile);
        QueuePlay(nDeck, deck.m_strCuedFile, deck.m_nSegment, static_cast<int32_t>(start), false);
    }
    deck.m_nShownPercent = 0;
    // Set at once instead of at the next tick, so that a second press in between stops at the
    // m_bPlayEnabled test.
    deck.m_bPlayEnabled = false;
    deck.m_bStopEnabled = true;
    // A negative load order takes the deck out of the choice of the next deck in OnTimer.
    deck.m_nLoadOrder = -1;
    deck.m_bHotLoadEnabled = false;
    SetRowStatus(FindListRowOfDeck(nDeck), fmt::sprintf("%d Playing", nDeck));
    if (deck.m_bRemoteIO && m_services.PulseOutput)
        m_services.PulseOutput(deck.m_nStartChannel, 500);
    if (deck.m_bLogConfirmation && m_services.nLivePlayDeck != 0 && m_services.WriteNowPlaying)
        m_services.WriteNowPlaying(m_services.nLivePlayDeck, deck.m_strLoadPath, Header(deck.m_strCuedFile, 99999999));
    // Logs the first line of the display text. Without a carriage return, find gives npos and
    // substr takes the whole text.
    if (deck.m_bLogConfirmation && !deck.m_strDisplayText.empty())
        ConfirmLogAdd(m_confirmLog, deck.m_strDisplayText.substr(0, deck.m_strDisplayText.find('\r')),
                      "Played from Video3Deck");
}

// The record-mode counterpart of PlayDeck. It looks up no segment or start position, because a
// recording has no range to play.
void CVideo3DeckEngine::StartRecording(int nDeck)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    if (!deck.m_bPlayEnabled)
        return;
    if (deck.m_nState == DECK_PLAYING || deck.m_nState == DECK_PAUSED)
    {
        TogglePause(nDeck);
        return;
    }
    if (!QueueRecord(nDeck, deck.m_strCuedFile))
        return;
    deck.m_nDisplayColour = kDeckColourPlaying;
    deck.m_nShownPercent = 0;
    deck.m_bPlayEnabled = false;
    deck.m_bStopEnabled = true;
    deck.m_nLoadOrder = -1;
    deck.m_bHotLoadEnabled = false;
    SetRowStatus(FindListRowOfDeck(nDeck), fmt::sprintf("%d Playing", nDeck));
    if (deck.m_bRemoteIO && m_services.PulseOutput)
        m_services.PulseOutput(deck.m_nStartChannel, 500);
    if (deck.m_bLogConfirmation && m_services.nLivePlayDeck != 0 && m_services.WriteNowPlaying)
        m_services.WriteNowPlaying(m_services.nLivePlayDeck, deck.m_strLoadPath, Header(deck.m_strCuedFile, 99999999));
}

// Pauses a running deck and sets any other loaded one going; an empty or ejecting deck is left
// alone. State and colour change here without waiting for the server, whose R2 reply later sets
// them again.
void CVideo3DeckEngine::TogglePause(int nDeck)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    switch (deck.m_nState)
    {
    case DECK_PLAYING:
    case DECK_RECORDING:
        PauseDeck(nDeck, true);
        deck.m_nDisplayColour = kDeckColourPaused;
        deck.m_nState = DECK_PAUSED;
        SetRowStatus(FindListRowOfDeck(nDeck), fmt::sprintf("%d Paused", nDeck));
        if (deck.m_bRemoteIO && m_services.PulseOutput)
            m_services.PulseOutput(deck.m_nStopChannel, 500);
        break;
    case DECK_LOADING:
    case DECK_CUED:
    case DECK_RECORD_CUED:
    case DECK_PAUSED:
        // A position beyond the length has nothing left to run. With a length of 30000, position
        // 30000 still passes and 30001 does not.
        if (deck.m_nLengthMS - deck.m_nPositionMS < 0)
            break;
        PauseDeck(nDeck, false);
        if (deck.m_bRecordMode)
        {
            deck.m_nDisplayColour = kDeckColourRecording;
            deck.m_nState = DECK_RECORDING;
        }
        else
        {
            deck.m_nDisplayColour = kDeckColourPlaying;
            deck.m_nState = DECK_PLAYING;
            // Restarts the time base, since OnTimer adds the time passed since this tick to the
            // position; otherwise a short pause would be counted as played.
            deck.m_tOffsetTick = Now();
        }
        SetRowStatus(FindListRowOfDeck(nDeck), fmt::sprintf("%d Playing", nDeck));
        if (deck.m_bRemoteIO && m_services.PulseOutput)
            m_services.PulseOutput(deck.m_nStartChannel, 500);
        break;
    default: break;
    }
}

// Serves the remote stop contact, which must not start a deck. TogglePause would resume a paused
// one, so in play mode a paused deck with a known length is skipped.
void CVideo3DeckEngine::StopOrPause(int nDeck)
{
    const tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    const int nState = deck.m_nState;
    if (nState == DECK_EMPTY || nState == DECK_CUED || nState == DECK_EJECTING)
        return;
    const bool bAct = deck.m_bRecordMode ? nState == DECK_RECORDING
                                         : (nState != DECK_PAUSED || deck.m_nLengthMS < 1);
    if (bAct)
        TogglePause(nDeck);
}

void CVideo3DeckEngine::PlayNextDeck()
{
    // 0 means that no deck is next: none waits, or the choice in OnTimer was not clear.
    if (m_nNextDeck >= 1 && m_nNextDeck <= 3)
        PlayDeck(m_nNextDeck);
}

// Takes one server reply. The first two characters of lineText give the kind of reply and the
// beginning of replyText its meaning; combinations not listed here change nothing.
void CVideo3DeckEngine::SetTcpStatus(const std::string& lineText, const std::string& replyText, int nWireDeck,
                                     int nWireLine, int64_t /*n64Id*/)
{
    const int nDeck = nWireDeck - kWireOffset;
    // Wire numbers 1001 to 1003 are the decks. A plain 2 becomes -998 and is dropped.
    if (nDeck < 1 || nDeck > 3 || nWireLine == 1)
        return;
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    const std::string code = lineText.substr(0, 2);
    const int64_t now = Now();
    if (code == "R3" && StartsWith(replyText, "Time Left:"))
    {
        const int64_t nLeft = ParseTimeLeftMs(replyText);
        if (nLeft < 0)
            return;
        const auto header = Header(deck.m_strCuedFile, 5000);
        // With no length known, the first time left is taken as the length, which puts the deck at
        // position 0 if there is no header either.
        if (deck.m_nLengthMS == 0)
            deck.m_nLengthMS = static_cast<int32_t>(nLeft);
        // The reply counts down to the segment's end: in a segment of 10000 to 40000 with 12000
        // left, the position is 28000.
        int32_t nPosition = header ? static_cast<int32_t>(SegmentOf(*header, deck.m_nSegment).nEnd - nLeft)
                                   : static_cast<int32_t>(deck.m_nLengthMS - nLeft);
        if (nPosition == 1)
            nPosition = 0;
        // While playing, the base for the estimates moves only forward, so a late reply cannot
        // pull the display back: with a base of 5000, a reply of 4800 is passed over and 5200 is
        // taken. In other states any position is accepted.
        if (deck.m_nState != DECK_PLAYING || (nPosition > deck.m_nCurrentOffsetMS && nPosition > 1000))
            deck.m_nCurrentOffsetMS = nPosition;
        deck.m_tOffsetTick = now;
        deck.m_nPositionMS = nPosition;
        // Long replies carry the frame position from index 39 on. substr stops at the end of the
        // text, so a reply of 44 characters yields five of the six. Shorter replies have it worked
        // out from the time, at 29.97 frames a second if there is no header.
        if (replyText.size() >= 44)
            deck.m_nPositionFrames = std::atoi(replyText.substr(39, 6).c_str());
        else
            deck.m_nPositionFrames = MsToFrame(deck.m_nPositionMS, header ? header->FrameRateX1000 : 29970);
        return;
    }
    if (code == "R1" && StartsWith(replyText, "Paused."))
        deck.m_nState = DECK_PAUSED;
    else if (code == "R1" && StartsWith(replyText, "Playing."))
        deck.m_nState = DECK_PLAYING;
    else if (code == "R0")
    {
        // An R0 within the window after our own stop is expected; clearing the mark uses it up and
        // also releases an automatic load waiting in OnTimer. Any other R0 means that the play is
        // gone from the server, so the next seek has to cue anew.
        if (m_tLastEject != 0 && now - m_tLastEject < kStopReplyWindowMs)
            m_tLastEject = 0; // the answer to our own stop
        else
            deck.m_bPlayIssued = false;
    }
    else if (code == "R2" && StartsWith(replyText, "Paused."))
    {
        deck.m_nState = DECK_PAUSED;
        deck.m_nDisplayColour = kDeckColourPaused;
    }
    else if (code == "R2" && StartsWith(replyText, "Unpaused."))
    {
        deck.m_nState = DECK_PLAYING;
        deck.m_nDisplayColour = kDeckColourPlaying;
    }
    else if (code == "R2" && StartsWith(replyText, "Play Successfully Completed"))
        OnCompleted(nDeck);
}

// Runs when the server reports the end of a play: a looping deck goes back to its segment's start
// and plays again, any other is left paused at its end.
void CVideo3DeckEngine::OnCompleted(int nDeck)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    if (deck.m_bLoop)
    {
        const auto header = Header(deck.m_strCuedFile, m_services.nDisplayAgeLimitMs);
        if (!header)
            return;
        const SEGMENT_RANGE segment = SegmentOf(*header, deck.m_nSegment);
        // Back to the segment's start (a Seek line while the play stands), then the play.
        SeekDeck(nDeck, static_cast<int32_t>(segment.nStart - deck.m_nPositionMS));
        // SeekDeck leaves a due time when it had to stop the deck. A play sent now would be undone
        // by the paused cue that follows, so it is handed to OnTimer to send after that cue.
        if (deck.m_tSeekDue != 0)
        {
            // The seek went through a stop: the play follows its paused cue.
            deck.m_bPlayAfterSeek = true;
            deck.m_nPlayAfterSeekMS = static_cast<int32_t>(segment.nStart);
        }
        else
            QueuePlay(nDeck, deck.m_strCuedFile, deck.m_nSegment, static_cast<int32_t>(segment.nStart), false);
        deck.m_nPositionMS = static_cast<int32_t>(segment.nStart);
        deck.m_nCurrentOffsetMS = deck.m_nPositionMS;
        deck.m_tOffsetTick = Now();
        return;
    }
    deck.m_nState = DECK_PAUSED;
    deck.m_nDisplayColour = kDeckColourPaused;
    if (!m_bKeepLastFrame)
        EjectDeck(nDeck);
    // The play no longer stands on the server, so the next SeekDeck goes by stop and new cue
    // instead of a Seek line.
    deck.m_bPlayIssued = false;
    deck.m_nPositionMS = deck.m_nLengthMS;
    deck.m_nCurrentOffsetMS = deck.m_nLengthMS;
    const auto header = Header(deck.m_strCuedFile, m_services.nDisplayAgeLimitMs);
    deck.m_nPositionFrames = header ? MsToFrame(deck.m_nLengthMS, header->FrameRateX1000) : 0;
}

int CVideo3DeckEngine::OnRemoteInput(int nChannel, int nState)
{
    // Acts when a contact closes, not when it opens.
    if (nState == 0)
        return 0;
    // The tests do not exclude each other: if channel 12 is the start contact of decks 1 and 2,
    // one pulse starts both.
    for (int n = 1; n <= 3; ++n)
    {
        const tagVIDEO_DECK_STRUCT& deck = Deck(n);
        if (!deck.m_bRemoteIO)
            continue;
        if (nChannel == deck.m_nStartChannel)
            PlayDeck(n);
        if (nChannel == deck.m_nStopChannel)
            StopOrPause(n);
        if (nChannel == deck.m_nEjectChannel)
            EjectDeck(n);
    }
    return 0;
}

// Changes the option for good. The recue in OnTimer switches the member off for a while without
// coming through here, so the stored choice survives it.
void CVideo3DeckEngine::SaveAutoLoad(int nDeck, bool bFlag)
{
    Deck(nDeck).m_bAutoLoad = bFlag;
    if (m_services.pSettings)
        m_services.pSettings->PutBool(fmt::sprintf("Quindle %d", nDeck), "Auto Load Enabled", bFlag);
}

// With 0, the marker goes off on all three decks.
void CVideo3DeckEngine::ShowNextDeck(int nDeck)
{
    for (int n = 1; n <= 3; ++n)
        Deck(n).m_bNextMarker = n == nDeck;
    m_nNextDeck = nDeck;
}

// Derives buttons, colour and percentage from the state. OnTimer calls it only when the state or
// the pan setting has changed, so values set directly by PlayDeck stand until then. For hot load,
// the loop that follows in OnTimer has the last word.
void CVideo3DeckEngine::ApplyControlStates(tagVIDEO_DECK_STRUCT& deck, bool bPan)
{
    switch (deck.m_nState)
    {
    case DECK_EMPTY:
        deck.m_nShownPercent = 0;
        deck.m_nDisplayColour = kDeckColourEmpty;
        deck.m_bHotLoadEnabled = deck.m_dwServerIP != 0;
        deck.m_bPlayEnabled = deck.m_bStopEnabled = deck.m_bEjectEnabled = deck.m_bPanEnabled = false;
        break;
    case DECK_LOADING:
    case DECK_CUED:
    case DECK_RECORD_CUED:
        // Percent already played: at position 7500 of 30000, 22500 are left, which is 75 percent,
        // so 25 is shown. The 64-bit product is needed because times beyond about six hours would
        // overflow 32 bits when multiplied by 100.
        if (deck.m_nLengthMS != 0)
            deck.m_nShownPercent = static_cast<int32_t>(
                100 - (static_cast<int64_t>(deck.m_nLengthMS) - deck.m_nPositionMS) * 100 / std::max(deck.m_nLengthMS, 1));
        deck.m_nDisplayColour = kDeckColourCued;
        deck.m_bHotLoadEnabled = false;
        deck.m_bPlayEnabled = true;
        deck.m_bStopEnabled = false;
        deck.m_bEjectEnabled = true;
        deck.m_bPanEnabled = bPan;
        break;
    case DECK_PLAYING:
        deck.m_nDisplayColour = kDeckColourPlaying;
        deck.m_bHotLoadEnabled = deck.m_bPlayEnabled = false;
        deck.m_bStopEnabled = deck.m_bEjectEnabled = true;
        deck.m_bPanEnabled = false;
        break;
    case DECK_RECORDING: break;
    case DECK_PAUSED:
        if (deck.m_nLengthMS != 0)
            deck.m_nShownPercent = static_cast<int32_t>(
                100 - (static_cast<int64_t>(deck.m_nLengthMS) - deck.m_nPositionMS) * 100 / std::max(deck.m_nLengthMS, 1));
        deck.m_nDisplayColour = kDeckColourPaused;
        deck.m_bHotLoadEnabled = false;
        // A deck standing exactly at its end keeps its play button, as does one with an unknown
        // length of 0.
        deck.m_bPlayEnabled = !(deck.m_nLengthMS > 0 && deck.m_nPositionMS > deck.m_nLengthMS);
        deck.m_bStopEnabled = deck.m_bEjectEnabled = true;
        deck.m_bPanEnabled = bPan;
        break;
    case DECK_EJECTING:
        deck.m_nShownPercent = 0;
        deck.m_nDisplayColour = kDeckColourEjecting;
        deck.m_bHotLoadEnabled = false;
        deck.m_bPlayEnabled = true;
        deck.m_bStopEnabled = false;
        deck.m_bEjectEnabled = true;
        deck.m_bPanEnabled = false;
        break;
    default: break;
    }
}

// The order of the steps matters: the next deck is chosen first, due cues go out before positions
// are estimated, and the buttons are set after that from the resulting states.
void CVideo3DeckEngine::OnTimer()
{
    const int64_t now = Now();
    // A nested call returns at once, so that due cues and recue steps are not run twice; one could
    // come in while a message is on the screen.
    if (m_bInTimer)
        return;
    m_bInTimer = true;
    if (m_nCurrentDeck != m_nShownCurrentDeck)
        m_nShownCurrentDeck = m_nCurrentDeck;

    // The next deck: the configured one loaded longest ago that still waits to play.
    std::array<int64_t, 4> keys{};
    // A deck that is not waiting gets a key that sorts last. With 5, 99999999 and 3 for decks 1 to
    // 3, deck 3 is next. Because an equal key counts against a deck, three idle decks yield 0
    // instead of deck 1.
    for (int n = 1; n <= 3; ++n)
        keys[static_cast<size_t>(n)] =
            Deck(n).m_nLoadOrder >= 0 && IsConfigured(n) ? Deck(n).m_nLoadOrder : 99999999;
    int nNext = 0;
    for (int n = 1; n <= 3; ++n)
    {
        bool bSmallest = true;
        for (int other = 1; other <= 3; ++other)
            if (other != n && keys[static_cast<size_t>(other)] <= keys[static_cast<size_t>(n)])
                bSmallest = false;
        if (bSmallest)
            nNext = n;
    }
    ShowNextDeck(nNext);

    const bool bPan = m_services.PanButtonsEnabled && m_services.PanButtonsEnabled();
    for (int n = 1; n <= 3; ++n)
    {
        tagVIDEO_DECK_STRUCT& deck = Deck(n);
        // A seek restart cues the deck paused at its new place once its stop has had its moment.
        if (deck.m_tSeekDue != 0 && now >= deck.m_tSeekDue)
        {
            // Cleared before the cue is sent, so a server that cannot be reached does not cause a
            // new attempt on each tick.
            deck.m_tSeekDue = 0;
            QueuePlay(n, deck.m_strCuedFile, deck.m_nSegment, deck.m_nSeekPositionMS, true);
            if (deck.m_bPlayAfterSeek)
                QueuePlay(n, deck.m_strCuedFile, deck.m_nSegment, deck.m_nPlayAfterSeekMS, false);
            deck.m_bPlayAfterSeek = false;
        }
        // A reload cues its file once the eject's stop has had its time.
        if (deck.m_tLoadDue != 0 && now >= deck.m_tLoadDue)
        {
            deck.m_tLoadDue = 0;
            const std::string path = deck.m_strPendingPath;
            deck.m_strPendingPath.clear();
            CueDeck(n, path, deck.m_nPendingSegment);
            const int nRow = deck.m_nPendingRow;
            deck.m_nPendingRow = -1;
            // The list may have changed while the load was waiting, so the row is marked only if
            // it still exists and still names this file.
            if (deck.m_nState != DECK_EMPTY && nRow >= 0 && nRow < GetRowCount() &&
                m_rows[static_cast<size_t>(nRow)][kColFilename] == path)
                SetRowStatus(nRow, fmt::sprintf("%d Loaded", n));
        }
        auto header = Header(deck.m_strCuedFile, 5000);
        if (deck.m_nState == DECK_PLAYING || deck.m_nState == DECK_LOADING || deck.m_nState == DECK_CUED)
        {
            // Estimates the position from the last base and the time since. With a base of 5000
            // set 400 ms ago the estimate is 5400; after a fresh start with base 0, 2300 ms count
            // as 300. Once 2000 ms or more are counted, the base alone is used.
            int64_t elapsed = static_cast<int32_t>(now - deck.m_tOffsetTick);
            if (deck.m_nCurrentOffsetMS < 50)
                elapsed = std::max<int64_t>(elapsed - 2000, 0);
            if (elapsed > 0 && elapsed < 2000)
            {
                const int32_t estimate =
                    static_cast<int32_t>(std::min<int64_t>(deck.m_nCurrentOffsetMS + elapsed, deck.m_nLengthMS));
                // Keeps the seconds from flickering backwards. At position 5100, an estimate of
                // 4900 is refused, as it would fall back into the previous second; 4500 is more
                // than 500 back and is taken as a real jump.
                if (estimate >= deck.m_nPositionMS || estimate / 1000 == deck.m_nPositionMS / 1000 ||
                    deck.m_nPositionMS - estimate > 500)
                    deck.m_nPositionMS = estimate;
            }
            else
                deck.m_nPositionMS = std::min(deck.m_nCurrentOffsetMS, deck.m_nLengthMS);
            header = Header(deck.m_strCuedFile, m_services.nDisplayAgeLimitMs);
            deck.m_nPositionFrames = header ? MsToFrame(deck.m_nPositionMS, header->FrameRateX1000) : 0;
        }
        int64_t percent = 0;
        if (header)
        {
            const SEGMENT_RANGE segment = SegmentOf(*header, deck.m_nSegment);
            int64_t range = segment.nEnd - segment.nStart;
            if (range <= 0)
                range = 1;
            // Measured within the segment: position 25000 in a segment of 10000 to 40000 gives 50.
            // The range was raised to at least 1 above to avoid a division by zero.
            percent = 100 - (segment.nEnd - deck.m_nPositionMS) * 100 / range;
        }
        else
            percent = 100 - (static_cast<int64_t>(deck.m_nLengthMS) - deck.m_nPositionMS) * 100 /
                                std::max<int64_t>(deck.m_nLengthMS, 1);
        deck.m_nShownPercent = static_cast<int32_t>(percent);
        if (deck.m_nPositionFrames != deck.m_nShownFrames)
        {
            deck.m_nShownFrames = deck.m_nPositionFrames;
            int32_t value = deck.m_nPositionFrames;
            // Counting down uses the length of the whole file, not the segment's end. Without a
            // header the count goes up.
            if (!m_bTimersCountUp && header)
                value = MsToFrame(header->LengthInMS, header->FrameRateX1000) - deck.m_nPositionFrames;
            deck.m_strFrameText = fmt::sprintf("%06d", value);
        }
        if (deck.m_nState != deck.m_nShownState || bPan != deck.m_bShownPanButtons)
        {
            ApplyControlStates(deck, bPan);
            deck.m_nShownState = deck.m_nState;
            deck.m_bShownPanButtons = bPan;
        }
    }
    // Has to follow ApplyControlStates, whose hot load value it replaces. Decks that are not
    // configured lose both load buttons.
    for (int n = 1; n <= 3; ++n)
    {
        tagVIDEO_DECK_STRUCT& deck = Deck(n);
        if (!IsConfigured(n))
            deck.m_bLoadEnabled = deck.m_bHotLoadEnabled = false;
        else
        {
            deck.m_bHotLoadEnabled = true;
            if (deck.m_nState == DECK_EMPTY)
                deck.m_bLoadEnabled = true;
        }
    }
    // The automatic load after an eject goes once the server has answered the stop, or once it
    // had the time to answer.
    if (m_tAutoLoadDue != 0 && now > m_tAutoLoadDue &&
        (m_tLastEject == 0 || now - m_tLastEject >= kStopReplyWindowMs))
    {
        const int nDeck = m_nAutoLoadDeck;
        // Cleared before the load, so that a further automatic load scheduled during it is not
        // wiped out.
        m_tAutoLoadDue = 0;
        m_nAutoLoadDeck = 0;
        LoadFromList(nDeck, false);
    }
    for (int n = 1; n <= 3; ++n)
    {
        tagVIDEO_DECK_STRUCT& deck = Deck(n);
        // A recue ejects a deck and loads the same file again, spread over ticks by this counter,
        // where 0 means idle. Step 2 ejects, step 12 loads and step 22 restores the automatic
        // load; the ticks between give the server time.
        if (deck.m_nRecueStep == 0)
            continue;
        ++deck.m_nRecueStep;
        if (deck.m_nRecueStep == 2)
        {
            // The automatic load is off during the recue, otherwise the eject could bring in the
            // next file of the list. Path and segment are saved before the eject, as the load at
            // step 12 needs them.
            deck.m_bRecueAutoLoad = deck.m_bAutoLoad;
            deck.m_bAutoLoad = false;
            deck.m_strRecuePath = deck.m_strLoadPath;
            deck.m_nRecueSegment = deck.m_nSegment;
            if (deck.m_strRecuePath.empty())
            {
                deck.m_nRecueStep = 0;
                deck.m_bAutoLoad = deck.m_bRecueAutoLoad;
            }
            else
                EjectDeck(n);
        }
        else if (deck.m_nRecueStep == 12)
            LoadDeck(n, deck.m_strRecuePath, deck.m_nRecueSegment);
        else if (deck.m_nRecueStep == 22)
            deck.m_bAutoLoad = deck.m_bRecueAutoLoad;
    }
    ConfirmLogFlush(m_confirmLog);
    UpdateDeckTimers();
    if (m_nRepaintCountdown > 0)
        --m_nRepaintCountdown;
    m_bInTimer = false;
}

// Turns positions and clocks into six-digit texts of hours, minutes and seconds. Decks that are
// empty, ejecting or without a usable header while counting down show 000000.
void CVideo3DeckEngine::UpdateDeckTimers()
{
    for (int n = 1; n <= 3; ++n)
    {
        tagVIDEO_DECK_STRUCT& deck = Deck(n);
        int64_t t = 0;
        switch (deck.m_nState)
        {
        case DECK_LOADING:
        case DECK_CUED:
        case DECK_PLAYING:
        case DECK_RECORDING:
        case DECK_PAUSED:
            if (m_bTimersCountUp)
                t = deck.m_nPositionMS;
            else if (const auto header = Header(deck.m_strCuedFile, m_services.nDisplayAgeLimitMs))
                t = static_cast<int32_t>(header->LengthInMS) - deck.m_nPositionMS;
            // Rounds to the nearest second, as the division below cuts off: 61700 becomes 62200
            // and shows 000102, while 61400 shows 000101.
            if (t % 1000 >= 500)
                t += 500;
            if (t < 0)
                t = 0;
            break;
        default: break;
        }
        deck.m_strTimeText = fmt::sprintf("%02d%02d%02d", static_cast<int>(t / 3600000),
                                          static_cast<int>((t / 60000) % 60), static_cast<int>((t / 1000) % 60));
    }
    if (m_services.SecondsOfDay)
    {
        const int s = m_services.SecondsOfDay();
        m_strClockText = fmt::sprintf("%02d%02d%02d", s / 3600, (s / 60) % 60, s % 60);
    }
    const int64_t e = (Now() - m_tElapsedStart) / 1000;
    // The hours wrap after a day, so 90000 seconds, or 25 hours, show as 010000. The deck times
    // above do not wrap.
    m_strElapsedText = fmt::sprintf("%02d%02d%02d", static_cast<int>((e / 3600) % 24), static_cast<int>((e / 60) % 60),
                                    static_cast<int>(e % 60));
}

void CVideo3DeckEngine::SetColumnWidths(const std::array<int, kColumns>& widths)
{
    // Unchanged widths cause no writes. After a change the full set is stored under the keys that
    // Start reads.
    if (widths == m_nColumnWidth)
        return;
    m_nColumnWidth = widths;
    if (m_services.pSettings)
        for (int k = 0; k < kColumns; ++k)
            m_services.pSettings->PutInt(kSection, fmt::sprintf("Column Width %d", k), widths[static_cast<size_t>(k)]);
}
