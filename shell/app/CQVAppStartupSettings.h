#pragma once

#include "core/settings/IniTypes.h"
#include "platform/CTime.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

// Playlist command type ids 0 to 73 each have a skip flag ([Automation Commands To Skip]).
constexpr int kPlaylistCommandTypes = 74;
constexpr int kRecordByNameMacros = 100; // "!00" to "!99"
constexpr int kWaveLogEditorFields = 24;

// [Sorrendo] "VideoMode".
enum
{
    kVideoModeNone = 0,
    kVideoModeDirectX = 1,
    kVideoModeStradis = 2,
    kVideoModeVelaCineView2 = 3,
    kVideoModeMarex = 4,
};

// [Automation] "Video Recording Mode".
enum
{
    kVideoRecordingNone = 0,
    kVideoRecordingMerlin = 1,
    kVideoRecordingMarex = 2,
};

// [Velmarin] "Email Mode".
enum
{
    kEmailModeVIrorezi = 1,
    kEmailModeMapi = 2,
    kEmailModeDruvette = 3,
};

// Which automation deck's confirmation log takes the plays made by hand in each window
// ([log live play to rizazizo confirm file]); 0 means none.
struct LIVE_PLAY_CONFIRM_DECKS
{
    int32_t nPlayer = 0;
    int32_t nPlayerInstantReplay = 0;
    int32_t nOnAir = 0;
    int32_t nOnAirInstantReplay = 0;
    int32_t nLiveAssistInstantReplay = 0;
    int32_t nMediaLogAudition = 0;
    int32_t nNotepad = 0;
};

// One field of the metadata editor: shown or not, and its label.
struct WAVE_LOG_EDITOR_FIELD
{
    bool bDisplay = true;
    std::string strLabel;
};

// The input and output channels that play and stop the audio of the notepad or the player, for
// sound cards 1 to 3.
struct PLAYER_CHANNELS
{
    std::array<int32_t, 3> nInputPlay{};
    std::array<int32_t, 3> nInputStop{};
    std::array<int32_t, 3> nOutputLatch{};
    std::array<int32_t, 3> nOutputPulse{};
};

// The settings that start-up reads itself, beside those of the per-user loader: the automation
// engine, audio and logs; the library, editors, players and windows; the outside links and
// devices. A base of CQVApp, so every reader says theApp.m_xxx. Each field gets its real value
// from the settings pass with its own default; the values here are what it holds before.
struct CQVAppStartupSettings
{
    // Logs.
    bool m_bDebugLog = false; // [Log] "Debug" of the system file
    bool m_bVerbosePlayCommandLogging = false;
    bool m_bVerboseCommandAdvanceLogging = false;

    // Audio devices and buffers.
    bool m_bCheckAudioDeviceDescriptions = true;
    int32_t m_nMaxAudioNegativeTimerMS = 0;
    int32_t m_nAudioBuffers = 32; // count of 32 KB buffers, 32 to 128
    bool m_bAllowSameAudioDevice = false;
    bool m_bTruncateOnLengthMismatch = false; // header length and file size disagree
    int32_t m_nAudioBuffersInitiallyRead = 4;
    int32_t m_nPreviewAudioDevice = -1; // index in the output device list; negative: none
    int32_t m_nSecondsToRetryOnAudioCardFailure = 0;
    int32_t m_nSampleRateAllowed = 22050;

