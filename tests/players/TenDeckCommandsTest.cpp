#include "TenDeckFixture.h"

#include "shell/app/CQVApp.h"
#include "players/ui/C10DeckView.h"

#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The on-air screen's view on its own, on the test's settings file and cuts; the application's
// rights and layout flags are put back after each test.
class TenDeckCommandsTest : public TenDeckFixture
{
protected:
    TenDeckCommandsTest()
        : m_bAllowLiveAssist(theApp.m_bAllowLiveAssist), m_bDualScreenMode(theApp.m_bDualScreenMode)
    {
        store.m_strDefaultFile = ini;
    }
    ~TenDeckCommandsTest() override
    {
        // The view goes first, while the flags the test set are still in force and the fixture its
        // services came from is still whole.
        m_pView.reset();
        theApp.m_bAllowLiveAssist = m_bAllowLiveAssist;
        theApp.m_bDualScreenMode = m_bDualScreenMode;
    }

    // Installs a services factory, builds the view, which picks its services up from it, and
    // removes the factory again. On a second call the new view is built before the assignment
    // destroys the old one, so a test that needs a clean start resets m_pView first.
    C10DeckView& MakeView(bool bPlayFromTempPath = false)
    {
        C10DeckView::ServicesFactory() = [this, bPlayFromTempPath] {
            TENDECK_SERVICES services = Services();
            services.bPlayFromTempPathOnAir = bPlayFromTempPath;
            services.strAudioTempPathOnAir = folder.Path("temp/");
            // The dialog is taken when the factory runs, so a test that assigns
            // playFromTempPathDialog after MakeView changes nothing in the view.
            services.RunPlayFromTempPathDialog = playFromTempPathDialog;
            return services;
        };
        m_pView = std::make_unique<C10DeckView>();
        // The lambda holds a pointer to this fixture, so it must not stay behind for a view built
        // later by another test.
        C10DeckView::ServicesFactory() = nullptr;
        return *m_pView;
    }
    C10DeckModel& Screen() { return m_pView->Model(); }
    tagDECK& Deck(int nDeck) { return Screen().m_aDecks[static_cast<size_t>(nDeck)]; }
    // Every deck holds its own cut, LOADED.
    void LoadAll()
    {
        for (int i = 0; i < kTenDeckCount; ++i)
        {
            // File names count from 1 and decks from 0: deck 0 gets Cut1.wav, deck 4 gets
            // Cut5.wav.
            const std::string name = "Cut" + std::to_string(i + 1) + ".wav";
            Cut(name);
            // A failed ASSERT returns from LoadAll only; the calling test runs on with the
            // remaining decks unloaded.
            ASSERT_EQ(Screen().LoadDeck(i, dir + name, "", 0, 0), 1);
        }
    }

    std::unique_ptr<C10DeckView> m_pView;
    // The "Play From Temp Path" dialog's stand-in; unset, the screen runs the real dialog.
    std::function<bool(bool&, std::string&)> playFromTempPathDialog;

private:
    bool m_bAllowLiveAssist;
    bool m_bDualScreenMode;
};

