/*
 * Checks which command types each lockdown blocks, how lockdown passwords are stored and compared,
 * and how a deck's menu toggles change its flags and settings. The fixture replaces the password
 * dialog with a queue: a test pushes answers in the order the dialogs will appear, runs the
 * command, then inspects the recorded prompts, the deck's members and the stored keys. A toggle
 * therefore shows up in three places, the deck's copy, the settings and the prompt, and most tests
 * compare more than one. Decks read the settings when they are created, so keys that a new deck
 * should obey are written before it is built.
 */
#include "DeckTestSupport.h"

#include "automation/commands/CommandCatalogue.h"
#include "automation/commands/CommandLockdowns.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/DeckPasswords.h"
#include "platform/PasswordHash.h"

#include <deque>

namespace
{

TEST(CommandLockdownsTest, EachOperationGroupsTheTypesItsOwnWay)
{
    // Separate bits, so a row can combine lockdowns: A | P is 4 + 2 = 6.
    enum : uint8_t
    {
        L = 1, // logic lockdown on
        P = 2, // play lockdown on
        A = 4, // all-commands lockdown on
    };
    struct CASE
    {
        int nType;
        LOCK_GROUPING grouping;
        uint8_t flags;
        bool bLocked;
    };
    // Skip shows why the grouping matters: with only the play lockdown on it may still be
    // inserted, but it can be neither edited nor pasted. When adding a type, give it rows for each
    // grouping whose answer differs.
    const CASE cases[] = {
        // The Command-menu inserts: Skip only under the all-commands lockdown.
        {kTypeSkip, LOCK_GROUPING::Insert, P | L, false},
        {kTypeSkip, LOCK_GROUPING::Insert, A, true},
        {kTypePlayWave, LOCK_GROUPING::Insert, L, false},
        {kTypePlayWave, LOCK_GROUPING::Insert, P, true},
        {kTypePlayVideo, LOCK_GROUPING::Insert, P, true},
        {kTypeLabel, LOCK_GROUPING::Insert, P, false},
        {kTypeLabel, LOCK_GROUPING::Insert, L, true},
        {kTypeLabel, LOCK_GROUPING::Insert, A, true},
        // Changing and editing: Skip is a play line.
        {kTypeSkip, LOCK_GROUPING::Edit, L, false},
        {kTypeSkip, LOCK_GROUPING::Edit, P, true},
        {kTypeGoto, LOCK_GROUPING::Edit, P, false},
        {kTypeGoto, LOCK_GROUPING::Edit, L, true},
        {kTypePlayVideoSegment, LOCK_GROUPING::Edit, P, true},
        // A pasted block: the video lines are logic lines.
        {kTypePlayVideoSegment, LOCK_GROUPING::PastedRecord, P, false},
        {kTypePlayVideoSegment, LOCK_GROUPING::PastedRecord, L, true},
        {kTypeSkip, LOCK_GROUPING::PastedRecord, P, true},
        {kTypeScheduleRotation, LOCK_GROUPING::PastedRecord, L, false},
        // Deleting: nothing is locked while the logic lockdown is off.
        {kTypeLabel, LOCK_GROUPING::Delete, A | P, false},
        {kTypeLabel, LOCK_GROUPING::Delete, L, true},
        {kTypeSkip, LOCK_GROUPING::Delete, L, false},
        {kTypePlayWave, LOCK_GROUPING::Delete, L, false},
        {kTypePlayWave, LOCK_GROUPING::Delete, L | P, true},
        {kTypeSkip, LOCK_GROUPING::Delete, L | A, true},
        // Nothing on locks nothing.
        {kTypeLabel, LOCK_GROUPING::Edit, 0, false},
    };
    for (const CASE& c : cases)
    {
        // Unpacks the bits in the order logic, play, all commands. L | A, for example, is 5 and
        // gives true, false, true.
        const CommandLockdowns lockdowns{(c.flags & L) != 0, (c.flags & P) != 0, (c.flags & A) != 0};
        EXPECT_EQ(lockdowns.IsLocked(c.nType, c.grouping), c.bLocked)
            << "type " << c.nType << " grouping " << static_cast<int>(c.grouping) << " flags " << int(c.flags);
    }
}

TEST(DeckPasswordsTest, StoredPasswordsAreHashesThatMatchTheTypedTextAsTheyShould)
{
    // The last argument asks for case folding, and the same value must be passed when matching;
    // the mixed-case password below is accepted in capitals for that reason.
    const std::string folded = MakeDeckPasswordValue("Bramble", true);
    EXPECT_TRUE(IsPasswordHash(folded));
    // Leaves out the first letter, so the search would find the clear text both as typed and
    // folded to lower case.
    EXPECT_EQ(folded.find("ramble"), std::string::npos);
    EXPECT_TRUE(DeckPasswordMatches("BRAMBLE", folded, true));
    EXPECT_FALSE(DeckPasswordMatches("Brambles", folded, true));

    const std::string asTyped = MakeDeckPasswordValue("Bramble", false);
    EXPECT_TRUE(DeckPasswordMatches("Bramble", asTyped, false));
    EXPECT_FALSE(DeckPasswordMatches("bramble", asTyped, false));

    // An empty password is stored as an empty value and not as a hash, so that "no password" can
    // be told from a set one.
    EXPECT_EQ(MakeDeckPasswordValue("", true), "");
    // An older clear value still opens, by the same rule of case as a hash.
    EXPECT_TRUE(IsClearDeckPassword("Bramble"));
    EXPECT_FALSE(IsClearDeckPassword(folded));
    EXPECT_TRUE(DeckPasswordMatches("bRAMBLE", "Bramble", true));
    EXPECT_FALSE(DeckPasswordMatches("other", "Bramble", true));
    EXPECT_TRUE(DeckPasswordMatches("Bramble", "Bramble", false));
    EXPECT_FALSE(DeckPasswordMatches("bramble", "Bramble", false));
}

// The password dialog as an operator answers it: each answer is a typed text and whether the
// check box stays checked, or a cancel; a check of the stored password is done as the dialog does.
class DeckLockdownsTest : public DeckFixture
{
protected:
    // The defaults describe an accepted dialog with the box checked and nothing typed. When bOk is
    // false the other two members are ignored.
    struct ANSWER
    {
        bool bOk = true;
        std::string typed;
        bool bUsePassword = true;
    };

