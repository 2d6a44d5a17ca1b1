#pragma once

#include "core/ConfirmLog.h"
#include "video/PlayoutServerLine.h"
#include "video/Video3DeckCommands.h"
#include "video/Video3DeckSetup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAudioFileHeader;
class CIniCache;
class CMyAsyncSocket;
class CNewsroomLists;
struct NM_PLACE_HOLDER;

// Deck states of the three-deck video player.
enum
{
    DECK_EMPTY = 0,
    DECK_LOADING = 1, // treated like DECK_CUED; nothing sets it
    DECK_CUED = 2,
    DECK_RECORD_CUED = 3,
    DECK_PLAYING = 4,
    DECK_RECORDING = 5,
    DECK_PAUSED = 6,
    DECK_EJECTING = 7,
};

// Colours of a deck's display, as 0xRRGGBB.
constexpr uint32_t kDeckColourEmpty = 0xC0C0C0;
constexpr uint32_t kDeckColourCued = 0xFFFFFF;
constexpr uint32_t kDeckColourPlaying = 0x00FF00;
constexpr uint32_t kDeckColourRecording = 0xFF00FF;
constexpr uint32_t kDeckColourPaused = 0x00FFFF;
constexpr uint32_t kDeckColourEjecting = 0xFF0000;

// One deck: what it holds, where it stands, and what its controls show. The window copies the
// control fields onto its widgets; the engine decides them.
struct tagVIDEO_DECK_STRUCT
{
    int32_t m_nDeck = 0;
    std::string m_strServerIP;
    uint32_t m_dwServerIP = 0; // 0: the deck is not configured
    int32_t m_nServerPort = 0;
    CMyAsyncSocket* m_pSocket = nullptr; // the connection of the last send
    std::string m_strCuedFile;
    bool m_bRemoteIO = false;
    int32_t m_nStartChannel = 255;
    int32_t m_nStopChannel = 255;
    int32_t m_nEjectChannel = 255;
    bool m_bLogConfirmation = false;
    int32_t m_nState = DECK_EMPTY;
    int32_t m_nShownState = DECK_EJECTING;
    bool m_bShownPanButtons = false;
    int32_t m_nCurrentOffsetMS = 0;
    int32_t m_nPositionMS = 0;
    int32_t m_nPositionFrames = 0;
    int64_t m_tOffsetTick = 0;
    int32_t m_nLengthMS = 0;
    std::string m_strLoadPath;
    int32_t m_nLoadOrder = -1;
    int32_t m_nShownPercent = 0;
    int32_t m_nShownFrames = 0;
    std::string m_strFrameText = "000000";
    bool m_bPlayIssued = false;
    bool m_bAutoLoad = false;
    bool m_bLoop = false;
    std::string m_strLoopFile;
    bool m_bKeepLastFrame = false;
    bool m_bRecordMode = false;
    int32_t m_nInPointMS = 0;
    int32_t m_nOutPointMS = 0;
    int32_t m_nSegment = 0;
    int32_t m_nRecueStep = 0;
    bool m_bRecueAutoLoad = false;
    std::string m_strRecuePath;
    int32_t m_nRecueSegment = 0;
    // A seek restart waits for one step after its stop before it cues again (at m_tSeekDue).
    int64_t m_tSeekDue = 0;
    int32_t m_nSeekPositionMS = 0;
    // A loop restart that went through the seek restart plays once the paused cue has gone.
    bool m_bPlayAfterSeek = false;
    int32_t m_nPlayAfterSeekMS = 0;
    // A load into a deck that held a file waits after the eject's stop before it cues
    // (at m_tLoadDue); the row that asked for it is marked loaded then.
    int64_t m_tLoadDue = 0;
    std::string m_strPendingPath;
    int32_t m_nPendingSegment = 0;
    int32_t m_nPendingRow = -1;

