// The console's construction: the preset channels and their devices, the start folders, the
// colours, the input channels and the device labels, all read from the user's settings.
#include "players/CMallowby2Model.h"

#include "automation/commands/CommandTypes.h"
#include "automation/deck/DeckCommandColors.h"
#include "core/settings/CIniCache.h"
#include "players/InputChannelComments.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

constexpr const char* kSection = "Duro Vevoda2";
constexpr const char* kChannels = "Automation Channels";
constexpr const char* kLabels = "Play Device Labels";
constexpr const char* kCommandColors = "Duro Vevoda2 Command Colors";
constexpr const char* kCategoryColors = "Duro Vevoda2 Category Colors";

// Pairs the settings key of a command type with the colour used when the user has set none.
struct COMMAND_COLOR
{
    const char* pszKey;
    COLORREF crDefault;
};

// The key and built-in colour of each command type of the console's colour table.
COMMAND_COLOR CommandColorOf(int nType)
{
    // The built-in colours go by family, so related commands look alike until the user sets a
    // colour for one of them.
    constexpr COLORREF kPlay = RGB(0, 245, 0), kRecord = RGB(245, 0, 245), kWait = RGB(245, 0, 0);
    constexpr COLORREF kControl = RGB(245, 245, 0), kFlow = RGB(220, 128, 29), kMark = RGB(0, 0, 245);
    constexpr COLORREF kTimed = RGB(245, 128, 0), kVideo = RGB(0, 128, 0), kOther = RGB(224, 224, 224);
    // The keys are names in the users' settings: changing one would lose the colour stored under
    // it. Types without a case of their own, such as 2 and 3, share the key "Skip" and so share
    // one colour.
    switch (nType)
    {
    case 0: return {"PlayByName", kPlay};
    case 23: return {"PlayRotationByName", kPlay};
    case 36: return {"PlayWave", kPlay};
    case 41: return {"PlayRotationWave", kPlay};
    case 71: return {"ScheduleRotation", kPlay};
    case 1: return {"RecordByName", kRecord};
    case 37: return {"RecordWave", kRecord};
    case 39: return {"Web", kRecord};
    case 40: return {"Sync", kRecord};
    case 44: return {"Email", kRecord};
    case 48: return {"Splice", kRecord};
    case 4: return {"WaitUntil", kWait};
    case 11: return {"Stop", kWait};
    case 17: return {"WaitForClosure", kWait};
    case 18: return {"WaitForKey", kWait};
    case 19: return {"WaitForChannel", kWait};
    case 27: return {"If", kWait};
    case 49: return {"IfDay", kWait};
    case 50: return {"IfMonth", kWait};
    case 51: return {"IfYear", kWait};
    case 62: return {"Comment", kWait};
    case 72: return {"Pause", kWait};
    case 5: return {"DelayFor", kControl};
    case 6: return {"LatchChannel", kControl};
    case 7: return {"PulseChannel", kControl};
    case 8: return {"SetClock", kControl};
    case 14: return {"NetworkOn", kControl};
    case 15: return {"NetworkOff", kControl};
    case 24: return {"RotReset", kControl};
    case 25: return {"ComTalk", kControl};
    case 28: return {"PulseWait", kControl};
    case 29: return {"Custom", kControl};
    case 31: return {"HexTalk", kControl};
    case 33: return {"Export", kControl};
    case 35: return {"Import", kControl};
    case 9: return {"GoTo", kFlow};
    case 16: return {"Load", kFlow};
    case 21: return {"GoSub", kFlow};
    case 22: return {"Return", kFlow};
    case 45: return {"ControlDeck", kFlow};
    case 20: return {"Label", kMark};
    case 30: return {"Scheduled Break", kMark};
    case 32: return {"Scheduled Music", kMark};
    case 38: return {"Log", kMark};
    case 43: return {"ChangePath", kMark};
    case 46: return {"ScheduledWeb", kMark};
    case 47: return {"SetEndTime", kMark};
    case 53: return {"Day", kMark};
    case 34: return {"BeHereAt", kTimed};
    case 42: return {"Check", kTimed};
    case 52: return {"Run", kTimed};
    case 59: return {"PlayVideoFile", kVideo};
    case 63: return {"PlayVideoLowLevel", kVideo};
    case 65: return {"PlayVideoSegment", kVideo};
    case 68: return {"Segue", kVideo};
    case 69: return {"Record", kVideo};
    case 73: return {"Silence Sense", kVideo};
    case 54: return {"HotLoad", kOther};
    case 55: return {"Packager", kOther};
    case 56: return {"ForceInputChannel", kOther};
    case 57: return {"FileTransfer", kOther};
    case 58: return {"TextToWave", kOther};
    case 60: return {"Confirm", kOther};
    case 61: return {"GetMedia", kOther};
    default: return {"Skip", kOther};
    }
}

