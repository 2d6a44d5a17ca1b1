/*
 * Implements a playlist command that loads the texts of coming audio lines into text boxes, on a
 * local display, a text server, or both. Process finds out which of the two can be used, then runs
 * one action that mirrors each step on both: the display gets text from the audio header, the
 * server gets commands naming an RTF file. m_pDisplay and m_bServer are set anew for a run and
 * used by LoadItems and SendText. The command finishes in the same call, whether or not anything
 * was sent.
 */
#include "video/CCommandLoadTextDisplay.h"

#include "audio/CAudioFileHeader.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "video/CVideoCommandDlgs.h"
#include "stationio/CMyAsyncSocket.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
// Stored in the saved records, so a number must keep its meaning; the reader and the writer below
// both use them.
enum : uint16_t
{
    kTagAction = 0,
    kTagBox = 1,
    kTagPlays = 2,
};
// LoadItems announces files to the server for the first two audio lines only, while the local
// display may take more.
constexpr int kServerItems = 2;
// The highest box number, and also the upper limit for the number of plays.
constexpr int kPanes = 6;
} // namespace

int32_t CCommandLoadTextDisplay::s_nDefaultAction = 0;
int32_t CCommandLoadTextDisplay::s_nDefaultBox = 0;
int32_t CCommandLoadTextDisplay::s_nDefaultPlays = 0;

CCommandLoadTextDisplay::CCommandLoadTextDisplay(const VIDEO_SERVICES& video)
    : CVideoCommand(video), m_nAction(s_nDefaultAction), m_nBox(s_nDefaultBox), m_nPlays(s_nDefaultPlays)
{
}

std::string CCommandLoadTextDisplay::RtfName(const std::string& path)
{
    // A dot counts as the start of an extension only after the last separator. "/a/song.wav" gives
    // "/a/song.rtf", while in "/a.b/song" the dot at 2 lies before the slash at 4, so ".rtf" is
    // appended to the whole path.
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".rtf";
    return path.substr(0, dot) + ".rtf";
}

std::string CCommandLoadTextDisplay::BoxText(const CAudioFileHeader& header) const
{
    // The setting chooses between two lines, description and artist, and the header's Tag1 alone.
    if (m_video.Settings().bTextToDisplayDescription)
        return header.Description + "\r\n" + header.Artist;
    return header.Tag1;
}

bool CCommandLoadTextDisplay::SendText(int nLine, int64_t n64Id, const std::string& text)
{
    // Process must have set m_bServer for this run. When it is false the line is dropped without a
    // log entry, so callers can send without checking for a server.
    if (!m_bServer)
        return false;
    const DECK_VIDEO_SETTINGS deck = DeckVideoSettings();
    CMyAsyncSocket* pSocket = m_video.GetConnection ? m_video.GetConnection(deck.strRtfAddress, deck.nRtfPort) : nullptr;
    if (!pSocket || !m_video.SendToPlayoutConnection)
        return false;
    PLAYOUT_LINE_FIELDS fields = LineFields(nLine);
    // Overrides the id from LineFields: lines about a file go out under the id of the audio line,
    // the general ones under this command's id.
    fields.n64Id = n64Id;
    fields.strText = text;
    // No value means that the text can't be put on one line; it is logged and not sent.
    const std::optional<std::string> line = FormatPlayoutLine(PLAYOUT_LINE::kText, fields);
    if (!line)
    {
        LogEvent(nLine, "Not sent: a text-display line can't hold CR or LF.", 1);
        return false;
    }
    return m_video.SendToPlayoutConnection(*pSocket, *line);
}