    // What the controls show.
    uint32_t m_nDisplayColour = kDeckColourEmpty;
    std::string m_strDisplayText;
    std::string m_strTimeText = "000000"; // HHMMSS of the deck timer
    std::string m_strInCaption = "In: 00:00:00.0";
    std::string m_strOutCaption = "Out: 00:00:00.0";
    bool m_bPlayEnabled = false;
    bool m_bStopEnabled = false;
    bool m_bEjectEnabled = false;
    bool m_bLoadEnabled = true;
    bool m_bHotLoadEnabled = true;
    bool m_bNextMarker = false;
    bool m_bLoopEnabled = true;
    bool m_bPanEnabled = false;
};

// What the player uses of the program around it; the application fills one, tests their own.
struct VIDEO3DECK_SERVICES
{
    CIniCache* pSettings = nullptr; // the user's settings file
    std::string strHomeFolder;      // ends with a separator
    std::string strDataFolder;      // the confirmation log's folder holds "CONFIRM/"
    // The pooled connection of an endpoint, made and connected when missing; null for an empty
    // address, "0.0.0.0" or a connection that cannot be opened.
    std::function<CMyAsyncSocket*(const std::string& address, int nPort)> GetConnection;
    // Sends one line on the connection; false when it did not go.
    std::function<bool(CMyAsyncSocket& socket, const std::string& text)> Send;
    // The media header of a file through the program's header cache; null when it has none.
    std::function<std::shared_ptr<CAudioFileHeader>(const std::string& path, int64_t maxAgeMs)> GetHeader;
    std::function<int64_t()> Tick;         // milliseconds, monotonic
    std::function<int()> SecondsOfDay;    // local time of day
    std::function<void(int nChannel, int nMs)> PulseOutput;
    std::function<bool(const std::string& source, const std::string& destination)> CopyFile;
    std::function<void(int nDeck, const std::string& path, const std::shared_ptr<CAudioFileHeader>& header)>
        WriteNowPlaying;
    // A task-modal message box.
    std::function<void(const std::string& text, const std::string& caption)> Message;
    // A failed send or other trouble that needs no answer.
    std::function<void(const std::string& text)> Report;
    std::function<bool()> PanButtonsEnabled;
    // Switches the program-wide pan-button flag (the setting is written by the player).
    std::function<void(bool bOn)> SetPanButtonsEnabled;
    int nAutomationDecks = 0;            // automation decks whose servers the setup checks against
    bool bNotepadPlayer = false;         // [ZIR] "NotepadPlayer": eject pulses the GPIO outputs
    int nLivePlayDeck = 0;               // the live-play confirmation deck; 0 = off
    int64_t nDisplayAgeLimitMs = 300000; // the display age limit of the header cache
    bool bNewsroomProvider = false;      // a newsroom provider is configured
};

// The newsroom link as the player uses it: the application's lists, the calls that fill them and
// the two pickers over them. Calls left empty do nothing.
struct VIDEO3DECK_NEWSROOM
{
    CNewsroomLists* pLists = nullptr;
    // The items come from NewsMaker, whose media text begins with the rest of its start tag.
    bool bNewsMaker = false;
    std::function<void()> Login;
    std::function<void()> FetchRundowns;
    std::function<void(const std::string& rundownId)> FetchStories;
    // Appends the story's placeholders of a kind: 0 not ready, 1 ready, 2 deleted, 3 all but
    // deleted, 4 all.
    std::function<void(const std::string& storyId, int nKind)> FetchPlaceHolders;
    // "Select Rundown": the index chosen, or -1 for Cancel.
    std::function<int()> PickRundown;
    // "Select Place Holder" under a title: the index chosen, or -1 for Cancel.
    std::function<int(const std::string& title)> PickPlaceHolder;
    std::function<void(const NM_PLACE_HOLDER& placeHolder, const std::string& status)> SendObjectStatus;
    // The frame's title changes with the rundown chosen.
    std::function<void(const std::string& title)> SetTitle;
};

// Enabled and checked states of a menu or key command.
struct VIDEO3DECK_COMMAND_STATE
{
    bool bEnabled = true;
    bool bChecked = false;
    // The rule has no say at the moment: a menu entry keeps the state it shows.
    bool bUnchanged = false;
};

