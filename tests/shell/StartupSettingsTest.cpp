/*
 * Checks the settings side of start-up: what the ini keys become on the application object and
 * what is written back to the user's and the system's file. A test writes both files and calls
 * Start, which builds a new application, runs the loaders in order and flushes the settings to
 * disk. It then looks at the application's members or reads the files again through OnDisk. Start
 * replaces the application each time, so a reference from one call must not be used after the
 * next. The files stay in between, so a second start sees what the first one wrote. The video
 * standard tests need neither files nor application.
 */
#include "StartupSettingsFixture.h"

#include "shell/startup/StartupSettingsSteps.h"
#include "video/StradisStandards.h"
#include "automation/playlist/CPlayRotationEngine.h"

#include <array>
#include <filesystem>
#include <limits>

namespace
{

TEST_F(StartupSettingsTest, EmptyFilesFillWithEveryCreatedKeyAndItsDefault)
{
    // Twenty-five decks get a name key each, so the table expects one for deck 21 and none for
    // deck 26. Apart from this line both files start empty, and the other values in the table come
    // from start-up.
    WriteFiles("[Automation]\nMaxAutomates=25\n", "");
    Start();
    const std::string userFolder = home.Path("USERS/ann/");
    // Rows with <missing> matter as much as the others: they pin keys that start-up must leave out
    // of the file.
    const STORED_SETTING keys[] = {
        {"user", "Automation", "Deck 2 Name", "2nd Automation Deck"},
        {"user", "Automation", "Deck 21 Name", "21th Automation Deck"},
        {"user", "Automation", "Deck 26 Name", "<missing>"},
        {"user", "Audio", "AudioBufferSizeinMBComment1", "Acceptable values are 1-4. All other values will be treated as 1."},
        {"user", "Audio", "Check Audio Device Descriptions On Startup", "Yes"},
        {"system", "Audio", "Check Audio Device Descriptions On Startup", "Yes"},
        {"user", "CommonAudioLog", "Preview Audio Device Name", "None"},
        {"user", "CommonAudioLog", "PreviewAudioDevice", "1"},
        {"user", "Automation", "AutoLoadFileSelectListOnSelect", "Doesn't Exist"},
        {"user", "Automation", "AutoLoadFileSelectList", "<missing>"},
        {"user", "Automation", "FaderFullVolume", "<missing>"},
        {"user", "Automation", "AudioLogFilename", "Off"},
        {"user", "Automation", "Video Recording Mode Comment1", "Valid values are: None, Merlin, Marex"},
        {"user", "Automation", "Video Recording Mode", "None"},
        {"user", "Automation", "Amount To Stretch Channel Sensing MS", "2000"},
        {"user", "Automation", "Sysdat Path", userFolder + "SYSDAT/"},
        {"user", "Automation Commands To Skip", "He Here At", "No"},
        {"user", "Automation Commands To Skip", "Silence Sense", "No"},
        {"system", "Log", "Debug", "<missing>"},
        {"user", "10Deck", "ObeyStartAndStopDates", "No"},
        {"user", "Automation Channels", "Momentary Delay In MS", "500"},
        {"user", "log live play to rizazizo confirm file", "notepad", "0"},
        {"user", "Duro Vevoda2", "Shot Clock", "Break Timer"},
        {"user", "RecordByNameMacros", "!00", ""},
        {"user", "RecordByNameMacros", "!01", "<missing>"},
        {"user", "Confirmation Log", "AllDecks Comment 2",
         "To have the individual deck use their own format and logs, set \"AllDecks=\" to \"\"."},
        {"user", "Timing Log", "Comment 3",
         "This log file will be automatically deleted every time that QV is starteed and the log is enabled."},
        {"user", "HeartBeat", "Filename", "C:/Temp/QVHeartBeat.txt"},
        {"system", "Media Log", "Write Album Year ISRC to IDX null", "Yes"},
        {"user", "WaveLogEditor", "Label Text Artist", "Artist or Advertiser"},
        {"user", "WaveLogEditor", "Enable Display Of Day Parts", "Yes"},
        {"system", "Advanced Navigation", "Path01", ""},
        {"user", "Advanced Navigation", "Path01", ""},
        {"user", "Advanced Navigation", "ScanAllDrives", "<missing>"},
        {"user", "NotePad", "Comment-Channels1", "  1- 16 = ZIR1616 #1"},
        {"user", "Player", "Comment-Channels1", "<missing>"},
        {"user", "Player", "PlayerInputChannelStopCard3", "6"},
        {"user", "Fennimar32 - Vorlund32", "CUSDIR32-custom-directory-path", home.Path("System/CusDir32.dat")},
        {"user", "Live-Read-Announcements", "Max Text Boxes", "6"},
        {"user", "MainFrame", "Width", "1024"},
        {"system", "Standard Audio Lengths", "Stretch Format", "<missing>"},
        {"system", "Standard Audio Lengths", "Length1", "<missing>"},
        {"user", "DBCapture", "Prepended Cut Id Format", "None"},
        {"user", "DBCapture", "Prepended Cut Id Enable", "No"},
        {"user", "ComTalk Macros", "Macro1", "<missing>"},
        {"user", "Sorrendo", "VideoMode", "None"},
        {"user", "Sorrendo", "TVMode", "No"},
        {"user", "Stradis", "Video Standard", "Auto"},
        {"user", "Ingest", "IngestFromPath", "<missing>"},
        {"user", "Ingest", "grab-frame-shot-provider", "None"},
        {"user", "Marex", "Marex vCard Spawn String Comment",
         "A fully qualified filename, such as: C:\\Program Files\\Marex vCard\\vCard.exe"},
        {"user", "ZEVI", "AudioDelayMS", "100"},
        {"user", "MOS", "Provider Comment1", "Possible values are: None, NewsMaker, Rundown Creator, ROSS_MOS"},
        {"user", "ROSS MOS", "Enable", "<missing>"},
        {"user", "ROSS MOS", "Message ID", "1"},
        {"user", "TCPIP Command", "Port number", "60500"},
        {"user", "Axia TCPIP Addresses", "1", "0.0.0.0"},
        {"user", "Axia TCPIP Addresses", "1 Password", ""},
        {"user", "Axia Record Channel Info", "1 Channel Number", "0"},
        {"user", "Remote Control", "Ini Error", "No Error."},
        {"user", "Remote Control", "Comment4", "The format of the incoming string is \"DECK*LABEL#\". "},
        {"user", "Remote Control", "Port", "0,9600,n,8,1"},
        {"user", "Velmarin", "User ID", "MyUserID"},
        {"user", "Velmarin", "Password", ""},
        {"user", "NewsMaker", "Password", "<missing>"},
        {"user", "TraceLog", "AppTraceLogEnabled", "No"},
    };
    for (const STORED_SETTING& row : keys)
    {
        // Any word other than "user" selects the system file.
        const std::string path = std::string(row.file) == "user" ? UserIni() : SystemIni();
        EXPECT_EQ(OnDisk(path, row.section, row.key), row.expected) << row.file << " [" << row.section << "] " << row.key;
    }
    // Besides the keys, the pass makes the folders that the default paths lead to.
    EXPECT_TRUE(std::filesystem::is_directory(userFolder + "SYSDAT"));
    EXPECT_TRUE(std::filesystem::is_directory(userFolder + "Logs"));
    EXPECT_TRUE(std::filesystem::is_directory(userFolder + "FileSelect"));
}

// A key holding a value out of its range, and what the pass writes back in its place.
struct CORRECTION
{
    const char* section;
    const char* key;
    const char* stored;
    const char* expected;
};

// Numbers outside a range go to its nearer end, as with the fader volume, where 0 becomes 1 and
// 250 becomes 100. Others fall back to a fixed value: a buffer size of 5000 and one of 9 both
// become 10. Known names are rewritten in their own spelling, so "stradis" becomes "Stradis", and
// unknown ones such as "Betamax" become the default. A few rows hold good values that must survive
// unchanged.
TEST_F(StartupSettingsTest, CorrectedValuesAreWrittenBack)
{
    // A key can hold one value per start, so the second wrong value of a key needs a second round.
    // The row count is part of the array type: a round with fewer than 13 rows would be filled up
    // with null pointers, which the loop below would then join into a string.
    const CORRECTION rounds[][13] = {
        {
            {"AudioPlayer", "Sample Rate Allowed", "44", "44100"},
            {"Automation", "FaderFullVolume", "0", "1"},
            {"Automation", "BeHereAt Margin In Seconds", "9", "5"},
            {"Automation", "AudioLogFilename", "", "Off"},
            {"Automation", "Logs Path", "", ""}, // replaced below by the user's log folder
            {"Automation Channels", "Momentary Delay In MS", "150", "200"},
            {"Duro Vevoda2", "Shot Clock", "shotclock", "Shot Clock"},
            {"Live-Read-Announcements", "Max Text Boxes", "0", "1"},
            {"Sorrendo", "VideoMode", "stradis", "Stradis"},
            {"Ingest", "grab-frame-shot-provider", "frame shots", "Frame Shots"},
            {"ZEVI", "AudioDelayMS", "-5", "0"},
            {"Remote Control", "Max Buffer Size", "5000", "10"},
            {"Remote Control", "Default Deck Number", "9", "1"},
        },
        {
            {"AudioPlayer", "Sample Rate Allowed", "11025", "22050"},
            {"Automation", "FaderFullVolume", "250", "100"},
            {"Automation", "BeHereAt Margin In Seconds", "0", "1"},
            {"Automation", "AudioLogFilename", "C:/Logs/audio.log", "C:/Logs/audio.log"},
            {"Automation", "Logs Path", "D:/QV/Logs", "D:/QV/Logs"}, // the separator is not written
            {"Automation Channels", "Momentary Delay In MS", "20000", "10000"},
            {"Duro Vevoda2", "Shot Clock", "clock", "Break Timer"},
            {"Live-Read-Announcements", "Max Text Boxes", "12", "6"},
            {"Sorrendo", "VideoMode", "Betamax", "None"},
            {"Stradis", "Video Standard", "Hi-Vision", "Auto"},
            {"ZEVI", "AudioDelayMS", "4000", "3000"},
            {"Remote Control", "Max Buffer Size", "9", "10"},
            {"Remote Control", "Default Deck Number", "0", "1"},
        },
    };
    for (const auto& round : rounds)
    {
        // Each row writes its own section line, so a section such as Automation is opened several
        // times in one file, and its keys must still be found.
        std::string ini;
        for (const CORRECTION& row : round)
            ini += std::string("[") + row.section + "]\n" + row.key + "=" + row.stored + "\n";
        WriteFiles(ini, "");
        Start();
        for (const CORRECTION& row : round)
        {
            // The home's path is known only while the test runs, so the table cannot hold the full
            // folder name.
            std::string expected = row.expected;
            if (std::string(row.key) == "Logs Path" && expected.empty())
                expected = home.Path("USERS/ann/Logs/");
            EXPECT_EQ(OnDisk(UserIni(), row.section, row.key), expected) << "[" << row.section << "] " << row.key << "="
                                                                        << row.stored;
        }
    }
}

// One settings case: what the two files hold, and what the started application must show.
struct STARTUP_CASE
{
    const char* name;
    const char* userIni;
    const char* systemIni;
    // Gets the application after the whole settings pass and the flush, so it sees final values,
    // including those one setting forces on another.
    std::function<void(const CQVApp&)> check;
};

TEST_F(StartupSettingsTest, ValuesAreReadWithTheirRules)
{
    const STARTUP_CASE cases[] = {
        {"defaults", "", "",
         [](const CQVApp& a) {
             // Each megabyte gives 32 buffers. The default of 1 MB makes 32, the case with 3 MB
             // makes 3 * 32 = 96, and 7 lies outside 1 to 4, is treated as 1 and makes 32 again.
             EXPECT_EQ(a.m_nAudioBuffers, 32);
             EXPECT_EQ(a.m_nInfoCacheDisplayAgeMs, 5 * 60000);
             EXPECT_EQ(a.m_nInfoCachePlayAgeMs, 30000);
             EXPECT_EQ(a.m_deckNames[0], "1st Automation Deck");
             EXPECT_EQ(a.m_deckNames[7], "8th Automation Deck");
             // Eight decks are named when MaxAutomates is not set, so index 8, the ninth deck,
             // stays empty.
             EXPECT_TRUE(a.m_deckNames[8].empty());
             EXPECT_FALSE(a.m_bAudioLog);
             // The key is worded as a switch to disable, so truncation is off by default and the
             // case that stores No turns it on.
             EXPECT_TRUE(a.m_bTruncateOnLengthMismatch == false);
             EXPECT_EQ(a.m_nPreviewAudioDevice, -1);
             EXPECT_TRUE(a.m_bFileSelectOnSelect && a.m_bFileSelectOnFilter);
             EXPECT_EQ(a.m_nFadeToStopMaxTimeMs, 5000);
             // A megabyte counts as 1000000 bytes here. The case asking for 5000 megabytes is held
             // at 1000, a size that still fits a signed 32-bit number, which 5000 would not.
             EXPECT_EQ(a.m_nChannelLogMaxFileSize, 1000000);
             EXPECT_EQ(a.m_standardLengthsMs, (std::vector<int64_t>{29500, 59500, 120000, 300000, 600000, 1200000, 3600000}));
             EXPECT_EQ(a.m_nMosAckTimeoutMs, 10000);
             // The largest possible time means that no heartbeat is ever due. The cases with a
             // heartbeat of 30 and of -5 seconds test against the same value.
             EXPECT_EQ(a.m_nNextMosHeartbeat, std::numeric_limits<int64_t>::max());
             EXPECT_EQ(a.m_nMosSocketBufferSize, 2000000);
             EXPECT_EQ(a.m_nTcpCommandBufferSize, 1000000);
             EXPECT_EQ(a.m_nClearBufferTimeoutMs, 10000);
             EXPECT_EQ(a.m_chDeckNumberTerminator, '*');
             EXPECT_EQ(a.m_strRouterIni, std::string(a.m_stationConfig.szUserFolder) + "Router.ini");
             EXPECT_EQ(a.m_nStradisBoardIndex, 0);
             EXPECT_EQ(a.m_nVideoStandard, -1);
             EXPECT_EQ(a.m_nEmailMode, kEmailModeDruvette);
             EXPECT_EQ(a.m_strLiveAssistIni, std::string(a.m_stationConfig.szHomeFolder) + "LiveAssist/ann/ann.ini");
             EXPECT_EQ(a.m_strLiveAssistUser, "ann");
             EXPECT_FALSE(a.m_pMosOutgoing) << "no MOS connections without the provider";
         }},
        {"buffers of 3 MB", "[Audio]\nAudioBufferSizeinMB=3\n", "", [](const CQVApp& a) { EXPECT_EQ(a.m_nAudioBuffers, 96); }},
        {"buffers of 7 MB", "[Audio]\nAudioBufferSizeinMB=7\n", "", [](const CQVApp& a) { EXPECT_EQ(a.m_nAudioBuffers, 32); }},
        {"truncation", "[Audio]\ndisable-file-size-header-length-mismatch-truncation=No\n", "",
         [](const CQVApp& a) { EXPECT_TRUE(a.m_bTruncateOnLengthMismatch); }},
        {"cache ages of 0", "[Automation]\ninfocache_display_age_limit=0\ninfocache_play_age_limit=0\n", "",
         [](const CQVApp& a) {
             // Zero is raised to one unit, and the units differ: the display limit is in minutes,
             // giving 60000 ms, and the play limit in seconds, giving 1000 ms.
             EXPECT_EQ(a.m_nInfoCacheDisplayAgeMs, 60000);
             EXPECT_EQ(a.m_nInfoCachePlayAgeMs, 1000);
         }},
        {"audio log on a drive path", "[Automation]\nAudioLogFilename=W:\\Logs\\audio.log\n", "",
         [](const CQVApp& a) {
             EXPECT_TRUE(a.m_bAudioLog);
             EXPECT_EQ(a.m_strAudioLogFilename, "W:\\Logs\\audio.log");
         }},
        {"audio log of a bare name", "[Automation]\nAudioLogFilename=audio.log\n", "",
         [](const CQVApp& a) {
             // A name without a folder is refused: the log stays off and the name is dropped. The
             // full drive path in the case above is kept as written, with its backslashes.
             EXPECT_FALSE(a.m_bAudioLog);
             EXPECT_TRUE(a.m_strAudioLogFilename.empty());
         }},
        {"chooser loads only on a filter",
         "[Automation]\nAutoLoadFileSelectListAlways=No\nAutoLoadFileSelectListOnSelect=No\n", "",
         [](const CQVApp& a) {
             EXPECT_FALSE(a.m_bFileSelectOnSelect);
             // Loading on a filter is not set in this case and keeps its default of on, so
             // switching off the other two must not touch it.
             EXPECT_TRUE(a.m_bFileSelectOnFilter);
             EXPECT_FALSE(a.m_bFileSelectDisplayListEveryTime) << "it follows \"always\"";
         }},
        {"on-air screen follows automation", "[Automation]\nObeyStartAndStopDates=Yes\n", "",
         [](const CQVApp& a) { EXPECT_TRUE(a.m_b10DeckObeyStartAndStopDates); }},
        {"commands to skip", "[Automation Commands To Skip]\nHe Here At=Yes\nLoad=Yes\n", "",
         [](const CQVApp& a) {
             // The key's name picks the command number: "He Here At" sets 34 and "Load" sets 16.
             // Numbers 2 and 36 are looked at to show that other commands are not skipped along
             // with them.
             EXPECT_TRUE(a.m_bSkipCommand[34]);
             EXPECT_TRUE(a.m_bSkipCommand[16]);
             EXPECT_FALSE(a.m_bSkipCommand[2]);
             EXPECT_FALSE(a.m_bSkipCommand[36]);
         }},
        {"record macros", "[RecordByNameMacros]\n!02=News\n!07=Sports\n", "",
         [](const CQVApp& a) {
             // The digits after the exclamation mark are the index. A gap does not end this list:
             // !07 is read although !03 to !06 are not in the file.
             EXPECT_EQ(a.m_recordByNameMacros[2], "News");
             EXPECT_EQ(a.m_recordByNameMacros[7], "Sports");
             EXPECT_TRUE(a.m_recordByNameMacros[5].empty());
         }},
        {"one confirmation log for all decks", "[Confirmation Log]\nAllDecks=New\n", "",
         [](const CQVApp& a) { EXPECT_TRUE(a.m_bAllDecksConfirmLog); }},
        {"timing log without a file", "[Timing Log]\nMaster Enable=Yes\nImport Enable=Yes\nAudioFileHeader Enable=Yes\n", "",
         [](const CQVApp& a) {
             // Without a file name the master switch is forced off, and the single logs go off
             // with it although the file stores Yes for them.
             EXPECT_FALSE(a.m_bTimingLogMaster);
             EXPECT_FALSE(a.m_bTimingLogImport);
             EXPECT_FALSE(a.m_bTimingLogAudioFileHeader);
         }},
        {"channel log size capped", "[Channel Log]\nChannel Log Max File Size In MegaBytes=5000\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_nChannelLogMaxFileSize, 1000000000); }},
        {"TV mode editor labels", "[Sorrendo]\nTVMode=Yes\n", "",
         [](const CQVApp& a) {
             // The files hold nothing but the TV switch, so the mode alone gives field 5 its label
             // and hides fields 11 and 18. Field 0 shows that not all fields are hidden.
             EXPECT_EQ(a.m_waveLogEditorFields[5].strLabel, "Advertiser");
             EXPECT_FALSE(a.m_waveLogEditorFields[11].bDisplay) << "Day Parts";
             EXPECT_FALSE(a.m_waveLogEditorFields[18].bDisplay) << "Intro Fade";
             EXPECT_TRUE(a.m_waveLogEditorFields[0].bDisplay);
         }},
        {"import path fields", "[MediaLog]\nImport Path Into Info Field 1=tag1\nImport Path Into Info Field 3=Genre\n", "",
         [](const CQVApp& a) {
             EXPECT_EQ(a.m_nImportPathInfoFields, (std::array<int32_t, 3>{7, 2, 0}));
         }},
        {"standard lengths end at 0", "", "[Standard Audio Lengths]\nLength3=0\nStretch Format=none\nBackup Path=E:\\Backup\n",
         [](const CQVApp& a) {
             // A length of 0 ends the list. The first two keep their defaults, and the defaults
             // from the third on are dropped as well.
             EXPECT_EQ(a.m_standardLengthsMs, (std::vector<int64_t>{29500, 59500}));
             EXPECT_EQ(a.m_nStretchFormat, 0);
             // A slash is added because the stored path does not end in a separator; the backslash
             // inside it is left alone.
             EXPECT_EQ(a.m_strStretchBackupPath, "E:\\Backup/");
         }},
        {"serial-talk macros end at one without a comma",
         "[ComTalk Macros]\nMacro1=Start,~S1\\r\nMacro2=STOP,~S0\nMacro3=broken\nMacro4=More,x\n", "",
         [](const CQVApp& a) {
             // Macro3 has no comma and ends the reading, so Macro4 is not taken although it is
             // well formed.
             EXPECT_EQ(a.m_comTalkMacros.size(), 2u);
             // Names are kept in lower case, so "Start" and "STOP" are looked up as "start" and
             // "stop". The text after the comma stays as written: the backslash and the r are
             // still two characters.
             EXPECT_EQ(a.m_comTalkMacros.at("start"), "~S1\\r");
             EXPECT_EQ(a.m_comTalkMacros.at("stop"), "~S0");
         }},
        {"text to display", "[Live-Read-Announcements]\nText To Display=description\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_nTextToDisplay, 1); }},
        {"video mode and board", "[Sorrendo]\nVideoMode=marex\nStradisBoardNumber=3\n[Stradis]\nVideo Standard=1080i_29_97_rgbhv\n", "",
         [](const CQVApp& a) {
             EXPECT_EQ(a.m_nVideoMode, kVideoModeMarex);
             // The file counts boards from 1 and the application from 0, so board 3 becomes index
             // 2.
             EXPECT_EQ(a.m_nStradisBoardIndex, 2);
             // The stored name is in lower case and still matches. The sum is 3592, the code that
             // the VideoStandards tests expect for 1080I_29_97_RGBHV.
             EXPECT_EQ(a.m_nVideoStandard, 14 * 256 + 8);
         }},
        {"empty ingest folder", "[Ingest]\nIngestFromPath=\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strIngestFromPath, "W:/IngestFrom/"); }},
        {"Marex recording needs the engine", "[Automation]\nVideo Recording Mode=Marex\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_nVideoRecordingMode, kVideoRecordingNone); }},
        {"the engine needs Marex recording", "[Marex]\nMarex Enable=Yes\n[Automation]\nVideo Recording Mode= Merlin \n", "",
         [](const CQVApp& a) {
             // The two settings need each other. The engine is switched off here because the
             // recording mode is not Marex, and in the case before, Marex recording falls back to
             // none because the engine is off. The blanks around Merlin are ignored when the name
             // is matched.
             EXPECT_FALSE(a.m_bMarexEnable);
             EXPECT_EQ(a.m_nVideoRecordingMode, kVideoRecordingMerlin);
         }},
        {"MOS heartbeat and buffer", "[ROSS MOS]\nFrequency Of MOS Heartbeat In Seconds=30\nMOS Socket Buffer Size In MB=0\n", "",
         [](const CQVApp& a) {
             // Thirty seconds are kept as 30 * 1000 milliseconds, and the next heartbeat then gets
             // a real time below the "not due" value.
             EXPECT_EQ(a.m_nMosHeartbeatMs, 30000);
             EXPECT_LT(a.m_nNextMosHeartbeat, std::numeric_limits<int64_t>::max());
             // A size of 0 is raised to 1 MB, half the default of 2000000.
             EXPECT_EQ(a.m_nMosSocketBufferSize, 1000000);
         }},
        {"a negative MOS heartbeat is off", "[ROSS MOS]\nFrequency Of MOS Heartbeat In Seconds=-5\n", "",
         [](const CQVApp& a) {
             // A negative interval is taken as 0, which leaves the next heartbeat at the value
             // that is not reached.
             EXPECT_EQ(a.m_nMosHeartbeatMs, 0);
             EXPECT_EQ(a.m_nNextMosHeartbeat, std::numeric_limits<int64_t>::max());
         }},
        {"ingest to place holder decided by MOS",
         "[MOS]\nProvider=NewsMaker\nIngest To Place Holder=No\n[NewsMaker]\nIngest To Place Holder=Yes\n", "",
         [](const CQVApp& a) {
             EXPECT_EQ(a.m_nMosProvider, kMosProviderNewsMaker);
             // Both sections hold this key with opposite values, and the one under [MOS] decides.
             EXPECT_FALSE(a.m_bNewsMakerIngestToPlaceHolder);
         }},
        {"provider names in any case", "[MOS]\nProvider=newsmaker\nIngest MOS Provider=ross_mos\n", "",
         [](const CQVApp& a) {
             // The case of the letters does not matter, but the whole name must match: the next
             // case adds one letter to ROSS_MOS and gets no provider.
             EXPECT_EQ(a.m_nMosProvider, kMosProviderNewsMaker);
             EXPECT_EQ(a.m_nIngestMosProvider, kMosProviderRossMos);
         }},
        {"a provider name with an extra letter is none", "[MOS]\nProvider=ROSS_MOSX\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_nMosProvider, kMosProviderNone); }},
        {"mail mode", "[Velmarin]\nEmail Mode=mapi\n", "", [](const CQVApp& a) { EXPECT_EQ(a.m_nEmailMode, kEmailModeMapi); }},
        {"terminators", "[Remote Control]\nDeck Number Terminator=/x\nLabel Terminator=\n", "",
         [](const CQVApp& a) {
             // Only the first character of the stored text is used, so "/x" gives the slash. An
             // empty text gives the null character and not a default.
             EXPECT_EQ(a.m_chDeckNumberTerminator, '/');
             EXPECT_EQ(a.m_chLabelTerminator, '\0');
         }},
    };
    for (const STARTUP_CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both files are replaced for each case, so values that the case before wrote back cannot
        // leak into this one.
        WriteFiles(c.userIni, c.systemIni);
        c.check(Start());
    }
}

TEST_F(StartupSettingsTest, NavigationPathsAreJudgedAndBadOnesMarkedInTheirFile)
{
    WriteFiles("[Advanced Navigation]\nPath01=\\\\srv\\a\nPath02=E:\\Music\\\n",
               "[Advanced Navigation]\nPath01=D\nPath02=\\\\10.0.1\\share\\x\nPath03=\\\\10.0.0.5\\audio\nPath05=lost\n");
    // The second Start below replaces this application, so the reference is good only for the
    // check that follows; after that only the files are read.
    const CQVApp& app = Start();
    EXPECT_EQ(app.m_navigationPaths,
              (std::vector<std::string>{"D:/", "\\\\10.0.0.5\\audio/", "\\\\srv\\a/", "E:\\Music\\"}));
    // The rejected path stays in the file with the mark added behind it, so the entry can still be
    // read and put right.
    EXPECT_EQ(OnDisk(SystemIni(), "Advanced Navigation", "Path02"), "\\\\10.0.1\\share\\x Badly Formatted Path");
    EXPECT_EQ(OnDisk(SystemIni(), "Advanced Navigation", "Path04"), "") << "the end of the list is written";
    EXPECT_EQ(OnDisk(UserIni(), "Advanced Navigation", "Path03"), "");

    // The mark is added once.
    Start();
    EXPECT_EQ(OnDisk(SystemIni(), "Advanced Navigation", "Path02"), "\\\\10.0.1\\share\\x Badly Formatted Path");

    // The switch stands in the user's file, yet it empties the whole list: the system's path D is
    // dropped too.
    WriteFiles("[Advanced Navigation]\nScanAllDrives=Yes\nPath01=E:\\\n", "[Advanced Navigation]\nPath01=D\n");
    EXPECT_TRUE(Start().m_navigationPaths.empty()) << "scanning all drives needs no list";
}

TEST_F(StartupSettingsTest, CutIdFormatTakesOverTheOlderSwitchOnce)
{
    WriteFiles("[DBCapture]\nPrepended Cut Id Enable=Yes\n", "");
    // With no format stored, the older switch set to Yes is turned into the format CutID, number
    // 1, and that word is written to the file. From then on the format key is there and is the one
    // that counts.
    EXPECT_EQ(Start().m_nPrependedCutIdFormat, 1);
    EXPECT_EQ(OnDisk(UserIni(), "DBCapture", "Prepended Cut Id Format"), "CutID");

    WriteFiles("[DBCapture]\nPrepended Cut Id Enable=Yes\nPrepended Cut Id Format=ww1\n", "");
    // A stored format wins over the older switch, which still says Yes here: ww1 gives 2 and stays
    // in the file as it was.
    EXPECT_EQ(Start().m_nPrependedCutIdFormat, 2);
    EXPECT_EQ(OnDisk(UserIni(), "DBCapture", "Prepended Cut Id Format"), "ww1");
}

TEST_F(StartupSettingsTest, TheResetSwitchRewritesTheMainWindowPlacement)
{
    WriteFiles("[MainFrame]\nSize Type=0\nLeft=300\nTop=40\nWidth=800\nHeight=600\n", "");
    // Without the switch the stored place is used, which shows that the changes below come from
    // the switch and not from the pass itself.
    EXPECT_EQ(Start().m_nMainFrameLeft, 300);
    const CQVApp& app = Start({}, true);
    EXPECT_EQ(app.m_nMainFrameSizeType, 2);
    EXPECT_EQ(app.m_nMainFrameLeft, 0);
    EXPECT_EQ(app.m_nMainFrameWidth, 1024);
    // The new placement is written to disk and not just used for this run, so the old height of
    // 600 is gone for later starts as well.
    EXPECT_EQ(OnDisk(UserIni(), "MainFrame", "Height"), "740");
}

TEST_F(StartupSettingsTest, TheAudioStatusWindowOpensWhenItsSwitchIsOn)
{
    int opened = 0;
    // Goes in through Start's prepare step: each call builds a new application, so the hook has to
    // be set again every time and before the settings are read.
    auto counting = [&opened](CQVApp& app) {
        app.m_programHooks.CreateAudioStatusWindow = [&opened](QWidget*) -> QWidget* {
            ++opened;
            // No window is made, as the test only counts the calls; the settings pass has to
            // accept a null result.
            return nullptr;
        };
    };
    WriteFiles("", "");
    Start(counting);
    EXPECT_EQ(opened, 0);
    WriteFiles("[Audio Status Dialog]\nEnableAudioStatusDialog=Yes\n", "");
    Start(counting);
    EXPECT_EQ(opened, 1);
}

TEST_F(StartupSettingsTest, PreviewDeviceComesFromTheDeviceList)
{
    const std::vector<std::string> devices = {"Speakers", " Studio Out ", "Monitor"};
    // The list is held by reference, so it must outlive the applications' use of it; it is the
    // same for all three starts.
    auto withDevices = [&devices](CQVApp& app) { app.m_listOutputDevices = [&devices] { return devices; }; };

    WriteFiles("[CommonAudioLog]\nPreviewAudioDevice=2\n", "");
    CQVApp& byNumber = Start(withDevices);
    EXPECT_EQ(byNumber.m_strPreviewAudioDevice, " Studio Out ");
    // The stored number counts from 1, so 2 picks the entry at index 1. Its name is taken over
    // with the blanks around it.
    EXPECT_EQ(byNumber.m_nPreviewAudioDevice, 1);

    WriteFiles("[CommonAudioLog]\nPreview Audio Device Name=Monitor\nPreviewAudioDevice=2\n", "");
    // Name and number point to different devices here: Monitor is at index 2, while the number 2
    // would give index 1.
    EXPECT_EQ(Start(withDevices).m_nPreviewAudioDevice, 2) << "a name wins while names are checked";

    WriteFiles("[Audio]\nCheck Audio Device Descriptions On Startup=No\n"
               "[CommonAudioLog]\nPreview Audio Device Name=Monitor\nPreviewAudioDevice=9\n", "");
    CQVApp& unchecked = Start(withDevices);
    // With the check off the stored name is not used, although Monitor exists. The number decides,
    // and 9 lies beyond the three devices, so there is no preview device, and the stored name is
    // overwritten with None as well.
    EXPECT_EQ(unchecked.m_strPreviewAudioDevice, "None");
    EXPECT_EQ(unchecked.m_nPreviewAudioDevice, -1);
    EXPECT_EQ(OnDisk(UserIni(), "CommonAudioLog", "Preview Audio Device Name"), "None");
}

struct STANDARD_CASE
{
    const char* name;
    // Is -1 for the automatic choice and also for a name that is not known, so the two cannot be
    // told apart by the code.
    int code;
};

TEST(VideoStandards, NamesGiveTheDecoderCodes)
{
    // Case does not matter, but the name must be complete: "1080I" without a rate and a signal
    // kind gives -1, as the empty name does. In these rows the low byte follows the ending of the
    // name: 7 for RGB, 8 for RGBHV and 9 for YPbPr, as in 3592 = 14 * 256 + 8.
    const STANDARD_CASE cases[] = {
        {"Auto", -1},         {"NTSC", 257},        {"ntsc", 257},
        {"PAL_M", 262},       {"480I_RGB", 263},    {"576I_YPbPr", 521},
        {"720P_23_976_RGB", 3079}, {"1080P_23_976_YPbPr", 5129}, {"1080I_29_97_RGBHV", 3592},
        {"1080I", -1},        {"", -1},      {"pal", 515},
        {"Secam", -1},        {"1080I_24_00_YPbPr", 5385},
    };
    for (const STANDARD_CASE& c : cases)
        EXPECT_EQ(StradisStandardFromName(c.name), c.code) << c.name;
}

TEST(VideoStandards, TheListRunsFromAutoThroughEveryFamilyAndMapsBackToCodes)
{
    const std::vector<std::string> names = StradisStandardNames();
    // Stops the test if the list has another length, since the checks below read up to index 75.
    ASSERT_EQ(names.size(), 76u);
    EXPECT_EQ(names[0], "Auto");
    EXPECT_EQ(names[7], "480I_RGB");
    EXPECT_EQ(names[75], "1080P_23_976_YPbPr");
    // Going from index to code and back must return the same index, which also proves that no two
    // entries share a code. Entry 0 is checked on its own below, as its code is -1.
    for (int n = 1; n < 76; ++n)
        EXPECT_EQ(StradisStandardToListIndex(StradisStandardFromListIndex(n)), n) << n;
    EXPECT_EQ(StradisStandardFromListIndex(0), -1);
    // An index one past the end is answered like entry 0 instead of reading beyond the list.
    EXPECT_EQ(StradisStandardFromListIndex(76), -1);
    // A code that is not in the list leads to entry 0, so an unknown stored value shows as Auto.
    EXPECT_EQ(StradisStandardToListIndex(12345), 0);
    EXPECT_EQ(StradisStandardToName(12345), "Auto");
    EXPECT_EQ(StradisStandardToName(3592), "1080I_29_97_RGBHV");
    EXPECT_EQ(names[28], "720P_23_976_RGB");
    EXPECT_EQ(StradisStandardFromListIndex(28), 3079);
    EXPECT_EQ(StradisStandardToListIndex(515), 3);
    EXPECT_EQ(StradisStandardToListIndex(1000), 0);
}

} // namespace

// The application's rotation engine follows what start-up read, with no step of its own.
TEST_F(StartupSettingsTest, TheRotationEngineTakesTheStartupSettings)
{
    // Sets the two switches to opposite values, so a mix-up between them would show. The age limit
    // of 7 is in seconds and appears in the engine as 7000 ms.
    WriteFiles("[Automation]\nLookForRotAudioFiles=Yes\nLookForMp3AudioFiles=No\ninfocache_play_age_limit=7\n", "");
    CQVApp& app = Start();
    const CPlayRotationEngine& engine = app.PlayRotationEngine();
    EXPECT_TRUE(engine.m_settings.bLookForRot);
    EXPECT_FALSE(engine.m_settings.bLookForMp3);
    EXPECT_EQ(engine.m_settings.nPlayAgeMs, 7000);
    // The engine keeps a second limit, for its listings, which must follow the same play age
    // setting.
    EXPECT_EQ(engine.m_nMaxListingAgeMs, 7000);
    EXPECT_EQ(engine.m_settings.strDefaultPlayPath, app.m_strDefaultPlayPath);
}
