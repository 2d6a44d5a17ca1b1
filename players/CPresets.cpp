// The preset store: the current group of the preset table, its buttons resolved to the cuts
// they play, and the set-up of one button.
#include "players/CPresets.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "players/PresetGroupList.h"
#include "players/RotationCut.h"

#include <fmt/printf.h>

namespace
{
constexpr int kMaxChooserName = 260;

// Where the dot of a file name's extension is, npos when the name has none.
size_t ExtensionDot(const std::string& path)
{
    const size_t nSlash = path.find_last_of("\\/");
    const size_t nDot = path.rfind('.');
    // A dot in a folder name does not count: in "show.1/song" the dot is at 4 and the slash at 6,
    // so the result is npos.
    return nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash) ? nDot : std::string::npos;
}
} // namespace

// Clear runs first because Load returns at once without a store, which leaves an empty table with
// no groups.
CPresets::CPresets(PRESETS_SERVICES services) : m_services(std::move(services))
{
    Clear();
    Load();
}

CPresets::~CPresets()
{
    Clear();
}

void CPresets::Clear()
{
    for (tagPresetEntry& entry : m_entries)
        entry = tagPresetEntry();
    m_astrGroupNames.clear();
    m_nGroupCount = 0;
    m_nCurrentGroup = 0;
}

std::string CPresets::GroupSection() const
{
    return PresetGroupSection(m_nCurrentGroup);
}

// The clock can be supplied by the services; rotation lookups take their time from here.
CTime CPresets::Now() const
{
    return m_services.Now ? m_services.Now() : CTime::GetCurrentTime();
}

// The order matters: the number of groups is needed to read the current group, and the current
// group decides the section the buttons are read from.
void CPresets::Load()
{
    if (!m_services.pStore)
        return;
    CIniCache& store = *m_services.pStore;
    m_astrGroupNames = ReadPresetGroupNames(store);
    m_nGroupCount = static_cast<int>(m_astrGroupNames.size());
    // A store without groups still yields one named group, so the current group is read against a
    // count of at least 1.
    if (m_nGroupCount == 0)
    {
        m_astrGroupNames.emplace_back("Presets1");
        for (tagPresetEntry& entry : m_entries)
            entry.strFile.clear();
        m_nGroupCount = 1;
    }
    m_nCurrentGroup = ReadCurrentPresetGroup(store, m_nGroupCount);
    const std::string section = GroupSection();
    for (int i = 0; i < kEntries; ++i)
        LoadButton(i, store.GetString(section, fmt::sprintf("Button%d", i), "", false),
                   store.GetString(section, fmt::sprintf("ButtonRotationName%d", i), "", false));
}

// Fills one entry from its stored pair of names. A rotation list is resolved to a cut first, and
// the list's name is kept beside it; a plain file keeps the rotation name it was given.
void CPresets::LoadButton(int nIndex, const std::string& file, const std::string& rotationName)
{
    if (!ValidIndex(nIndex))
        return;
    std::string rotation = rotationName;
    std::string playFile = file;
    HeaderPtr header;
    if (IsPresetRotationList(playFile))
    {
        rotation = playFile;
        ROTATION_CUT cut;
        // The last argument is false where ChooseFile passes bAdvance, so loading a button does
        // not ask the list to advance. Without an engine the file stays empty while the rotation
        // name still holds the list.
        if (m_services.pRotationEngine)
            cut = LookUpRotationCut(*m_services.pRotationEngine, m_services.strDefaultPlayPath, playFile,
                                    m_services.bObeyStartAndStopDates, Now(), true, false);
        playFile = cut.strCut;
        header = cut.pHeader;
    }
    // A rotation name equal to the file names no list, so it is dropped.
    if (playFile == rotation)
        rotation.clear();
    tagPresetEntry& entry = Entry(nIndex);
    entry.strRotationName = rotation;
    entry.strFile = playFile;
    entry.strTitle = PresetButtonTitle(playFile);
    // The header found with the rotation cut is reused; the cache is asked only when there is none
    // yet and a file to look up.
    if (!header && m_services.pHeaderCache && !playFile.empty())
        header = m_services.pHeaderCache->GetHeader(playFile, 0);
    if (header)
    {
        // Whole seconds, rounded down, and minutes do not roll over into hours: 125999 ms shows
        // "02:05" and 3725000 ms shows "62:05".
        const auto nSeconds = static_cast<int>(header->LengthInMS / 1000);
        entry.strLength = fmt::sprintf("%02d:%02d", nSeconds / 60, nSeconds % 60);
        entry.strDescription = header->Description;
        entry.strOutCue = header->OutCue;
        entry.strArtist = header->Artist;
    }
    else
    {
        entry.strLength = "00:00";
        entry.strDescription.clear();
        entry.strOutCue.clear();
        entry.strArtist.clear();
    }
    entry.bPlaying = 0;
}

