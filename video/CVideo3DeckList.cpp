// The rundown list of the three-deck player: its rows, loading rows and files into decks,
// ejecting, and reordering.
#include "video/CVideo3DeckEngine.h"

#include "audio/CAudioFileHeader.h"
#include "core/DateText.h"
#include "platform/CFileFind.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{

// Lower-cases one byte at a time; the cast keeps tolower defined for characters above 127.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

// The deck a channel text names, or 0 for any deck.
int ChannelDeck(const std::string& channel)
{
    // Only the exact texts "1", "2" and "3" tie a row to a deck. The "A" that InsertAfterSelection
    // and LoadFromDirectory give their rows lets it go to any of them.
    return channel == "1" ? 1 : channel == "2" ? 2 : channel == "3" ? 3 : 0;
}

// Decides by the last extension, ignoring case, and then by the last eight characters of the name.
bool SkippedInFolderLoad(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
    {
        const std::string extension = Lower(name.substr(dot));
        for (const char* skipped : {".idx", ".txt", ".stx", ".mtx", ".pk", ".pkf", ".ini"})
            if (extension == skipped)
                return true;
    }
    // Temporary files of copies in progress: "clip.tmp" and "clip.tmp.mpg".
    const std::string tail = Lower(name.size() > 8 ? name.substr(name.size() - 8) : name);
    // For "clip.tmp.mpg" the tail is ".tmp.mpg", caught by the first test; for "myclip.tmp" it is
    // "clip.tmp", whose second half the other test compares. With position 0, rfind looks only at
    // the start of the tail.
    return tail.rfind(".tmp.", 0) == 0 || (tail.size() > 4 && tail.substr(4) == ".tmp");
}

} // namespace

// Hours, minutes, seconds and hundredths, cut and not rounded: 3723456 ms gives "01:02:03.45".
std::string CVideo3DeckEngine::LengthText(int64_t ms)
{
    return fmt::sprintf("%02d:%02d:%02d.%02d", static_cast<long long>(ms / 3600000),
                        static_cast<long long>((ms / 60000) % 60), static_cast<long long>((ms / 1000) % 60),
                        static_cast<long long>((ms % 1000) / 10));
}

// A row outside the list clears the selection. The revision moves only when the selection really
// changes, so selecting the same row again causes no redraw.
void CVideo3DeckEngine::SelectRow(int nRow)
{
    const int n = nRow >= 0 && nRow < GetRowCount() ? nRow : -1;
    if (n != m_nSelected)
    {
        m_nSelected = n;
        ChangedList();
    }
}

// Builds the row from the file's header if it has one, else from the placeholder texts, else as a
// missing file. The status column tells these cases apart; the row goes into the list in each of
// them and the result is true.
bool CVideo3DeckEngine::AddListItem(const std::string& folder, const std::string& name, int nRow, int nSegment,
                                    const std::string& channel, const std::string* pPlaceholderDescription,
                                    const std::string* pPlaceholderStatus, const std::string& placeholderReady)
{
    std::shared_ptr<CAudioFileHeader> header;
    // With neither folder nor name there is no file to look up, and the row becomes a placeholder
    // or a missing file.
    if (!folder.empty() || !name.empty())
        header = Header(folder + name, 0);
    VIDEO_ROW row;
    const size_t dot = name.rfind('.');
    row[kColName] = dot == std::string::npos ? std::string() : name.substr(0, dot);
    row[kColPath] = folder;
    row[kColFilename] = folder + name;
    row[kColSegment] = fmt::sprintf("%d", nSegment);
    row[kColChannel] = channel;
    row[kColLength] = LengthText(0);
    if (header)
    {
        row[kColDesc] = header->Description;
        row[kColOutcue] = header->OutCue;
        row[kColAuthor] = header->Artist;
        row[kColLength] = LengthText(header->LengthInMS);
        row[kColStatus] = header->LengthInMS == 0 ? "MISSING - ZERO LENGTH" : "";
    }
    else if (pPlaceholderDescription)
    {
        row[kColDesc] = *pPlaceholderDescription;
        const std::string status = pPlaceholderStatus ? *pPlaceholderStatus : std::string();
        // "NOT READY" is used only when the placeholder has no status of its own and its ready
        // text is "0"; a given status is shown after "MISSING - ".
        row[kColStatus] = status.empty() && placeholderReady == "0" ? "MISSING - NOT READY" : "MISSING - " + status;
    }
    else
        row[kColStatus] = "MISSING - FILE MISSING";
    // The row count itself is allowed and appends. Anything outside is pulled to the nearer end,
    // so a caller may pass a position without checking it.
    const int at = std::clamp(nRow, 0, GetRowCount());
    m_rows.insert(m_rows.begin() + at, row);
    // Keeps the selection on the same item: with row 2 selected, an insert at 2 or above pushes
    // that item to row 3.
    if (m_nSelected >= at)
        ++m_nSelected;
    ChangedList();
    return true;
}

