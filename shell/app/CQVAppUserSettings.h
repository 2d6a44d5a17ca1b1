#pragma once

#include "core/FolderList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The per-user section of the user's settings file, named after the program and its news module.
constexpr const char* kUserSettingsSection = "Fennimar32 - Vorlund32";

constexpr int kCustomUtilitySlots = 11; // slots 1 to 10; slot 0 holds nothing
constexpr int kUserDefinedLabels = 9;   // "UserDefinedLabel1" to "UserDefinedLabel9"
constexpr int kWebUserDefinedLists = 7; // "WebUserDefinedListData1" to "...7"
constexpr int kAutomationAliases = 64;  // "B1-A" to "B4-P"
constexpr int kAutomationAliasLength = 19;
constexpr int kDeviceNameDecks = 8;     // "Automation Deck 1" to "Automation Deck 8"
constexpr int kCustomPitches = 25;
constexpr int kInputPanels = 2;
constexpr int kMaxPanelLines = 32;
constexpr size_t kCurrentDirLength = 300;
constexpr size_t kDefaultAreaCodeLength = 3;

// Newsroom-system provider codes of [MOS] "Provider" and "Ingest MOS Provider".
enum
{
    kMosProviderNone = 0,
    kMosProviderNewsMaker = 1,
    kMosProviderRundownCreator = 2,
    kMosProviderRossMos = 3,
};

// One general-purpose input panel ([PIP1] or [PIP2] with the shared [Custom PIP] texts).
struct PIP_SETTINGS
{
    std::string strPort = "0";
    std::string strManufacturer = "BroadcastTools";
    std::string strInitString = ".";
    std::string strStartOfInput = "*";
    std::string strEndOfInput = "*";
    std::string strPing = "*";
    std::string strPingInterval = "*";
    int32_t nInputs = 1;  // 0 to 32
    int32_t nOutputs = 1; // 0 to 32
    std::array<std::string, kMaxPanelLines> inputLow;
    std::array<std::string, kMaxPanelLines> inputHigh;
    std::array<std::string, kMaxPanelLines> outputLow;
    std::array<std::string, kMaxPanelLines> outputHigh;
};

// The fields that the per-user settings loader fills (CQVApp::LoadUserSettings) and the writer
// puts back (CQVApp::SaveUserSettings). A base of CQVApp, so every reader says theApp.m_bXxx.
// Every field is read at start-up with its own default; the values here are what a field holds
// before that.
struct CQVAppUserSettings
{
    // Files. The settings file in effect is CQVApp::m_strSecondIni.
    std::string m_strStandardFolder; // "USERS/standard/", or "LOGIN/standard/" when secure
    std::string m_strSearchFile;     // the saved wire searches, "$search2.dat"

    // Instant messages and alerts.
    bool m_bUsePopupUtility = true;
    bool m_bInstantMessage = true;
    int32_t m_nInstantMessageDelay = 5; // seconds, at least 1
    int32_t m_nLastMessageID = 0;
    bool m_bAlerts = true;
    int32_t m_nAlertDuration = 30; // seconds, above 0
    bool m_bAlertRepeat = true;
    bool m_bAlertSound = true;
    bool m_bVorlund32 = false; // the news-audio module

    // Notepads and the story header.
    bool m_bNotePadSimpleOpen = false;
    bool m_bNotePadDoubleEnter = true;
    bool m_bNotePadTabSpace = true;
    std::string m_strConvertOpenAngleBracketTo = "[";
    std::string m_strConvertDoubleOpenAngleBracketTo = "[";
    std::string m_strConvertOpenSquiggleBracketTo = "[";
    std::string m_strConvertCloseAngleBracketTo = "]";
    std::string m_strConvertDoubleCloseAngleBracketTo = "]";
    std::string m_strConvertCloseSquiggleBracketTo = "]";
    bool m_bUseVIrorezi = true;
    bool m_bManualEmailAddress = true;
    std::string m_strNotePadSlugLabel;
    std::string m_strNotePadWhoLabel;
    std::string m_strNotePadDateLabel;
    std::string m_strNotePadTimeLabel;
    std::string m_strNotePadCategoryLabel;
    std::string m_strNotePadWriterLabel;
    std::string m_strNotePadShowLabel;
    std::string m_strNotePadNextBroadcastLabel;
    std::string m_strNotePadCommandLabel;
    std::string m_strNotePadLastUsedLabel;
    std::string m_strNotePadTimesUsedLabel;
    std::string m_strNotePadPublishDateLabel;
    std::string m_strNotePadPublishTimeLabel;
    std::array<std::string, kUserDefinedLabels> m_strUserDefinedLabels; // label n at n - 1
    std::array<std::vector<std::string>, kWebUserDefinedLists> m_webUserDefinedLists;
    std::array<std::string, kCustomUtilitySlots> m_strCustomUtilities;
    bool m_bDoneBtnTxt2Brw = true;
    std::string m_strTxt2BrwDir; // ends with a separator
    std::string m_strHyperLinkOpen = "<a href=\"";
    std::string m_strHyperLinkMiddle = "\">";
    std::string m_strHyperLinkEnd = "</a>";
    bool m_bUseLargeCaret = false;

