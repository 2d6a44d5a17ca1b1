#include "library/CWaveLogIdxData.h"

#include "LibraryTestFiles.h"
#include "library/CFileSelectIndex.h"
#include "library/IWaitLines.h"
#include "library/IndexFields.h"
#include "core/TimeConversions.h"
#include "platform/CFile.h"
#include "platform/FileIdentity.h"

#include <fmt/printf.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace
{

constexpr int64_t kDay = 86400;
constexpr int64_t kBase = 1700000000; // a fixed time for the files of a test

class WaveLogScanTest : public ::testing::Test
{
protected:
    WaveLogScanTest() { m_index.SetMessageHandler([this](const std::string& text) { m_messages.push_back(text); }); }

    std::string IndexPath() const { return m_folder.Folder() + CWaveLogIdxData::kIndexFileName; }
    // The window's refresh: load, scan, sort, save and load again.
    bool Refresh()
    {
        m_index.Clear();
        EXPECT_TRUE(m_index.LoadIndex(IndexPath()));
        const bool bComplete = m_index.ScanFolder(m_folder.Folder(), &m_lines);
        m_index.Sort(CWaveLogIdxData::kSortFilename, true, "");
        EXPECT_TRUE(m_index.SaveIndex(IndexPath()));
        EXPECT_TRUE(m_index.LoadIndex(IndexPath()));
        m_index.Sort(CWaveLogIdxData::kSortFilename, true, "");
        return bComplete;
    }
    std::vector<std::string> Indexed() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_index.GetCount(); ++i)
            names.push_back(m_index.GetAt(i)->strFileName);
        return names;
    }

    LibraryFolder m_folder;
    std::atomic<int32_t> m_stop{0};
    CAudioFileHeaderCache m_cache;
    CWaveLogIdxData m_index{m_folder.Folder(), m_stop, m_cache};
    RecordedLines m_lines;
    std::vector<std::string> m_messages;
};

// A folder of its own with an index over it, and filler cuts among which the scan reads headers
// ahead on several threads (with none, it reads each at its turn).
struct FILLED_FOLDER
{
    FILLED_FOLDER(const std::atomic<int32_t>& stop, int fillers) : index(folder.Folder(), stop, cache)
    {
        for (int i = 0; i < fillers; ++i)
            folder.Wave(fmt::sprintf("filler%02d.wav", i), "Filler");
    }

    LibraryFolder folder;
    CAudioFileHeaderCache cache;
    CWaveLogIdxData index;
};

TEST_F(WaveLogScanTest, TheScanIndexesAudioAndLeavesTheRestOut)
{
    m_folder.Wave("song.wav", "Rock", "A song");
    m_folder.Wave("cut.tmp.wav");
    m_folder.File("$Cache.idx");
    m_folder.File(LeftoverSaveName(CFileSelectIndex::kIndexFileName));
    m_folder.File("notes.txt");
    m_folder.File("spot.ini");
    m_folder.Mtx("song.mtx", "Ignored");
    m_folder.File("old.pk");
    m_folder.File("young.pk");
    m_folder.File("old.PKF");
    m_folder.Path("sub/");
    const int64_t now = CTime::GetCurrentTime().GetTime();
    LibraryFolder::SetModified(m_folder.Path("old.pk"), now - 30 * kDay);
    LibraryFolder::SetModified(m_folder.Path("old.PKF"), now - 31 * kDay);
    LibraryFolder::SetModified(m_folder.Path("young.pk"), now - 30 * kDay + 3600); // 29 whole days

    EXPECT_TRUE(Refresh());
    EXPECT_EQ(Indexed(), std::vector<std::string>{"song.wav"});
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("old.pk")));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("old.PKF")));
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("young.pk")));

    const tagIndexStruct& song = *m_index.GetAt(0);
    EXPECT_EQ(song.strCategory, "Rock");
    EXPECT_EQ(song.strDescription, "A song");
    EXPECT_EQ(song.strLength, "00:00:00.10");
    EXPECT_EQ(song.strSampleRate, "8000");
    EXPECT_EQ(song.strMtxChanged, song.strChanged) << "a WAV file has no sidecar";
    EXPECT_EQ(song.strFileSize, FormatIndexFileSize(std::filesystem::file_size(m_folder.Path("song.wav"))));

    EXPECT_EQ(m_lines.first.front(), "Scanning Directory. Picking up latest.");
    EXPECT_EQ(m_lines.second.front(), "");
    EXPECT_EQ(m_lines.second.back(), "Files processed so far: 0 out of 1");
}

