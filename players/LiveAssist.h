#pragma once

#include "audio/PlayEngineSettings.h"
#include "core/AudioFileTypes.h"
#include "core/ColorRef.h"
#include "platform/CTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAudioFileHeader;
class CAudioFileHeaderCache;
class CIniCache;
class CMallowbyView;
class CMallowby2UserSetup;
class CPlayRotationEngine;
class IAudioObjectOwner;
class IVoiceTrackSession;

// Controls of the live-assist console's form, by their dialog ids. The form names each widget
// after its id, so the model and the window agree on one number per control.
namespace LiveAssistIds
{
constexpr int kRowFrame = 3189;       // 3189..3196, the frames of the eight rows
constexpr int kRowColumn1 = 2201;     // + 3 x row
constexpr int kRowColumn2 = 2202;     // + 3 x row
constexpr int kRowColumn3 = 2203;     // + 3 x row
constexpr int kRowFourthLine = 4363;  // + row
constexpr int kScrollBar = 2228;
constexpr int kPresetText = 2241;     // + preset 0..14
constexpr int kPresetLetter = 2502;   // + preset 0..14
constexpr int kBankButton = 2230;     // + bank 0..7
constexpr int kGroupCaption = 2262;
constexpr int kManual = 2267;
constexpr int kAuto = 2500;
constexpr int kAudCue = 2268;
constexpr int kTrigger = 3176;
constexpr int kDelete = 1648;
constexpr int kLogin = 2501;
constexpr int kSongs = 1649;
constexpr int kSpots = 1650;
constexpr int kNews = 1651;
constexpr int kVoiceTrack = 1652;
constexpr int kShowDeck = 1516;
constexpr int kMacro = 1653;
constexpr int kStopButton = 3175;
constexpr int kPause = 2281;
constexpr int kLock = 2280;
constexpr int kGotoAdd = 2279;
constexpr int kPrev = 2259;
constexpr int kNext = 2258;
constexpr int kDeckStart = 2497;
constexpr int kDeckStop = 2283;
constexpr int kDeckPause = 2282;
constexpr int kDeckDump = 2285;
constexpr int kLineUp = 3614;
constexpr int kLineDown = 3615;
constexpr int kTrackRadio = 2499;
constexpr int kEditRadio = 2498;
constexpr int kEventTimerCaption = 2712;
constexpr int kEventTimer = 2260;
constexpr int kBreakTimerCaption = 2543;
constexpr int kBreakTimer = 2265;
constexpr int kDate = 2261;
constexpr int kTime = 1506;
constexpr int kLiveReadLog = 2266;
constexpr int kNextChannelCaption = 4049;
constexpr int kNextChannel = 2256;
constexpr int kUserName = 2517;
constexpr int kTrackCaption = 2713;
constexpr int kEditCaption = 2714;
constexpr int kPresetChannelLabel = 4035; // + channel 0..2
// Take panels 1..3.
constexpr int kTakeButton[3] = {2518, 2519, 2520};
constexpr int kTakeItemText[3] = {4031, 4038, 4042};
constexpr int kTakeFourthLine[3] = {4372, 4373, 4374};
constexpr int kTakeLabel[3] = {4046, 4047, 4048};
constexpr int kTakeVuLeft[3] = {4032, 4039, 4043};
constexpr int kTakeVuRight[3] = {4033, 4040, 4044};
constexpr int kTakeChannelLabel[3] = {4034, 4041, 4045};
} // namespace LiveAssistIds

