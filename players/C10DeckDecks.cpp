/*
 * Loads, cues, ejects, selects and drags the cuts held in m_aDecks, and sends a numbered action to
 * the method that does it. Loading funnels into LoadDeck, which settles the file to play, may
 * start a temp copy, fills the deck from the cut's header and sets its state. Methods that change
 * a deck's cue number or state leave the numbering loose and then call RenumberCues, which closes
 * the gaps, so that call has to follow such a change. Operator commands mostly finish with
 * SaveSettings and Repaint, while LoadDeck leaves saving to its callers.
 */
#include "players/C10DeckModel.h"

#include "audio/CAudioFileHeader.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "core/CTimers.h"
#include "core/PathText.h"
#include "players/RotationCut.h"
#include "players/TenDeckText.h"

#include <fmt/format.h>

namespace
{
constexpr const char* kCantLoad = "Can't load a deck that is already active.";
constexpr const char* kCantLoadCaption = "Can't Load Deck";
constexpr const char* kCantEject = "Can't eject a deck that is already active.";
constexpr const char* kCantDrag = "Can't Drag";

std::string LowerExtension(const std::string& path)
{
    const size_t nSlash = path.find_last_of("\\/");
    const size_t nDot = path.rfind('.');
    // A dot before the last slash is part of a folder name, so such a path counts as having no
    // extension.
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        return std::string();
    std::string extension = path.substr(nDot);
    // Only A to Z are folded, whatever the locale; the dot stays in the result, so callers compare
    // with ".rot" and not "rot".
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension;
}

bool HasExtensionAfterSlash(const std::string& path)
{
    const size_t nSlash = path.find_last_of("\\/");
    const size_t nDot = path.rfind('.');
    return nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash);
}

std::string WithoutExtension(const std::string& path)
{
    const size_t nSlash = path.find_last_of("\\/");
    const size_t nDot = path.rfind('.');
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        return path;
    return path.substr(0, nDot);
}

} // namespace

C10DeckModel::ROTATION_ANSWER C10DeckModel::AskRotationEngine(const std::string& name, bool bAllowRotations,
                                                              bool bAdvance)
{
    CPlayRotationEngine* pEngine = m_services.pRotationEngine;
    if (!pEngine)
        return ROTATION_ANSWER();
    // The Now service, when set, replaces the system clock for the start and stop date check.
    const CTime now = m_services.Now ? m_services.Now() : CTime::GetCurrentTime();
    return LookUpRotationCut(*pEngine, m_services.strDefaultPlayPath, name, m_services.bObeyStartAndStopDates, now,
                             bAllowRotations, bAdvance);
}

std::string C10DeckModel::DateWarning(const HeaderPtr& header) const
{
    std::string text = "Warning - This cut has an invalid start and/or stop date and/or time\nand probably should not "
                       "be played over the air.\n\nPlease use care in playing this cut.\n";
    if (header)
        text += "\nStart date: " + header->StartDate + "\nStop date: " + header->StopDate;
    return text;
}

void C10DeckModel::FillHeaderFields(tagDECK& deck, const HeaderPtr& header)
{
    if (!header)
    {
        // A null header blanks the fields, so a deck does not go on showing the length, artist or
        // dates of the cut it held before.
        deck.nLengthSeconds = 0;
        deck.nLengthMs = 0;
        deck.strDescription.clear();
        deck.strLengthText = "00:00:00";
        deck.strOutCue.clear();
        deck.strArtist.clear();
        deck.strStartDate.clear();
        deck.strStopDate.clear();
        deck.nIntroType = deck.nIntroMs = deck.nOutroType = deck.nOutroMs = 0;
        return;
    }
    deck.nLengthMs = header->LengthInMS;
    // Rounds to the nearest second: 29,499 ms gives 29 and 29,500 ms gives 30.
    deck.nLengthSeconds = static_cast<int>((header->LengthInMS + 500) / 1000);
    deck.strDescription = header->Description;
    const int s = deck.nLengthSeconds;
    // 3,725 seconds become 01:02:05: one hour, 62 minutes modulo 60, and 5 seconds left over.
    deck.strLengthText = fmt::format("{:02d}:{:02d}:{:02d}", s / 3600, s / 60 % 60, s % 60);
    deck.strOutCue = header->OutCue;
    deck.strArtist = header->Artist;
    deck.strStartDate = header->StartDate;
    deck.strStopDate = header->StopDate;
    deck.nIntroType = header->IntroType;
    deck.nIntroMs = header->IntroMs;
    deck.nOutroType = header->OutroType;
    deck.nOutroMs = header->OutroMs;
}