TEST_F(WaveLogScanTest, NamesWithCommasAreGivenNewOnesThatNeverReplaceAFile)
{
    m_folder.Wave("a,b.wav", "Renamed");
    m_folder.File("c:d.mp3", "not really audio");
    m_folder.Mtx("c:d.mtx", "Travels");
    m_folder.Wave("x,y.wav", "Clash");
    m_folder.Wave("x-y.wav", "Kept");

    EXPECT_TRUE(Refresh());
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"$Wavelog125.idx", "a-b.wav", "c-d.mp3", "c-d.mtx",
                                                           "x,y.wav", "x-y.wav"}));
    EXPECT_EQ(Indexed(), (std::vector<std::string>{"a-b.wav", "c-d.mp3", "x-y.wav"}));
    EXPECT_EQ(m_index.FindRecord("a-b.wav")->strCategory, "Renamed");
    EXPECT_EQ(m_index.FindRecord("c-d.mp3")->strCategory, "Travels") << "the sidecar kept its file's metadata";
    EXPECT_EQ(m_index.FindRecord("x-y.wav")->strCategory, "Kept");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], m_folder.Folder() +
                                 "x,y.wav\ncontains commas in the name.\nCommas are not allowed in an audio file "
                                 "name.\nWe tried to rename the file, but could not.\nThe file cannot be viewed at "
                                 "this time.\nPlease hit <Enter> to continue.");
}

// The scan reads each file after listing the folder; a file rewritten, removed or replaced
// between the two is indexed as it is when read, never from what the listing saw. Among enough
// other cuts the headers are read ahead on several threads, still after the listing.
TEST_F(WaveLogScanTest, FilesChangedAfterTheListingAreIndexedAsTheyAreWhenRead)
{
    for (const int fillers : {0, 40})
    {
        SCOPED_TRACE(fillers);
        FILLED_FOLDER filled(m_stop, fillers);
        const LibraryFolder& folder = filled.folder;
        CWaveLogIdxData& index = filled.index;
        RecordedLines lines;
        folder.Wave("grown.wav", "Before", "", 8000, 800);
        folder.Wave("retitled.wav", "Before", "", 8000, 800);
        folder.Wave("gone.wav", "Before");
        folder.Wave("folder.wav", "Before");
        folder.Wave("kept.wav", "Kept", "", 8000, 1600);
        const int64_t listed = CTime::GetCurrentTime().GetTime() - kDay;
        for (const std::string& name : folder.Names())
            LibraryFolder::SetModified(folder.Path(name), listed);
        bool bChanged = false;
        lines.onLine2 = [&](const std::string& line) {
            if (bChanged || line != fmt::sprintf(CWaveLogIdxData::kProgressLine, 0, 5 + fillers))
                return;
            bChanged = true;
            folder.Wave("grown.wav", "After", "", 8000, 2400);
            // The same size within the listed second: only the time below the second differs.
            folder.Wave("retitled.wav", "Afterx", "", 8000, 800);
            std::filesystem::last_write_time(folder.Path("retitled.wav"),
                                             std::filesystem::last_write_time(folder.Path("kept.wav")) +
                                                 std::chrono::milliseconds(1));
            std::filesystem::remove(folder.Path("gone.wav"));
            std::filesystem::remove(folder.Path("folder.wav"));
            std::filesystem::create_directory(folder.Path("folder.wav"));
        };

        EXPECT_TRUE(index.ScanFolder(folder.Folder(), &lines));
        ASSERT_TRUE(bChanged);
        EXPECT_EQ(index.GetRecordCount(), 5 + fillers);
        const struct
        {
            const char* name;
            const char* category;
            const char* length;
        } expected[] = {
            {"folder.wav", "", ""},
            {"gone.wav", "", ""},
            {"grown.wav", "After", "00:00:00.30"},
            {"kept.wav", "Kept", "00:00:00.20"},
            {"retitled.wav", "Afterx", "00:00:00.10"},
            {"filler00.wav", fillers ? "Filler" : nullptr, "00:00:00.10"},
        };
        for (const auto& e : expected)
        {
            if (!e.category)
                continue;
            SCOPED_TRACE(e.name);
            const tagIndexStruct* record = index.FindRecord(e.name);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->strCategory, e.category);
            EXPECT_EQ(record->strLength, e.length);
        }
    }
}

