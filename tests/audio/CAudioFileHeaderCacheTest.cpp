#include "MetadataTestFiles.h"

#include "audio/CAudioFileHeaderCache.h"
#include "core/settings/CIniCache.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
constexpr int64_t kAge = 30000;

class HeaderCacheTest : public ::testing::Test
{
protected:
    HeaderCacheTest()
    {
        ini.m_strDefaultFile = folder.Path("user.ini");
        std::filesystem::create_directories(folder.Path("cuts"));
    }

    std::string Cut(const std::string& name) const { return folder.Path("cuts/" + name); }
    std::string CacheFile() const { return Cut("$Cache.idx"); }

    // A WAV cut whose tagged block holds the title; its time moves on so that a rewrite shows.
    std::string MakeWave(const std::string& name, const std::string& title, int shiftSeconds = 0)
    {
        CAudioFileHeader source;
        source.Description = title;
        const std::string path = Cut(name);
        WriteFileBytes(path, PcmWave(2, 44100, 16, 4000, "", InfoList(source.GetTaggedText())));
        if (shiftSeconds != 0)
            ShiftModifiedTime(path, shiftSeconds);
        return path;
    }

    void SaveToDisk(bool bOn) { ini.PutBool("Cache", "SaveFolderCacheToDisk", bOn); }
    // A check is due for any ordinary age.
    static void Age(CAudioFileHeaderCache::HeaderPtr& header) { header->LastChecked = header->LastChecked - 100; }
    const AUDIO_CACHE_STATISTICS& Stats() const { return cache.GetStatistics(); }

    AudioTestFolder folder;
    CIniCache ini;
    CAudioFileHeaderCache cache{&ini};
};

// The tags of the first record of a $Cache.idx, and the record's length.
std::vector<int> RecordTags(const std::string& bytes, uint32_t& length)
{
    length = GetLe32At(bytes, 0);
    std::vector<int> tags;
    for (size_t pos = 4; pos + 4 <= 4 + length;)
    {
        tags.push_back(static_cast<uint8_t>(bytes[pos]) | (static_cast<uint8_t>(bytes[pos + 1]) << 8));
        pos += 4 + (static_cast<uint8_t>(bytes[pos + 2]) | (static_cast<uint8_t>(bytes[pos + 3]) << 8));
    }
    return tags;
}
} // namespace

TEST_F(HeaderCacheTest, ReadsOnceAndRereadsOnlyWhenTheFileChanged)
{
    const std::string path = MakeWave("a.wav", "First");
    auto header = cache.GetHeader(path, kAge);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Description, "First");
    EXPECT_EQ(cache.GetHeader(path, kAge), header);
    EXPECT_EQ(Stats().nFilesReadFromDisk, 1);

    // Stale but unchanged: confirmed against the file's time without a read.
    Age(header);
    EXPECT_EQ(cache.GetHeader(path, kAge), header);
    EXPECT_EQ(Stats().nFilesReadFromDisk, 1);
    EXPECT_GE(header->LastChecked, CTime::GetCurrentTime() - 1);

    MakeWave("a.wav", "Second", 10);
    EXPECT_EQ(cache.GetHeader(path, kAge)->Description, "First") << "not stale yet";
    Age(header);
    EXPECT_EQ(cache.GetHeader(path, kAge), header);
    EXPECT_EQ(header->Description, "Second");
    EXPECT_EQ(Stats().nFilesExpired, 1);

    // A file being played is not checked for age, unless its sample rate looks misread.
    header->InUseCount = 1;
    MakeWave("a.wav", "Third", 20);
    Age(header);
    EXPECT_EQ(cache.GetHeader(path, kAge)->Description, "Second");
    header->SampleRate = 96000;
    EXPECT_EQ(cache.GetHeader(path, kAge)->Description, "Third");
    EXPECT_EQ(Stats().nCacheAccesses, 7);
    EXPECT_EQ(Stats().nFilesAddedToCache, 1);
}

