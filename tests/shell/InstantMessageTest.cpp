/*
 * Lets message stores of several users work on one shared folder, where each user has a NAME.MSG
 * file. A sender writes into the recipient's file, and the recipient polls that file for the last
 * text and its number. The file starts with a header whose first four bytes hold a little-endian
 * counter, followed by slots of equal size with scrambled text. User() builds a store with a fixed
 * clock and with hooks in place of the dialogs, which record what they are shown and answer from
 * choice and typed.
 */
#include "AppTestSupport.h"

#include "shell/services/CInstantMessage.h"
#include "shell/services/InstantMessageFile.h"
#include "shell/services/Scramble.h"

#include <thread>

namespace
{

// Message files in a test MESSAGE folder; stores of users that send and poll there, with the
// dialogs answered by the test.
class InstantMessageTest : public ::testing::Test
{
protected:
    void SetUp() override { home.MakeFolder("MESSAGE"); }

    std::unique_ptr<CInstantMessage> User(const std::string& name)
    {
        auto store = std::make_unique<CInstantMessage>();
        store->m_now = [] { return CTime(2024, 3, 7, 9, 5, 0); };
        store->m_hooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        // The selected vector goes both ways: it arrives with the preselection, which is kept for
        // the test, and leaves with the answer. Entries in choice must follow the order of the
        // listed names.
        store->m_hooks.ChooseRecipients = [this](const std::vector<std::string>& names, std::vector<bool>& selected)
        {
            listed = names;
            preselected = selected;
            selected = choice;
            return true;
        };
        store->m_hooks.EnterText = [this](std::string& text)
        {
            text = typed;
            return true;
        };
        store->m_hooks.ShowHistory = [this](const std::string& text) { history.push_back(text); };
        // Once the folder and the name are set, the store has its own message file open, and other
        // users can send to it.
        store->SetMessageFolder(folder);
        store->SetUserName(name);
        return store;
    }

    // Slots follow the header without gaps, so slot n starts at kMessageHeaderSize + n *
    // kMessageSlotSize. The file must reach that far, because substr throws when the start lies
    // past the end.
    std::string Slot(const std::string& user, uint32_t slot) const
    {
        return TestHome::Read(folder + user + ".MSG").substr(kMessageHeaderSize + kMessageSlotSize * slot,
                                                             kMessageSlotSize);
    }