    DeckLockdownsTest()
    {
        hooks.RunPasswordPrompt = [this](PASSWORD_PROMPT& prompt) {
            // Copied before strEntered is filled in, so prompts holds what the deck asked and not
            // what the operator answered.
            prompts.push_back(prompt);
            // A dialog that no answer was queued for fails the test and then counts as a cancel.
            // Tests rely on this to prove that a command asks nothing.
            if (answers.empty())
            {
                ADD_FAILURE() << "unexpected password dialog: " << prompt.strTitle;
                return false;
            }
            const ANSWER answer = answers.front();
            answers.pop_front();
            if (!answer.bOk)
                return false;
            // Only prompts that ask for the current password are checked. A wrong text here is a
            // mistake in the test's script, so it is reported as a failure.
            if (prompt.bCheckPassword && !DeckPasswordMatches(answer.typed, prompt.strStored, prompt.bFoldCase))
            {
                ADD_FAILURE() << "the dialog would have said \"Incorrect Password.\"";
                return false;
            }
            // The answer's box counts only when the dialog shows one; otherwise the deck's own
            // setting decides. Without a password the typed text is dropped, so {true, "ignored",
            // false} returns an empty string.
            const bool bUse = prompt.bShowCheckBox ? answer.bUsePassword : prompt.bUsePassword;
            prompt.strEntered = bUse ? answer.typed : std::string();
            return true;
        };
        // The exit warning is reached through hooks, so this member stands for the application's
        // flag and the deck holds no copy that a test could read instead.
        hooks.GetWarnOnExit = [this] { return bWarnOnExit; };
        hooks.SetWarnOnExit = [this](bool bWarn) { bWarnOnExit = bWarn; };
    }

    std::string Stored(const std::string& section, const std::string& key)
    {
        // The default tells a key that was never written from one stored empty, a difference that
        // several tests depend on.
        return ini.GetString(section, key, "<missing>", false);
    }