// Each row gets a new view, changes one thing and compares both halves of the command's state. For
// the script command one busy deck is enough to grey it, whether it is playing (deck 4) or paused
// (deck 9).
TEST_F(TenDeckCommandsTest, CommandsAreOfferedAndCheckedByTheScreensStateAndTheProgramsFlags)
{
    Cut("A.wav");
    const struct
    {
        const char* what;
        bool bPlayFromTempPath;
        // Runs on the finished model just before the command is queried; a null function leaves
        // the screen as it started.
        std::function<void(C10DeckModel&)> setUp;
        int nId;
        bool bEnabled;
        bool bChecked;
    } kCases[] = {
        {"six-deck player allowed", false, [](C10DeckModel&) { theApp.m_bAllowLiveAssist = true; }, 3019, true, false},
        {"six-deck player not allowed", false, [](C10DeckModel&) { theApp.m_bAllowLiveAssist = false; }, 3019, false,
         false},
        {"help menu item", false, nullptr, 1522, false, false},
        {"play key stacks on", false, [](C10DeckModel& m) { m.m_bPlayKeyStacks = true; }, 4111, true, true},
        {"play key stacks off", false, [](C10DeckModel& m) { m.m_bPlayKeyStacks = false; }, 4111, true, false},
        {"space bar plays on", false, [](C10DeckModel& m) { m.m_bSpaceBarPlaysTheDeck = true; }, 4112, true, true},
        {"space bar cue, plays on", false, [](C10DeckModel& m) { m.m_bSpaceBarPlaysTheDeck = true; }, 4174, false,
         false},
        {"space bar cue, plays off", false, [](C10DeckModel& m) { m.m_bSpaceBarPlaysTheDeck = false; }, 4174, true,
         true},
        {"space bar plays selected, on", false, [](C10DeckModel& m) { m.m_bSpaceBarPlaysTheDeck = true; }, 4175, true,
         true},
        {"space bar plays selected, off", false, [](C10DeckModel& m) { m.m_bSpaceBarPlaysTheDeck = false; }, 4175,
         false, false},
        {"opens on right outside dual screen", false, [](C10DeckModel&) { theApp.m_bDualScreenMode = false; }, 4172,
         false, false},
        {"opens on right in dual screen", false, [](C10DeckModel&) { theApp.m_bDualScreenMode = true; }, 4172, true,
         false},
        {"clear cache without temp path", false, nullptr, 4265, false, false},
        {"clear cache with temp path", true, nullptr, 4265, true, false},
        {"load script, nothing on air", false, nullptr, 4235, true, false},
        {"load script, a deck playing", false, [](C10DeckModel& m) { m.m_aDecks[4].nState = DECK_PLAYING; }, 4235,
         false, false},
        {"load script, a deck paused", false, [](C10DeckModel& m) { m.m_aDecks[9].nState = DECK_PAUSED; }, 4235, false,
         false},
        {"info of a loaded deck", false, [this](C10DeckModel& m) { m.LoadDeck(1, dir + "A.wav", "", 0, 0); }, 3488,
         true, false},
        {"info of an empty deck", false, nullptr, 3488, false, false},
        {"preset length column shown", false, [](C10DeckModel& m) { m.m_abPresetColumns[2] = true; }, 3332, true,
         true},
        {"preset artist column hidden", false, [](C10DeckModel& m) { m.m_abPresetColumns[4] = false; }, 3329, true,
         false},
        {"VU resolution in force", false, [](C10DeckModel& m) { m.m_nVuResolutionMs = 250; }, 3412, true, true},
        {"VU resolution off in force", false, [](C10DeckModel& m) { m.m_nVuResolutionMs = 0; }, 3414, true, true},
        {"another VU resolution", false, [](C10DeckModel& m) { m.m_nVuResolutionMs = 250; }, 3415, true, false},
        {"a command without a rule", false, nullptr, 3174, true, false},
    };
    for (const auto& c : kCases)
    {
        // Each case starts from an empty settings file: the screen keeps its decks and flags there.
        m_pView.reset();
        // Both the store and the file are emptied, or a flag or deck from the previous row could
        // come back in the next view.
        store.RemoveAll();
        std::filesystem::remove(ini);
        C10DeckView& view = MakeView(c.bPlayFromTempPath);
        // The flags in theApp are not reset between rows, so a row whose result depends on one
        // sets it here.
        if (c.setUp)
            c.setUp(view.Model());
        const C10DeckView::COMMAND_STATE state = view.UpdateCommand(c.nId);
        EXPECT_EQ(state.bEnabled, c.bEnabled) << c.what;
        EXPECT_EQ(state.bChecked, c.bChecked) << c.what;
    }
}

