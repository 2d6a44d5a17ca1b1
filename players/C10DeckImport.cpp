// The on-air screen's feeds: the import list (an automation playlist whose play lines are
// loaded into the decks one at a time or a break at a time) and scripts (text files naming cuts
// in brackets, loaded ten at a time into decks 1 to 10).
#include "players/C10DeckModel.h"

#include "automation/deck/BulkEditLines.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/PlaylistFileRecords.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "players/TenDeckText.h"

#include <fmt/format.h>


namespace
{
// The kinds of line the import list shows; the others are left out of it altogether.
bool IsImportListType(int nType)
{
    switch (nType)
    {
    case kTypePlayName:
    case kTypeWaitUntil:
    case kTypeLoad:
    case kTypeLabel:
    case kTypePlayRotation:
    case kTypeScheduledBreak:
    case kTypeScheduledMusic:
    case kTypeBeHereAt:
    case kTypePlayWave:
    case kTypePlayWaveRotation:
    case kTypeChangePath:
    case kTypeScheduleRotation: return true;
    default: return false;
    }
}

// The list keeps one entry free for the end marker.
constexpr int kMaxImportLines = kPlaylistLines - 1;

} // namespace

bool C10DeckModel::IsImportPlayLine(int nType)
{
    return IsAudioPlayType(nType);
}

void C10DeckModel::LoadChosenImportList(const std::string& strChosen)
{
    const std::string extension = ".ply";
    // The size test comes first so the subtraction cannot wrap on a short name. MONDAY becomes
    // MONDAY.ply, and MONDAY.PLY is kept as it is.
    const bool bHasExtension = strChosen.size() >= extension.size() &&
                               CompareNoCase(strChosen.substr(strChosen.size() - extension.size()), extension) == 0;
    LoadImportList(bHasExtension ? strChosen : strChosen + extension);
}

// Replaces the import list and goes back to its first line. An empty path clears the list, while a
// file that can't be read leaves the current list, name and position in place. Names, parameters,
// files and types are parallel arrays with one index per line, so a line must be added to all
// four.
void C10DeckModel::LoadImportList(const std::string& strPath)
{
    std::vector<uint8_t> data;
    if (strPath.empty())
    {
        m_strImportFile = strPath;
        m_astrImportNames.clear();
        m_astrImportParams.clear();
        m_astrImportFiles.clear();
        // Even an empty list holds the end marker, because m_nImportPos may equal m_nImportCount
        // and the types array must have an entry there.
        m_anImportTypes.assign(1, kTypeSkip);
        m_nImportCount = 0;
        m_nImportPos = 0;
    }
    else if (!ReadPlaylistFileBytes(strPath, data))
    {
        // Until m_bConstructed is set a failed read puts up no message.
        if (m_bConstructed)
            Message(fmt::format("Can't open the playlist file\n{}", strPath), "Can't Open File", MessageIcon::Error);
    }
    else
    {
        m_strImportFile = strPath;
        m_astrImportNames.clear();
        m_astrImportParams.clear();
        m_astrImportFiles.clear();
        m_anImportTypes.clear();
        m_nImportCount = 0;
        bool bTagged = false;
        int nCount = 0;
        // A list cut short keeps the lines before the cut.
        const bool bWhole = WalkPlaylistFileRecords(data, bTagged, nCount, [&](const PLAYLIST_FILE_RECORD& record) {
            // True asks for the next record, so a line of another kind is skipped without taking
            // up an index.
            if (!IsImportListType(record.nType))
                return true;
            std::unique_ptr<CPlaylistCommand> pLine = ReadPlaylistFileRecord(data, record, bTagged);
            std::string name, params;
            pLine->GetName(name);
            pLine->GetParameters(params, 0);
            const auto* pFileLine = dynamic_cast<const IFileNameLine*>(pLine.get());
            m_astrImportNames.push_back(name);
            m_astrImportParams.push_back(params);
            // Lines that play nothing get an empty file name, which keeps this array in step with
            // the others.
            m_astrImportFiles.push_back(IsImportPlayLine(record.nType) && pFileLine ? pFileLine->GetFileName()
                                                                                      : std::string());
            m_anImportTypes.push_back(record.nType);
            return ++m_nImportCount < kMaxImportLines;
        });
        if (!bWhole)
            Log(fmt::format("10Deck: the import list {} ends inside a line; {} lines were read.", strPath,
                            m_nImportCount));
        m_anImportTypes.push_back(kTypeSkip);
        m_nImportPos = 0;
    }
    // Runs on every path; after a failed read it writes the name of the list still in use.
    if (m_services.pStore)
        m_services.pStore->PutString("10Deck AllDecks", "ImportFilename", m_strImportFile);
    Repaint();
}

void C10DeckModel::LoadFromImport(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    m_nSelectedDeck = nDeck;
    OnLoadFromImport();
}

void C10DeckModel::OnLoadFromImport()
{
    const auto isPlayLine = [this](int nLine) { return IsImportPlayLine(m_anImportTypes[static_cast<size_t>(nLine)]); };
    if (IsActive(m_aDecks[static_cast<size_t>(m_nSelectedDeck)].nState))
    {
        Message("Can't load a deck that is already active.", "Can't Load Deck", MessageIcon::Error);
    }
    else
    {
        // Lines that play nothing are passed over. With a label, cut A, a wait and cut B from
        // position 0, this stops at 1, A is loaded, and the loop further down moves from 2 to 3,
        // so B is next.
        while (m_nImportPos < m_nImportCount && !isPlayLine(m_nImportPos))
            ++m_nImportPos;
        if (m_nImportPos < m_nImportCount)
            LoadDeck(m_nSelectedDeck, m_astrImportFiles[static_cast<size_t>(m_nImportPos++)], "", 0, 0);
    }
    // Runs after a refusal too, so the position rests on a play line or on the end marker.
    while (m_nImportPos < m_nImportCount && !isPlayLine(m_nImportPos))
        ++m_nImportPos;
    SaveSettings();
    Repaint();
}