// A WAV replaced by a copy that kept an older time, or by one written within the same second,
// is another file all the same: its time or its size tells it.
TEST_F(HeaderCacheTest, AReplacedWaveIsReadAgainWhateverTimeItCarries)
{
    struct CASE
    {
        const char* title; // a title of another length makes another size
        int nShiftSeconds; // the replacement's time against the time of the file it replaces
    };
    for (const CASE& c : {CASE{"Replacement", -60}, CASE{"Replacement", 0}, CASE{"Other", -60}})
    {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.nShiftSeconds));
        const std::string path = MakeWave("a.wav", "First");
        auto header = cache.GetHeader(path, kAge);
        const auto oldTime = std::filesystem::last_write_time(path);
        MakeWave("a.wav", c.title);
        std::filesystem::last_write_time(path, oldTime + std::chrono::seconds(c.nShiftSeconds));
        cache.InvalidateFile(path);
        EXPECT_EQ(cache.GetHeader(path, kAge)->Description, c.title);
        cache.RemoveFile(path);
    }
}

TEST_F(HeaderCacheTest, AMissingFileIsDroppedAtItsNextCheckWhileHoldersKeepTheirHeader)
{
    const std::string path = Cut("missing.wav");
    auto header = cache.GetHeader(path, kAge);
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->SourceFound);

    // An age of 0 checks whatever was checked in an earlier second.
    header->LastChecked = header->LastChecked - 1;
    EXPECT_EQ(cache.GetHeader(path, 0), nullptr);
    EXPECT_EQ(cache.FindCached(path), nullptr);
    EXPECT_EQ(header->Path, path) << "the holder's header is still whole";
}

TEST_F(HeaderCacheTest, ExpiryAndRemovalSpareFilesInUseAndHeldHeaders)
{
    auto a = cache.GetHeader(MakeWave("a.wav", "A"), kAge);
    auto b = cache.GetHeader(MakeWave("b.wav", "B"), kAge);
    auto c = cache.GetHeader(MakeWave("c.wav", "C"), kAge);
    Age(a);
    Age(b);
    b->InUseCount = 1;
    cache.ExpireOlderThan(50000);
    EXPECT_EQ(cache.FindCached(Cut("a.wav")), nullptr);
    EXPECT_EQ(cache.FindCached(Cut("b.wav")), b);
    EXPECT_EQ(cache.FindCached(Cut("c.wav")), c);
    EXPECT_EQ(a->Description, "A");

    // An age of 0 drops what was checked this very second too, but not what is in use.
    cache.ExpireOlderThan(0);
    EXPECT_EQ(cache.FindCached(Cut("c.wav")), nullptr);
    EXPECT_EQ(cache.FindCached(Cut("b.wav")), b);

    cache.RemoveFile(Cut("b.wav"));
    EXPECT_EQ(cache.FindCached(Cut("b.wav")), nullptr);
    EXPECT_EQ(b->Description, "B");
    EXPECT_EQ(c->Description, "C");
}

TEST_F(HeaderCacheTest, AnInvalidatedEntryIsCheckedAtTheNextLookUp)
{
    const std::string path = MakeWave("a.wav", "Old");
    auto header = cache.GetHeader(path, kAge);
    MakeWave("a.wav", "New", 10);
    cache.InvalidateFile(path);
    EXPECT_EQ(header->LastChecked, CTime(2000, 1, 1, 1, 1, 1));
    EXPECT_EQ(cache.GetHeader(path, kAge)->Description, "New");
}

TEST_F(HeaderCacheTest, FoldersAreSavedToCacheFilesOnePerTickAfterTheInterval)
{
    SaveToDisk(true);
    const std::string path = MakeWave("a.wav", "Alpha");
    cache.GetHeader(path, kAge);
    cache.SaveIfDue(29999);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    cache.SaveIfDue(30000);
    ASSERT_TRUE(std::filesystem::exists(CacheFile()));

    const std::string bytes = ReadFileBytes(CacheFile());
    uint32_t length = 0;
    std::vector<int> expected;
    for (int tag = 0; tag <= 26; ++tag)
        expected.push_back(tag);
    EXPECT_EQ(RecordTags(bytes, length), expected);
    EXPECT_EQ(length + 4, bytes.size());
    EXPECT_EQ(bytes.substr(8, path.size() + 1), path + '\0');
    EXPECT_NE(bytes.find(std::string("\x01\x00\x06\x00", 4) + "Alpha" + '\0'), std::string::npos);

    // Nothing dirty: the next round starts an interval later.
    cache.SaveIfDue(30001);
    cache.GetHeader(MakeWave("b.wav", "Beta"), kAge);
    cache.SaveIfDue(60000);
    EXPECT_EQ(ReadFileBytes(CacheFile()), bytes);
    cache.SaveIfDue(60001);
    EXPECT_GT(ReadFileBytes(CacheFile()).size(), bytes.size());

    // Another workstation takes the headers from the file without reading the cuts.
    CAudioFileHeaderCache other(&ini);
    auto loaded = other.FindCached(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Description, "Alpha");
    EXPECT_EQ(loaded->SampleRate, 44100);
    EXPECT_EQ(other.GetStatistics().nFilesReadFromDisk, 0);
}

