/*
 * Checks what LoadUserSettings makes of the station's System.ini and the user's own ini file:
 * which keys it creates, which defaults the fields take and how stored values are corrected. A
 * test writes the files it needs, gets a loaded application from Reload or from a TestApp it
 * prepares by hand, and compares the fields. Where the file matters too, FlushAll comes before
 * OnDisk, which reads through a store of its own and cannot see what the application's cache still
 * holds. Tests with a table of cases share one home folder, so each case rewrites the files it
 * depends on.
 */
#include "UserSettingsFixture.h"

#include <functional>
#include <sys/stat.h>

namespace
{

// One expected key on disk. OnDisk hands "<missing>" to the store as the default, so that text
// comes back when the key is not in the file.
struct STORED_KEY
{
    const char* file; // "user" or "system"
    const char* section;
    const char* key;
    const char* expected; // "<missing>" for a key that must not be created
};

// The test writes neither file beforehand, so a key found afterwards was put there by the load.
// The "<missing>" rows matter as much as the others: the loader may use a default for such a key
// but must not store it.
TEST_F(UserSettingsTest, EmptyFilesFillWithTheCreatedKeysAndTheirDefaults)
{
    App().LoadUserSettings();
    // Created keys sit in the application's cache until they are flushed; the checks below read
    // the disk.
    App().m_iniCache.FlushAll();

    // Paths are stored with their drive letter, as in C:/Tarn/Temp/ann/, and not as the mapped
    // folder inside the test home.
    const STORED_KEY keys[] = {
        {"user", "Fennimar32 - Vorlund32", "AllowVideo3DeckBtn", "No"},
        {"user", "Fennimar32 - Vorlund32", "PlayFromTempPath", "No"},
        {"user", "Fennimar32 - Vorlund32", "PlayFromTempPathOnAir", "No"},
        {"user", "Fennimar32 - Vorlund32", "AudioTempPath", "C:/Tarn/Temp/ann/"},
        {"user", "Fennimar32 - Vorlund32", "Auto Purge Local Audio Cache", "Yes"},
        {"user", "Fennimar32 - Vorlund32", "Display FileLog NotePad", "No"},
        {"user", "Fennimar32 - Vorlund32", "FileLogs", "No"},
        {"user", "Fennimar32 - Vorlund32", "Autostart FileLog", "No"},
        {"user", "MOS", "Provider", "None"},
        {"user", "MOS", "Ingest MOS Provider", "None"},
        {"user", "CommonNotePad", "Use-Large-Caret", "No"},
        {"user", "Fennimar32 - Vorlund32", "AllowNotePadBtn", "<missing>"},
        {"user", "Fennimar32 - Vorlund32", "Browsers", "<missing>"},
        {"user", "Automation", "B1-A", "<missing>"},
        {"user", "NewsMaker", "Password", "<missing>"},
        {"system", "CustomLabels", "NotePadSlug", "S&lug:"},
        {"system", "CustomLabels", "NotePadNextBroadcast", "&Next Broadcast File:"},
        {"system", "CustomLabels", "NotePadPublishTime", "P&ublish Time:"},
        {"system", "CustomLabels", "UserDefinedLabel9", " "},
        {"system", "WebUserDefinedListData7", "Value1", " "},
        {"system", "NotePad", "Open Mode", ""},
        {"system", "Alerts", "Duration", "<missing>"},
        {"system", "Utilities", "CustomUtility1", "<missing>"},
    };
    for (const STORED_KEY& row : keys)
    {
        // Any text other than "user" selects the station's file, so a misspelt row would be looked
        // up in System.ini.
        const std::string path = std::string(row.file) == "user" ? UserIni() : SystemIni();
        EXPECT_EQ(OnDisk(path, row.section, row.key), row.expected) << row.file << " [" << row.section << "] " << row.key;
    }
    struct stat st{};
    // A fatal check, because st stays zeroed when stat fails and the mode below would then mean
    // nothing.
    ASSERT_EQ(::stat(UserIni().c_str(), &st), 0);
    // The mask keeps only the permission bits; 0600 is read and write for the owner and nothing
    // for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the user's settings file is private";
}

// A field can have a default that never reaches the file: m_nAlertDuration is 30 here, while the
// test above expects no Duration key under [Alerts].
TEST_F(UserSettingsTest, FieldsTakeTheirDefaults)
{
    CQVApp& app = App();
    app.LoadUserSettings();
    EXPECT_FALSE(app.m_bSecureMode);
    EXPECT_EQ(app.m_strSecondIni, UserIni());
    EXPECT_EQ(app.m_strStandardFolder, home.Path("USERS/standard/"));
    EXPECT_EQ(app.m_strSearchFile, home.Path("USERS/ann/$search2.dat"));
    EXPECT_EQ(app.m_nInstantMessageDelay, 5);
    EXPECT_EQ(app.m_nAlertDuration, 30);
    EXPECT_EQ(app.m_strTxt2BrwDir, home.Path() + "/txt2brw/");
    EXPECT_EQ(app.m_strCustomUtilities[10], "XBLANKX,BLANK");
    EXPECT_EQ(app.m_strHyperLinkOpen, "<a href=\"");
    EXPECT_EQ(app.m_strRecordFormatBasedOn, "new.wav");
    EXPECT_EQ(app.m_strAutomationAliases[63], "Unassigned Alias");
    // Beside the home folder.
    const std::filesystem::path station = std::filesystem::path(home.Path()).parent_path().parent_path();
    EXPECT_EQ(app.m_strDefaultPlayPath, (station / "Audio/").string());
    // With no SalesAlternateDataPath stored, the sales paths rest on the public sales folder that
    // Prepare put into the station configuration.
    EXPECT_EQ(app.m_strSalesDataPath, home.Path("USERS/PUBLIC/SALES/"));
    EXPECT_EQ(app.m_strSalesDocsRootPath, home.Path("USERS/PUBLIC/SALES/docs/"));
    EXPECT_TRUE(app.m_bSplitScreenMode) << "the default layout is Classic";
    EXPECT_EQ(app.m_nMaxNotePadCount, 6);
    EXPECT_EQ(app.m_nAllowF9Filelog, 1);
    EXPECT_EQ(app.m_inputPanels[1].strManufacturer, "BroadcastTools");
    EXPECT_EQ(app.m_inputPanels[1].nInputs, 1);
    EXPECT_EQ(app.m_nMosProvider, kMosProviderNone);
    EXPECT_TRUE(app.m_bVoiceTrackAllowSameAudioDevice);
    EXPECT_EQ(app.m_strDefaultNotepadDirectory, "C:/");
    EXPECT_EQ(app.m_nSurePercent, 70);
    // Loading also creates the temporary folder. Drive C: is mapped to Drive_C inside the home
    // folder, so C:/Tarn/Temp/ann is made there and not on the real disk.
    EXPECT_TRUE(std::filesystem::is_directory(home.Path("Drive_C/Tarn/Temp/ann")));
    EXPECT_TRUE(Messages().empty());
}

// One settings case: what the two files hold, and what the loaded application must show.
struct LOADER_CASE
{
    const char* name;
    const char* systemIni;
    const char* userIni;
    // Runs on the freshly loaded application. Its expectations are non-fatal, so one wrong field
    // does not hide the others or stop the later cases.
    std::function<void(const CQVApp&)> check;
};

// Each case gives the system file's text first and the user file's text second. Both are rewritten
// before the load, so neither a value nor a created key is carried over from the case before.
TEST_F(UserSettingsTest, ValuesAreCorrectedAsTheyAreRead)
{
    const std::string longAlias(25, 'a');
    // Recording templates become lower-case file names: Template gives template.wav, while a path
    // or the single letter T gives the default new.wav.
    const LOADER_CASE cases[] = {
        {"secure in lower case", "[SECURITY]\nSTARTUP=secure\n", "",
         [](const CQVApp& a) { EXPECT_TRUE(a.m_bSecureMode); }},
        {"poll periods of 0", "[InstantMessage]\nInstantMessageDelay=0\n[Alerts]\nDuration=0\n", "",
         [](const CQVApp& a) {
             // The two fields are corrected differently: a delay of 0 is raised to 1 and not put
             // back to its default of 5, while a duration of 0 returns to its default of 30.
             EXPECT_EQ(a.m_nInstantMessageDelay, 1);
             EXPECT_EQ(a.m_nAlertDuration, 30);
         }},
        {"negative poll periods", "[InstantMessage]\nInstantMessageDelay=-4\n[Alerts]\nDuration=-9\n", "",
         [](const CQVApp& a) {
             EXPECT_EQ(a.m_nInstantMessageDelay, 1);
             EXPECT_EQ(a.m_nAlertDuration, 30);
         }},
        {"empty label", "[CustomLabels]\nUserDefinedLabel3=\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strUserDefinedLabels[2], " "); }},
        {"web list ends at one space", "[WebUserDefinedListData2]\nValue1=red\nValue2=blue\nValue4=lost\n", "",
         [](const CQVApp& a) {
             // Value3 is absent and reads as one space, which ends the list, so Value4 is not
             // reached. Key numbers start at 1 and indexes at 0: WebUserDefinedListData2 is list
             // 1.
             EXPECT_EQ(a.m_webUserDefinedLists[1], (std::vector<std::string>{"red", "blue"}));
             // List 1 has no Value1 either, so it ends before its first entry.
             EXPECT_TRUE(a.m_webUserDefinedLists[0].empty());
         }},
        {"txt2brw folder", "[FileLog]\nTxt2BrwDir=D:\\Out\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strTxt2BrwDir, "D:\\Out/"); }},
        {"open mode", "[NotePad]\nOpen Mode=simple\n", "",
         [](const CQVApp& a) { EXPECT_TRUE(a.m_bNotePadSimpleOpen); }},
        {"popup utility from the station", "[Record]\nUsePopupUtility=No\n", "",
         [](const CQVApp& a) { EXPECT_FALSE(a.m_bUsePopupUtility); }},
        {"popup utility of the user", "[Record]\nUsePopupUtility=No\n", "[Record]\nUsePopupUtility=Yes\n",
         [](const CQVApp& a) { EXPECT_TRUE(a.m_bUsePopupUtility); }},
        {"blocked numbers hidden", "", "[Sales]\nSalesViewBlockedNumbers=No\nViewProtectedAccounts=Yes\n",
         [](const CQVApp& a) {
             // The single key SalesViewBlockedNumbers governs both of these fields; protected
             // accounts follow a key of their own.
             EXPECT_FALSE(a.m_bViewDNCAccounts);
             EXPECT_FALSE(a.m_bViewBadTelephoneNumbers);
             EXPECT_TRUE(a.m_bViewProtectedAccounts);
         }},
        {"alternate sales data folder", "", "[Sales]\nSalesAlternateDataPath=E:\\Sales\n",
         [](const CQVApp& a) {
             // A slash is added to a folder that lacks one, whatever separators it uses inside:
             // E:\Sales becomes E:\Sales/. The paths below are built on that result, so the slash
             // has to be there first.
             EXPECT_EQ(a.m_strSalesDataPath, "E:\\Sales/");
             EXPECT_EQ(a.m_strSalesConfigPath, "E:\\Sales/");
             EXPECT_EQ(a.m_strSalesIniPath, "E:\\Sales/");
             EXPECT_EQ(a.m_strSalesDocsRootPath, "E:\\Sales/docs/");
             EXPECT_EQ(a.m_strSalesStatsPath, "E:\\Sales/stats/");
             EXPECT_EQ(a.m_strSalesEventStatsPath, "E:\\Sales/EventStats/");
         }},
        {"serial ports and dialer cut", "", "[ZIR]\nPort=123\nPort4=9\n[SALES]\nAUTODIALER=YESPLEASE\n",
         [](const CQVApp& a) {
             // A port keeps two characters, so 123 becomes 12. The first port's key carries no
             // number: Port is index 0 and Port4 is index 3.
             EXPECT_EQ(a.m_strZirPorts[0], "12");
             EXPECT_EQ(a.m_strZirPorts[3], "9");
             // The dialer setting keeps three characters, which turns YESPLEASE into a plain YES.
             EXPECT_EQ(a.m_strAutoDialer, "YES");
         }},
        {"recording template path", "", "[Recording]\nFormatBasedOn=C:\\Temp\\x.wav\n",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strRecordFormatBasedOn, "new.wav"); }},
        {"recording template name", "", "[Recording]\nFormatBasedOn=Template\n",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strRecordFormatBasedOn, "template.wav"); }},
        {"recording template letter", "", "[Recording]\nFormatBasedOn=T\n",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strRecordFormatBasedOn, "new.wav"); }},
        {"alias cut", "", "[Automation]\nB2-C=aaaaaaaaaaaaaaaaaaaaaaaaa\nB4-P=last\n",
         [](const CQVApp& a) {
             // An alias is cut to 19 characters. The index is 16 for each full bank plus the
             // letter's place: B2-C is 16 + 2 = 18, and B4-P is 3 * 16 + 15 = 63, the last one.
             EXPECT_EQ(a.m_strAutomationAliases[18], std::string(19, 'a'));
             EXPECT_EQ(a.m_strAutomationAliases[63], "last");
         }},
        {"play folder", "", "[Automation]\nDefaultPlayPath=W:\\Audio\nMaxAutomates=12\n",
         [](const CQVApp& a) {
             EXPECT_EQ(a.m_strDefaultPlayPath, "W:\\Audio/");
             EXPECT_EQ(a.m_nMaxAutomates, 12);
         }},
        {"forty inputs", "",
         "[Custom PIP]\nNumberOfInputs=40\nInput32LowString=lo\nInput32HiString=hi\nNumberOfOutputs=-2\n",
         [](const CQVApp& a) {
             // The count is limited to 32, so Input32 at index 31 is the last input. [Custom PIP]
             // feeds both panels: the count is checked on the first and the strings on the second.
             EXPECT_EQ(a.m_inputPanels[0].nInputs, 32);
             EXPECT_EQ(a.m_inputPanels[1].inputLow[31], "lo");
             EXPECT_EQ(a.m_inputPanels[1].inputHigh[31], "hi");
             // A negative count becomes 0 and does not reach code that loops over the outputs.
             EXPECT_EQ(a.m_inputPanels[0].nOutputs, 0);
         }},
        {"rundown creator in lower case", "", "[MOS]\nProvider=rundown creator\nIngest MOS Provider=NEWSMAKER\n",
         [](const CQVApp& a) {
             // Provider names match in any case. A name that does not match, such as ROSS MOS in
             // the next case, selects no provider.
             EXPECT_EQ(a.m_nMosProvider, kMosProviderRundownCreator);
             EXPECT_EQ(a.m_nIngestMosProvider, kMosProviderNewsMaker);
         }},
        {"ross with a space", "", "[MOS]\nProvider=ROSS MOS\n",
         [](const CQVApp& a) { EXPECT_EQ(a.m_nMosProvider, kMosProviderNone); }},
        {"dual screen clears the counts", "",
         "[Fennimar32 - Vorlund32]\nMode=Dual screen\nBrowsers=3\nNotepads=2\nAudioLogs=1\nFileLogs=Yes\n"
         "Video3DeckPlayers=1\nAllowMultipleBrowsers=1\nAllowMultipleNotePads=1\nAllow F4Save=0\n",
         [](const CQVApp& a) {
             EXPECT_TRUE(a.m_bDualScreenMode);
             EXPECT_FALSE(a.m_bSplitScreenMode);
             // Dual screen overrules the stored counts, so Browsers=3 is read and then cleared.
             EXPECT_EQ(a.m_nBrowsers, 0);
             EXPECT_EQ(a.m_nNotepads, 0);
             EXPECT_EQ(a.m_nAudioLogs, 0);
             EXPECT_EQ(a.m_nVideo3DeckPlayers, 0);
             EXPECT_FALSE(a.m_bFileLogs);
             EXPECT_EQ(a.m_nAllowMultipleBrowsers, 0);
             // Only some of the multiple-window flags are cleared with the layout: browsers lose
             // theirs, while notepads keep the stored 1.
             EXPECT_EQ(a.m_nAllowMultipleNotePads, 1);
             EXPECT_EQ(a.m_nAllowF4Save, 0);
         }},
        {"standard layout keeps the counts", "",
         "[Fennimar32 - Vorlund32]\nMode=Standard\nSplit=vertical\nBrowsers=3\nVideo3DeckPlayers=2\n"
         "Autostart FileLog=Yes\n",
         [](const CQVApp& a) {
             // The standard layout has no flag of its own; it is the state in which both others
             // are false.
             EXPECT_FALSE(a.m_bDualScreenMode || a.m_bSplitScreenMode);
             EXPECT_TRUE(a.m_bVerticalSplit);
             EXPECT_EQ(a.m_nBrowsers, 3);
             EXPECT_EQ(a.m_nVideo3DeckPlayers, 2);
             // No FileLogs key is stored here; Autostart FileLog=Yes alone turns the file logs on.
             EXPECT_TRUE(a.m_bFileLogs);
         }},
        {"dos is the classic layout", "", "[Fennimar32 - Vorlund32]\nMode=dos\n",
         [](const CQVApp& a) { EXPECT_TRUE(a.m_bSplitScreenMode); }},
        {"permissions and multiples kept as flags", "",
         "[Fennimar32 - Vorlund32]\nMode=Standard\nAllowMultipleFileLogs=Yes\nAllowMultipleNotePads=on\n"
         "AllowMultipleBrowsers=TRUE\nAllowMultipleAudioLogs=2\nAllow Audiolog Delete=Yes\n"
         "Allow Filelog Delete=No\nAllow F4Save=off\nAllow F6Archive=False\nAllow F9Filelog=1\n",
         [](const CQVApp& a) {
             // These fields are integers that also accept words: Yes, on and TRUE give 1, and No,
             // off and False give 0, in any case.
             EXPECT_EQ(a.m_nAllowMultipleFileLogs, 1);
             EXPECT_EQ(a.m_nAllowMultipleNotePads, 1);
             EXPECT_EQ(a.m_nAllowMultipleBrowsers, 1);
             EXPECT_EQ(a.m_nAllowMultipleAudioLogs, 2) << "a number reads as before";
             EXPECT_EQ(a.m_nAllowAudiologDelete, 1);
             EXPECT_EQ(a.m_nAllowFilelogDelete, 0);
             EXPECT_EQ(a.m_nAllowF4Save, 0);
             EXPECT_EQ(a.m_nAllowF6Archive, 0);
             EXPECT_EQ(a.m_nAllowF9Filelog, 1);
         }},
    };
    for (const LOADER_CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both files must be in place before Reload, which builds a new application and loads it
        // from the disk as it stands.
        TestHome::Write(SystemIni(), c.systemIni);
        TestHome::Write(UserIni(), c.userIni);
        c.check(Reload());
    }
}

