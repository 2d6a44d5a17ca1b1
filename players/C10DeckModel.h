#pragma once

#include "audio/PlayEngineSettings.h"
#include "core/AudioFileTypes.h"
#include "platform/CTime.h"
#include "players/CutChoice.h"
#include "players/RotationCut.h"
#include "players/TenDeck.h"
#include "players/TenDeckLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAudioFileHeader;
class CAudioFileHeaderCache;
class CIniCache;
class CPlayEngine;
class CPlayRotationEngine;

enum class MessageIcon
{
    Error,
    Exclamation,
    None,
};

// What the on-air screen takes from the rest of the program. Its windows fill it from the application
// object; tests fill it with real stores and folders and record the messages.
struct TENDECK_SERVICES
{
    CIniCache* pStore = nullptr;
    std::string strUserSettingsPath; // the on-air settings file, made the store's default file
    std::string strDefaultPlayPath;  // the application's audio folder, ending with a separator
    bool bPlayFromTempPathOnAir = false;
    std::string strAudioTempPathOnAir; // ending with a separator
    bool bObeyStartAndStopDates = false;
    std::string strAudioFileTypes = kProgramAudioFileTypes;
    CPlayRotationEngine* pRotationEngine = nullptr;
    CAudioFileHeaderCache* pHeaderCache = nullptr;
    // For the screen's two play engines, the decks' and the presets'.
    PLAY_ENGINE_SERVICES playEngine;
    // The two engines themselves, owned by the window: the decks' (identifiers from 0) and the
    // presets' (identifiers from 100).
    CPlayEngine* pDeckEngine = nullptr;
    CPlayEngine* pPresetEngine = nullptr;
    int nFadeToStopMs = 5000; // [TalkOver] "FadeToStopMaxTimeInSeconds", in ms
    // The now-playing deck numbers of the decks' and the presets' plays; 0 reports nothing.
    int nOnAirNowPlayingDeck = 0;
    int nInstantReplayNowPlayingDeck = 0;
    std::function<void(int nDeck, const std::string& path, const CAudioFileHeader* pHeader)> WriteNowPlaying;
    // Copies the pairs (source, destination) with a progress window, modal.
    std::function<void(const std::vector<std::pair<std::string, std::string>>& copies)> CopyFilesWithProgress;

    // Output devices by index and by name (-1 or out of range when the name is unknown).
    std::function<std::string(int nDevice)> OutputDeviceName;
    std::function<int(const std::string& name)> FindOutputDevice;
    // Starts a copy on a worker thread; the caller does not wait.
    std::function<void(const std::string& source, const std::string& destination)> CopyFileOnThread;
    // The modal chooser; true on OK.
    std::function<bool(CUT_CHOICE_REQUEST& request)> RunChooser;
    // A task-modal message box.
    std::function<void(const std::string& text, const std::string& caption, MessageIcon icon)> ShowMessage;
    std::function<uint64_t()> Tick;
    std::function<CTime()> Now;
    std::function<void(const std::string& line)> Log;
    std::function<void()> Repaint;
    // Stops every channel of the decks' play engine.
    std::function<void()> StopDeckEngine;
    // The metadata editor of one cut, modal.
    std::function<void(const std::string& path)> EditCutInfo;
    // Takes the mouse while a deck is dragged (true) and gives it back (false).
    std::function<void(bool bCapture)> CaptureMouse;
    // Told after every reload of the preset buttons.
    std::function<void()> LoadPresets;
    // Change on the Playlist tab: the operator chooses an import list and it is loaded.
    std::function<void()> ChooseImportList;
    // Change on the Presets tab: the preset group dialog, modal.
    std::function<void()> RunPresetGroupDialog;
    // "Play From Temp Path": the settings dialog, modal, on the application's values. On OK it has
    // saved them and handed them back to the application, and gives the on-air flag and folder
    // (ending with a separator) as they now stand; false on Cancel.
    std::function<bool(bool& bOnAir, std::string& strOnAirFolder)> RunPlayFromTempPathDialog;
};

// The ten decks of the on-air screen and the settings they live in: restoring and saving the
// decks, loading, ejecting, stacking and dragging, and the cut lookup. The window
// (C10DeckView) owns one and draws it; everything runs on the user-interface thread.
class C10DeckModel
{
public:
    using HeaderPtr = std::shared_ptr<CAudioFileHeader>;

