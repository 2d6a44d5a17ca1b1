// Which folders a soak run may clear for its home: only what a run made, or nothing at all.
#include "SoakPlan.h"
#include "support/TestFolder.h"

#include "shell/startup/DemoHome.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace soak
{
namespace
{

namespace fs = std::filesystem;

// The files below a folder, to see that nothing went.
int FileCount(const fs::path& folder)
{
    int nFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        nFiles += entry.is_regular_file() ? 1 : 0;
    return nFiles;
}

TEST(SoakHome, MayBeClearedOnlyWhenAbsentEmptyOrAnEarlierRunsHome)
{
    const struct
    {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool bMay;
    } cases[] = {
        {"absent", [](const fs::path&) {}, true},
        {"empty", [](const fs::path& home) { fs::create_directories(home); }, true},
        // Killed while laying out: the journal is there, empty, beside part of the station.
        {"earlier soak run",
         [](const fs::path& home) {
             ASSERT_TRUE(DemoHome::LayOut(home.string() + "/"));
             TestFolder::Write((home / kJournalFile).string(), "");
         },
         true},
        {"other files",
         [](const fs::path& home) {
             fs::create_directories(home);
             TestFolder::Write((home / "notes.txt").string(), "mine");
         },
         false},
        {"a station's home", [](const fs::path& home) { ASSERT_TRUE(DemoHome::LayOut(home.string() + "/")); }, false},
        {"a file", [](const fs::path& home) { TestFolder::Write(home.string(), "mine"); }, false},
    };
    TestFolder folder;
    int nCase = 0;
    for (const auto& test : cases)
    {
        const fs::path home = folder.Dir() / std::to_string(nCase++);
        test.make(home);
        std::string why;
        EXPECT_EQ(MayClearHome(home.string() + "/", why), test.bMay) << test.name << ": " << why;
        EXPECT_EQ(why.empty(), test.bMay) << test.name << ": a refusal says why";
    }
}

// The driver refuses a station's home before it touches it: a message naming the folder, a
// non-zero end, and every file still there.
TEST(SoakHome, TheDriverLeavesAStationsHomeAsItIs)
{
    TestFolder folder;
    const std::string home = folder.Path("station/");
    ASSERT_TRUE(DemoHome::LayOut(home));
    const int nFiles = FileCount(home);
    const std::string errors = folder.Path("errors.txt");
    const int status = std::system((std::string(SOAK_PATH) + " --hours 1 --decks 1 --home '" + home + "' 2>'" + errors + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    const std::string message = TestFolder::Read(errors);
    EXPECT_NE(message.find(home), std::string::npos) << message;
    EXPECT_NE(message.find("no soak-journal.txt"), std::string::npos) << message;
    EXPECT_EQ(FileCount(home), nFiles);
}

} // namespace
} // namespace soak