    // Window buttons: each enables its Programs-menu command.
    bool m_bAllowNotePad = true;
    bool m_bAllowAutomate = true;
    bool m_bAllowDuroVevoda2 = false;
    bool m_bAllowSales = true;
    bool m_bAllowAudioLog = true;
    bool m_bAllowTarnBrowser = true;
    bool m_bAllowLiveAssist = true;
    bool m_bAllow10Deck = true;
    bool m_bAllowPlayer = true;
    bool m_bAllowRecord = true;
    bool m_bAllowUtilities = true;
    bool m_bAllowPlanner = true;
    bool m_bAllowVideo3Deck = false;
    bool m_bAllowSnipwell = true;
    bool m_bAllowFileLog = true;
    bool m_bAllowMacro = true;

    // Sales permissions and folders (each folder ends with a separator).
    bool m_bAllowMassUpdateAreaCode = true;
    bool m_bAllowMassUpdateLastCaller = true;
    bool m_bAllowMassUpdateSalesRep = true;
    bool m_bAllowMassUpdateCallBack = true;
    bool m_bAllowMassUpdateMassPitch = true;
    bool m_bAllowOnlyCurrentRepSel = false;
    bool m_bSalesAllowSuperPrintButton = false;
    bool m_bSalesViewBlockedNumbers = true;
    bool m_bViewBadTelephoneNumbers = true;
    bool m_bViewProtectedAccounts = true;
    bool m_bViewDNCAccounts = true;
    bool m_bLockoutBadNumber = false;
    bool m_bLockoutProtectedNumber = false;
    bool m_bLockoutDNCNumber = false;
    bool m_bSalesAllowRepViewDialog = true;
    bool m_bSalesAllowLastCallerChange = true;
    bool m_bSalesAllowSalesRepChange = true;
    bool m_bAEMode = false;
    bool m_bAllowSalesEditEvents = false;
    std::string m_strAutoDialerSuffix = "NONE";
    bool m_bAllowSalesDelBtn = false;
    bool m_bAllowSalesPitchDelBtn = false;
    bool m_bAllowSalesImportExport = false;
    bool m_bAllowSalesMassUpdate = false;
    std::string m_strAutoDialerPrefix = "NONE";
    bool m_bSalesUseAlternatePath = false;
    bool m_bSalesAllowItemsDlgEditBtn = false;
    std::string m_strSalesDataPath;
    std::string m_strSalesConfigPath;
    std::string m_strSalesIniPath; // the folder of "Sales.ini"
    std::string m_strSalesDocsRootPath;
    std::string m_strSalesStatsPath;
    std::string m_strSalesEventStatsPath;

    // The station's custom folder list; the temporary-folder check compares against its paths.
    // The folder-list services point it at their loader; empty, no folder counts as shared.
    FolderListSource m_customFolderSource;

    // Temporary audio copies (folders end with a separator).
    bool m_bPlayFromTempPath = false;
    bool m_bPlayFromTempPathOnAir = false;
    std::string m_strAudioTempPath;
    bool m_bAutoPurgeLocalAudioCache = true;
    std::string m_strAudioTempPathOnAir;
    int32_t m_nTempAudioThreshold = 250; // free-space margin in MB
    int32_t m_nMaxTempAudioFiles = 250;

    // Serial units and the auto-dialer.
    std::array<std::string, 4> m_strZirPorts; // [ZIR] "Port" to "Port4", at most 2 characters
    std::string m_strAutoDialer = "NO";       // at most 3 characters

    // Recording template.
    std::string m_strRecordFormatBasedOn = "new.wav"; // lower case, ends with ".wav"
    bool m_bCheckOverwriteBox = false;

    // Automation.
    bool m_bAutostart = true;
    int32_t m_nAutomates = 8;
    int32_t m_nMaxAutomates = 8;
    std::string m_strDefaultPlayPath; // ends with a separator
    std::array<std::string, kAutomationAliases> m_strAutomationAliases; // at most 19 characters

    // Lock-down texts, each cut to 4 characters.
    std::string m_strLockDownUserConfig = "No";
    std::string m_strBrowserSearchLockdown = "NO";

    // Window layout and counts of windows opened at start-up.
    bool m_bSplitScreenMode = false; // "Classic" or "DOS"
    bool m_bDualScreenMode = false;
    bool m_bVerticalSplit = false;
    bool m_bDisplayFileLogNotePad = false;
    int32_t m_nAllowMultipleBrowsers = 0;
    int32_t m_nAllowMultipleFileLogs = 0;
    int32_t m_nAllowMultipleNotePads = 0;
    int32_t m_nMaxNotePadCount = 6;
    int32_t m_nAllowMultipleAudioLogs = 0;
    int32_t m_nBrowsers = 0;
    int32_t m_nNotepads = 0;
    int32_t m_nAudioPlayers = 0;
    int32_t m_nVideo3DeckPlayers = 0;
    int32_t m_nAudioLogs = 0;
    bool m_bFileLogs = false;
    bool m_bAutostartFileLog = false;
    int32_t m_nRundowns = 0;
    int32_t m_nPlanners = 0;
    int32_t m_nOpenSalesWindows = 0;
    int32_t m_nAllowFilelogDelete = 1;
    int32_t m_nAllowAudiologDelete = 1;
    int32_t m_nAllowF4Save = 1;
    int32_t m_nAllowF6Archive = 1;
    int32_t m_nAllowF9Filelog = 1;