    explicit C10DeckModel(TENDECK_SERVICES services);
    ~C10DeckModel();
    C10DeckModel(const C10DeckModel&) = delete;
    C10DeckModel& operator=(const C10DeckModel&) = delete;

    // Reads every setting and restores the decks, as the screen's construction does.
    void Construct();
    // Window creation: the timer's period (bounded and written back) and the script option;
    // renumbers the cues.
    void Create();
    // Deletes the temporary copies of scripts, newest first.
    void DeleteTempCopies();
    void SaveSettings();

    // Deck operations; a deck is 0..9.
    int LoadDeck(int nDeck, const std::string& strFile, const std::string& strSource, int bCue, int bQuiet);
    void EjectDeck(int nDeck);
    void EjectAll();
    void SelectDeck(int nDeck);
    void SetDeckLoaded(int nDeck);
    void ResetAllToLoaded();
    void StackDeck(int nDeck);
    void LoadNextUpRotation(int nDeck);
    void ChooseAndLoadDeck(int nDeck, bool bFromAction);
    void RenumberCues();
    // Drag and drop: the drop point is hit-tested against the decks' boxes.
    bool BeginDeckDrag(int nDeck, int bMouse);
    void DropDeck(int x, int y);
    // The first deck, 0 to 9, whose deck box or number box holds the point; -1 for none.
    int DeckAtPoint(int x, int y) const;
    void DoDeckAction(int nDeck, int nAction, int bMouse);
    // The Info command of a deck, and whether it is offered.
    void ShowDeckInfo(int nDeck);
    bool UpdateDeckInfoCommand(int nDeck) const;
    // Select-next and select-previous, wrapping around.
    void SelectNextDeck();
    void SelectPreviousDeck();
    void OnClearCache();
    // Playing from the on-air temporary copies, and "Play From Temp Path": the dialog's flag and
    // folder hold at once for the decks, the presets and Clear Cache.
    bool PlaysFromTempPathOnAir() const { return m_services.bPlayFromTempPathOnAir; }
    void OnPlayFromTempPath();
    // The view became active: reloads the presets when that is asked for, at most every 2 s.
    void OnActivateView();
    // Change: the import list on the Playlist tab, the preset group on the Presets tab.
    void OnChange();
    // Writes a preset display column's flag (0 Name .. 6 Stop Date) and repaints.
    void OnPresetDisplayColumn(int nColumn);
    // The window that repaints after every change.
    void SetRepaint(std::function<void()> repaint) { m_services.Repaint = std::move(repaint); }
    // Stops every channel of the decks' play engine.
    void StopDeckEngine();

    // Playback (C10DeckPlayback.cpp).
    int PlayDeck(int nDeck);
    void StopDecks();
    void FadeDecksToStop();
    void PlayWithStacking(int nDeck);
    void InstantPlay(int nDeck);
    void PlayDeckFromInput(int nDeck);
    void OnPlay();
    void OnPlayCurrentDeck();
    void OnPause();
    void OnStop();
    void OnStopDeckOnly();
    void OnCue() { StackDeck(m_nSelectedDeck); }
    // One step of the screen's timer: both engines, the next deck, the repaint pace.
    void OnTimer();
    // A channel message of either engine: 0x8001 the end of play, 0x8002 a buffer done.
    void OnAudioMessage(unsigned nMessage, int nIdentifier);
    void OnPlayFinished(int nChannel, int lParam);
    void OnAudioFillBuffers(int nChannel);
    // An input channel changed; only a change to high plays or stops.
    void OnInputChannel(int nChannel, int nState);

    // Presets (C10DeckPresets.cpp); a button is 0..24.
    void LoadPresets();
    void ResolvePresetFile(int nButton, const std::string& strFile, const std::string& strRotation, int bAdvance);
    void SavePresetButton(int nButton);
    void DoPresetAction(int nButton, int nAction);
    void SelectPreset(int nButton);
    void PlayOrStopPreset(int nButton);
    void SetupPreset(int nButton);
    void LoadPresetIntoDeck(int nButton, int bCue);
    void RotatePreset(int nButton);
    void FadePresetToStop();
    void EjectPreset(int nButton);
    void ClearPreset(int nButton);
    void StopPreset();

    // Import list and scripts (C10DeckImport.cpp).
    void LoadImportList(const std::string& strPath);
    // A list chosen by name: ".ply" is added when the name does not end in it.
    void LoadChosenImportList(const std::string& strChosen);
    void LoadFromImport(int nDeck);
    void OnLoadFromImport();
    void OnLoadNextBreak();
    void OnLoadScript();
    void OnLoadNextScripts();
    static bool IsImportPlayLine(int nType);

