#pragma once

#include "audio/AudioChannelServices.h"
#include "platform/CTime.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAudioObject;
struct CAudioObjectTime;
class CIniCache;
class CPlayRotationEngine;
class IAudioObjectOwner;

// Controls and commands of the six-deck player, by their ids. Index 0 to 5 of a table is deck 1
// to 6; decks 1 to 3 form the top row, 4 to 6 the bottom row. Deck commands are the first id
// plus the deck index.
namespace SixDeckIds
{
constexpr int kDisplay[6] = {1053, 1061, 1062, 1055, 1063, 1064};
constexpr int kTimeLabel[6] = {1774, 1775, 1776, 1777, 1778, 1779};
constexpr int kNumberBitmap = 225; // + deck
constexpr int kPlay = 3821;
constexpr int kStop = 3831;
constexpr int kPause = 3841;
constexpr int kLoad = 3851;
constexpr int kEject = 3861;
constexpr int kSelect = 3811;
constexpr int kLoadSelected = 3870;
constexpr int kPlaySelected = 3871;
constexpr int kStopSelected = 3872;
constexpr int kPauseSelected = 3873;
constexpr int kEjectSelected = 3874;
constexpr int kDown = 3022;
constexpr int kUp = 3023;
constexpr int kRight = 3024;
constexpr int kLeft = 3025;
constexpr int kNextDeck = 3885;
constexpr int kAudioCards = 3950;
constexpr int kHelp = 3065;
constexpr int kToolBar[11] = {3871, 3872, 3870, 3873, 3874, 3811, 3812, 3813, 3814, 3815, 3816};
} // namespace SixDeckIds

// What the file chooser of a deck load is asked; the chooser fills the folder and file.
struct LIVEASSIST_DECK_FILE_CHOICE
{
    std::string strPrompt;
    std::string strHelpTopic;
    std::string strFileTypes;
    int nMaxNameLength = 0;
    bool bListTextFiles = true;
    std::string strFolder; // out, ends with a separator
    std::string strFile;   // out
};

// What the six-deck player takes from the rest of the program. Its windows fill it from the
// application object; tests fill it with a real settings file, WAV files and the null device.
struct LIVEASSIST_DECK_SERVICES
{
    CIniCache* pStore = nullptr; // its default file is the user's settings file
    AUDIO_CHANNEL_SERVICES channel;
    IAudioObjectOwner* pAudioOwner = nullptr;
    std::string strDefaultPlayPath; // [Automation] "DefaultPlayPath"
    CPlayRotationEngine* pRotationEngine = nullptr;
    std::function<bool(LIVEASSIST_DECK_FILE_CHOICE& choice)> ChooseFile;
    // An empty caption stands for the application's own.
    std::function<void(const std::string& text, const std::string& caption, bool bErrorIcon)> ShowMessage;
    std::function<void(const std::string& topic)> ShowHelpTopic;
    // The device dialog over the six device numbers; true on OK with the numbers chosen.
    std::function<bool(std::array<int, 6>& devices)> RunDeviceDialog;
    std::function<CTime()> Now;
};

// The five looks of a deck.
enum class LiveAssistDeckState
{
    Empty,
    Ready,
    Played,
    Playing,
    Paused,
};

struct tagLiveAssistDeckStruct
{
    bool played = false;
    int empty = 1;
    std::string path;
    std::string text;
    std::unique_ptr<CAudioObject> audio;
};

// The six-deck player without its window: six hand-loaded decks, each on its own device
// channel, the selected deck, the time-left texts and the per-user device numbers. The window
// passes its commands, its 50 ms tick and the channels' messages in, and shows State, Text and
// TimeLeftText of each deck.
class CLiveAssistDecks
{
public:
    static constexpr int kDecks = 6;
    static constexpr int kTimerId = 50;
    static constexpr int kTimerPeriodMs = 50;
    static constexpr const char* kDeviceSection = "Zure Zizero Audio Devices";
    static constexpr const char* kFileTypes = "wav|mp2|mp3|rpl|rot|txt|3gp|AIFF|OGG|mp1";

    explicit CLiveAssistDecks(LIVEASSIST_DECK_SERVICES services);
    // Stops every deck before the channels go.
    ~CLiveAssistDecks();
    CLiveAssistDecks(const CLiveAssistDecks&) = delete;
    CLiveAssistDecks& operator=(const CLiveAssistDecks&) = delete;

    // All decks empty, deck 1 selected, the devices read from the user's settings.
    void OnInitialUpdate();
    // A menu, key, button or toolbar command; false when it is not one of the player's.
    bool OnCommand(int nId);
    bool IsCommandEnabled(int nId) const;
    void OnTimer();
    void OnAudioMessage(unsigned nMessage, int nDeck);

    void LoadDeck(int nDeck);
    void EjectDeck(int nDeck);
    void PlayDeck(int nDeck);
    void PauseDeck(int nDeck);
    void StopDeck(int nDeck);
    void StopAllDecks();

    // Name, length and description of a file, one a line.
    std::string GetDeckText(const std::string& path);
    std::string GetAudioLengthText(const std::string& path);

    LiveAssistDeckState State(int nDeck) const;
    bool IsSelectEnabled(int nDeck) const { return nDeck != m_nSelected; }
    int Selected() const { return m_nSelected; }
    const tagLiveAssistDeckStruct& Deck(int nDeck) const { return m_decks.at(static_cast<size_t>(nDeck)); }
    const std::string& TimeLeftText(int nDeck) const { return m_timeLeft.at(static_cast<size_t>(nDeck)); }
    int Device(int nDeck) const { return m_devices.at(static_cast<size_t>(nDeck)); }
    // Stores the numbers in the user's settings and sets them on the channels.
    void SetDevices(const std::array<int, kDecks>& devices);

private:
    void ReadDevices();
    void Select(int nDeck);
    void PlaySelected();
    void StopSelected();
    void ChooseDevices();
    // The file of a rotation list, or false with the reason shown.
    bool ResolveRotation(std::string& path);
    bool IsBusy(int nDeck) const;
    void ShowMessage(const std::string& text, const std::string& caption, bool bErrorIcon = false);

    LIVEASSIST_DECK_SERVICES m_services;
    std::array<tagLiveAssistDeckStruct, kDecks> m_decks;
    std::array<std::string, kDecks> m_timeLeft;
    std::array<int, kDecks> m_devices{1, 1, 1, 1, 1, 1};
    int m_nSelected = 0;
};

// The description of a comment text: between "ZELKDESC:" and "ZELKOUTC:" inside the block from
// "ZELKBEGN" to "ZELKENDL", line breaks as blanks, trimmed. Empty without a block.
std::string LiveAssistDescription(const std::string& comment);
// "HH:MM:SS", "00:MM:SS" or "00:00:SS" of a channel's length (as split to the hundredth), to the
// nearest second.
std::string LiveAssistLengthText(const CAudioObjectTime& length);
// "Time Left: HH:MM:SS" of the milliseconds, truncated.
std::string LiveAssistTimeLeftText(int64_t nMs);
// "--" and then "[n] name" for each output device, numbered from 1: entry k is device k - 1.
std::vector<std::string> LiveAssistDeviceEntries(const std::vector<std::string>& names);
