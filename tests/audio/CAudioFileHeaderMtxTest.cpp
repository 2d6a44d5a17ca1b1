/*
 * Reads MP3, video and WAV files from a test folder and checks the text sidecar with the .mtx
 * ending that holds a file's metadata. One encoded tone is made for the whole suite and shared,
 * while each test has its own folder, counters, settings and header. The helpers before the
 * fixture put ID3 tags together byte by byte, so a whole or a damaged tag can go in front of the
 * same audio. A typical test reads a file, checks the header and the sidecar on disk, then reads
 * again to see what was kept.
 */
#include "DecodeTestFiles.h"
#include "MetadataTestFiles.h"

#include "audio/CAudioFileHeader.h"
#include "audio/MetadataFiles.h"
#include "core/TimeConversions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Highest byte first. The syncsafe form puts 7 bits in each byte and leaves the top bit clear: 300
// gives 00 00 02 2C, against 00 00 01 2C in the plain form. Four syncsafe bytes hold 28 bits, so
// higher bits of a larger size would be lost.
std::string SizeBytes(uint32_t size, bool bSyncsafe)
{
    const int shift = bSyncsafe ? 7 : 8;
    const uint32_t mask = bSyncsafe ? 0x7F : 0xFF;
    std::string bytes;
    for (int i = 3; i >= 0; --i)
        bytes.push_back(static_cast<char>((size >> (shift * i)) & mask));
    return bytes;
}

// The size counts the data alone, not the ten bytes of id, size and flags before it. Version 4
// stores it syncsafe and version 3 plain. The id has to be four characters long, which is not
// checked here.
std::string Id3Frame(const std::string& id, const std::string& data, int version)
{
    return id + SizeBytes(static_cast<uint32_t>(data.size()), version == 4) + std::string(2, '\0') + data;
}

// Unlike a frame's size, the tag's size is syncsafe in both versions; it leaves out the ten header
// bytes. The braced list makes a string of exactly three characters, zeros included, where a C
// string would end at the first zero.
std::string Id3Tag(int version, const std::string& frames)
{
    return "ID3" + std::string{static_cast<char>(version), 0, 0} + SizeBytes(static_cast<uint32_t>(frames.size()), true) +
           frames;
}

// A text frame starts with a byte for its encoding; zero stands for Latin-1.
std::string TextData(const std::string& text)
{
    return std::string(1, '\0') + text;
}

// Text after the last CR LF is not returned but fails the expectation, and the test goes on. Empty
// text gives no lines and passes.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start))
    {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

// One second of MP3 made once, without the ID3 tag the encoder puts in front.
class SidecarTest : public ::testing::Test
{
protected:
    // The process id in the name keeps test processes that run side by side from using one file.
    // The file is removed whether or not the encoder succeeded; on failure s_mp3 stays empty,
    // which SetUp takes as the sign to skip.
    static void SetUpTestSuite()
    {
        const std::string path = ::testing::TempDir() + "sidecar-tone-" + std::to_string(::getpid()) + ".mp3";
        const bool bEncoded = EncodeToneFile(path, "mp3", "libmp3lame", 44100, 2, 44100);
        std::string bytes = ReadFileBytes(path);
        std::filesystem::remove(path);
        if (!bEncoded)
            return;
        if (bytes.compare(0, 3, "ID3") == 0)
        {
            const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
            // Bytes 6 to 9 hold the syncsafe tag size: 00 00 02 2C is 2 * 128 + 44 = 300, so 310
            // bytes go with the header. If the encoder's tag stayed, the tests that need a file
            // without a tag, or with only their own, would not have one.
            bytes.erase(0, 10 + ((b[6] << 21) | (b[7] << 14) | (b[8] << 7) | b[9]));
        }
        s_mp3 = bytes;
    }

    // A skip raised here keeps the test body from running, so the tests can rely on s_mp3 holding
    // audio.
    void SetUp() override
    {
        if (s_mp3.empty())
            GTEST_SKIP() << "FFmpeg cannot write MP3 here";
        settings.strUserName = "ann";
        settings.pStatistics = &statistics;
    }

    std::string MakeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.Path(name);
        WriteFileBytes(path, bytes);
        return path;
    }

    static inline std::string s_mp3;
    AudioTestFolder folder;
    // The settings keep this member's address, so the counts cover the reads made with them in one
    // test.
    AUDIO_CACHE_STATISTICS statistics;
    AUDIO_METADATA_SETTINGS settings;
    CAudioFileHeader header;
};
} // namespace

