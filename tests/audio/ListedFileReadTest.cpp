#include "MetadataTestFiles.h"

#include "audio/CAudioFileHeader.h"
#include "audio/FileReadWindow.h"
#include "audio/ListedFile.h"
#include "audio/MetadataFiles.h"
#include "platform/CFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace
{
std::string BlockWithTitle(const std::string& title)
{
    CAudioFileHeader header;
    header.Description = title;
    header.Category = "Music";
    header.IntroTime = "5.5";
    return header.GetTaggedText();
}

// Everything a header read leaves that the metadata cache and the indexes take from it.
struct READ_RESULT
{
    bool bResult = false;
    bool bSourceFound = false;
    std::vector<uint8_t> record;
    int64_t fileDate = 0;
    int64_t fileSize = 0;
    int64_t metaFileTime = 0;
    int64_t lengthMs = 0;
    int32_t sampleRate = 0;
    bool bCompressed = false;
    uint16_t formatTag = 0;

    bool operator==(const READ_RESULT&) const = default;
};

READ_RESULT ResultOf(CAudioFileHeader& header, bool bResult)
{
    READ_RESULT result;
    result.bResult = bResult;
    result.bSourceFound = header.SourceFound;
    // Two reads of two copies differ in their paths and in the second of their checks.
    header.Path.clear();
    header.LastChecked = CTime();
    RecordBuffer buffer(1 << 20);
    int position = 0;
    header.ToCacheRecord(buffer, position);
    result.record.assign(buffer.begin(), buffer.begin() + position);
    result.fileDate = header.FileDate.GetTime();
    result.fileSize = header.FileSize;
    result.metaFileTime = header.MetaFileTime.GetTime();
    result.lengthMs = header.LengthInMS;
    result.sampleRate = header.SampleRate;
    result.bCompressed = header.IsCompressed;
    result.formatTag = header.Format.wfx.wFormatTag;
    return result;
}

class ListedFileReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folderFd = ::open(folder.Dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(m_folderFd, 0);
    }
    void TearDown() override { ::close(m_folderFd); }

    // The file as a listing of its folder sees it now.
    std::unique_ptr<CListedFile> List(const std::string& name)
    {
        struct stat status{};
        EXPECT_EQ(::fstatat(m_folderFd, name.c_str(), &status, 0), 0) << name;
        return std::make_unique<CListedFile>(folder.Path(name), m_folderFd, name, static_cast<uint64_t>(status.st_size),
                                             status.st_mtim.tv_sec, static_cast<uint32_t>(status.st_mtim.tv_nsec));
    }

    READ_RESULT ReadUsual(const std::string& name)
    {
        CAudioFileHeader header;
        header.Description = "stale";
        const bool bResult = header.Read(folder.Path(name), settings);
        return ResultOf(header, bResult);
    }

    // The read of a file listed before change() ran.
    READ_RESULT ReadListed(const std::string& name, const std::function<void()>& change = {})
    {
        const auto listed = List(name);
        if (change)
            change();
        CAudioFileHeader header;
        header.Description = "stale";
        const bool bResult = header.Read(folder.Path(name), settings);
        return ResultOf(header, bResult);
    }

    // Two copies of the bytes with one modification time, an hour back.
    void WriteTwins(const std::string& bytes)
    {
        for (const char* name : {"usual.wav", "listed.wav"})
        {
            WriteFileBytes(folder.Path(name), bytes);
            std::filesystem::last_write_time(folder.Path(name), m_twinTime);
        }
    }

    AudioTestFolder folder;
    AUDIO_METADATA_SETTINGS settings;
    int m_folderFd = -1;
    const std::filesystem::file_time_type m_twinTime = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
};
} // namespace