// The settings of the text playlist import ("Quindle Load Playlist").
struct VIDEO3DECK_IMPORT_SETTINGS
{
    std::string strFilename = "W:\\Playlist.log";
    int nFilenameOffset = 1;
    int nFilenameLength = 255;
    std::string strDelimiter = " ";
    int nChannelOffset = 1;
    int nChannelLength = 0;
    int nSegmentOffset = 1;
    int nSegmentLength = 0;
    std::string strChannels = "A,B,C";
};

// One line of a text playlist as the import reads it.
struct VIDEO3DECK_IMPORT_LINE
{
    std::string strFolder;
    std::string strName; // with its extension
    std::string strChannel = "A";
    int nSegment = 0;
};

// One row of the rundown list: its ten columns.
using VIDEO_ROW = std::array<std::string, 10>;

// The three-deck video player: three decks, each on its own playout server (1001 to 1003 on the
// wire), fed from the rundown list. Stepped every 100 ms by its window with the services' tick;
// it owns no timer and no widget.
class CVideo3DeckEngine
{
public:
    static constexpr int kColumns = 10;
    static constexpr int kSeekLockoutMs = 2000;
    static constexpr int kAutoLoadDelayMs = 100;
    static constexpr int kStopReplyWindowMs = 300;
    static constexpr int kSeekRestartMs = 60;
    static constexpr int kReloadWaitMs = 200;
    static constexpr std::array<int, kColumns> kDefaultWidths = {95, 100, 50, 40, 65, 55, 160, 55, 55, 65};
    static constexpr const char* kNotEnabledText = "This deck is not enabled because \nthere is no configured video "
                                                   "card for it,\nor you don't have enough available \nvideo cards in "
                                                   "your system.";

    enum Column
    {
        kColName,
        kColDesc,
        kColOutcue,
        kColPath,
        kColAuthor,
        kColLength,
        kColFilename,
        kColSegment,
        kColChannel,
        kColStatus,
    };

    explicit CVideo3DeckEngine(VIDEO3DECK_SERVICES services);
    ~CVideo3DeckEngine();
    CVideo3DeckEngine(const CVideo3DeckEngine&) = delete;
    CVideo3DeckEngine& operator=(const CVideo3DeckEngine&) = delete;

    // Creation and start-up: reads the settings (creating missing keys), opens the confirmation
    // log. The window calls it once when it is made.
    void Start();
    // The window goes: "CurrentDir" is kept.
    void Stop();

    tagVIDEO_DECK_STRUCT& Deck(int nDeck) { return m_Decks[static_cast<size_t>(nDeck)]; }
    const tagVIDEO_DECK_STRUCT& Deck(int nDeck) const { return m_Decks[static_cast<size_t>(nDeck)]; }
    bool IsConfigured(int nDeck) const { return nDeck >= 1 && nDeck <= 3 && Deck(nDeck).m_dwServerIP != 0; }

    // Transport and server lines.
    bool QueueBuffer(int nDeck, const std::string& file, int nSegment, int32_t nStartMs);
    bool QueueRecordBuffer(int nDeck, const std::string& file);
    bool QueuePlay(int nDeck, const std::string& file, int nSegment, int32_t nStartMs, bool bPauseAtStart);
    bool QueueRecord(int nDeck, const std::string& file);
    void PauseDeck(int nDeck, bool bPause);
    bool StopDeck(int nDeck);
    void SeekDeck(int nDeck, int32_t nDeltaMs);
    void PlayDeck(int nDeck);
    void StartRecording(int nDeck);
    void TogglePause(int nDeck);
    void StopOrPause(int nDeck);
    void PlayNextDeck();
    // One status reply for deck 1001 to 1003: the whole line and the text after its id.
    void SetTcpStatus(const std::string& lineText, const std::string& replyText, int nDeck, int nWireLine, int64_t n64Id);
    int OnRemoteInput(int nChannel, int nState);
    void SaveAutoLoad(int nDeck, bool bFlag);
    // The 100 ms step.
    void OnTimer();
    void UpdateDeckTimers();
    void ShowNextDeck(int nDeck);