    TestHome home;
    std::string folder = home.Path("MESSAGE/");
    std::vector<std::string> messages, listed, history;
    std::vector<bool> preselected, choice;
    std::string typed;
};

TEST_F(InstantMessageTest, SendingHiToBobWritesHisFirstSlotAndHisPollShowsIt)
{
    // BOB's store comes first so that his file exists when ANN lists the users.
    auto bob = User("BOB");
    auto ann = User("ANN");
    ASSERT_TRUE(bob->IsOwnFileOpen());
    EXPECT_EQ(TestHome::Read(folder + "BOB.MSG"), std::string(kMessageHeaderSize, '\0'));
    std::string text;
    int number = 0;
    bob->GetLastMessage(text, number);
    // The number -1 with an empty text means that there is no message. The first real message has
    // the number 0.
    EXPECT_EQ(number, -1);
    EXPECT_EQ(text, "");

    choice = {false, true}; // ANN, BOB
    typed = "hi";
    ann->Send();
    EXPECT_EQ(listed, (std::vector<std::string>{"ANN", "BOB"}));
    EXPECT_EQ(preselected, (std::vector<bool>{true, false}));
    EXPECT_EQ(ann->GetRecipients(), std::vector<std::string>{"BOB"});

    const std::string stored = "--- hi from ANN 09:05 03/07/2024  ";
    // The rest of the slot behind the scrambled text is filled with zero bytes.
    std::string slot = ScrambleText(stored);
    slot.resize(kMessageSlotSize, '\0');
    EXPECT_EQ(Slot("BOB", 0), slot);
    EXPECT_EQ(TestHome::Read(folder + "BOB.MSG").substr(0, 4), std::string("\1\0\0\0", 4));
    bob->GetLastMessage(text, number);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(text, stored);

    // The next send preselects the last recipients.
    ann->Send();
    EXPECT_EQ(preselected, (std::vector<bool>{false, true}));
}

TEST_F(InstantMessageTest, CounterFoldsAfterFortyMessages)
{
    // After 40 the counter goes back to 21 and not to 1.
    const struct
    {
        uint32_t counter;
        uint32_t next;
    } cases[] = {{0, 1}, {39, 40}, {40, 21}, {21, 22}, {25, 26}};
    for (const auto& c : cases)
        EXPECT_EQ(NextMessageCounter(c.counter), c.next) << c.counter;

    auto bob = User("BOB");
    auto ann = User("ANN");
    for (int i = 1; i <= 42; ++i)
        ann->WriteMessage({"BOB"}, "m" + std::to_string(i));
    std::string text;
    int number = 0;
    bob->GetLastMessage(text, number);
    // Messages 1 to 40 bring the counter to 40, m41 sets it to 21 and m42 to 22. The number is the
    // counter less one, and the slot is that number modulo 20: m41 has 20 and lands in slot 0, m42
    // has 21 and lands in slot 1. Slot 2 still holds m23, whose number was 22.
    EXPECT_EQ(number, 21); // counter 22
    EXPECT_EQ(text.substr(0, 8), "--- m42 ");
    EXPECT_EQ(ScrambleText(Slot("BOB", 0)).substr(0, 8), "--- m41 ");
    EXPECT_EQ(ScrambleText(Slot("BOB", 2)).substr(0, 8), "--- m23 ");
}

TEST_F(InstantMessageTest, HistoryShowsTheLastTwentyNewestFirst)
{
    auto bob = User("BOB");
    bob->ShowHistory();
    EXPECT_TRUE(history.empty());
    auto ann = User("ANN");
    for (int i = 0; i < 25; ++i)
        ann->WriteMessage({"BOB"}, std::to_string(i));
    bob->ShowHistory();
    ASSERT_EQ(history.size(), 1u);
    std::string expected;
    // Of the messages 0 to 24 the last twenty are 24 down to 5, each ended by CR LF.
    for (int i = 24; i >= 5; --i)
        expected += "--- " + std::to_string(i) + " from ANN 09:05 03/07/2024  \r\n";
    EXPECT_EQ(history[0], expected);
}

TEST_F(InstantMessageTest, StoredTextIsCutAndNeverCarriesNulCrOrLf)
{
    std::string typed(130, 'x');
    for (int c = 1; c < 256; ++c)
        typed += static_cast<char>(c);
    // CR, LF and tab each become one blank, so "a\r\nb\tc" turns into "a  b c" with two blanks
    // after the a.
    const std::string stored = BuildStoredMessage("a\r\nb\tc" + std::string(120, 'y'), "ANN", CTime(2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(stored.size(), kMessageMaxText);
    EXPECT_EQ(stored.substr(0, 10), "--- a  b c");

    std::string every;
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    // Scrambling changes the bytes, so the scrambled form is checked for NUL, CR and LF with every
    // byte value as input.
    const std::string scrambled = ScrambleText(BuildStoredMessage(every, "ANN", CTime(2024, 1, 2, 3, 4, 5)));
    EXPECT_EQ(scrambled.find_first_of(std::string("\0\r\n", 3)), std::string::npos);

    auto bob = User("BOB");
    User("ANN")->WriteMessage({"BOB"}, typed);
    std::string text;
    int number = 0;
    bob->GetLastMessage(text, number);
    // The prefix of 4 and 115 of the 130 x make 119 characters. The cut falls inside the typed
    // text, so the sender and the time are lost.
    EXPECT_EQ(text, "--- " + std::string(115, 'x'));
}

TEST_F(InstantMessageTest, UserListTakesOnlyUpperCaseMessageFiles)
{
    TestHome::Write(folder + "bob.msg", "");
    auto ann = User("ANN");
    ann->m_hooks.ChooseRecipients = [](const std::vector<std::string>&, std::vector<bool>&)
    {
        ADD_FAILURE() << "no list without users";
        return false;
    };
    // Creating ann's store also created her file. Once it is gone, the lower-case bob.msg is the
    // only file left, and it does not count as a user.
    std::filesystem::remove(folder + "ANN.MSG");
    ann->Send();
    EXPECT_EQ(messages, std::vector<std::string>{"There are no users"});
}

TEST_F(InstantMessageTest, WhileOffNothingIsCreatedPolledOrSent)
{
    // Built without User(), because the store must be switched off before it gets its folder and
    // name.
    CInstantMessage store;
    store.SetEnabled(false);
    store.SetMessageFolder(folder);
    store.SetUserName("BOB");
    EXPECT_FALSE(store.IsOwnFileOpen());
    EXPECT_FALSE(std::filesystem::exists(folder + "BOB.MSG"));
    EXPECT_EQ(store.GetUserName(), "BOB");
}

TEST_F(InstantMessageTest, TwoSendersAtOnceLoseNoMessage)
{
    auto bob = User("BOB");
    auto ann = User("ANN");
    auto joe = User("JOE");
    constexpr int kEach = 20; // 40 messages: the counter reaches 40 without folding
    // The two senders are separate stores that meet at BOB.MSG. If both read the same counter
    // before either wrote it back, one message would overwrite the other and the last number would
    // stay below 39.
    std::thread first([&] { for (int i = 0; i < kEach; ++i) ann->WriteMessage({"BOB"}, "a"); });
    std::thread second([&] { for (int i = 0; i < kEach; ++i) joe->WriteMessage({"BOB"}, "j"); });
    first.join();
    second.join();
    std::string text;
    int number = 0;
    bob->GetLastMessage(text, number);
    EXPECT_EQ(number, 2 * kEach - 1);
}

} // namespace
