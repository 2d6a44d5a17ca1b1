#include "AppTestSupport.h"

#include "app/AutomationHooks.h"
#include "app/CustomCommandFile.h"
#include "automation/CPlaylist.h"

#include <filesystem>

namespace
{

class AutomationHooksTest : public ::testing::Test
{
protected:
    AutomationHooksTest()
    {
        home.MakeFolder("home/USERS/PUBLIC/FILES");
        ConnectAutomation(app());
    }
    CQVApp& app() { return *test.app; }
    std::string File(const std::string& name) { return home.Path("home/USERS/PUBLIC/FILES/" + name); }

    // A legacy custom-command file of Skip commands but one: name, type, 52 bytes.
    void WriteLegacy(size_t nSlot, const std::string& name, int nType, const std::string& oldRecord)
    {
        std::string legacy(kLegacyHeaderSize + kCustomCommands * kLegacyRecordSize, '\0');
        for (size_t n = 0; n < kCustomCommands; ++n)
            legacy[kLegacyHeaderSize + n * kLegacyRecordSize + kLegacyNameSize] = 10;
        const size_t record = kLegacyHeaderSize + nSlot * kLegacyRecordSize;
        legacy.replace(record, name.size(), name);
        legacy[record + kLegacyNameSize] = static_cast<char>(nType);
        legacy.replace(record + kLegacyNameSize + 2, oldRecord.size(), oldRecord);
        TestHome::Write(File("Custom.dat"), legacy);
    }

    TestHome home;
    TestApp test{home.Path("home/")};
};

TEST_F(AutomationHooksTest, LegacyCustomCommandsConvertThroughTheEngine)
{
    ASSERT_NE(app().m_pAutomation, nullptr);
    EXPECT_EQ(app().m_pAutomation->NewSkipRecord(), (RecordBuffer{10, 0, 0, 0}));
    WriteLegacy(4, "Legal", 62, "This is the station");
    app().LoadCustomCommands();
    const CustomCommandEntry& entry = app().m_customCommands[4];
    EXPECT_EQ(entry.strName, "Legal");
    EXPECT_EQ(entry.nType, 62);
    const std::string text = "This is the station";
    std::vector<uint8_t> body = {0, 0, static_cast<uint8_t>(text.size() + 1), 0};
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    EXPECT_EQ(entry.data, body);
    EXPECT_EQ(app().m_customCommands[0].nType, 10);
    EXPECT_TRUE(std::filesystem::exists(File("Custom2.dat")));
}

TEST_F(AutomationHooksTest, ARecordNoClassCanReadYetKeepsTheLegacyFileAsTheSource)
{
    WriteLegacy(1, "Jingle", 36, "W:\\Audio\\jingle.wav");
    app().LoadCustomCommands();
    EXPECT_EQ(app().m_customCommands[1].strName, "Jingle");
    EXPECT_EQ(app().m_customCommands[1].nType, 36);
    EXPECT_TRUE(app().m_customCommands[1].data.empty());
    EXPECT_FALSE(std::filesystem::exists(File("Custom2.dat")));
}

TEST_F(AutomationHooksTest, MacrosAndSecondaryEventsRunStoredCommands)
{
    app().m_customCommands[7] = {"Note", 62, {0, 0, 3, 0, 'h', 'i', 0}};
    CPlaylist playlist(app().m_pAutomationHooks->m_services);
    playlist.m_nCurrentCommand = 5;
    CMacroRunner& runner = app().MacroRunner();
    runner.StartMacroCommand(7, &playlist);
    EXPECT_FALSE(runner.m_bMacroRunning) << "a Comment ends in its first step";
    EXPECT_EQ(playlist.m_nCurrentCommand, 5) << "a macro never moves its playlist";

    const std::unique_ptr<CPlaylistCommand> pEvent = app().m_pAutomationHooks->m_services.NewCustomCommand(7, &playlist);
    ASSERT_NE(pEvent, nullptr);
    std::string text;
    pEvent->GetParameters(text, 0);
    EXPECT_EQ(text, "hi");
    EXPECT_EQ(pEvent->m_pPlaylist, &playlist);
    EXPECT_EQ(app().m_pAutomationHooks->m_services.NewCustomCommand(100, &playlist), nullptr);
}

} // namespace
