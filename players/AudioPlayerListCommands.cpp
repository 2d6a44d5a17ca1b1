// The audio player's commands that bring cuts into its wave list or straight into a deck, and the
// other commands of the list: remove, search, double-click and drops on a deck, and the option
// that opens the player on the right.

#include "players/CQVCartModel.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioObject.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "core/CFileName.h"
#include "core/settings/CIniCache.h"
#include "core/TextEncodings.h"
#include "players/AudioPlayerScript.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
// Cuts reach the wave list through AddAudio, which has the rotation engine pick a playable file,
// builds a row from it and inserts that row below the selection; the file chooser and the
// clipboard both feed it. A paste to a deck goes past the list and loads the deck directly. The
// other list commands work on the selected row, so the selection is the state they share. Each
// change to the rows here also raises m_nListVersion. The option for the right-hand side is read
// and switched through a pointer held in the services.
constexpr const char* kDateWarning =
    "Warning - This cut has an invalid start and/or stop date and/or time\nand probably should not be played over the "
    "air.\n\nPlease use care in playing this cut.\n";

std::string Lower(std::string text)
{
    // Only ASCII capitals change ('A' 65 becomes 97); other bytes, such as those of accented
    // letters, stay as they are and match only in the same case.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}
} // namespace

void CQVCartModel::InsertRow(int nItem, const WAVE_LIST_ROW& row)
{
    // The clamp keeps the insert iterator inside the vector: with 3 rows, item 9 goes in at 3 and
    // item -1 at 0. The selected index is not adjusted, so a row put in above the selection shifts
    // it to another row.
    const int nCount = static_cast<int>(m_rows.size());
    m_rows.insert(m_rows.begin() + std::clamp(nItem, 0, nCount), row);
    ++m_nListVersion;
}

void CQVCartModel::ClearList()
{
    m_rows.clear();
    // Without the reset the old index would point at a row again as soon as the list refilled.
    m_nSelected = -1;
    ++m_nListVersion;
}

bool CQVCartModel::OnAddAudio()
{
    CUT_CHOICE_REQUEST choice;
    choice.strPrompt = "Please select the sound file to insert:";
    choice.strHelpTopic = "PlayerAddWaveDlg";
    choice.strFileTypes = kAudioTypes;
    choice.bHideTextFiles = false;
    choice.nMaxNameLength = 260;
    if (!m_services.ChooseAudioFile || !m_services.ChooseAudioFile(choice))
        return false;
    // Folder and name are joined as they stand, so the chooser has to deliver the folder with its
    // closing separator.
    const std::string path = choice.strFolder + choice.strName;
    return AddAudio(path, path.size() >= 4 ? path.substr(path.size() - 4) : path);
}

bool CQVCartModel::AddAudio(const std::string& chosen, const std::string& extension)
{
    CPlayRotationEngine* pEngine = m_services.pAutomation ? m_services.pAutomation->pRotationEngine : nullptr;
    CIniCache& store = *m_services.pStore;
    const bool bObeyDates = store.GetBool("Automation", "ObeyStartAndStopDates", false, false);
    const CTime now = m_services.Now ? m_services.Now() : CTime::GetCurrentTime();
    std::string path;
    std::shared_ptr<CAudioFileHeader> pHeader;
    // With no engine these counts stay zero and the header stays null, so the method ends in one
    // of the error messages below.
    int nFound = 0, nValid = 0, nInvalid = 0;
    // "For play" only picks how old a cached folder listing may be.
    if (pEngine)
        pEngine->GetNextFile(pEngine->m_settings.strDefaultPlayPath, chosen, !bObeyDates, &now, true, true, true,
                             nullptr, &path, &pHeader, &nFound, &nValid, &nInvalid, nullptr,
                             CPlayRotationEngine::kDefaultDepth, nullptr);
    // A rotation or list needs a cut that is valid now. A single cut outside its dates (found 1,
    // invalid 1) only brings the warning below and is still added.
    if (StringArrayContainsNoCase(extension, {".rot", ".rpl", ".txt"}))
    {
        if (!nValid || !pHeader)
        {
            Message("There is no currently valid cart available in this rotation.\nNothing will be saved.", "Error");
            return false;
        }
    }
    else if (nFound && nInvalid)
    {
        std::string text = kDateWarning;
        if (pHeader)
            text += "\nStart date: " + pHeader->StartDate + "\nStop date: " + pHeader->StopDate;
        Message(text, "Warning");
    }
    else if (!nValid || !pHeader)
    {
        Message("There is no currently valid cart available.\nNothing will be saved.", "Error");
        return false;
    }

    WAVE_LIST_ROW row;
    const CFileName file(path);
    row.strExtension = file.GetExtension();
    row.columns[0] = file.GetFileTitle();
    row.columns[3] = file.GetDirectory();
    row.bFound = true;
    AudioPlayerScript::ReadCommentColumns(path, row);
    int nMs = 0;
    // The probe player serves only to measure the length; if it can't open the file, the row goes
    // in with an empty length column.
    if (m_ProbePlayer->Open(path))
    {
        const CAudioObjectTime total = m_ProbePlayer->GetTotalTime(&nMs);
        row.columns[5] =
            fmt::sprintf("%02d:%02d:%02d.%02d", total.nHours, total.nMinutes, total.nSeconds, total.nHundredths);
    }
    m_ProbePlayer->Eject();
    const int nSelected = GetSelectedItem();
    // With row 2 selected the cut goes in at 3; with no selection it goes to the end.
    InsertRow(nSelected >= 0 ? nSelected + 1 : static_cast<int>(m_rows.size()), row);
    return true;
}

