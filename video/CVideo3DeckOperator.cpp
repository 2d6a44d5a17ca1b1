// The operator's commands of the three-deck player that are not transport: seeking by scale,
// In and Out points, the switches, the list utilities, the time left in the list, the story
// script file, the newsroom rundown link, the deck setup and the enabling of the menu commands.
#include "video/CVideo3DeckEngine.h"

#include "audio/CAudioFileHeader.h"
#include "core/settings/CIniCache.h"
#include "core/DateText.h"
#include "core/TextEncodings.h"
#include "core/CTextFileHeader.h"
#include "newsroomlink/NewsMakerMedia.h"
#include "newsroomlink/NewsroomLists.h"
#include "platform/WriteFileReplacing.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace video3deck;

namespace
{

// The seek scale and most switches are stored in this section. The pan buttons use "Sorrendo"
// instead, and the setup of each deck has its own numbered section, such as "Quindle 2".
constexpr const char* kSection = "Quindle";
constexpr const char* kNoRundownText = "We cannot get a rundown list without a rundown selected.";

std::string Upper(std::string text)
{
    // Goes byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
    // negative values, which a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

// "HH:MM:SS.hh" of a Length cell in milliseconds; at most 30 characters of it are read.
int64_t LengthCellMs(const std::string& cell)
{
    // The fields are read at fixed positions 0, 3, 6 and 9, so hours, minutes and seconds must
    // have two digits each. strtol stops at the separator, and a position past the end counts as
    // 0. "00:01:30.50" gives 60000 + 30000 + 500 = 90500, and an empty cell gives 0.
    const std::string text = cell.substr(0, 30);
    const auto number = [&text](size_t at) -> int64_t {
        return at < text.size() ? std::strtol(text.c_str() + at, nullptr, 10) : 0;
    };
    return number(0) * 3600000 + number(3) * 60000 + number(6) * 1000 + number(9) * 10;
}

std::string FormatPoint(const char* label, int32_t nMs, int32_t nFrameRateX1000)
{
    return fmt::sprintf("%s: %s", label, FormatDuration(nMs, true, 0, true, nFrameRateX1000));
}

} // namespace

// The scale picks the row and the amount the column: scale 2 with the medium amount gives 60000
// ms. A scale outside 0 to 3 falls back to row 0.
int32_t CVideo3DeckEngine::SeekAmountMs(int nScale, SeekAmount amount)
{
    static constexpr int32_t kAmounts[4][3] = {
        {33, 1000, 10000}, {1000, 10000, 60000}, {10000, 60000, 600000}, {60000, 600000, 3600000}};
    const int scale = nScale >= 0 && nScale <= 3 ? nScale : 0;
    // The very large amount is the large one.
    const int column = amount == SeekAmount::kSmall ? 0 : amount == SeekAmount::kMedium ? 1 : 2;
    return kAmounts[scale][column];
}

// SeekDeck gets a signed distance: a large step back at scale 1 is passed as -60000.
void CVideo3DeckEngine::SeekBy(int nDeck, SeekAmount amount, bool bBack)
{
    const int32_t ms = SeekAmountMs(m_nSeekScale, amount);
    SeekDeck(nDeck, bBack ? -ms : ms);
}

bool CVideo3DeckEngine::SetInPoint(int nDeck)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    // The header is needed for its frame rate, which the caption is formatted with. Without it the
    // old point and caption both stay, so the two never disagree.
    const auto header = Header(deck.m_strCuedFile, m_services.nDisplayAgeLimitMs);
    if (!header)
        return false;
    deck.m_nInPointMS = deck.m_nPositionMS;
    deck.m_strInCaption = FormatPoint("In", deck.m_nInPointMS, header->FrameRateX1000);
    return true;
}

bool CVideo3DeckEngine::SetOutPoint(int nDeck)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    const auto header = Header(deck.m_strCuedFile, m_services.nDisplayAgeLimitMs);
    if (!header)
        return false;
    // The point is the deck's position at the moment of the call, and the caption is made from the
    // stored value.
    deck.m_nOutPointMS = deck.m_nPositionMS;
    deck.m_strOutCaption = FormatPoint("Out", deck.m_nOutPointMS, header->FrameRateX1000);
    return true;
}

