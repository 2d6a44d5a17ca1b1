/*
 * Exercises the automation engine as the application object reaches it: converting a legacy
 * custom-command file, running stored commands as a macro or a playlist event, and editing a segue
 * line through its dialog. The fixture makes the public files folder and connects automation
 * before each test body runs. The conversion tests write a legacy file byte by byte and load it,
 * while the others put commands or a playlist in memory. Hooks catch the dialogs and error boxes,
 * so the test plays the user.
 */
#include "AppTestSupport.h"

#include "app/AutomationHooks.h"
#include "app/CustomCommandFile.h"
#include "automation/CCommandSegue.h"
#include "automation/CPlaylist.h"
#include "automation/CreatePlaylistCommand.h"
#include "automation/ui/CCommandSegueDlgWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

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
        // Record n starts at kLegacyHeaderSize + n * kLegacyRecordSize; bytes not written below
        // stay zero.
        std::string legacy(kLegacyHeaderSize + kCustomCommands * kLegacyRecordSize, '\0');
        for (size_t n = 0; n < kCustomCommands; ++n)
            legacy[kLegacyHeaderSize + n * kLegacyRecordSize + kLegacyNameSize] = 10;
        const size_t record = kLegacyHeaderSize + nSlot * kLegacyRecordSize;
        // Replacing exactly as many bytes as are written keeps the file length and the later
        // records in place. A name longer than kLegacyNameSize would run into the type byte.
        legacy.replace(record, name.size(), name);
        // The type goes into one byte and the next one stays zero, since the old data starts two
        // bytes after the name field. A type above 255 would lose its high bits.
        legacy[record + kLegacyNameSize] = static_cast<char>(nType);
        legacy.replace(record + kLegacyNameSize + 2, oldRecord.size(), oldRecord);
        TestHome::Write(File("Custom.dat"), legacy);
    }

    TestHome home;
    // Has to be declared after home, because its initializer calls home.Path.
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
    // The expected body is two zero bytes, a length that counts the terminating zero, another
    // zero, then the text and its terminator. "This is the station" has 19 characters, so the
    // length byte is 20. The type is kept in nType, not in the body.
    std::vector<uint8_t> body = {0, 0, static_cast<uint8_t>(text.size() + 1), 0};
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    EXPECT_EQ(entry.data, body);
    // Slot 0 kept the filler type 10, which shows that the untouched slots were converted as well.
    EXPECT_EQ(app().m_customCommands[0].nType, 10);
    EXPECT_TRUE(std::filesystem::exists(File("Custom2.dat")));
}

TEST_F(AutomationHooksTest, ARecordNoClassCanReadYetKeepsTheLegacyFileAsTheSource)
{
    WriteLegacy(1, "Jingle", 36, "W:\\Audio\\jingle.wav");
    app().LoadCustomCommands();
    // The slot keeps its name and type although its data could not be converted. One such slot is
    // enough to hold back Custom2.dat for the whole set.
    EXPECT_EQ(app().m_customCommands[1].strName, "Jingle");
    EXPECT_EQ(app().m_customCommands[1].nType, 36);
    EXPECT_TRUE(app().m_customCommands[1].data.empty());
    EXPECT_FALSE(std::filesystem::exists(File("Custom2.dat")));
}

TEST_F(AutomationHooksTest, MacrosAndSecondaryEventsRunStoredCommands)
{
    // The length byte 3 covers "hi" and its terminating zero.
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
    // The result can be null, as for index 100 here, so a caller has to test it before use.
    EXPECT_EQ(app().m_pAutomationHooks->m_services.NewCustomCommand(100, &playlist), nullptr);
}

TEST_F(AutomationHooksTest, EditingASegueLineOpensItsEditorAndAppliesTheResult)
{
    std::vector<std::string> errors;
    app().m_uiHooks.MessageBoxCaptioned = [&errors](const std::string& text, const std::string& caption) {
        errors.push_back(caption + ": " + text);
    };
    // The user first types a count too large, is refused, then enters 3 and clicks OK.
    std::vector<std::string> shownCounts;
    bool bStillOpenAfterRefusal = false;
    // Takes the place of the modal loop: it works the controls itself and returns the result the
    // window ended with. A dialog of another class is rejected untouched.
    app().m_shellHooks.RunModal = [&](QDialog& dialog) {
        auto* pWindow = dynamic_cast<CCommandSegueDlgWindow*>(&dialog);
        if (!pWindow)
            return static_cast<int>(QDialog::Rejected);
        pWindow->show();
        shownCounts.push_back(pWindow->m_pLineCount->text().toStdString());
        QPushButton* pOK = nullptr;
        for (QPushButton* pButton : pWindow->findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pOK = pButton;
        pWindow->m_pRunNext->setChecked(true);
        // One above the accepted maximum of 2399, so the first OK must report an error and leave
        // the window open.
        pWindow->m_pLineCount->setText("2400");
        pOK->click();
        bStillOpenAfterRefusal = pWindow->isVisible();
        pWindow->m_pLineCount->setText("3");
        pWindow->m_pManualWhenDone->setChecked(true);
        pOK->click();
        return pWindow->result();
    };

    CPlaylist playlist(app().m_pAutomationHooks->m_services);
    playlist.ReplaceLine(6, CreatePlaylistCommand(68));
    auto& segue = static_cast<CCommandSegue&>(*playlist.GetLine(6));
    // The count of 0 is what the dialog shows first. The script never touches the until-label
    // option, so the check that it is still true shows that Edit carries unchanged options
    // through.
    segue.m_settings = {false, 0, true, false};
    int nLine = 6;
    EXPECT_EQ(segue.Edit(&nLine), 1);
    EXPECT_EQ(shownCounts, (std::vector<std::string>{"0"}));
    EXPECT_TRUE(bStillOpenAfterRefusal);
    EXPECT_EQ(errors, (std::vector<std::string>{"Error: The number of lines must be between 1 and 2399."}));
    EXPECT_TRUE(segue.m_settings.bRunNext);
    EXPECT_EQ(segue.m_settings.nLineCount, 3);
    EXPECT_TRUE(segue.m_settings.bUntilLabel);
    EXPECT_TRUE(segue.m_settings.bManualWhenDone);
    std::string parameters;
    segue.GetParameters(parameters, 6);
    EXPECT_EQ(parameters, "Run Next 3 Lines ORUntil Next label Command");

    // The second run types 9 and then rejects, so Edit must return 0 and the count must stay at 3.
    app().m_shellHooks.RunModal = [](QDialog& dialog) {
        auto& window = dynamic_cast<CCommandSegueDlgWindow&>(dialog);
        window.m_pLineCount->setText("9");
        window.reject();
        return window.result();
    };
    EXPECT_EQ(segue.Edit(&nLine), 0);
    EXPECT_EQ(segue.m_settings.nLineCount, 3) << "Cancel keeps the line as it was";
    // This static member outlives the test; the reset keeps values left in it from reaching later
    // tests in the same process.
    CCommandSegue::s_defaults = {};
}

} // namespace