// Fills the boxes from box 1 with the audio lines after nLine: the next unbroken run of them when
// bWholeBreak is true, otherwise the next m_nPlays. Each clearing or positioning step is done on
// the display and sent to the server, so that both start from box 1.
void CCommandLoadTextDisplay::LoadItems(int nLine, bool bWholeBreak)
{
    if (m_pDisplay)
        m_pDisplay->ClearAll();
    SendText(nLine, m_n64CommandId, "ClearAllBoxes");
    if (m_pDisplay)
        m_pDisplay->SetCurrentPane(1);
    SendText(nLine, m_n64CommandId, "SetNextBox NextBox=1;");

    // Any value above 1 lets the first text in. Afterwards nPane is the display's pane after each
    // item, and once that is 1 again no more text is added, which keeps the first box from being
    // written over.
    int nPane = kPanes; // before the first item the display counts as full of room
    int nItems = 0;
    bool bStarted = false;
    for (int i = nLine + 1; i < kPlaylistLines; ++i)
    {
        CPlaylistCommand* pItem = m_pPlaylist->GetLine(i);
        // An empty line ends the search in both modes.
        if (!pItem)
            break;
        // With the command at index 4, audio at 6, 7 and 9 and another type at 5 and 8, a whole
        // break skips 5, takes 6 and 7 and stops at 8. Three plays take 6, 7 and 9.
        if (!IsAudioPlayType(pItem->GetType()))
        {
            // In a break the first other line ends it; N plays skip the lines between.
            if (bWholeBreak && bStarted)
                break;
            continue;
        }
        bStarted = true;
        const std::shared_ptr<CAudioFileHeader> pHeader = pItem->GetAudioInfo(i);
        if (m_pDisplay && pHeader && nPane > 1)
            m_pDisplay->AddText(BoxText(*pHeader));
        // nItems counts audio lines, not files sent, so a line without a header or path still uses
        // up one of the two places.
        if (nItems < kServerItems && pHeader && !pHeader->Path.empty())
        {
            // The name is checked before it is put into the command, because ';' separates the
            // fields there and a line break would end the line.
            const std::string rtf = RtfName(pHeader->Path);
            if (IsSafePlayoutValue(rtf))
                SendText(nLine, pItem->GetCommandId(),
                         fmt::sprintf("DisplayFilename Filename=%s;Status=Next;Delay=0", rtf));
            else
                LogEvent(nLine, "Not sent: a file name holds ';', CR or LF.", 1);
        }
        if (m_pDisplay)
            nPane = m_pDisplay->GetCurrentPane();
        ++nItems;
        // Tested after the item is loaded, so even an m_nPlays of 0, which a record can hold,
        // loads one.
        if (!bWholeBreak && nItems >= m_nPlays)
            break;
    }
    // Goes back to box 1 after loading, so that the first item loaded is the highlighted one and
    // the next text starts there.
    if (m_pDisplay)
        m_pDisplay->SetCurrentPane(1);
    SendText(nLine, m_n64CommandId, "SetNextBox NextBox=1;");
    if (m_pDisplay)
        m_pDisplay->HighlightPane(1);
    SendText(nLine, m_n64CommandId, "SetHighlightBox BoxNumber=1;");
}

int CCommandLoadTextDisplay::Process(int nLine)
{
    if (!m_pPlaylist)
        return 0;
    const bool bLocal = m_video.Settings().bEnableTextDisplayDialog;
    // Fetched again on each call and null when the setting is off or no display is offered; the
    // actions test it before each use.
    m_pDisplay = bLocal && m_video.TextDisplay ? m_video.TextDisplay() : nullptr;
    // As long as m_bDone is set the command may start; with it clear only the finish below runs.
    if (m_bDone)
    {
        LogStart(nLine);
        m_Start = Services().GetNow();
        const DECK_VIDEO_SETTINGS deck = DeckVideoSettings();
        // A connection whose connect is still under way gets no lines in this run: the deck
        // does not wait for it.
        CMyAsyncSocket* pServer = IsPlayoutServerConfigured(deck.strRtfAddress) && m_video.GetConnection
                                      ? m_video.GetConnection(deck.strRtfAddress, deck.nRtfPort)
                                      : nullptr;
        // Polled before its state is read, so that the decision below rests on the present state.
        // m_bServer then holds for every SendText of this run.
        if (pServer)
            pServer->Poll();
        m_bServer = pServer && !(pServer->m_nState == CMyAsyncSocket::kStateNone && pServer->IsConnected());
        switch (m_nAction)
        {
        case kLoadNextBreak: LoadItems(nLine, true); break;
        case kLoadNextPlays: LoadItems(nLine, false); break;
        case kLoadNextPlayInBox:
        {
            if (m_pDisplay)
                m_pDisplay->ClearAll();
            SendText(nLine, m_n64CommandId, "ClearAllBoxes");
            // Read after the clearing and restored at the end, so loading one box does not move
            // the place where later texts go. Without a display the value is not used further.
            const int nRemembered = m_pDisplay ? m_pDisplay->GetCurrentPane() : 1;
            if (m_pDisplay)
                m_pDisplay->SetCurrentPane(m_nBox);
            // Lines that are empty or not audio are skipped here, unlike in LoadItems, where an
            // empty line ends the search.
            for (int i = nLine + 1; i < kPlaylistLines; ++i)
            {
                CPlaylistCommand* pItem = m_pPlaylist->GetLine(i);
                if (!pItem || !IsAudioPlayType(pItem->GetType()))
                    continue;
                const std::shared_ptr<CAudioFileHeader> pHeader = pItem->GetAudioInfo(i);
                if (m_pDisplay && pHeader)
                    m_pDisplay->AddText(BoxText(*pHeader));
                if (pHeader && !pHeader->Path.empty())
                {
                    if (IsSafePlayoutValue(RtfName(pHeader->Path)))
                        SendText(nLine, pItem->GetCommandId(),
                                 fmt::sprintf("DisplayFilename Filename=%s;Status=Next;Delay=0;BoxNumber=%d",
                                              RtfName(pHeader->Path), m_nBox));
                    else
                        LogEvent(nLine, "Not sent: a file name holds ';', CR or LF.", 1);
                }
                // The first audio line ends the search even when it has no header or path; the box
                // then stays empty.
                break;
            }
            if (m_pDisplay)
            {
                m_pDisplay->SetCurrentPane(nRemembered);
                m_pDisplay->HighlightPane(nRemembered);
            }
            break;
        }
        case kClearAllBoxes:
            if (m_pDisplay)
                m_pDisplay->ClearAll();
            SendText(nLine, m_n64CommandId, "ClearAllBoxes");
            break;
        case kClearBox:
            if (m_pDisplay)
                m_pDisplay->ClearPane(m_nBox);
            // The server is told the box by number, so its next box need not be changed first.
            SendText(nLine, m_n64CommandId, fmt::sprintf("ClearBoxNumber BoxNumber=%d;", m_nBox));
            break;
        default: break;
        }
    }
    // Logged and advanced in any case, also for an unknown action or without display and server,
    // so the playlist is not held up.
    LogEvent(nLine, "LoadTextDisplay Finished.", 1);
    m_bDone = 1;
    Advance();
    return 1;
}

