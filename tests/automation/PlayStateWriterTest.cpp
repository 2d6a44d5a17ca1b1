// The play-state writer on a real temporary folder: what follows a state to the disk, and a
// hand-over's own state write.
#include "automation/playlist/CPlayStateWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>

namespace
{

class PlayStateWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("playstatewriter-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        // A folder where the file goes: the state cannot be written until it is taken away.
        std::filesystem::create_directories(StatePath());
    }
    void TearDown() override
    {
        CPlayStateWriter::HoldBeforeEachWrite({});
        std::filesystem::remove_all(m_folder);
    }
    std::string StatePath() const { return (m_folder / "WinPlayState0.DAT").string(); }
    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path m_folder;
};

} // namespace

// An as-run entry on a writer of its own waits for its deck's state: when the state's write fails
// once and its retry succeeds, the entry goes out after the state is on disk; when the state can
// never be written, the entry goes out after the one retry all the same. So too when a newer state
// for the same file took the place of the entry's state before the writer came to it.
TEST_F(PlayStateWriterTest, AnEntryBehindAFailedStateWaitsForOneRetryOfItWhateverItsOutcome)
{
    struct CASE
    {
        const char* name;
        bool bWritableOnRetry;
        bool bReplacedBeforeWritten;
    };
    for (const CASE& test : {CASE{"passing failure", true, false}, CASE{"lasting failure", false, false},
                             CASE{"passing failure of a newer state", true, true},
                             CASE{"lasting failure of a newer state", false, true}})
    {
        SCOPED_TRACE(test.name);
        std::filesystem::create_directories(StatePath());
        const std::string otherPath = (m_folder / "WinPlayState1.DAT").string();
        const auto pTries = std::make_shared<std::atomic<int>>(0);
        std::promise<void> opened;
        CPlayStateWriter::HoldBeforeEachWrite(
            [pTries, statePath = StatePath(), otherPath, gate = opened.get_future().share(),
             bFree = test.bWritableOnRetry](const std::string& path) {
                // Another deck's state holds the writer until the states are queued.
                if (path == otherPath)
                    gate.wait();
                // The first try has failed: the disk is free again before the retry.
                if (path == statePath && ++*pTries == 2 && bFree)
                    std::filesystem::remove(path);
            });
        std::string stateWhenLogged = "not logged";
        {
            CPlayStateWriter states;
            CPlayStateWriter asRun;
            if (test.bReplacedBeforeWritten)
                states.Write(otherPath, "deck 2");
            const uint64_t nState =
                states.Write(StatePath(), test.bReplacedBeforeWritten ? "CUT1 not started" : "CUT1 started");
            if (test.bReplacedBeforeWritten)
                states.Write(StatePath(), "CUT1 started");
            opened.set_value();
            asRun.Then([&] {
                states.WaitFor(nState);
                stateWhenLogged = std::filesystem::is_regular_file(StatePath()) ? Read(StatePath()) : "none";
            });
            asRun.Wait();
            EXPECT_GE(pTries->load(), 2) << "the state was tried again before the entry";
        }
        EXPECT_EQ(stateWhenLogged, test.bWritableOnRetry ? "CUT1 started" : "none");
        CPlayStateWriter::HoldBeforeEachWrite({});
        std::filesystem::remove_all(StatePath());
        std::filesystem::remove_all(otherPath);
    }
}

// A hand-over writes the state file itself: an older state for that file that could not be
// written is not tried again after it, which would put the deck back on the old playlist. A
// hand-over that wrote no state (its prepared file gone) leaves the older one to be tried again:
// the as-run entry that waits for it comes only once it is on disk, never over the state before.
TEST_F(PlayStateWriterTest, AHandOverTakesThePlaceOfAnOlderStateNotYetWrittenOnlyOnceItWroteItsOwn)
{
    struct CASE
    {
        const char* name;
        bool bHandOverWrites;
        const char* state;
    };
    for (const CASE& test : {CASE{"the hand-over writes its state", true, "hand-over to the new playlist"},
                             CASE{"the hand-over writes none", false, "old playlist, line 40"}})
    {
        SCOPED_TRACE(test.name);
        std::filesystem::create_directories(StatePath());
        std::string stateWhenLogged = "not logged";
        {
            CPlayStateWriter states;
            CPlayStateWriter asRun;
            const uint64_t nState = states.Write(StatePath(), "old playlist, line 40");
            states.Then(
                [path = StatePath(), bWrites = test.bHandOverWrites] {
                    // The disk takes the file again from here on.
                    std::filesystem::remove(path);
                    if (bWrites)
                        std::ofstream(path, std::ios::binary) << "hand-over to the new playlist";
                    return bWrites;
                },
                StatePath());
            asRun.Then([&] {
                states.WaitFor(nState);
                stateWhenLogged = std::filesystem::is_regular_file(StatePath()) ? Read(StatePath()) : "none";
            });
            // Later writes retry what is still unwritten before them.
            states.Write((m_folder / "WinPlayState1.DAT").string(), "deck 2");
            states.Write((m_folder / "WinPlayState2.DAT").string(), "deck 3");
            states.Wait();
            asRun.Wait();
        }
        EXPECT_EQ(Read(StatePath()), test.state);
        EXPECT_EQ(stateWhenLogged, test.state);
        std::filesystem::remove_all(StatePath());
    }
}