// Only the chosen provider's section is created. Each half of the test therefore also looks for a
// key of the other provider and expects none.
TEST_F(UserSettingsTest, NewsroomCredentialsAreCreatedEmpty)
{
    TestHome::Write(UserIni(), "[MOS]\nProvider=NewsMaker\n");
    CQVApp& newsMaker = Reload();
    newsMaker.m_iniCache.FlushAll();
    EXPECT_EQ(newsMaker.m_nMosProvider, kMosProviderNewsMaker);
    EXPECT_EQ(OnDisk(UserIni(), "NewsMaker", "Password"), "");
    EXPECT_EQ(OnDisk(UserIni(), "NewsMaker", "Domain"), "  ");
    EXPECT_EQ(OnDisk(UserIni(), "NewsMaker", "Ingest To Place Holder"), "Yes");
    EXPECT_EQ(newsMaker.m_strNewsMakerPlaceHolderFile, home.Path("System/NewsMakerPlaceHolderFile.dat"));
    EXPECT_EQ(OnDisk(UserIni(), "RundownCreator", "API Key"), "<missing>");

    // Rewriting the whole file removes the [NewsMaker] section created by the first load;
    // otherwise the last check would still find its Password key.
    TestHome::Write(UserIni(), "[MOS]\nProvider=Rundown Creator\n[RundownCreator]\nAPI Token=t0k\n");
    // Reload destroys the previous application, so newsMaker must not be used from here on.
    CQVApp& rundown = Reload();
    rundown.m_iniCache.FlushAll();
    EXPECT_EQ(rundown.m_strRundownCreatorApiKey, "");
    // A stored token is kept, while the absent key beside it is created.
    EXPECT_EQ(rundown.m_strRundownCreatorApiToken, "t0k");
    EXPECT_EQ(OnDisk(UserIni(), "RundownCreator", "API Key"), "");
    EXPECT_EQ(OnDisk(UserIni(), "RundownCreator", "API Key Comment1"), "This is given to you by Rundown Creator");
    EXPECT_EQ(OnDisk(UserIni(), "RundownCreator", "Port"), "80");
    EXPECT_EQ(OnDisk(UserIni(), "NewsMaker", "Password"), "<missing>");
}

