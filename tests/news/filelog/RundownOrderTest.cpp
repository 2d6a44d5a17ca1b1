/*
 * Drives a CFileLogFolder over a real folder of small stories and checks that three things stay in
 * step: the order it holds in memory, the bytes of the shared order file, and the rows it shows. A
 * first Refresh() normally creates the order file; a test then changes stories, the order file,
 * its ".Lock" or its ".tmp", often from a SecondProcess that plays another workstation, and
 * refreshes, re-reads or moves again. The probe collects messages and debug lines and carries the
 * tick count against which waits are measured.
 */
#include "FileLogTestSupport.h"
#include "support/TestFolder.h"

#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace
{

// Seconds since the epoch. Stories get this fixed stamp or one a little later, so no expectation
// on them hangs on when the test runs.
constexpr int64_t kTime = 1600000000;
constexpr const char* kOrderName = "$Filerun_13.014I.idx";

// The order in which a directory lists its entries is unspecified, so the expected first order
// cannot be spelled out in a test. It is taken from the same folder here, and holds only while the
// folder's entries stay as they are.
std::vector<std::string> ListedStories(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        std::string name = entry.path().filename().string();
        // The '$' check keeps the order file and its dated copies out of the list, whatever
        // IsStoryName says of them.
        if (!entry.is_directory() && CFileLogFolder::IsStoryName(name) && name[0] != '$')
        {
            // The cast to unsigned char is needed: tolower on a negative char is undefined
            // behaviour.
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            names.push_back(name);
        }
    }
    return names;
}

// Each name ends in CR LF, the last one too. The three fixture stories give 9 + 11 + 9 = 29 bytes
// in whatever order they stand; an empty list gives an empty text.
std::string OrderText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + "\r\n";
    return text;
}

struct RundownOrderTest : ::testing::Test
{
    // The declaration order matters: the engine is built from probe.Owner(), so the probe has to
    // exist before it, and the engine is destroyed before the probe and the folder.
    TestFolder folder;
    FileLogProbe probe;
    CFileLogFolder engine{probe.Owner()};

    RundownOrderTest()
    {
        // "One.txt" has a capital so that lower-casing in the first order can be seen.
        for (const char* name : {"One.txt", "two.txt", "three.rtf"})
            WriteStory(folder.Path(name), name, "00:00:10", kTime);
        // A file that must get no row: the tests count three rows, not four.
        WriteStory(folder.Path("readme.doc"), "", "", kTime);
        engine.SetFolder(folder.Dir().string());
        engine.m_bRundown = true;
    }
    std::string OrderPath() const { return folder.Path(kOrderName); }
    // The refresh of a rundown reads the order again after the index; true when the order it
    // wrote or read differs from the one before.
    bool Refresh()
    {
        // A copy, since the update changes the engine's list in place.
        const auto before = engine.m_RundownOrder;
        EXPECT_TRUE(engine.UpdateFileIndex());
        return engine.m_RundownOrder != before;
    }
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (uint64_t key : engine.GetRowKeys())
            names.push_back(engine.GetRowText(key, 0));
        return names;
    }
};

TEST_F(RundownOrderTest, FirstReadWritesTheFolderStoriesLowerCased)
{
    EXPECT_EQ(engine.GetOrderFilePath(), OrderPath());
    // Taken before the refresh, which itself adds files to the folder.
    const auto expected = ListedStories(folder.Dir());
    Refresh();
    EXPECT_EQ(ReadWhole(OrderPath()), OrderText(expected));
    EXPECT_EQ(engine.m_RundownOrder, expected);
    EXPECT_EQ(RowNames().size(), 3u);
    // The lock file stays, released; no temporary file is left.
    EXPECT_TRUE(std::filesystem::exists(OrderPath() + ".Lock"));
    EXPECT_FALSE(std::filesystem::exists(OrderPath() + ".tmp"));
    // A count of zero shows that the refresh gave back each lock it took.
    EXPECT_EQ(engine.m_nRundownLockCount, 0);
    for (const char* step : {"Delete InUse", "Updating ListCtrl window"})
        EXPECT_NE(std::find(probe.debug.begin(), probe.debug.end(),
                            std::string("CFileLogView::ReadRundownOrder ") + step + " for " + OrderPath() + "."),
                  probe.debug.end())
            << step;
}

