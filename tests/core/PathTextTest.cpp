/*
 * Tests the path text helpers, the comparison without case, the copying of file contents and the
 * read-only attribute. The path and comparison tests work on text alone, while the others use
 * files in a TestFolder and look at what is left on disk.
 */
#include "core/FileAttributes.h"
#include "core/PathText.h"
#include "platform/CFile.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

TEST(PathTextTest, SeparatorsNamesAndTitles)
{
    struct Case
    {
        const char* path;
        const char* appended;
        const char* removed;
        const char* name;
        const char* title;
    };
    // Both slashes count as separators, but the one appended is "/", even after a backslash path,
    // and only if the path does not end in a separator already. A path that ends in one has no
    // name. The title loses just the last extension, so "a.b.wav" gives "a.b", and a name that is
    // only ".wav" stays whole.
    const Case cases[] = {
        {"C:\\Audio", "C:\\Audio/", "C:\\Audio", "Audio", "Audio"},
        {"C:\\Audio\\", "C:\\Audio\\", "C:\\Audio", "", ""},
        {"C:\\Audio\\Jingles\\id.wav", "C:\\Audio\\Jingles\\id.wav/", "C:\\Audio\\Jingles\\id.wav", "id.wav", "id"},
        {"/srv/audio/", "/srv/audio/", "/srv/audio", "", ""},
        {"/srv/audio/a.b.wav", "/srv/audio/a.b.wav/", "/srv/audio/a.b.wav", "a.b.wav", "a.b"},
        {"mixed/dir\\x.mp3", "mixed/dir\\x.mp3/", "mixed/dir\\x.mp3", "x.mp3", "x"},
        {".wav", ".wav/", ".wav", ".wav", ".wav"},
        {"/id.wav", "/id.wav/", "/id.wav", "id.wav", "id"},
        {"", "/", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AppendBackslash(c.path), c.appended);
        EXPECT_EQ(RemoveTrailingBackslash(c.path), c.removed);
        EXPECT_EQ(GetFileNameFromPath(c.path), c.name);
        EXPECT_EQ(GetFileTitleFromPath(c.path), c.title);
    }
}

TEST(PathTextTest, CompareNoCaseOrdersAsciiLettersTogether)
{
    EXPECT_EQ(CompareNoCase("Music", "mUSIC"), 0);
    // By plain byte values "B" (66) would come before "a" (97).
    EXPECT_LT(CompareNoCase("alpha", "Beta"), 0);
    EXPECT_GT(CompareNoCase("beta", "Alpha"), 0);
    EXPECT_LT(CompareNoCase("Rock", "rock2"), 0);
}

namespace
{
// Records the size of every read, so that the block rhythm of a copy shows.
class CountingFile : public CFile
{
public:
    unsigned Read(void* buffer, unsigned count) override
    {
        const unsigned got = CFile::Read(buffer, count);
        // The size got is kept, not the size asked for, so the read at the end of the file shows
        // as 0.
        reads.push_back(got);
        return got;
    }
    std::vector<unsigned> reads;
};
} // namespace

TEST(FileAttributesTest, CopyFileContentsCopiesInFullBlocksUntilAShortRead)
{
    TestFolder folder;
    std::string bytes(65536, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    TestFolder::Write(folder.Path("src.bin"), bytes);

    CountingFile source;
    CFile destination;
    ASSERT_TRUE(source.Open(folder.Path("src.bin"), CFile::modeRead));
    ASSERT_TRUE(destination.Open(folder.Path("dst.bin"), CFile::modeCreate | CFile::modeWrite));
    EXPECT_TRUE(CopyFileContents(source, destination));

    // 65536 bytes are exactly two blocks of 32768, so neither read is short and a third one is
    // needed to find the end.
    EXPECT_EQ(source.reads, (std::vector<unsigned>{32768, 32768, 0}));
    EXPECT_FALSE(source.IsOpen());
    EXPECT_FALSE(destination.IsOpen());
    EXPECT_EQ(TestFolder::Read(folder.Path("dst.bin")), bytes);
}

TEST(FileAttributesTest, ReadOnlyAttributeFollowsTheOwnersWritePermissionAndTouchesTheFile)
{
    TestFolder folder;
    const std::string path = folder.Path("cut.wav");
    TestFolder::Write(path, "RIFF");
    // Two days back, so that the new time is later however coarse the file system's clock is.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(path, old);

    EXPECT_FALSE(IsReadOnlyFile(path));
    SetReadOnlyFile(path, true);
    EXPECT_TRUE(IsReadOnlyFile(path));
    EXPECT_GT(std::filesystem::last_write_time(path), old);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);

    SetReadOnlyFile(path, false);
    EXPECT_FALSE(IsReadOnlyFile(path));

    const std::string missing = folder.Path("missing.wav");
    // Setting the attribute on a missing file must do nothing, and above all not create it.
    SetReadOnlyFile(missing, true);
    EXPECT_FALSE(IsReadOnlyFile(missing));
    EXPECT_FALSE(std::filesystem::exists(missing));
}