// Headers read ahead several at a time give the records and the cache that reading each file at
// its turn gives (a cache that looks for cart chunks may write files back, so it reads each at
// its turn): in the same order, over a folder of odd entries across more than one stretch.
TEST_F(WaveLogScanTest, HeadersReadAheadGiveTheRecordsOfReadsOneAtATime)
{
    for (int i = 0; i < 1100; ++i)
        m_folder.Wave(fmt::sprintf("cut%04d.wav", i), i % 7 ? "Music" : "Spots", fmt::sprintf("Cut %d", i),
                      i % 2 ? 8000 : 11025, 400 + 2 * static_cast<size_t>(i));
    // Found by the name of the record of the one before it, letter case ignored.
    m_folder.Wave("Cut0100.wav", "Upper");
    m_folder.Wave("a,b.wav", "Renamed");
    m_folder.File("broken.wav", "RIFF but nothing more");
    m_folder.File("empty.wav", "");
    m_folder.File("notes.doc", "not audio");
    m_folder.File("README", "no extension");
    m_folder.File("song.mp3", "not really audio");
    m_folder.Mtx("song.mtx", "Sidecar");
    m_folder.Path("sub.wav/");
    for (const std::string& name : m_folder.Names())
        LibraryFolder::SetModified(m_folder.Path(name), kBase);

    const auto scan = [&](bool bOneAtATime, std::vector<std::string>& lines) {
        CAudioFileHeaderCache cache;
        AUDIO_METADATA_SETTINGS settings;
        settings.bLookForCartChunk = bOneAtATime;
        cache.SetMetadataSettings(settings);
        CWaveLogIdxData index(m_folder.Folder(), m_stop, cache);
        EXPECT_TRUE(index.ScanFolder(m_folder.Folder(), nullptr));
        for (int i = 0; i < index.GetRecordCount(); ++i)
            lines.push_back(CWaveLogIdxData::FormatLine(*index.GetRecordAt(i)));
        const AUDIO_CACHE_STATISTICS& counted = cache.GetStatistics();
        lines.push_back(fmt::sprintf("%d accesses, %d added, %d read, %d sidecars, %d held", counted.nCacheAccesses,
                                     counted.nFilesAddedToCache, counted.nFilesReadFromDisk, counted.nMtxRead,
                                     static_cast<int>(cache.GetEntryCount())));
        for (const char* name : {"cut0000.wav", "broken.wav", "song.mp3"})
        {
            const auto header = cache.FindCached(m_folder.Path(name));
            lines.push_back(std::string(name) +
                            (header ? header->Category + "," + std::to_string(header->LengthInMS) : "none"));
        }
    };
    std::vector<std::string> ahead;
    scan(false, ahead);
    std::vector<std::string> oneAtATime;
    scan(true, oneAtATime);
    EXPECT_EQ(ahead, oneAtATime);
    ASSERT_EQ(ahead.size(), 1100u - 1 + 7 + 1 + 3);
    EXPECT_EQ(ahead.front().substr(0, 17), "1,Cut0100.wav,11/");
    EXPECT_EQ(std::count_if(ahead.begin(), ahead.end(),
                            [](const std::string& line) { return line.starts_with("1,cut0100.wav,"); }),
              0);
    EXPECT_NE(std::find_if(ahead.begin(), ahead.end(),
                           [](const std::string& line) { return line.starts_with("1,a-b.wav,"); }),
              ahead.end());
    EXPECT_EQ(ahead[ahead.size() - 4], "1106 accesses, 1106 added, 1106 read, 1 sidecars, 1106 held");
}