    std::deque<ANSWER> answers;
    std::vector<PASSWORD_PROMPT> prompts;
    bool bWarnOnExit = true;
};

TEST_F(DeckLockdownsTest, LogicLockdownWithoutPasswordStoresEmptyAndTurnsOffWithoutAsking)
{
    answers.push_back({true, "ignored", false});
    EXPECT_TRUE(Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_LOGIC));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].strTitle, "WARNING - LOGIC COMMANDS ARE NOT LOCKED DOWN.");
    EXPECT_TRUE(prompts[0].bShowCheckBox);
    EXPECT_FALSE(prompts[0].bUsePassword) << "no password is stored yet";
    EXPECT_TRUE(Deck().m_bLogicLockdown);
    EXPECT_EQ(Deck().LockdownCheck(CMallowbyView::ID_LOCK_LOGIC), true);
    EXPECT_EQ(Stored("Automation", "Logic Lockdown"), "Yes");
    EXPECT_EQ(Stored("Automation", "Logic Lockdown Password"), "");
    EXPECT_EQ(display.nControlUpdates, 1) << "the update step runs";

    // No answer is queued, so a dialog at this point would fail the test. The empty stored
    // password is what lets the lockdown go off unasked.
    Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_LOGIC);
    EXPECT_EQ(prompts.size(), 1u) << "no dialog at all";
    EXPECT_FALSE(Deck().m_bLogicLockdown);
    EXPECT_EQ(Stored("Automation", "Logic Lockdown"), "No");
}

TEST_F(DeckLockdownsTest, APasswordIsKeptAsAHashAndTypedInAnotherCaseTurnsTheLockdownOff)
{
    answers.push_back({true, "Secret", true});
    Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_ALL_COMMANDS);
    const std::string stored = Stored("Automation", "Lockdown All Commands Password");
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    EXPECT_TRUE(Deck().m_bLockdownAllCommands);

    // Every letter has the opposite case to "Secret", so this matches only if the hash was made
    // from folded text.
    answers.push_back({true, "sECRET", true});
    Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_ALL_COMMANDS);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1].strTitle, "WARNING - ALL COMMANDS ARE LOCKED DOWN.");
    EXPECT_FALSE(prompts[1].bShowCheckBox);
    EXPECT_TRUE(prompts[1].bCheckPassword);
    EXPECT_EQ(prompts[1].strStored, stored);
    EXPECT_FALSE(Deck().m_bLockdownAllCommands);
    EXPECT_EQ(Stored("Automation", "Lockdown All Commands Password"), stored) << "turning off keeps the password";
}

TEST_F(DeckLockdownsTest, CancelLeavesFlagKeyAndPasswordAsTheyWere)
{
    // Written before the first Deck() call, so the deck starts with the lockdown already on and
    // the first command tries to turn it off.
    ini.PutBool("Automation", "Lockdown Play Commands", true);
    const std::string hash = MakeDeckPasswordValue("pw", true);
    ini.PutString("Automation", "Lockdown Play Commands Password", hash);
    answers.push_back({false, "", true});
    Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_PLAY_COMMANDS);
    EXPECT_TRUE(Deck().m_bLockdownPlayCommands);
    EXPECT_EQ(Stored("Automation", "Lockdown Play Commands"), "Yes");
    EXPECT_EQ(Stored("Automation", "Lockdown Play Commands Password"), hash);

    // Off with the password, then on again: the same title both ways.
    answers.push_back({true, "PW", true});
    // "PW" opens the hash made from "pw", so this call turns the lockdown off and the next one
    // starts to turn it on again.
    Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_PLAY_COMMANDS);
    answers.push_back({false, "", true});
    Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_PLAY_COMMANDS);
    ASSERT_EQ(prompts.size(), 3u);
    for (const PASSWORD_PROMPT& prompt : prompts)
        EXPECT_EQ(prompt.strTitle, "WARNING - PLAY COMMANDS ARE LOCKED DOWN.");
    // The third prompt is for switching on. It is cancelled, so the flag stays off and the old
    // hash is kept.
    EXPECT_TRUE(prompts[2].bUsePassword) << "a stored password checks the box when setting";
    EXPECT_FALSE(Deck().m_bLockdownPlayCommands);
    EXPECT_EQ(Stored("Automation", "Lockdown Play Commands Password"), hash);
}