// A file read as its listing saw it gives the header that the usual read of the same bytes gives.
TEST_F(ListedFileReadTest, AListedReadHoldsWhatTheUsualReadHolds)
{
    const std::string block = InfoList(BlockWithTitle("Listed"));
    const std::string cart = Chunk("cart", FieldBody(2048, '\0', {{4, "Cart Title"}}));
    const struct
    {
        const char* name;
        std::string bytes;
        bool bCartChunks;
    } cases[] = {
        {"tagged block after the data", PcmWave(2, 44100, 16, 4000, "", block), false},
        {"tagged block past the first read", PcmWave(1, 8000, 8, CFileReadWindow::kSize + 3000, "", block), false},
        {"cart chunk written back as a tagged block", PcmWave(1, 1000, 8, 1000, cart, ""), true},
        {"no tagged block", PcmWave(1, 22050, 16, 600), false},
        {"no data chunk", RiffWave(Chunk("fmt ", PcmFormatBody(1, 8000, 8))), false},
        {"not a RIFF file", std::string("RIFX0000WAVEfmt "), false},
        {"empty file", std::string(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings.bLookForCartChunk = c.bCartChunks;
        WriteTwins(c.bytes);
        READ_RESULT usual = ReadUsual("usual.wav");
        READ_RESULT listed = ReadListed("listed.wav");
        EXPECT_EQ(ReadFileBytes(folder.Path("listed.wav")), ReadFileBytes(folder.Path("usual.wav")));
        if (c.bCartChunks)
        {
            // A file written back takes the time of its writing, which differs between the copies.
            EXPECT_EQ(listed.metaFileTime, QueryFileStatus(folder.Path("listed.wav")).time.GetTime());
            listed.metaFileTime = usual.metaFileTime = 0;
        }
        EXPECT_EQ(listed, usual);
    }
}

// A file written, replaced or removed between its listing and its read is read as it is now,
// never as the listing saw it: the same header as a usual read of the file afterwards.
TEST_F(ListedFileReadTest, AFileChangedSinceItsListingIsReadAgain)
{
    const std::string before = PcmWave(2, 44100, 16, 4000, "", InfoList(BlockWithTitle("Before")));
    const std::string after = PcmWave(2, 44100, 16, 4000, "", InfoList(BlockWithTitle("AfterX")));
    ASSERT_EQ(before.size(), after.size());
    const std::string path = folder.Path("cut.wav");
    const auto listedTime = std::chrono::floor<std::chrono::seconds>(m_twinTime);
    const struct
    {
        const char* name;
        std::function<void()> change;
        const char* description;
    } cases[] = {
        {"rewritten longer", [&] { WriteFileBytes(path, after + std::string(10, '\0')); }, "AfterX"},
        {"same size, a second later",
         [&] {
             WriteFileBytes(path, after);
             std::filesystem::last_write_time(path, listedTime + std::chrono::seconds(1));
         },
         "AfterX"},
        {"same size, same second, later within it",
         [&] {
             WriteFileBytes(path, after);
             std::filesystem::last_write_time(path, listedTime + std::chrono::milliseconds(1));
         },
         "AfterX"},
        {"removed", [&] { std::filesystem::remove(path); }, ""},
        {"replaced by a folder",
         [&] {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        WriteFileBytes(path, before);
        std::filesystem::last_write_time(path, listedTime);
        CAudioFileHeader header;
        const auto listed = List("cut.wav");
        c.change();
        const bool bResult = header.Read(path, settings);
        EXPECT_EQ(header.Description, c.description);
        const READ_RESULT result = ResultOf(header, bResult);
        EXPECT_EQ(result, ReadUsual("cut.wav"));
        EXPECT_EQ(result.fileSize, QueryFileStatus(path).size);
    }
}

// The listed read takes no share marks, yet an open that denies reading keeps it out as it keeps
// out the usual read; one that only writes does not.
TEST_F(ListedFileReadTest, AnOpenThatDeniesReadingKeepsTheListedReadOut)
{
    WriteTwins(PcmWave(1, 8000, 8, 800, "", InfoList(BlockWithTitle("Held"))));
    const struct
    {
        const char* name;
        unsigned flags;
        bool bRead;
    } cases[] = {
        {"exclusive", CFile::modeRead | CFile::shareExclusive, false},
        {"denies reading", CFile::modeRead | CFile::shareDenyRead, false},
        {"writes, denies nothing", CFile::modeReadWrite | CFile::shareDenyNone, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFile usualHolder;
        CFile listedHolder;
        ASSERT_TRUE(usualHolder.Open(folder.Path("usual.wav"), c.flags));
        ASSERT_TRUE(listedHolder.Open(folder.Path("listed.wav"), c.flags));
        const READ_RESULT usual = ReadUsual("usual.wav");
        const READ_RESULT listed = ReadListed("listed.wav");
        EXPECT_EQ(listed.bSourceFound, c.bRead);
        EXPECT_EQ(listed, usual);
    }
}

// The listed read opens the name inside the folder the listing holds open, without the path: a
// folder renamed meanwhile still gives the listed file, which has not changed.
TEST_F(ListedFileReadTest, TheListedReadOpensTheNameInsideTheListedFolder)
{
    const std::string sub = folder.Path("sub");
    std::filesystem::create_directories(sub);
    const std::string path = sub + "/cut.wav";
    WriteFileBytes(path, PcmWave(1, 8000, 8, 800, "", InfoList(BlockWithTitle("Inside"))));
    const int subFd = ::open(sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(subFd, 0);
    struct stat status{};
    ASSERT_EQ(::fstatat(subFd, "cut.wav", &status, 0), 0);
    {
        const CListedFile listed(path, subFd, "cut.wav", static_cast<uint64_t>(status.st_size), status.st_mtim.tv_sec,
                                 static_cast<uint32_t>(status.st_mtim.tv_nsec));
        std::filesystem::rename(sub, folder.Path("moved"));
        CAudioFileHeader header;
        EXPECT_TRUE(header.Read(path, settings));
        EXPECT_EQ(header.Description, "Inside");
        EXPECT_EQ(header.FileSize, status.st_size);
    }
    ::close(subFd);
    CAudioFileHeader after;
    EXPECT_FALSE(after.Read(path, settings)) << "the listing is over";
    EXPECT_FALSE(after.SourceFound);
}