TEST_F(SidecarTest, AnMp3WithoutSidecarGetsOneWithItsProbedLength)
{
    const std::string path = MakeFile("Song.mp3", s_mp3);
    ASSERT_TRUE(header.Read(path, settings));
    EXPECT_TRUE(header.IsCompressed);
    // The tolerance leaves room for the encoder's delay and padding: MP3 stores whole frames of
    // 1152 samples, about 26 ms each at 44100 Hz.
    EXPECT_NEAR(header.LengthInMS, 1000, 60);

    const std::string mtx = folder.Path("Song.mtx");
    const std::vector<std::string> lines = Lines(ReadFileBytes(mtx));
    std::vector<std::string> keys;
    for (const std::string& line : lines)
        keys.push_back(line.substr(0, line.find('=')));
    // The order is compared as well as the names, so a key added to or moved in the sidecar needs
    // the same change here. No segment keys are written for a cut without segments of its own.
    const std::vector<std::string> expected = {
        "Description", "OutCue",     "LastPlayed", "TimesPlayed", "SavedBy",  "Category",
        "Status",      "Artist",     "StartDate",  "StopDate",    "IntroTime", "OutroTime",
        "IntroFade",   "OutroFade",  "CDat",       "MDat",        "DayParts", "ISCII",
        "Tag1",        "Album",      "Year",       "ISRC",        "LengthInMS", "LengthInSamples",
        "FileDateAtIngest", "FileSizeAtIngest", "NewsMakerFileID", "NewsMakerStatus", "FrameRateX1000",
        "SampleRate"};
    EXPECT_EQ(keys, expected);
    // The "=" in the comparison keeps a key from matching a longer one that starts the same way.
    // The marker tells an absent key from one with an empty value.
    const auto value = [&](const std::string& key) {
        for (const std::string& line : lines)
            if (line.rfind(key + "=", 0) == 0)
                return line.substr(key.size() + 1);
        return std::string("<missing>");
    };
    EXPECT_EQ(value("SavedBy"), "ann");
    EXPECT_EQ(value("SampleRate"), "44100");
    EXPECT_EQ(value("LengthInMS"), std::to_string(header.LengthInMS));
    EXPECT_EQ(value("FileSizeAtIngest"), std::to_string(s_mp3.size()));
    EXPECT_EQ(value("FileDateAtIngest"), FormatDateTime(QueryFileStatus(path).time));
    // For an MP3 the metadata time is that of the sidecar, not of the audio file.
    EXPECT_EQ(header.MetaFileTime, QueryFileStatus(mtx).time);
    EXPECT_EQ(statistics.nMtxWritten, 1);

    // The next read takes the sidecar and leaves it as it is.
    CAudioFileHeader again;
    ASSERT_TRUE(again.Read(path, settings));
    EXPECT_EQ(again.LengthInMS, header.LengthInMS);
    EXPECT_EQ(again.Segments[0].SegmentName, "Entire File");
    // The counters add up over both reads: the first wrote the sidecar without counting a read,
    // the second read it without writing.
    EXPECT_EQ(statistics.nMtxRead, 1);
    EXPECT_EQ(statistics.nMtxWritten, 1);
}