// The parent of the play folder: its last character dropped and cut after the last separator.
std::string FolderBase(const std::string& defaultPlayPath)
{
    // "C:/Radio/Play/" loses its last character, then everything after the last separator, and
    // gives "C:/Radio/". Dropping that character first is what makes a trailing separator
    // harmless. An empty path, or one with no separator left, gives an empty base, and the folder
    // names then stand alone.
    std::string base = defaultPlayPath.empty() ? std::string() : defaultPlayPath.substr(0, defaultPlayPath.size() - 1);
    const size_t slash = base.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
}

} // namespace

// The order of the steps matters. The preset file is set before it is asked for, and the command
// colours are loaded before the category colours, which take one of them as their default. The
// services argument has been moved from, so the body reads m_services.
CMallowby2Model::CMallowby2Model(LIVEASSIST_SERVICES services) : m_services(std::move(services))
{
    m_strUserName = m_services.strUserName;
    // The user name serves as both folder and file name: for a user "desk" the path ends in
    // "LiveAssist/desk/desk.ini".
    if (m_services.SetPresetFile)
        m_services.SetPresetFile(m_strUserName, fmt::sprintf("%sLiveAssist/%s/%s.ini", m_services.strHomeFolder,
                                                             m_strUserName, m_strUserName));
    for (int k = 0; k < kPresetChannels; ++k)
    {
        // Each preset channel owns a play engine of its own, with id bases 200, 201 and so on to
        // tell them apart. The entry of -1 is no valid preset index.
        m_PresetEngine[static_cast<size_t>(k)] = std::make_unique<CPlayEngine>(m_services.playEngine);
        m_PresetEngine[static_cast<size_t>(k)]->SetChannelIdBase(200 + k);
        m_nChannelPreset[static_cast<size_t>(k)] = -1;
    }
    ReadPresetDevices();
    const std::string presetFile = m_services.PresetFile ? m_services.PresetFile() : std::string();
    // The default group is read just when a preset file is named; otherwise m_nPresetGroup keeps
    // the value it already had.
    if (!presetFile.empty())
        m_nPresetGroup = m_services.pStore->GetIntFromFile("10Deck", "DefaultPresetGroup", 0, presetFile, true);
    ReadFolders();
    LoadCommandColors();
    LoadCategoryColors();
    ReadColors();
    m_nPresetUpdateIntervalSeconds = m_services.pStore->GetInt(kSection, "PresetUpdateIntervalSeconds", 10, true);
    ReadInputChannels();
    // The write helpers skip a text equal to the cached one. With empty caches an empty first text
    // would count as already shown, so the caches start with a marker instead.
    for (auto& row : m_strRowCache)
        row.fill(kNotPainted);
    m_strPresetCache.fill(kNotPainted);
    m_strBankCache.fill(kNotPainted);
    ReadDeviceLabels();
}

CMallowby2Model::~CMallowby2Model() = default;

// Finds the output device of each preset channel by its stored name. Channels count from 1 in the
// name key and from 0 in the card key and in m_nPresetDevice.
void CMallowby2Model::ReadPresetDevices()
{
    CIniCache& store = *m_services.pStore;
    for (int k = 1; k <= kPresetChannels; ++k)
    {
        const std::string nameKey = fmt::sprintf("Presets Audio Device Name %d", k);
        std::string name = store.GetString(kSection, nameKey, "", true);
        if (name.empty())
        {
            // Without a stored name the card number decides. It counts from 1, so 1 becomes device
            // 0, and 0 becomes -1, which means "None".
            const int nCard = store.GetInt(kSection, fmt::sprintf("PresetsAudioCard%d", k - 1), 1, true) - 1;
            name = nCard < 0 || !m_services.OutputDeviceName ? "None" : m_services.OutputDeviceName(nCard);
            // Storing the name lets later starts go by name and no longer depend on the card
            // number.
            store.PutString(kSection, nameKey, name);
        }
        // 99 stands for no device. It also replaces results outside 0 to 99, and DeviceLabel
        // returns an empty text for it.
        int nDevice = m_services.FindOutputDevice ? m_services.FindOutputDevice(name) : 99;
        if (name == "None" || nDevice < 0 || nDevice > 99)
            nDevice = 99;
        m_nPresetDevice[static_cast<size_t>(k - 1)] = nDevice;
    }
}