// Follows the option through three openings of the dialog: OK with the option on, Cancel, and OK
// with it off. Clear Cache is queried after each, on the same view, so no restart is involved.
TEST_F(TenDeckCommandsTest, PlayFromTempPathHoldsAtOnceForClearCache)
{
    // Scripts the dialog's answer: bOk is its return value, and bOn and folder are what it hands
    // back on OK.
    struct
    {
        bool bOk = true;
        bool bOn = false;
        std::string folder;
        std::vector<std::pair<bool, std::string>> shown; // what the dialog opened with
    } dialog;
    playFromTempPathDialog = [&dialog](bool& bOn, std::string& folder) {
        dialog.shown.emplace_back(bOn, folder);
        // Cancel returns before the references are written, so the caller's values stay as they
        // were passed in.
        if (!dialog.bOk)
            return false;
        bOn = dialog.bOn;
        folder = dialog.folder;
        return true;
    };
    const std::string fresh = folder.Path("fresh temp/");
    TestFolder::Write(fresh + "Old.wav", "x");
    C10DeckView& view = MakeView(false);
    ASSERT_FALSE(view.UpdateCommand(C10DeckView::ID_CLEAR_CACHE).bEnabled);

    dialog.bOn = true;
    dialog.folder = fresh;
    EXPECT_TRUE(view.OnCommand(C10DeckView::ID_PLAY_FROM_TEMP_PATH));
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0], std::make_pair(false, folder.Path("temp/")));
    EXPECT_TRUE(view.UpdateCommand(C10DeckView::ID_CLEAR_CACHE).bEnabled);
    // Clear Cache empties the folder just chosen.
    EXPECT_TRUE(view.OnCommand(C10DeckView::ID_CLEAR_CACHE));
    EXPECT_FALSE(std::filesystem::exists(fresh + "Old.wav"));

    // Cancel changes nothing; OK with the option off greys Clear Cache again.
    dialog.bOk = false;
    // Already set for the OK that follows; the cancelled dialog does not hand it over.
    dialog.bOn = false;
    view.OnCommand(C10DeckView::ID_PLAY_FROM_TEMP_PATH);
    EXPECT_TRUE(view.UpdateCommand(C10DeckView::ID_CLEAR_CACHE).bEnabled);
    dialog.bOk = true;
    view.OnCommand(C10DeckView::ID_PLAY_FROM_TEMP_PATH);
    // The third opening still shows the option on and the chosen folder, which proves that the
    // Cancel in between kept both.
    ASSERT_EQ(dialog.shown.size(), 3u);
    EXPECT_EQ(dialog.shown[2], std::make_pair(true, fresh)) << "the dialog opens on the values in force";
    EXPECT_FALSE(view.UpdateCommand(C10DeckView::ID_CLEAR_CACHE).bEnabled);
    TestFolder::Write(fresh + "Kept.wav", "x");
    // The greyed command is sent all the same: the file must survive, so the handler has to check
    // the option itself and not rely on the menu.
    view.OnCommand(C10DeckView::ID_CLEAR_CACHE);
    EXPECT_TRUE(std::filesystem::exists(fresh + "Kept.wav"));
}