// The index a scan saves is the same byte for byte, and the cache holds the same headers, whether
// the headers are read ahead or each at its turn: over an empty folder, folders of exactly one
// listing batch of cuts and one more, and one of odd entries.
TEST_F(WaveLogScanTest, AFolderOfOddEntriesIsSavedAsReadingEachCutAtItsTurnSavesIt)
{
    const auto cuts = [](int count) {
        return [count](const LibraryFolder& folder, const std::string& sub) {
            for (int i = 0; i < count; ++i)
                folder.Wave(sub + fmt::sprintf("cut%04d.wav", i), i % 3 ? "Music" : "Spots", fmt::sprintf("Cut %d", i));
        };
    };
    const struct
    {
        const char* what;
        std::function<void(const LibraryFolder&, const std::string&)> make;
        size_t lines;
        const char* absent = nullptr;
    } folders[] = {
        {"empty", [](const LibraryFolder&, const std::string&) {}, 0},
        {"a batch", cuts(1024), 1024},
        {"a batch and one", cuts(1025), 1025},
        // Every entry but the sidecars, the folder, the dangling link and the cut found by the
        // name of the one before it, letter case ignored.
        {"odd entries",
         [&](const LibraryFolder& folder, const std::string& sub) {
             cuts(60)(folder, sub);
             folder.Wave(sub + "caf\xc3\xa9.wav", "Utf8", "Caf\xc3\xa9");
             folder.Wave(sub + "\xe9t\xe9.wav", "Latin1");
             folder.Wave(sub + "CUT0007.WAV", "Twin");
             folder.Wave(sub + "x,y.wav", "Renamed");
             folder.Wave(sub + ".hidden.wav", "Hidden");
             folder.File(sub + "song.mp3", "not really audio");
             folder.Mtx(sub + "song.mtx", "Sidecar");
             folder.Mtx(sub + "cut0003.mtx", "Never read");
             folder.File(sub + "orphan.mtx", "Category=None\r\n");
             folder.File(sub + "notes.doc", "not audio");
             folder.File(sub + "README", "no extension");
             folder.File(sub + "empty.wav", "");
             folder.File(sub + "riff.wav", "RIFF");
             // Still being written: its header promises more than the file holds yet.
             const std::string partial = folder.Wave(sub + "partial.wav", "Partial", "", 8000, 8000);
             std::filesystem::resize_file(partial, 500);
             folder.Path(sub + "folder.wav/");
             std::filesystem::create_symlink("missing.wav", folder.Path(sub + "dangling.wav"));
             std::filesystem::create_symlink("cut0001.wav", folder.Path(sub + "linked.wav"));
             folder.Wave(sub + "shut.wav", "Shut");
         },
         72, "\n1,cut0007.wav,"},
    };
    for (const auto& shape : folders)
    {
        SCOPED_TRACE(shape.what);
        std::string saved[2];
        std::string counted[2];
        for (const bool bOneAtATime : {false, true})
        {
            const std::string sub = bOneAtATime ? "turn/" : "ahead/";
            const std::string folder = m_folder.Path(sub) + "/";
            shape.make(m_folder, sub);
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (!entry.is_symlink())
                    LibraryFolder::SetModified(entry.path().string(), kBase);
            // Held shut to readers by another workstation while the scan runs.
            CFile writer;
            if (std::filesystem::exists(folder + "shut.wav"))
            {
                ASSERT_TRUE(writer.Open(folder + "shut.wav", CFile::modeReadWrite | CFile::shareDenyRead));
            }

            CAudioFileHeaderCache cache;
            AUDIO_METADATA_SETTINGS settings;
            // Reads that may write a file back are made each at its turn.
            settings.bLookForCartChunk = bOneAtATime;
            cache.SetMetadataSettings(settings);
            CWaveLogIdxData index(folder, m_stop, cache);
            ASSERT_TRUE(index.ScanFolder(folder, nullptr));
            ASSERT_TRUE(index.SaveIndex(folder + CWaveLogIdxData::kIndexFileName));
            saved[bOneAtATime] = TestFolder::Read(folder + CWaveLogIdxData::kIndexFileName);
            const AUDIO_CACHE_STATISTICS& statistics = cache.GetStatistics();
            counted[bOneAtATime] =
                fmt::sprintf("%d accesses, %d added, %d read, %d sidecars, %d held", statistics.nCacheAccesses,
                             statistics.nFilesAddedToCache, statistics.nFilesReadFromDisk, statistics.nMtxRead,
                             static_cast<int>(cache.GetEntryCount()));
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            for (const std::string& name : names)
            {
                const auto header = cache.FindCached(folder + name);
                counted[bOneAtATime] += "\n" + name + ": " +
                                        (header ? fmt::sprintf("%s,%s,%d,%d,%lld", header->Category,
                                                               header->Description, header->SourceFound ? 1 : 0,
                                                               header->LengthInMS,
                                                               static_cast<long long>(header->FileSize))
                                                : "none");
            }
            std::filesystem::remove_all(folder);
        }
        EXPECT_EQ(saved[0], saved[1]);
        EXPECT_EQ(counted[0], counted[1]);
        EXPECT_EQ(static_cast<size_t>(std::count(saved[0].begin(), saved[0].end(), '\n')), shape.lines);
        if (shape.absent)
        {
            EXPECT_EQ(saved[0].find(shape.absent), std::string::npos);
        }
    }
}