TEST_F(DeckLockdownsTest, AClearPasswordOfAnOlderVersionOpensOnceAndIsThenKeptAsAHash)
{
    ini.PutBool("Automation", "Logic Lockdown", true);
    ini.PutString("Automation", "Logic Lockdown Password", "Morning");
    // The stored value is clear text, so it is compared directly, with case ignored.
    answers.push_back({true, "MORNING", true});
    Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_LOGIC);
    EXPECT_FALSE(Deck().m_bLogicLockdown);
    // A successful check replaces the clear value with a hash, although the command itself only
    // turned the lockdown off.
    const std::string stored = Stored("Automation", "Logic Lockdown Password");
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    EXPECT_TRUE(DeckPasswordMatches("morning", stored, true));
}

TEST_F(DeckLockdownsTest, OneWindowsToggleLeavesAnotherOpenWindowsCopyAlone)
{
    CMallowbyView other(services, hooks, 1);
    // Created before the toggle, so it read the key while the lockdown was off.
    other.Create();
    // Turns the lockdown on with the box cleared, so no password is involved and only the flag is
    // under test.
    answers.push_back({true, "", false});
    Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_ALL_COMMANDS);
    EXPECT_TRUE(Deck().m_bLockdownAllCommands);
    EXPECT_FALSE(other.m_bLockdownAllCommands);
    EXPECT_EQ(other.LockdownCheck(CMallowbyView::ID_LOCK_ALL_COMMANDS), false);
    CMallowbyView later(services, hooks, 2);
    later.Create();
    EXPECT_TRUE(later.m_bLockdownAllCommands) << "a window created later reads the shared key";
}

TEST_F(DeckLockdownsTest, WarnIfOverwritingAlwaysAsksBeforeItIsSwitchedOff)
{
    // The flag works the other way round from the lockdowns: it is on by default, and switching it
    // off is the step that needs confirming.
    EXPECT_TRUE(Deck().m_bWarnIfOverwritingPlaylistName);
    answers.push_back({false, "", true});
    Deck().OnLockdownCommand(CMallowbyView::ID_WARN_IF_OVERWRITING);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].strTitle, "WARNING - DON'T WARN IF OVERWRITING PLAYLIST NAME.");
    EXPECT_FALSE(prompts[0].bShowCheckBox);
    EXPECT_FALSE(prompts[0].bCheckPassword) << "a plain confirmation";
    EXPECT_TRUE(Deck().m_bWarnIfOverwritingPlaylistName);

    // No password is stored yet, so accepting the dialog with nothing typed is enough.
    answers.push_back({true, "", true});
    Deck().OnLockdownCommand(CMallowbyView::ID_WARN_IF_OVERWRITING);
    EXPECT_FALSE(Deck().m_bWarnIfOverwritingPlaylistName);
    EXPECT_EQ(Stored("Automation", "Warn If Overwriting Playlist Name"), "No");

    // Its password is compared as typed.
    answers.push_back({true, "Exact", true});
    // The warning is off by now, so this call turns it back on and stores "Exact" as the password
    // for the next switch-off.
    Deck().OnLockdownCommand(CMallowbyView::ID_WARN_IF_OVERWRITING);
    const std::string stored = Stored("Automation", "Warn If Overwriting Playlist Name Password");
    EXPECT_TRUE(DeckPasswordMatches("Exact", stored, false));
    EXPECT_FALSE(DeckPasswordMatches("exact", stored, false));
    answers.push_back({true, "Exact", true});
    Deck().OnLockdownCommand(CMallowbyView::ID_WARN_IF_OVERWRITING);
    // Unlike the lockdown prompts, this one must tell the dialog not to fold case, to agree with
    // how the value was stored.
    EXPECT_FALSE(prompts.back().bFoldCase);
    EXPECT_FALSE(Deck().m_bWarnIfOverwritingPlaylistName);
}