// Each start folder is a setting of its own; the default is a sibling of the play folder. With a
// play folder "C:/Radio/Play/", the songs default to "C:/Radio/Songs".
void CMallowby2Model::ReadFolders()
{
    const std::string base = FolderBase(m_services.strDefaultPlayPath);
    const char* const keys[4] = {"Manual Folder", "Songs Folder", "Spots Folder", "News Folder"};
    const char* const names[4] = {"Audio", "Songs", "Spots", "News"};
    for (size_t i = 0; i < 4; ++i)
        m_strFolder[i] = m_services.pStore->GetString(kSection, keys[i], base + names[i], true);
}

// Reads with a marker text as the default, so an unset colour can be told from a set one. A
// setting that holds the marker text itself also counts as unset. pFound may be null when the
// caller does not care; crDefault is handed to the parser as the fallback.
COLORREF CMallowby2Model::ReadColorSetting(const std::string& section, const std::string& key, COLORREF crDefault,
                                           bool* pFound)
{
    const std::string text = m_services.pStore->GetString(section, key, kDefaultColorText, true);
    if (pFound)
        *pFound = text != kDefaultColorText;
    return ParseDeckColorText(text, crDefault);
}

void CMallowby2Model::LoadCommandColors()
{
    // Fills the table for every type number, including those without a key of their own, so
    // RowColor can index it with any clamped type.
    for (int nType = 0; nType < kPlaylistCommandTypeCount; ++nType)
    {
        const COMMAND_COLOR color = CommandColorOf(nType);
        m_crCommandColor[static_cast<size_t>(nType)] =
            ReadColorSetting(kCommandColors, color.pszKey, color.crDefault, nullptr);
    }
}

void CMallowby2Model::LoadCategoryColors()
{
    m_categoryNames = m_services.CategoryNames ? m_services.CategoryNames() : std::vector<std::string>{};
    // There may be more categories than colour entries. Those beyond the table get no colour here,
    // and RowColor tests the index again before it uses one.
    const size_t count = std::min(m_categoryNames.size(), m_crCategoryColor.size());
    for (size_t i = 0; i < count; ++i)
    {
        const std::string& name = m_categoryNames[i];
        // An unnamed category is stored under "Default", since a key needs a name. Categories
        // without a colour take that of type 36, PlayWave, which must have been loaded by now.
        m_crCategoryColor[i] =
            ReadColorSetting(kCategoryColors, name.empty() ? "Default" : name, m_crCommandColor[36], nullptr);
    }
}

void CMallowby2Model::ReadColors()
{
    m_crCountDownText = ReadColorSetting(kSection, "CountDownTimerTextColor", RGB(0, 255, 0), nullptr);
    m_crCountDownBackground = ReadColorSetting(kSection, "CountDownTimerBackGroundColor", RGB(0, 0, 0), nullptr);
    // The flag set here decides in RowColor whether played and paused rows are coloured at all, so
    // setting just PausedColor has no effect on the rows.
    m_crPlayed = ReadColorSetting(kSection, "PlayedColor", RGB(224, 224, 224), &m_bPlayedColorConfigured);
    m_crPaused = ReadColorSetting(kSection, "PausedColor", RGB(128, 255, 255), nullptr);
    // This is the cache that UpdateEventTimer compares with; it starts at the background used
    // while nothing is paused.
    m_crEventBackground = m_crCountDownBackground;
}

// An absent key reads as kNoChannel, the same value that stands for no assignment.
int CMallowby2Model::ReadChannel(const std::string& key)
{
    return m_services.pStore->GetInt(kChannels, key, kNoChannel, true);
}