// The number is kept and saved unchecked. One outside 0 to 3 seeks like scale 0, but CommandState
// then ticks none of the scale commands.
void CVideo3DeckEngine::SetSeekScale(int nScale)
{
    m_nSeekScale = nScale;
    if (m_services.pSettings)
        m_services.pSettings->PutInt(kSection, "Seek Scale", nScale);
}

void CVideo3DeckEngine::SelectDeck(int nDeck)
{
    // No range check is made here. RecueCurrentDeck and CommandState test for 1 to 3 themselves
    // and treat other numbers as no deck selected.
    m_nCurrentDeck = nDeck;
}

void CVideo3DeckEngine::ToggleTimersCountUp()
{
    m_bTimersCountUp = !m_bTimersCountUp;
    if (m_services.pSettings)
        m_services.pSettings->PutBool(kSection, "Timers Count Up", m_bTimersCountUp);
}

void CVideo3DeckEngine::ToggleHideDeck3()
{
    m_bHideDeck3 = !m_bHideDeck3;
    if (m_services.pSettings)
        m_services.pSettings->PutBool(kSection, "Hide Deck 3", m_bHideDeck3);
    m_nRepaintCountdown = 2;
}

void CVideo3DeckEngine::ToggleKeepLastFrame()
{
    m_bKeepLastFrame = !m_bKeepLastFrame;
    if (m_services.pSettings)
        m_services.pSettings->PutBool(kSection, "Keep Last Frame", m_bKeepLastFrame);
    for (int n = 1; n <= 3; ++n)
    {
        tagVIDEO_DECK_STRUCT& deck = Deck(n);
        // The flag on the left of the test is the engine's, the one on the right the deck's own. A
        // deck whose play was issued while its own flag was off stays without a loop; in the other
        // cases the loop is enabled.
        if (m_bKeepLastFrame)
            deck.m_bLoopEnabled = !(deck.m_bPlayIssued && !deck.m_bKeepLastFrame);
        else
        {
            // Switching off clears both the permission and the loop itself, on all three decks.
            deck.m_bLoopEnabled = false;
            deck.m_bLoop = false;
        }
    }
}

void CVideo3DeckEngine::TogglePanButtons()
{
    // The state is held behind the two callbacks, not in the engine. A missing query callback
    // reads as off, so the toggle then asks for on.
    const bool bOn = !(m_services.PanButtonsEnabled && m_services.PanButtonsEnabled());
    if (m_services.SetPanButtonsEnabled)
        m_services.SetPanButtonsEnabled(bOn);
    if (m_services.pSettings)
        m_services.pSettings->PutBool("Sorrendo", "EnablePanControls", bOn);
}

void CVideo3DeckEngine::RecueCurrentDeck()
{
    // Only the step is set to 1; nothing is ejected or loaded within this call.
    if (m_nCurrentDeck >= 1 && m_nCurrentDeck <= 3)
        Deck(m_nCurrentDeck).m_nRecueStep = 1;
}

// Compares without regard to case and selects the first matching row from the top, so repeating a
// search finds the same row again. An empty text matches the first row. Without a match the
// selection stays.
bool CVideo3DeckEngine::SearchList(const std::string& text)
{
    const std::string wanted = Upper(text);
    for (int n = 0; n < GetRowCount(); ++n)
    {
        const VIDEO_ROW& row = m_rows[static_cast<size_t>(n)];
        // The six cells are joined by spaces, so a text may match across the border of two
        // neighbouring cells.
        const std::string rowText = Upper(fmt::sprintf("%s %s %s %s %s %s", row[0], row[1], row[2], row[3], row[4], row[5]));
        if (rowText.find(wanted) != std::string::npos)
        {
            SelectRow(n);
            return true;
        }
    }
    return false;
}

void CVideo3DeckEngine::DeleteSelectedRow()
{
    const int n = m_nSelected;
    if (n < 0)
        return;
    m_rows.erase(m_rows.begin() + n);
    // The next row has moved up to index n and becomes the selected one. With five rows, deleting
    // row 2 keeps 2 selected, while deleting row 4 leaves no selection (-1).
    m_nSelected = n < GetRowCount() ? n : -1;
    ChangedList();
}

void CVideo3DeckEngine::PageSelection(int nDirection)
{
    int target = m_nSelected + (nDirection > 0 ? kPageRows : -kPageRows);
    // The lower bound is applied last, so the target is never negative. On an empty list the upper
    // bound is -1 and the result 0; std::clamp would be undefined with such bounds.
    target = std::max(std::min(target, GetRowCount() - 1), 0);
    SelectRow(target);
}

