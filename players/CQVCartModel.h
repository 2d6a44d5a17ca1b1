#pragma once

#include "core/ColorRef.h"
#include "core/ConfirmLog.h"
#include "players/AudioPlayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAudioFileHeader;
class CAudioObject;

// What one deck shows: the form copies it to the deck's controls after every command and tick.
struct QVCART_DECK_VIEW
{
    std::string strText;
    COLORREF crBack = RGB(192, 192, 192);
    bool bPlay = false;
    bool bStop = false;
    bool bPause = false;
    bool bEject = false;
    bool bLoad = true;
    bool bNextMark = false;
    int nProgress = 0;
    std::string digits = "000000"; // hours, minutes, seconds, two digits each
};

// The audio player without its window: three decks that play cuts from the wave list by hand or
// one after another with overlap, their station outputs and inputs, the confirmation log of On
// Air mode, and the wave list's rows and selection. The form's 100 ms timer calls Step with the
// program's tick; audio messages and input changes come in through their handlers. Decks are
// numbered 1 to 3 in every call.
class CQVCartModel
{
public:
    static constexpr int kDecks = 3;
    static constexpr int kTimerPeriodMs = 100;
    static constexpr int kPresetPlayerId = 4;
    static constexpr int kProbePlayerId = 3;
    static constexpr int kPulseMs = 500;
    static constexpr int kSettingsSaveMs = 2000;
    static constexpr COLORREF kGrey = RGB(192, 192, 192);
    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr COLORREF kGreen = RGB(0, 255, 0);
    static constexpr COLORREF kCyan = RGB(0, 255, 255);
    static constexpr COLORREF kRed = RGB(255, 0, 0);

    explicit CQVCartModel(AUDIOPLAYER_SERVICES services);
    ~CQVCartModel();
    CQVCartModel(const CQVCartModel&) = delete;
    CQVCartModel& operator=(const CQVCartModel&) = delete;

    // Window creation: column widths, devices, timer direction and folder from the settings.
    void Create();
    // First set-up; false when there is no output device (the form hides the decks).
    bool OnInitialUpdate();
    // Window end: the settings the frame keeps, then the decks ejected and the log closed.
    void Destroy();

    // The frame's settings in [AudioPlayer].
    bool ReadTimerOrientation(bool& bCountDown) const;
    bool ReadWaveListColumns(std::array<int, 6>& widths) const;
    int ReadSplitterHeight() const;
    std::string ReadCurrentDir() const;
    void WriteDeviceNames(const std::array<int, 4>& devices);
    void WriteTimerOrientation(bool bCountDown);
    void WriteWaveListColumns(const std::array<int, 6>& widths);
    void WriteSplitterHeight(int nHeight);
    void WriteCurrentDir(const std::string& folder);

    // The wave list.
    void AppendRow(const WAVE_LIST_ROW& row);
    int GetSelectedItem(std::string* pPath = nullptr) const;
    void SelectItem(int nItem);
    void SelectFirstItem();
    bool AdvanceSelection(std::string& path);
    // A row dragged inside the list and dropped on a row (-1: below the last row).
    void MoveDraggedItem(int nDragItem, int nDropItem);
    bool ReadPlayCommandFromClipboard(std::string& path, std::string* pDescription);
    void SearchWaveFiles(const std::string& folder);
    void LoadFromDirectory();
    void ShowDeckTime(int nDeck, int nHours, int nMinutes, int nSeconds);

    // Commands that bring cuts into the list or a deck (AudioPlayerListCommands.cpp).
    static constexpr const char* kAudioTypes = "wav|mp2|mp3|rpl|rot|txt|3gp|AIFF|OGG|mp1";
    bool OnAddAudio();
    // A cut, a rotation or a named cut resolved and inserted below the selection; false when
    // nothing was added.
    bool AddAudio(const std::string& path, const std::string& extension);
    void OnPaste();
    void OnPasteToDeck(int nDeck);
    void OnHotLoadDeck(int nDeck);
    void OnRemoveAudio();
    void OnSearchPlaylist();
    bool SearchPlaylist(const std::string& text);
    void OnListDoubleClick();
    // A row dropped on a deck: loaded unless the deck plays.
    void OnDropOnDeck(int nDeck);
    void OnPlayerOpensOnRight();
    bool PlayerOpensOnRightEnabled() const;
    bool PlayerOpensOnRightChecked() const;
    void InsertRow(int nItem, const WAVE_LIST_ROW& row);
    void ClearList();
    // The wave list as script entries, and script entries appended (AudioPlayerScript.cpp):
    // the paths that would not open are added to pMissing, one a line.
    std::string ScriptEntries() const;
    void AppendScriptEntry(const std::string& path, std::string* pMissing);
    const AUDIOPLAYER_SERVICES& Services() const { return m_services; }

    // The decks.
    bool LoadDeck(int nDeck, const std::string& path, const std::string& description);
    void OnLoadDeck(int nDeck);
    void OnPlayDeck(int nDeck);
    void OnStopDeck(int nDeck);
    void OnPauseDeck(int nDeck);
    void OnEjectDeck(int nDeck);
    void OnPlayNextDeck() { PlayNextDeck(); }
    void PlayNextDeck();
    void StopSharingDecks(int nDeck);
    void SetNextDeck(int nDeck);
    bool IsAnyDeckPlaying() const;
    void ResetBroadcast();
    void ResetDeckTimes();
    void UpdateDeckTimes();
    void ToggleOnAirMode() { m_bOnAir = !m_bOnAir; }
    void OnAutoLoad(bool bChecked);
    void OnAutoPlay(bool bChecked) { m_bAutoPlay = bChecked; }
    void OnOverlap();
    void OnConfigurations();
    // Decks 1 to 3 and the preset player take their devices from the settings again.
    void ApplyDevices();
    void OnInputChannel(int nChannel, int nState);
    void OnAudioMessage(unsigned nMessage, int nIdentifier);
    void Step(uint64_t now);