    // The rundown list.
    const std::vector<VIDEO_ROW>& Rows() const { return m_rows; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Bumped at every change of the rows or the selection, so that the window redraws the list.
    uint64_t ListRevision() const { return m_nListRevision; }
    int GetSelectedRow() const { return m_nSelected; }
    void SelectRow(int nRow);
    bool AddListItem(const std::string& folder, const std::string& name, int nRow, int nSegment,
                     const std::string& channel, const std::string* pPlaceholderDescription = nullptr,
                     const std::string* pPlaceholderStatus = nullptr, const std::string& placeholderReady = "");
    // The row after the selected one (the end without a selection).
    void InsertAfterSelection(const std::string& path, int nSegment);
    void LoadDeck(int nDeck, const std::string& path, int nSegment);
    void LoadFromList(int nDeck, bool bAnyChannel);
    void LoadFromDirectory(const std::string& folder);
    void EjectDeck(int nDeck);
    void ResetRundown();
    int FindListRowOfDeck(int nDeck) const;
    int GetSelectedItem(std::string* pFile, std::string* pChannel, int* pSegment) const;
    void SelectFirstItem();
    void SetRowStatus(int nRow, const std::string& text);
    std::string BuildDeckLabel(int nDeck, const std::string& path) const;
    void MoveDraggedItem(int nFrom, int nTo);
    void MoveItemDown();
    void MoveItemUp();
    void MoveSelection(int nDelta);
    void ClearList();
    // A double-click on a row: the deck chosen (0 for none).
    void LoadFromDoubleClick(int nRow, int nDeck);
    // A row dropped on deck 1 to 3 (0: outside every deck).
    void DropOnDeck(int nDeck);
    bool AnyAutoLoad() const;

    // Operator commands of the list, the decks and the switches.
    static int32_t SeekAmountMs(int nScale, video3deck::SeekAmount amount);
    // A seek of the amount in the scale now in effect, back or forward.
    void SeekBy(int nDeck, video3deck::SeekAmount amount, bool bBack);
    // Sets the In or Out point of a deck to its position; false without a header.
    bool SetInPoint(int nDeck);
    bool SetOutPoint(int nDeck);
    void SetSeekScale(int nScale);
    void SelectDeck(int nDeck);
    void ToggleTimersCountUp();
    void ToggleHideDeck3();
    void ToggleKeepLastFrame();
    void TogglePanButtons();
    void RecueCurrentDeck();
    void ResetElapsedTime() { m_tElapsedStart = Now(); }
    // The first row from the top whose first six columns hold the text, ignoring case; false
    // when none does.
    bool SearchList(const std::string& text);
    void DeleteSelectedRow();
    // Moves the selection a page down (+1) or up (-1).
    void PageSelection(int nDirection);
    void SetRowChannel(const std::string& channel);
    void SetRowSegment(int nSegment);
    // "Estimated Time: HH:MM:SS" of the rows from the selected one to the end.
    std::string EstimatedTimeText() const;
    // The enabled and checked state of a menu or key command; Recue with no deck chosen says so.
    VIDEO3DECK_COMMAND_STATE CommandState(int nCommand) const;

    // The story script file of the list: the text, and writing it through a temporary file in
    // the same folder. False, with the message to show, when it cannot be written.
    std::string ScriptFileText(const std::string& fileName) const;
    // The file name for a typed name: ".txt" added unless it ends so, in any case.
    static std::string ScriptFileName(const std::string& typed);
    bool WriteScriptFile(const std::string& path, std::string& error) const;

    // The text playlist import.
    VIDEO3DECK_IMPORT_SETTINGS ReadImportSettings() const;
    static std::vector<std::string> SplitChannelFilter(const std::string& text);
    // The line's file, channel and segment, or nothing for a line that is skipped.
    static std::optional<VIDEO3DECK_IMPORT_LINE> ParseImportLine(const std::string& line,
                                                                 const VIDEO3DECK_IMPORT_SETTINGS& settings);
    // Imports the file at the selected row (the top without one); the results text, or nothing
    // when the file cannot be opened. Names without a folder are looked for in the folders given.
    std::optional<std::string> ImportPlaylistFile(const std::string& path, const std::vector<std::string>& folders);

    // The newsroom rundown link.
    void SetNewsroom(VIDEO3DECK_NEWSROOM newsroom) { m_newsroom = std::move(newsroom); }
    bool NewsroomConfigured() const { return m_services.bNewsroomProvider; }
    // The operator picks a rundown; false on Cancel.
    bool SelectRundown();
    // Fills the list with the chosen rundown's placeholders (asking for a rundown first).
    void GetRundownPlaceHolders();
    // Shows one kind of the rundown's placeholders under the title.
    void ViewRundownItems(int nKind, const std::string& title);
    // Marks the placeholders the operator picks as deleted, one after another, until Cancel.
    void KillMosObjects();
    // Takes the setup dialog's values; the decks' connections and configured state follow at once.
    VIDEO3DECK_SETUP GetSetup() const;
    void ApplySetup(const VIDEO3DECK_SETUP& setup);
    int AutomationDeckCount() const { return m_services.nAutomationDecks; }

    // The list's column widths as the window has them; changed widths are kept in the settings.
    void SetColumnWidths(const std::array<int, kColumns>& widths);
    const std::array<int, kColumns>& ColumnWidths() const { return m_nColumnWidth; }

    // The hold-time header of the cued file with the display age limit.
    std::shared_ptr<CAudioFileHeader> Header(const std::string& path, int64_t maxAgeMs) const;
    void ShowMessage(const std::string& text, const std::string& caption) const
    {
        if (m_services.Message)
            m_services.Message(text, caption);
    }
    int64_t Now() const { return m_services.Tick ? m_services.Tick() : 0; }
    CIniCache* Settings() const { return m_services.pSettings; }

    // Settings.
    int32_t m_nSeekScale = 0;
    bool m_bKeepLastFrame = true;
    bool m_bTimersCountUp = false;
    bool m_bHideDeck3 = false;
    std::string m_strCurrentDir;
    int32_t m_nRundownButtonMode = 0;

    int32_t m_nNextDeck = 0;
    int32_t m_nLoadCounter = 0;
    int32_t m_nCurrentDeck = 0;
    int32_t m_nShownCurrentDeck = 0;
    int64_t m_tLastEject = 0;
    int64_t m_tLastSeek = 0;
    int64_t m_tElapsedStart = 0;
    int64_t m_tAutoLoadDue = 0;
    int32_t m_nAutoLoadDeck = 0;
    int32_t m_nRepaintCountdown = 2;
    std::string m_strClockText = "000000";
    std::string m_strElapsedText = "000000";
    std::string m_strRundownId;
    CONFIRM_LOG m_confirmLog;

private:
    bool SendLine(int nDeck, const std::string& text);
    // A rundown chosen, asking for one when there is none; false with the "Aborting" message.
    bool EnsureRundown();
    void FetchRundownPlaceHolders(int nKind);
    // Refills the placeholder list from the stories the list holds.
    void FillPlaceHolders(int nKind);
    // The line for a deck, or a message to the operator when the file name cannot be sent.
    std::optional<std::string> DeckLine(PLAYOUT_LINE kind, const PLAYOUT_LINE_FIELDS& fields) const;
    void CueDeck(int nDeck, const std::string& path, int nSegment);
    void ApplyControlStates(tagVIDEO_DECK_STRUCT& deck, bool bPan);
    void OnCompleted(int nDeck);
    void ChangedList() { ++m_nListRevision; }
    static std::string LengthText(int64_t ms);

    VIDEO3DECK_SERVICES m_services;
    VIDEO3DECK_NEWSROOM m_newsroom;
    std::array<tagVIDEO_DECK_STRUCT, 4> m_Decks;
    std::vector<VIDEO_ROW> m_rows;
    int m_nSelected = -1;
    uint64_t m_nListRevision = 0;
    bool m_bInTimer = false;
    bool m_bStarted = false;
    std::array<int, kColumns> m_nColumnWidth = kDefaultWidths;
};
