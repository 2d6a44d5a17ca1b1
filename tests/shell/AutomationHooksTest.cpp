/*
 * Checks that the application and the automation engine are joined properly: stored custom
 * commands load, convert and run, command editors open and apply their results, and input
 * channels, rotations and hot keys reach the playlists. The base fixture builds a temporary
 * station folder, makes an application on it and calls ConnectAutomation, after which the tests
 * reach the engine through the application's hooks and services. Dialogs run without a user,
 * because each test replaces the RunModal hook with a function that works the window's controls
 * and returns its result. A derived fixture adds a main frame with a channel set and a clock that
 * the tests move by hand.
 */
#include "AppTestSupport.h"

#include "program/AutomationHooks.h"
#include "shell/frame/CMainFrame.h"
#include "shell/services/CustomCommandFile.h"
#include "shell/frame/StationChannels.h"
#include "automation/commands/CCommandIf.h"
#include "automation/commands/CCommandSegue.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/ui/CCommandIfDlgWindow.h"
#include "automation/ui/CCommandSegueDlgWindow.h"
#include "stationio/CChannel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

namespace
{

// Members are built before the constructor body runs, so the application already exists when the
// FILES folder is made and the automation is connected. Tests may therefore use m_pAutomation and
// m_pAutomationHooks from their first line.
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
        // The whole file starts as zero bytes, so a name shorter than its field is followed by
        // zeros without further work.
        std::string legacy(kLegacyHeaderSize + kCustomCommands * kLegacyRecordSize, '\0');
        // Type 10 is the Skip command. Setting it in each record means that only the slot under
        // test can hold something the conversion has to deal with.
        for (size_t n = 0; n < kCustomCommands; ++n)
            legacy[kLegacyHeaderSize + n * kLegacyRecordSize + kLegacyNameSize] = 10;
        const size_t record = kLegacyHeaderSize + nSlot * kLegacyRecordSize;
        // Each replacement has the length of what it replaces, which keeps the string's size and
        // the offsets of the later records. A name or old record longer than its field would run
        // into the next one.
        legacy.replace(record, name.size(), name);
        legacy[record + kLegacyNameSize] = static_cast<char>(nType);
        // The old record begins two bytes after the start of the type, and the byte between them
        // stays zero.
        legacy.replace(record + kLegacyNameSize + 2, oldRecord.size(), oldRecord);
        TestHome::Write(File("Custom.dat"), legacy);
    }

    // Must stay declared before test, whose initializer takes its path from home; members are
    // built in declaration order and destroyed in reverse, so the folder also outlives the
    // application.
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
    // The converted body is two zero bytes, a length, another zero, then the text and its
    // terminator. The length counts the terminator: 19 characters give 20, and the whole body is
    // 24 bytes.
    std::vector<uint8_t> body = {0, 0, static_cast<uint8_t>(text.size() + 1), 0};
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    EXPECT_EQ(entry.data, body);
    EXPECT_EQ(app().m_customCommands[0].nType, 10);
    // The new file appears once the records have been converted. The next test checks the opposite
    // case, where one unreadable record holds it back.
    EXPECT_TRUE(std::filesystem::exists(File("Custom2.dat")));
}

TEST_F(AutomationHooksTest, ARecordNoClassCanReadYetKeepsTheLegacyFileAsTheSource)
{
    // The line classes come one by one: take a command type that none reads yet.
    int nType = -1;
    // Takes the lowest type that is neither retired nor registered. If there is none, nType stays
    // -1 and the test is skipped instead of failing.
    for (int n = 0; n < 256 && nType < 0; ++n)
        if (!IsRetiredCommandType(n) && !IsPlaylistCommandRegistered(n))
            nType = n;
    if (nType < 0)
        GTEST_SKIP() << "every command type has a class";
    WriteLegacy(1, "Jingle", nType, "W:\\Audio\\jingle.wav");
    app().LoadCustomCommands();
    EXPECT_EQ(app().m_customCommands[1].strName, "Jingle");
    EXPECT_EQ(app().m_customCommands[1].nType, nType);
    // The name and type are kept although the body could not be converted, so the slot can still
    // be recognised. Without Custom2.dat the old file remains the only full copy of the record.
    EXPECT_TRUE(app().m_customCommands[1].data.empty());
    EXPECT_FALSE(std::filesystem::exists(File("Custom2.dat")));
}