void CVideo3DeckEngine::InsertAfterSelection(const std::string& path, int nSegment)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    AddListItem(folder, name, m_nSelected >= 0 ? m_nSelected + 1 : GetRowCount(), nSegment, "A");
}

// The status text is the only link from a row to its deck: "2 Loaded" starts with '2', and '2' -
// '0' is 2. A status for deck use must therefore begin with the deck's digit. The topmost match
// wins, and -1 means none.
int CVideo3DeckEngine::FindListRowOfDeck(int nDeck) const
{
    for (int n = 0; n < GetRowCount(); ++n)
    {
        const std::string& status = m_rows[static_cast<size_t>(n)][kColStatus];
        if (!status.empty() && status[0] - '0' == nDeck)
            return n;
    }
    return -1;
}

// Returns 0 without a selection and also for the first row. Without a selection the outputs keep
// the values they had, so a caller can tell the cases apart by them or by GetSelectedRow. Outputs
// passed as null are skipped.
int CVideo3DeckEngine::GetSelectedItem(std::string* pFile, std::string* pChannel, int* pSegment) const
{
    if (m_nSelected < 0)
        return 0;
    const VIDEO_ROW& row = m_rows[static_cast<size_t>(m_nSelected)];
    if (pFile)
        *pFile = row[kColFilename];
    if (pChannel)
        *pChannel = row[kColChannel];
    if (pSegment)
        *pSegment = std::atoi(row[kColSegment].c_str());
    return m_nSelected;
}

void CVideo3DeckEngine::SelectFirstItem()
{
    SelectRow(GetRowCount() > 0 ? 0 : -1);
}

void CVideo3DeckEngine::SetRowStatus(int nRow, const std::string& text)
{
    // EjectDeck passes the result of FindListRowOfDeck straight in, so -1 has to be accepted and
    // ignored.
    if (nRow < 0 || nRow >= GetRowCount())
        return;
    m_rows[static_cast<size_t>(nRow)][kColStatus] = text;
    ChangedList();
}

// The name without folder and extension, then the deck's length: "C:\clips\a.mpg" at 65000 ms
// gives "a" and "00:01:05" on two lines. The length comes from the deck and not from the path, so
// CueDeck sets it first.
std::string CVideo3DeckEngine::BuildDeckLabel(int nDeck, const std::string& path) const
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    const int32_t length = Deck(nDeck).m_nLengthMS;
    return name + "\r\n" + fmt::sprintf("%02d:%02d:%02d", length / 3600000, (length / 60000) % 60, (length / 1000) % 60);
}

// An empty deck is cued at once. A deck that holds something is ejected first, and its new file is
// only noted for the timer step to cue, so on return the deck may still be empty with m_tLoadDue
// set.
void CVideo3DeckEngine::LoadDeck(int nDeck, const std::string& path, int nSegment)
{
    if (!IsConfigured(nDeck))
    {
        if (m_services.Message)
            m_services.Message(kNotEnabledText, "Error");
        return;
    }
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    // A newer load replaces one that is still waiting, together with the row it would have marked.
    deck.m_tLoadDue = 0;
    deck.m_nPendingRow = -1;
    if (deck.m_nState != DECK_EMPTY)
    {
        // Taking the deck for the new file is no end of play: no automatic load follows. The
        // server needs a moment after the stop before it takes the new cue: the step sends it.
        const bool bAutoLoad = deck.m_bAutoLoad;
        deck.m_bAutoLoad = false;
        // Must come before the pending fields are filled, since EjectDeck clears m_tLoadDue and
        // m_nPendingRow.
        EjectDeck(nDeck);
        deck.m_bAutoLoad = bAutoLoad;
        deck.m_strLoadPath = path;
        deck.m_strPendingPath = path;
        deck.m_nPendingSegment = nSegment;
        deck.m_tLoadDue = Now() + kReloadWaitMs;
        return;
    }
    CueDeck(nDeck, path, nSegment);
}

