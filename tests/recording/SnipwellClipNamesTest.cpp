/*
 * Checks the calculations behind a saved clip: its permitted length, its proposed file name, how
 * an output path splits into folder and base, and which bytes of the master it covers. Each test
 * runs a table of inputs through free functions or CSnipwellClipWriter::LocateClip, so no
 * recorder, window or file on disk takes part. The length is limited first, and the proposed name
 * is then built from the start of that limited clip.
 */
#include "recording/CSnipwellClipWriter.h"
#include "recording/SnipwellClipNames.h"

#include <gtest/gtest.h>

TEST(SnipwellClipNames, LengthAndProposedNameFollowThePress)
{
    struct Case
    {
        int64_t nClipMs;
        int64_t nElapsedMs;
        int64_t nLengthMs;
        const char* name;
    };
    const Case cases[] = {
        {9999999000, 3000, 1000, "Goal_00-00-02.wav"},   // All: everything after the first 2 s
        {5000, 1500, 1, "Goal_00-00-01.wav"},            // within the first 2 s: 1 ms
        {30000, 3760000, 30000, "Goal_01-02-10.wav"},    // 1:02:40 in
        {60000, 90000000, 60000, "Goal_24-59-00.wav"},   // hours are not wrapped
        {120000, 2000, 1, "Goal_00-00-01.wav"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int64_t nLength = LimitClipLengthMs(c.nClipMs, c.nElapsedMs);
        EXPECT_EQ(nLength, c.nLengthMs);
        // The name carries the clip's start, not the press, cut down to whole seconds. A press at
        // 2000 ms leaves a 1 ms clip that starts at 1999 ms, and 1999 / 1000 gives 00-00-01.
        EXPECT_EQ(DefaultClipName("Goal", (c.nElapsedMs - nLength) / 1000), c.name);
    }
}

TEST(SnipwellClipNames, OutputFilenameGivesFolderAndBase)
{
    struct Case
    {
        const char* output;
        const char* folder;
        const char* base;
    };
    // A .wav ending in either case marks a file name; Take.mp3 is taken as a folder. The separator
    // that gets added is the kind the path already uses.
    const Case cases[] = {
        {"C:\\Clips", "C:\\Clips\\", "Clip"},
        {"C:\\Clips\\", "C:\\Clips\\", "Clip"},
        {"C:\\Clips\\Goal.WAV", "C:\\Clips\\", "Goal"},
        {"/srv/clips", "/srv/clips/", "Clip"},
        {"/srv/clips/Take.wav", "/srv/clips/", "Take"},
        {"/srv/clips/Take.mp3", "/srv/clips/Take.mp3/", "Clip"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.output);
        const CLIP_OUTPUT output = SplitClipOutput(c.output);
        EXPECT_EQ(output.strFolder, c.folder);
        EXPECT_EQ(output.strBase, c.base);
    }
}

TEST(SnipwellClipNames, TargetsGetWavAndRememberTheirBase)
{
    const std::pair<const char*, const char*> extensions[] = {
        {"x.mp3", "x.mp3.wav"}, {"Goal", "Goal.wav"}, {"Goal.WAV", "Goal.WAV"}, {"/a/b.wav", "/a/b.wav"}};
    for (const auto& [chosen, target] : extensions)
        EXPECT_EQ(WithWavExtension(chosen), target) << chosen;

    const std::pair<const char*, const char*> remembered[] = {
        {"C:\\X\\Goal_00-12-34.wav", "C:\\X\\Goal.wav"},
        {"C:\\X\\Goal.wav", "C:\\X\\Goal.wav"},
        {"C:\\X\\_Take.wav", "C:\\X\\_Take.wav"},
        {"/x/My_Big_Goal_00-00-09.WAV", "/x/My_Big_Goal.WAV"},
    };
    for (const auto& [target, stored] : remembered)
        EXPECT_EQ(RememberedClipPath(target), stored) << target;
}

TEST(SnipwellClipNames, ClipSpanStaysInsideTheMastersData)
{
    WAVEFORMATEX stereo{1, 2, 44100, 176400, 4, 16, 0};
    struct Case
    {
        const char* name;
        int64_t nPressMs;
        int64_t nLengthMs;
        int64_t nDataLength;
        int64_t nFirstByte;
        int64_t nCount;
    };
    // 2,147,418,112 data bytes leave room for the late clip, which ends 2,106,216,000 + 10,584,000
    // = 2,116,800,000 bytes into the data, so that case is not clamped.
    const int64_t nLong = 0x7FFF0000;
    const Case cases[] = {
        {"ordinary", 3000, 1000, 10 * 176400, 46 + 2 * 176400, 176400},
        // Past 3 hours the byte offsets no longer fit 32 bits of milliseconds times the rate.
        {"3.3 hours in", 12000000, 60000, nLong, 46 + int64_t{11940000} * 44100 / 1000 * 4, 60 * 176400},
        {"clamped to the data", 5000, 4000, 2 * 176400, 46 + 176400, 176400},
        {"starts past the data", 9000, 1000, 176400, 46 + 176400, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SNIPWELL_CLIP_REQUEST request;
        // A start other than 0 shows that the span counts from the start of the recording; an
        // offset taken from the press tick alone would be one second too late.
        request.nRecordStartMs = 1000;
        request.nClipPressMs = 1000 + c.nPressMs;
        request.nClipLengthMs = c.nLengthMs;
        const auto span = CSnipwellClipWriter::LocateClip(request, stereo, 46, c.nDataLength);
        EXPECT_EQ(span.nFirstByte, c.nFirstByte);
        EXPECT_EQ(span.nCount, c.nCount);
    }
}