TEST_F(SidecarTest, Id3FramesAreReadInEitherVersionsSizes)
{
    // For an MP3 this setting makes the reader look for an ID3 tag.
    settings.bLookForCartChunk = true;
    const std::string longTitle(300, 'T'); // past 255 bytes the two size forms read apart
    for (int version : {3, 4})
    {
        SCOPED_TRACE(version);
        // With its encoding byte the title takes 301 bytes: 01 2D in version 3, 02 2D in version
        // 4. Taking the plain form as syncsafe would give 173 and lose the frames after it. The
        // zero inside TXXX and PRIV data parts the name from the value; the PRIV frame of another
        // owner must be passed over. The 64 zeros at the end are padding and must not be read as a
        // frame.
        const std::string frames =
            Id3Frame("TIT2", TextData(longTitle), version) +
            Id3Frame("TXXX", TextData(std::string("AudioVAULT/KillDate") + '\0' + "2024-03-05T06:07:08"), version) +
            Id3Frame("TXXX", TextData(std::string("AudioVAULT/Category") + '\0' + "Jingles"), version) +
            Id3Frame("TLEN", TextData("61000"), version) + Id3Frame("TCOM", TextData("Composer"), version) +
            Id3Frame("TYER", TextData("2019"), version) +
            Id3Frame("PRIV", std::string("OTHER") + '\0' + "skip", version) +
            Id3Frame("PRIV", std::string("XMP") + '\0' + "<x:xmpmeta/>", version) + std::string(64, '\0');
        const std::string path = MakeFile("tagged" + std::to_string(version) + ".mp3", Id3Tag(version, frames) + s_mp3);

        ASSERT_TRUE(header.Read(path, settings));
        EXPECT_EQ(header.Description, longTitle);
        EXPECT_EQ(header.StopDate, "03/05/2024 06:07:08");
        EXPECT_EQ(header.Category, "Jingles");
        // The length stated in TLEN wins over the one second of audio that is really there.
        EXPECT_EQ(header.LengthInMS, 61000);
        EXPECT_EQ(header.Artist, "Composer");
        EXPECT_EQ(header.Year, "2019");
        EXPECT_EQ(header.Tag1, "<x:xmpmeta/>");
        EXPECT_TRUE(QueryFileStatus(MtxPathFor(path)).bFound);
    }
}

TEST_F(SidecarTest, Id3TagsThatCannotBeTrustedGiveNoMetadata)
{
    settings.bLookForCartChunk = true;
    // Without a tag the read fails and writes nothing.
    const std::string bare = MakeFile("bare.mp3", s_mp3);
    EXPECT_FALSE(header.Read(bare, settings));
    EXPECT_FALSE(QueryFileStatus(folder.Path("bare.mtx")).bFound);

    // A frame that claims more than the tag holds ends the frames; the ones before it count.
    const std::string frames = Id3Frame("TIT2", TextData("Title"), 4) + "TCOM" + SizeBytes(5000, true) +
                               std::string(2, '\0') + TextData("Composer") + Id3Frame("TYER", TextData("2019"), 4);
    const std::string path = MakeFile("overrun.mp3", Id3Tag(4, frames) + s_mp3);
    EXPECT_TRUE(header.Read(path, settings));
    EXPECT_EQ(header.Description, "Title");
    EXPECT_EQ(header.Artist, "");
    EXPECT_EQ(header.Year, "");

    // A tag that claims more than the file holds is not read.
    const std::string cut = MakeFile("cut.mp3", Id3Tag(4, Id3Frame("TIT2", TextData("Title"), 4)).substr(0, 14));
    EXPECT_FALSE(header.Read(cut, settings));
    EXPECT_EQ(header.Description, "");
}