// Expects an empty deck. It sends the cue through QueueBuffer or QueueRecordBuffer and then judges
// the outcome by the deck's state: still DECK_EMPTY means that nothing was cued. Only after a
// successful cue are the label, the In and Out points and the load order set.
void CVideo3DeckEngine::CueDeck(int nDeck, const std::string& path, int nSegment)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    deck.m_strLoadPath = path;
    auto header = Header(path, 5000);
    std::string description;
    std::string outCue;
    int64_t nSegmentStart = 0;
    // Used for the In and Out captions when the file has no header; the value is in thousandths of
    // a frame per second.
    int nFrameRate = 29970;
    if (header)
    {
        deck.m_nLengthMS = static_cast<int32_t>(header->LengthInMS);
        description = header->Description;
        outCue = header->OutCue;
        // Guards the array access: a segment number outside the header's range takes the start of
        // segment 0.
        const int n = nSegment >= 0 && nSegment < CAudioFileHeader::kSegmentCount ? nSegment : 0;
        nSegmentStart = header->Segments[static_cast<size_t>(n)].SegmentStartInMS;
        nFrameRate = header->FrameRateX1000;
    }
    else
        deck.m_nLengthMS = 0;
    deck.m_strLoadPath = path;
    if (header)
        deck.m_nLengthMS = static_cast<int32_t>(header->LengthInMS);
    deck.m_nCurrentOffsetMS = 0;
    deck.m_tOffsetTick = 0;
    // Drops a seek restart left from the previous file, which would otherwise cue this deck again
    // at an old position.
    deck.m_tSeekDue = 0;
    if (deck.m_bRecordMode)
    {
        QueueRecordBuffer(nDeck, path);
        deck.m_nSegment = 0;
    }
    else
    {
        QueueBuffer(nDeck, path, nSegment, static_cast<int32_t>(nSegmentStart));
        deck.m_nSegment = nSegment;
    }
    if (deck.m_nState == DECK_EMPTY)
    {
        // Nothing was cued (no header, or the server was not reached): the deck stays empty and
        // free for the next load.
        deck.m_strCuedFile.clear();
        deck.m_strDisplayText.clear();
        deck.m_nDisplayColour = kDeckColourEmpty;
        deck.m_bPlayEnabled = deck.m_bEjectEnabled = deck.m_bStopEnabled = false;
        deck.m_bLoadEnabled = deck.m_bHotLoadEnabled = true;
        deck.m_nLengthMS = 0;
        deck.m_nLoadOrder = -1;
        return;
    }
    deck.m_nDisplayColour = kDeckColourCued;
    deck.m_bPlayEnabled = deck.m_bEjectEnabled = true;
    deck.m_bLoadEnabled = deck.m_bHotLoadEnabled = false;
    // The label describes the file that the deck reports as cued, so its header replaces the texts
    // read from the requested path.
    if (const auto cued = Header(deck.m_strCuedFile, 5))
    {
        description = cued->Description;
        outCue = cued->OutCue;
    }
    deck.m_strDisplayText =
        BuildDeckLabel(nDeck, deck.m_strCuedFile) + "\r\n" + "Desc:" + description + "   " + outCue + "\r\n";
    // Playback begins at the segment's start, not at 0, so the position shown starts there too.
    deck.m_nPositionMS = static_cast<int32_t>(nSegmentStart);
    deck.m_nShownFrames = 0;
    deck.m_nShownPercent = 0;
    UpdateDeckTimers();
    // The counter only grows here, so a higher number means a later load; -1 marks a deck without
    // one.
    deck.m_nLoadOrder = ++m_nLoadCounter;
    deck.m_nInPointMS = 0;
    deck.m_nOutPointMS = deck.m_nLengthMS;
    deck.m_strInCaption = "In: " + FormatDuration(0, true, 0, true, nFrameRate);
    deck.m_strOutCaption = "Out: " + FormatDuration(deck.m_nLengthMS, true, 0, true, nFrameRate);
    // The deck takes its own copy of the setting as it is cued. Looping is offered only together
    // with keeping the last frame, so a loop left on is cleared when that is off.
    deck.m_bKeepLastFrame = m_bKeepLastFrame;
    deck.m_bLoopEnabled = deck.m_bKeepLastFrame;
    if (!deck.m_bKeepLastFrame)
        deck.m_bLoop = false;
}