TEST_F(RundownOrderTest, NewStoryGoesOnTopAndDeletedOneIsDropped)
{
    Refresh();
    auto order = engine.m_RundownOrder;
    WriteStory(folder.Path("Late.txt"), "Late", "", kTime + 60);
    std::filesystem::remove(folder.Path("two.txt"));
    EXPECT_TRUE(Refresh());

    order.erase(std::find(order.begin(), order.end(), "two.txt"));
    // A story merged into an existing order goes to the front with its own capitals, unlike the
    // names of the first read, which are lower-cased.
    order.insert(order.begin(), "Late.txt");
    EXPECT_EQ(engine.m_RundownOrder, order);
    EXPECT_EQ(ReadWhole(OrderPath()), OrderText(order));
    EXPECT_EQ(RowNames().front(), "Late.txt");
    // With the folder unchanged, a second refresh must settle: "Late.txt" is matched to its file
    // and not put on top again.
    EXPECT_FALSE(Refresh());
}

TEST_F(RundownOrderTest, OrderWrittenByAnotherWorkstationIsReadAgain)
{
    Refresh();
    std::vector<std::string> reversed(engine.m_RundownOrder.rbegin(), engine.m_RundownOrder.rend());
    const std::string path = OrderPath();
    // Another writer, trailing blanks and a name in other case included.
    std::string text = OrderText(reversed);
    // Two blanks go in before the first line end. The engine is expected to drop them, as the
    // order is compared below with the plain names.
    text.insert(text.find("\r\n"), "  ");
    SecondProcess writer([&] {
        // The stream is a temporary object, closed at the end of this statement, so the text is
        // complete on disk before the rename puts it in place.
        std::ofstream(path + ".tmp", std::ios::binary) << text;
        return ::rename((path + ".tmp").c_str(), path.c_str()) == 0;
    });
    ASSERT_TRUE(writer.Ok());
    writer.Release();
    EXPECT_TRUE(engine.ReReadRundownOrder());
    EXPECT_EQ(engine.m_RundownOrder, reversed);
    // A row can show the file's own capitals while the order holds the lower-cased name, hence the
    // folding before the comparison.
    std::string first = RowNames().front();
    for (char& c : first)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(first, reversed.front());
}

// A rewrite of the same length is known by its time alone.
TEST_F(RundownOrderTest, OrderRewrittenWithTheSameSizeIsReadAgain)
{
    Refresh();
    std::vector<std::string> order = engine.m_RundownOrder;
    const auto one = std::find(order.begin(), order.end(), "one.txt");
    const auto two = std::find(order.begin(), order.end(), "two.txt");
    // Both iterators are dereferenced by the swap, so the test has to stop here if either name is
    // absent.
    ASSERT_TRUE(one != order.end() && two != order.end());
    std::iter_swap(one, two);
    const uint32_t size = engine.m_nOrderFileSize;
    std::ofstream(OrderPath(), std::ios::binary | std::ios::trunc) << OrderText(order);
    // Set by hand, because two writes in quick succession could end up with the same time, and
    // then neither size nor time would tell them apart.
    SetModified(OrderPath(), kTime + 3600);
    // Guards the premise: if the sizes differed, the re-read could pass without the time being
    // looked at.
    ASSERT_EQ(std::filesystem::file_size(OrderPath()), size);
    EXPECT_TRUE(engine.ReReadRundownOrder());
    EXPECT_EQ(engine.m_RundownOrder, order);
}

TEST_F(RundownOrderTest, LockHeldByAnotherWorkstationFailsAfterThreeSeconds)
{
    Refresh();
    const auto order = engine.m_RundownOrder;
    const std::string lock = OrderPath() + ".Lock";
    SecondProcess holder([lock] { return OpenShared(lock, O_RDWR | O_CREAT, FileShare::Exclusive) >= 0; });
    ASSERT_TRUE(holder.Ok());
    // Gives the re-read something to merge, so that an unchanged order below proves it stopped at
    // the lock.
    WriteStory(folder.Path("late.txt"), "Late", "", kTime);

    const uint64_t start = probe.tick;
    EXPECT_FALSE(engine.ReReadRundownOrder());
    EXPECT_GE(probe.tick - start, CFileLogFolder::kLockWaitMs);
    // Has to be an ASSERT, since the next lines index the first message and caption.
    ASSERT_EQ(probe.messages.size(), 1u);
    EXPECT_EQ(probe.messages[0], "We are currently unable to lock the Rundown. Please try again later.");
    EXPECT_EQ(probe.captions[0], "Fatal Error");
    EXPECT_EQ(engine.m_RundownOrder, order);
    EXPECT_EQ(ReadWhole(OrderPath()), OrderText(order));

    holder.Release();
    // The same call now succeeds and merges the waiting story, so the failed attempt left nothing
    // behind that blocks a later one.
    EXPECT_TRUE(engine.ReReadRundownOrder());
    EXPECT_EQ(engine.m_RundownOrder.front(), "late.txt");
}

