#pragma once

#include "audio/AudioChannelServices.h"
#include "platform/CTime.h"
#include "players/CPresets.h"
#include "players/CutChoice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAudioFileHeader;
class CIniCache;
class IAudioObjectOwner;
struct AUTOMATION_SERVICES;

// Controls of the audio player's form, by their dialog ids; the form names each widget after its
// id. Index 0, 1, 2 of each table is deck 1, 2, 3.
namespace AudioPlayerIds
{
constexpr int kPlay[3] = {1072, 1080, 1082};
constexpr int kStop[3] = {1073, 1081, 1084};
constexpr int kPause[3] = {1110, 1114, 1106};
constexpr int kEject[3] = {1143, 1144, 1145};
constexpr int kLoad[3] = {1130, 1132, 1136};
constexpr int kNextMark[3] = {1197, 1198, 1199};
constexpr int kHotLoad[3] = {1595, 1596, 1597};
constexpr int kDisplay[3] = {1053, 1061, 1062};
constexpr int kTimerBox[3] = {1127, 1128, 1129};
constexpr int kProgress[3] = {1137, 1138, 1139};
constexpr int kNumberImage[3] = {1180, 1181, 1182};
// Hours, minutes and seconds, two digits each.
constexpr int kTimeDigit[3][6] = {{1146, 1147, 1149, 1150, 1151, 1152},
                                  {1153, 1154, 1155, 1156, 1157, 1158},
                                  {1159, 1160, 1161, 1162, 1163, 1164}};
constexpr int kTimeColon[3][2] = {{1169, 1170}, {1167, 1168}, {1165, 1166}};
constexpr int kWaveList = 1118;
constexpr int kAutoLoad = 1126;
constexpr int kAutoPlay = 1108;
constexpr int kOverlap = 2049;
constexpr int kLoadBroadcastFile = 1250;
constexpr int kPresetButton = 2241; // + 0..4
constexpr int kChangePresets = 2059;
constexpr int kSearchPlaylist = 1598;
constexpr int kAddAudio = 1472;
constexpr int kRemoveAudio = 1473;
constexpr int kPaste = 4026;
constexpr int kPasteToDeck[3] = {4219, 4223, 4224};
constexpr int kPlayerOpensOnRight = 4176;
constexpr int kHelp = 1524;
constexpr int kPlayerHelp = 3058;
constexpr int kClearList = 3046;
constexpr int kLoadScript = 2840;
constexpr int kSaveScript = 3043;
constexpr int kDisplayAcmDrivers = 2987;
constexpr int kNextOpenWindow = 2896;
// Commands of the player's menus.
constexpr int kPlayNext = 1197;
constexpr int kLoadFromDirectory = 1131;
constexpr int kConfigurations = 2838;
constexpr int kOnAirMode = 2842;
constexpr int kResetBroadcast = 2844;
// Status panes of the frame.
constexpr int kDeckPane[3] = {3542, 3543, 3544};
constexpr int kEstimatedTimePane = 3519;
constexpr int kModePane = 3520;
} // namespace AudioPlayerIds

// One row of the wave list: Name, Desc, Outcue, Path, Artist, Length, and whether its file was found.
struct WAVE_LIST_ROW
{
    std::array<std::string, 6> columns;
    bool bFound = true;
    // The file's own extension with its dot; empty: ".wav".
    std::string strExtension;
};

// What the audio player takes from the rest of the program. Its windows fill it from the application
// object; tests fill it with a real settings file, real WAV files and the null audio device.
struct AUDIOPLAYER_SERVICES
{
    CIniCache* pStore = nullptr; // its default file is the user's settings file
    std::string strHomeFolder;   // ends with a separator; the confirmation log goes to its CONFIRM folder
    AUDIO_CHANNEL_SERVICES channel;
    IAudioObjectOwner* pAudioOwner = nullptr;
    // Output devices: how many, the name of a number ("None" out of range), the number of a name
    // (99 when unknown).
    std::function<int()> OutputDeviceCount;
    std::function<std::string(int nDevice)> OutputDeviceName;
    std::function<int(const std::string& name)> FindOutputDevice;
    bool bCheckDeviceDescriptions = true; // [Audio] "Check Audio Device Descriptions On Startup"
    bool bAllowSameAudioDevice = false;   // [Audio] "Allow Same Audio Device"
    int nBufferCount = 32;
    bool bCheckSampleRate = false;
    int nSampleRateAllowed = 22050;
    bool bNotepadPlayer = true;  // [ZIR] "NotepadPlayer": the decks drive their output channels
    int nNowPlayingDeck = 0;     // [log live play to rizazizo confirm file] "player"
    // The station's output channels.
    std::function<void(int nChannel, bool bState)> SetOutputState;
    std::function<void(int nChannel, int nLengthMs, bool bState)> PulseOutput;
    std::function<void(int nDeck, const std::string& path, const CAudioFileHeader* pHeader)> WriteNowPlaying;
    // The playlist-line block on the clipboard; false when the clipboard holds none.
    std::function<bool(std::vector<uint8_t>& block)> GetClipboardBlock;
    // What a pasted play line resolves its file with; null: the engine's defaults.
    const AUTOMATION_SERVICES* pAutomation = nullptr;
    // The audio folder chooser, starting at a folder; false when cancelled.
    std::function<bool(std::string& folder)> ChooseFolder;
    // Every open automation deck re-reads its devices.
    std::function<void()> SetupDeckAudioBoards;
    // The audio device sheet; true on OK, with the timer direction chosen on it.
    std::function<bool(bool& bCountDown)> RunDeviceSheet;
    std::function<void(const std::string& text, const std::string& caption)> ShowMessage;
    std::function<void(bool bShow)> ShowWaitBox;
    std::function<uint64_t()> Tick;
    std::function<CTime()> Now;
    // The list commands: the common audio chooser (false on Cancel), the deck choice (1 to 3, 0
    // on Cancel) and one line of text under a caption and label (false on Cancel).
    std::function<bool(CUT_CHOICE_REQUEST& request)> ChooseAudioFile;
    std::function<int()> ChooseDeck;
    std::function<bool(const std::string& caption, const std::string& label, std::string& text)> PromptInput;
    // The application's flag that opens the player on the right, and whether the screen layout
    // lets it apply (two screens split vertically); none: the command stays off.
    bool* pPlayerOpensOnRight = nullptr;
    std::function<bool()> PlayerOnRightApplies;
    std::function<void(const std::string& topic)> ShowHelpTopic;
    // The preset buttons: their store's services (without a settings store, metadata cache, clock
    // or message box of their own they use the player's), the now-playing deck of their plays
    // ([log live play to rizazizo confirm file] "player-instant-replay"; 0 reports nothing) and
    // the group setup dialog, modal.
    PRESETS_SERVICES presets;
    int nPresetNowPlayingDeck = 0;
    std::function<void()> RunPresetGroupDialog;
};

// Device numbers of deck 1, 2, 3 and the preset player from [AudioPlayer]; the automation deck
// view asks for them too. Rebuilds a name from "Audio Boards" unless descriptions are checked and
// a name is set, and writes it back.
std::array<int, 4> GetAudioPlayerDeviceIds(CIniCache& store, bool bCheckDeviceDescriptions,
                                           const std::function<std::string(int)>& outputDeviceName,
                                           const std::function<int(const std::string&)>& findOutputDevice);