// A time-out counts only when the whole value is a positive number that fits an int. Anything else
// gives 10 for connecting and 30 for sending and receiving, each judged on its own.
TEST_F(UserSettingsTest, NewsMakerTimeOutsAreReadAndUnusableOnesGiveTheBuiltInValues)
{
    // Spaces around a number are accepted, so " 45 " gives 45. Trailing letters as in 5s, words,
    // zero, negative numbers and 99999999999, which is beyond a 32-bit int, fall back.
    const struct
    {
        std::string keys;
        int connect, send, receive;
    } cases[] = {
        {"", 10, 30, 30},
        {"Connect Timeout=3\nSend Timeout=12\nReceive Timeout= 45 \n", 3, 12, 45},
        {"Connect Timeout=0\nSend Timeout=-5\nReceive Timeout=ten\n", 10, 30, 30},
        {"Connect Timeout=5s\nSend Timeout=\nReceive Timeout=99999999999\n", 10, 30, 30},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        // The keys are appended straight after the [NewsMaker] header, so that section has to stay
        // last in the text.
        TestHome::Write(UserIni(), "[MOS]\nProvider=NewsMaker\n[NewsMaker]\n" + c.keys);
        const CQVApp& app = Reload();
        EXPECT_EQ(app.m_nNewsMakerConnectTimeout, c.connect);
        EXPECT_EQ(app.m_nNewsMakerSendTimeout, c.send);
        EXPECT_EQ(app.m_nNewsMakerReceiveTimeout, c.receive);
    }
}

