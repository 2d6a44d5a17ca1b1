// Per-user keys of the sound-card devices, the two input panels and the newsroom-system link.
#include "shell/app/CQVApp.h"

#include "shell/startup/UserSettingsKeys.h"
#include "shell/startup/UserSettingsSteps.h"

#include <fmt/printf.h>

#include <algorithm>
#include <charconv>

namespace
{

// Turns a provider name from the settings into its code, ignoring case. "None", an empty text and
// a name not listed here all end as kMosProviderNone.
int ProviderCode(const std::string& provider)
{
    if (EqualsNoCase(provider, "NewsMaker"))
        return kMosProviderNewsMaker;
    if (EqualsNoCase(provider, "Rundown Creator"))
        return kMosProviderRundownCreator;
    if (EqualsNoCase(provider, "ROSS_MOS"))
        return kMosProviderRossMos;
    return kMosProviderNone;
}

// A time-out in whole seconds; zero (which would wait for ever), a negative or an unreadable
// value gives the built-in one.
int ReadTimeout(CIniCache& store, const char* key, int defaultSeconds)
{
    // std::from_chars skips no leading blanks and stops at the first character that is not a
    // digit, so blanks and tabs are cut from both ends first: " 15 " gives 15.
    const std::string text = store.GetString("NewsMaker", key, "", false);
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    int seconds = 0;
    // Must come before the pointers are formed below: for an empty or blank text, first and last
    // are npos and would point outside it.
    if (first == std::string::npos)
        return defaultSeconds;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + last + 1, seconds);
    // The number has to use up the whole trimmed text. "15s" stops at the "s" and "99999999999"
    // overflows an int, so both fall back to defaultSeconds.
    const bool bWhole = error == std::errc() && end == text.data() + last + 1;
    return bWhole && seconds > 0 ? seconds : defaultSeconds;
}

// Credentials have no built-in values: an empty key means not configured.
void ReadNewsMakerKeys(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    app.m_strNewsMakerServer = store.GetString("NewsMaker", "Server", "http://localhost:8335/SOAP", true);
    app.m_strNewsMakerUser = store.GetString("NewsMaker", "User", "TestUser", true);
    app.m_strNewsMakerPassword = store.GetString("NewsMaker", "Password", "", true);
    app.m_strNewsMakerDescription = store.GetString("NewsMaker", "Description", "Ingest", true);
    app.m_strNewsMakerDomain = store.GetString("NewsMaker", "Domain", "  ", true);
    // "System/" is joined straight onto the home folder here, so szHomeFolder has to end with its
    // separator.
    app.m_strNewsMakerPlaceHolderFile = store.GetString(
        "NewsMaker", "Place Holder Filename",
        fmt::sprintf("%sSystem/NewsMakerPlaceHolderFile.dat", app.m_stationConfig.szHomeFolder), true);
    app.m_bNewsMakerIngestToPlaceHolder = store.GetBool("NewsMaker", "Ingest To Place Holder", true, true);
    app.m_strNewsMakerPlaceHolderPrefix = store.GetString("NewsMaker", "Place Holder Prefix To Delete", "", true);
    // The built-in time-outs are 10 seconds to connect and 30 each to send and to receive.
    app.m_nNewsMakerConnectTimeout = ReadTimeout(store, "Connect Timeout", 10);
    app.m_nNewsMakerSendTimeout = ReadTimeout(store, "Send Timeout", 30);
    app.m_nNewsMakerReceiveTimeout = ReadTimeout(store, "Receive Timeout", 30);
}

void ReadRundownCreatorKeys(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    const char* const kComment = "This is given to you by Rundown Creator";
    app.m_strRundownCreatorServer =
        store.GetString("RundownCreator", "Server", "https://localhost/zidevuREzizi/API.php", true);
    app.m_nRundownCreatorPort = store.GetInt("RundownCreator", "Port", 80, true);
    // Both comment keys are put into the store on each call, next to the key and the token they
    // explain.
    store.PutString("RundownCreator", "API Key Comment1", kComment);
    app.m_strRundownCreatorApiKey = store.GetString("RundownCreator", "API Key", "", true);
    store.PutString("RundownCreator", "API Token Comment1", kComment);
    app.m_strRundownCreatorApiToken = store.GetString("RundownCreator", "API Token", "", true);
}

// Reads a count and then that many pairs of strings. The format is filled with an int and then a
// text, in that order: "Input%d%sString" gives "Input1LowString" and "Input1HiString" for the
// first line.
void ReadPanelLines(CIniCache& store, const char* countKey, const char* format, int32_t& count,
                    std::array<std::string, kMaxPanelLines>& low, std::array<std::string, kMaxPanelLines>& high)
{
    // The clamp keeps the loop inside the fixed arrays: a stored -3 gives 0 lines, a value above
    // kMaxPanelLines gives kMaxPanelLines, and a missing key gives 1. Array entries from count
    // upwards keep what they held, so count must be respected when reading them.
    count = std::clamp(store.GetInt("Custom PIP", countKey, 1, false), 0, kMaxPanelLines);
    for (int i = 0; i < count; ++i)
    {
        low[i] = store.GetString("Custom PIP", fmt::sprintf(format, i + 1, "Low"), "", false);
        high[i] = store.GetString("Custom PIP", fmt::sprintf(format, i + 1, "Hi"), "", false);
    }
}

} // namespace