// Loads the selected row, or the top one without a selection, and then moves the selection on so
// that repeated calls work down the list. An unconfigured deck gets a message; an empty list, a
// row without a file or a row meant for another deck is passed over silently, and the selection
// stays.
void CVideo3DeckEngine::LoadFromList(int nDeck, bool bAnyChannel)
{
    if (!IsConfigured(nDeck))
    {
        if (m_services.Message)
            m_services.Message(kNotEnabledText, "Error");
        return;
    }
    if (m_rows.empty())
        return;
    const int nRow = m_nSelected >= 0 ? m_nSelected : 0;
    const VIDEO_ROW& row = m_rows[static_cast<size_t>(nRow)];
    const std::string path = row[kColFilename];
    const int nChannelDeck = ChannelDeck(row[kColChannel]);
    const int nSegment = std::atoi(row[kColSegment].c_str());
    // A row with channel "2" is refused by decks 1 and 3 unless bAnyChannel is set; a row with
    // channel "A" is taken by any deck.
    if (path.empty() || (!bAnyChannel && nChannelDeck != 0 && nChannelDeck != nDeck))
        return;
    // LoadDeck returns no result, so its outcome is read from the deck: a set m_tLoadDue means
    // that the cue is still to come and the row is remembered until then.
    LoadDeck(nDeck, path, nSegment);
    // Only a row the deck took shows it; a row whose file could not be cued keeps its status.
    if (Deck(nDeck).m_tLoadDue != 0)
        Deck(nDeck).m_nPendingRow = nRow;
    else if (Deck(nDeck).m_nState != DECK_EMPTY)
        SetRowStatus(nRow, fmt::sprintf("%d Loaded", nDeck));
    // Wraps to the top after the last row, and moves on even when the file could not be cued.
    SelectRow(nRow + 1 < GetRowCount() ? nRow + 1 : 0);
}

// The folder must end with a separator, because both the search pattern and the file names are
// appended to it directly. Subfolders are not entered.
void CVideo3DeckEngine::LoadFromDirectory(const std::string& folder)
{
    CFileFind finder;
    std::vector<std::string> names;
    bool bMore = finder.FindFile(folder + "*.*");
    while (bMore)
    {
        // FindNextFile makes the next match current and tells whether another one follows. It has
        // to run before the name is read, and the last file is still handled after it returns
        // false.
        bMore = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory() || SkippedInFolderLoad(finder.GetFileName()))
            continue;
        names.push_back(finder.GetFileName());
    }
    // Each name goes in at the top, so the list shows them in the reverse of the order found: a,
    // b, c ends up as c, b, a above the old rows.
    for (const std::string& name : names)
        AddListItem(folder, name, 0, 0, "A");
}

// Stops the deck, resets it to empty, marks its row and, if its automatic load is on, schedules
// the next one. Callers that want no follow-up load, such as LoadDeck and ResetRundown, switch
// m_bAutoLoad off around the call.
void CVideo3DeckEngine::EjectDeck(int nDeck)
{
    tagVIDEO_DECK_STRUCT& deck = Deck(nDeck);
    const int64_t now = Now();
    m_tLastEject = now;
    // Cancels a waiting seek restart, play or load, so that no later step starts something on the
    // ejected deck.
    deck.m_tSeekDue = 0;
    deck.m_bPlayAfterSeek = false;
    deck.m_tLoadDue = 0;
    deck.m_nPendingRow = -1;
    StopDeck(nDeck);
    deck.m_bPlayIssued = false;
    deck.m_nState = DECK_EJECTING;
    deck.m_nDisplayColour = kDeckColourEjecting;
    if (m_services.bNotepadPlayer && m_services.PulseOutput)
    {
        m_services.PulseOutput(deck.m_nStopChannel, 500);
        m_services.PulseOutput(deck.m_nEjectChannel, 500);
    }
    deck.m_strCuedFile.clear();
    deck.m_strDisplayText.clear();
    deck.m_nDisplayColour = kDeckColourEmpty;
    deck.m_bPlayEnabled = deck.m_bEjectEnabled = deck.m_bStopEnabled = false;
    deck.m_bLoadEnabled = deck.m_bHotLoadEnabled = true;
    deck.m_bLoopEnabled = m_bKeepLastFrame;
    deck.m_nLengthMS = 0;
    deck.m_nPositionMS = 0;
    deck.m_nShownPercent = 0;
    deck.m_nPositionFrames = 0;
    deck.m_nState = DECK_EMPTY;
    deck.m_nLoadOrder = -1;
    // The row is found by the deck digit in its status; writing "Ejected" removes that digit and
    // so frees the row from the deck.
    SetRowStatus(FindListRowOfDeck(nDeck), "Ejected");
    if (deck.m_bAutoLoad)
    {
        // There is one slot for all decks: a second eject before the delay is over takes the place
        // of the first.
        m_nAutoLoadDeck = nDeck;
        m_tAutoLoadDue = now + kAutoLoadDelayMs;
    }
}

