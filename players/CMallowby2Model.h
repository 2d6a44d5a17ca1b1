#pragma once

#include "audio/CPlayEngine.h"
#include "players/LiveAssist.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class CAudioFileHeader;
class CPlaylist;
class CPlaylistCommand;

// One take panel: what the form shows of one device slot of the deck's play engine.
struct tagTAKE_PANEL
{
    bool bEnabled = false;
    int nLastLeftLevel = -1;
    int nLastRightLevel = -1;
    COLORREF crColor = 0;
    std::string strLabel = "Not Painted Yet.";
    std::string strItem = "Not Painted Yet.";
    std::string strFourthLine = "Not Painted Yet.";
    bool bEnabledKnown = false; // nothing written yet
};

// The live-assist console: it drives one automation deck by hand and plays fifteen presets on
// three channels of its own. No widgets: the window (CMallowby2View) hands it the 250 ms tick
// and shows what it writes through IMallowby2Form.
// Who starts, stops or pauses the console's deck, as the deck's logs name them.
inline constexpr const char* kByConsoleStart = "Console Start";
inline constexpr const char* kByConsoleStop = "Console Stop";
inline constexpr const char* kByConsoleFadeToStop = "Console Fade To Stop";
inline constexpr const char* kByConsolePause = "Console Pause";
inline constexpr const char* kByConsoleDump = "Console Dump";
inline constexpr const char* kByRemoteDump = "Remote Dump input";
inline constexpr const char* kByConsoleTakePastEnd = "Console Take past the last line";

class CMallowby2Model
{
public:
    static constexpr int kRows = 8;
    static constexpr int kPresets = 15;
    static constexpr int kPresetChannels = 3;
    static constexpr int kBanks = 8;
    static constexpr int kTakePanels = 3;
    static constexpr int kDeviceLabels = 100;
    static constexpr int kNoChannel = 255;
    static constexpr int kTimerId = 250;
    static constexpr int kTimerPeriodMs = 250;
    static constexpr int kLiveReadEntries = 6;
    static constexpr const char* kNotPainted = "Not Painted Yet.";

    explicit CMallowby2Model(LIVEASSIST_SERVICES services);
    ~CMallowby2Model();
    CMallowby2Model(const CMallowby2Model&) = delete;
    CMallowby2Model& operator=(const CMallowby2Model&) = delete;

    void SetForm(IMallowby2Form* pForm) { m_pForm = pForm; }
    const LIVEASSIST_SERVICES& Services() const { return m_services; }
    // The form's first update: the preset channels' devices, the edit-lock radios and the
    // live-read font.
    void OnInitialUpdate();
    // Binds the console to automation deck nDeck (0-based), opening its window when closed.
    void AttachToDeck(int nDeck);
    // One tick of the 250 ms timer at the application's 64-bit tick.
    void Step(uint64_t now);
    // The application's tick, at which the window runs Step.
    uint64_t CurrentTick() const { return Tick(); }
    // A message of a preset channel's device: a buffer done, or the end of its data.
    void OnAudioMessage(unsigned nMessage, int nIdentifier);
    // A repaint of the form: the next tick rewrites every control.
    void OnDraw() { m_bRepaintAll = true; }

    // The deck the console drives while its window is open; null otherwise.
    CMallowbyView* DeckView() const;
    CPlaylist* Playlist() const;

    // Preset channel state (the preset commands drive it).
    void StopPreset(int nPreset);
    int GetPlayTimeLeft(int nChannel, int nPlayId);

    // Areas of the form's items.
    static constexpr int kAreaNone = 0;
    static constexpr int kAreaLine = 1;
    static constexpr int kAreaPreset = 2;
    static constexpr int kAreaShow = 3;
    // Scroll bar codes.
    enum ScrollCode
    {
        kLineUp = 0,
        kLineDown = 1,
        kPageUp = 2,
        kPageDown = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kTop = 6,
        kBottom = 7,
    };
    // The armed actions.
    static constexpr int kArmNone = 0;
    static constexpr int kArmFile = 1;
    static constexpr int kArmDelete = 2;
    static constexpr int kArmMacro = 3;
    static constexpr int kArmAudCue = 4;
    static constexpr int kArmVoiceTrack = 9;

