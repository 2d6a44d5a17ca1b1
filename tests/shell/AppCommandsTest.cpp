/*
 * Exercises the application object's commands without a user: handlers are called directly,
 * through OnCommand or by triggering a QAction. OnUpdateCommand is asked for a command's enabled
 * state and text, and UpdateActions carries such states into the actions. The later tests follow
 * windows over several runs of one command, so their counts build on the steps before and the
 * order of those steps matters.
 */
#include "ProgramTestSupport.h"

#include "shell/dialogs/CMacroWindowDlg.h"
#include "shell/app/ProgramActions.h"
#include "shell/app/ProgramCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

using AppCommandsTest = RegisteredProgramTest;

TEST_F(AppCommandsTest, AudioCacheStatisticsBox)
{
    app().OnDisplayAudioCacheInfo();
    // Comparing the whole vector also proves that exactly one box appeared. The double spaces
    // after "File" are part of the expected text.
    EXPECT_EQ(test.messages, std::vector<std::string>{
                                 "Audio Cache statistics Info: Cache Accesses: 0\nFiles Added To Cache: 0\n"
                                 "Files Expired: 0\nFiles Read From Disk: 0\nFiles Purged: 0\n"
                                 "File  Headers Written: 0\nFile  MTX data Read: 0\nFile  MTX data Written: 0\n"});
}

TEST_F(AppCommandsTest, CommandsFollowTheUsersRightsAndDeckCount)
{
    CQVApp& a = app();
    a.m_nAutomates = 4;
    a.m_bAllowNotePad = false;
    a.m_bAllowDuroVevoda2 = false;
    // Deck ids are consecutive, so with four decks ID_OPEN_DECK_1 + 3 is the last one enabled and
    // + 4 the first one refused. The three message commands are off here because no user name has
    // been set yet.
    const std::pair<int, bool> cases[] = {
        {ID_OPEN_DECK_1, true},      {ID_OPEN_DECK_1 + 3, true}, {ID_OPEN_DECK_1 + 4, false},
        {ID_OPEN_DECK_8, false},     {ID_NOTEPAD, false},        {ID_ZURE_ZIZERO, false},
        {ID_FILELOG, true},          {ID_IMPORTS, true},         {ID_SEND_MESSAGE, false},
        {ID_CLEAR_MESSAGE, false},   {ID_MESSAGE_HISTORY, false},
    };
    for (const auto& [nId, bEnabled] : cases)
    {
        // A fresh state for each id keeps one command's result from leaking into the next.
        CMD_UI_STATE state;
        ASSERT_TRUE(a.OnUpdateCommand(nId, state)) << nId;
        EXPECT_EQ(state.bEnabled, bEnabled) << nId;
    }
    // Setting the name is the only change, so it alone turns the three message commands on.
    a.m_instantMessage.SetUserName("fred");
    for (int nId : {ID_SEND_MESSAGE, ID_CLEAR_MESSAGE, ID_MESSAGE_HISTORY})
    {
        CMD_UI_STATE state;
        a.OnUpdateCommand(nId, state);
        EXPECT_TRUE(state.bEnabled) << nId;
    }
    // The return value tells whether the application handles the id at all; for this one it does
    // not, whatever the state holds.
    CMD_UI_STATE none;
    EXPECT_FALSE(a.OnUpdateCommand(ID_APP_ABOUT, none));
}

TEST_F(AppCommandsTest, AutomateAndMediaLogTextsFollowTheMode)
{
    struct Case
    {
        bool bTV, bAutomationOnly;
        const char* automate;
        const char* mediaLog;
    };
    // With both modes off the handlers supply no text. Automation-only mode sets both texts, and
    // adding TV mode changes the automate text but not the media log one.
    const Case cases[] = {
        {false, false, "", ""},
        {false, true, "Auto&mate - Mallowby...", "Media&Log/AudioLog... - Fennimar \tAlt+9"},
        {true, true, "Sorrendo &Master Control...", "Media&Log/AudioLog... - Fennimar \tAlt+9"},
    };
    for (const Case& c : cases)
    {
        app().m_bTVMode = c.bTV;
        app().m_bAutomationOnlyMode = c.bAutomationOnly;
        CMD_UI_STATE automate, mediaLog;
        app().OnUpdateCommand(ID_AUTOMATE, automate);
        app().OnUpdateCommand(ID_MEDIA_LOG, mediaLog);
        EXPECT_EQ(automate.strText, c.automate);
        EXPECT_EQ(mediaLog.strText, c.mediaLog);
    }
}