// Builds the table that ties each device setting to the member holding it. The rows point into s,
// so they are valid only while s lives. A row carries either a name pointer or a flag pointer, and
// code walking the table has to tell the two apart.
std::vector<DEVICE_NAME_KEY> DeviceNameKeys(CQVAppUserSettings& s)
{
    std::vector<DEVICE_NAME_KEY> keys = {
        {"CommonAudioLog", "Preview Audio Device Name", &s.m_strPreviewAudioDevice},
        {"10Deck AllDecks", "10Deck Audio Device Name", &s.m_str10DeckAudioDevice},
        {"10Deck AllDecks", "10Deck Audio Overlap Device Name", &s.m_str10DeckOverlapDevice},
        {"10Deck AllDecks", "10Deck Audio Presets Device Name", &s.m_str10DeckPresetsDevice},
        {"Snipwell", "Audio Device Name", &s.m_strSnipwellAudioDevice},
    };
    for (int i = 0; i < 3; ++i)
        keys.push_back({"Duro Vevoda2", fmt::sprintf("Presets Audio Device Name %d", i + 1),
                        &s.m_strLiveAssistPresetsDevices[i]});
    // Each deck adds four rows under its own section, counted from 1: deck 0 is "Automation Deck
    // 1". The three playback names fill elements 0 to 2 and the recording device takes element 3,
    // so the order of the array matters.
    for (int deck = 0; deck < kDeviceNameDecks; ++deck)
    {
        const std::string section = fmt::sprintf("Automation Deck %d", deck + 1);
        auto& names = s.m_strAutomationDeckDevices[deck];
        for (int i = 0; i < 3; ++i)
            keys.push_back({section, fmt::sprintf("Audio Device Name %d", i + 1), &names[i]});
        keys.push_back({section, "Recording Audio Device Name", &names[3]});
    }
    for (int i = 0; i < 4; ++i)
        keys.push_back({"AudioPlayer", fmt::sprintf("Notepad Audio Device Name %d", i + 1), &s.m_strNotepadAudioDevices[i]});
    for (int i = 0; i < 4; ++i)
        keys.push_back(
            {"AudioPlayer", fmt::sprintf("Pop Viewer Audio Device Name %d", i + 1), &s.m_strPopViewerAudioDevices[i]});
    for (int i = 0; i < 3; ++i)
        keys.push_back({"Voice Track", fmt::sprintf("Audio Device Name %d", i + 1), &s.m_strVoiceTrackAudioDevices[i]});
    // The one row that holds a flag: its name pointer is null and the fourth member is set
    // instead.
    keys.push_back({"Voice Track", "Allow Same Audio Device", nullptr, &s.m_bVoiceTrackAllowSameAudioDevice});
    keys.push_back({"Voice Track", "Audio Record Device Name", &s.m_strVoiceTrackRecordDevice});
    return keys;
}

// Fills the device members by walking the table of DeviceNameKeys, so a setting added there is
// read here without further code. A missing name reads as empty and a missing flag as true.
void ReadAudioDeviceNames(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    for (const DEVICE_NAME_KEY& key : DeviceNameKeys(app))
    {
        // pFlag is tested first because the flag row has no pName to write through.
        if (key.pFlag)
            *key.pFlag = store.GetBool(key.strSection, key.strKey, true, false);
        else
            *key.pName = store.GetString(key.strSection, key.strKey, "", false);
    }
}

// Port and manufacturer come from a section per panel, "PIP1" for panel 0. The strings and the
// input and output lines come from the one "Custom PIP" section, so the panels all receive the
// same values for them.
void ReadInputPanels(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    for (int panel = 0; panel < kInputPanels; ++panel)
    {
        PIP_SETTINGS& pip = app.m_inputPanels[panel];
        const std::string section = fmt::sprintf("PIP%d", panel + 1);
        pip.strPort = store.GetString(section, "Port", "0", false);
        pip.strManufacturer = store.GetString(section, "Manufacturer", "BroadcastTools", false);
        // The key is looked up exactly as spelled here; another spelling would miss the values
        // already stored under it.
        pip.strInitString = store.GetString("Custom PIP", "Initializtion String", ".", false);
        pip.strStartOfInput = store.GetString("Custom PIP", "Start Of Input String", "*", false);
        pip.strEndOfInput = store.GetString("Custom PIP", "End Of Input String", "*", false);
        pip.strPing = store.GetString("Custom PIP", "Ping String", "*", false);
        pip.strPingInterval = store.GetString("Custom PIP", "Ping Interval In Seconds", "*", false);
        ReadPanelLines(store, "NumberOfInputs", "Input%d%sString", pip.nInputs, pip.inputLow, pip.inputHigh);
        ReadPanelLines(store, "NumberOfOutputs", "Output%d%sString", pip.nOutputs, pip.outputLow, pip.outputHigh);
    }
}

// Reads both provider names and their codes, then the connection keys of the main provider. With
// "Provider" set to "newsmaker", ProviderCode gives kMosProviderNewsMaker and ReadNewsMakerKeys
// runs; with ROSS_MOS or none, no further keys are read here.
void ReadNewsroomProvider(CQVApp& app)
{
    CIniCache& store = app.m_iniCache;
    app.m_strMosProvider = store.GetString("MOS", "Provider", "None", true);
    app.m_nMosProvider = ProviderCode(app.m_strMosProvider);
    // The ingest provider is only stored with its code; it does not decide which connection keys
    // are read below.
    app.m_strIngestMosProvider = store.GetString("MOS", "Ingest MOS Provider", "None", true);
    app.m_nIngestMosProvider = ProviderCode(app.m_strIngestMosProvider);
    if (app.m_nMosProvider == kMosProviderNewsMaker)
        ReadNewsMakerKeys(app);
    else if (app.m_nMosProvider == kMosProviderRundownCreator)
        ReadRundownCreatorKeys(app);
}
