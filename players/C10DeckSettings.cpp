/*
 * Carries the model's state between the user's settings file and memory, and wraps the optional
 * service callbacks. Construct points the store at the user's file before its first read, then
 * restores decks, devices, gestures, presets and input channels, mending many values on the way
 * and writing them back. Create belongs after it, since it renumbers the cues RestoreDeck has
 * read. SaveSettings writes the same deck keys that RestoreDeck reads, so the two have to change
 * together.
 */
#include "players/C10DeckModel.h"
#include "players/InputChannelComments.h"

#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/CTimers.h"
#include "audio/CAudioObject.h"
#include "audio/CPlayEngine.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace
{
constexpr const char* kAllDecks = "10Deck AllDecks";
constexpr const char* kPresets = "10Deck Presets";
constexpr const char* kPresetDisplay = "10Deck Preset Display";
constexpr const char* kChannels = "10Deck Channels";
// Marks an absent device key; it lies outside the device numbers 1 to 99, so no usable number can
// be mistaken for it.
constexpr int kMissing = 9999;
// Written for a deck or preset with no input channel; usable channels run from 0 to 254.
constexpr int kNoChannel = 255;

// Section names count from one: deck 0 is stored under "10Deck Deck1".
std::string DeckSection(int nDeck)
{
    return fmt::format("10Deck Deck{}", nDeck + 1);
}

// Actions a deck gesture gets when its key holds none; the first depends on "Play Immediate".
constexpr int kDeckGestureDefaults[12] = {-1, 0, 1, 4, 2, 4, 1, 0, 4, 2, 1, 0};
// Runs parallel to kPresetGestureKeys, so an entry moved in one table has to move in the other.
constexpr int kPresetGestureDefaults[12] = {0, 2, 1, 4, 1, 2, 0, 4, 2, 0, 1, 3};

// The digit of a deck's channel keys: 1..9, then 0 for deck 10.
char DeckDigit(int nDeck)
{
    return static_cast<char>('0' + (nDeck + 1) % 10);
}

char PresetLetter(int nButton)
{
    // Button 0 is A and button 24 is Y.
    return static_cast<char>('A' + nButton);
}
} // namespace

// The position ties a key to its entry in kDeckGestureDefaults and m_anDeckGestures. Each group of
// four goes plain, Ctrl, Shift, Ctrl Shift. The strings are the keys in the settings file, so
// rewording one loses the user's stored choice.
const char* const C10DeckModel::kDeckGestureKeys[12] = {
    "Number Key Command",
    "Ctrl Number Key Command",
    "Shift Number Key Command",
    "Ctrl Shift Number Key Command",
    "Left Mouse Click On Deck Number Command",
    "Ctrl Left Mouse Click On Deck Number Command",
    "Shift Left Mouse Click On Deck Number Command",
    "Ctrl Shift Left Mouse Click On Deck Number Command",
    "Left Mouse Click On Deck Command",
    "Ctrl Left Mouse Click On Deck Command",
    "Shift Left Mouse Click On Deck Command",
    "Ctrl Shift Left Mouse Click On Deck Command",
};

// Same order of modifiers as the deck keys, matched by position to m_anPresetGestures. Construct
// treats index 1 specially, so the order matters there too.
const char* const C10DeckModel::kPresetGestureKeys[12] = {
    "Left Mouse Click On Preset Command",
    "Ctrl Left Mouse Click On Preset Command",
    "Shift Left Mouse Click On Preset Command",
    "Ctrl Shift Left Mouse Click On Preset Command",
    "Left Mouse Double Click On Preset Command",
    "Ctrl Left Mouse Double Click On Preset Command",
    "Shift Left Mouse Double Click On Preset Command",
    "Ctrl Shift Left Mouse Double Click On Preset Command",
    "Right Mouse Click On Preset Command",
    "Ctrl Right Mouse Click On Preset Command",
    "Shift Right Mouse Click On Preset Command",
    "Ctrl Shift Right Mouse Click On Preset Command",
};

// Position here is the column number in m_abPresetColumns and in OnPresetDisplayColumn.
const char* const C10DeckModel::kPresetColumnKeys[7] = {"Name",   "Description", "Length",   "OutCue",
                                                        "Artist", "Start Date",  "Stop Date"};

