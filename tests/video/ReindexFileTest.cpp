#include "support/TestFolder.h"

#include "audio/AudioMetadataSettings.h"
#include "audio/CAudioFileHeader.h"
#include "video/IngestIndexJob.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

// A real MPEG clip of the length in seconds, with picture and sound, made by the FFmpeg program.
bool MakeClip(const std::string& path, int nSeconds)
{
    const std::string length = std::to_string(nSeconds);
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=duration=" + length +
                                ":size=64x48:rate=25 -f lavfi -i sine=duration=" + length + " -t " + length +
                                " '" + path + "' </dev/null";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(path);
}

TEST(ReindexFile, AVideoIsMeasuredAgainAndItsSidecarKeepsTheRest)
{
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the FFmpeg program is not installed";
    TestFolder folder;
    const std::string clip = folder.Path("clip.mpg");
    ASSERT_TRUE(MakeClip(clip, 2));
    const AUDIO_METADATA_SETTINGS settings;
    CNoVideoIndexer indexer;
    CIngestProgress progress;

    // A clip without a sidecar gets one with its measured length.
    ReindexFile(clip, indexer, progress, settings);
    CAudioFileHeader first;
    ASSERT_TRUE(first.Read(clip, settings));
    EXPECT_NEAR(first.LengthInMS, 2000, 100);

    // The clip is replaced by a longer one: the new length, and the description stays.
    first.Description = "Council meeting";
    ASSERT_TRUE(first.Write(clip, false, settings));
    ASSERT_TRUE(MakeClip(clip, 4));
    ReindexFile(clip, indexer, progress, settings);
    CAudioFileHeader second;
    ASSERT_TRUE(second.Read(clip, settings));
    EXPECT_NEAR(second.LengthInMS, 4000, 100);
    EXPECT_EQ(second.LengthSeconds, 4);
    EXPECT_EQ(second.Description, "Council meeting");
}

TEST(ReindexFile, ASidecarThatCannotBeReadIsLeftAlone)
{
    TestFolder folder;
    const std::string clip = folder.Path("clip.mpg");
    {
        std::ofstream(clip) << "video";
    }
    // A folder where the sidecar belongs: present, but nothing can be read from it.
    const std::string sidecar = folder.Path("clip.mtx/");
    {
        std::ofstream(sidecar + "inside") << "kept";
    }
    CNoVideoIndexer indexer;
    CIngestProgress progress;
    ReindexFile(clip, indexer, progress, AUDIO_METADATA_SETTINGS{});
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("clip.mtx")));
    EXPECT_TRUE(std::filesystem::exists(sidecar + "inside"));
    EXPECT_EQ(progress.Snapshot().strStatus, "Can't read " + folder.Path("clip.mtx"));
}

} // namespace