// Returns 1 once the deck holds the cut and 0 when it is left as it was. An empty strSource means
// strFile is a plain cut and is taken without asking the rotation engine; otherwise the engine
// decides what strFile stands for. bQuiet silences the date and not-found messages, but not the
// one for an active deck.
int C10DeckModel::LoadDeck(int nDeck, const std::string& strFile, const std::string& strSource, int bCue, int bQuiet)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return 0;
    tagDECK& deck = m_aDecks[static_cast<size_t>(nDeck)];
    if (IsActive(deck.nState))
    {
        Message(kCantLoad, kCantLoadCaption, MessageIcon::Error);
        // The refusal still renumbers and repaints, so the cue numbers on screen are in order on
        // this path too.
        RenumberCues();
        Repaint();
        return 0;
    }
    std::string rotation;
    std::string path = strFile;
    HeaderPtr header;
    if (strSource.empty())
    {
        // Nothing here stops a load when the header is missing: the deck takes the name, and only
        // the temp copy is skipped.
        header = GetCutHeader(path, 10);
    }
    else
    {
        const std::string extension = LowerExtension(path);
        // These extensions name a list, so the path is remembered as the rotation even when the
        // first pass below already brings back a cut.
        if (extension == ".rot" || extension == ".rpl" || extension == ".txt")
            rotation = path;
        // The first pass looks for the cut itself; only when nothing playable comes back is the
        // path taken as a rotation list or script.
        ROTATION_ANSWER answer = AskRotationEngine(path, false, true);
        if (!answer.nFound || !answer.pHeader)
        {
            answer = AskRotationEngine(path, true, true);
            if (answer.nFound && answer.pHeader)
                rotation = path;
        }
        if (answer.nFound && answer.pHeader)
        {
            // From here path is the cut the engine picked, no longer the name passed in; the
            // list's own name lives on in rotation and strSource.
            path = answer.strCut;
            header = answer.pHeader;
        }
        else if (answer.nExists && answer.nInvalid)
        {
            // A cut outside its dates still loads as it was given, with a warning the operator
            // cannot miss.
            if (!bQuiet)
                Message(DateWarning(answer.pHeader), "Warning", MessageIcon::Exclamation);
            header = answer.pHeader;
        }
        else
        {
            if (!bQuiet)
                Message("Can't find a playable file.\nNothing will be loaded.", "Error", MessageIcon::Error);
            RenumberCues();
            Repaint();
            return 0;
        }
    }
    // A plain cut gets its own path as source. LoadNextUpRotation relies on this: equal strSource
    // and strFile mean there is no rotation to advance.
    const std::string source = strSource.empty() ? path : strSource;
    const std::string& temp = m_services.strAudioTempPathOnAir;
    // The cache answers a missing file with an empty header: nothing to copy then.
    const bool bHeader = header && header->LengthInMS > 0;
    // A path that already begins with the temp folder is not copied onto itself. The comparison is
    // case-sensitive.
    if (m_services.bPlayFromTempPathOnAir && bHeader && !temp.empty() && path.compare(0, temp.size(), temp) != 0 &&
        m_services.CopyFileOnThread)
        m_services.CopyFileOnThread(path, temp + TenDeckDisplayName(path));

    deck.strRotationFile = rotation;
    deck.strFile = path;
    deck.strSource = source;
    deck.strDisplayName = TenDeckDisplayName(path);
    // The fields come from a fresh lookup rather than from the header found above, which only
    // decides about the copy; GetCutHeader looks at the temp copy first when that mode is on.
    FillHeaderFields(deck, GetCutHeader(path, 90));
    deck.nState = bCue ? DECK_CUED : DECK_LOADED;
    // kCueLast is a placeholder for the end of the queue; RenumberCues below turns it into the
    // next number in line.
    deck.nCueNumber = bCue ? kCueLast : 0;
    RenumberCues();
    Repaint();
    return 1;
}