// The channel maps start at -1 because 0 is a real index: zero-filled maps would tie the channels
// to the first deck and the first preset.
C10DeckModel::C10DeckModel(TENDECK_SERVICES services) : m_services(std::move(services))
{
    m_anInputPlayDeck.fill(-1);
    m_anInputStopDeck.fill(-1);
    m_anInputPlayPreset.fill(-1);
    m_anInputStopPreset.fill(-1);
    m_abPresetColumns.fill(true);
}

C10DeckModel::~C10DeckModel() = default;

// Most settings are read with a default, brought into range where a range applies, and written
// back, so the file ends up showing the value in use. Without a store nothing is read and
// m_bConstructed is not set.
void C10DeckModel::Construct()
{
    if (!m_services.pStore)
        return;
    CIniCache& store = *m_services.pStore;
    // Every read and write below goes to the user's settings file.
    store.m_strDefaultFile = m_services.strUserSettingsPath;

    for (int i = 0; i < kTenDeckCount; ++i)
    {
        // Starts from an empty deck because RestoreDeck takes an empty strFile after loading as
        // the sign that nothing was loaded.
        m_aDecks[static_cast<size_t>(i)] = tagDECK();
        RestoreDeck(i);
    }

    int nSelected = store.GetInt(kAllDecks, "SelectedDeck", 0, true);
    // A stored 10 is out of range, since decks count from 0 here; it is logged and the first deck
    // is taken.
    if (nSelected < 0 || nSelected >= kTenDeckCount)
    {
        Log(fmt::format("10Deck: SelectedDeck {} is not a deck; deck 1 is selected.", nSelected));
        nSelected = 0;
    }
    m_nSelectedDeck = nSelected;
    store.PutInt(kAllDecks, "SelectedDeck", m_nSelectedDeck);

    ReadDevices();

    // Only the two tabs exist: any other stored value shows the import list.
    m_nCurrentTab = store.GetInt(kAllDecks, "CurrentTab", 0, true) == 1 ? 1 : 0;
    store.PutInt(kAllDecks, "CurrentTab", m_nCurrentTab);
    m_bInstantPlayDecks = store.GetBool(kAllDecks, "InstantPlayDecks", false, true);
    store.PutBool(kAllDecks, "InstantPlayDecks", m_bInstantPlayDecks);
    m_bActivateRefreshesPresets = store.GetBool(kAllDecks, "Activate Refreshes Presets", false, true);
    store.PutBool(kAllDecks, "Activate Refreshes Presets", m_bActivateRefreshesPresets);

    const std::string importFile = store.GetString(kAllDecks, "ImportFilename", "", true);
    store.PutString(kAllDecks, "ImportFilename", importFile);
    LoadImportList(std::string());
    // A list that cannot be read at start (a drive not there yet) keeps its name for next time.
    m_strImportFile = importFile;
    LoadImportList(importFile);
    m_nImportDisplayLinesBeforeCurrent = store.GetInt(kAllDecks, "ImportDisplayLinesBeforeCurrent", 2, true);
    store.PutInt(kAllDecks, "ImportDisplayLinesBeforeCurrent", m_nImportDisplayLinesBeforeCurrent);
    // Has to be read before the gesture loop, where it decides the default for the plain number
    // key.
    m_bPlayImmediate = store.GetBool(kAllDecks, "Play Immediate", true, true);
    store.PutBool(kAllDecks, "Play Immediate", m_bPlayImmediate);

    for (size_t i = 0; i < 12; ++i)
    {
        // The default 11 lies just above the highest action accepted, so a missing key and a value
        // that is too large take the same path to the default. The -1 at the head of
        // kDeckGestureDefaults is not used, as index 0 is handled apart.
        int nAction = store.GetInt(kAllDecks, kDeckGestureKeys[i], 11, true);
        if (nAction > 10)
            nAction = i == 0 ? (m_bPlayImmediate ? DECK_ACTION_INSTANT_PLAY : DECK_ACTION_PLAY_WITH_STACKING)
                             : kDeckGestureDefaults[i];
        m_anDeckGestures[i] = nAction;
        store.PutInt(kAllDecks, kDeckGestureKeys[i], nAction);
    }
    for (size_t i = 0; i < 12; ++i)
    {
        // The same method as for the decks, with 7 as the highest action and 8 as the mark for a
        // missing key.
        int nAction = store.GetInt(kPresets, kPresetGestureKeys[i], 8, true);
        const bool bReplaced = nAction > 7;
        if (bReplaced)
            nAction = kPresetGestureDefaults[i];
        m_anPresetGestures[i] = nAction;
        // The Ctrl click key keeps what the file holds unless it had to be mended.
        if (i != 1 || bReplaced)
            store.PutInt(kPresets, kPresetGestureKeys[i], nAction);
    }

    // These four are read but not written back here, so a missing key stays missing.
    m_bPlayKeyStacks = store.GetBool(kAllDecks, "Play Key Stacks", true, true);
    m_bSpaceBarPlaysTheDeck = store.GetBool(kAllDecks, "Space Bar Plays The Deck", false, true);
    m_nFontPercentageFull = store.GetInt(kAllDecks, "Font Percentage Full", 100, true);
    m_nFontPercentageSplit = store.GetInt(kAllDecks, "Font Percentage Split", 40, true);
    constexpr int kVuSteps[] = {0, 50, 100, 150, 200, 250, 500, 1000};
    m_nVuResolutionMs = store.GetInt(kAllDecks, "VU Resolution", 100, true);
    // Only the listed steps are accepted: a stored 120 becomes 100. The value 0 is among them and
    // makes VuLevels return zeros.
    if (std::find(std::begin(kVuSteps), std::end(kVuSteps), m_nVuResolutionMs) == std::end(kVuSteps))
        m_nVuResolutionMs = 100;
    store.PutInt(kAllDecks, "VU Resolution", m_nVuResolutionMs);
    m_llLastRedrawMs = 0;

    for (size_t i = 0; i < 7; ++i)
    {
        m_abPresetColumns[i] = store.GetBool(kPresetDisplay, kPresetColumnKeys[i], true, true);
        store.PutBool(kPresetDisplay, kPresetColumnKeys[i], m_abPresetColumns[i]);
    }
    const int nSeconds = store.GetInt(kPresetDisplay, "Preset Display Seconds", 2, true);
    store.PutInt(kPresetDisplay, "Preset Display Seconds", nSeconds);
    // Widened before the multiplication, so a large number of seconds cannot overflow an int.
    m_llPresetDisplayMs = static_cast<int64_t>(nSeconds) * 1000;

    LoadPresets();

    ReadChannels();

    // What follows belongs to the running session and is not taken from the file; m_nPlayingPreset
    // is -1 because 0 would name the first button.
    m_nSelectedPreset = 0;
    m_nPlayingPreset = -1;
    m_nPresetChannel = 0;
    m_bPresetPlaying = false;
    m_llInfoUntilMs = 0;
    m_nInfoMode = 0;
    m_nTimerDepth = 0;
    m_bDragging = false;
    m_nDragSource = -1;

    m_strTimerLogFile = store.GetString("10Deck Debug", "TimerLogFilename", "", true);
    store.PutString("10Deck Debug", "TimerLogFilename", m_strTimerLogFile);
    if (!m_strTimerLogFile.empty())
    {
        // The report is cleared once here, and SaveSettings then appends to it on each save.
        CTimers timers;
        timers.SetReportFile(m_strTimerLogFile);
        timers.ClearReport();
    }
    m_bConstructed = true;
}