// An order that could not be read is no order to write over the shared one.
TEST_F(RundownOrderTest, OrderFileHeldByAnotherWorkstationIsNotOverwritten)
{
    Refresh();
    const std::string before = ReadWhole(OrderPath());
    WriteStory(folder.Path("late.txt"), "Late", "", kTime);
    const std::string path = OrderPath();
    // The order file itself is held here, not the ".Lock", so the engine can take the lock and
    // fails only at opening the order.
    SecondProcess holder([path] { return OpenShared(path, O_RDWR, FileShare::Exclusive) >= 0; });
    ASSERT_TRUE(holder.Ok());
    engine.m_RundownOrder.push_back("stale.txt"); // what the engine holds differs from the file
    const auto order = engine.m_RundownOrder;
    const uint64_t start = probe.tick;
    EXPECT_FALSE(engine.ReReadRundownOrder());
    EXPECT_GE(probe.tick - start, CFileLogFolder::kOrderWaitMs);
    holder.Release();
    EXPECT_EQ(ReadWhole(OrderPath()), before);
    EXPECT_EQ(engine.m_RundownOrder, order);
    EXPECT_FALSE(std::filesystem::exists(OrderPath() + ".tmp"));
    EXPECT_TRUE(engine.ReReadRundownOrder());
    EXPECT_EQ(engine.m_RundownOrder.front(), "late.txt");
}

TEST_F(RundownOrderTest, LockNests)
{
    // Two locks against two unlocks: the count goes 1, 2, 1, 0. The file may be let go only at 0,
    // so the other process is refused after the first unlock and succeeds after the second.
    ASSERT_TRUE(engine.LockRundown(false, true));
    ASSERT_TRUE(engine.LockRundown(true, false));
    engine.UnLockRundown();
    const std::string lock = OrderPath() + ".Lock";
    SecondProcess other([lock] { return OpenShared(lock, O_RDWR, FileShare::Exclusive) >= 0; });
    EXPECT_FALSE(other.Ok());
    other.Release();
    engine.UnLockRundown();
    SecondProcess after([lock] { return OpenShared(lock, O_RDWR, FileShare::Exclusive) >= 0; });
    EXPECT_TRUE(after.Ok());
    engine.UnLockRundown(); // without a lock: a debug line only
    EXPECT_NE(probe.debug.back().find("wasn't already locked"), std::string::npos);
}

TEST_F(RundownOrderTest, MoveSwapsTwoNamesOnceWithinTheRepeatTime)
{
    Refresh();
    const auto order = engine.m_RundownOrder;
    // With rows a, b, c and a selected, moving by +1 gives b, a, c; the selection follows the
    // story to row 1.
    engine.SetSelectedItem(0);
    engine.MoveCurrentLine(+1);
    auto moved = order;
    std::swap(moved[0], moved[1]);
    EXPECT_EQ(engine.m_RundownOrder, moved);
    EXPECT_EQ(ReadWhole(OrderPath()), OrderText(moved));
    EXPECT_EQ(engine.GetSelectedItem(), 1);
    // The next refresh falls due at the current tick, so the rows are reloaded without waiting out
    // the usual interval.
    EXPECT_EQ(engine.m_nNextAutoRefresh, probe.tick);

    // Only 50 ticks after the first move, this one is ignored. The move back further down comes at
    // least 100 ticks after the first and is carried out, so the repeat time lies above 50 and at
    // most at 100.
    probe.tick += 50;
    engine.MoveCurrentLine(+1);
    EXPECT_EQ(engine.m_RundownOrder, moved);

    // The window's timer reloads the rows in the new order; the own write is no change.
    EXPECT_FALSE(engine.ReReadRundownOrder());
    EXPECT_EQ(engine.GetSelectedItem(), 1);
    probe.tick += 50;
    engine.MoveCurrentLine(-1);
    EXPECT_EQ(engine.m_RundownOrder, order);
    EXPECT_EQ(engine.GetSelectedItem(), 0);

    // The first row cannot go up.
    probe.tick += 100;
    // The 100 ticks just added take the move past the repeat time, so only the row's place can
    // stop it. It is refused without a message and with the lock given back.
    engine.SetSelectedItem(0);
    engine.MoveCurrentLine(-1);
    EXPECT_EQ(engine.m_RundownOrder, order);
    EXPECT_EQ(engine.m_nRundownLockCount, 0);
    EXPECT_TRUE(probe.messages.empty());
}

