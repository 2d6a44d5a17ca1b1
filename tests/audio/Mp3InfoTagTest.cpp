// The end padding of an MP3's Info frame is read from the first frame that another follows, where
// the demuxer takes it, however far into the file's first 64 KB that frame lies.
#include "audio/Mp3InfoTag.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// MPEG-1 layer III headers: 128 kbit/s at 44.1 kHz stereo (417-byte frames), and 320 kbit/s at
// 32 kHz (1440-byte frames).
const std::string kHeader128("\xFF\xFB\x90\x00", 4);
const std::string kHeader320("\xFF\xFB\xE8\x00", 4);
constexpr size_t kFrame128 = 417;
constexpr int kPadding = 1234;

// Whether the file's audio start, read as an open reads it, starts with MP3 frames.
bool StartsWithMp3Frames(const std::string& path)
{
    MP3_START start;
    return ReadMp3Start(path, start) && ::StartsWithMp3Frames(start);
}

// An Info frame with a LAME part that declares an encoder delay of 576 and the end padding.
std::string InfoFrame()
{
    std::string frame = kHeader128 + std::string(32, '\0') + "Info" + std::string("\0\0\0\x01", 4) +
                        std::string("\0\0\x01\x00", 4) + "LAME3.100" + std::string(12, '\0');
    frame += std::string("\x24\x04\xD2", 3);
    frame.resize(kFrame128, '\0');
    return frame;
}

// An ID3v2 tag of 100 bytes, junk of zeros, the Info frame and plain frames after it.
std::string Mp3Bytes(size_t nJunk, int nFrames)
{
    std::string bytes = std::string("ID3\x04\0\0\0\0\0\x5A", 10) + std::string(90, '\0');
    bytes += std::string(nJunk, '\0') + InfoFrame();
    for (int n = 0; n < nFrames; ++n)
        bytes += kHeader128 + std::string(kFrame128 - 4, '\0');
    return bytes;
}

TEST(Mp3InfoTagTest, ThePaddingComesFromTheFrameTheWholeSearchWindowFinds)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("station-mp3tag-" + std::to_string(::getpid()) + ".mp3");
    // A header that looks like a long frame's just before the Info frame, with another header
    // where that frame would end: searched from the start, it is the first frame, and it is no
    // Info frame.
    std::string decoy = Mp3Bytes(6900, 30);
    decoy.replace(100 + 6800, 4, kHeader320);
    decoy.replace(100 + 6800 + 1440, 4, kHeader128);
    const struct
    {
        const char* name;
        std::string bytes;
        int padding;
    } cases[] = {
        {"right after the tag", Mp3Bytes(0, 30), kPadding},
        {"a file of three frames", Mp3Bytes(0, 2), kPadding},
        {"after 3000 bytes of junk", Mp3Bytes(3000, 30), kPadding},
        {"near the end of the first 8 KB", Mp3Bytes(7000, 30), kPadding},
        {"after 30000 bytes of junk", Mp3Bytes(30000, 30), kPadding},
        {"past the search window", Mp3Bytes(70000, 30), -1},
        {"after a longer frame's header", decoy, -1},
    };
    for (const auto& c : cases)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(ReadMp3EndPadding(path.string()), c.padding) << c.name;
    }
    std::filesystem::remove(path);
}

TEST(Mp3InfoTagTest, AFileStartsAsAnMp3WithARunOfFramesAtOneRateRightAfterItsTags)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("station-mp3start-" + std::to_string(::getpid()) + ".mp3");
    // The third frame's header at 48 kHz: its length is another, and so is its rate.
    std::string rateChange = Mp3Bytes(0, 30);
    rateChange[100 + 3 * kFrame128 + 2] = static_cast<char>(0x94);
    std::string versionChange = Mp3Bytes(0, 30);
    versionChange[100 + 2 * kFrame128 + 1] = static_cast<char>(0xF3);
    const struct
    {
        const char* name;
        std::string bytes;
        bool bMp3;
    } cases[] = {
        {"frames right after the tag", Mp3Bytes(0, 30), true},
        {"four frames", Mp3Bytes(0, 3), true},
        {"three frames", Mp3Bytes(0, 2), false},
        {"a byte of junk before them", Mp3Bytes(1, 30), false},
        {"a rate that changes", rateChange, false},
        {"a version that changes", versionChange, false},
        {"no tag and no frames", std::string(10000, '\0'), false},
    };
    for (const auto& c : cases)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(StartsWithMp3Frames(path.string()), c.bMp3) << c.name;
    }
    std::filesystem::remove(path);
}

} // namespace