// Brings one deck back from its section. LoadDeck fills in the cut first; state, source and cue
// number are set from the file afterwards, so the stored values win over what loading set. The
// store is used unchecked, which is why Construct returns early without one.
void C10DeckModel::RestoreDeck(int nDeck)
{
    CIniCache& store = *m_services.pStore;
    const std::string section = DeckSection(nDeck);
    tagDECK& deck = m_aDecks[static_cast<size_t>(nDeck)];
    const std::string name = store.GetString(section, "Name", "", true);
    store.PutString(section, "Name", name);
    const std::string rotation = store.GetString(section, "Rotation", "", true);
    store.PutString(section, "Rotation", rotation);
    int nStatus = store.GetInt(section, "Status", 0, true);
    if (nStatus < DECK_EJECTED || nStatus > DECK_STOPPED)
        nStatus = DECK_EJECTED;
    store.PutInt(section, "Status", nStatus);

    // An ejected deck is not loaded even if its section still holds a name.
    if (nStatus != DECK_EJECTED)
        LoadDeck(nDeck, name, rotation, 0, 1);
    // Covers both the ejected deck and a cut that left no file name after loading: the stored
    // status and cue number are then not applied.
    if (deck.strFile.empty())
    {
        deck.nState = DECK_EJECTED;
        deck.nCueNumber = 0;
        return;
    }
    // Nothing is on air at start, so a deck saved while playing comes back cued; the other states
    // return as saved.
    deck.nState = nStatus == DECK_PLAYING ? DECK_CUED : nStatus;
    // The cut's own name is the default source when the key is absent.
    deck.strSource = store.GetString(section, "RotationNameAndPath", name, true);
    store.PutString(section, "RotationNameAndPath", deck.strSource);
    int nCue = store.GetInt(section, "CueNumber", 0, true);
    if (nCue < 0 || nCue > 10)
        nCue = 0;
    store.PutInt(section, "CueNumber", nCue);
    deck.nCueNumber = nCue;
    // The renumber mark and the channel belong to a running session, so they start at zero.
    deck.nRenumberMark = 0;
    deck.nChannel = 0;
}