void CVideo3DeckEngine::SetRowChannel(const std::string& channel)
{
    if (m_nSelected < 0)
        return;
    m_rows[static_cast<size_t>(m_nSelected)][kColChannel] = channel;
    ChangedList();
}

void CVideo3DeckEngine::SetRowSegment(int nSegment)
{
    if (m_nSelected < 0)
        return;
    // Without a width the 0 flag pads nothing, so segment 7 is stored as "7".
    m_rows[static_cast<size_t>(m_nSelected)][kColSegment] = fmt::sprintf("%0d", nSegment);
    ChangedList();
}

std::string CVideo3DeckEngine::EstimatedTimeText() const
{
    // Summed in 64 bits, and the hours are the whole count: a long list shows 61, not 01.
    int64_t total = 0;
    // The selected row counts in full, and with no selection the sum covers the whole list.
    // Hundredths are dropped only from the total: two cells of 00:01:30.50 make 181000 ms, shown
    // as 00:03:01.
    for (int n = std::max(m_nSelected, 0); n < GetRowCount(); ++n)
        total += LengthCellMs(m_rows[static_cast<size_t>(n)][kColLength]);
    return fmt::sprintf("Estimated Time: %02d:%02d:%02d", static_cast<long long>(total / 3600000),
                        static_cast<long long>((total / 60000) % 60), static_cast<long long>((total / 1000) % 60));
}