TEST_F(SidecarTest, ValuesAndSegmentsSurviveTheSidecar)
{
    const std::string path = MakeFile("Show.mp3", s_mp3);
    ASSERT_TRUE(header.Read(path, settings));
    header.Description = "Show";
    // Written as they are, these line breaks would turn the rest of the value into sidecar lines
    // of their own and change the description and sample rate. The breaks must come back inside
    // the value; a lone LF returns as CR LF.
    header.Tag1 = "line one\r\nDescription=Injected\nSampleRate=1";
    header.Segments[3] = {"Verse", 1000, 2000, 29, 59};
    header.Segments[7].SegmentName = "Chorus";
    ASSERT_TRUE(header.Write(path, false, settings));

    CAudioFileHeader read;
    ASSERT_TRUE(read.Read(path, settings));
    EXPECT_EQ(read.Description, "Show");
    EXPECT_EQ(read.Tag1, "line one\r\nDescription=Injected\r\nSampleRate=1");
    EXPECT_EQ(read.SampleRate, 44100);
    EXPECT_EQ(read.Segments[3].SegmentName, "Verse");
    EXPECT_EQ(read.Segments[3].SegmentFirstFrame, 29);
    EXPECT_EQ(read.Segments[3].SegmentLastFrame, 59);
    EXPECT_EQ(read.Segments[3].SegmentEndInMS, 2000);
    EXPECT_EQ(read.Segments[7].SegmentName, "Chorus");
    // Segment 0 stands for the whole cut, so its end follows the length of the file read.
    EXPECT_EQ(read.Segments[0].SegmentName, "Entire File");
    EXPECT_EQ(read.Segments[0].SegmentEndInMS, read.LengthInMS);
}

// A copy of a header's segments is edited apart from the header it came from, and a header read
// again holds only the segments of what it read: those of its sidecar, none from a WAV file.
TEST_F(SidecarTest, SegmentsAreCopiedWholeAndForgottenByTheNextRead)
{
    const std::string show = MakeFile("Show.mp3", s_mp3);
    ASSERT_TRUE(header.Read(show, settings));
    header.Segments[3] = {"Verse", 1000, 2000, 29, 59};
    ASSERT_TRUE(header.Write(show, false, settings));

    // Segment 3 is changed and segment 5 added in the copy alone, so the checks on the header
    // would fail if the two shared storage.
    CAudioFileHeader copy;
    copy.Segments = header.Segments;
    copy.Segments[3].SegmentName = "Edited";
    copy.Segments[5].SegmentName = "Added";
    EXPECT_EQ(header.Segments[3].SegmentName, "Verse");
    EXPECT_EQ(header.Segments[5].SegmentName, "");
    EXPECT_EQ(copy.Segments[3].SegmentEndInMS, 2000);

    // This file has no sidecar with segments, so both edited names must be gone after the read.
    ASSERT_TRUE(copy.Read(MakeFile("Plain.mp3", s_mp3), settings));
    EXPECT_EQ(copy.Segments[3].SegmentName, "");
    EXPECT_EQ(copy.Segments[5].SegmentName, "");
    ASSERT_TRUE(copy.Read(show, settings));
    EXPECT_EQ(copy.Segments[3].SegmentName, "Verse");
    EXPECT_EQ(copy.Segments[5].SegmentName, "");
    // A copy of no segments leaves none of those it replaces.
    copy.Segments = CAudioFileHeader().Segments;
    EXPECT_EQ(copy.Segments[3].SegmentName, "");
    EXPECT_EQ(copy.Segments[0].SegmentEndInMS, 0);

    ASSERT_TRUE(header.Read(MakeFile("cut.wav", PcmWave(2, 44100, 16, 4000, "", "")), settings));
    // The const reference keeps the lookups from changing the segments they check.
    const CAudioFileHeader& wave = header;
    for (size_t i : {size_t{0}, size_t{3}, wave.Segments.size() - 1})
    {
        EXPECT_EQ(wave.Segments[i].SegmentName, "") << i;
        EXPECT_EQ(wave.Segments[i].SegmentEndInMS, 0) << i;
    }
}