TEST_F(AutomationHooksTest, MacrosAndSecondaryEventsRunStoredCommands)
{
    // A Comment in the converted layout: the length 3 covers "hi" and its terminating zero.
    app().m_customCommands[7] = {"Note", 62, {0, 0, 3, 0, 'h', 'i', 0}};
    CPlaylist playlist(app().m_pAutomationHooks->m_services);
    // Any position other than the start would do; it lets the check below notice a macro that
    // moves or resets the playlist it was given.
    playlist.m_nCurrentCommand = 5;
    CMacroRunner& runner = app().MacroRunner();
    runner.StartMacroCommand(7, &playlist);
    EXPECT_FALSE(runner.m_bMacroRunning) << "a Comment ends in its first step";
    EXPECT_EQ(playlist.m_nCurrentCommand, 5) << "a macro never moves its playlist";

    // The caller owns the command built from the slot, while the command itself points back to the
    // playlist passed in. Slot 100 yields a null pointer, so callers have to test the result.
    const std::unique_ptr<CPlaylistCommand> pEvent = app().m_pAutomationHooks->m_services.NewCustomCommand(7, &playlist);
    ASSERT_NE(pEvent, nullptr);
    std::string text;
    pEvent->GetParameters(text, 0);
    EXPECT_EQ(text, "hi");
    EXPECT_EQ(pEvent->m_pPlaylist, &playlist);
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
    // Recorded inside the hook, because by the time Edit returns the window has been closed by the
    // second OK.
    bool bStillOpenAfterRefusal = false;
    // Stands in for the modal loop: everything the user would do happens in this call, and the
    // value returned is what Edit takes as the dialog's outcome. A dialog of another class is
    // answered as cancelled.
    app().m_shellHooks.RunModal = [&](QDialog& dialog) {
        auto* pWindow = dynamic_cast<CCommandSegueDlgWindow*>(&dialog);
        if (!pWindow)
            return static_cast<int>(QDialog::Rejected);
        // The window has to be shown here, otherwise isVisible would be false after the refused OK
        // and could not tell a refusal from an accepted entry.
        pWindow->show();
        shownCounts.push_back(pWindow->m_pLineCount->text().toStdString());
        QPushButton* pOK = nullptr;
        for (QPushButton* pButton : pWindow->findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pOK = pButton;
        pWindow->m_pRunNext->setChecked(true);
        // One above the highest count allowed, 2399, so this tests the edge of the range.
        pWindow->m_pLineCount->setText("2400");
        pOK->click();
        bStillOpenAfterRefusal = pWindow->isVisible();
        pWindow->m_pLineCount->setText("3");
        pWindow->m_pManualWhenDone->setChecked(true);
        pOK->click();
        return pWindow->result();
    };

    CPlaylist playlist(app().m_pAutomationHooks->m_services);
    // Type 68 has to create a CCommandSegue, since the static_cast on the next line does not check
    // it.
    playlist.ReplaceLine(6, CreatePlaylistCommand(68));
    auto& segue = static_cast<CCommandSegue&>(*playlist.GetLine(6));
    segue.m_settings = {false, 0, true, false};
    int nLine = 6;
    EXPECT_EQ(segue.Edit(&nLine), 1);
    // The count was read before anything was typed, so "0" shows that the window was filled from
    // the line's own settings.
    EXPECT_EQ(shownCounts, (std::vector<std::string>{"0"}));
    EXPECT_TRUE(bStillOpenAfterRefusal);
    EXPECT_EQ(errors, (std::vector<std::string>{"Error: The number of lines must be between 1 and 2399."}));
    EXPECT_TRUE(segue.m_settings.bRunNext);
    EXPECT_EQ(segue.m_settings.nLineCount, 3);
    // The scripted user never touches this option, so it shows that applying the dialog keeps the
    // settings that were not changed.
    EXPECT_TRUE(segue.m_settings.bUntilLabel);
    EXPECT_TRUE(segue.m_settings.bManualWhenDone);
    std::string parameters;
    segue.GetParameters(parameters, 6);
    EXPECT_EQ(parameters, "Run Next 3 Lines ORUntil Next label Command");

    app().m_shellHooks.RunModal = [](QDialog& dialog) {
        // Casting to a reference throws if another kind of dialog is opened, so a wrong window
        // cannot pass as a Cancel.
        auto& window = dynamic_cast<CCommandSegueDlgWindow&>(dialog);
        window.m_pLineCount->setText("9");
        window.reject();
        return window.result();
    };
    EXPECT_EQ(segue.Edit(&nLine), 0);
    EXPECT_EQ(segue.m_settings.nLineCount, 3) << "Cancel keeps the line as it was";
    // The defaults are static and outlive this test's application, so they are reset to keep later
    // tests independent of this edit.
    CCommandSegue::s_defaults = {};
}

// The main frame's real channel set behind the If line: one ZIR unit configured (inputs 1 to
// 16), input 3 with an alias, the unit not opened.
class IfChannelsTest : public AutomationHooksTest
{
protected:
    IfChannelsTest()
    {
        // B1-C is the third input of the first unit, and its value is the alias that both the
        // line's text and the editor's list are expected to show.
        TestHome::Write(home.Path("User.ini"), "[ZIR]\nPort=3\n[Automation]\nB1-C=Studio Door\n");
        app().m_iniCache.m_strDefaultFile = home.Path("User.ini");
        app().m_iniCache.UnloadFile(home.Path("User.ini"));
        // Reads the tick member at each call, so a test moves time forward simply by adding
        // milliseconds to it.
        app().m_clock.Tick = [this] { return tick; };
        app().m_nStretchChannelSensingMs = 2000;
        // Keeps each question and answers with the current bAnswer, which a test may change
        // between two clicks.
        app().m_uiHooks.AskYesNoDefaultNo = [this](const std::string& text) {
            questions.push_back(text);
            return bAnswer;
        };
        // The channel set reads the settings when it is made.
        pFrame = std::make_unique<CMainFrame>(app());
        pChannels = std::make_unique<CStationChannels>(app(), pFrame.get());
        pFrame->SetChannels(pChannels.get());
        app().m_pMainWnd = pFrame.get();
        playlist.ReplaceLine(0, CreatePlaylistCommand(kTypeIf));
    }
    ~IfChannelsTest() override
    {
        // The application and the frame hold plain pointers, so both are cleared before the
        // channel set they lead to is destroyed. The frame itself goes later, with the members.
        app().m_pMainWnd = nullptr;
        pFrame->SetChannels(nullptr);
        pChannels.reset();
        CCommandIf::s_defaults = {};
    }

    CCommandIf& Line() { return static_cast<CCommandIf&>(*playlist.GetLine(0)); }
    CChannel& Set() { return pChannels->Channels(); }

    uint64_t tick = 100000;
    std::vector<std::string> questions;
    bool bAnswer = false;
    std::unique_ptr<CMainFrame> pFrame;
    std::unique_ptr<CStationChannels> pChannels;
    // Can be initialized here because the base fixture has already connected the automation, which
    // supplies these services.
    CPlaylist playlist{app().m_pAutomationHooks->m_services};
};

TEST_F(IfChannelsTest, TheIfLineSeesTheInputsStateAndALoWithinTheStretchTime)
{
    CCommandIf& line = Line();
    line.m_settings.nMode = CCommandIf::kModeChannel;
    line.m_settings.nChannel = CCommandIf::kChannelBase + 2;
    line.m_settings.bWantHi = 1;
    line.m_settings.nTarget = 50;
    std::string text;
    line.GetParameters(text, 0);
    EXPECT_EQ(text, "Channel B1-C:Studio Door is Hi continue, else goto 51");

    // ShouldJump is true when the condition is not met, as the line's text says: continue if Hi,
    // else goto.
    EXPECT_TRUE(line.ShouldJump()) << "input 3 starts Lo";
    // Past the stretch of the set's start, when every input was set Lo.
    tick += 5000;
    Set().SetInputState(2, true, false);
    EXPECT_FALSE(line.ShouldJump());

    // Wanting Lo, a Hi pulse within the stretch time still counts as Hi.
    line.m_settings.bWantHi = 0;
    tick += 500;
    Set().SetInputState(2, true, false);
    Set().SetInputState(2, false, false);
    // The input went Lo at tick 105500. At 107500 exactly 2000 ms have passed and the pulse still
    // counts as Hi, so a line wanting Lo jumps; at 107501 the stretch is over and it continues.
    // The limit itself belongs to the stretch.
    tick += 2000;
    EXPECT_TRUE(line.ShouldJump());
    tick += 1;
    EXPECT_FALSE(line.ShouldJump());

    // Another input's change is not this line's.
    Set().SetInputState(3, true, false);
    EXPECT_FALSE(line.ShouldJump());
}

TEST_F(IfChannelsTest, TheEditorListsTheConfiguredInputsAndAsksAboutOneNotAvailable)
{
    std::vector<std::string> shown;
    bool bOpenAfterNo = false;
    app().m_shellHooks.RunModal = [&](QDialog& dialog) {
        auto& window = dynamic_cast<CCommandIfDlgWindow&>(dialog);
        window.show();
        for (int n = 0; n < window.m_pChannel->count(); ++n)
            shown.push_back(window.m_pChannel->itemText(n).toStdString());
        window.m_pModeChannel->click();
        // The fifth input. Its unit was never opened, so OK has to ask before accepting it.
        window.m_pChannel->setCurrentIndex(4);
        QPushButton* pOK = nullptr;
        for (QPushButton* pButton : window.findChildren<QPushButton*>())
            if (pButton->text() == "OK")
                pOK = pButton;
        // Here bAnswer is still false, so the answer is No and the window stays open with its
        // choice. The second click gets a Yes and closes it.
        pOK->click();
        bOpenAfterNo = window.isVisible();
        bAnswer = true;
        pOK->click();
        return window.result();
    };
    EXPECT_EQ(Line().Edit(nullptr), 1);
    ASSERT_EQ(shown.size(), 16u) << "the unit's 16 inputs, without none, Lo and Hi";
    EXPECT_EQ(shown[0], "B1-A No Alias Configured");
    EXPECT_EQ(shown[2], "B1-C Studio Door");
    EXPECT_TRUE(bOpenAfterNo);
    // The question comes at each OK; a refusal is not remembered.
    EXPECT_EQ(questions, (std::vector<std::string>(2, CChannel::kUnavailableQuestion)));
    EXPECT_EQ(Line().m_settings.nMode, CCommandIf::kModeChannel);
    // Position 4 in the list becomes kChannelBase + 4, so the list must keep the order of the
    // inputs with nothing put in front.
    EXPECT_EQ(Line().m_settings.nChannel, CCommandIf::kChannelBase + 4);
}

TEST_F(IfChannelsTest, WithoutAChannelSetTheIfLineSeesNoInput)
{
    pFrame->SetChannels(nullptr);
    CCommandIf& line = Line();
    line.m_settings.nMode = CCommandIf::kModeChannel;
    line.m_settings.bWantHi = 1;
    // The line wants Hi and no input can be Hi, yet it does not jump: with no channel set it
    // carries on to the next line.
    EXPECT_FALSE(line.ShouldJump());
    EXPECT_EQ(app().m_pAutomationHooks->m_services.pInputChannels->GetInputListCount(), 0);
}

} // namespace