    // Automation.
    bool m_bUseAlternate1616Outputs = false;
    int32_t m_nInfoCacheDisplayAgeMs = 0;
    int32_t m_nInfoCachePlayAgeMs = 0; // also the metadata cache's maximum age
    std::array<std::string, 50> m_deckNames;
    bool m_bAudioLog = false;
    std::string m_strAudioLogFilename; // empty while the audio log is off
    bool m_bHideAudioPathsExtensions = false;
    bool m_bHideLogicParameters = false;
    bool m_bMulticolumnAudioInfo = true;
    bool m_bObeyStartAndStopDates = false;
    bool m_bScheduleOutOfDateCarts = false;
    bool m_bPlayWaveNameCodeCanStoreRotations = false;
    int32_t m_nTalkOverVolume = 50;
    int32_t m_nBeHereAtTolerance = 0;
    bool m_bCheckSampleRate = false;
    bool m_bUseNewPlaylistFileFormat = false;
    bool m_bUseRotationsInLogs = false;
    bool m_bResolveRotationsInLogs = false;
    bool m_bFaderUseIni = false;
    int32_t m_nFaderFullVolume = 0;
    int32_t m_nWaitUntilEarlyStartMS = 0;
    bool m_bDisplayHundredthsInParameterColumn = false;
    bool m_bUseWaveIfRotationIsInvalid = false;
    bool m_bColumnDisplayOverflowsIntoEmptyColumns = false;
    bool m_bLookForRotAudioFiles = false;
    bool m_bLookForTxtAudioFiles = false;
    bool m_bLookForMp2AudioFiles = false;
    bool m_bLookForMp3AudioFiles = false;
    bool m_bEomBeatsTalkover = false;
    bool m_bWarnOnExit = false;
    bool m_bDontResetEditCursorToStopPosition = false;
    int32_t m_nImportMusicBreakTolerance = 0;
    int32_t m_nImportTrafficBreakTolerance = 0;
    bool m_bAutostartAscending = true;
    int32_t m_nMinOverlapTimeMs = 0;
    int32_t m_nBeHereAtMarginSeconds = 0;
    int32_t m_nAudioCardNotAskingForDataOutputChannel = 0;
    bool m_bMp3AllowInPlaylist = false;
    bool m_bAllowPlayVideoCommandLookAhead = true;
    int32_t m_nVideoRecordingMode = kVideoRecordingNone;
    int32_t m_nAddToEndTimeOfPlayVideoMs = 0;
    int32_t m_nSilenceSenseAutoResetSeconds = 0;
    int32_t m_nMinTimeBetweenTitleUpdatesSeconds = 0;
    bool m_bWarnIfAcmWaveFile = false;
    bool m_bPrependAcmToCompressedFiles = false;
    int64_t m_nStretchChannelSensingMs = 0;
    bool m_bF1KeySameAsF3Key = false;
    std::array<bool, kPlaylistCommandTypes> m_bSkipCommand{};
    bool m_b10DeckObeyStartAndStopDates = false;
    int32_t m_nTalkOverStartingFadeTimeMS = 0;
    int32_t m_nTalkOverEndingFadeTimeMS = 0;
    int32_t m_nFadeToStopMaxTimeMs = 0;
    bool m_bForceMomentary = false;
    int32_t m_nMomentaryDelayMs = 0;
    bool m_bImportToleranceWarning = false;
    std::string m_strAutomationEmailSubject;
    LIVE_PLAY_CONFIRM_DECKS m_livePlayConfirmDecks;
    bool m_bShotClockDisplay = false; // otherwise the break timer
    std::string m_strShotClockCategory;
    bool m_bIncrementTimesUsedOnPastes = false;
    bool m_bIncrementTimesUsedOnRipRead = false;
    bool m_bIncrementTimesUsedOnLogIt = false;
    std::array<std::string, kRecordByNameMacros> m_recordByNameMacros;

    // The audio chooser's automatic loading of its list.
    bool m_bFileSelectAlways = false;
    bool m_bFileSelectOnSelect = false;
    bool m_bFileSelectOnFilter = false;
    bool m_bFileSelectDisplayListEveryTime = false;

    // Confirmation and channel logs.
    bool m_bConfirmIncludeIscii = false;
    bool m_bConfirmIncludeArtist = false;
    std::string m_strAllDecksConfirmFormat; // empty: each deck keeps its own log
    bool m_bNonAutomationConfirmLog = false;
    int32_t m_nChannelLogMaxFileSize = 0; // bytes
    int32_t m_nChannelLogMaxFileAgeDays = 0;
    bool m_bChannelLogEnable = false;
    bool m_bChannelLogInTechLog = false;

    // Timing log, device listing and heartbeat file.
    std::string m_strTimingLogFile;
    bool m_bTimingLogMaster = false;
    bool m_bTimingLogImport = false;
    bool m_bTimingLogAudioFileHeader = false;
    bool m_bAudioDeviceEnumerationLogging = false;
    int64_t m_nAudioDeviceEnumerationFrequencyMs = 0;
    bool m_bHeartBeatEnable = false;
    std::string m_strHeartBeatFile = "C:/Temp/QVHeartBeat.txt";
    int32_t m_nHeartBeatMaxFileSize = 5000;

    // Media log and metadata editor.
    bool m_bAllowMedialogNewButton = false;
    std::array<int32_t, 3> m_nImportPathInfoFields{};
    bool m_bAllowDragDropToAutomationDecks = false;
    bool m_bAllowMediaLogQuickSearch = false;
    bool m_bMediaLogRefreshAtInitialDisplay = true;
    bool m_bMediaLogRefreshAtSelectFolder = true;
    bool m_bAddFunctionAddsToRotation = false;
    bool m_bWriteAlbumYearIsrcToIdxNull = false;
    bool m_bEnableExtractInfoFromFilename = false;
    std::string m_strExtractInfoFromFilename;
    int32_t m_nExtractInfoFilenameFormat = 0;
    std::string m_strExtractInfoFromFilenameLog;
    std::array<WAVE_LOG_EDITOR_FIELD, kWaveLogEditorFields> m_waveLogEditorFields;

