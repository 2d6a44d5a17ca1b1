/*
 * Tests the remote-control command parser by itself, without a serial port. The rig hands text to
 * the poll through a callback, and a fake engine holds the label lines of each deck and records
 * which deck was started at which line. Time is a plain number passed with each send, so time-outs
 * need no waiting. Decks are numbered from 1 in the commands but from 0 in the engine.
 */
#include "FakeAutomationEngine.h"

#include "shell/services/CRemoteControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{

// Feeds the text as the port would, and polls until the buffer has nothing more to give.
struct RemoteControlRig
{
    RemoteControlRig()
    {
        settings.bEnable = true;
        settings.nMaxBufferSize = 100;
        for (int deck = 0; deck < 50; ++deck)
            engine.labels[deck] = {{3, "Command=5678"}, {5, "Command=A"}, {7, "command=abc"}, {9, "Command=No Match"}};
    }
    // The number of polls is fixed at four. Empty text still polls, which lets a test move time on
    // or retry a waiting command without new input.
    void Send(const std::string& text, uint64_t now = 0)
    {
        arriving += text;
        for (int poll = 0; poll < 4; ++poll)
            remote.Poll(settings, now, [this](uint8_t* buffer, size_t capacity) {
                // No more than the offered capacity is copied; the remainder stays in arriving for
                // the next poll.
                const size_t n = std::min(capacity, arriving.size());
                std::memcpy(buffer, arriving.data(), n);
                arriving.erase(0, n);
                return n;
            }, &engine);
    }

    REMOTE_CONTROL_SETTINGS settings;
    FakeAutomationEngine engine;
    CRemoteControl remote;
    std::string arriving;
};

TEST(RemoteControlTest, CommandsStartTheirDeckAtTheLabelLine)
{
    const struct
    {
        const char* text;
        int deck;
        int line;
    } cases[] = {
        {"1*5678#", 0, 3},   {"5678#", 0, 3},        {"12*A#", 11, 5}, {"123*A#", 0, 5},
        {"1*2*ABC#", 1, 7},  {"3*unknown#", 2, 9},   {"4*A\r", 3, 5},  {"\r\n4*A#", 3, 5},
    };
    for (const auto& c : cases)
    {
        RemoteControlRig rig;
        rig.Send(c.text);
        EXPECT_EQ(rig.engine.started, (std::vector<std::pair<int, int>>{{c.deck, c.line}})) << c.text;
        EXPECT_FALSE(rig.remote.IsPending()) << c.text;
    }
}

TEST(RemoteControlTest, UnknownLabelWithoutANoMatchLineStartsNothing)
{
    RemoteControlRig rig;
    rig.engine.labels[0].erase(9);
    rig.Send("1*nothing#");
    EXPECT_TRUE(rig.engine.started.empty());
    EXPECT_FALSE(rig.remote.IsPending());
}

TEST(RemoteControlTest, ACommandWaitsForItsDeckToStop)
{
    RemoteControlRig rig;
    // Index 2 is the deck that the command calls 3.
    rig.engine.running.insert(2);
    rig.Send("3*A#");
    EXPECT_TRUE(rig.engine.started.empty());
    EXPECT_TRUE(rig.remote.IsPending());
    rig.engine.running.clear();
    rig.Send("");
    EXPECT_EQ(rig.engine.started, (std::vector<std::pair<int, int>>{{2, 5}}));
}

TEST(RemoteControlTest, AnUnfinishedCommandIsDroppedOrTakenAfterTheTimeOut)
{
    for (bool bTakeIt : {false, true})
    {
        RemoteControlRig rig;
        rig.settings.bTimeOutEqualsCommandTerminator = bTakeIt;
        rig.Send("1*abc", 1000);
        EXPECT_TRUE(rig.engine.started.empty());
        // One millisecond beyond the time-out is enough. The buffer ends up empty in both runs;
        // the setting decides only whether "1*abc" starts a deck first.
        rig.Send("", 1000 + rig.settings.nClearBufferTimeoutMs + 1);
        EXPECT_EQ(rig.engine.started.size(), bTakeIt ? 1u : 0u) << bTakeIt;
        EXPECT_EQ(rig.remote.Buffer(), "");
    }
}

TEST(RemoteControlTest, SingleCharacterCommandsAndLongLabels)
{
    RemoteControlRig rig;
    rig.settings.bAllowSingleCharacterCommands = true;
    rig.engine.labels[0][11] = "Command=7";
    rig.Send("7");
    EXPECT_EQ(rig.engine.started, (std::vector<std::pair<int, int>>{{0, 11}}));

    RemoteControlRig longer;
    // Both limits are raised so that 300 characters get through to the label. The running deck
    // keeps the command pending, as otherwise there would be no label left to look at.
    longer.settings.nMaxBufferSize = 1000;
    longer.settings.nMaxCharactersInCommand = 1000;
    longer.engine.running.insert(0);
    longer.Send("1*" + std::string(300, 'x') + "#");
    EXPECT_EQ(longer.remote.PendingLabel(), std::string(CRemoteControl::kMaxLabel, 'x')) << "cut to its field";
}

} // namespace