void C10DeckModel::ReadDevices()
{
    m_nDeckDevice = ResolveDevice("10Deck Audio Device Name", {"10DeckAudioDevice", "10DeckAudioCard0", "AudioCard0"});
    // Called for its effect on the settings file, where it fills in a missing device name; the
    // result is not used.
    ResolveDevice("10Deck Audio Overlap Device Name", {"10DeckAudioOverlapDevice", "10DeckAudioCard1", "AudioCard1"});
    // The decks play through one device; the overlap setting is kept for the file's sake.
    m_nOverlapDevice = m_nDeckDevice;
    m_nPresetDevice = ResolveDevice("10Deck Audio Presets Device Name", {"PresetsAudioCard0", "PresetAudioCard0"});
    // PlayOrStopPreset refuses to start a preset over running decks when this is true. It is also
    // true when decks and presets both resolve to no device.
    m_bPresetsShareDeckDevice = m_nPresetDevice == m_nDeckDevice || m_nPresetDevice == m_nOverlapDevice;
}

// A stored device name decides. Only when it is empty are the number keys tried in the order
// given, and the name found that way is stored, so the next start goes by name.
int C10DeckModel::ResolveDevice(const char* nameKey, std::initializer_list<const char*> fallbacks)
{
    CIniCache& store = *m_services.pStore;
    std::string name = store.GetString(kAllDecks, nameKey, "", true);
    if (name.empty())
    {
        int nNumber = kMissing;
        size_t nIndex = 0;
        // Each key but the last reports kMissing when absent, and the last reports 1, so the
        // search ends with a number. If the first key is absent and the second holds 3, the third
        // is not read.
        for (const char* key : fallbacks)
        {
            const bool bLast = ++nIndex == fallbacks.size();
            nNumber = store.GetInt(kAllDecks, key, bLast ? 1 : kMissing, false);
            if (nNumber != kMissing)
                break;
        }
        nNumber = std::clamp(nNumber, 1, 99);
        // Stored numbers count from 1 and the service counts from 0, so 3 asks for device 2.
        name = m_services.OutputDeviceName ? m_services.OutputDeviceName(nNumber - 1) : std::string();
        store.PutString(kAllDecks, nameKey, name);
    }
    // A card that is not there gives 99, no device: the screen opens silent on it, and the stored
    // name stays for when the card is back.
    return m_services.FindOutputDevice ? m_services.FindOutputDevice(name) : CAudioObject::kNoDevice;
}

