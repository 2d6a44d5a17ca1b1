/*
 * Tests how the sales settings are built in layers: built-in values, then the system settings
 * file, then a Sales.ini overlay that changes only what it gives. Load writes the two files,
 * builds a fresh application object and reads the settings from them. One test checks the built-in
 * values, a table of cases checks pairs of file texts, and the last test checks which folder's
 * Sales.ini is used when the user settings name another one.
 */
#include "UserSettingsFixture.h"

#include <functional>

namespace
{

class SalesSettingsTest : public UserSettingsTest
{
protected:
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
        // Clears the overlay of an earlier call, so a null text really means no file. Removing a
        // file that does not exist is not an error here.
        std::filesystem::remove(SalesIni());
        if (salesIni)
            TestHome::Write(SalesIni(), salesIni);
        // This destroys the application object of the previous call, so a reference returned by
        // Load is valid only until the next Load.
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
    EXPECT_EQ(app.m_strCustomPitches[3], " BLANK");
    // The key is the first character of the pitch text, and " BLANK" begins with a space.
    EXPECT_EQ(app.m_chCustomPitchKeys[3], ' ');
    EXPECT_TRUE(app.m_bUseDialerPrefix7Digit && app.m_bUseDialerPrefix1Plus7Digit && app.m_bUseDialerPrefix10Digit &&
                app.m_bUseDialerPrefix10Plus1Digit);
    EXPECT_TRUE(app.m_bAllowLunch);
    EXPECT_FALSE(app.m_bUseSmartDial);
    EXPECT_FALSE(app.m_bSalesRequireAmountOnQualifiedCalls);
    EXPECT_FALSE(app.m_bTownCategoryMode);
    EXPECT_FALSE(app.m_bContractBtnProduction);
    EXPECT_EQ(app.m_strMasterDbLocation, "none");
    EXPECT_FALSE(app.m_bSalesDatabase);
    EXPECT_EQ(app.m_nShotClockSeconds, 60);
    EXPECT_EQ(app.m_nBonusPitchSeconds, 240);
    EXPECT_FALSE(std::filesystem::exists(SalesIni())) << "reading creates nothing";
}

// One row of the table: the two file texts and the check to run on the loaded result. An empty
// salesIni still creates an empty Sales.ini; only null would leave the file out.
struct SALES_CASE
{
    const char* name;
    const char* systemIni;
    const char* salesIni;
    std::function<void(const CQVApp&)> check;
};

TEST_F(SalesSettingsTest, SalesIniOverridesOnlyWhatItGives)
{
    // Two kinds of row depart from plain overriding. A contract button switched on by the system
    // file stays on although the overlay says "none", and an area code is cut to three characters,
    // so 21234 becomes 212.
    const SALES_CASE cases[] = {
        {"percent overridden", "[Sales]\nSurePercent=80\nHopePercent=5\n", "[Sales]\nSurePercent=90\n",
         [](const CQVApp& a) {
             // The overlay's 90 replaces 80, while HopePercent is absent from the overlay and
             // keeps the system file's 5.
             EXPECT_EQ(a.m_nSurePercent, 90);
             EXPECT_EQ(a.m_nHopePercent, 5);
         }},
        {"shot clock at its marker keeps the base", "[SalesSmartDial]\nShotClockSeconds=90\n",
         "[SalesSmartDial]\nShotClockSeconds=60\nLunchTimeMinutes=45\n",
         [](const CQVApp& a) {
             // 60 is also the built-in value, and the overlay's 60 is treated as not given, so the
             // system file's 90 stays. The lunch time beside it is applied as usual.
             EXPECT_EQ(a.m_nShotClockSeconds, 90);
             EXPECT_EQ(a.m_nLunchTimeMinutes, 45);
         }},
        {"master database share", "[SalesDatabase]\nMasterdb-location=\\\\Server\\Sales\\\n", "",
         [](const CQVApp& a) {
             // A location that does not end in .mdb counts as a folder: it is put in lower case
             // and SalesData.mdb is appended. The closing backslash serves as separator here;
             // without one, D:\DB becomes d:\db/SalesData.mdb.
             EXPECT_EQ(a.m_strMasterDbLocation, "\\\\server\\sales\\SalesData.mdb");
             EXPECT_TRUE(a.m_bSalesDatabase);
         }},
        {"master database file", "", "[SalesDatabase]\nMasterdb-location=D:\\db\\master.MDB\n",
         [](const CQVApp& a) {
             // The .MDB ending is recognised in capitals too, so the path is taken as the file
             // itself and only put in lower case.
             EXPECT_EQ(a.m_strMasterDbLocation, "d:\\db\\master.mdb");
             EXPECT_TRUE(a.m_bSalesDatabase);
         }},
        {"master database folder", "[SalesDatabase]\nMasterdb-location=D:\\DB\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strMasterDbLocation, "d:\\db/SalesData.mdb"); }},
        {"master database switched off", "[SalesDatabase]\nMasterdb-location=D:\\DB\n",
         "[SalesDatabase]\nMasterdb-location=None\n",
         [](const CQVApp& a) {
             // "None" in the overlay ends as "none", the same value as with no key at all, and so
             // cancels the folder from the system file.
             EXPECT_EQ(a.m_strMasterDbLocation, "none");
             EXPECT_FALSE(a.m_bSalesDatabase);
         }},
        {"custom pitch", "[sales]\nCustomPitch3=XExtra offer\n", "[Sales]\nCustomPitch25=Zed\n",
         [](const CQVApp& a) {
             // Pitch numbers count from 1 and the arrays from 0, so CustomPitch3 lands in element
             // 2 and CustomPitch25 in element 24. The files name different pitches, so both take
             // effect.
             EXPECT_EQ(a.m_strCustomPitches[2], "XExtra offer");
             EXPECT_EQ(a.m_chCustomPitchKeys[2], 'X');
             EXPECT_EQ(a.m_chCustomPitchKeys[24], 'Z');
         }},
        {"contract button stays on", "[Sales]\nContractBtnMode=Production\n", "[Sales]\nContractBtnMode=none\n",
         [](const CQVApp& a) { EXPECT_TRUE(a.m_bContractBtnProduction); }},
        {"long area code", "[Sales]\nDefaultAreaCode=21234\n", "",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strDefaultAreaCode, "212"); }},
        {"area code overridden", "[Sales]\nDefaultAreaCode=212\n", "[Sales]\nDefaultAreaCode=31\n",
         [](const CQVApp& a) { EXPECT_EQ(a.m_strDefaultAreaCode, "31"); }},
        {"flags from text", "[Sales]\nUseDialerPrefix10DigitDialing=no\nTownCategoryMode=category\n"
                            "SalesReqireAmountOnQualifiedCalls=YES\n[SalesSmartDial]\nUseSmartDial=true\n",
         "[Sales]\nUseDialerPrefix7DigitDialing=0\nProductionSendTXT2BRW=True\n[SalesSmartDial]\nAllowLunch=no\n",
         [](const CQVApp& a) {
             // Flags are accepted as yes/no, true/false or 0, in either case. The 1-plus-7-digit
             // prefix is in neither file and keeps its built-in true.
             EXPECT_FALSE(a.m_bUseDialerPrefix10Digit);
             EXPECT_FALSE(a.m_bUseDialerPrefix7Digit);
             EXPECT_TRUE(a.m_bUseDialerPrefix1Plus7Digit);
             EXPECT_TRUE(a.m_bTownCategoryMode);
             EXPECT_TRUE(a.m_bSalesRequireAmountOnQualifiedCalls);
             EXPECT_TRUE(a.m_bProductionSendTxt2Brw);
             EXPECT_TRUE(a.m_bUseSmartDial);
             EXPECT_FALSE(a.m_bAllowLunch);
         }},
        {"town mode back from the overlay", "[Sales]\nTownCategoryMode=Category\n", "[Sales]\nTownCategoryMode=Town\n",
         [](const CQVApp& a) { EXPECT_FALSE(a.m_bTownCategoryMode); }},
        {"backup folder given", "[Sales]\nSalesBackupPath=B:\\Backup\\\nUserDefinedField1=Region\n", "",
         [](const CQVApp& a) {
             // Unlike the database location, the backup path keeps its capitals.
             EXPECT_EQ(a.m_strSalesBackupPath, "B:\\Backup\\");
             EXPECT_EQ(a.m_strUserDefinedField1, "Region");
         }},
    };
    for (const SALES_CASE& c : cases)
    {
        // Adds the row's name to a failure message, since the line number alone would point into a
        // lambda.
        SCOPED_TRACE(c.name);
        c.check(Load(c.systemIni, c.salesIni));
    }
}

TEST_F(SalesSettingsTest, AlternateFolderHoldsTheOverlay)
{
    // The two Sales.ini files hold different numbers, 33 in ALT and 44 in the usual folder, so the
    // loaded value tells which one was read.
    home.MakeFolder("ALT");
    TestHome::Write(home.Path("ALT/Sales.ini"), "[Sales]\nHopePercent=33\n");
    TestHome::Write(UserIni(), "[Sales]\nSalesUseAlternatePath=Yes\nSalesAlternateINIPath=" + home.Path("ALT") + "\n");
    TestHome::Write(SalesIni(), "[Sales]\nHopePercent=44\n");
    EXPECT_EQ(Reload().m_nHopePercent, 33);

    // Naming the folder is not enough: without SalesUseAlternatePath=Yes the usual Sales.ini is
    // read.
    TestHome::Write(UserIni(), "[Sales]\nSalesAlternateINIPath=" + home.Path("ALT") + "\n");
    EXPECT_EQ(Reload().m_nHopePercent, 44);
}

} // namespace