// Writes to the section of the current group, so the group must not change between loading an
// entry and saving it. A button filled from a list is stored as the resolved cut plus the list's
// name.
void CPresets::SaveButton(int nIndex)
{
    if (!ValidIndex(nIndex) || !m_services.pStore)
        return;
    const tagPresetEntry& entry = Entry(nIndex);
    const std::string section = GroupSection();
    m_services.pStore->PutString(section, fmt::sprintf("Button%d", nIndex), entry.strFile);
    m_services.pStore->PutString(section, fmt::sprintf("ButtonRotationName%d", nIndex), entry.strRotationName);
}

// Runs the chooser and resolves the choice to a playable cut. The two strings are both input, as
// the place where the chooser starts, and output; on failure both are emptied, so a caller who
// needs the old values must pass copies.
bool CPresets::ChooseFile(std::string& file, std::string& rotationName, HeaderPtr* pHeader, int* pInvalid,
                          bool bAdvance)
{
    CUT_CHOICE_REQUEST request;
    request.nMaxNameLength = kMaxChooserName;
    request.strPrompt = "Please select the sound file to load:";
    request.strSettingsName = "10DeckLoadDlg";
    request.strFileTypes = "wav|mp2|mp3|rpl|rot|mp4|3gp";
    request.bHideTextFiles = false;
    request.StartAt(rotationName.empty() ? file : rotationName, m_services.strDefaultPlayPath, true);
    const auto nothing = [&] {
        file.clear();
        rotationName.clear();
        return false;
    };
    if (!m_services.RunChooser || !m_services.RunChooser(request))
        return nothing();
    const std::string choice = request.strFolder + request.strName;
    ROTATION_CUT cut;
    if (m_services.pRotationEngine)
        cut = LookUpRotationCut(*m_services.pRotationEngine, m_services.strDefaultPlayPath, choice,
                                m_services.bObeyStartAndStopDates, Now(), true, bAdvance);
    // Set before the header is tested, so the caller gets the count even when no playable cut was
    // found; pHeader is written only on success.
    if (pInvalid)
        *pInvalid = cut.nInvalid;
    if (!cut.pHeader)
    {
        if (m_services.ShowError)
            m_services.ShowError("Can't find a playable file.\nNothing will be loaded.", "Error");
        return nothing();
    }
    // A plain cut chosen by name (with or without its extension) came from no list.
    const bool bChoiceHasExtension = ExtensionDot(choice) != std::string::npos;
    const size_t nCutDot = ExtensionDot(cut.strCut);
    // If the choice has no extension, the cut's is left out of the comparison: choice "D:/Song"
    // and cut "D:/Song.wav" match, so rotationName becomes empty. Choice "D:/Hits.rot" with that
    // cut differs and is kept as the rotation name.
    const std::string cutCompared =
        bChoiceHasExtension || nCutDot == std::string::npos ? cut.strCut : cut.strCut.substr(0, nCutDot);
    rotationName = CompareNoCase(choice, cutCompared) == 0 ? std::string() : choice;
    file = cut.strCut;
    if (pHeader)
        *pHeader = cut.pHeader;
    return true;
}

void CPresets::SetupButton(int nIndex)
{
    if (!ValidIndex(nIndex))
        return;
    // LoadButton resets bPlaying and replaces the file, so an active button must be refused before
    // anything is chosen.
    if (Entry(nIndex).bPlaying)
    {
        if (m_services.ShowError)
            m_services.ShowError("Can't setup a Preset that is active.", "Can't Setup Preset");
        return;
    }
    // A failed choice leaves the entry and its settings as they were.
    std::string file = Entry(nIndex).strFile;
    std::string rotation;
    // Advancing is asked for here, once; LoadButton then receives the cut already picked from the
    // list.
    if (!ChooseFile(file, rotation, nullptr, nullptr, true))
        return;
    LoadButton(nIndex, file, rotation);
    // Saved after LoadButton, because SaveButton takes its values from the entry.
    SaveButton(nIndex);
}