// Builds the maps from input channel to deck or preset index. The section is seeded first if
// needed, so the user finds the full set of keys to fill in.
void C10DeckModel::ReadChannels()
{
    CIniCache& store = *m_services.pStore;
    // An empty Comment1 is taken as a section not yet written. Clearing that line by hand
    // therefore resets the deck and preset channels to 255 at the next read.
    if (store.GetString(kChannels, "Comment1", "", false).empty())
    {
        for (int i = 0; i < 10; ++i)
            store.PutString(kChannels, fmt::format("Comment{}", i), kInputChannelComments[i]);
        for (int i = 0; i < kTenDeckCount; ++i)
        {
            store.PutInt(kChannels, fmt::format("Play Deck{}", DeckDigit(i)), kNoChannel);
            store.PutInt(kChannels, fmt::format("Stop Deck{}", DeckDigit(i)), kNoChannel);
        }
        for (int i = 0; i < kTenDeckPresetCount; ++i)
        {
            store.PutInt(kChannels, fmt::format("Play Preset{}", PresetLetter(i)), kNoChannel);
            store.PutInt(kChannels, fmt::format("Stop Preset{}", PresetLetter(i)), kNoChannel);
        }
    }
    // Emptied before reading, so a channel taken out of the file does not keep its old target.
    m_anInputPlayDeck.fill(-1);
    m_anInputStopDeck.fill(-1);
    m_anInputPlayPreset.fill(-1);
    m_anInputStopPreset.fill(-1);
    const auto read = [&](const std::string& key, std::array<int, 256>& map, int nIndex) {
        const int nChannel = store.GetInt(kChannels, key, kNoChannel, true);
        if (nChannel == kNoChannel)
            return;
        // The value 255 has already returned above as unassigned; a value such as 300 or -1 is
        // logged and leaves the map untouched.
        if (nChannel < 0 || nChannel > 254)
        {
            Log(fmt::format("10Deck Channels: \"{}\" = {} is not an input channel; ignored.", key, nChannel));
            return;
        }
        // The later key wins within one map: if Play Deck1 and Play Deck2 both hold 7, channel 7
        // plays the second deck. Play and stop have separate maps, so they do not displace each
        // other.
        map[static_cast<size_t>(nChannel)] = nIndex;
    };
    for (int i = 0; i < kTenDeckCount; ++i)
    {
        read(fmt::format("Play Deck{}", DeckDigit(i)), m_anInputPlayDeck, i);
        read(fmt::format("Stop Deck{}", DeckDigit(i)), m_anInputStopDeck, i);
    }
    for (int i = 0; i < kTenDeckPresetCount; ++i)
    {
        read(fmt::format("Play Preset{}", PresetLetter(i)), m_anInputPlayPreset, i);
        read(fmt::format("Stop Preset{}", PresetLetter(i)), m_anInputStopPreset, i);
    }
}

void C10DeckModel::Create()
{
    if (!m_services.pStore)
        return;
    CIniCache& store = *m_services.pStore;
    // Kept between 50 and 1000 ms: a stored 10 becomes 50, and the corrected value goes back to
    // the file.
    m_nRefreshTimerMs = std::clamp(store.GetInt(kAllDecks, "RefreshTimer", 50, true), 50, 1000);
    store.PutInt(kAllDecks, "RefreshTimer", m_nRefreshTimerMs);
    m_bLoadScriptClearAllDecks = store.GetBool(kAllDecks, "Load Script Clear All Decks", true, false);
    // Works on the cue numbers restored by Construct, so it has to come after them.
    RenumberCues();
}

// Each name leaves the list whatever the removal reports, so the loop ends and one stubborn file
// does not hold up the others.
void C10DeckModel::DeleteTempCopies()
{
    CFTPFile file;
    while (!m_astrTempCopies.empty())
    {
        file.Remove(m_astrTempCopies.back());
        m_astrTempCopies.pop_back();
    }
}

// Writes the decks under the keys RestoreDeck reads. A playing deck is saved as playing, and the
// change to cued happens on the way back in. The marks time the deck loop, the selected deck and
// the device number separately.
void C10DeckModel::SaveSettings()
{
    if (!m_services.pStore)
        return;
    CIniCache& store = *m_services.pStore;
    CTimers timers;
    timers.SetReportFile(m_strTimerLogFile);
    timers.Start();
    timers.AddReportLine("SaveSettings:\n");
    for (int i = 0; i < kTenDeckCount; ++i)
    {
        const tagDECK& deck = m_aDecks[static_cast<size_t>(i)];
        const std::string section = DeckSection(i);
        store.PutString(section, "Name", deck.strFile);
        store.PutInt(section, "Status", deck.nState);
        store.PutString(section, "Rotation", deck.strRotationFile);
        store.PutString(section, "RotationNameAndPath", deck.strSource);
        store.PutInt(section, "CueNumber", deck.nCueNumber);
    }
    timers.Mark(0);
    store.PutInt(kAllDecks, "SelectedDeck", m_nSelectedDeck);
    timers.Mark(1);
    // Stored counting from 1, to match the subtraction in ResolveDevice.
    store.PutInt(kAllDecks, "10DeckAudioDevice", m_nDeckDevice + 1);
    timers.Mark(2);
    if (!m_strTimerLogFile.empty())
    {
        timers.GetReport();
        timers.AppendReport();
    }
}

