/*
 * Checks that a workstation keeps its settings when a login's file is laid over the user's. Once
 * that copy is made, the old values live only in the application's fields, and SaveUserSettings
 * has to put them into the new file. StartSecure runs the whole sequence, and the tests then read
 * the result from disk. The text on disk may differ from the field, because some limits apply only
 * to the value in use.
 */
#include "UserSettingsFixture.h"

namespace
{

// Start-up in the secure mode: load, copy the login's file over the user's, drop the user's from
// the store, write the workstation's settings back.
class UserSettingsWriterTest : public UserSettingsTest
{
protected:
    void SetUp() override
    {
        UserSettingsTest::SetUp();
        home.MakeFolder("LOGIN/JOE");
        TestHome::Write(SystemIni(), "[SECURITY]\nSTARTUP=SECURE\n");
        // Own occurs only here and proves that the login's file was copied. The other two keys
        // clash with the user's, so they show whether the workstation's values were written over
        // the login's.
        TestHome::Write(LoginIni(), "[Login]\nOwn=kept\n[Fennimar32 - Vorlund32]\nMaxNotePadCount=2\nBrowsers=9\n");
    }

    std::string LoginIni() const { return home.Path("LOGIN/JOE/JOE.ini"); }

    // Returns a reference into the fixture's TestApp, which the next call replaces.
    CQVApp& StartSecure(const std::string& userIni)
    {
        TestHome::Write(UserIni(), userIni);
        test = std::make_unique<TestApp>(home.Path());
        CQVApp& app = *test->app;
        Prepare(app, "ann");
        app.m_instantMessage.SetUserName("JOE");
        app.LoadUserSettings();
        // The copy below works on files and not on the store, so the keys created by the load must
        // be on disk first.
        app.m_iniCache.FlushAll();
        std::filesystem::copy_file(app.m_strSecondIni, app.m_strUserIni,
                                   std::filesystem::copy_options::overwrite_existing);
        // The store still holds the file as it was before the copy. Without dropping it, the save
        // would build on that old content and the login's own keys would be lost.
        app.m_iniCache.UnloadFile(app.m_strUserIni);
        app.SaveUserSettings();
        app.m_iniCache.FlushAll();
        return app;
    }