TEST_F(DeckLockdownsTest, StopAndDeckLockdownsLiveInTheDecksSectionAndGuardItsRunControls)
{
    answers.push_back({true, "Halt", true});
    Deck().OnLockdownCommand(CMallowbyView::ID_WARN_ON_STOP);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].strTitle, "STOPPING OF AUTOMATION IS NOT LOCKED");
    // The prompt is compared exactly, including a question that is no more than a line break.
    EXPECT_EQ(prompts[0].strQuestion, "\n");
    EXPECT_EQ(Stored("Automation Deck 1", "Stop Lockdown"), "Yes");
    const std::string stored = Stored("Automation Deck 1", "Stop Password");
    EXPECT_TRUE(IsPasswordHash(stored));
    // The deck's own copy must change along with the setting, since a deck that stays open does
    // not read the key again.
    EXPECT_EQ(Deck().m_strStopPassword, stored) << "Stop asks for the new password";
    EXPECT_EQ(display.nControlUpdates, 0) << "no update step for this toggle";

    std::vector<std::string> asked;
    // The deck passes the stored value, not clear text, so the reply has to go through the same
    // matching as the dialog; "HALT" opens the hash of "Halt".
    hooks.AskPassword = [&](const std::string& heading, const std::string&, const std::string& password) {
        asked.push_back(heading);
        return DeckPasswordMatches("HALT", password, true);
    };
    // The next Deck() call builds a new deck, so the stop lockdown tested below is the one read
    // back from the settings.
    pDeck.reset();
    Deck().OnStart();
    // Without a running deck the check after OnStop() would pass for the wrong reason.
    ASSERT_TRUE(Deck().IsRunning());
    Deck().OnStop();
    EXPECT_FALSE(Deck().IsRunning());
    // Exactly one question: starting asked nothing, and stopping asked once.
    EXPECT_EQ(asked, std::vector<std::string>{"WARNING!"});

    answers.push_back({true, "", false});
    Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_DECK);
    EXPECT_EQ(prompts.back().strTitle, "WARNING - DECK IS NOT LOCKED DOWN.");
    EXPECT_TRUE(Deck().m_bDeckLockdown);
    EXPECT_EQ(Stored("Automation Deck 1", "Deck Lockdown"), "Yes");
    EXPECT_FALSE(Deck().ConfirmDeckLockdown("You are about to load.")) << "the deck's question is answered No";
}

TEST_F(DeckLockdownsTest, WarnOnExitIsTheApplicationsFlag)
{
    answers.push_back({false, "", true});
    bWarnOnExit = true;
    // Only the password is stored. The on or off state comes from bWarnOnExit through the hook,
    // not from a key.
    ini.PutString("Automation", "Warn On Exit Password", MakeDeckPasswordValue("bye", true));
    Deck().OnLockdownCommand(CMallowbyView::ID_WARN_ON_EXIT);
    EXPECT_TRUE(bWarnOnExit);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].strTitle, "");
    // Compared whole, so the trailing line breaks are part of the expected text.
    EXPECT_EQ(prompts[0].strMessage, "Please enter the current password\n\n\n\n");
    answers.push_back({true, "BYE", true});
    Deck().OnLockdownCommand(CMallowbyView::ID_WARN_ON_EXIT);
    EXPECT_FALSE(bWarnOnExit);
    EXPECT_EQ(Deck().LockdownCheck(CMallowbyView::ID_WARN_ON_EXIT), false);
    EXPECT_EQ(Stored("Automation", "Warn On Exit"), "No");
}

TEST_F(DeckLockdownsTest, CtrlLTogglesTheEditLockOnlyWhileTheDeckRuns)
{
    // The result is an optional: false means a known command that is unavailable now, while no
    // value means an id that is not a lockdown command at all.
    EXPECT_EQ(Deck().LockdownEnabled(CMallowbyView::ID_EDIT_LOCK), false);
    EXPECT_FALSE(Deck().LockdownEnabled(12345).has_value());
    EXPECT_FALSE(Deck().OnLockdownCommand(12345));
    Deck().Playlist().m_bLocked = 1;
    Deck().OnLockdownCommand(CMallowbyView::ID_EDIT_LOCK);
    EXPECT_EQ(Deck().Playlist().m_bLocked, 1) << "a stopped deck keeps its lock";
    Deck().OnStart();
    ASSERT_TRUE(Deck().IsRunning());
    EXPECT_TRUE(Deck().IsEditLocked());
    // Counted after the start, so title changes made by starting are not mistaken for the one the
    // toggle must cause.
    const int nTitles = display.nTitles;
    Deck().OnLockdownCommand(CMallowbyView::ID_EDIT_LOCK);
    EXPECT_EQ(Deck().Playlist().m_bLocked, 0);
    EXPECT_FALSE(Deck().IsEditLocked());
    EXPECT_GT(display.nTitles, nTitles) << "the title shows the change at once";
}