TEST_F(HeaderCacheTest, LoadedEntriesAreCheckedByKind)
{
    SaveToDisk(true);
    const std::string wave = MakeWave("a.wav", "Alpha");
    const std::string mp3 = Cut("b.mp3");
    WriteFileBytes(mp3, TestPattern(500)); // no sidecar is written for what cannot be probed
    cache.GetHeader(wave, kAge);
    cache.GetHeader(mp3, kAge);
    cache.SaveIfDue(kAge);

    // A loaded header has no MetaFileTime: a WAV is read again at its first check, while a
    // compressed file is confirmed by its time and size.
    CAudioFileHeaderCache other(&ini);
    auto loadedWave = other.FindCached(wave);
    auto loadedMp3 = other.FindCached(mp3);
    ASSERT_TRUE(loadedWave && loadedMp3);
    Age(loadedWave);
    Age(loadedMp3);
    EXPECT_EQ(other.GetHeader(wave, kAge), loadedWave);
    EXPECT_EQ(other.GetHeader(mp3, kAge), loadedMp3);
    EXPECT_EQ(other.GetStatistics().nFilesReadFromDisk, 1);
}

TEST_F(HeaderCacheTest, ACacheFileCutShortKeepsItsWholeRecordsAndUnknownFields)
{
    SaveToDisk(true);
    CAudioFileHeader one, two;
    one.Path = Cut("one.wav");
    one.Description = "One";
    one.ExtraFields.push_back({99, 0, 4, 0, 'k', 'e', 'e', 'p'});
    two.Path = Cut("two.wav");
    two.Description = "Two";
    RecordBuffer buffer;
    int position = 0;
    one.ToCacheRecord(buffer, position);
    const int firstEnd = position;
    two.ToCacheRecord(buffer, position);
    WriteFileBytes(CacheFile(), std::string(buffer.begin(), buffer.begin() + (firstEnd + position) / 2));

    auto loaded = cache.FindCached(one.Path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Description, "One");
    EXPECT_EQ(cache.FindCached(two.Path), nullptr);

    cache.GetHeader(MakeWave("three.wav", "Three"), kAge);
    cache.SaveIfDue(kAge);
    EXPECT_NE(ReadFileBytes(CacheFile()).find(std::string("\x63\x00\x04\x00", 4) + "keep"), std::string::npos);
}

TEST_F(HeaderCacheTest, WithTheSettingOffTheNextSaveDeletesTheCacheFile)
{
    SaveToDisk(true);
    cache.GetHeader(MakeWave("a.wav", "A"), kAge);
    cache.SaveIfDue(kAge);
    ASSERT_TRUE(std::filesystem::exists(CacheFile()));

    SaveToDisk(false);
    cache.GetHeader(MakeWave("b.wav", "B"), kAge);
    cache.SaveIfDue(3 * kAge);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
}

TEST_F(HeaderCacheTest, AFolderThatCannotBeSavedDoesNotHoldUpTheOthers)
{
    // Folders that are gone cannot take a cache file; each is tried once a round.
    SaveToDisk(true);
    constexpr int kGone = 5;
    cache.GetHeader(MakeWave("a.wav", "A"), kAge);
    for (int i = 0; i < kGone; ++i)
        cache.GetHeader(folder.Path("gone" + std::to_string(i) + "/x.wav"), kAge);
    for (uint64_t tick = kAge; tick <= kAge + kGone; ++tick)
        cache.SaveIfDue(tick);
    EXPECT_TRUE(std::filesystem::exists(CacheFile()));
}