void CQVCartModel::OnPaste()
{
    std::string path;
    // The reader has already shown its own message on failure, so nothing more is said here.
    if (!ReadPlayCommandFromClipboard(path, nullptr))
        return;
    AddAudio(path, CFileName(path).GetExtension());
}

void CQVCartModel::OnPasteToDeck(int nDeck)
{
    std::string path, description;
    if (!ReadPlayCommandFromClipboard(path, &description))
        return;
    LoadDeck(nDeck, path, description);
}

void CQVCartModel::OnHotLoadDeck(int nDeck)
{
    // With three rows and none selected, row 2 is selected first, the added cut goes in at 3 and
    // nRow + 1 finds it there. In an empty list nRow stays -1 and the cut is row 0.
    int nRow = GetSelectedItem();
    if (nRow < 0)
    {
        SelectItem(static_cast<int>(m_rows.size()) - 1);
        nRow = GetSelectedItem();
    }
    OnAddAudio();
    SelectItem(nRow + 1);
    OnLoadDeck(nDeck);
}

void CQVCartModel::OnRemoveAudio()
{
    const int nItem = GetSelectedItem();
    if (nItem < 0)
        return;
    m_rows.erase(m_rows.begin() + nItem);
    ++m_nListVersion;
    // The same index now holds the row that followed; after removing the last row it is out of
    // range and the selection is cleared.
    SelectItem(nItem);
}

void CQVCartModel::OnSearchPlaylist()
{
    std::string text;
    if (m_services.PromptInput && m_services.PromptInput("Search", "Enter Search Text", text))
        SearchPlaylist(text);
}

bool CQVCartModel::SearchPlaylist(const std::string& text)
{
    const std::string wanted = Lower(text);
    for (size_t n = 0; n < m_rows.size(); ++n)
    {
        const auto& c = m_rows[n].columns;
        // The first five columns are joined with blanks, so a text may run across two of them; the
        // length is not searched. Each search starts at the top, and an empty text matches the
        // first row.
        if (Lower(fmt::sprintf("%s %s %s %s %s", c[0], c[1], c[2], c[3], c[4])).find(wanted) != std::string::npos)
        {
            SelectItem(static_cast<int>(n));
            return true;
        }
    }
    return false;
}

void CQVCartModel::OnListDoubleClick()
{
    const int nItem = GetSelectedItem();
    if (nItem < 0 || m_bAutoLoad || !m_services.ChooseDeck)
        return;
    const int nDeck = m_services.ChooseDeck();
    if (!ValidDeck(nDeck))
        return;
    OnLoadDeck(nDeck);
    // Double-clicking down the list steps through it; after the last row nothing is selected.
    SelectItem(nItem + 1);
}

void CQVCartModel::OnDropOnDeck(int nDeck)
{
    // The deck number must be checked before DeckPlayer uses it, and a deck that is playing
    // ignores the drop.
    if (ValidDeck(nDeck) && !DeckPlayer(nDeck).IsPlaying())
        OnLoadDeck(nDeck);
}

bool CQVCartModel::PlayerOpensOnRightEnabled() const
{
    return m_services.pPlayerOpensOnRight && m_services.PlayerOnRightApplies && m_services.PlayerOnRightApplies();
}

bool CQVCartModel::PlayerOpensOnRightChecked() const
{
    return m_services.pPlayerOpensOnRight && *m_services.pPlayerOpensOnRight;
}

void CQVCartModel::OnPlayerOpensOnRight()
{
    if (!m_services.pPlayerOpensOnRight)
        return;
    bool& bOnRight = *m_services.pPlayerOpensOnRight;
    bOnRight = !bOnRight;
    m_services.pStore->PutBool("Player", "Player Screen Opens On Right", bOnRight);
    m_services.pStore->FlushFile(m_services.pStore->m_strDefaultFile, false);
    Message("When convenient, close and restart the program for this change to take effect.", "Warning");
}