TEST_F(RundownOrderTest, MoveAfterAnotherWorkstationChangedTheOrderIsRefused)
{
    Refresh();
    std::vector<std::string> reversed(engine.m_RundownOrder.rbegin(), engine.m_RundownOrder.rend());
    const std::string path = OrderPath();
    SecondProcess writer([&] {
        // The extra line end adds a blank line, which must not become an empty name in the order.
        std::ofstream(path + ".tmp", std::ios::binary) << OrderText(reversed) << "\r\n";
        return ::rename((path + ".tmp").c_str(), path.c_str()) == 0;
    });
    writer.Release();
    // Row 0 is chosen from the order the engine still holds. In the new order that row is another
    // story, so carrying the move out would shift the wrong one.
    engine.SetSelectedItem(0);
    engine.MoveCurrentLine(+1);
    ASSERT_EQ(probe.messages.size(), 1u);
    EXPECT_EQ(probe.messages[0], "The rundown has changed. Please redo your operation with the new rundown.");
    EXPECT_EQ(probe.captions[0], "Rundown Change");
    EXPECT_TRUE(engine.m_bRefreshRequested);
    EXPECT_EQ(engine.m_RundownOrder, reversed);
}

TEST_F(RundownOrderTest, OrphanedTemporaryBecomesTheOrderWhenTheOrderFileIsMissing)
{
    const std::vector<std::string> saved = {"three.rtf", "one.txt", "two.txt"};
    // No Refresh() has run yet, so there is no order file; that is the condition under which the
    // ".tmp" is taken over.
    const std::string temporary = OrderPath() + ".tmp";
    std::ofstream(temporary, std::ios::binary) << OrderText(saved);
    SetModified(temporary, kTime);
    Refresh();
    EXPECT_EQ(engine.m_RundownOrder, saved);
    EXPECT_EQ(ReadWhole(OrderPath()), OrderText(saved));
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST_F(RundownOrderTest, TemporaryLeftBehindIsReplacedAfterTheWait)
{
    Refresh();
    const std::string temporary = OrderPath() + ".tmp";
    // A writer that died between its write and its rename: nobody holds its ".tmp".
    std::ofstream(temporary) << "half an order";
    const uint64_t start = probe.tick;
    ASSERT_TRUE(engine.SaveRundownOrder());
    EXPECT_GE(probe.tick - start, CFileLogFolder::kOrderWaitMs);
    EXPECT_EQ(ReadWhole(OrderPath()), OrderText(engine.m_RundownOrder));
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

// A writer that is only slow keeps its ".tmp" past the wait: it is left alone and nothing is
// written; the merged order that could not be written goes out with the next read.
TEST_F(RundownOrderTest, TemporaryHeldByALiveWriterIsLeftAndTheOrderWrittenLater)
{
    Refresh();
    const std::string before = ReadWhole(OrderPath());
    const std::string temporary = OrderPath() + ".tmp";
    SecondProcess writer([&] { return OpenShared(temporary, O_RDWR | O_CREAT, FileShare::Exclusive) >= 0; });
    ASSERT_TRUE(writer.Ok());
    WriteStory(folder.Path("late.txt"), "Late", "", kTime + 60);
    // The result speaks of the order in memory, which has gained "late.txt", even though the file
    // could not be written.
    EXPECT_TRUE(Refresh());
    EXPECT_EQ(engine.m_RundownOrder.front(), "late.txt");
    EXPECT_EQ(ReadWhole(OrderPath()), before);
    EXPECT_TRUE(std::filesystem::exists(temporary));

    writer.Release();
    std::filesystem::remove(temporary);
    // False although this call writes the file: the order in memory was already the merged one and
    // does not change.
    EXPECT_FALSE(engine.ReReadRundownOrder());
    EXPECT_EQ(ReadWhole(OrderPath()), OrderText(engine.m_RundownOrder));
}

// A move whose re-read could not open the order file moves nothing and writes nothing.
TEST_F(RundownOrderTest, MoveWithAnOrderThatCannotBeReadChangesNothing)
{
    Refresh();
    const auto order = engine.m_RundownOrder;
    const std::string before = ReadWhole(OrderPath());
    const std::string path = OrderPath();
    SecondProcess holder([path] { return OpenShared(path, O_RDWR, FileShare::Exclusive) >= 0; });
    ASSERT_TRUE(holder.Ok());
    // The re-read inside the move fails on the held file, so list, file and selection must all
    // stay as they were.
    engine.SetSelectedItem(0);
    engine.MoveCurrentLine(+1);
    holder.Release();
    EXPECT_EQ(engine.m_RundownOrder, order);
    EXPECT_EQ(ReadWhole(OrderPath()), before);
    EXPECT_EQ(engine.GetSelectedItem(), 0);
}

TEST_F(RundownOrderTest, SavesNeedRowsAndTheDatedCopyKeepsTheOrderFileStatus)
{
    // Nothing has been read yet, so there are no rows. Refusing to save then keeps an empty list
    // from replacing a shared order.
    EXPECT_FALSE(engine.SaveRundownOrder());
    EXPECT_FALSE(engine.SaveDatedCopy(kTime));
    EXPECT_FALSE(std::filesystem::exists(OrderPath()));

    Refresh();
    const uint32_t size = engine.m_nOrderFileSize;
    const int64_t time = engine.m_OrderFileTime;
    // Makes the copy differ from the order file: 29 + 11 = 40 bytes. Were the copy's size recorded
    // as the order file's, the check below would fail, and the next re-read would take the
    // unchanged order file for a changed one.
    engine.m_RundownOrder.push_back("extra.txt");
    ASSERT_TRUE(engine.SaveDatedCopy(kTime));
    // The copy's name is in local time, so the expected one is worked out here and holds in any
    // time zone. tm_year counts from 1900 and tm_mon from 0.
    std::tm local{};
    std::time_t when = kTime;
    ::localtime_r(&when, &local);
    char name[64];
    std::snprintf(name, sizeof name, "$Filerun_%04d_%02d_%02d__%02d_%02d_%02d.idx", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    EXPECT_EQ(CFileLogFolder::DatedCopyName(kTime), name);
    EXPECT_EQ(ReadWhole(folder.Path(name)), OrderText(engine.m_RundownOrder));
    EXPECT_EQ(engine.m_nOrderFileSize, size);
    EXPECT_EQ(engine.m_OrderFileTime, time);
}

// The lock file replaced by another workstation between our open and our check: the file we
// hold is one nobody else opens, so it is let go and the lock taken on the file now at the path.
TEST_F(RundownOrderTest, LockOnAReplacedLockFileIsTakenAgain)
{
    const std::string lockPath = OrderPath() + ".Lock";
    // Counts the calls of the hook, so that only the first open has its file swapped; swapping on
    // each one would never let the lock succeed.
    int opens = 0;
    FileLogOwner owner = probe.Owner();
    owner.LockFileOpened = [&](const std::string& path) {
        if (++opens > 1)
            return;
        // Removing and creating again leaves a new file under the same name, while the engine's
        // open descriptor still refers to the removed one. A lock on that would keep nobody out.
        std::filesystem::remove(path);
        std::ofstream(path) << "";
    };
    // A second engine is needed because the fixture's was built from an owner without this hook.
    CFileLogFolder view(owner);
    view.SetFolder(folder.Dir().string());
    const uint64_t start = probe.tick;

    ASSERT_TRUE(view.LockRundown(false, true));
    EXPECT_EQ(opens, 2);
    // Exactly one retry pause: the first attempt is given up, the second succeeds, well before any
    // message to the user.
    EXPECT_EQ(probe.tick - start, CFileLogFolder::kLockRetryMs);
    const auto failed = std::count_if(probe.debug.begin(), probe.debug.end(), [](const std::string& line) {
        return line.find("LockRundown Lock of Rundown file failed") != std::string::npos;
    });
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(probe.messages.empty());
    // The lock is held on the file at the path: another workstation cannot take it.
    SecondProcess other([lockPath] { return OpenShared(lockPath, O_RDWR, FileShare::Exclusive) < 0; });
    EXPECT_TRUE(other.Ok());
    other.Release();
    view.UnLockRundown();
    SecondProcess after([lockPath] { return OpenShared(lockPath, O_RDWR, FileShare::Exclusive) >= 0; });
    EXPECT_TRUE(after.Ok());
}

} // namespace
