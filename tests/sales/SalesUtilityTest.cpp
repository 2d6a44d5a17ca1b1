/*
 * Checks the sales utility's phone texts, file names, smart-dial settings and audio notes against
 * a plain SalesApplication. The tests set fields or hooks on the fixture's m_app, build a
 * CSalesUtility over it, and read results from return values, m_app, the utility's state or a fake
 * dialog. Settings and the last note folder sit in m_app, so they outlast the utility that wrote
 * them. The config pointer stays null, so a path added here must not need a config.
 */
#include "sales/CSalesUtility.h"
#include "sales/IRecordNewWav.h"
#include "sales/SalesApplication.h"

#include "core/settings/CIniCache.h"

#include "SalesTimeZone.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{

class SalesUtilityTest : public ::testing::Test
{
protected:
    SalesConfig* m_pConfig = nullptr;
    SalesApplication m_app;
};

TEST_F(SalesUtilityTest, PhoneNumbersAreFormattedAndDialled)
{
    m_app.settings.strDefaultAreaCode = "000";
    CSalesUtility utility(m_pConfig, m_app);
    const struct
    {
        const char* text;
        const char* formatted;
    } formats[] = {
        {"555 123 4567", "555-123-4567"}, {"1234567", "000-123-4567"},  {"123 4567", "000-123-4567"},
        {"555-123-4567 22", "555-123-4567 x22"}, {"12345", "12345"}, {"(555)123-4567", "(55-5)1-2345 x67"},
        {"", ""},
    };
    // Spaces and dashes are dropped, then the rest is cut by position into 3, 3 and 4 characters,
    // with the surplus after an x. Brackets count as characters: "(555)1234567" splits into "(55",
    // "5)1", "2345" and "67". Seven characters take the default area code 000; five stay as typed.
    for (const auto& f : formats)
        EXPECT_EQ(utility.FormatPhoneNumber(f.text), f.formatted) << f.text;

    const struct
    {
        const char* text;
        const char* digits;
    } dials[] = {
        {"1-555-123-4567", "5551234567"}, {"555-1234", "5551234"},          {"555 12", "555 12"},
        {"", ""},                         {"(555) 123-4567 x 8901234", "55512345678901"},
        {"1(555)1234567", "15551234567"},
    };
    // The leading 1 goes when a dash follows it but stays before a bracket. Five digits come back
    // as typed, space included, and the 17 digits of the extension case are cut to 14.
    for (const auto& d : dials)
        EXPECT_EQ(CSalesUtility::GetDialDigits(d.text), d.digits) << d.text;

    std::string name = R"(A/B"C\D,E:F G)";
    CSalesUtility::MakeFileNameSafe(name);
    EXPECT_EQ(name, "A-B-C-D-E-F_G");
}

TEST_F(SalesUtilityTest, SmartDialSettingsAreReReadWithoutCreatingKeys)
{
    TestFolder folder;
    const std::string second = folder.Path("Second.ini");
    TestFolder::Write(second, "[SalesSmartDial]\r\nShotClockSeconds=45\r\nUseSmartDial=Yes\r\n");
    CIniCache store;
    store.m_strSecondFile = second;
    m_app.pIniCache = &store;
    m_app.smartDial.nBreakTimeMinutes = 12; // the value held now is the default of a missing key
    CSalesUtility utility(m_pConfig, m_app);
    utility.RefreshSmartDialSettings();
    EXPECT_EQ(m_app.smartDial.nShotClockSeconds, 45);
    EXPECT_TRUE(m_app.smartDial.bUseSmartDial);
    EXPECT_EQ(m_app.smartDial.nBreakTimeMinutes, 12);
    EXPECT_TRUE(m_app.smartDial.bAllowLunch);
    // A clean file shows that reading missing keys with defaults wrote nothing back.
    EXPECT_FALSE(store.IsFileDirty(store.GetFileIndex(second)));
    EXPECT_EQ(store.GetAltString("SalesSmartDial", "LunchTimeMinutes", "absent", false), "absent");

    TestFolder::Write(second, "[SalesSmartDial]\r\nShotClockSeconds=90\r\n");
    // The file changed on disk behind the cache, so the loaded copy has to go before a refresh can
    // see 90.
    store.UnloadFile(second);
    utility.RefreshSmartDialSettings();
    EXPECT_EQ(m_app.smartDial.nShotClockSeconds, 90);
    EXPECT_TRUE(m_app.smartDial.bUseSmartDial) << "a key now missing keeps what was read";
}