TEST_F(TenDeckCommandsTest, OpensOnRightIsWrittenToDiskAtOnceAndAsksForARestart)
{
    theApp.m_bDualScreenMode = true;
    C10DeckView& view = MakeView();
    ASSERT_FALSE(view.UpdateCommand(C10DeckView::ID_OPENS_ON_RIGHT).bChecked) << "off when the key is missing";

    // Another reader of the file sees the value at once: the file is on disk.
    const auto onDisk = [this] {
        // A new cache for each call has nothing in memory, so the value has to come from the file.
        // The default "<missing>" tells an absent key from a stored "No".
        CIniCache reader;
        return reader.GetStringFromFile("10Deck AllDecks", "Onair Screen Opens On Right", "<missing>", ini, false);
    };
    EXPECT_TRUE(view.OnCommand(C10DeckView::ID_OPENS_ON_RIGHT));
    EXPECT_EQ(onDisk(), "Yes");
    EXPECT_TRUE(view.UpdateCommand(C10DeckView::ID_OPENS_ON_RIGHT).bChecked);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Warning");
    EXPECT_EQ(messages[0].text, "When convenient, close and restart the program for this change to take effect.");
    EXPECT_EQ(messages[0].icon, MessageIcon::None);

    EXPECT_TRUE(view.OnCommand(C10DeckView::ID_OPENS_ON_RIGHT));
    EXPECT_EQ(onDisk(), "No");
    EXPECT_FALSE(view.UpdateCommand(C10DeckView::ID_OPENS_ON_RIGHT).bChecked);
    // The messages are not cleared in between, so two means that turning the option off asks for a
    // restart as well.
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(TenDeckCommandsTest, DigitKeysRunTheGestureOfTheirModifiersOnTheirDeck)
{
    C10DeckView& view = MakeView();
    C10DeckModel& screen = view.Model();
    // One action per modifier form, each leaving its own trace: Select the selection, Stack and
    // Eject the deck's state, Load the cut chooser and the selection.
    screen.m_anDeckGestures[0] = DECK_ACTION_SELECT;
    screen.m_anDeckGestures[1] = DECK_ACTION_STACK;
    screen.m_anDeckGestures[2] = DECK_ACTION_EJECT;
    screen.m_anDeckGestures[3] = DECK_ACTION_LOAD;
    // The key clicks below need a shown and active window, so the test stops here if it does not
    // get one.
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    const struct
    {
        const char* form;
        Qt::KeyboardModifiers modifiers;
        bool bSelects; // the deck becomes the selected one (the trace of Select and Load)
        int nState;
        bool bChooses;
    } kForms[] = {
        {"digit", Qt::NoModifier, true, DECK_LOADED, false},
        {"Ctrl+digit", Qt::ControlModifier, false, DECK_CUED, false},
        {"Shift+digit", Qt::ShiftModifier, false, DECK_EJECTED, false},
        {"Ctrl+Shift+digit", Qt::ControlModifier | Qt::ShiftModifier, true, DECK_LOADED, true},
        {"keypad digit", Qt::KeypadModifier, true, DECK_LOADED, false},
        {"Ctrl+keypad digit", Qt::ControlModifier | Qt::KeypadModifier, false, DECK_CUED, false},
    };
    for (const auto& form : kForms)
        for (int nDigit = 0; nDigit <= 9; ++nDigit)
        {
            // Digits 1 to 9 stand for decks 0 to 8, and 0, the last key of the row, for deck 9.
            const int nDeck = nDigit == 0 ? 9 : nDigit - 1;
            const std::string what = std::string(form.form) + " " + std::to_string(nDigit);
            // The Ctrl forms leave a deck cued, and LoadDeck refuses an active deck, so the states
            // are put back by hand before LoadAll.
            for (tagDECK& deck : screen.m_aDecks)
            {
                deck.nState = DECK_EJECTED;
                deck.nCueNumber = 0;
            }
            LoadAll();
            // Five decks away, so it differs from the target: digit 1 aims at deck 0 with deck 5
            // selected, digit 8 at deck 7 with deck 2 selected. A key that selects nothing is then
            // noticed.
            const int nOtherDeck = (nDeck + 5) % kTenDeckCount;
            screen.m_nSelectedDeck = nOtherDeck;
            chooserRequests.clear();

            QTest::keyClick(&view, static_cast<Qt::Key>(Qt::Key_0 + nDigit), form.modifiers);

            // Only the selecting forms are checked for the selection; the others are judged by the
            // deck's state.
            if (form.bSelects)
            {
                EXPECT_EQ(screen.m_nSelectedDeck, nDeck) << what;
            }
            EXPECT_EQ(Deck(nDeck).nState, form.nState) << what;
            for (int i = 0; i < kTenDeckCount; ++i)
            {
                if (i == nDeck)
                    continue;
                // Catches a key that reaches the wrong deck or more than one.
                EXPECT_EQ(Deck(i).nState, DECK_LOADED) << what << ": deck " << i + 1;
            }
            EXPECT_EQ(chooserRequests.size(), form.bChooses ? 1u : 0u) << what;
        }
}

} // namespace