    std::string User(const std::string& section, const std::string& key) const { return OnDisk(UserIni(), section, key); }
};

// The user's file stores Mode=Standard, so its counts survive the load and can be written back
// over the login's: Browsers ends as 3 and not 9.
TEST_F(UserSettingsWriterTest, WorkstationSettingsSurviveTheLoginsCopy)
{
    CQVApp& app = StartSecure("[InstantMessage]\nLastMessageID=17\n"
                              "[Fennimar32 - Vorlund32]\nMaxNotePadCount=25\nMode=Standard\nBrowsers=3\n"
                              "Video3DeckPlayers=2\nAutostart FileLog=Yes\nAllowSalesBtn=No\nTempAudioThreshold=500\n"
                              "PlayFromTempPath=Yes\n"
                              "[ZIR]\nPort=3\n[Automation]\nAutostart=No\nAutomates=4\nB1-A=Jingles\n"
                              "[Automation Deck 8]\nRecording Audio Device Name=Line In\n"
                              "[Voice Track]\nAllow Same Audio Device=No\n"
                              "[Custom PIP]\nNumberOfInputs=2\nInput2HiString=up\nNumberOfOutputs=1\nOutput1LowString=down\n"
                              "[MOS]\nProvider=Rundown Creator\n[RundownCreator]\nAPI Key=k3y\nPort=8080\n"
                              "[Sales]\nLockoutDNCNumber=Yes\nAutoDialerPrefix=9\nSalesUseAlternatePath=Yes\n"
                              "[SALES]\nAUTODIALER=YESX\n[Recording]\nFormatBasedOn=Mono\n"
                              "[Fennimar32]\nDefault Notepad Directory=N:\\Pads\\\n");
    // The limit applies to the field alone; the table below expects the stored 25 to be written
    // back unchanged.
    EXPECT_EQ(app.m_nMaxNotePadCount, 10) << "the program opens at most 10";

    struct WRITTEN
    {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Some rows hold derived values: PlayFromTempPathOnAir follows PlayFromTempPath, FileLogs is 1
    // because of Autostart FileLog=Yes, YESX is cut to YES, and Mono becomes mono.wav. With
    // Rundown Creator as the provider, no [NewsMaker] section is written.
    const WRITTEN written[] = {
        {"Login", "Own", "kept"},
        {"InstantMessage", "LastMessageID", "17"},
        {"Fennimar32 - Vorlund32", "MaxNotePadCount", "25"},
        {"Fennimar32 - Vorlund32", "Browsers", "3"},
        {"Fennimar32 - Vorlund32", "Video3DeckPlayers", "2"},
        {"Fennimar32 - Vorlund32", "FileLogs", "1"},
        {"Fennimar32 - Vorlund32", "AllowSalesBtn", "No"},
        {"Fennimar32 - Vorlund32", "AllowMacroBtn", "Yes"},
        {"Fennimar32 - Vorlund32", "PlayFromTempPath", "Yes"},
        {"Fennimar32 - Vorlund32", "PlayFromTempPathOnAir", "Yes"},
        {"Fennimar32 - Vorlund32", "AudioTempPath", "C:/Tarn/Temp/ann/"},
        {"Fennimar32 - Vorlund32", "TempAudioThreshold", "500"},
        {"Fennimar32 - Vorlund32", "MaxTempAudioFiles", "250"},
        {"ZIR", "Port", "3"},
        {"ZIR", "Port4", ""},
        {"Automation", "Autostart", "No"},
        {"Automation", "Automates", "4"},
        {"Automation", "B1-A", "Jingles"},
        {"Automation", "B4-P", "Unassigned Alias"},
        {"Automation Deck 8", "Recording Audio Device Name", "Line In"},
        {"Voice Track", "Allow Same Audio Device", "No"},
        {"PIP2", "Manufacturer", "BroadcastTools"},
        {"Custom PIP", "NumberOfInputs", "2"},
        {"Custom PIP", "Input2HiString", "up"},
        {"Custom PIP", "Output1LowString", "down"},
        {"MOS", "Provider", "Rundown Creator"},
        {"RundownCreator", "API Key", "k3y"},
        {"RundownCreator", "Port", "8080"},
        {"NewsMaker", "Server", "<missing>"},
        {"Sales", "LockoutDNCNumber", "Yes"},
        {"Sales", "ViewDNCAccounts", "Yes"},
        {"Sales", "AutoDialerPrefix", "9"},
        {"Sales", "SalesUseAlternatePath", "Yes"},
        {"SALES", "AUTODIALER", "YES"},
        {"Recording", "FormatBasedOn", "mono.wav"},
        {"CommonNotepad", "Use-Large-Caret", "No"},
        {"Fennimar32", "Default Notepad Directory", "N:\\Pads\\"},
        {"Fennimar32", "Default Record Directory", "C:/"},
    };
    for (const WRITTEN& row : written)
        EXPECT_EQ(User(row.section, row.key), row.expected) << "[" << row.section << "] " << row.key;
}

// A count of 0 is raised to 1 for use, but the file gets the user's 0 back, neither the corrected
// 1 nor the login's 2.
TEST_F(UserSettingsWriterTest, NoNotepadCountIsWrittenAsGivenAndUsedAsOne)
{
    CQVApp& app = StartSecure("[Fennimar32 - Vorlund32]\nMaxNotePadCount=0\n");
    EXPECT_EQ(app.m_nMaxNotePadCount, 1);
    EXPECT_EQ(User("Fennimar32 - Vorlund32", "MaxNotePadCount"), "0");
    EXPECT_EQ(User("MOS", "Provider"), "None");
    // With no provider chosen, neither newsroom section may be created by the save.
    EXPECT_EQ(User("NewsMaker", "Server"), "<missing>");
    EXPECT_EQ(User("RundownCreator", "Server"), "<missing>");
    // No Mode is stored, so the default layout applies and its cleared count replaces the login's
    // 9.
    EXPECT_EQ(User("Fennimar32 - Vorlund32", "Browsers"), "0") << "the classic layout cleared the count";
}

} // namespace