    // The screen's drawing (C10DeckScreen.cpp): the layout for a client size, kept with the
    // decks' and buttons' rectangles, and what the paint shows.
    void LayoutScreen(int cx, int cy);
    static const char* DeckStatusText(int nState, int nCueNumber);
    // "MM:SS": the engine's time left while PLAYING, rounded to the second, else the length.
    std::string DeckTimeText(int nDeck) const;
    // What the stacked decks still have to play, in ms, less the overlaps between them.
    int64_t StackTimeMs() const;
    static std::string MinutesSeconds(int64_t llSeconds);
    // 0 the playing preset, 1 the selected preset, 2 the selected deck, 3 the deck on air, 4 none.
    int InfoPanelMode() const;
    std::string InfoPanelText() const;
    // The VU levels of the engine that plays, left then right; 0 when none shows.
    std::pair<int, int> VuLevels() const;
    // The right edge of a meter's bar for a level; -1 when no bar shows.
    static int VuBarRight(const RECT& rcMeter, int nLevel);
    enum PresetFill
    {
        FILL_PLAYING,
        FILL_PLAYED,
        FILL_SELECTED,
        FILL_EMPTY,
        FILL_MENU,
    };
    PresetFill PresetFillOf(int nButton) const;

    // Operator input (C10DeckInput.cpp). The gesture of a family for the modifiers held:
    // 0 plain, 1 Ctrl, 2 Shift, 3 Ctrl and Shift.
    static int GestureIndex(bool bCtrl, bool bShift);
    // Runs a stored gesture; a value outside the action list does nothing.
    void RunDeckGesture(int nDeck, int nAction, int bMouse);
    void RunPresetGesture(int nButton, int nAction);
    // A click on preset button nButton, left or right, with its modifiers: runs the stored
    // gesture of that click. Also used by other windows that show the presets.
    void OnPresetClick(int nButton, bool bRight, bool bCtrl, bool bShift);
    // A digit key 0..9 (0 is deck 10) with its modifiers.
    void OnNumberKey(int nDigit, bool bCtrl, bool bShift);
    void OnLButtonDown(int x, int y, bool bCtrl, bool bShift);
    void OnLButtonDblClk(int x, int y, bool bCtrl, bool bShift);
    void OnRButtonDown(int x, int y, bool bCtrl, bool bShift);
    void OnSpaceBar();
    // The tabs, the Playlist tab's buttons and its import list, and Change on either tab; false
    // when the point is on none of them.
    bool OnPanelClick(int x, int y);
    // A tab by a click (written at once) or by a menu command (kept in memory only).
    void SetCurrentTab(int nTab, bool bWrite);
    // Stores the gestures and writes each to its key.
    void SetDeckGestures(const std::array<int, 12>& anGestures);
    void SetPresetGestures(const std::array<int, 12>& anGestures);
    // The devices chosen in the audio card setup: the overlap device follows the deck device and
    // the three names are written; the window sets its engines' first slots.
    void SetAudioDevices(int nDeckDevice, int nPresetDevice);
    // Flips a flag of "10Deck AllDecks" and writes it.
    void TogglePlayKeyStacks();
    void ToggleSpaceBarPlaysTheDeck();

    // Cut lookup.
    int ChooseCut(std::string& strFile, std::string& strRotation, int* pFound, HeaderPtr* pHeader, int bAdvance);
    HeaderPtr GetCutHeader(const std::string& file, int nMaxAgeMs);
    void ReadScriptEntries(const std::string& scriptFile, int nFirst, int nLast, std::vector<std::string>& entries);

    static bool IsActive(int nState) { return nState == DECK_CUED || nState == DECK_PLAYING || nState == DECK_PAUSED; }

    // State, read by the window and the tests.
    std::array<tagDECK, kTenDeckCount> m_aDecks;
    int m_nSelectedDeck = 0;
    bool m_bDecksRunning = false;
    bool m_bDragging = false;
    int m_nDragSource = -1;
    int m_nTimerDepth = 0;
    int64_t m_llLastRedrawMs = 0;
    int m_nVuResolutionMs = 100;
    TENDECK_LAYOUT m_layout;

    int m_nDeckDevice = 0;
    int m_nOverlapDevice = 0;
    int m_nPresetDevice = 0;
    bool m_bPresetsShareDeckDevice = false;