// Closes the gaps in the cue numbers while keeping their order. Waiting decks are numbered from 2,
// because 1 belongs to the deck that is playing or paused, and 0 means not cued. With a stopped
// deck still at cue 1 and others at 2 and 4, the first becomes 2, the second 3, and the third
// stays at 4. Decks sharing a number are told apart by their place in m_aDecks.
void C10DeckModel::RenumberCues()
{
    // The marks keep a deck from being numbered twice: one moved from 2 to 3 would otherwise be
    // met again when the loop reaches 3.
    for (tagDECK& deck : m_aDecks)
        deck.nRenumberMark = 0;
    int nNext = 2;
    // A paused deck holds cue 1 as well: re-cueing it would start it again from its beginning.
    for (tagDECK& deck : m_aDecks)
        if (deck.nCueNumber == 1 && deck.nState != DECK_PLAYING && deck.nState != DECK_PAUSED)
        {
            deck.nCueNumber = 2;
            deck.nState = DECK_CUED;
            deck.nRenumberMark = 1;
            ++nNext;
            Repaint();
        }
    // Only numbers 2 to 11 are visited, so a cue number outside that range is left as it stands.
    for (int nCue = 2; nCue <= 11; ++nCue)
        for (tagDECK& deck : m_aDecks)
        {
            if (deck.nRenumberMark || deck.nCueNumber != nCue)
                continue;
            if (nCue != nNext)
            {
                deck.nCueNumber = nNext;
                deck.nState = DECK_CUED;
                Repaint();
            }
            deck.nRenumberMark = 1;
            ++nNext;
        }
}

void C10DeckModel::EjectDeck(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    // The deck becomes the selected one even when the eject is then refused or there is nothing to
    // eject, so callers that want another selection must set it afterwards.
    m_nSelectedDeck = nDeck;
    tagDECK& deck = m_aDecks[static_cast<size_t>(nDeck)];
    if (deck.nState < DECK_LOADED || deck.nState > DECK_STOPPED)
        return;
    if (deck.nState == DECK_PLAYING || deck.nState == DECK_PAUSED)
    {
        Message(kCantEject, "Can't Eject Deck", MessageIcon::Error);
        return;
    }
    deck.nState = DECK_EJECTED;
    deck.nCueNumber = 0;
    deck.strOutCue.clear();
    deck.strArtist.clear();
    // An empty display name is what BeginDeckDrag takes as the sign of an empty deck.
    deck.strDisplayName.clear();
    deck.strFile.clear();
    deck.strRotationFile.clear();
    deck.strDescription.clear();
    deck.nLengthSeconds = 0;
    deck.nIntroMs = 0;
    deck.nOutroMs = 0;
    deck.nChannel = 0;
    RenumberCues();
    SaveSettings();
    Repaint();
}

void C10DeckModel::EjectAll()
{
    // The whole set is checked before the first eject, so one playing or paused deck leaves them
    // all loaded instead of half of them gone.
    for (const tagDECK& deck : m_aDecks)
        if (deck.nState == DECK_PLAYING || deck.nState == DECK_PAUSED)
        {
            Message(kCantEject, "Can't Eject Deck", MessageIcon::Error);
            return;
        }
    for (int i = 0; i < kTenDeckCount; ++i)
        EjectDeck(i);
    RenumberCues();
    SaveSettings();
    Repaint();
}

void C10DeckModel::SelectDeck(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    m_nSelectedDeck = nDeck;
    // The deck's information stays up until this tick value. The cast makes the addition 64 bits
    // wide.
    m_llInfoUntilMs = static_cast<int64_t>(Tick()) + m_llPresetDisplayMs;
    m_nInfoMode = 2;
    Repaint();
}

void C10DeckModel::SelectNextDeck()
{
    m_nSelectedDeck = (m_nSelectedDeck + 1) % kTenDeckCount;
    Repaint();
}

void C10DeckModel::SelectPreviousDeck()
{
    // The count is added first because -1 % n is negative in C++; from deck 0 this gives the last
    // deck.
    m_nSelectedDeck = (m_nSelectedDeck + kTenDeckCount - 1) % kTenDeckCount;
    Repaint();
}

void C10DeckModel::SetDeckLoaded(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    m_nSelectedDeck = nDeck;
    tagDECK& deck = m_aDecks[static_cast<size_t>(nDeck)];
    // The engine is stopped before the state is changed, since the test depends on the deck still
    // being marked as playing or paused.
    if (deck.nState == DECK_PLAYING || deck.nState == DECK_PAUSED)
        StopDeckEngine();
    // An ejected deck falls outside this range and stays ejected, so an empty deck cannot be
    // turned into a loaded one.
    if (deck.nState >= DECK_CUED && deck.nState <= DECK_STOPPED)
    {
        deck.nState = DECK_LOADED;
        deck.nCueNumber = 0;
    }
    RenumberCues();
    SaveSettings();
    Repaint();
}