    // Deck commands (Mallowby2Commands.cpp).
    // The deck's logs name who started or stopped it: the console's button, or a remote input.
    void OnStart(const std::string& by = kByConsoleStart);
    void OnStartFromEnd();
    void OnStop(const std::string& by = kByConsoleStop);
    void OnFadeToStop();
    void OnPause();
    void OnDump(const std::string& by = kByConsoleDump);
    void OnLineUp();
    void OnLineDown();
    void OnMouseWheel(int nDelta);
    void OnVScroll(int nCode, int nPos);
    void OnManual();
    void OnAuto();
    void ToggleManualMode();
    void OnTrack();
    void OnEdit();
    void OnToggleEditLock();
    void OnHotKey();
    void OnTake(int nTake);
    void OnTrigger();
    void OnJump();
    // Whether the Jump item is enabled, and whether it is checked.
    std::pair<bool, bool> OnUpdateJump() const;
    void OnLineFadeToStop();
    void OnShowDeck();
    // The deck's selected line, 0 when none; the line row nRow shows.
    int SelectedLine() const;
    int LineOfRow(int nRow) const;

    // Arming, the line and preset menus, keys and the mouse (Mallowby2Editing.cpp).
    void OnSongs() { ChooseSoundFile(1, false); }
    void OnSpots() { ChooseSoundFile(2, false); }
    void OnNews() { ChooseSoundFile(3, false); }
    void OnMacro();
    void OnDelete();
    void OnAudCue();
    void OnVoiceTrack();
    bool ChooseSoundFile(int nFolder, bool bRememberFolder);
    void ApplyPendingAction(int nLine);
    // Digit key 1..9.
    void OnLineKey(int nDigit);
    bool IsActiveItem(int nIndex, int nArea);
    void AfterLinesEdited(int nLine);
    // Deletes one deck line the deck's way; saves and marks the playlist only when it went.
    void DeleteDeckLine(CMallowbyView& deck, int nLine);
    void EditFileMetadata(const std::string& path);
    std::string GetLinePlayFile(int nLine);
    // The right-mouse menu on an item: true when the item has one (a line row or a preset).
    bool OnContextMenu(int nArea, int nIndex);
    void OnInsertItem();
    void OnDeleteItem();
    void OnCutItem();
    void OnCopyItem();
    void OnPasteItem();
    // The mouse on an item, as the form's hit test found it (area 0, index -1 for none).
    void OnLButtonDown(int nArea, int nIndex);
    void OnLButtonUp(int nArea, int nIndex);
    void OnMouseMove(int nArea, int nIndex);
    void DropItem(bool bCopy);

    // Preset groups and the user's preset file (Mallowby2PresetGroups.cpp).
    void OnShowButton(int nShow) { SelectShow(nShow); }
    void SelectShow(int nShow);
    void RenameShow(int nShow);
    void OnNextGroup();
    void OnPreviousGroup();
    void OnGotoGroup();
    void OnLogin();

    // Preset buttons and channels (Mallowby2PresetButtons.cpp).
    void OnPresetButton(int nPreset) { ClickPreset(nPreset); }
    void ClickPreset(int nPreset);
    void PlayPreset(int nPreset);
    void OnArmPreset();
    void OnPresetFadeToStop();
    void OnPausePresets();
    void OnLockPresets();
    bool CopyPresetToClipboard(int nPreset);
    bool PastePresetFromClipboard(int nPreset);
    bool ClearPreset(int nPreset);
    void RotatePreset(int nPreset);
    // An input going on or off; nChannel counts the station's inputs from 0, as the settings do.
    void OnInputChannel(int nChannel, int nState);
    void OnChannelEnded(int nIdentifier);
    void OnChannelFillBuffers(int nIdentifier);
    void OnPresetAudioBoards();

    // Display helpers, shared with the tests' expectations.
    static std::string TitleOf(const std::string& path, size_t nKeep, size_t nLimit);
    static std::string FormatTimer(int64_t ms);
    static std::string FormatLength(int64_t ms);
    static std::string Format04(int n);
    static COLORREF HoverColor(COLORREF cr, bool bHovered);
    static bool IsPlayLine(int nType);
    static bool IsVideoPlayLine(int nType);
    std::string DeviceLabel(int nDevice) const;

    // Binding to the deck.
    int m_nDeck = 0;

