#include "library/FolderEntries.h"

#include "support/TestFolder.h"
#include "support/ThreadCount.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr size_t kBatch = CFolderEntries::kBatchEntries;

// What a listing gives of one entry, comparable as a whole.
struct LISTED
{
    std::string name;
    bool bDirectory;
    bool bReadOnly;
    bool bHidden;
    int64_t modified;
    uint32_t nanoseconds;
    uint64_t size;
    bool operator==(const LISTED&) const = default;
};

void PrintTo(const LISTED& item, std::ostream* out)
{
    *out << item.name << (item.bDirectory ? " dir" : "") << (item.bReadOnly ? " ro" : "")
         << (item.bHidden ? " hidden" : "") << " " << item.modified << "." << item.nanoseconds << " " << item.size;
}

LISTED Listed(const FOLDER_ENTRY& entry)
{
    return {entry.name,
            entry.bDirectory,
            entry.bReadOnly,
            entry.bHidden,
            entry.modified.GetTime(),
            entry.modifiedNanoseconds,
            entry.size};
}

std::vector<LISTED> List(const std::string& folder)
{
    std::vector<LISTED> listed;
    CFolderEntries listing(folder);
    FOLDER_ENTRY entry;
    while (listing.Next(entry))
        listed.push_back(Listed(entry));
    EXPECT_FALSE(listing.Failed());
    return listed;
}

// The same folder read one entry after the other with readdir and a status each.
std::vector<LISTED> ListPlainly(const std::string& folder)
{
    std::vector<LISTED> listed;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* item = ::readdir(dir))
    {
        const std::string name = item->d_name;
        struct stat status{};
        if (name == "." || name == ".." || ::fstatat(::dirfd(dir), name.c_str(), &status, 0) != 0)
            continue;
        listed.push_back({name, S_ISDIR(status.st_mode), (status.st_mode & S_IWUSR) == 0, name[0] == '.',
                          static_cast<int64_t>(status.st_mtim.tv_sec), static_cast<uint32_t>(status.st_mtim.tv_nsec),
                          static_cast<uint64_t>(status.st_size)});
    }
    ::closedir(dir);
    return listed;
}

// Files of different sizes and times, with a few folders, read-only and hidden ones among them.
void Fill(const TestFolder& folder, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        std::string name =
            (i % 97 == 5 ? "." : "") + std::string("cut") + std::to_string(i) + (i % 50 == 7 ? "/" : ".wav");
        const std::string path = folder.Path(name);
        if (name.back() != '/')
            TestFolder::Write(path, std::string(i % 300, 'x'));
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {1600000000 + static_cast<time_t>(i) * 37, static_cast<long>(i * 7919)}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        if (i % 13 == 3)
            ::chmod(path.c_str(), 0444);
    }
}
} // namespace

// Folders smaller than a batch, of exactly one, and of several with a part batch at the end.
TEST(FolderEntriesTest, ListsWhatAPlainReadOfEachStatusGivesInTheFoldersOrder)
{
    for (const size_t count : {size_t{0}, size_t{40}, kBatch, 2 * kBatch + 300})
    {
        SCOPED_TRACE(count);
        TestFolder folder;
        Fill(folder, count);
        const std::string path = folder.Dir().string() + "/";
        const std::vector<LISTED> listed = List(path);
        EXPECT_EQ(listed.size(), count);
        EXPECT_EQ(listed, ListPlainly(path));
        if (count < 100)
            continue;
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const LISTED& item) { return item.bDirectory; }));
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const LISTED& item) { return item.bHidden; }));
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const LISTED& item) { return item.bReadOnly; }));
    }
}

// Entries taken after the first are removed: those whose statuses were not yet taken are gone.
TEST(FolderEntriesTest, EntriesRemovedWhileListedArePassedOver)
{
    for (const size_t count : {size_t{30}, 3 * kBatch})
    {
        SCOPED_TRACE(count);
        TestFolder folder;
        Fill(folder, count);
        CFolderEntries listing(folder.Dir().string());
        FOLDER_ENTRY first;
        ASSERT_TRUE(listing.Next(first));
        for (const auto& item : std::filesystem::directory_iterator(folder.Dir()))
            if (item.path().filename() != first.name)
                std::filesystem::remove(item.path());
        size_t after = 0;
        FOLDER_ENTRY entry;
        while (listing.Next(entry))
            ++after;
        EXPECT_FALSE(listing.Failed());
        // A small folder reads each status as it hands the entry out; a large one a batch ahead.
        EXPECT_LT(after, count < kBatch ? size_t{1} : kBatch);
    }
}

// A listing dropped at any point leaves no thread behind, and the entries it gave were whole.
TEST(FolderEntriesTest, AListingStoppedAnywhereLeavesNoThreadBehind)
{
    TestFolder folder;
    Fill(folder, 2 * kBatch + 10);
    const std::string path = folder.Dir().string() + "/";
    const std::vector<LISTED> all = ListPlainly(path);
    const size_t threads = ThreadCount();
    for (const size_t taken : {size_t{0}, size_t{1}, kBatch - 1, kBatch, kBatch + 1, 2 * kBatch + 5})
    {
        SCOPED_TRACE(taken);
        {
            CFolderEntries listing(path);
            FOLDER_ENTRY entry;
            for (size_t i = 0; i < taken; ++i)
            {
                ASSERT_TRUE(listing.Next(entry));
                ASSERT_EQ(Listed(entry), all[i]);
            }
            // The open folder serves the caller between two entries.
            const int fd = ::openat(listing.FolderFd(), all[0].name.c_str(), O_RDONLY);
            EXPECT_GE(fd, 0);
            ::close(fd);
        }
        EXPECT_EQ(ThreadCount(), threads);
    }
}

TEST(FolderEntriesTest, AFolderThatCannotBeOpenedFails)
{
    TestFolder folder;
    const std::string file = folder.Path("plain.wav");
    TestFolder::Write(file, "x");
    for (const std::string& path : {file, folder.Dir().string() + "/missing/"})
    {
        SCOPED_TRACE(path);
        CFolderEntries listing(path);
        FOLDER_ENTRY entry;
        EXPECT_FALSE(listing.Next(entry));
        EXPECT_TRUE(listing.Failed());
        EXPECT_EQ(listing.FolderFd(), -1);
    }
}

TEST(FolderEntriesTest, AFolderThatCannotBeReadFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not hold for root";
    TestFolder folder;
    const std::string locked = folder.Path("locked/");
    TestFolder::Write(locked + "cut.wav", "x");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_exec);
    CFolderEntries listing(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    FOLDER_ENTRY entry;
    EXPECT_FALSE(listing.Next(entry));
    EXPECT_TRUE(listing.Failed());
}

// The folder goes through the path mapping: '\' separators and another letter case find it.
TEST(FolderEntriesTest, TheFolderGoesThroughThePathMapping)
{
    TestFolder folder;
    const std::string sub = folder.Path("Cuts/");
    TestFolder::Write(sub + "one.wav", "abc");
    const std::string mapped = folder.Dir().string() + "\\CUTS\\";
    const std::vector<LISTED> listed = List(mapped);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "one.wav");
    EXPECT_EQ(listed[0].size, 3u);
}