void C10DeckModel::ResetAllToLoaded()
{
    for (tagDECK& deck : m_aDecks)
    {
        if (deck.nState == DECK_PLAYING || deck.nState == DECK_PAUSED)
            StopDeckEngine();
        if (deck.nState >= DECK_CUED && deck.nState <= DECK_STOPPED)
        {
            deck.nState = DECK_LOADED;
            deck.nCueNumber = 0;
        }
    }
    RenumberCues();
    SaveSettings();
    Repaint();
}

void C10DeckModel::StackDeck(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    m_nSelectedDeck = nDeck;
    ToggleStacked(m_aDecks[static_cast<size_t>(nDeck)]);
    RenumberCues();
    SaveSettings();
    Repaint();
}

// Moves a deck into or out of the cue queue and tells whether it changed. Playing, paused and
// ejected decks are left alone. The caller has to run RenumberCues afterwards, as a newly cued
// deck only carries kCueLast and a removed one leaves a gap.
bool C10DeckModel::ToggleStacked(tagDECK& deck)
{
    if (deck.nState == DECK_LOADED || deck.nState == DECK_PLAYED || deck.nState == DECK_STOPPED)
    {
        deck.nCueNumber = kCueLast;
        deck.nState = DECK_CUED;
        return true;
    }
    if (deck.nState == DECK_CUED)
    {
        deck.nCueNumber = 0;
        deck.nState = DECK_LOADED;
        return true;
    }
    return false;
}

std::string C10DeckModel::NewSource(const std::string& source, const std::string& cut)
{
    if (HasExtensionAfterSlash(source))
        return CompareNoCase(source, cut) != 0 ? source : std::string();
    return CompareNoCase(source, WithoutExtension(cut)) != 0 ? source : std::string();
}

void C10DeckModel::LoadNextUpRotation(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    const tagDECK& deck = m_aDecks[static_cast<size_t>(nDeck)];
    if (deck.strSource.empty() || deck.strSource == deck.strFile)
        return;
    const ROTATION_ANSWER answer = AskRotationEngine(deck.strSource, true, true);
    // NewSource returns a string of its own, so LoadDeck can overwrite the deck's strSource while
    // still using the argument.
    LoadDeck(nDeck, answer.strCut, NewSource(deck.strSource, answer.strCut), 0, 0);
    SaveSettings();
}

void C10DeckModel::ChooseAndLoadDeck(int nDeck, bool bFromAction)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    CTimers timers;
    timers.SetReportFile(m_strTimerLogFile);
    if (bFromAction)
    {
        timers.Start();
        timers.AddReportLine("DeckLoad:\n");
        m_nSelectedDeck = nDeck;
    }
    // Checked before the chooser opens, so the operator does not pick a file only to have it
    // refused.
    if (IsActive(m_aDecks[static_cast<size_t>(nDeck)].nState))
    {
        Message(kCantLoad, kCantLoadCaption, MessageIcon::Error);
        if (!bFromAction)
            SaveSettings();
        return;
    }
    std::string file, rotation;
    if (!ChooseCut(file, rotation, nullptr, nullptr, 1))
        return;
    // Marked once the chooser has closed, so the time spent in the dialog stays apart from the
    // load and save between marks 0 and 1.
    timers.Mark(0);
    LoadDeck(nDeck, file, rotation, 0, 0);
    SaveSettings();
    timers.Mark(1);
    if (bFromAction && !m_strTimerLogFile.empty())
    {
        timers.Mark(2);
        timers.GetReport();
        timers.AppendReport();
    }
}

bool C10DeckModel::BeginDeckDrag(int nDeck, int bMouse)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return false;
    if (!bMouse)
    {
        Message("You can't drag using the keyboard.", kCantDrag, MessageIcon::Error);
        return false;
    }
    if (m_aDecks[static_cast<size_t>(nDeck)].strDisplayName.empty())
    {
        Message("You can't drag an empty deck.", kCantDrag, MessageIcon::Error);
        return false;
    }
    m_bDragging = true;
    m_nDragSource = nDeck;
    // Selecting the dragged deck also brings up its information.
    SelectDeck(nDeck);
    if (m_services.CaptureMouse)
        m_services.CaptureMouse(true);
    return true;
}