void CCommandLoadTextDisplay::SetValues(int nAction, int nBox, int nPlays)
{
    m_nAction = nAction;
    // Both values are brought into 1 to 6: 0 becomes 1 and 9 becomes 6. The results, not the raw
    // input, become the defaults for new commands.
    m_nBox = std::clamp(nBox, 1, kPanes);
    m_nPlays = std::clamp(nPlays, 1, kPanes);
    s_nDefaultAction = m_nAction;
    s_nDefaultBox = m_nBox;
    s_nDefaultPlays = m_nPlays;
}

int CCommandLoadTextDisplay::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandLoadTextDisplayDlg dialog;
    dialog.m_nAction = m_nAction;
    // A record can hold values outside the dialog's choices, so they are limited first. The plays
    // entry counts from 0: 3 plays are shown as entry 2, and 1 is added again when the dialog is
    // confirmed.
    dialog.m_nBoxEntry = std::clamp(m_nBox, 0, kPanes);
    dialog.m_nPlaysEntry = std::clamp(m_nPlays - 1, 0, kPanes - 1);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    // "All" stands for box 1.
    SetValues(dialog.m_nAction, dialog.m_nBoxEntry, dialog.m_nPlaysEntry + 1);
    return 1;
}

void CCommandLoadTextDisplay::GetParameters(std::string& text, int)
{
    switch (m_nAction)
    {
    case kLoadNextBreak: text = "Load Next Break"; break;
    case kLoadNextPlays: text = fmt::sprintf("Load Next %d Plays", m_nPlays); break;
    case kLoadNextPlayInBox: text = fmt::sprintf("Load Next Play In Text Box %d", m_nBox); break;
    case kClearAllBoxes: text = "Clear All Text Boxes"; break;
    case kClearBox: text = fmt::sprintf("Clear Text Box %d", m_nBox); break;
    default: text = "Unknown"; break;
    }
}

int CCommandLoadTextDisplay::ReadOldRecord(std::span<const uint8_t>, int& position)
{
    // Only steps over the record, so the values stay as they were.
    position += kOldRecordSize;
    return 1;
}

int CCommandLoadTextDisplay::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    ReserveOldRecord(buffer, position);
    return 1;
}

int CCommandLoadTextDisplay::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Cleared first, so that a missing item reads as 0 and not as a default from the last edit.
    // The values are not limited here as in SetValues.
    m_nAction = m_nBox = m_nPlays = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagAction: m_nAction = ReadBufferInt(field, at); return true;
        case kTagBox: m_nBox = ReadBufferInt(field, at); return true;
        case kTagPlays: m_nPlays = ReadBufferInt(field, at); return true;
        default: return false;
        }
    });
    return 1;
}

int CCommandLoadTextDisplay::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // The tags written here must match those the reader handles. nHead links the opening of the
    // record with its end, so the items go between the two calls.
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedInt(buffer, position, kTagAction, m_nAction);
    PutTaggedInt(buffer, position, kTagBox, m_nBox);
    PutTaggedInt(buffer, position, kTagPlays, m_nPlays);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