// Writes the explanations and a first set of empty channel keys into the settings, so that a user
// finds the keys to fill in.
void CMallowby2Model::WriteChannelCommentsOnce()
{
    CIniCache& store = *m_services.pStore;
    // Comment1 marks the work as done. Without this return, each start would set the channels the
    // user has assigned back to none; the same happens once if Comment1 is removed from the
    // settings.
    if (!store.GetString(kChannels, "Comment1", "", false).empty())
        return;
    for (int i = 0; i < 10; ++i)
        store.PutString(kChannels, fmt::sprintf("Comment%d", i), kInputChannelComments[i]);
    for (int n = 1; n <= 8; ++n)
    {
        store.PutInt(kChannels, fmt::sprintf("Play Deck%d", n), kNoChannel);
        store.PutInt(kChannels, fmt::sprintf("Stop Deck%d", n), kNoChannel);
    }
    // One play key and one stop key per preset, named by letter from "Play PresetA" to "Play
    // PresetO".
    for (char letter = 'A'; letter <= 'O'; ++letter)
    {
        store.PutInt(kChannels, fmt::sprintf("Play Preset%c", letter), kNoChannel);
        store.PutInt(kChannels, fmt::sprintf("Stop Preset%c", letter), kNoChannel);
    }
    for (const char* key : {"Remote Step", "Remote Stop", "Remote Dump"})
        store.PutInt(kChannels, key, kNoChannel);
    for (int n = 1; n <= 3; ++n)
    {
        store.PutInt(kChannels, fmt::sprintf("Play Armed Preset Channel %d", n), kNoChannel);
        store.PutInt(kChannels, fmt::sprintf("Stop Armed Preset Channel %d", n), kNoChannel);
    }
}

// Builds tables that lead from an input channel to a preset, the reverse of how the settings are
// written, so a signal on a channel finds its preset by one index. "Play PresetC" set to 12 puts 2
// into entry 12.
void CMallowby2Model::ReadInputChannels()
{
    WriteChannelCommentsOnce();
    // -1 marks a channel without a preset. The tables must be filled before the loop, which writes
    // just the assigned entries.
    m_nPlayPresetByChannel.fill(-1);
    m_nStopPresetByChannel.fill(-1);
    // Only real channel numbers index the tables; 255 is none, anything else is ignored.
    const auto isChannel = [](int n) { return n >= 0 && n < kNoChannel; };
    for (int i = 0; i < kPresets; ++i)
    {
        const char letter = static_cast<char>('A' + i);
        const int nPlay = ReadChannel(fmt::sprintf("Play Preset%c", letter));
        // If two presets name the same channel, the later letter wins, because it overwrites the
        // entry.
        if (isChannel(nPlay))
            m_nPlayPresetByChannel[static_cast<size_t>(nPlay)] = i;
        const int nStop = ReadChannel(fmt::sprintf("Stop Preset%c", letter));
        if (isChannel(nStop))
            m_nStopPresetByChannel[static_cast<size_t>(nStop)] = i;
    }
    m_nRemoteStartChannel = ReadChannel("Remote Start");
    m_nRemoteStopChannel = ReadChannel("Remote Stop");
    m_nRemoteDumpChannel = ReadChannel("Remote Dump");
    m_nRemoteToggleChannel = ReadChannel("Remote Toggle");
    // Unlike the preset tables, these members hold the channel number as read, so they can be
    // kNoChannel and must be compared with a channel, not used as an index without a test.
    for (size_t n = 0; n < 3; ++n)
        m_nPlayArmedPresetChannel[n] = ReadChannel(fmt::sprintf("Play Armed Preset Channel %d", n + 1));
    for (size_t n = 0; n < 3; ++n)
        m_nStopArmedPresetChannel[n] = ReadChannel(fmt::sprintf("Stop Armed Preset Channel %d", n + 1));
    for (size_t n = 0; n < 3; ++n)
        m_nTakeInputChannel[n] = ReadChannel(fmt::sprintf("Take Channel %d", n + 1));
}

void CMallowby2Model::ReadDeviceLabels()
{
    CIniCache& store = *m_services.pStore;
    store.GetString(kLabels, "Audio Channel Label Comment 3",
                    "Label 01 names the first audio device, Label 02 the second, and so on.", true);
    store.GetString(kLabels, "Audio Channel Label Comment 5",
                    "A label without its key shows Channel and the device's number.", true);
    // Labels count from 1 and the array from 0: "Label 02" goes to entry 1 and defaults to
    // "Channel 02".
    m_strDeviceLabel[0] = store.GetString(kLabels, "Label 01", "Channel 01", true);
    for (int n = 2; n < kDeviceLabels; ++n)
        m_strDeviceLabel[static_cast<size_t>(n - 1)] =
            store.GetString(kLabels, fmt::sprintf("Label %02d", n), fmt::sprintf("Channel %02d", n), false);
}

// Callers may pass the -1 of SlotDevice or the 99 of a preset channel without a device; both give
// an empty text.
std::string CMallowby2Model::DeviceLabel(int nDevice) const
{
    // Entry 99 is never read; a device outside 0..98 has no label.
    return nDevice >= 0 && nDevice < kDeviceLabels - 1 ? m_strDeviceLabel[static_cast<size_t>(nDevice)] : std::string();
}