int C10DeckModel::DeckAtPoint(int x, int y) const
{
    // Right and bottom edges are outside: with left 10 and right 20, x 19 hits and x 20 does not,
    // so two touching rectangles never claim the same point.
    const auto contains = [x, y](const RECT& rc) { return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom; };
    for (int i = 0; i < kTenDeckCount; ++i)
    {
        const tagDECK& deck = m_aDecks[static_cast<size_t>(i)];
        if (contains(deck.rcDeck) || contains(deck.rcNumber))
            return i;
    }
    return -1;
}

void C10DeckModel::DropDeck(int x, int y)
{
    if (!m_bDragging)
        return;
    // The mouse is let go and the drag ended before DropOnDeck, which may put up a message.
    if (m_services.CaptureMouse)
        m_services.CaptureMouse(false);
    m_bDragging = false;
    DropOnDeck(DeckAtPoint(x, y));
}

void C10DeckModel::DropOnDeck(int nTarget)
{
    if (nTarget < 0 || nTarget >= kTenDeckCount)
    {
        Message("We are not over a valid deck, so we can't drop here.", kCantDrag, MessageIcon::Error);
        return;
    }
    const int nSource = m_nDragSource;
    if (nTarget == nSource || nSource < 0 || nSource >= kTenDeckCount)
        return;
    const tagDECK& target = m_aDecks[static_cast<size_t>(nTarget)];
    if (target.nState == DECK_PLAYING)
    {
        Message("We can't drop onto a playing deck.", kCantDrag, MessageIcon::Error);
        return;
    }
    if (target.nState == DECK_CUED || target.nState == DECK_PAUSED)
    {
        Message("Can't drop onto a deck that is already active.", kCantLoadCaption, MessageIcon::Error);
        return;
    }
    const tagDECK source = m_aDecks[static_cast<size_t>(nSource)];
    // The source name goes along only when the deck holds a rotation; otherwise the empty string
    // makes this a plain load. The load comes before the eject, so a refused load leaves the
    // dragged deck as it was.
    if (LoadDeck(nTarget, source.strFile, source.strRotationFile.empty() ? std::string() : source.strSource, 0, 1))
    {
        EjectDeck(nSource);
        // EjectDeck has just selected the source deck, so the target must be selected after it.
        SelectDeck(nTarget);
    }
}

void C10DeckModel::ShowDeckInfo(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    tagDECK& deck = m_aDecks[static_cast<size_t>(nDeck)];
    if (deck.nState == DECK_PLAYING || deck.nState == DECK_PAUSED)
    {
        Message("Can't display the cuts info while it is playing.", "Deck Is Playing", MessageIcon::Error);
        return;
    }
    if (m_services.EditCutInfo)
        m_services.EditCutInfo(deck.strFile);
    // The header is read again because the editor may have changed the fields the deck shows. A
    // deck without a file gets blank fields.
    FillHeaderFields(deck, GetCutHeader(deck.strFile, 10));
    Repaint();
}

bool C10DeckModel::UpdateDeckInfoCommand(int nDeck) const
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return false;
    const tagDECK& deck = m_aDecks[static_cast<size_t>(nDeck)];
    // A deck marked as playing blocks the command only while the decks are running.
    return !deck.strFile.empty() && !(m_bDecksRunning && deck.nState == DECK_PLAYING);
}

// Range checks are left to the methods called. bMouse matters only for dragging, which the
// keyboard cannot do, and the fade takes no deck number. An unknown action does nothing.
void C10DeckModel::DoDeckAction(int nDeck, int nAction, int bMouse)
{
    switch (nAction)
    {
    case DECK_ACTION_SELECT: SelectDeck(nDeck); break;
    case DECK_ACTION_PLAY_WITH_STACKING: PlayWithStacking(nDeck); break;
    case DECK_ACTION_INSTANT_PLAY: InstantPlay(nDeck); break;
    case DECK_ACTION_STACK: StackDeck(nDeck); break;
    case DECK_ACTION_LOAD_FROM_IMPORT: LoadFromImport(nDeck); break;
    case DECK_ACTION_LOAD: ChooseAndLoadDeck(nDeck, true); break;
    case DECK_ACTION_SET_LOADED: SetDeckLoaded(nDeck); break;
    case DECK_ACTION_EJECT: EjectDeck(nDeck); break;
    case DECK_ACTION_LOAD_NEXT_UP_ROTATION: LoadNextUpRotation(nDeck); break;
    case DECK_ACTION_DRAG_AND_DROP: BeginDeckDrag(nDeck, bMouse); break;
    case DECK_ACTION_FADE_TO_STOP: FadeDecksToStop(); break;
    default: break;
    }
}