// Look-ups that go from folder to folder keep each header in its own folder: each folder's cache
// file holds its own cuts, and a removed entry is gone from its folder.
TEST_F(HeaderCacheTest, LookUpsFromFolderToFolderKeepEachHeaderInItsFolder)
{
    SaveToDisk(true);
    const std::string a = MakeWave("a.wav", "A");
    const std::string b = folder.Path("more/") + "b.wav";
    CAudioFileHeader source;
    source.Description = "B";
    WriteFileBytes(b, PcmWave(2, 44100, 16, 4000, "", InfoList(source.GetTaggedText())));
    for (const std::string& path : {a, b, a, b})
        ASSERT_TRUE(cache.GetHeader(path, kAge)) << path;
    cache.SaveIfDue(kAge);
    cache.SaveIfDue(kAge + 1);
    EXPECT_EQ(ReadFileBytes(CacheFile()).find(b), std::string::npos) << "the other folder's cut";

    CAudioFileHeaderCache other(&ini);
    for (const auto& [path, title] : {std::pair{a, "A"}, std::pair{b, "B"}, std::pair{a, "A"}})
    {
        const auto loaded = other.FindCached(path);
        ASSERT_TRUE(loaded) << path;
        EXPECT_EQ(loaded->Description, title);
    }
    EXPECT_EQ(other.GetStatistics().nFilesReadFromDisk, 0);

    cache.RemoveFile(b);
    EXPECT_EQ(cache.FindCached(b), nullptr);
    EXPECT_TRUE(cache.FindCached(a));
}

TEST_F(HeaderCacheTest, AGrowingFolderKeepsTheHeadersItHolds)
{
    // 15,006 entries fill the first table to the point where the next miss grows it.
    SaveToDisk(true);
    RecordBuffer buffer;
    int position = 0;
    CAudioFileHeader header;
    for (int i = 0; i < 15006; ++i)
    {
        header.Path = Cut(std::to_string(i) + ".wav");
        header.ToCacheRecord(buffer, position);
    }
    WriteFileBytes(CacheFile(), std::string(buffer.begin(), buffer.begin() + position));
    auto first = cache.FindCached(Cut("0.wav"));
    ASSERT_TRUE(first);

    cache.GetHeader(Cut("new.wav"), kAge);
    EXPECT_EQ(cache.FindCached(Cut("0.wav")), first);
    EXPECT_TRUE(cache.FindCached(Cut("15005.wav")));
}

// A header read apart from the cache and taken in is the header GetHeader's own read gives, kept
// and counted as that read would be; the cache tells which paths it holds, and reads that could
// write a file back are left to GetHeader.
TEST_F(HeaderCacheTest, AHeaderReadApartAndTakenInIsTheOneGetHeaderWouldRead)
{
    const std::string path = MakeWave("apart.wav", "Apart");
    const std::string twin = MakeWave("twin.wav", "Apart");
    CAudioFileHeaderCache own;
    const auto read = own.GetHeader(twin, kAge);

    EXPECT_FALSE(cache.Holds(path));
    const auto settings = cache.SettingsForReadsApart();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->pStatistics, nullptr);
    const auto header = CAudioFileHeaderCache::ReadApart(path, *settings);
    EXPECT_EQ(Stats().nFilesReadFromDisk, 0) << "counted once taken in";
    EXPECT_EQ(cache.TakeIn(path, header), header);
    EXPECT_TRUE(cache.Holds(path));
    EXPECT_EQ(cache.GetHeader(path, kAge), header) << "no second read";
    EXPECT_EQ(header->Description, read->Description);
    EXPECT_EQ(header->LengthInMS, read->LengthInMS);
    EXPECT_EQ(header->SampleRate, read->SampleRate);
    EXPECT_EQ(header->FileSize, read->FileSize);
    EXPECT_EQ(header->SourceFound, read->SourceFound);
    EXPECT_GE(header->LastChecked, CTime::GetCurrentTime() - 1);
    const AUDIO_CACHE_STATISTICS& counted = Stats();
    const AUDIO_CACHE_STATISTICS& expected = own.GetStatistics();
    EXPECT_EQ(counted.nFilesReadFromDisk, expected.nFilesReadFromDisk);
    EXPECT_EQ(counted.nFilesAddedToCache, expected.nFilesAddedToCache);
    EXPECT_EQ(counted.nCacheAccesses, expected.nCacheAccesses + 1) << "the look-up after";

    AUDIO_METADATA_SETTINGS cartChunks;
    cartChunks.bLookForCartChunk = true;
    cache.SetMetadataSettings(cartChunks);
    EXPECT_FALSE(cache.SettingsForReadsApart());
}

