// The console's editing: the armed actions and the buttons that arm them, the line menu, the
// digit keys and the mouse's clicks and drags between line rows and presets.
#include "players/CMallowby2Model.h"

#include "audio/CAudioFileHeader.h"
#include "automation/deck/BulkEditLines.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/DeckClipboard.h"
#include "automation/IVoiceTrackSession.h"
#include "commands/CCommandPlayWave.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <new>

// One value shared by every instance of the class, so a macro picked in one console is offered
// first by the next chooser opened in another. It starts at 0 and changes only after a confirmed
// choice.
int CMallowby2Model::s_nLastMacro = 0;

namespace
{

constexpr int kLastLine = kPlaylistLines - 1;
// The line type that an armed macro inserts. The line built for it has to implement
// ICustomEntryLine, or the macro number is not stored in it.
constexpr int kTypeCustomLine = 29;
constexpr const char* kFinishFirst = "You must finish the current operation before trying to start anything else.";
constexpr const char* kNotActive = "Operation Not Allowed When Active";

bool IsLine(int nLine)
{
    return nLine >= 0 && nLine <= kLastLine;
}

bool EndsWithNoCase(const std::string& text, const std::string& end)
{
    // This test has to come first: with a text shorter than the ending, the subtraction below
    // would step in front of the text's first character.
    if (text.size() < end.size())
        return false;
    // For "NEWS.ROT" and ".rot" the comparison starts at offset 8 - 4 = 4. The casts to unsigned
    // char are needed because tolower is undefined for negative char values, which accented
    // letters can give.
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

bool IsRotationName(const std::string& name)
{
    // The answer picks the rule in ChooseSoundFile: a list needs a cart that is valid now, while a
    // plain file with bad dates only brings a warning.
    return EndsWithNoCase(name, ".rot") || EndsWithNoCase(name, ".rpl") || EndsWithNoCase(name, ".txt");
}

// Puts the deck's selection back when a command that moved it is done.
class CSelectionKeeper
{
public:
    explicit CSelectionKeeper(CMallowbyView* pDeck) : m_pDeck(pDeck), m_nLine(pDeck ? pDeck->FirstSelectedLine() : 0) {}
    ~CSelectionKeeper()
    {
        if (m_pDeck)
            m_pDeck->SelectLine(m_nLine);
    }
    // A copy would select the line a second time when it is destroyed, perhaps after a later
    // command has moved the selection on purpose.
    CSelectionKeeper(const CSelectionKeeper&) = delete;
    CSelectionKeeper& operator=(const CSelectionKeeper&) = delete;

private:
    CMallowbyView* m_pDeck;
    int m_nLine;
};

} // namespace

void CMallowby2Model::OnMacro()
{
    // The chooser works on a local copy, so a cancelled dialog leaves both the remembered macro
    // and the action armed before it untouched.
    int nMacro = s_nLastMacro;
    if (!m_services.ChooseMacro || !m_services.ChooseMacro(nMacro))
        return;
    m_nPendingMacro = s_nLastMacro = nMacro;
    m_nPendingAction = kArmMacro;
}

void CMallowby2Model::OnDelete()
{
    // The same button arms and disarms. Another armed action is kept, and the user is told to
    // finish it first.
    if (m_nPendingAction == kArmNone)
        m_nPendingAction = kArmDelete;
    else if (m_nPendingAction == kArmDelete)
        m_nPendingAction = kArmNone;
    else
        Message(kFinishFirst);
}

void CMallowby2Model::OnAudCue()
{
    // Unlike deletion and voice tracking, this replaces another armed action without a message.
    m_nPendingAction = m_nPendingAction == kArmAudCue ? kArmNone : kArmAudCue;
}

void CMallowby2Model::OnVoiceTrack()
{
    // Disarming is tested first, so the button can still cancel the action after the deck has
    // started in track mode.
    if (m_nPendingAction == kArmVoiceTrack)
        m_nPendingAction = kArmNone;
    else if (m_nPendingAction != kArmNone)
        Message(kFinishFirst);
    else if (IsDeckRunning() && m_bTrackMode)
        Message("You must either stop the deck, or unlock the edit and run cursors before doing this operation.");
    else
        m_nPendingAction = kArmVoiceTrack;
}

bool CMallowby2Model::ChooseSoundFile(int nFolder, bool bRememberFolder)
{
    // A reference, so that the assignment further down updates the remembered folder itself. The
    // index is not checked here; the caller has to pass a valid one.
    std::string& folder = m_strFolder[static_cast<size_t>(nFolder)];
    LIVEASSIST_FILE_CHOICE choice;
    choice.strTitle = "Please select the sound file to add:";
    choice.strDialogName = "DuroVevoda2Dlg";
    choice.strExtensions = m_services.strAudioTypes;
    choice.strFolder = folder;
    if (!m_services.ChooseSoundFile || !m_services.ChooseSoundFile(choice))
        return false;
    // The name is appended directly, so a separator is added if the chooser left it out:
    // "D:\Audio" and "a.wav" give "D:\Audio/a.wav". An empty folder stays empty, since a lone
    // separator would turn a relative name into one from the root.
    if (!choice.strFolder.empty() && choice.strFolder.back() != '/' && choice.strFolder.back() != '\\')
        choice.strFolder += '/';
    m_strPendingRotation = choice.strFolder + choice.strName;
    if (bRememberFolder)
        folder = choice.strFolder;
    // The chosen file itself is the fallback when there is no rotation engine or it resolves to
    // nothing.
    std::string path = m_strPendingRotation;
    std::shared_ptr<CAudioFileHeader> pHeader;
    // Without an engine these counts stay 0 and the header stays null. A rotation list is then
    // refused below, while a plain file is accepted without a date check.
    int nFound = 0, nValid = 0, nInvalid = 0;
    if (m_services.pRotationEngine)
    {
        const CTime now = m_services.Now ? m_services.Now() : CTime::GetCurrentTime();
        std::string resolved;
        // The last four characters, dot included for a three-letter type: "song.wav" gives ".wav".
        // The length test matters because on a shorter name the subtraction would wrap around and
        // substr would throw.
        std::string extension = choice.strName.size() >= 4 ? choice.strName.substr(choice.strName.size() - 4) : choice.strName;
        m_services.pRotationEngine->GetNextFile(choice.strFolder, choice.strName, !m_services.bObeyStartAndStopDates,
                                                &now, false, true, false, nullptr, &resolved, &pHeader, &nFound,
                                                &nValid, &nInvalid, nullptr, CPlayRotationEngine::kDefaultDepth,
                                                &extension);
        if (!resolved.empty())
            path = resolved;
    }
    if (IsRotationName(choice.strName))
    {
        // A list is of use only through the cart it yields, so one without a valid cart is refused
        // and nothing is armed.
        if (!nValid || !pHeader)
        {
            Message("There is no currently valid cart available in this rotation.\nNothing will be saved.");
            return false;
        }
    }
    else if (nInvalid)
    {
        if (!pHeader)
        {
            Message("There is no currently valid cart available.\nNothing will be saved.");
            return false;
        }
        // Only a warning: the cut is still accepted and armed after the user has seen its dates.
        Message("Warning - This cut has an invalid start and/or stop date and/or time\nand probably should not be "
                "played over the air.\n\nPlease use care in playing this cut.\n\nStart date: " +
                    pHeader->StartDate + "\nStop date: " + pHeader->StopDate,
                "Warning", LiveAssistIcon::Warning);
    }
    m_strPendingFile = path;
    // The rotation path is kept only when it led to another file. "x/a.wav" resolving to itself
    // leaves it empty, while "x/news.rot" resolving to "x/cut2.wav" keeps the list beside the cut,
    // and OnInsertItem passes both on to the preset.
    if (m_strPendingFile == m_strPendingRotation)
        m_strPendingRotation.clear();
    // The file now waits for a click or digit key on a line. A caller that uses it at once, as
    // OnInsertItem does, has to disarm it again.
    m_nPendingAction = kArmFile;
    return true;
}

bool CMallowby2Model::IsActiveItem(int nIndex, int nArea)
{
    // Only the line on air is protected; the other lines of a running deck can be edited. This is
    // a test with a side effect: it shows the message itself, so callers just return. Playlist()
    // cannot be null here, because IsDeckRunning is false without one.
    if (nArea == kAreaLine && IsDeckRunning() && Playlist()->m_nCurrentCommand == nIndex)
    {
        Message("This operation is not allowed on an active deck.", kNotActive, LiveAssistIcon::None);
        return true;
    }
    // The range test guards the array access, as the index comes straight from the mouse or menu.
    if (nArea == kAreaPreset && nIndex >= 0 && nIndex < kPresets && m_bPresetPlaying[static_cast<size_t>(nIndex)])
    {
        Message("This operation is not allowed on an active Preset.", kNotActive, LiveAssistIcon::None);
        return true;
    }
    return false;
}

void CMallowby2Model::AfterLinesEdited(int nLine)
{
    // Every edit that changed lines ends here, with the first line affected, since times are reset
    // from that line on. The modified flag is set after the save, so the save cannot leave it
    // cleared.
    CPlaylist* pPlaylist = Playlist();
    if (!pPlaylist)
        return;
    pPlaylist->ResetTimesFrom(nLine);
    m_bRepaintAll = true;
    pPlaylist->SaveToDefault();
    pPlaylist->m_bModified = 1;
    pPlaylist->OnEdited(nLine);
}

void CMallowby2Model::EditFileMetadata(const std::string& path)
{
    if (m_services.EditFileMetadata)
        m_services.EditFileMetadata(path);
}

std::string CMallowby2Model::GetLinePlayFile(int nLine)
{
    CPlaylist* pPlaylist = Playlist();
    CPlaylistCommand* pLine = pPlaylist ? pPlaylist->GetLine(nLine) : nullptr;
    // An empty result tells the caller to do nothing. A line that is not a play command gets a
    // message; a lookup that fills in no path returns empty silently.
    if (!pLine || !IsAudioPlayType(pLine->GetType()))
    {
        Message("You can not copy that command to a Preset button.\nOnly Play commands can be moved to Preset buttons.",
                "ERROR");
        return std::string();
    }
    std::string path;
    pLine->LookForFileHeader(nullptr, &path, nLine, false, false, true);
    return path;
}

// A new line of the type before the line; the hook fills it. False when the deck kept its lines.
static bool InsertBefore(CPlaylist& playlist, int nLine, int nType, const std::function<void(CPlaylistCommand&)>& fill)
{
    // The old line is kept only for comparison. If the same object still stands at this place
    // after the insertion, nothing new was put there, and running the hook would overwrite the
    // user's existing line.
    const CPlaylistCommand* pOld = playlist.GetLine(nLine);
    if (!playlist.InsertLine(nLine, nType, false, true))
        return false;
    CPlaylistCommand* pNew = playlist.GetLine(nLine);
    if (!pNew || pNew == pOld)
        return false;
    fill(*pNew);
    return true;
}

// A Play Wave line of a file before the line.
static bool InsertPlayWaveBefore(CPlaylist& playlist, int nLine, const std::string& file)
{
    // The hook runs before InsertBefore returns, so capturing the file by reference is sound.
    return InsertBefore(playlist, nLine, kTypePlayWave, [&file](CPlaylistCommand& line) {
        if (auto* pWave = dynamic_cast<CCommandPlayWave*>(&line))
            pWave->m_strFileName = file;
    });
}

void CMallowby2Model::ApplyPendingAction(int nLine)
{
    // An armed action is good for one use: it is cleared before any check, so it is also gone when
    // the line is refused or there is no deck.
    const int nAction = std::exchange(m_nPendingAction, kArmNone);
    CMallowbyView* pDeck = DeckView();
    if (!pDeck || !IsLine(nLine))
        return;
    CPlaylist& playlist = pDeck->Playlist();
    switch (nAction)
    {
    case kArmFile:
        // Tested at the click rather than when arming, because the deck may have started or moved
        // on to this line in between.
        if (IsActiveItem(nLine, kAreaLine))
            return;
        if (InsertPlayWaveBefore(playlist, nLine, m_strPendingFile))
            AfterLinesEdited(nLine);
        return;
    case kArmDelete:
    {
        if (playlist.m_bRunning && playlist.m_nCurrentCommand == nLine)
        {
            Message("You can't delete the line that is currently executing. \nPlease select a different line.");
            return;
        }
        const CSelectionKeeper keep(pDeck);
        // The deck's own deletion keeps its command locks.
        if (!pDeck->IsCommandLocked(playlist.GetLine(nLine)->GetType(), LOCK_GROUPING::Delete))
            playlist.GetLine(nLine)->LogEvent(nLine, fmt::sprintf("User is Deleting line %d.", nLine + 1), 1);
        // The log entry has to be written before this call, because afterwards another line may
        // stand at this index. DeleteDeckLine does its own saving and marking.
        DeleteDeckLine(*pDeck, nLine);
        return;
    }
    case kArmMacro:
        if (IsActiveItem(nLine, kAreaLine))
            return;
        if (InsertBefore(playlist, nLine, kTypeCustomLine, [this](CPlaylistCommand& line) {
                if (auto* pCustom = dynamic_cast<ICustomEntryLine*>(&line))
                    pCustom->SetCustomEntry(m_nPendingMacro);
            }))
            AfterLinesEdited(nLine);
        return;
    case kArmAudCue:
    {
        // This action edits the data of the audio file and leaves the playlist as it is, so
        // AfterLinesEdited is not called.
        if (IsActiveItem(nLine, kAreaLine))
            return;
        const std::string path = GetLinePlayFile(nLine);
        if (!path.empty())
            EditFileMetadata(path);
        return;
    }
    case kArmVoiceTrack:
    {
        if (IsActiveItem(nLine, kAreaLine))
            return;
        // OnVoiceTrack made the same test when arming, but the deck can have been started or
        // locked to the run cursor since then.
        if (playlist.m_bRunning && m_bTrackMode)
        {
            Message("This operation is not allowed when the playlist is\nactive and the edit cursor is lock to the run "
                    "cursor.",
                    "Operation Not Allowed When Locked", LiveAssistIcon::None);
            return;
        }
        const CSelectionKeeper keep(pDeck);
        // The session is given the deck but no line number, so the clicked line is selected first;
        // the keeper puts the user's selection back afterwards. The session is destroyed as soon
        // as OnVoiceTrack returns.
        pDeck->SelectLine(nLine);
        // Voice tracking comes from the recording tools; without them the action does nothing.
        if (m_services.NewVoiceTrackSession)
            if (std::unique_ptr<IVoiceTrackSession> pSession = m_services.NewVoiceTrackSession(*pDeck))
                pDeck->OnVoiceTrack(*pSession);
        return;
    }
    default: return;
    }
}

void CMallowby2Model::DeleteDeckLine(CMallowbyView& deck, int nLine)
{
    // The deck may refuse (a locked command, the running line): then nothing changed, and the
    // playlist is neither saved nor marked.
    const CPlaylistCommand* pBefore = deck.Playlist().GetLine(nLine);
    // First and last line are the same, so one line goes. Afterwards pBefore is only compared, not
    // followed, since its object may no longer exist.
    deck.DeleteLines(nLine, nLine);
    if (deck.Playlist().GetLine(nLine) != pBefore)
        AfterLinesEdited(nLine);
}

void CMallowby2Model::OnLineKey(int nDigit)
{
    // Digit 1 means the selected line itself: with index 10 selected, digit 3 acts on index 12. A
    // digit outside 1 to 9 or a line past the end does nothing and leaves the action armed,
    // because the check comes before ApplyPendingAction.
    const int nLine = SelectedLine() + nDigit - 1;
    if (nDigit >= 1 && nDigit <= 9 && nLine <= kLastLine)
        ApplyPendingAction(nLine);
}

bool CMallowby2Model::OnContextMenu(int nArea, int nIndex)
{
    // The target is stored even when no menu is shown, so a later menu command cannot act on an
    // item from an earlier click.
    m_nMenuArea = nArea;
    m_nMenuIndex = nIndex;
    return nArea == kAreaLine || nArea == kAreaPreset;
}

bool CMallowby2Model::CopyLineToClipboard(int nLine)
{
    CPlaylist* pPlaylist = Playlist();
    if (!pPlaylist || !m_services.SetClipboardBlock)
        return false;
    RecordBuffer block;
    // Running out of memory becomes a message and a false result, which keeps OnCutItem from
    // deleting a line that was never copied.
    try
    {
        block = DeckClipboard::BuildBlock(*pPlaylist, nLine, nLine);
    }
    catch (const std::bad_alloc&)
    {
        Message("Out of memory.", "Memory Failure");
        return false;
    }
    return m_services.SetClipboardBlock(block);
}

void CMallowby2Model::PasteLinesBefore(int nLine)
{
    // No result comes back, so callers run AfterLinesEdited whether or not anything was pasted.
    if (CMallowbyView* pDeck = DeckView())
        pDeck->PasteLines(true, nLine + 1, 0, 0, false, 0);
}

void CMallowby2Model::OnInsertItem()
{
    // Copied because the chooser below is modal: a change to the menu fields while it is open must
    // not redirect the insertion.
    const int nIndex = m_nMenuIndex;
    if (m_nMenuArea == kAreaPreset)
    {
        if (nIndex < 0 || nIndex >= kPresets || IsActiveItem(nIndex, kAreaPreset) || IsPresetChangeLocked(false))
            return;
        // A preset can start playing while the chooser is open, so it is tested again, this time
        // without a message.
        if (ChooseSoundFile(0, true) && !m_bPresetPlaying[static_cast<size_t>(nIndex)])
            AssignPreset(nIndex, m_strPendingFile, m_strPendingRotation);
        // ChooseSoundFile armed the file, but it has already been used here; left armed, it would
        // be inserted again by the next click on a line. An action armed earlier is dropped as
        // well, even on cancel.
        m_nPendingAction = kArmNone;
        return;
    }
    CMallowbyView* pDeck = DeckView();
    if (m_nMenuArea != kAreaLine || !pDeck || !IsLine(nIndex) || IsActiveItem(nIndex, kAreaLine))
        return;
    const CSelectionKeeper keep(pDeck);
    // The chooser is modal and the deck runs on meanwhile: the line is tested again after it.
    if (ChooseSoundFile(0, true) && !IsActiveItem(nIndex, kAreaLine))
    {
        if (InsertPlayWaveBefore(pDeck->Playlist(), nIndex, m_strPendingFile))
            AfterLinesEdited(nIndex);
    }
    m_nPendingAction = kArmNone;
}

void CMallowby2Model::OnDeleteItem()
{
    const int nIndex = m_nMenuIndex;
    if (m_nMenuArea == kAreaPreset)
    {
        if (nIndex < 0 || nIndex >= kPresets || IsActiveItem(nIndex, kAreaPreset) || IsPresetChangeLocked(false))
            return;
        // A preset is cleared only when its group has a name; without the name service nothing
        // happens.
        if (m_services.PresetGroupName && !m_services.PresetGroupName(m_nPresetGroup).empty())
            ClearPreset(nIndex);
        return;
    }
    CMallowbyView* pDeck = DeckView();
    if (m_nMenuArea != kAreaLine || !pDeck || !IsLine(nIndex) || IsActiveItem(nIndex, kAreaLine))
        return;
    const CSelectionKeeper keep(pDeck);
    DeleteDeckLine(*pDeck, nIndex);
}

void CMallowby2Model::OnCutItem()
{
    const int nIndex = m_nMenuIndex;
    if (m_nMenuArea == kAreaPreset)
    {
        if (nIndex < 0 || nIndex >= kPresets || IsActiveItem(nIndex, kAreaPreset) || IsPresetChangeLocked(false))
            return;
        // Copy first, clear second: a failed copy leaves the preset in place.
        if (CopyPresetToClipboard(nIndex))
            ClearPreset(nIndex);
        return;
    }
    CMallowbyView* pDeck = DeckView();
    if (m_nMenuArea != kAreaLine || !pDeck || !IsLine(nIndex) || IsActiveItem(nIndex, kAreaLine))
        return;
    const CSelectionKeeper keep(pDeck);
    // A line is deleted only once it is safely on the clipboard.
    if (!CopyLineToClipboard(nIndex))
        return;
    DeleteDeckLine(*pDeck, nIndex);
}

void CMallowby2Model::OnCopyItem()
{
    const int nIndex = m_nMenuIndex;
    if (m_nMenuArea == kAreaPreset)
    {
        // Copying does not change the preset, so one that is playing or locked may be copied too.
        if (nIndex >= 0 && nIndex < kPresets)
            CopyPresetToClipboard(nIndex);
        return;
    }
    CMallowbyView* pDeck = DeckView();
    if (m_nMenuArea != kAreaLine || !pDeck || !IsLine(nIndex))
        return;
    const CSelectionKeeper keep(pDeck);
    CopyLineToClipboard(nIndex);
    AfterLinesEdited(nIndex);
}

void CMallowby2Model::OnPasteItem()
{
    const int nIndex = m_nMenuIndex;
    if (m_nMenuArea == kAreaPreset)
    {
        if (nIndex < 0 || nIndex >= kPresets || IsActiveItem(nIndex, kAreaPreset))
            return;
        // Checked before the clipboard is read, so a locked preset keeps its contents.
        if (m_bPresetsLocked)
        {
            Message("You can't change a Preset while they are locked.");
            return;
        }
        PastePresetFromClipboard(nIndex);
        return;
    }
    CMallowbyView* pDeck = DeckView();
    if (m_nMenuArea != kAreaLine || !pDeck || !IsLine(nIndex) || IsActiveItem(nIndex, kAreaLine))
        return;
    const CSelectionKeeper keep(pDeck);
    PasteLinesBefore(nIndex);
    AfterLinesEdited(nIndex);
}

void CMallowby2Model::OnLButtonDown(int nArea, int nIndex)
{
    m_nDragArea = nArea;
    m_nDragIndex = nIndex;
    // A press outside lines and presets is not remembered as one, so its release is ignored in
    // OnLButtonUp.
    m_bMouseDown = nArea == kAreaLine || nArea == kAreaPreset;
}

void CMallowby2Model::OnLButtonUp(int nArea, int nIndex)
{
    if (!m_bMouseDown)
        return;
    m_bMouseDown = false;
    m_nDropArea = nArea;
    m_nDropIndex = nIndex;
    if ((nArea != kAreaLine && nArea != kAreaPreset) || !IsLine(m_nDragIndex) || !IsLine(m_nDropIndex))
        return;
    if (m_nDragArea != m_nDropArea || m_nDragIndex != m_nDropIndex)
        DropItem(m_nDragArea != m_nDropArea);
    else if (nArea == kAreaLine)
        ApplyPendingAction(nIndex);
    else
        ClickPreset(nIndex);
}

void CMallowby2Model::OnMouseMove(int nArea, int nIndex)
{
    m_nHoverArea = nArea;
    m_nHoverIndex = nIndex;
}

// Moves a line so that it ends at nTo, the lines between closing up. The move happens in place:
// the stored line references follow, nothing is pushed off the end and the clipboard is not used.
void CMallowby2Model::MoveDeckLine(int nFrom, int nTo)
{
    CPlaylist* pPlaylist = Playlist();
    if (!pPlaylist || nFrom == nTo)
        return;
    // MoveLine puts the line in front of its target. Upwards, 7 to 3 is simply "before 3".
    // Downwards, 3 to 7 has to be "before 8", because the lines between close up by one and the
    // moved line ends at 7.
    if (nFrom > nTo)
        pPlaylist->MoveLine(nFrom, nTo);
    else if (nTo < kLastLine)
        pPlaylist->MoveLine(nFrom, nTo + 1);
    else
    {
        // To the last line: next to it first, then the last line over it.
        pPlaylist->MoveLine(nFrom, kLastLine);
        // There is no line after the last to move in front of, hence two steps: with A, B, C at
        // the end, moving A gives B, A, C, and putting C before A gives B, C, A.
        pPlaylist->MoveLine(kLastLine, kLastLine - 1);
    }
}

void CMallowby2Model::DropItem(bool /*bCopy*/)
{
    // Both ends are tested, since a drop changes or reads the two items. A refusal here leaves the
    // armed action standing.
    if (IsActiveItem(m_nDragIndex, m_nDragArea) || IsActiveItem(m_nDropIndex, m_nDropArea))
        return;
    CMallowbyView* pDeck = DeckView();
    const bool bFromLine = m_nDragArea == kAreaLine;
    const bool bToLine = m_nDropArea == kAreaLine;
    if (!bToLine && m_bPresetsLocked)
    {
        // Nothing is copied, and the armed action stays for the first click after unlocking.
        Message("You can't change a Preset while they are locked.\nPlease either select a deck or unlock the "
                "Presets.");
        return;
    }
    if (bFromLine && bToLine)
    {
        if (pDeck)
        {
            const CSelectionKeeper keep(pDeck);
            MoveDeckLine(m_nDragIndex, m_nDropIndex);
            // The times change from the upper of the two lines on: moving 7 to 3 or 3 to 7 both
            // reset from 3.
            AfterLinesEdited(std::min(m_nDragIndex, m_nDropIndex));
        }
    }
    else if (bFromLine)
    {
        if (pDeck)
        {
            bool bCopied = false;
            {
                // The inner block ends the keeper early, so the selection is back before the
                // preset is filled and saved.
                const CSelectionKeeper keep(pDeck);
                bCopied = CopyLineToClipboard(m_nDragIndex);
            }
            // Presets are saved only when both the copy and the paste succeeded. The line stays in
            // the deck: drags between the areas copy, while drags within one area move.
            if (bCopied && PastePresetFromClipboard(m_nDropIndex) && m_services.SavePresets)
                m_services.SavePresets();
        }
    }
    else if (bToLine)
    {
        if (pDeck && CopyPresetToClipboard(m_nDragIndex))
        {
            const CSelectionKeeper keep(pDeck);
            PasteLinesBefore(m_nDropIndex);
            AfterLinesEdited(m_nDropIndex);
        }
    }
    else if (CopyPresetToClipboard(m_nDragIndex) && PastePresetFromClipboard(m_nDropIndex))
        ClearPreset(m_nDragIndex);
    // A completed drag also cancels the armed action, so the next click does not apply it by
    // surprise.
    m_nPendingAction = kArmNone;
}