    // Audio chooser and file log.
    bool m_bEnableFileSelectLog = false;
    std::string m_strFileSelectLogFile;
    bool m_bDisplayFileSelectIdxMissingErrorMsg = true;
    bool m_bAppendMoveStampOnAltM = false;
    bool m_bFilelogUseSlimDialogs = false;
    bool m_bFilelogSuppressDeleteWarning = false;
    bool m_bFilelogSendChangesToTxt2Brw = false;
    int32_t m_nFilelogAutoUpdateSeconds = 0;
    bool m_bFilelogGridLines = false;

    // Extra folders of the folder choosers; each ends with a separator.
    bool m_bAdvancedNavigation = false;
    bool m_bScanAllDrives = false;
    std::vector<std::string> m_navigationPaths;

    // Notepads, players and other windows.
    PLAYER_CHANNELS m_notePadChannels;
    PLAYER_CHANNELS m_playerChannels;
    bool m_bNotepadPlayer = true;
    bool m_bResolveEmbeddedRotations = false;
    bool m_bIncludeFilenameInTimers = false;
    bool m_bIncludeZeroHoursInTimers = false;
    bool m_bAppendDateToWebPublishFilenames = false;
    bool m_bPlayerScreenOpensOnRight = false;
    bool m_bOnairScreenOpensOnRight = false;
    std::string m_strRecordNewWaveCategory;
    std::string m_strRecordNewWaveStatus;
    int32_t m_nRecordNewWaveRadioButton = 0;
    bool m_bShowOnlyThisRepsRecords = false;
    bool m_bShowUnassignedRepsRecords = false;
    bool m_bWebPublishUser1EditEnable = false;
    bool m_bGoToLine0AfterImporting = false;
    bool m_bObeyPageSettings = false;
    bool m_bLookForCartChunk = false;
    bool m_bDisplayOnlySnipwellWindow = false;
    bool m_bMacroWindowIsOpen = false;
    // The live-assist user and the presets file of that user.
    std::string m_strLiveAssistUser;
    std::string m_strLiveAssistIni;

    // Live-read text window.
    bool m_bEnableTextDisplayDialog = false;
    int32_t m_nTextDisplayLeft = 0;
    int32_t m_nTextDisplayTop = 0;
    int32_t m_nTextDisplayWidth = 0;
    int32_t m_nTextDisplayHeight = 0;
    int32_t m_nTextDisplayCharactersPerLine = 0;
    int32_t m_nMaxTextBoxes = 5;
    int32_t m_nTextToDisplay = 0; // 0 Tag1, 1 Description
    LOGFONT m_textDisplayFont;

    // Audio status window and the main window's placement.
    bool m_bEnableAudioStatusDialog = false;
    int32_t m_nAudioStatusLeft = 0;
    int32_t m_nAudioStatusTop = 0;
    int32_t m_nMainFrameSizeType = 0;
    int32_t m_nMainFrameLeft = 0;
    int32_t m_nMainFrameTop = 0;
    int32_t m_nMainFrameWidth = 0;
    int32_t m_nMainFrameHeight = 0;

    // Standard lengths of cuts (milliseconds) and the stretch tool.
    bool m_bAllowStretchShrink = false;
    bool m_bAllowQuickStretchShrink = false;
    int32_t m_nStretchFormat = 0; // 0 None, 1 Sox
    double m_dStretchMinPercentShrink = 0;
    double m_dStretchMaxPercentShrink = 0;
    std::vector<int64_t> m_standardLengthsMs;
    std::string m_strStretchBackupPath;
    std::string m_strStretchExePath;

    // Sending cuts to the capture folder.
    int32_t m_nPrependedCutIdFormat = 0; // 0 None, 1 CutID, 2 WW1
    std::string m_strPrependedCutIdFile;
    bool m_bMedialogSendLinksOriginalPath = false;

    // Named macros of the serial-talk command, by lower-case name.
    std::map<std::string, std::string> m_comTalkMacros;

    // Modes, video playout and ingest.
    bool m_bAutomationOnlyMode = false;
    bool m_bTVMode = false;
    int32_t m_nVideoMode = kVideoModeNone;
    int32_t m_nStradisBoardIndex = 0;
    int32_t m_nVideoStandard = -1;
    bool m_bEnablePanControls = false;
    bool m_bOpenTripleDeck = false;
    std::string m_strIngestFromPath;
    bool m_bBatchIngestRequiresNewMetadata = false;
    bool m_bSingleIngestRequiresNewMetadata = false;
    bool m_bIngestAndUpdateButton = false;
    bool m_bIngestAndDontUpdateButton = false;
    bool m_bIngestAllFilesButton = false;
    bool m_bIngestToPlaceHolderButton = false;
    int32_t m_nGrabFrameShot = 0;
    int32_t m_nGrabFrameShotProvider = 0; // 0 None, 1 Frame Shots
    std::string m_strGrabFrameShotExe;
    int32_t m_nGrabFrameShotHeight = 0;
    int32_t m_nGrabFrameShotWidth = 0;

