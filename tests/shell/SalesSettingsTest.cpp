#include "UserSettingsFixture.h"

#include "sales/CSalesItem.h"
#include "sales/CSalesUtility.h"
#include "sales/IRecordNewWav.h"

#include <functional>

namespace
{

class SalesSettingsTest : public UserSettingsTest
{
protected:
    // The base fixture is set up first; the public sales folder must then exist before a test can
    // write Sales.ini into it.
    void SetUp() override
    {
        UserSettingsTest::SetUp();
        home.MakeFolder("USERS/PUBLIC/SALES");
    }

    std::string SalesIni() const { return home.Path("USERS/PUBLIC/SALES/Sales.ini"); }

    // Without a sales text there is no Sales.ini.
    CQVApp& Load(const std::string& systemIni, const char* salesIni)
    {
        TestHome::Write(SystemIni(), systemIni);
        // An overlay left by the previous case would otherwise leak into a load that is meant to
        // have none.
        std::filesystem::remove(SalesIni());
        if (salesIni)
            TestHome::Write(SalesIni(), salesIni);
        // The new application replaces the one held by the fixture, so a reference returned by an
        // earlier Load is no longer valid after this.
        test = std::make_unique<TestApp>(home.Path());
        Prepare(*test->app, "ann");
        test->app->LoadSalesSettings();
        return *test->app;
    }
};

TEST_F(SalesSettingsTest, WithoutKeysTheBaseValuesHold)
{
    const CQVApp& app = Load("", nullptr);
    EXPECT_EQ(app.m_nSurePercent, 70);
    EXPECT_EQ(app.m_nExpectedPercent, 50);
    EXPECT_EQ(app.m_nHopePercent, 20);
    EXPECT_EQ(app.m_nPitchAmountMultiplier, 1);
    EXPECT_EQ(app.m_nBackupDelThreshold, 15);
    EXPECT_EQ(app.m_strSalesBackupPath, home.Path("USERS/PUBLIC/SALES/BACKUP/"));
    EXPECT_EQ(app.m_strUserDefinedField1, "Business Code");
    EXPECT_EQ(app.m_strContractPath, "_NONE");
    EXPECT_EQ(app.m_strDefaultAreaCode, "000");
    EXPECT_EQ(app.m_strSalesLogos[2], "NO LOGO DEFINED");
    // The key of a custom pitch is the first character of its text, which for the unused text is
    // the leading space.
    EXPECT_EQ(app.m_strCustomPitches[3], " BLANK");
    EXPECT_EQ(app.m_chCustomPitchKeys[3], ' ');
    // These four flags start out on, so a file has to say no to switch one off.
    EXPECT_TRUE(app.m_bUseDialerPrefix7Digit && app.m_bUseDialerPrefix1Plus7Digit && app.m_bUseDialerPrefix10Digit &&
                app.m_bUseDialerPrefix10Plus1Digit);
    EXPECT_TRUE(app.m_salesApp.smartDial.bAllowLunch);
    EXPECT_FALSE(app.m_salesApp.smartDial.bUseSmartDial);
    EXPECT_FALSE(app.m_bSalesRequireAmountOnQualifiedCalls);
    EXPECT_FALSE(app.m_bTownCategoryMode);
    EXPECT_FALSE(app.m_bContractBtnProduction);
    EXPECT_EQ(app.m_strMasterDbLocation, "none");
    EXPECT_FALSE(app.m_bSalesDatabase);
    EXPECT_EQ(app.m_salesApp.smartDial.nShotClockSeconds, 60);
    EXPECT_EQ(app.m_salesApp.smartDial.nBonusYPitchSeconds, 240);
    EXPECT_FALSE(std::filesystem::exists(SalesIni())) << "reading creates nothing";
}

// One pair of files and what must hold after loading them. The name is used only to tell the cases
// apart when a check fails.
struct SALES_CASE
{
    const char* name;
    const char* systemIni;
    const char* salesIni;
    std::function<void(const CQVApp&)> check;
};

TEST_F(SalesSettingsTest, SalesIniOverridesOnlyWhatItGives)
{
    const SALES_CASE cases[] = {
        {"percent overridden", "[Sales]\nSurePercent=80\nHopePercent=5\n", "[Sales]\nSurePercent=90\n",
         [](const CQVApp& a) {
             // Sales.ini gives only the first of the two percentages: 80 becomes 90, while the 5
             // from the system file stays.
             EXPECT_EQ(a.m_nSurePercent, 90);
             EXPECT_EQ(a.m_nHopePercent, 5);
         }},
        {"shot clock at its marker keeps the base", "[SalesSmartDial]\nShotClockSeconds=90\n",
         "[SalesSmartDial]\nShotClockSeconds=60\nLunchTimeMinutes=45\n",
         [](const CQVApp& a) {
             // The 60 in Sales.ini equals the built-in value and is read as not given, so the 90
             // from the system file survives. Lunch time has another value and is taken.
             EXPECT_EQ(a.m_salesApp.smartDial.nShotClockSeconds, 90);
             EXPECT_EQ(a.m_salesApp.smartDial.nLunchTimeMinutes, 45);
         }},
        {"master database share", "[SalesDatabase]\nMasterdb-location=\\\\Server\\Sales\\\n", "",
         [](const CQVApp& a) {
             // A location ending in a backslash gets the file name appended directly. The sales
             // screens receive the same place with the .sqlite file instead.
             EXPECT_EQ(a.m_strMasterDbLocation, "\\\\Server\\Sales\\SalesData.mdb");
             EXPECT_EQ(a.m_salesApp.settings.strSalesDatabasePath, "\\\\Server\\Sales\\SalesData.sqlite");
             EXPECT_TRUE(a.m_bSalesDatabase);
         }},
        {"master database file", "", "[SalesDatabase]\nMasterdb-location=D:\\db\\master.MDB\n",
         [](const CQVApp& a) {
             // A location that already ends in .mdb, in whatever case, is kept as the full file
             // name and nothing is appended.
             EXPECT_EQ(a.m_strMasterDbLocation, "D:\\db\\master.MDB");
             EXPECT_TRUE(a.m_bSalesDatabase);
         }},
        {"master database folder", "[SalesDatabase]\nMasterdb-location=D:\\DB\n", "",
         [](const CQVApp& a) {
             // Without a closing separator a slash is put between the folder and the file name.
             EXPECT_EQ(a.m_strMasterDbLocation, "D:\\DB/SalesData.mdb");
             EXPECT_EQ(a.m_salesApp.settings.strSalesDatabasePath, "D:\\DB/SalesData.sqlite");
         }},
        {"master database switched off", "[SalesDatabase]\nMasterdb-location=D:\\DB\n",
         "[SalesDatabase]\nMasterdb-location=None\n",
         [](const CQVApp& a) {
             // "None" in Sales.ini overrides the folder from the system file, is stored in lower
             // case, and leaves the sales screens without a database path.
             EXPECT_EQ(a.m_strMasterDbLocation, "none");
             EXPECT_FALSE(a.m_bSalesDatabase);
             EXPECT_EQ(a.m_salesApp.settings.strSalesDatabasePath, "");
         }},
        {"custom pitch", "[sales]\nCustomPitch3=XExtra offer\n", "[Sales]\nCustomPitch25=Zed\n",
         [](const CQVApp& a) {
             // Key numbers start at 1 and the arrays at 0, so CustomPitch3 fills index 2 and
             // CustomPitch25 index 24. The section is found although the system file writes it in
             // lower case.
             EXPECT_EQ(a.m_strCustomPitches[2], "XExtra offer");
             EXPECT_EQ(a.m_chCustomPitchKeys[2], 'X');
             EXPECT_EQ(a.m_chCustomPitchKeys[24], 'Z');
         }},
        {"contract button stays on", "[Sales]\nContractBtnMode=Production\n", "[Sales]\nContractBtnMode=none\n",
         [](const CQVApp& a) { EXPECT_TRUE(a.m_bContractBtnProduction); }},
        // The multiplier divides stored amounts and multiplies shown and counted ones: a wrong one
        // counts as 1 for every reader.
        {"amount multiplier 0", "[Sales]\nPitchAmountMultiplier=100\n", "[Sales]\nPitchAmountMultiplier=0\n",
         [](const CQVApp& a) {
             // The 0 from Sales.ini replaces the 100 first and is corrected to 1 afterwards; the
             // earlier valid value does not come back.
             EXPECT_EQ(a.m_nPitchAmountMultiplier, 1);
             EXPECT_EQ(a.m_salesApp.settings.nPitchAmountMultiplier, 1);
         }},
        {"amount multiplier negative", "[Sales]\nPitchAmountMultiplier=-5\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_salesApp.settings.nPitchAmountMultiplier, 1); }},
        {"long area code", "[Sales]\nDefaultAreaCode=21234\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strDefaultAreaCode, "212"); }},
        {"area code overridden", "[Sales]\nDefaultAreaCode=212\n", "[Sales]\nDefaultAreaCode=31\n",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strDefaultAreaCode, "31"); }},
        {"flags from text", "[Sales]\nUseDialerPrefix10DigitDialing=no\nTownCategoryMode=category\n"
                            "SalesReqireAmountOnQualifiedCalls=YES\n[SalesSmartDial]\nUseSmartDial=true\n",
         "[Sales]\nUseDialerPrefix7DigitDialing=0\nProductionSendTXT2BRW=True\n[SalesSmartDial]\nAllowLunch=no\n",
         [](const CQVApp& a) {
             // Switches are read from words and digits in any case: no and 0 turn off, YES, true
             // and True turn on. The flags come from both files, and the prefix flag named in
             // neither stays on.
             EXPECT_FALSE(a.m_bUseDialerPrefix10Digit);
             EXPECT_FALSE(a.m_bUseDialerPrefix7Digit);
             EXPECT_TRUE(a.m_bUseDialerPrefix1Plus7Digit);
             EXPECT_TRUE(a.m_bTownCategoryMode);
             EXPECT_TRUE(a.m_bSalesRequireAmountOnQualifiedCalls);
             EXPECT_TRUE(a.m_bProductionSendTxt2Brw);
             EXPECT_TRUE(a.m_salesApp.smartDial.bUseSmartDial);
             EXPECT_FALSE(a.m_salesApp.smartDial.bAllowLunch);
         }},
        {"town mode back from the overlay", "[Sales]\nTownCategoryMode=Category\n", "[Sales]\nTownCategoryMode=Town\n",
         [](const CQVApp& a) { EXPECT_FALSE(a.m_bTownCategoryMode); }},
        {"backup folder given", "[Sales]\nSalesBackupPath=B:\\Backup\\\nUserDefinedField1=Region\n", "",
         [](const CQVApp& a) {
             // A given backup folder is used exactly as written, in place of the default below the
             // sales folder.
             EXPECT_EQ(a.m_strSalesBackupPath, "B:\\Backup\\");
             EXPECT_EQ(a.m_strUserDefinedField1, "Region");
         }},
    };
    for (const SALES_CASE& c : cases)
    {
        // Adds the case name to the message of any check that fails inside the lambda, where the
        // loop variable is not visible.
        SCOPED_TRACE(c.name);
        c.check(Load(c.systemIni, c.salesIni));
    }
}

TEST_F(SalesSettingsTest, TheSalesScreensShareTakesTheLoadedSettingsAndTheProgramsServices)
{
    TestHome::Write(SystemIni(), "[Sales]\nDefaultAreaCode=212\nPitchAmountMultiplier=100\nHopePercent=15\n"
                                 "TownCategoryMode=Category\nCustomPitch3=XExtra offer\n"
                                 "[SalesSmartDial]\nShotClockSeconds=45\nBonusYPitchSeconds=300\nAllowLunch=no\n");
    // The user's rights come from the user file, while the amounts, pitches and dialer times above
    // come from the system file.
    TestHome::Write(UserIni(), "[Sales]\nViewDNCAccounts=No\nAEMode=Yes\nAllowOnlyCurrentRepSel=Yes\n");
    CQVApp& app = Reload();
    const SalesSettings& s = app.m_salesApp.settings;
    EXPECT_EQ(s.strDefaultAreaCode, "212");
    EXPECT_EQ(s.nPitchAmountMultiplier, 100);
    EXPECT_EQ(s.nHopePercent, 15);
    // Not set in any of the files, so the base value must have been copied into the shared
    // structure as well.
    EXPECT_EQ(s.nSurePercent, 70);
    EXPECT_TRUE(s.bCategoryMode);
    EXPECT_EQ(s.strCustomPitches[2], "XExtra offer");
    EXPECT_EQ(s.strCustomPitches[3], kUnusedCustomPitch);
    EXPECT_FALSE(s.bViewDNCAccounts);
    // Neither file mentions this right, and it is granted by default, unlike the one above that
    // the user file refuses.
    EXPECT_TRUE(s.bViewBadTelephoneNumbers);
    EXPECT_TRUE(s.bAEMode);
    EXPECT_TRUE(s.bAllowOnlyCurrentRepSel);
    // The folders and files of the statistics, backups and reports.
    EXPECT_EQ(s.strSalesDataFolder, app.m_strSalesDataPath);
    // The folders are compared with the application's own members rather than with fixed text, so
    // the check is that the two agree.
    EXPECT_EQ(s.strStatsFolder, app.m_strSalesStatsPath);
    EXPECT_EQ(s.strEventStatsFolder, app.m_strSalesEventStatsPath);
    EXPECT_EQ(s.strBackupFolder, app.m_strSalesBackupPath);
    EXPECT_EQ(s.nBackupDelThreshold, 15);
    EXPECT_EQ(s.strUserSettingsFile, app.m_strUserIni);
    EXPECT_EQ(app.m_salesApp.strVersionText, "Version 13.014I");
    EXPECT_TRUE(app.m_salesApp.showMessage);
    const SalesSmartDialSettings& d = app.m_salesApp.smartDial;
    EXPECT_EQ(d.nShotClockSeconds, 45);
    EXPECT_EQ(d.nBonusYPitchSeconds, 300);
    EXPECT_EQ(d.nBreakTimeMinutes, 10);
    EXPECT_FALSE(d.bAllowLunch);

    // A sales screen's utility works with them and re-reads the smart dialer from the program's store.
    CSalesUtility utility(nullptr, app.m_salesApp);
    // A number of seven digits gets the configured default area code in front, here 212.
    EXPECT_EQ(utility.FormatPhoneNumber("1234567"), "212-123-4567");
    TestHome::Write(UserIni(), "[SalesSmartDial]\nShotClockSeconds=75\n");
    // The cached copy of the user file has to be dropped, or the refresh would go on seeing the
    // content from before the rewrite.
    app.m_iniCache.UnloadFile(UserIni());
    utility.RefreshSmartDialSettings();
    EXPECT_EQ(app.m_salesApp.smartDial.nShotClockSeconds, 75);
    // Keys the second file lacks keep the program's values, not the start defaults.
    EXPECT_EQ(app.m_salesApp.smartDial.nBonusYPitchSeconds, 300);
    EXPECT_FALSE(app.m_salesApp.smartDial.bAllowLunch);

    // The sales store bound to the share sees the user's rights as they are now.
    CSalesItem store;
    // The store is bound once. The later check finds the changed right without a second binding,
    // so the settings object must stay the same one and outlive the store.
    store.UseSettingsOf(app.m_salesApp.settings);
    EXPECT_EQ(store.IsPhoneShown("000-000-0000"), 0);
    app.m_bViewDNCAccounts = true;
    // Changing the application's member alone does not reach the sales screens; this call copies
    // it into the shared settings.
    app.FillSalesApplication();
    EXPECT_EQ(store.IsPhoneShown("000-000-0000"), 1);

    // A note is handed on to the desktop; the program has no step to ready an outside editor.
    EXPECT_TRUE(app.m_salesApp.openFile);
    EXPECT_FALSE(app.m_salesApp.prepareAudioEditor);
}

// Answers OK in the folder it is given and writes the new file there.
class FolderRecordNewWav : public IRecordNewWav
{
public:
    // The two numbers are ignored. The path is joined by plain concatenation, so folder has to end
    // with a slash. The return value 1 stands for OK.
    int Run(const std::string& startFolder, int, int, const std::string& proposedName, std::string& chosenFolder,
            std::string& createdPath) override
    {
        // What the caller offered is recorded before the answer is given, so a test can see which
        // folder was remembered from the last note.
        startFolders.push_back(startFolder);
        chosenFolder = folder;
        createdPath = folder + proposedName + ".wav";
        TestHome::Write(createdPath, "RIFF");
        return 1;
    }
    std::string folder;
    std::vector<std::string> startFolders;
};

TEST_F(SalesSettingsTest, TheLastAudioNoteFolderIsKeptForTheRun)
{
    FolderRecordNewWav dialog;
    std::vector<std::string> opened;
    // The hooks belong to one application object, so this has to run again for the one created by
    // a reload.
    auto prepare = [&](CQVApp& app) {
        app.m_salesApp.pRecordNewWav = &dialog;
        app.m_salesApp.openFile = [&](const std::string& path) { opened.push_back(path); };
        // The fixed time makes the date part of the file names predictable: 5 March 2025, 14:07
        // becomes 03-05-25-14-07.
        app.m_clock.Now = [] { return CTime(2025, 3, 5, 14, 7, 0); };
    };
    CQVApp& app = App();
    prepare(app);
    home.MakeFolder("Notes");
    dialog.folder = home.Path("Notes/");
    // Two sales screens, each with its own utility, one after the other.
    CSalesUtility(nullptr, app.m_salesApp).RecordAccountAudio("Smith & Co, Inc.");
    dialog.folder = home.Path("USERS/ann/");
    CSalesUtility(nullptr, app.m_salesApp).RecordAccountAudio("Jones");
    // The second utility is a new object yet starts in the folder chosen through the first, so the
    // folder is kept in the shared structure and not in the utility.
    EXPECT_EQ(dialog.startFolders, (std::vector<std::string>{"", home.Path("Notes/")}));
    // In the account name spaces become underscores and the comma a hyphen, while the ampersand
    // and the full stop stay: "Smith & Co, Inc." turns into "Smith_&_Co-_Inc.".
    EXPECT_EQ(opened, (std::vector<std::string>{home.Path("Notes/Smith_&_Co-_Inc.-03-05-25-14-07.wav"),
                                                home.Path("USERS/ann/Jones-03-05-25-14-07.wav")}));
    EXPECT_EQ(app.m_salesApp.strAudioNoteFolder, home.Path("USERS/ann/"));

    // The next run starts without one; nothing of it is saved.
    CQVApp& next = Reload();
    prepare(next);
    CSalesUtility(nullptr, next.m_salesApp).RecordAccountAudio("Jones");
    // The list still holds the entries of the first run, so only the newest one tells where this
    // run started.
    EXPECT_EQ(dialog.startFolders.back(), "");
}

TEST_F(SalesSettingsTest, AlternateFolderHoldsTheOverlay)
{
    home.MakeFolder("ALT");
    // The two overlay files give different values, so the loaded number tells which was read: 33
    // for the alternate folder, 44 for the public one.
    TestHome::Write(home.Path("ALT/Sales.ini"), "[Sales]\nHopePercent=33\n");
    TestHome::Write(UserIni(), "[Sales]\nSalesUseAlternatePath=Yes\nSalesAlternateINIPath=" + home.Path("ALT") + "\n");
    TestHome::Write(SalesIni(), "[Sales]\nHopePercent=44\n");
    EXPECT_EQ(Reload().m_nHopePercent, 33);

    // The path is still there but the switch is gone, and the path alone must not redirect the
    // overlay.
    TestHome::Write(UserIni(), "[Sales]\nSalesAlternateINIPath=" + home.Path("ALT") + "\n");
    EXPECT_EQ(Reload().m_nHopePercent, 44);
}

} // namespace