// Colours of the console's display.
namespace LiveAssistColors
{
constexpr COLORREF kGrey = RGB(224, 224, 224);
constexpr COLORREF kPlayingGreen = RGB(0, 245, 0);
constexpr COLORREF kArmedBlue = RGB(0, 127, 245);
constexpr COLORREF kBrightGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kNextLineYellow = RGB(244, 244, 0);
constexpr COLORREF kFreeSlotYellow = RGB(255, 255, 128);
constexpr COLORREF kIdlePink = RGB(255, 128, 128);
constexpr COLORREF kBusyGreen = RGB(204, 255, 153);
constexpr COLORREF kAbsentGrey = RGB(192, 192, 192);
constexpr COLORREF kCaptionBlue = RGB(128, 128, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
} // namespace LiveAssistColors

// What the form shows, as the model hands it over. The model writes a control only when its
// value changed or a repaint asked for everything; the form maps each call to its widget.
class IMallowby2Form
{
public:
    virtual ~IMallowby2Form() = default;
    virtual void SetText(int nId, const std::string& text) = 0;
    virtual void SetBkColor(int nId, COLORREF crBackground) = 0;
    virtual void SetTextColor(int nId, COLORREF crText) = 0;
    // A shaded button's tint and highlight.
    virtual void SetTint(int nId, COLORREF crTint, int nHighlight) = 0;
    virtual void SetEnabled(int nId, bool bEnabled) = 0;
    virtual void SetChecked(int nId, bool bChecked) = 0;
    virtual void SetLevel(int nId, int nLevel) = 0;
    virtual void SetScrollPos(int nPos) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // The text cut until it is narrower than the control's width plus 20 pixels.
    virtual std::string FitText(int /*nId*/, const std::string& text) { return text; }
};

// One preset group of the program's preset table, as the console reads it.
struct LIVEASSIST_PRESET_BUTTON
{
    std::string strFile;
    std::string strRotation;
};

// The common audio-file chooser as the console opens it; after OK the folder (ending with a
// separator) and the name chosen.
struct LIVEASSIST_FILE_CHOICE
{
    std::string strTitle;
    std::string strDialogName;
    std::string strExtensions; // "|"-separated
    int nMaxNameLength = 50;
    bool bListTextFiles = true;
    std::string strFolder;
    std::string strName;
};

// The login dialog as the console opens it: the folder of the password files and the caption of
// its Cancel button; after OK the user and whether the setup dialog was asked for.
struct LIVEASSIST_LOGIN
{
    std::string strFolder;
    std::string strCancelCaption;
    std::string strUser;
    bool bShowSetup = false;
};

// The icon of a console box; the caption alone does not say it.
enum class LiveAssistIcon
{
    None,
    Error,
    Warning,
};

// What the console takes from the rest of the program. Its windows fill it from the application
// object; tests fill it with real stores, folders, decks and the null audio device.
struct LIVEASSIST_SERVICES
{
    CIniCache* pStore = nullptr; // its default file is the user's settings file
    std::string strHomeFolder;   // ends with a separator
    std::string strUserName;     // the logged-in user
    std::string strDefaultPlayPath;
    // The program-wide live-assist user and presets file.
    std::function<void(const std::string& user, const std::string& presetFile)> SetPresetFile;
    std::function<std::string()> PresetFile;
    // The preset channels' engines and where their devices post their messages.
    PLAY_ENGINE_SERVICES playEngine;
    IAudioObjectOwner* pAudioOwner = nullptr;
    CAudioFileHeaderCache* pHeaderCache = nullptr;
    // Output devices by number ("None" when out of range) and by name (99 when unknown).
    std::function<std::string(int nDevice)> OutputDeviceName;
    std::function<int(const std::string& name)> FindOutputDevice;
    // The deck of an index while its window is open; null once it is closed. Looked up on every
    // use, so the console never holds a deck that went away.
    std::function<CMallowbyView*(int nDeck)> DeckView;
    // Opens the deck window of an index through the deck template.
    std::function<void(int nDeck)> OpenDeck;
    // The application-wide deck of the console.
    std::function<void(int nDeck)> SetConsoleDeck;
    std::function<std::string(int nDeck)> DeckName;
    std::function<std::vector<std::string>()> CategoryNames;
    // The program's preset table: reload of a group from the presets file, its name, a button.
    std::function<void(int nGroup)> LoadPresetGroup;
    std::function<std::string(int nGroup)> PresetGroupName;
    std::function<LIVEASSIST_PRESET_BUTTON(int nGroup, int nButton)> PresetButton;
    // The live-read font from its settings, applied to the live-read display when it is open.
    std::function<void()> LoadLiveReadFont;
    int nMaxAudioNegativeTimerMS = 2000;
    int nInfoCacheDisplayAgeMs = 5 * 60 * 1000;
    bool bShotClock = false;
    std::string strShotClockCategory;
    std::function<uint64_t()> Tick;
    std::function<CTime()> Now;
    std::function<void(const std::string& line)> Trace;

    // Boxes and key state.
    std::function<void(const std::string& text, const std::string& caption, LiveAssistIcon icon)> ShowMessage;
    std::function<bool()> IsCtrlDown;
    // The clipboard under the playlist-line format: a block put there (false when the clipboard
    // did not take it), or the block there (false when it holds none).
    std::function<bool(const std::vector<uint8_t>& block)> SetClipboardBlock;
    std::function<bool(std::vector<uint8_t>& block)> GetClipboardBlock;
    // Dialogs; each false when cancelled or when none is set.
    std::function<bool(LIVEASSIST_FILE_CHOICE& choice)> ChooseSoundFile;
    std::function<bool(int& nMacro)> ChooseMacro;
    std::function<void(const std::string& path)> EditFileMetadata;
    std::function<bool(std::string& name)> AskGroupName;
    std::function<bool(int& nGroup)> ChooseGroup;
    std::function<bool(LIVEASSIST_LOGIN& login)> Login;
    std::function<bool(CMallowby2UserSetup& setup)> RunUserSetup;
    std::function<bool(std::array<int, 3>& devices)> ChooseAudioBoards;
    // The recording tools' voice-track session on a deck; null while they offer none.
    std::function<std::unique_ptr<IVoiceTrackSession>(CMallowbyView& deck)> NewVoiceTrackSession;
    // The deck's window restored or raised; help and about.
    std::function<void(int nDeck)> ShowDeckWindow;
    std::function<void(const std::string& topic)> ShowHelp;
    std::function<void()> ShowAbout;
    // The deck window's own setup commands (audio boards, live-read display) run for a deck;
    // false when the command is not there. The check mark of such a command, none without one.
    std::function<bool(int nDeck, int nId)> RunDeckSetupCommand;
    std::function<std::optional<bool>(int nId)> DeckSetupCheck;
    CPlayRotationEngine* pRotationEngine = nullptr;
    bool bObeyStartAndStopDates = false;
    bool bUseNewPlaylistFileFormat = false;
    int nFadeToStopMs = 5000;
    std::string strAudioTypes = kProgramAudioFileTypes;
    // The preset table: a group's name and a button changed in memory, every named group written
    // to the presets file, every group read again from it.
    std::function<void(int nGroup, const std::string& name)> SetPresetGroupName;
    std::function<void(int nGroup, int nButton, const LIVEASSIST_PRESET_BUTTON& button)> SetPresetButton;
    std::function<void()> SavePresets;
    std::function<void()> LoadAllPresets;
    // The now-playing writer: the automation deck number of preset plays (0: none) and the report.
    int nInstantReplayDeck = 0;
    std::function<void(int nDeck, const std::string& path, const CAudioFileHeader* pHeader)> WriteNowPlaying;
};