void CVideo3DeckEngine::ResetRundown()
{
    for (int n = 1; n <= 3; ++n)
    {
        tagVIDEO_DECK_STRUCT& deck = Deck(n);
        const bool bAutoLoad = deck.m_bAutoLoad;
        // Off during the eject, so that clearing the decks does not load the list into them again;
        // the operator's choice is put back afterwards.
        deck.m_bAutoLoad = false;
        EjectDeck(n);
        deck.m_bAutoLoad = bAutoLoad;
    }
    SelectFirstItem();
}

// nTo is the row to insert before, counted while the item is still in its old place; a value
// outside the list means the end. In A B C D, moving 0 to 3 gives B C A D with row 2 selected, and
// moving 3 to 1 gives A D B C with row 1 selected.
void CVideo3DeckEngine::MoveDraggedItem(int nFrom, int nTo)
{
    if (nFrom < 0 || nFrom >= GetRowCount())
        return;
    if (nTo < 0 || nTo > GetRowCount())
        nTo = GetRowCount();
    // A copy and not a reference, since the insert may move the vector's storage.
    VIDEO_ROW copy = m_rows[static_cast<size_t>(nFrom)];
    copy[kColStatus].clear();
    m_rows.insert(m_rows.begin() + nTo, copy);
    // An insert at or above the old place has pushed the original down by one, so it is erased at
    // nFrom + 1.
    m_rows.erase(m_rows.begin() + (nTo <= nFrom ? nFrom + 1 : nFrom));
    m_nSelected = nTo <= nFrom ? nTo : nTo - 1;
    ChangedList();
}

void CVideo3DeckEngine::MoveItemDown()
{
    if (m_nSelected < 0 || m_nSelected + 1 >= GetRowCount())
        return;
    auto& a = m_rows[static_cast<size_t>(m_nSelected)];
    auto& b = m_rows[static_cast<size_t>(m_nSelected + 1)];
    // Stops before the status column, so the statuses stay at their positions while the other nine
    // columns change places. The selection follows the item.
    for (int k = 0; k < kColStatus; ++k)
        std::swap(a[static_cast<size_t>(k)], b[static_cast<size_t>(k)]);
    ++m_nSelected;
    ChangedList();
}

void CVideo3DeckEngine::MoveItemUp()
{
    if (m_nSelected <= 0)
        return;
    auto& a = m_rows[static_cast<size_t>(m_nSelected)];
    auto& b = m_rows[static_cast<size_t>(m_nSelected - 1)];
    for (int k = 0; k < kColStatus; ++k)
        std::swap(a[static_cast<size_t>(k)], b[static_cast<size_t>(k)]);
    --m_nSelected;
    ChangedList();
}

void CVideo3DeckEngine::MoveSelection(int nDelta)
{
    // Needed before the clamp, whose upper bound would be -1 for an empty list and thus below the
    // lower one.
    if (m_rows.empty())
        return;
    // Without a selection the count starts from -1, so a step of +1 selects the first row.
    SelectRow(std::clamp(m_nSelected + nDelta, 0, GetRowCount() - 1));
}

// Only the list is emptied; the decks keep what they hold.
void CVideo3DeckEngine::ClearList()
{
    m_rows.clear();
    m_nSelected = -1;
    ChangedList();
}

bool CVideo3DeckEngine::AnyAutoLoad() const
{
    return Deck(1).m_bAutoLoad || Deck(2).m_bAutoLoad || Deck(3).m_bAutoLoad;
}

// Refused while automatic load is on for any deck, or when no deck was chosen.
void CVideo3DeckEngine::LoadFromDoubleClick(int nRow, int nDeck)
{
    if (AnyAutoLoad() || nDeck < 1 || nDeck > 3)
        return;
    SelectRow(nRow);
    LoadFromList(nDeck, false);
    // LoadFromList does not move the selection when it passes over the row, so the step to the
    // next one is made here as well. After the last row its wrap to the top stands.
    if (nRow + 1 < GetRowCount())
        SelectRow(nRow + 1);
}

// Loads the selected row, so the dragged row must be the selected one. A playing deck refuses the
// drop, while a deck in another state that holds a file is ejected by LoadDeck first.
void CVideo3DeckEngine::DropOnDeck(int nDeck)
{
    if (nDeck < 1 || nDeck > 3 || Deck(nDeck).m_nState == DECK_PLAYING)
        return;
    LoadFromList(nDeck, false);
}