namespace
{
// A console frame that registers itself with the application while it exists, as the console's
// own frame does.
class RegisteringConsoleFrame : public CPersisIniMDIChildWnd
{
public:
    explicit RegisteringConsoleFrame(CQVApp& app) : m_app(app) {}
    ~RegisteringConsoleFrame() override
    {
        // Withdraws the pointer only if it still names this frame, so a frame destroyed late
        // cannot wipe out the registration of a newer one.
        if (m_app.m_pLiveAssistFrame == this)
            m_app.m_pLiveAssistFrame = nullptr;
    }
    bool OnCreate() override
    {
        // The base class goes first, and a frame whose creation fails is never registered.
        if (!CPersisIniMDIChildWnd::OnCreate())
            return false;
        m_app.m_pLiveAssistFrame = this;
        return true;
    }

private:
    CQVApp& m_app;
};
} // namespace

TEST_F(AppCommandsTest, LiveAssistConsoleOpensItsDeckThenComesForward)
{
    Register({app().m_pAutomationTemplate, app().m_pLiveAssistTemplate});
    CQVApp& a = app();
    // Registered under the class name the template asks for, so the console it opens is one that
    // sets m_pLiveAssistFrame. The test depends on that pointer from here on.
    CRuntimeClass<CPersisIniMDIChildWnd>::Register(
        app().m_pLiveAssistTemplate->GetFrameClass(),
        [&a] { return std::unique_ptr<CPersisIniMDIChildWnd>(std::make_unique<RegisteringConsoleFrame>(a)); });
    // Collects the deck number handed over at each attachment, so its length also counts the runs
    // that got that far.
    std::vector<int> attached;
    app().m_attachLiveAssist = [&attached](CPersisIniMDIChildWnd*, int nDeck) { attached.push_back(nDeck); };

    app().OnZureZizero(); // no live-assist deck
    EXPECT_EQ(app().m_pAutomationTemplate->GetDocumentCount(), 0);
    EXPECT_EQ(app().m_pLiveAssistTemplate->GetDocumentCount(), 0);

    app().m_nLiveAssistDeck = 2;
    app().OnZureZizero();
    // The deck number is used directly as the index, so deck 2 is entry 2.
    EXPECT_TRUE(app().m_deckFrames[2]);
    EXPECT_EQ(app().m_pLiveAssistTemplate->GetDocumentCount(), 1);
    // Only growth from this baseline is compared later, since opening the windows may itself have
    // caused some rearranging.
    const size_t rearranged = Rearranged();

    app().OnZureZizero();
    EXPECT_EQ(app().m_pAutomationTemplate->GetDocumentCount(), 1);
    EXPECT_EQ(app().m_pLiveAssistTemplate->GetDocumentCount(), 1);
    EXPECT_EQ(Rearranged(), rearranged + 1);
    // The second run opened no document, yet it attached the console to its deck again.
    EXPECT_EQ(attached, (std::vector<int>{2, 2}));

    // A minimised console is restored, not raised.
    QPointer<CPersisIniMDIChildWnd> pConsole = app().m_pLiveAssistFrame;
    ASSERT_TRUE(pConsole);
    pConsole->showMinimized();
    app().OnZureZizero();
    EXPECT_FALSE(pConsole->isMinimized());
    EXPECT_EQ(Rearranged(), rearranged + 1);

    // The console the application holds decides, not the template's slot: with the slot emptied
    // (as when the console sits in another screen's slot) the open console still comes forward.
    app().m_pLiveAssistTemplate->SetSlot(0, nullptr);
    app().OnZureZizero();
    EXPECT_EQ(app().m_pLiveAssistTemplate->GetDocumentCount(), 1);
    EXPECT_EQ(app().m_pLiveAssistFrame, pConsole.data());
    EXPECT_EQ(Rearranged(), rearranged + 2);
    // Four runs have had a deck set: the opening, the raise, the restore and the one with the
    // emptied slot. The console was attached in all of them.
    EXPECT_EQ(attached, (std::vector<int>{2, 2, 2, 2}));

    // Once the console has gone, the command opens a new one rather than addressing the old.
    delete pConsole.data();
    // The frame's destructor has already reset this pointer, which is what lets the next run open
    // a new console.
    EXPECT_EQ(app().m_pLiveAssistFrame, nullptr);
    app().OnZureZizero();
    EXPECT_TRUE(app().m_pLiveAssistFrame);
    EXPECT_NE(app().m_pLiveAssistFrame, pConsole.data());
    EXPECT_EQ(attached, (std::vector<int>{2, 2, 2, 2, 2}));
}