// An index lost while the cache still holds the cuts' headers is built again from them, without
// reading a cut that has not changed; a cut changed meanwhile is read again.
TEST_F(WaveLogScanTest, AnIndexLostWhileTheCacheHoldsTheHeadersIsRebuiltWithoutReadingThemAgain)
{
    for (int i = 0; i < 40; ++i)
        m_folder.Wave(fmt::sprintf("cut%02d.wav", i), "Before");
    for (const std::string& name : m_folder.Names())
        LibraryFolder::SetModified(m_folder.Path(name), kBase);
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(HeaderReads(m_cache), 40);
    const std::string saved = TestFolder::Read(IndexPath());

    std::filesystem::remove(IndexPath());
    const std::string changed = m_folder.Wave("cut07.wav", "After");
    LibraryFolder::SetModified(changed, kBase + 60);
    // A refresh a while later: the cache checks the file again.
    m_cache.InvalidateFile(changed);
    CWaveLogIdxData index(m_folder.Folder(), m_stop, m_cache);
    ASSERT_TRUE(index.ScanFolder(m_folder.Folder(), nullptr));
    EXPECT_EQ(HeaderReads(m_cache), 41);
    EXPECT_EQ(m_cache.GetStatistics().nFilesAddedToCache, 40);
    ASSERT_EQ(index.GetRecordCount(), 40);
    EXPECT_EQ(index.FindRecord("cut07.wav")->strCategory, "After");
    const std::string line = CWaveLogIdxData::FormatLine(*index.FindRecord("cut08.wav"));
    EXPECT_NE(saved.find(line + "\n"), std::string::npos) << line;
}

// A cut that another workstation holds open and shut to readers while it writes is indexed
// without its metadata, read ahead or not, and read once it has been written.
TEST_F(WaveLogScanTest, ACutHeldShutToReadersWhileWrittenIsReadOnceWritten)
{
    for (const int fillers : {0, 40})
    {
        SCOPED_TRACE(fillers);
        FILLED_FOLDER filled(m_stop, fillers);
        const LibraryFolder& folder = filled.folder;
        CWaveLogIdxData& index = filled.index;
        const std::string path = folder.Wave("recording.wav", "Before");
        for (const std::string& name : folder.Names())
            LibraryFolder::SetModified(folder.Path(name), kBase);
        {
            CFile writer;
            ASSERT_TRUE(writer.Open(path, CFile::modeReadWrite | CFile::shareDenyRead));
            ASSERT_TRUE(index.ScanFolder(folder.Folder(), nullptr));
            const tagIndexStruct* record = index.FindRecord("recording.wav");
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->strCategory, "");
            EXPECT_EQ(record->strLength, "");
            EXPECT_EQ(record->changed, CTime(kBase));
            if (fillers)
            {
                EXPECT_EQ(index.FindRecord("filler00.wav")->strCategory, "Filler");
            }
        }
        folder.Wave("recording.wav", "Written");
        LibraryFolder::SetModified(path, kBase + 60);
        // A refresh a while later: the cache checks the file again.
        filled.cache.InvalidateFile(path);
        ASSERT_TRUE(index.ScanFolder(folder.Folder(), nullptr));
        EXPECT_EQ(index.FindRecord("recording.wav")->strCategory, "Written");
        EXPECT_EQ(index.GetRecordCount(), 1 + fillers);
    }
}