    // Preset channels and buttons.
    std::array<std::unique_ptr<CPlayEngine>, kPresetChannels> m_PresetEngine;
    std::array<int, kPresetChannels> m_nPresetDevice{};
    std::array<int, kPresetChannels> m_nPresetPlayId{};
    std::array<int, kPresetChannels> m_nChannelPreset{};
    std::array<bool, kPresetChannels> m_bChannelBusy{};
    int m_nPresetChannelCount = kPresetChannels;
    std::array<bool, kPresets> m_bPresetPlaying{};
    bool m_bPresetsPaused = false;
    std::array<bool, kPresets> m_bPresetArmed{};
    int m_nPresetGroup = 0;
    bool m_bPresetsLocked = false;
    int m_nPresetUpdateIntervalSeconds = 10;
    CTime m_tLastPresetReload;

    // Input channels: channel number -> preset, -1 for none.
    std::array<int, 256> m_nPlayPresetByChannel{};
    std::array<int, 256> m_nStopPresetByChannel{};
    int m_nRemoteStartChannel = kNoChannel;
    int m_nRemoteStopChannel = kNoChannel;
    int m_nRemoteDumpChannel = kNoChannel;
    int m_nRemoteToggleChannel = kNoChannel;
    std::array<int, 3> m_nPlayArmedPresetChannel{};
    std::array<int, 3> m_nStopArmedPresetChannel{};
    std::array<int, 3> m_nTakeInputChannel{};
    bool m_bTriggerEnabled = false;

    // Operator state.
    std::array<std::string, 4> m_strFolder;
    bool m_bTrackMode = false;
    int m_nPendingAction = 0;
    std::string m_strPendingFile;
    std::string m_strPendingRotation;
    int m_nPendingMacro = 0;
    int m_nMenuArea = 0;
    int m_nMenuIndex = -1;
    int m_nDragArea = 0;
    int m_nDragIndex = -1;
    int m_nDropArea = 0;
    int m_nDropIndex = -1;
    bool m_bMouseDown = false;
    int m_nHistoryLine = -1;
    // The macro chosen last, one for every console of the program.
    static int s_nLastMacro;
    int m_nHoverArea = 0;   // 1 a line row, 2 a preset button
    int m_nHoverIndex = -1; // the line or the preset under the pointer
    std::array<COLORREF, 74> m_crCommandColor{};
    std::array<COLORREF, 26> m_crCategoryColor{};
    std::vector<std::string> m_categoryNames;

    // Display.
    std::array<std::string, kDeviceLabels> m_strDeviceLabel;
    COLORREF m_crCountDownText = 0;
    COLORREF m_crCountDownBackground = 0;
    COLORREF m_crPlayed = 0;
    bool m_bPlayedColorConfigured = false;
    COLORREF m_crPaused = 0;
    std::string m_strUserName;
    bool m_bRepaintAll = true;
    bool m_bInTimer = false;
    int m_nLastSelectedLine = 99999;
    std::array<tagTAKE_PANEL, kTakePanels> m_TakePanel;

private:
    friend class CMallowby2ModelTestAccess;

    // Construction (Mallowby2Settings.cpp).
    void ReadPresetDevices();
    void ReadFolders();
    void ReadColors();
    void ReadInputChannels();
    void WriteChannelCommentsOnce();
    void ReadDeviceLabels();
    COLORREF ReadColorSetting(const std::string& section, const std::string& key, COLORREF crDefault, bool* pFound);
    void LoadCommandColors();
    void LoadCategoryColors();
    int ReadChannel(const std::string& key);

    // Commands' helpers.
    void Message(const std::string& text, const std::string& caption = "Error",
                 LiveAssistIcon icon = LiveAssistIcon::Error);
    void SelectDeckLine(int nLine);
    bool IsDeckRunning() const;
    bool IsGroupChangeRefused();
    void SetPresetGroup(int nGroup);
    bool IsCtrlDown() const { return m_services.IsCtrlDown && m_services.IsCtrlDown(); }
    // The line's block on the clipboard; false when it could not be put there.
    bool CopyLineToClipboard(int nLine);
    void PasteLinesBefore(int nLine);
    void MoveDeckLine(int nFrom, int nTo);
    // Puts a file on a preset of the current group, naming an unnamed group first.
    void AssignPreset(int nPreset, const std::string& file, const std::string& rotation);
    void NameUnnamedGroup();
    bool IsPresetChangeLocked(bool bLongMessage);
    LIVEASSIST_PRESET_BUTTON Button(int nPreset) const;