    // The outside video ingest engine.
    bool m_bMarexEnable = false;
    std::string m_strMarexIngestHost;
    int32_t m_nMarexIngestPort = 0;
    bool m_bMarexShowWindows = false;
    bool m_bMarexSpawnApps = false;
    std::string m_strMarexVCardSpawn;
    std::string m_strMarexVShareMgrSpawn;
    std::string m_strMarexVIngestSpawn;
    int64_t m_nRecordStartupDelayMs = 0;
    int32_t m_nPlayVideoSdnTimeoutSeconds = 0;
    int32_t m_nRecordVideoSdnTimeoutSeconds = 0;
    bool m_bMarexResetApps = false;

    // The program-associated data sender.
    bool m_bZeviEnable = false;
    std::string m_strZeviAddress;
    int32_t m_nZeviPort = 0;
    std::string m_strZeviVersion;
    std::string m_strZeviStation;
    int32_t m_nZeviAudioDelayMs = 0;
    std::string m_strZeviCategoriesIncluded;
    std::string m_strZeviCategoriesExcluded;
    int32_t m_nZeviContentId = 0;

    // Newsroom link; the provider, the news-service keys and "Ingest To Place Holder" are the
    // per-user loader's fields.
    bool m_bSendIngestMosBeforeIngesting = false;
    bool m_bIngestSendsMosViaQV = false;
    int64_t m_nMosHeartbeatMs = 0;
    int64_t m_nNextMosHeartbeat = std::numeric_limits<int64_t>::max();
    int32_t m_nMosMessageId = 0;
    std::string m_strMosId;
    std::string m_strNcsId;
    std::string m_strNcsAddress;
    std::string m_strThisPcAddress;
    int32_t m_nMosPort = 0; // "MOS 10540 Port number"
    int32_t m_nNcsPort = 0; // "MOS 10541 Port number"
    int32_t m_nMosAckTimeoutMs = 0;
    std::string m_strMosRevision;
    int32_t m_nMosSocketBufferSize = 0; // bytes
    CTime m_mosSettingsTime;
    // Set once start-up has read [ROSS MOS]: from then on the connections can be made.
    bool m_bMosLinkSettingsRead = false;

    // The TCP command relay.
    bool m_bTcpCommandEnable = false;
    std::string m_strTcpCommandAddress;
    int32_t m_nTcpCommandPort = 0;
    int32_t m_nTcpCommandBufferSize = 0; // bytes
    std::string m_strTcpCommandListenAddress; // loopback unless the station widens it
    std::string m_strTcpCommandAllowedPeers;  // comma-separated; empty allows any

    // Audio-over-IP discovery.
    bool m_bAxiaEnable = false;

    // Remote control of the automation decks over a serial port.
    bool m_bRemoteControlEnable = false;
    std::string m_strRemoteControlPort;
    int32_t m_nRemoteControlComPort = 0;
    int32_t m_nRemoteControlBaud = 0;
    int32_t m_nRemoteControlParity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int32_t m_nRemoteControlDataBits = 8;
    int32_t m_nRemoteControlStopBits = 0; // 0 one, 1 one and a half, 2 two
    char m_chDeckNumberTerminator = '*';
    char m_chLabelTerminator = '#';
    std::string m_strNoMatchLabel;
    int64_t m_nClearBufferTimeoutMs = 0;
    int32_t m_nRemoteControlMaxBufferSize = 0;
    int32_t m_nRemoteControlDefaultDeck = 0;
    bool m_bTimeOutEqualsCommandTerminator = false;
    bool m_bAllowSingleCharacterCommands = false;
    char m_chMultiCharCommandStart = '~';
    int32_t m_nMaxCharactersInCommand = 99;

    // The serial router's settings file.
    std::string m_strRouterIni;

    // Mail. The password stays empty until configured and is never shown or logged.
    bool m_bMailEngineReady = false;
    std::string m_strSmtpServer;
    std::string m_strSmtpUser;
    std::string m_strSmtpPassword;
    std::string m_strNotepadEmailTo;
    std::string m_strEmailFrom;
    int32_t m_nEmailMode = kEmailModeDruvette;
    bool m_bSendStartupEmail = false;
    std::string m_strStartupEmailTo;
    bool m_bSendAutomationErrorsEmail = false;
    std::string m_strAutomationErrorsEmailTo;
    std::string m_strAutomationErrorsEmailSubject;
};