TEST_F(WaveLogScanTest, UnchangedFilesKeepTheirRecordsWithoutAHeaderRead)
{
    const std::string song = m_folder.Wave("song.wav", "Before");
    const std::string clip = m_folder.File("clip.mpg", "not really video");
    const std::string clipMtx = m_folder.Mtx("clip.mtx", "Video");
    const std::string spot = m_folder.Wave("spot.wav", "Spot");
    const std::string spotMtx = m_folder.Mtx("spot.mtx", "Never read");
    const std::string longCut = m_folder.Wave("long.wav", "Long", "", 1, 360000); // 100 hours at one byte a second
    for (const std::string& path : {song, clip, clipMtx, spot, spotMtx, longCut})
        LibraryFolder::SetModified(path, kBase);
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(m_index.FindRecord("long.wav")->strLength, "100:00:00.00");
    EXPECT_EQ(m_index.FindRecord("clip.mpg")->strSampleRate, "29.970");

    const struct
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> reread;
    } steps[] = {
        {"nothing changed", [] {}, {"long.wav"}},
        {"a time moved by exactly an hour", [&] { LibraryFolder::SetModified(song, kBase + 3600); }, {"long.wav"}},
        {"a time moved by half an hour and a second", [&] { LibraryFolder::SetModified(song, kBase + 1801); },
         {"long.wav"}},
        {"a time moved by two seconds", [&] { LibraryFolder::SetModified(song, kBase + 2); },
         {"long.wav", "song.wav"}},
        {"a video's sidecar changed", [&] { LibraryFolder::SetModified(clipMtx, kBase + 60); },
         {"clip.mpg", "long.wav"}},
        {"a WAV file's sidecar changed", [&] { LibraryFolder::SetModified(spotMtx, kBase + 60); }, {"long.wav"}},
    };
    for (const auto& step : steps)
    {
        step.change();
        CAudioFileHeaderCache counting;
        CWaveLogIdxData index(m_folder.Folder(), m_stop, counting);
        ASSERT_TRUE(index.LoadIndex(IndexPath()));
        ASSERT_TRUE(index.ScanFolder(m_folder.Folder(), nullptr));
        ASSERT_EQ(index.GetRecordCount(), 4) << step.what;
        // Current records stay where the load put them; rebuilt ones follow them.
        const int reads = HeaderReads(counting);
        std::vector<std::string> reread;
        for (int i = 4 - reads; i < 4; ++i)
            reread.push_back(index.GetRecordAt(i)->strFileName);
        std::sort(reread.begin(), reread.end());
        EXPECT_EQ(reread, step.reread) << step.what;
        ASSERT_TRUE(index.SaveIndex(IndexPath()));
    }
}

// The window's refresh over a folder the index already describes writes nothing (another
// workstation would read the index again for nothing), reads no cut, and leaves the records a
// fresh read of the file gives. A cut rewritten in place (same size, later time) is still read.
TEST_F(WaveLogScanTest, ARefreshOfAnUnchangedFolderLeavesTheIndexFileAsItIs)
{
    const std::string song = m_folder.Wave("song.wav", "Rock", "Before");
    const std::string spot = m_folder.Wave("spot.wav", "Spot", "Spot one");
    for (const std::string& path : {song, spot})
        LibraryFolder::SetModified(path, kBase);
    ASSERT_TRUE(Refresh());
    const auto written = FILE_IDENTITY::Of(IndexPath());
    ASSERT_TRUE(written);

    const auto refresh = [&](CWaveLogIdxData& index) {
        ASSERT_TRUE(index.LoadIndex(IndexPath()));
        ASSERT_TRUE(index.ScanFolder(m_folder.Folder(), nullptr));
        index.Sort(CWaveLogIdxData::kSortDescription, true, "");
        ASSERT_TRUE(index.SaveIndex(IndexPath()));
        ASSERT_TRUE(index.LoadIndex(IndexPath()));
        index.Sort(CWaveLogIdxData::kSortDescription, true, "");
    };
    CAudioFileHeaderCache counting;
    CWaveLogIdxData index(m_folder.Folder(), m_stop, counting);
    refresh(index);
    EXPECT_EQ(HeaderReads(counting), 0);
    EXPECT_EQ(FILE_IDENTITY::Of(IndexPath()), written) << "the index was written again";

    CAudioFileHeaderCache other;
    CWaveLogIdxData fresh(m_folder.Folder(), m_stop, other);
    ASSERT_TRUE(fresh.LoadIndex(IndexPath()));
    fresh.Sort(CWaveLogIdxData::kSortDescription, true, "");
    ASSERT_EQ(index.GetCount(), 2);
    ASSERT_EQ(fresh.GetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const tagIndexStruct& kept = *index.GetAt(i);
        const tagIndexStruct& read = *fresh.GetAt(i);
        EXPECT_EQ(CWaveLogIdxData::FormatLine(kept), CWaveLogIdxData::FormatLine(read));
        EXPECT_EQ(kept.mark, read.mark);
        EXPECT_EQ(kept.changed, read.changed);
        EXPECT_EQ(kept.mtxChanged, read.mtxChanged);
        EXPECT_EQ(kept.nLength, read.nLength);
    }

    m_folder.Wave("song.wav", "Rock", "After!");
    LibraryFolder::SetModified(song, kBase + 60);
    CAudioFileHeaderCache counting2;
    CWaveLogIdxData changed(m_folder.Folder(), m_stop, counting2);
    refresh(changed);
    EXPECT_EQ(HeaderReads(counting2), 1);
    EXPECT_NE(FILE_IDENTITY::Of(IndexPath()), written);
    ASSERT_NE(changed.FindRecord("song.wav"), nullptr);
    EXPECT_EQ(changed.FindRecord("song.wav")->strDescription, "After!");
    EXPECT_NE(TestFolder::Read(IndexPath()).find(",After!,"), std::string::npos);
}