TEST_F(SalesUtilityTest, WorkForAnotherCallerLeavesTheCurrentCallersFigures)
{
    CSalesUtility utility(m_pConfig, m_app);
    SalesSmartDialState& state = utility.GetSmartDialState();
    state.nBreaksToday = 2;
    state.nLunchTaken = 1;
    state.nPenaltiesWeek = 4;
    {
        // The scope's end puts the saved figures back into the same object that the reference
        // state names. Even nLunchTaken, wiped when a fresh state is assigned, returns to 1.
        CSalesUtility::OtherCallerScope other(utility);
        state = SalesSmartDialState();
        state.nBreaksToday = 7;
        state.nPenaltiesWeek = 9;
    }
    EXPECT_EQ(state.nBreaksToday, 2);
    EXPECT_EQ(state.nLunchTaken, 1);
    EXPECT_EQ(state.nPenaltiesWeek, 4);
}

// The new-recording dialog: answers from a script and, on OK, writes a WAV file where a user
// would have chosen.
class FakeRecordNewWav : public IRecordNewWav
{
public:
    int Run(const std::string& startFolder, int flag1, int flag2, const std::string& proposedName,
            std::string& chosenFolder, std::string& createdPath) override
    {
        calls.push_back(startFolder + "|" + std::to_string(flag1) + std::to_string(flag2) + "|" + proposedName);
        if (!bOk)
            return 0;
        chosenFolder = folder;
        createdPath = folder + proposedName + ".wav";
        // The length is given because the header holds zero bytes, at which a plain C string would
        // end.
        TestFolder::Write(createdPath, std::string("RIFF\x24\0\0\0WAVE", 12));
        return 1;
    }
    bool bOk = true;
    std::string folder;
    std::vector<std::string> calls;
};

TEST_F(SalesUtilityTest, AnAudioNoteIsNamedAfterTheAccountAndOpened)
{
    ScopedEasternTime zone;
    TestFolder folder;
    FakeRecordNewWav dialog;
    dialog.folder = folder.Path("Notes/");
    std::vector<std::string> opened;
    int prepared = 0;
    m_app.pRecordNewWav = &dialog;
    m_app.openFile = [&](const std::string& path) { opened.push_back(path); };
    m_app.prepareAudioEditor = [&] { ++prepared; };
    m_app.now = [] { return static_cast<std::time_t>(LocalSeconds(2025, 3, 5, 14, 7)); };

    CSalesUtility(m_pConfig, m_app).RecordAccountAudio("Smith & Co, Inc.");
    // The comma becomes a dash and the spaces underscores, while & and the full stop stay; then
    // come month, day, two-digit year, hour and minute.
    const std::string name = "Smith_&_Co-_Inc.-03-05-25-14-07";
    ASSERT_EQ(dialog.calls, std::vector<std::string>{"|11|" + name});
    ASSERT_EQ(opened, std::vector<std::string>{dialog.folder + name + ".wav"});
    EXPECT_TRUE(std::filesystem::exists(opened[0]));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(m_app.strAudioNoteFolder, dialog.folder);

    // The next note, from another utility object, starts in that folder; Cancel opens nothing.
    dialog.bOk = false;
    CSalesUtility(m_pConfig, m_app).RecordAccountAudio("Other");
    ASSERT_EQ(dialog.calls.size(), 2u);
    EXPECT_EQ(dialog.calls[1], dialog.folder + "|11|Other-03-05-25-14-07");
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(m_app.strAudioNoteFolder, dialog.folder);
}

} // namespace