TEST_F(SidecarTest, SidecarLinesOfAVideoFile)
{
    const std::string path = MakeFile("clip.mov", TestPattern(3000));
    const META_FILE_STATUS media = QueryFileStatus(path);
    // The two-digit number in a segment key is its index. Lines without "=" or without a key are
    // passed over and do not stop the read. At 30000 / 1000 = 30 frames a second, a start of 1000
    // ms is frame 30, last frame 60 is 2000 ms, and 300 samples, which count video frames here,
    // last 10000 ms.
    const std::string lines = "Description=Clip\r\nFrameRateX1000=30000\r\nSegmentName07=Verse\r\n"
                              "SegmentStartInMS02=1000\r\nSegmentLastFrame02=60\r\nNoEquals\r\n=value\r\n"
                              "LengthInSamples=300\r\nFileDateAtIngest=" +
                              FormatDateTime(media.time) + "\r\nFileSizeAtIngest=3000\r\nMtxEnd\r\nCategory=Late\r\n";
    WriteFileBytes(folder.Path("clip.mtx"), lines);

    ASSERT_TRUE(header.Read(path, settings));
    EXPECT_EQ(header.Description, "Clip");
    EXPECT_EQ(header.Category, "") << "nothing after MtxEnd counts";
    EXPECT_EQ(header.Segments[7].SegmentName, "Verse");
    EXPECT_EQ(header.Segments[2].SegmentStartInMS, 1000);
    EXPECT_EQ(header.Segments[2].SegmentFirstFrame, 30);
    EXPECT_EQ(header.Segments[2].SegmentEndInMS, 2000);
    EXPECT_EQ(header.LengthInMS, 10000);
    EXPECT_EQ(header.LengthSeconds, 10);
    EXPECT_EQ(header.Segments[0].SegmentEndInMS, 10000);

    // The video changed since its sidecar was written: its length is unknown.
    WriteFileBytes(path, TestPattern(3001));
    // The size, 3001 against the 3000 in the sidecar, gives the change away even when both writes
    // fall in the same second.
    ASSERT_TRUE(header.Read(path, settings));
    EXPECT_EQ(header.LengthInMS, 0);
    EXPECT_EQ(header.LengthSeconds, 0);
}

TEST_F(SidecarTest, ASidecarThatCannotBeWrittenIsAFailure)
{
    header.Description = "Nowhere";
    // Write must fail when the folder does not exist, and must not create it.
    EXPECT_FALSE(header.Write(folder.Path("gone/x.mp3"), false, settings));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("gone")));
    EXPECT_TRUE(header.Write(folder.Path("x.mp3"), false, settings));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Dir()), {}), 1) << "no temporary file is left";
}

TEST_F(SidecarTest, ACutGoneFromBesideItsSidecarHasNoLengthAndLeavesTheSidecar)
{
    // The sidecar written by the first read holds the probed length.
    const std::string path = MakeFile("Gone.mp3", s_mp3);
    ASSERT_TRUE(header.Read(path, settings));
    ASSERT_GT(header.LengthInMS, 0);
    const std::string before = ReadFileBytes(folder.Path("Gone.mtx"));
    std::filesystem::remove(path);

    // The first name has a sidecar but no audio, the second has neither. What Read returns is left
    // open; only the empty values are checked.
    for (const std::string name : {"Gone.mp3", "Never.mp3"})
    {
        CAudioFileHeader read;
        read.Read(folder.Path(name), settings);
        EXPECT_EQ(read.LengthInMS, 0) << name;
        EXPECT_EQ(read.LengthInSamples, 0) << name;
        EXPECT_EQ(read.LengthSeconds, 0) << name;
        EXPECT_EQ(read.SampleRate, 0) << name;
    }
    // A read without the audio must not replace the good length in the sidecar with zero.
    EXPECT_EQ(ReadFileBytes(folder.Path("Gone.mtx")), before);

    // A WAV file that is not there reads as nothing, with no file time.
    CAudioFileHeader wave;
    // Old values are set first, so the checks show that a failed read clears them while still
    // recording the path.
    wave.Description = "Old";
    wave.LengthInMS = 5;
    EXPECT_FALSE(wave.Read(folder.Path("Never.wav"), settings));
    EXPECT_EQ(wave.Description, "");
    EXPECT_EQ(wave.LengthInMS, 0);
    EXPECT_FALSE(wave.SourceFound);
    EXPECT_EQ(wave.MetaFileTime, CTime());
    EXPECT_EQ(wave.Path, folder.Path("Never.wav"));
}