// Another workstation's save between this one's load and its save, or between its save and its
// second load, is met as before: this save replaces it, and the second load reads it.
TEST_F(WaveLogScanTest, AnIndexSavedByAnotherWorkstationMeanwhileIsReplacedOrReadAsBefore)
{
    const std::string song = m_folder.Wave("song.wav", "Rock", "Song");
    LibraryFolder::SetModified(song, kBase);
    ASSERT_TRUE(Refresh());
    const std::string ours = TestFolder::Read(IndexPath());
    std::string theirs = ours;
    theirs.replace(theirs.find(",Song,"), 6, ",Sung,");
    // As every workstation saves: a new file renamed over the index.
    const auto saveTheirs = [&] {
        TestFolder::Write(IndexPath() + "2", theirs);
        std::filesystem::rename(IndexPath() + "2", IndexPath());
    };

    ASSERT_TRUE(m_index.LoadIndex(IndexPath()));
    ASSERT_TRUE(m_index.ScanFolder(m_folder.Folder(), nullptr));
    saveTheirs();
    ASSERT_TRUE(m_index.SaveIndex(IndexPath()));
    EXPECT_EQ(TestFolder::Read(IndexPath()), ours);

    ASSERT_TRUE(m_index.LoadIndex(IndexPath()));
    ASSERT_TRUE(m_index.ScanFolder(m_folder.Folder(), nullptr));
    ASSERT_TRUE(m_index.SaveIndex(IndexPath()));
    saveTheirs();
    ASSERT_TRUE(m_index.LoadIndex(IndexPath()));
    ASSERT_EQ(m_index.GetRecordCount(), 1);
    EXPECT_EQ(m_index.GetRecordAt(0)->strDescription, "Sung");
}

TEST_F(WaveLogScanTest, AChangedTimeOfZeroIsRebuiltByTheNextScan)
{
    const std::string song = m_folder.Wave("song.wav", "Rock");
    TestFolder::Write(IndexPath(), "1,song.wav,0,,,00:00:00.10,,,,  1 KB,,Rock,,,,,,,,,8000,    ,,,,\n");
    ASSERT_TRUE(m_index.LoadIndex(IndexPath()));
    EXPECT_EQ(m_index.GetRecordAt(0)->changed, CTime(0));
    ASSERT_TRUE(m_index.ScanFolder(m_folder.Folder(), nullptr));
    EXPECT_EQ(HeaderReads(m_cache), 1);
    ASSERT_EQ(m_index.GetRecordCount(), 1);
    EXPECT_EQ(m_index.GetRecordAt(0)->changed, CTime(LibraryFolder::Modified(song)));
}