VIDEO3DECK_COMMAND_STATE CVideo3DeckEngine::CommandState(int nCommand) const
{
    // An invalid selection becomes 0, so Deck must accept 0 here. Cases that need a chosen deck
    // test current or bCurrentConfigured as well.
    const int current = m_nCurrentDeck >= 1 && m_nCurrentDeck <= 3 ? m_nCurrentDeck : 0;
    const tagVIDEO_DECK_STRUCT& now = Deck(current);
    const bool bCurrentConfigured = current != 0 && IsConfigured(current);
    const bool bPan = m_services.PanButtonsEnabled && m_services.PanButtonsEnabled();
    const auto state = [this](int nDeck) { return Deck(nDeck).m_nState; };
    const auto loadable = [this](int nDeck) { return IsConfigured(nDeck) && Deck(nDeck).m_nState == DECK_EMPTY; };
    const auto playable = [this](int nDeck) {
        const int s = Deck(nDeck).m_nState;
        return s != DECK_EMPTY && s != DECK_PLAYING;
    };
    const auto stoppable = [this](int nDeck) {
        const int s = Deck(nDeck).m_nState;
        return s != DECK_EMPTY && s != DECK_LOADING && s != DECK_PAUSED && s != DECK_EJECTING;
    };
    VIDEO3DECK_COMMAND_STATE result;
    // A reference into the result, so each case writes straight to the returned value. The
    // switches set only bChecked and leave bEnabled at its default, as do commands not listed.
    bool& on = result.bEnabled;
    switch (nCommand)
    {
    case ID_BACK_SMALL: case ID_BACK_MEDIUM: case ID_BACK_LARGE: case ID_BACK_VERY_LARGE: case ID_SEEK_BEGINNING:
    case ID_FORWARD_SMALL: case ID_FORWARD_MEDIUM: case ID_FORWARD_LARGE: case ID_FORWARD_VERY_LARGE: case ID_SEEK_END:
        on = bPan && now.m_nState != DECK_EMPTY;
        break;
    case ID_EJECT_1: on = state(1) != DECK_EMPTY; break;
    case ID_EJECT_2: on = state(2) != DECK_EMPTY; break;
    case ID_EJECT_3: on = state(3) != DECK_EMPTY; break;
    case ID_EJECT_CURRENT: case ID_INFO: on = now.m_nState != DECK_EMPTY; break;
    case ID_LOAD_1: case ID_HOTLOAD_1: on = loadable(1); break;
    case ID_LOAD_2: case ID_HOTLOAD_2: on = loadable(2); break;
    case ID_LOAD_3: case ID_HOTLOAD_3: on = loadable(3); break;
    case ID_LOAD_FROM_FILE_SELECT: on = bCurrentConfigured && now.m_nState == DECK_EMPTY; break;
    // Unlike loading from a file, this does not require the deck to be empty.
    case ID_LOAD_FROM_LIST_CONTROL: on = bCurrentConfigured; break;
    // Deck 1 alone also needs a header for its cued file.
    case ID_PLAY_1: on = Header(Deck(1).m_strCuedFile, m_services.nDisplayAgeLimitMs) != nullptr && playable(1); break;
    case ID_PLAY_2: on = playable(2); break;
    case ID_PLAY_3: on = playable(3); break;
    // The record mode of deck 1 decides for whichever deck is current: it turns this command off
    // and makes the record command possible.
    case ID_PLAY_CURRENT: on = !Deck(1).m_bRecordMode && current != 0 && playable(current); break;
    case ID_RECORD_CURRENT: on = Deck(1).m_bRecordMode && now.m_nState != DECK_EMPTY; break;
    case ID_STOP_1: on = stoppable(1); break;
    case ID_STOP_2: on = stoppable(2); break;
    case ID_STOP_3: on = stoppable(3); break;
    // Wider than stoppable: the current deck can also be stopped while it is loading or paused.
    case ID_STOP_CURRENT: on = now.m_nState != DECK_EMPTY && now.m_nState != DECK_EJECTING; break;
    case ID_RECUE:
        if (current == 0)
        {
            ShowMessage("You must select a deck first.", "No Deck Selected");
            break; // the state stays as it was
        }
        on = !now.m_strLoadPath.empty();
        break;
    case ID_KEY_F6: case ID_KEY_F9: on = false; break;
    case ID_SELECT_RUNDOWN: case ID_VIEW_NOT_READY: case ID_VIEW_ALL: case ID_VIEW_DELETED:
        on = NewsroomConfigured();
        break;
    case ID_GET_RUNDOWN:
        // Mode 0 follows the newsroom configuration, 1 enables, 2 disables, and other modes ask
        // the caller to leave the button as it is.
        if (m_nRundownButtonMode == 0)
            on = NewsroomConfigured();
        else if (m_nRundownButtonMode == 1 || m_nRundownButtonMode == 2)
            on = m_nRundownButtonMode == 1;
        else
            result.bUnchanged = true;
        break;
    case ID_KEEP_LAST_FRAME: result.bChecked = m_bKeepLastFrame; break;
    case ID_ENABLE_PAN_BUTTONS: result.bChecked = bPan; break;
    case ID_TIMERS_COUNT_UP: result.bChecked = m_bTimersCountUp; break;
    case ID_HIDE_DECK3: result.bChecked = m_bHideDeck3; break;
    case ID_SEEK_SCALE_TINY: case ID_SEEK_SCALE_SMALL: case ID_SEEK_SCALE_MEDIUM: case ID_SEEK_SCALE_LARGE:
        // The subtraction needs the four command numbers to be consecutive and in the order of the
        // scales, so that scale 2 matches the third.
        result.bChecked = m_nSeekScale == nCommand - ID_SEEK_SCALE_TINY;
        break;
    default: break;
    }
    return result;
}