TEST_F(AppCommandsTest, DeckFiveIsGreyedInTheMenuWhileFourDecksAreConfigured)
{
    app().m_nAutomates = 4;
    QObject owner;
    std::map<int, QAction*> actions = CreateProgramActions(&owner, app(), false);
    // The deck commands are buttons of the video toolbar.
    EXPECT_EQ(actions.at(ID_OPEN_DECK_1 + 4)->iconText(), "Automation Deck 5");
    // The actions take on the application's current state only when this is called, so a change to
    // m_nAutomates after it would need another call.
    app().UpdateActions(actions);
    EXPECT_FALSE(actions.at(ID_OPEN_DECK_1 + 4)->isEnabled());
    EXPECT_TRUE(actions.at(ID_OPEN_DECK_1 + 3)->isEnabled());
    EXPECT_TRUE(actions.at(ID_FILE_OPEN)->isEnabled()) << "no update handler here";

    // Goes through the action's own connection, which proves that it is wired to the application's
    // handler.
    actions.at(ID_DISPLAY_AUDIO_CACHE_INFO)->trigger();
    ASSERT_EQ(test.messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this text.
    EXPECT_EQ(test.messages[0].rfind("Audio Cache statistics Info: Cache Accesses: 0\n", 0), 0u);
}

TEST_F(AppCommandsTest, MacroCommandOpensOneWindowWhoseButtonsRunTheAppsMacrosUntilItCloses)
{
    CQVApp& a = app();
    a.m_bAllowMacro = false;
    a.OnCommand(ID_MACRO);
    EXPECT_FALSE(a.m_pMacroWindow);

    std::vector<std::pair<int, void*>> built;
    // Only the address of this variable matters; it stands for a playlist that nothing reads.
    int playlist = 0;
    // Records the slot and playlist it is given and returns no command, so pressing a button shows
    // what would be built without running a macro.
    a.m_macroCommandFactory = [&](int, const std::vector<uint8_t>&, int nSlot, void* pPlaylist) {
        built.push_back({nSlot, pPlaylist});
        return std::unique_ptr<IMacroCommand>();
    };
    a.m_macroPlaylist = [&] { return static_cast<void*>(&playlist); };
    a.m_bAllowMacro = true;
    a.OnCommand(ID_MACRO);
    // A QPointer turns null when the window is destroyed, so the last check can tell a deleted
    // window from one that is merely closed.
    QPointer<CMacroWindowDlg> pWindow = a.m_pMacroWindow.data();
    ASSERT_TRUE(pWindow);
    EXPECT_TRUE(pWindow->isVisible());
    EXPECT_TRUE(a.m_bMacroWindowIsOpen);
    // The third argument is false where true is expected, and true where false is expected after
    // closing, so neither check can pass by that argument simply coming back.
    EXPECT_TRUE(a.m_iniCache.GetBool("Macro Window", "Window Is Open", false, false));

    // Button 3 is bound to custom command 2 until someone chooses another.
    pWindow->OnMacroButton(2, false);
    EXPECT_EQ(built, (std::vector<std::pair<int, void*>>{{2, &playlist}}));
    // Deck 1 would not open: the button has no playlist to run its macro on.
    a.m_macroPlaylist = [] { return static_cast<void*>(nullptr); };
    pWindow->OnMacroButton(2, false);
    // Without a playlist the factory is not called at all, so the count stays at one.
    EXPECT_EQ(built.size(), 1u);

    // Macro again closes it.
    a.OnCommand(ID_MACRO);
    EXPECT_FALSE(a.m_pMacroWindow);
    EXPECT_FALSE(a.m_bMacroWindowIsOpen);
    EXPECT_FALSE(a.m_iniCache.GetBool("Macro Window", "Window Is Open", true, false));
    // The application's pointer is already empty, but the window itself is deleted through a
    // deferred event. No event loop runs in this test, so that event has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pWindow);
}