TEST_F(WaveLogScanTest, AStoppedScanSavesOnlyTheRecordsMarkedBeforeTheStop)
{
    for (int i = 0; i < 150; ++i)
        LibraryFolder::SetModified(m_folder.Wave(fmt::sprintf("cut%03d.wav", i)), kBase);
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(m_index.GetRecordCount(), 150);

    m_lines.onLine2 = [&](const std::string& text) {
        if (text == "Files processed so far: 100 out of 150")
            m_stop = 1;
    };
    ASSERT_TRUE(m_index.LoadIndex(IndexPath()));
    EXPECT_FALSE(m_index.ScanFolder(m_folder.Folder(), &m_lines));
    EXPECT_EQ(m_index.GetScanStatus(), CWaveLogIdxData::ScanStatus::Stopped);
    ASSERT_TRUE(m_index.SaveIndex(IndexPath()));
    const std::vector<std::string> lines = FileLines(IndexPath());
    ASSERT_EQ(lines.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) {
                                   return line.starts_with(fmt::sprintf("1,cut%03d.wav,", i));
                               }),
                  lines.end())
            << i;

    // A build from nothing, its headers read ahead, stopped likewise: the cuts visited before the
    // stop have their records, in the folder's order; the others, read ahead or not, have none.
    m_stop = 0;
    CAudioFileHeaderCache cache;
    CWaveLogIdxData cold(m_folder.Folder(), m_stop, cache);
    EXPECT_FALSE(cold.ScanFolder(m_folder.Folder(), &m_lines));
    ASSERT_EQ(cold.GetRecordCount(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(cold.GetRecordAt(i)->strFileName, fmt::sprintf("cut%03d.wav", i));
    ASSERT_TRUE(cold.SaveIndex(IndexPath()));
    EXPECT_EQ(FileLines(IndexPath()).size(), 100u);
    EXPECT_EQ(HeaderReads(cache), 100);
}

TEST_F(WaveLogScanTest, AnEmptyFolderEmptiesTheIndexButAnUnreadableOneSavesNothing)
{
    m_folder.Wave("song.wav");
    ASSERT_TRUE(Refresh());
    const std::string saved = TestFolder::Read(IndexPath());
    ASSERT_FALSE(saved.empty());

    EXPECT_FALSE(m_index.ScanFolder(m_folder.Folder() + "missing/", nullptr));
    EXPECT_EQ(m_index.GetScanStatus(), CWaveLogIdxData::ScanStatus::FolderUnreadable);
    EXPECT_FALSE(m_index.SaveIndex(IndexPath()));
    EXPECT_EQ(TestFolder::Read(IndexPath()), saved);

    std::filesystem::remove(m_folder.Path("song.wav"));
    EXPECT_TRUE(Refresh());
    EXPECT_EQ(m_index.GetRecordCount(), 0);
    EXPECT_EQ(TestFolder::Read(IndexPath()), "");
}

TEST_F(WaveLogScanTest, RefreshFileAndRemoveViewItem)
{
    m_folder.Wave("a.wav", "First");
    m_folder.Wave("b.wav", "Second");
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(m_index.GetCount(), 2);

    // A file the index does not hold yet: added to the records only.
    m_folder.Wave("c.wav", "Third");
    EXPECT_TRUE(m_index.RefreshFile(m_folder.Folder() + "c.wav"));
    EXPECT_EQ(m_index.GetRecordCount(), 3);
    EXPECT_EQ(m_index.GetCount(), 2);
    EXPECT_EQ(m_index.FindRecord("c.wav")->strCategory, "Third");

    // A file it holds: read again into the same record, its own time standing for the sidecar's.
    // Written again by an editor, which tells the metadata cache.
    const std::string aPath = m_folder.Wave("a.wav", "Changed");
    LibraryFolder::SetModified(aPath, CTime::GetCurrentTime().GetTime() + 10);
    m_cache.InvalidateFile(aPath);
    tagIndexStruct* a = m_index.FindRecord("a.wav");
    EXPECT_TRUE(m_index.RefreshFile("W:\\elsewhere\\a.wav"));
    EXPECT_EQ(m_index.FindRecord("a.wav"), a);
    EXPECT_EQ(a->strCategory, "Changed");
    EXPECT_EQ(a->strMtxChanged, a->strChanged);
    EXPECT_FALSE(m_index.RefreshFile(m_folder.Folder() + "gone.wav"));

    m_index.RemoveViewItem(0);
    EXPECT_EQ(Indexed(), std::vector<std::string>{"b.wav"});
    EXPECT_EQ(m_index.GetRecordCount(), 2);
    EXPECT_EQ(m_index.FindRecord("a.wav"), nullptr);
    EXPECT_NE(m_index.FindRecord("c.wav"), nullptr);
}

} // namespace