namespace
{

// The application's one rotation engine reaches the play engines and the decks, so a deck's Play
// of a rotation name resolves through it (its start-up settings: StartupSettingsTest).
TEST_F(AutomationHooksTest, TheRotationEngineServesThePlayEngines)
{
    const AUTOMATION_SERVICES& services = app().m_pAutomationHooks->m_services;
    CPlayRotationEngine& engine = app().PlayRotationEngine();
    // The addresses are compared, so a second engine with the same contents would fail.
    EXPECT_EQ(services.playEngine.pRotations, &engine);
    EXPECT_EQ(services.pRotationEngine, &engine);
}

TEST_F(AutomationHooksTest, TheHotKeyEarlyStartAndClockSetterAreTheApplications)
{
    AUTOMATION_SERVICES& services = app().m_pAutomationHooks->m_services;
    // Set after the automation was connected, so the service must read the application's value
    // when called and not keep a copy from start-up.
    app().m_nWaitUntilEarlyStartMS = 1500;
    EXPECT_EQ(services.WaitUntilEarlyStartMs(), 1500);
    EXPECT_NE(services.pClockSetter, nullptr);

    // Two decks' Wait For Hot Key lines wait on the application's one count of presses.
    CPlaylist first(services);
    CPlaylist second(services);
    for (CPlaylist* pPlaylist : {&first, &second})
    {
        pPlaylist->ReplaceLine(0, CreatePlaylistCommand(kTypeWaitForHotKey));
        pPlaylist->Start();
        pPlaylist->Step();
        EXPECT_EQ(pPlaylist->m_nCurrentCommand, 0);
    }
    // One press releases both lists, so a list that moves on must not use up the press for the
    // other.
    ++app().m_nHotKeyPresses;
    first.Step();
    second.Step();
    EXPECT_EQ(first.m_nCurrentCommand, 1);
    EXPECT_EQ(second.m_nCurrentCommand, 1);
}

} // namespace
