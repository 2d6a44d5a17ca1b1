/*
 * Builds short WAV files on disk for tests that need real cuts. WriteTestCut assembles the file in
 * memory from LittleEndian fields and writes it. If a date, an hour or a time is set, it reads the
 * file back through CAudioFileHeader, changes those fields and writes it again.
 */
#pragma once

#include "audio/AudioMetadataSettings.h"
#include "audio/CAudioFileHeader.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Cuts for rotation tests: 8 kHz mono 8-bit PCM files of a given length, with the validity
// fields written into their tagged block by the program's own header writer.
struct TEST_CUT
{
    int nLengthMs = 1000;
    std::string strStartDate;           // "MM/DD/YYYY HH:MM:SS", empty for none
    std::string strStopDate;
    std::vector<int> offHours;          // day-part indexes (day * 24 + hour) switched off
    int nOutroMs = 0;
    int nOutroType = kFadeNone;
    int nIntroMs = 0;
};

// Emits the low byte first, so LittleEndian(8000, 4) gives 40 1F 00 00 in hex.
inline std::string LittleEndian(uint32_t value, int bytes)
{
    std::string text;
    for (int n = 0; n < bytes; ++n)
        text += static_cast<char>((value >> (8 * n)) & 0xFF);
    return text;
}

inline void WriteTestCut(const std::string& path, const TEST_CUT& cut = {})
{
    // 8000 one-byte samples a second make 8 bytes per millisecond, so 1000 ms needs 8000 data
    // bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(cut.nLengthMs) * 8;
    const std::string format = LittleEndian(1, 2) + LittleEndian(1, 2) + LittleEndian(8000, 4) +
                               LittleEndian(8000, 4) + LittleEndian(1, 2) + LittleEndian(8, 2);
    std::string body = "WAVE";
    body += "fmt " + LittleEndian(static_cast<uint32_t>(format.size()), 4) + format;
    // Unsigned 8-bit PCM has its midpoint at 0x80, so the samples are silence.
    body += "data" + LittleEndian(dataBytes, 4) + std::string(dataBytes, '\x80');
    TestFolder::Write(path, "RIFF" + LittleEndian(static_cast<uint32_t>(body.size()), 4) + body);
    if (cut.strStartDate.empty() && cut.strStopDate.empty() && cut.offHours.empty() && cut.nOutroMs == 0 &&
        cut.nIntroMs == 0)
        return;
    CAudioFileHeader header;
    AUDIO_METADATA_SETTINGS settings;
    ASSERT_TRUE(header.Read(path, settings));
    header.StartDate = cut.strStartDate;
    header.StopDate = cut.strStopDate;
    for (int hour : cut.offHours)
        header.DayPartFlags[static_cast<size_t>(hour)] = 0;
    if (cut.nOutroMs)
    {
        // Times keep whole tenths of a second and drop the rest: 2550 ms becomes "2.5".
        header.OutroTime = std::to_string(cut.nOutroMs / 1000) + "." + std::to_string(cut.nOutroMs % 1000 / 100);
        header.OutroFade = cut.nOutroType == kFadeEndOfMusic ? "EOM" : "";
    }
    if (cut.nIntroMs)
        header.IntroTime = std::to_string(cut.nIntroMs / 1000) + "." + std::to_string(cut.nIntroMs % 1000 / 100);
    ASSERT_TRUE(header.Write(path, false, settings));
}