TEST_F(DeckLockdownsTest, TheRefusalIsTheCommandLockBox)
{
    Deck().ShowCommandLockRefusal();
    EXPECT_EQ(messages, std::vector<std::string>{"Command Lock: These commands have been locked and can not be changed."});
    // Set directly on the deck, with no prompt or key involved, because only the lookup is tested
    // here. A label counts as a logic line for editing, while Skip counts as a play line and stays
    // free.
    Deck().m_bLogicLockdown = true;
    EXPECT_TRUE(Deck().IsCommandLocked(kTypeLabel, LOCK_GROUPING::Edit));
    EXPECT_FALSE(Deck().IsCommandLocked(kTypeSkip, LOCK_GROUPING::Edit));
}

} // namespace

TEST_F(DeckLockdownsTest, TheOldPickerEntryChoosesThePickerOfEveryDeckThroughTheSettingsFile)
{
    constexpr int kIdUseOldPicker = 3509;
    int nFiveList = 0;
    int nSingleList = 0;
    // The comma expression first counts the call and then returns 2, so each picker leaves a count
    // without showing anything.
    services.commandPickers.RunFiveList = [&nFiveList](int, int&) { return ++nFiveList, 2; };
    services.commandPickers.RunSingleList = [&nSingleList](const std::vector<tagSELECT_COMMAND_ENTRY>&, int&) {
        return ++nSingleList, 2;
    };
    EXPECT_EQ(Deck().LockdownEnabled(kIdUseOldPicker), true);
    EXPECT_EQ(Deck().LockdownCheck(kIdUseOldPicker), true) << "on by default";
    int nType = kTypeSkip;
    // The picker gets only the services and no deck, so the choice can reach it only through the
    // settings. With the entry on, the single list is used.
    SelectPlaylistCommand(services, nType);
    EXPECT_EQ(nSingleList, 1);

    // Toggles without a password; no answer is queued, so a dialog would fail the test.
    EXPECT_TRUE(Deck().OnLockdownCommand(kIdUseOldPicker));
    EXPECT_EQ(ini.GetString("Automation", "Use Old Command Selection Dialog", "", false), "No");
    EXPECT_EQ(Deck().LockdownCheck(kIdUseOldPicker), false);
    SelectPlaylistCommand(services, nType);
    EXPECT_EQ(nFiveList, 1);

    Deck().OnLockdownCommand(kIdUseOldPicker);
    EXPECT_EQ(ini.GetString("Automation", "Use Old Command Selection Dialog", "", false), "Yes");
    EXPECT_EQ(Deck().LockdownCheck(kIdUseOldPicker), true);
}

// The text is built with an explicit length of 7, because a plain literal would end at the NUL and
// give just "se", which could be hashed.
TEST_F(DeckLockdownsTest, APasswordThatCannotBeHashedIsNotStoredAndTheLockdownStaysOff)
{
    // A NUL inside the text cannot be hashed; nothing may then be kept in clear.
    answers.push_back({true, std::string("se\0cret", 7), true});
    Deck().OnLockdownCommand(CMallowbyView::ID_LOCK_LOGIC);
    EXPECT_EQ(messages, std::vector<std::string>{"Error: The password could not be stored."});
    EXPECT_FALSE(Deck().m_bLogicLockdown);
    // Allows either no key or a "No", since both leave the lockdown off.
    EXPECT_NE(Stored("Automation", "Logic Lockdown"), "Yes");
    // The key must not have been written at all; an empty value would read as a lockdown without a
    // password.
    EXPECT_EQ(Stored("Automation", "Logic Lockdown Password"), "<missing>");
}