std::string CVideo3DeckEngine::ScriptFileText(const std::string& fileName) const
{
    // The story header the newsroom's notepads read, with the name as saved for its slug.
    CTextFileHeader header;
    header.Slug = fileName;
    std::string text;
    header.GetHeaderText(text, true);
    text += "\nAudioPlayer Script File\n" + std::string(23, '=') + "\n\n";
    for (const VIDEO_ROW& row : m_rows)
    {
        std::string path = row[kColFilename];
        // A path without a dot after its first character is taken as an MPEG file.
        if (path.size() < 2 || path.find('.', 1) == std::string::npos)
            path += ".mpg";
        text += fmt::sprintf("[%s]Channel=%s;Segment=%s;\n", path, row[kColChannel], row[kColSegment]);
    }
    // Line ends are converted once, at the end, so the text above has to use a bare LF. A CR LF
    // already in it would come out as CR CR LF.
    std::string crlf;
    crlf.reserve(text.size() + 64);
    for (char c : text)
    {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

std::string CVideo3DeckEngine::ScriptFileName(const std::string& typed)
{
    // The size test keeps substr in range for short names. "news" becomes "news.txt", while
    // "news.TXT" stays as typed.
    const std::string tail = Upper(typed.size() >= 4 ? typed.substr(typed.size() - 4) : typed);
    return tail == ".TXT" ? typed : typed + ".txt";
}

bool CVideo3DeckEngine::WriteScriptFile(const std::string& path, std::string& error) const
{
    const size_t slash = path.find_last_of("/\\");
    // Both kinds of slash end the folder part. The bare name goes into the story header and the
    // error text; error is not touched on success.
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Written beside the target and renamed over it, so that no reader sees half a script; story
    // folders are shared, so the file gets the permissions of the one it replaces or of a plain create.
    const bool ok = WriteFileReplacingKeepingMode(path, ScriptFileText(name));
    if (!ok)
        error = fmt::sprintf("Could not open file %s for writing", name);
    return ok;
}

bool CVideo3DeckEngine::SelectRundown()
{
    // Login comes first, then the fetch that the picker's choice depends on. The optional
    // callbacks are skipped when not set, but without a picker or the lists nothing can be chosen.
    if (m_newsroom.Login)
        m_newsroom.Login();
    if (m_newsroom.FetchRundowns)
        m_newsroom.FetchRundowns();
    if (!m_newsroom.PickRundown || !m_newsroom.pLists)
        return false;
    const int chosen = m_newsroom.PickRundown();
    const auto& rundowns = m_newsroom.pLists->m_runDowns;
    // A cancelled or invalid choice leaves the earlier rundown id and title in place.
    if (chosen < 0 || chosen >= static_cast<int>(rundowns.size()))
        return false;
    m_strRundownId = rundowns[static_cast<size_t>(chosen)]->Id;
    if (m_newsroom.SetTitle)
        m_newsroom.SetTitle("Quindle: " + rundowns[static_cast<size_t>(chosen)]->Title);
    return true;
}

bool CVideo3DeckEngine::EnsureRundown()
{
    // The user is asked only while no rundown is chosen. The id is then tested instead of
    // SelectRundown's result, and the message appears only if it is still empty.
    if (m_strRundownId.empty())
        SelectRundown();
    if (!m_strRundownId.empty())
        return true;
    ShowMessage(kNoRundownText, "Aborting");
    return false;
}

void CVideo3DeckEngine::FetchRundownPlaceHolders(int nKind)
{
    // The stories must be fetched first, because FillPlaceHolders walks the story list.
    if (m_newsroom.FetchStories)
        m_newsroom.FetchStories(m_strRundownId);
    FillPlaceHolders(nKind);
}

void CVideo3DeckEngine::FillPlaceHolders(int nKind)
{
    if (!m_newsroom.pLists)
        return;
    // Cleared once before the loop, not for each story, so that the fetches can add up. The call
    // must leave m_stories alone, since the ids are read from it afterwards.
    m_newsroom.pLists->ClearRundownItems();
    // The stories are copied first: a fetch may refill the story list.
    std::vector<std::string> storyIds;
    for (const auto& story : m_newsroom.pLists->m_stories)
        storyIds.push_back(story->Id);
    for (const std::string& id : storyIds)
        if (m_newsroom.FetchPlaceHolders)
            m_newsroom.FetchPlaceHolders(id, nKind);
}

void CVideo3DeckEngine::GetRundownPlaceHolders()
{
    if (!EnsureRundown())
        return;
    FetchRundownPlaceHolders(3);
    // Remembered before the list is emptied, so that the selection can return to about the same
    // place.
    const int selected = std::max(m_nSelected, 0);
    m_rows.clear();
    m_nSelected = -1;
    ChangedList();
    int row = 0;
    if (!m_newsroom.pLists)
        return;
    for (const auto& placeHolder : m_newsroom.pLists->m_placeHolders)
    {
        const std::string media = m_newsroom.bNewsMaker ? NewsMakerMediaPath(placeHolder->Media) : placeHolder->Media;
        // The media path has priority, and the file name is the fallback when it is empty.
        const std::string& path = media.empty() ? placeHolder->Filename : media;
        const size_t slash = path.find_last_of("/\\");
        // The folder keeps its slash, so its length is also where the name starts: "clips/a.mpg"
        // splits into "clips/" and "a.mpg". Without a slash the whole path is the name.
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        AddListItem(folder, path.substr(folder.size()), row++, 0, "A", &placeHolder->Description, &placeHolder->Status);
    }
    // With selection 7 and five new rows, row 4 is selected. The test for rows matters because
    // std::clamp is undefined when the upper bound, here -1, lies below the lower.
    if (row > 0)
        SelectRow(std::clamp(selected, 0, row - 1));
}

void CVideo3DeckEngine::ViewRundownItems(int nKind, const std::string& title)
{
    if (!EnsureRundown())
        return;
    FetchRundownPlaceHolders(nKind);
    // The picker serves only as a display here: its result is ignored and the deck list stays
    // unchanged.
    if (m_newsroom.PickPlaceHolder)
        m_newsroom.PickPlaceHolder(title);
}

void CVideo3DeckEngine::KillMosObjects()
{
    if (!EnsureRundown())
        return;
    if (m_newsroom.FetchStories)
        m_newsroom.FetchStories(m_strRundownId);
    // The placeholders are fetched anew on each round, so the user picks from a current list after
    // each deletion. The stories are fetched only once, before the loop, which ends when the
    // picker returns no valid index.
    while (m_newsroom.pLists && m_newsroom.PickPlaceHolder)
    {
        FillPlaceHolders(3);
        const int chosen = m_newsroom.PickPlaceHolder("Delete MOS Filename");
        const auto& list = m_newsroom.pLists->m_placeHolders;
        if (chosen < 0 || chosen >= static_cast<int>(list.size()))
            return;
        if (m_newsroom.SendObjectStatus)
            m_newsroom.SendObjectStatus(*list[static_cast<size_t>(chosen)], "DELETED");
    }
}

VIDEO3DECK_SETUP CVideo3DeckEngine::GetSetup() const
{
    VIDEO3DECK_SETUP setup;
    for (size_t k = 0; k < 3; ++k)
    {
        const tagVIDEO_DECK_STRUCT& deck = Deck(static_cast<int>(k + 1));
        setup.strIP[k] = deck.m_strServerIP;
        setup.nPort[k] = deck.m_nServerPort;
        setup.bRecordMode[k] = deck.m_bRecordMode;
        setup.bRemoteIO[k] = deck.m_bRemoteIO;
        // The dialog counts channels from 0.
        setup.nStartChannel[k] = deck.m_nStartChannel - 1;
        setup.nStopChannel[k] = deck.m_nStopChannel - 1;
        setup.nEjectChannel[k] = deck.m_nEjectChannel - 1;
    }
    return setup;
}

void CVideo3DeckEngine::ApplySetup(const VIDEO3DECK_SETUP& setup)
{
    CIniCache* pStore = m_services.pSettings;
    for (size_t k = 0; k < 3; ++k)
    {
        const int n = static_cast<int>(k + 1);
        tagVIDEO_DECK_STRUCT& deck = Deck(n);
        deck.m_strServerIP = setup.strIP[k];
        deck.m_nServerPort = setup.nPort[k];
        // The deck counts as configured, or not, from now on: a new server is usable at once
        // and a cleared one is off.
        deck.m_dwServerIP = ParseIpAddress(deck.m_strServerIP);
        // A connection is requested only for a nonzero address; otherwise the socket pointer is
        // cleared so that the deck does not keep its former server.
        deck.m_pSocket = deck.m_dwServerIP != 0 && m_services.GetConnection
                             ? m_services.GetConnection(deck.m_strServerIP, deck.m_nServerPort)
                             : nullptr;
        deck.m_bRecordMode = setup.bRecordMode[k];
        deck.m_bRemoteIO = setup.bRemoteIO[k];
        deck.m_nStartChannel = setup.nStartChannel[k] + 1;
        deck.m_nStopChannel = setup.nStopChannel[k] + 1;
        deck.m_nEjectChannel = setup.nEjectChannel[k] + 1;
        // Without a settings store the new values still apply to the running decks; they are just
        // not saved.
        if (!pStore)
            continue;
        const std::string section = fmt::sprintf("Quindle %d", n);
        pStore->PutString(section, "SDN IP", deck.m_strServerIP);
        pStore->PutInt(section, "SDN Port", deck.m_nServerPort);
        pStore->PutString(section, "Play-or-Record", deck.m_bRecordMode ? "Record" : "Play");
        pStore->PutBool(section, "1616 Enabled", deck.m_bRemoteIO);
        // The channels are saved as the deck counts them, from 1: a 0 from the dialog is written
        // as 1.
        pStore->PutInt(section, "1616 Start Channel", deck.m_nStartChannel);
        pStore->PutInt(section, "1616 Stop Channel", deck.m_nStopChannel);
        pStore->PutInt(section, "1616 Eject Channel", deck.m_nEjectChannel);
    }
}