// The dialog gets local copies, and the services take them over only when it returns true, so a
// cancel changes nothing.
void C10DeckModel::OnPlayFromTempPath()
{
    bool bOn = m_services.bPlayFromTempPathOnAir;
    std::string folder = m_services.strAudioTempPathOnAir;
    if (!m_services.RunPlayFromTempPathDialog || !m_services.RunPlayFromTempPathDialog(bOn, folder))
        return;
    m_services.bPlayFromTempPathOnAir = bOn;
    m_services.strAudioTempPathOnAir = folder;
}

void C10DeckModel::OnClearCache()
{
    // The empty folder has to be ruled out: the pattern below would otherwise be a bare *.* and
    // match files in the current directory.
    if (!m_services.bPlayFromTempPathOnAir || m_services.strAudioTempPathOnAir.empty())
        return;
    CFTPFile finder;
    const std::string folder = m_services.strAudioTempPathOnAir;
    // The names are gathered before the first removal, so deleting files does not disturb the
    // running search.
    std::vector<std::string> names;
    for (std::string name = finder.FindFirst(folder + "*.*"); !name.empty(); name = finder.FindNext())
        names.push_back(name);
    CFTPFile remover;
    // Folders are left alone together with what they hold; only files directly in the temp folder
    // are removed.
    for (const std::string& name : names)
        if (name != "." && name != ".." && !std::filesystem::is_directory(folder + name))
            remover.Remove(folder + name);
}

void C10DeckModel::Message(const std::string& text, const std::string& caption, MessageIcon icon)
{
    if (m_services.ShowMessage)
        m_services.ShowMessage(text, caption, icon);
}

// The service callback takes the place of the engine's own StopAll; the two are not both called.
void C10DeckModel::StopDeckEngine()
{
    if (m_services.StopDeckEngine)
        m_services.StopDeckEngine();
    else if (m_services.pDeckEngine)
        m_services.pDeckEngine->StopAll();
}

void C10DeckModel::Repaint()
{
    if (m_services.Repaint)
        m_services.Repaint();
}

// Without a clock service the time stays at 0.
uint64_t C10DeckModel::Tick() const
{
    return m_services.Tick ? m_services.Tick() : 0;
}

void C10DeckModel::Log(const std::string& line)
{
    if (m_services.Log)
        m_services.Log(line);
}

void C10DeckModel::OnActivateView()
{
    if (!m_bActivateRefreshesPresets)
        return;
    // Switching windows back and forth reads the preset files at most once every 2 seconds.
    const uint64_t now = Tick();
    // After a refresh at 10000, a switch at 12000 is still skipped and one at 12001 reads again.
    if (now <= m_llLastPresetRefreshMs + 2000)
        return;
    m_llLastPresetRefreshMs = now;
    LoadPresets();
}

// The button acts on the visible tab: tab 0 chooses an import list, the other changes the preset
// group.
void C10DeckModel::OnChange()
{
    if (m_nCurrentTab == 0)
    {
        if (m_services.ChooseImportList)
            m_services.ChooseImportList();
    }
    else
    {
        // Refused during play because LoadPresets refills the buttons and clears their play marks.
        // The early return also skips the save and the repaint.
        if (m_bPresetPlaying)
        {
            Message("Can't change sets of presets while one of them is playing.", "Can't Change Presets",
                    MessageIcon::Error);
            return;
        }
        if (m_services.RunPresetGroupDialog)
            m_services.RunPresetGroupDialog();
        // The dialog may have changed the current group, so the group number and the buttons are
        // read again.
        LoadPresets();
    }
    SaveSettings();
    Repaint();
}

// Stores the flag as it stands in m_abPresetColumns and does not flip it, so the new value has to
// be in the array before the call.
void C10DeckModel::OnPresetDisplayColumn(int nColumn)
{
    if (nColumn < 0 || nColumn >= static_cast<int>(m_abPresetColumns.size()) || !m_services.pStore)
        return;
    m_services.pStore->PutBool(kPresetDisplay, kPresetColumnKeys[nColumn], m_abPresetColumns[static_cast<size_t>(nColumn)]);
    Repaint();
}