TEST_F(HeaderCacheTest, HeadersReadAheadAreHeldAsTheirLookUpsWouldHoldThem)
{
    // Enough files for several readers, one missing, one named twice, one held already.
    std::vector<std::string> paths;
    for (int i = 0; i < 50; ++i)
        paths.push_back(MakeWave("cut" + std::to_string(i) + ".wav", "Title " + std::to_string(i)));
    paths.push_back(Cut("missing.wav"));
    paths.push_back(paths.front());
    const std::string held = MakeWave("held.wav", "Held");
    auto heldHeader = cache.GetHeader(held, kAge);
    paths.push_back(held);
    heldHeader->Description = "Held as read";

    cache.ReadAhead(paths);
    EXPECT_EQ(Stats().nFilesReadFromDisk, 52) << "each new file once, the held one not again";
    EXPECT_EQ(Stats().nFilesAddedToCache, 52);
    EXPECT_EQ(cache.GetHeader(held, kAge)->Description, "Held as read");

    // The same entries as the look-ups of a cache that read them one at a time.
    CAudioFileHeaderCache oneByOne;
    for (size_t n = 0; n + 2 < paths.size(); ++n)
    {
        SCOPED_TRACE(paths[n]);
        const auto expected = oneByOne.GetHeader(paths[n], kAge);
        const auto header = cache.FindCached(paths[n]);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->Path, expected->Path);
        EXPECT_EQ(header->Description, expected->Description);
        EXPECT_EQ(header->LengthInMS, expected->LengthInMS);
        EXPECT_EQ(header->SourceFound, expected->SourceFound);
        EXPECT_EQ(header->FileDate, expected->FileDate);
        EXPECT_EQ(header->FileSize, expected->FileSize);
        EXPECT_EQ(header->MetaFileTime, expected->MetaFileTime);
        EXPECT_EQ(header->LastChecked.GetTime() != 0, expected->LastChecked.GetTime() != 0);
        EXPECT_EQ(cache.GetHeader(paths[n], kAge), header) << "found, not read again";
    }
    EXPECT_EQ(Stats().nFilesReadFromDisk, 52);

    // A file rewritten after it was read ahead is read again at its next check.
    MakeWave("cut7.wav", "Rewritten", 10);
    auto header = cache.FindCached(paths[7]);
    Age(header);
    EXPECT_EQ(cache.GetHeader(paths[7], kAge)->Description, "Rewritten");

    // The missing file is dropped at its check, as a look-up's entry would be.
    auto missing = cache.FindCached(Cut("missing.wav"));
    ASSERT_TRUE(missing);
    missing->LastChecked = missing->LastChecked - 1;
    EXPECT_EQ(cache.GetHeader(Cut("missing.wav"), 0), nullptr);

    // Reads that could write a file back are left to the look-ups.
    AUDIO_METADATA_SETTINGS cartChunks;
    cartChunks.bLookForCartChunk = true;
    CAudioFileHeaderCache writing;
    writing.SetMetadataSettings(cartChunks);
    writing.ReadAhead(paths);
    EXPECT_EQ(writing.GetStatistics().nFilesReadFromDisk, 0);
    EXPECT_EQ(writing.GetEntryCount(), 0u);
}

// The cache's statistics after a read-ahead and the look-ups that follow it are those of the same
// look-ups reading one file after another: a file read ahead is counted once read, once added and
// once looked up, by its look-up.
TEST_F(HeaderCacheTest, AReadAheadAndItsLookUpsCountAsTheLookUpsAlone)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 20; ++i)
        paths.push_back(MakeWave("count" + std::to_string(i) + ".wav", "Title " + std::to_string(i)));
    paths.push_back(Cut("missing.wav"));
    cache.ReadAhead(paths);
    CAudioFileHeaderCache oneByOne;
    for (const std::string& path : paths)
    {
        cache.GetHeader(path, kAge);
        oneByOne.GetHeader(path, kAge);
    }
    const AUDIO_CACHE_STATISTICS& expected = oneByOne.GetStatistics();
    EXPECT_EQ(Stats().nCacheAccesses, expected.nCacheAccesses);
    EXPECT_EQ(Stats().nFilesAddedToCache, expected.nFilesAddedToCache);
    EXPECT_EQ(Stats().nFilesReadFromDisk, expected.nFilesReadFromDisk);
    EXPECT_EQ(Stats().nFilesExpired, expected.nFilesExpired);
}