    std::string m_strImportFile;
    int m_nImportPos = 0;
    int m_nImportCount = 0;
    std::vector<std::string> m_astrImportNames;
    std::vector<std::string> m_astrImportParams;
    std::vector<std::string> m_astrImportFiles;
    std::vector<int> m_anImportTypes; // one per line, then 10 after the last
    std::string m_strScriptFile;
    int m_nScriptBatchStart = 0;
    std::vector<std::string> m_astrScriptFiles;
    std::vector<std::string> m_astrTempCopies;

    // Input channel maps: a deck or button index, or -1, per input channel number.
    std::array<int, 256> m_anInputPlayDeck{};
    std::array<int, 256> m_anInputStopDeck{};
    std::array<int, 256> m_anInputPlayPreset{};
    std::array<int, 256> m_anInputStopPreset{};

    int64_t m_llInfoUntilMs = 0;
    int64_t m_llPresetDisplayMs = 2000;
    int m_nInfoMode = 0;

    // Settings of "10Deck AllDecks".
    int m_nCurrentTab = 0;
    bool m_bInstantPlayDecks = false;
    bool m_bActivateRefreshesPresets = false;
    int m_nImportDisplayLinesBeforeCurrent = 2;
    bool m_bPlayImmediate = true;
    std::array<int, 12> m_anDeckGestures{};
    std::array<int, 12> m_anPresetGestures{};
    bool m_bPlayKeyStacks = true;
    bool m_bSpaceBarPlaysTheDeck = false;
    int m_nFontPercentageFull = 100;
    int m_nFontPercentageSplit = 40;
    bool m_bLoadScriptClearAllDecks = true;
    // "10Deck Preset Display": Name, Description, Length, OutCue, Artist, Start Date, Stop Date.
    std::array<bool, 7> m_abPresetColumns{};

    // Presets.
    std::array<tagPRESET_BUTTON, kTenDeckPresetCount> m_aPresets;
    std::vector<std::string> m_astrPresetGroups;
    int m_nPresetGroupCount = 0;
    int m_nCurrentPresetGroup = 0;
    int m_nSelectedPreset = 0;
    bool m_bPresetPlaying = false;
    int m_nPlayingPreset = -1;
    int m_nPresetChannel = 0;

    int m_nRefreshTimerMs = 50;
    std::string m_strTimerLogFile;
    uint64_t m_llLastPresetRefreshMs = 0;
    bool m_bConstructed = false;

    static const char* const kDeckGestureKeys[12];
    static const char* const kPresetGestureKeys[12];
    static const char* const kPresetColumnKeys[7];

private:
    using ROTATION_ANSWER = ROTATION_CUT;
    ROTATION_ANSWER AskRotationEngine(const std::string& name, bool bAllowRotations, bool bAdvance);
    void RestoreDeck(int nDeck);
    void ReadDevices();
    int ResolveDevice(const char* nameKey, std::initializer_list<const char*> fallbacks);
    void ReadChannels();
    void FillHeaderFields(tagDECK& deck, const HeaderPtr& header);
    void DropOnDeck(int nTarget);
    void Message(const std::string& text, const std::string& caption, MessageIcon icon);
    // The decks' scan of a timer step.
    struct DECK_SCAN
    {
        int nActive = 0;     // PLAYING or PAUSED decks
        int nRemaining = 0;  // ms left of the last of them
        int nNext = -1;      // the deck with cue 2
        bool bPlaying = false;
    };
    DECK_SCAN ScanDecks();
    bool AnyDeckIn(int nState) const;
    void StartNextDeck(DECK_SCAN& scan, bool& bRedraw);
    bool IsRedrawDue(uint64_t now) const;
    void ReportNowPlaying(int nDeck, const std::string& file);
    std::string PresetSection() const;
    void Repaint();
    uint64_t Tick() const;
    void Log(const std::string& line);
    std::string DateWarning(const HeaderPtr& header) const;
    // Puts a loaded, played or stopped deck last in the stack, or takes a stacked one out; false
    // for a deck in any other state.
    static bool ToggleStacked(tagDECK& deck);
    // Empties a preset button, keeping its rotation when asked, and stores it.
    void EmptyPreset(int nButton, bool bKeepRotation);
    static std::string NewSource(const std::string& source, const std::string& cut);

    TENDECK_SERVICES m_services;
};