    // The tick's parts.
    CMallowbyView* DeckViewOf(int nDeck) const;
    static int SlotDevice(CMallowbyView& deck, int nSlot);
    void StepDeck(CMallowbyView& deck, CPlaylist& playlist, const CTime& time);
    // Fills one row; the header of its line's file, null without one (Mallowby2Rows.cpp).
    std::shared_ptr<CAudioFileHeader> UpdateLineRow(CPlaylist& playlist, int nRow, int nLine);
    std::shared_ptr<CAudioFileHeader> FillPlayRow(CPlaylistCommand& line, int nLine,
                                                  std::array<std::string, 4>& columns);
    void FillOtherRow(CPlaylistCommand& line, int nLine, std::array<std::string, 4>& columns);
    COLORREF RowColor(CPlaylist& playlist, CPlaylistCommand* pLine, const CAudioFileHeader* pHeader, int nLine,
                      int nRow);
    void UpdatePresets();                                                    // Mallowby2Presets.cpp
    void UpdatePresetButton(int nPreset);
    std::string PresetTimeLeft(int nPreset);
    void UpdateGroupAndBanks();
    void ReloadPresetGroup(const CTime& time);
    void UpdateModeButtons(CPlaylist& playlist);
    void UpdateEventTimer(CPlaylist& playlist);                              // Mallowby2Timers.cpp
    // pCurrentHeader: the header of the deck's current line, as its row found it.
    void UpdateBreakTimer(CPlaylist& playlist, const CTime& time, const CAudioFileHeader* pCurrentHeader);
    int64_t BreakTimerMs(CPlaylist& playlist, const CTime& time);
    int64_t ShotClockMs(CPlaylist& playlist, const CAudioFileHeader* pCurrentHeader);
    void UpdateClock(CPlaylist& playlist, const CTime& time);
    void UpdateLiveReadLog(CMallowbyView& deck, CPlaylist& playlist, const CTime& time,
                           const CAudioFileHeader* pCurrentHeader);
    void UpdateTrackRadios(CPlaylist& playlist);
    void UpdateRunButtons(CPlaylist& playlist);
    void UpdateTitle(CPlaylist& playlist);
    void UpdateTakePanels(CMallowbyView& deck, CPlaylist& playlist, int nFreeSlot);       // Mallowby2TakePanels.cpp
    void UpdateTakePanel(CMallowbyView& deck, CPlayEngine& engine, int nSlot, int nFreeSlot);
    void ShowTakePanel(int nSlot, const std::string& item, const std::string& fourth, COLORREF cr, bool bEnabled);

    // Cached writes: the form is told only of a change, or of everything after a repaint.
    void WriteText(int nId, std::string& cache, const std::string& text);
    void WriteColor(int nId, COLORREF& cache, COLORREF cr);
    void WriteTint(int nId, COLORREF& cache, COLORREF cr, int nHighlight);
    std::shared_ptr<CAudioFileHeader> CachedHeader(const std::string& path, int64_t nMaxAgeMs);
    uint64_t Tick() const;

    LIVEASSIST_SERVICES m_services;
    IMallowby2Form* m_pForm = nullptr;
    bool m_bRepaintAtStart = false;
    uint64_t m_n64Now = 0; // the tick being run

    // Caches of the tick.
    std::array<std::array<std::string, 4>, kRows> m_strRowCache;
    std::array<COLORREF, kRows> m_crRowCache{};
    std::array<std::string, kPresets> m_strPresetCache;
    std::array<COLORREF, kPresets> m_crPresetCache{};
    std::array<std::string, kBanks> m_strBankCache;
    std::array<COLORREF, kBanks> m_crBankCache{};
    std::string m_strNextChannel;
    std::string m_strGroupCaption;
    std::string m_strEventTimer = kNotPainted;
    std::string m_strBreakTimer = kNotPainted;
    std::string m_strBreakCaption;
    std::string m_strDate = kNotPainted;
    std::string m_strTime = kNotPainted;
    std::string m_strLiveRead = kNotPainted;
    std::string m_strUserNameShown;
    std::array<std::string, kLiveReadEntries> m_strLiveReadEntries;
    int m_nLastLoggedLine = -1;
    std::string m_strTitle = kNotPainted;
    COLORREF m_crManual = 0;
    COLORREF m_crAuto = 0;
    COLORREF m_crPause = 0;
    COLORREF m_crAudCue = 0;
    COLORREF m_crDelete = 0;
    COLORREF m_crEventBackground = 0;
    int m_nClockRunning = 99; // 99: not shown yet
    int m_nRunningEnable = 99;
    int m_nArrowsEnable = 99;
};