// A temporary folder may not lie above, at or inside a station folder. The comparison ignores case
// and the kind of slash but goes by whole folder names: w:\music meets W:\Music\, whereas
// W:\Musical only begins with the same letters.
TEST_F(UserSettingsTest, TemporaryFolderThatSharesAStationFolderIsReplaced)
{
    struct TEMP_CASE
    {
        const char* stored;
        const char* expected;
    };
    const TEMP_CASE cases[] = {
        {"W:\\", "C:/Tarn/Temp/ann/"},         // above a station folder
        {"w:\\music", "C:/Tarn/Temp/ann/"},    // the station folder itself
        {"W:/Music/Cache", "C:/Tarn/Temp/ann/"}, // inside one
        {"W:\\Musical", "W:\\Musical/"},       // a neighbour only
    };
    for (const TEMP_CASE& c : cases)
    {
        SCOPED_TRACE(c.stored);
        TestHome::Write(UserIni(), std::string("[Fennimar32 - Vorlund32]\nAudioTempPath=") + c.stored +
                                       "\nAudioTempPathOnAir=" + c.stored + "\n");
        // Reload cannot be used here, because the source of station folders has to be set between
        // building the application and loading it.
        test = std::make_unique<TestApp>(home.Path());
        CQVApp& app = *test->app;
        Prepare(app, "ann");
        // Stands in for the station's folder list and gives the same two folders whatever the flag
        // says.
        app.m_customFolderSource = [](bool) {
            return std::vector<FOLDER_ALIAS>{{"Music", "W:\\Music\\"}, {"News", "X:/News"}};
        };
        app.LoadUserSettings();
        app.m_iniCache.FlushAll();
        EXPECT_EQ(app.m_strAudioTempPath, c.expected);
        EXPECT_EQ(app.m_strAudioTempPathOnAir, c.expected);
        // An accepted folder differs from the stored text only by the added slash: W:\Musical
        // gives W:\Musical/, so bReplaced is false and the file must keep what the user wrote. For
        // a replaced folder the file must hold the default.
        const bool bReplaced = std::string(c.expected) != std::string(c.stored) + "/";
        EXPECT_EQ(OnDisk(UserIni(), "Fennimar32 - Vorlund32", "AudioTempPath"), bReplaced ? c.expected : c.stored);
    }
    EXPECT_TRUE(std::filesystem::is_directory(home.Path("Drive_W/Musical")));
    // Had W:/Music/Cache been created before it was turned down, its parent would exist here.
    EXPECT_FALSE(std::filesystem::exists(home.Path("Drive_W/Music")));
}

} // namespace