    std::string ModePaneText() const;
    std::string DeckStatusText(int nDeck) const;
    CAudioObject& DeckPlayer(int nDeck) const { return *m_DeckPlayer[static_cast<size_t>(nDeck - 1)]; }
    const QVCART_DECK_VIEW& DeckView(int nDeck) const { return m_deckView[static_cast<size_t>(nDeck - 1)]; }
    uint64_t CurrentTick() const { return m_services.Tick ? m_services.Tick() : 0; }

    // What the form reads from its widgets for the periodic layout save.
    std::function<std::array<int, 6>()> CurrentColumnWidths;
    std::function<int()> CurrentSplitterHeight;

    // The wave list; m_nListVersion moves on whenever the rows change.
    std::vector<WAVE_LIST_ROW> m_rows;
    int m_nSelected = -1;
    int m_nListVersion = 0;

    bool m_bCountDown = true;
    bool m_bOverlap = false;
    bool m_bOnAir = false;
    bool m_bAutoLoad = false;
    bool m_bAutoPlay = false;
    int m_nNextDeck = 0;
    int m_nLoadCounter = 0;
    std::array<int, 3> m_nDeckLoadOrder = {-1, -1, -1};
    std::array<bool, 3> m_bDeckStarted = {false, false, false};
    std::array<std::string, 3> m_strDeckPath;
    std::array<int, 3> m_nDeckOutroMs = {0, 0, 0};
    int m_nDeviceCount = 0;
    bool m_bEndOfList = false;
    std::string m_strCurrentDir;
    std::array<int, 6> m_nColumnWidth = {100, 100, 50, 50, 75, 65};
    uint64_t m_nLastSettingsSave = 0;
    std::optional<int> m_nSavedSplitterHeight;
    CONFIRM_LOG m_ConfirmLog;

private:
    size_t Index(int nDeck) const { return static_cast<size_t>(nDeck - 1); }
    QVCART_DECK_VIEW& View(int nDeck) { return m_deckView[Index(nDeck)]; }
    static bool ValidDeck(int nDeck) { return nDeck >= 1 && nDeck <= kDecks; }
    void ShowLoaded(int nDeck, const std::string& path, const std::string& description);
    std::string FormatDeckText(int nDeck, const std::string& path) const;
    void ShowDeckMs(int nDeck, int64_t ms);
    int ChooseNextDeck() const;
    void MarkStoppedDecks();
    void UpdatePlayingDecks();
    void AutoLoadDeck(int nDeck);
    void AutoPlay();
    void UpdateLoadButtons();
    void SaveLayoutEvery2s(uint64_t now);
    void SetLatch(int nDeck, bool bHi);
    void ReportNowPlaying(int nDeck);
    void Message(const std::string& text, const std::string& caption) const;
    // The cut's header from the metadata cache; null without a cache.
    std::shared_ptr<CAudioFileHeader> HeaderOf(const std::string& path, int64_t nMaxAgeMs) const;
    std::string Setting(const std::string& key, const std::string& def, bool bCreate) const;

    AUDIOPLAYER_SERVICES m_services;
    std::array<std::unique_ptr<CAudioObject>, 3> m_DeckPlayer;
    std::unique_ptr<CAudioObject> m_PresetPlayer;
    std::unique_ptr<CAudioObject> m_ProbePlayer;
    std::array<QVCART_DECK_VIEW, 3> m_deckView;
    std::array<int, 3> m_nLatchChannel = {1, 3, 5};
    std::array<int, 3> m_nPulseChannel = {2, 4, 6};
    std::array<int, 3> m_nPlayInput = {1, 3, 5};
    std::array<int, 3> m_nStopInput = {2, 4, 6};

public:
    // The preset buttons A to E: entries 0 to 4 of the store, played on the preset player
    // (AudioPlayerPresets.cpp).
    static constexpr int kPresetButtons = 5;
    struct PRESET_FACE
    {
        int nIndex = 0;
        std::string strCaption;
        COLORREF crFace = 0;
    };
    // A button press; with Ctrl down it sets the entry up instead of playing it.
    void PresetButtonClicked(int nIndex, bool bCtrl);
    void PlayPreset(int nIndex);
    void SetupPreset(int nIndex);
    void StopPreset();
    void OnChangePresets();
    // The store read again, as each activation of the window does; a preset on the air keeps its
    // playing mark, which the reload clears.
    void ReloadPresets();
    // The buttons whose face is due to be drawn again, with their caption and colour.
    std::vector<PRESET_FACE> UpdatePresetButtons();
    CAudioObject& PresetPlayer() const { return *m_PresetPlayer; }

    CPresets m_Presets{PresetServices()};
    bool m_bPresetPlaying = false;
    int m_nPlayingPreset = -1;
    std::array<std::string, kPresetButtons> m_strPresetText;
    std::array<COLORREF, kPresetButtons> m_PresetColor{};
    int m_nPresetRedrawSkips = -1;
    // The face of an idle button: the form sets its system button-face colour.
    COLORREF m_crPresetIdle = RGB(240, 240, 240);

private:
    PRESETS_SERVICES PresetServices() const;
    std::string PresetTimeText(int nIndex) const;
};