    // Days from today to the stop date of a new cut.
    int32_t m_nDefaultStopDateIncrement = 7;

    // Default folders of the notepads and the recorder ([Fennimar32]).
    std::string m_strDefaultNotepadDirectory = "C:/";
    std::string m_strDefaultRecordDirectory = "C:/";

    // Sales settings of System.ini, overlaid by the sales folder's "Sales.ini".
    int32_t m_nSurePercent = 70;
    int32_t m_nExpectedPercent = 50;
    int32_t m_nHopePercent = 20;
    int32_t m_nPitchAmountMultiplier = 1;
    bool m_bSalesRequireAmountOnQualifiedCalls = false;
    std::string m_strMasterDbLocation = "none"; // as given; "none" when switched off
    bool m_bSalesDatabase = false;              // a master database is configured
    std::string m_strSalesBackupPath;
    int32_t m_nBackupDelThreshold = 15;
    std::string m_strContractPath;
    std::string m_strUserDefinedField1 = "Business Code";
    std::array<std::string, kCustomPitches> m_strCustomPitches; // pitch n at n - 1
    std::array<char, kCustomPitches> m_chCustomPitchKeys{};     // first character of each
    std::string m_strDefaultAreaCode = "000";                   // at most 3 characters
    bool m_bContractBtnProduction = false;
    bool m_bProductionSendTxt2Brw = false;
    bool m_bTownCategoryMode = false; // set: "Category"
    std::array<std::string, 3> m_strSalesLogos;
    // The fax spool's programs and the hour of off-peak faxes ("FaxSendProgram",
    // "FaxStatusProgram", "FaxOffPeakTime").
    std::string m_strFaxSendProgram = "sendfax";
    std::string m_strFaxStatusProgram = "faxstat";
    std::string m_strFaxOffPeakTime = "22:00";
    bool m_bUseDialerPrefix7Digit = true;
    bool m_bUseDialerPrefix1Plus7Digit = true;
    bool m_bUseDialerPrefix10Digit = true;
    bool m_bUseDialerPrefix10Plus1Digit = true;
    // The smart dialer's settings live in CQVApp::m_salesApp.smartDial alone, which the sales
    // utility's re-read updates.

    // Sound-card device names by driver name; empty means none configured.
    std::string m_strPreviewAudioDevice;
    std::string m_str10DeckAudioDevice;
    std::string m_str10DeckOverlapDevice;
    std::string m_str10DeckPresetsDevice;
    std::string m_strSnipwellAudioDevice;
    std::array<std::string, 3> m_strLiveAssistPresetsDevices;
    // Per automation deck 1 to 8: play devices 1 to 3, then the recording device.
    std::array<std::array<std::string, 4>, kDeviceNameDecks> m_strAutomationDeckDevices;
    std::array<std::string, 4> m_strNotepadAudioDevices;
    std::array<std::string, 4> m_strPopViewerAudioDevices;
    std::array<std::string, 3> m_strVoiceTrackAudioDevices;
    bool m_bVoiceTrackAllowSameAudioDevice = true;
    std::string m_strVoiceTrackRecordDevice;

    // General-purpose input panels 1 and 2.
    std::array<PIP_SETTINGS, kInputPanels> m_inputPanels;

    // Newsroom-system link. Credentials stay empty until configured and are never shown.
    std::string m_strMosProvider = "None";
    std::string m_strIngestMosProvider = "None";
    int32_t m_nMosProvider = kMosProviderNone;
    int32_t m_nIngestMosProvider = kMosProviderNone;
    std::string m_strNewsMakerServer;
    std::string m_strNewsMakerUser;
    std::string m_strNewsMakerPassword;
    std::string m_strNewsMakerDescription;
    std::string m_strNewsMakerDomain;
    std::string m_strNewsMakerPlaceHolderFile;
    bool m_bNewsMakerIngestToPlaceHolder = true;
    std::string m_strNewsMakerPlaceHolderPrefix;
    // Seconds a news service call may wait to connect, to send and to receive.
    int m_nNewsMakerConnectTimeout = 10;
    int m_nNewsMakerSendTimeout = 30;
    int m_nNewsMakerReceiveTimeout = 30;
    std::string m_strRundownCreatorServer;
    int32_t m_nRundownCreatorPort = 80;
    std::string m_strRundownCreatorApiKey;
    std::string m_strRundownCreatorApiToken;
    // Certificates Rundown Creator is checked against in place of the system's (tests use their
    // own); not a setting, empty in use.
    std::string m_strRundownCreatorCaFile;
};