// Loads successive play lines into the selected deck and the free ones after it until the break
// ends, the decks run out or a load is refused. With cuts A and B, a label and cut C, starting at
// deck 0 with decks 1 and 2 empty, A goes to deck 0 and B to deck 1; deck 2 is then selected and
// the position rests on C.
void C10DeckModel::OnLoadNextBreak()
{
    const auto isPlayLine = [this](int nLine) { return IsImportPlayLine(m_anImportTypes[static_cast<size_t>(nLine)]); };
    while (m_nImportPos < m_nImportCount)
    {
        // A line that plays nothing ends the break.
        if (!isPlayLine(m_nImportPos))
        {
            ++m_nImportPos;
            break;
        }
        LoadDeck(m_nSelectedDeck, m_astrImportFiles[static_cast<size_t>(m_nImportPos++)], "", 0, 0);
        // LoadDeck leaves a deck it refuses in its active state, so anything but DECK_LOADED means
        // the cut did not go in.
        if (m_aDecks[static_cast<size_t>(m_nSelectedDeck)].nState != DECK_LOADED)
            break;
        int nNext = -1;
        // The search only goes upward and does not wrap. A deck that is loaded but not yet played
        // is passed over, so its cut is not replaced.
        for (int i = m_nSelectedDeck + 1; i < kTenDeckCount && nNext < 0; ++i)
        {
            const int nState = m_aDecks[static_cast<size_t>(i)].nState;
            if (nState == DECK_EJECTED || nState == DECK_PLAYED || nState == DECK_STOPPED)
                nNext = i;
        }
        if (nNext < 0)
            break;
        m_nSelectedDeck = nNext;
    }
    while (m_nImportPos < m_nImportCount && !isPlayLine(m_nImportPos))
        ++m_nImportPos;
    SaveSettings();
    Repaint();
}

void C10DeckModel::OnLoadScript()
{
    CUT_CHOICE_REQUEST request;
    request.nMaxNameLength = 260;
    request.strPrompt = "Please select the text file to load:";
    request.strSettingsName = "10DeckTextFileLoadDlg";
    request.strFileTypes = "txt";
    request.bHideTextFiles = true;
    if (!m_strScriptFile.empty())
    {
        std::string start = m_strScriptFile;
        if (start.find('.') == std::string::npos)
            start += ".txt";
        const size_t nSlash = start.find_last_of("\\/");
        request.strFolder = nSlash == std::string::npos ? m_services.strDefaultPlayPath : start.substr(0, nSlash + 1);
        request.strName = nSlash == std::string::npos ? start : start.substr(nSlash + 1);
    }
    // Cancelling keeps the script and batch position already in use.
    if (!m_services.RunChooser || !m_services.RunChooser(request))
        return;
    m_strScriptFile = request.strFolder + request.strName;
    if (TenDeckDisplayName(m_strScriptFile).find('.') == std::string::npos)
        m_strScriptFile += ".txt";
    // Entries are counted from 1, so a newly chosen script starts with its first.
    m_nScriptBatchStart = 1;
    OnLoadNextScripts();
}

// Loads the next ten script entries into the decks from the first one on. The start moves by ten
// whatever was read: 1 to 10, then 11 to 20. Past the end of the script the batch is empty and
// nothing is loaded.
void C10DeckModel::OnLoadNextScripts()
{
    if (m_services.bPlayFromTempPathOnAir)
        DeleteTempCopies();
    m_astrScriptFiles.clear();
    m_astrTempCopies.clear();
    ReadScriptEntries(m_strScriptFile, m_nScriptBatchStart, m_nScriptBatchStart + 9, m_astrScriptFiles);
    m_nScriptBatchStart += 10;
    if (m_services.bPlayFromTempPathOnAir)
    {
        std::vector<std::pair<std::string, std::string>> copies;
        for (const std::string& file : m_astrScriptFiles)
        {
            m_astrTempCopies.push_back(m_services.strAudioTempPathOnAir + TenDeckDisplayName(file));
            copies.emplace_back(file, m_astrTempCopies.back());
        }
        // The copies are asked for before the decks are loaded, since GetCutHeader looks in the
        // temp folder first.
        if (m_services.CopyFilesWithProgress)
            m_services.CopyFilesWithProgress(copies);
    }
    // Without the clear-all setting only the decks about to be filled are emptied: a last batch of
    // three leaves the fourth deck onward alone.
    const int nEject = m_bLoadScriptClearAllDecks ? kTenDeckCount : static_cast<int>(m_astrScriptFiles.size());
    for (int i = 0; i < nEject; ++i)
        EjectDeck(i);
    // The batch holds at most ten names, and the empty source makes each a plain load. The message
    // counts decks from 1, as the operator sees them.
    for (size_t i = 0; i < m_astrScriptFiles.size(); ++i)
        if (!LoadDeck(static_cast<int>(i), m_astrScriptFiles[i], "", 0, 1))
            Message(fmt::format("Can't load file into Deck {}.\nFile: {}", i + 1, m_astrScriptFiles[i]), "Error",
                    MessageIcon::None);
    SaveSettings();
    Repaint();
}
