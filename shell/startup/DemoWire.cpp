#include "shell/startup/DemoWire.h"

#include "news/browser/WireRecords.h"
#include "news/filelog/CFileLogSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Room for the sample stories and many more: the capture program goes on at block 0 after the
// last block of the file.
constexpr uint32_t kCaptureBlocks = 256;
// A block of story text; any type but a story start and the end of captured data.
constexpr uint8_t kTextBlock = 2;

struct SAMPLE_STORY
{
    char cPriority;
    char cCategory;
    const char* slug;
    const char* text;
};

// The oldest first. Codes as the configuration lines name them.
const SAMPLE_STORY kStories[] = {
    {'R', 'W', "FORECAST",
     "Mostly sunny this morning, with clouds building in the afternoon.\r\n"
     "Highs in the low 70s. A slight chance of showers after midnight.\r\n"},
    {'R', 'L', "COUNCIL BUDGET",
     "The city council approved next year's budget by a vote of six to one.\r\n"
     "The plan keeps the library open on Sundays and repaves Main Street.\r\n"},
    {'R', 'S', "SCORES",
     "High school football: Central 21, Riverside 14.\r\n"
     "Valley 7, Lakeview 3.\r\n"},
    {'U', 'N', "STORM WATCH",
     "The weather service has issued a severe thunderstorm watch for the region\r\n"
     "until 9 p.m. Strong winds and large hail are possible.\r\n"},
    {'B', 'L', "ROAD CLOSED",
     "Route 9 is closed in both directions at the river bridge after a crash.\r\n"
     "Drivers are asked to use the Elm Street detour.\r\n"},
};

// The station configuration of the demo's wire: the capture file and the names of its codes.
constexpr const char* kConfigLines = "f W:\\WIRE\\WIRE.CAP\r\n"
                                     "c N 1 National\r\n"
                                     "c L 2 Local\r\n"
                                     "c W 3 Weather\r\n"
                                     "c S 4 Sports\r\n"
                                     "p R 1 Routine\r\n"
                                     "p U 2 Urgent\r\n"
                                     "p B 3 Bulletin\r\n";

WIRE_BLOCK Block(uint8_t byType, uint16_t nSequence)
{
    WIRE_BLOCK block{};
    block.byType = byType;
    WriteLittleEndian16(block.bySequence, nSequence);
    return block;
}

// The stories one after the other from block 0, each a start block carrying its index record and
// text blocks carrying its sequence number, then the end of captured data; the stories came in
// some minutes apart, the last one at the time given.
std::vector<WIRE_BLOCK> CaptureBlocks(std::time_t newest)
{
    std::vector<WIRE_BLOCK> blocks;
    const int nStories = static_cast<int>(std::size(kStories));
    for (int i = 0; i < nStories; ++i)
    {
        const SAMPLE_STORY& story = kStories[i];
        const auto nSequence = static_cast<uint16_t>(i + 1);
        const std::time_t when = newest - static_cast<std::time_t>(nStories - 1 - i) * 17 * 60;
        std::tm local{};
        ::localtime_r(&when, &local);
        WIRE_INDEX_RECORD record{};
        record.cPriority = story.cPriority;
        record.cCategory = story.cCategory;
        std::copy_n(story.slug, std::min<size_t>(std::char_traits<char>::length(story.slug), kWireSlugSize - 1),
                    record.szSlug);
        record.byMonth = static_cast<uint8_t>(local.tm_mon + 1);
        record.byDay = static_cast<uint8_t>(local.tm_mday);
        record.byYear = static_cast<uint8_t>(local.tm_year);
        record.byHour = static_cast<uint8_t>(local.tm_hour);
        record.byMinute = static_cast<uint8_t>(local.tm_min);
        record.SetFirstBlock(static_cast<uint16_t>(blocks.size()));
        record.SetSequence(nSequence);
        WIRE_BLOCK start = Block(kWireStoryStart, nSequence);
        std::memcpy(start.byData, &record, sizeof record);
        blocks.push_back(start);
        // The text ends at a NUL.
        const std::string text = std::string(story.text) + '\0';
        for (size_t at = 0; at < text.size(); at += sizeof start.byData)
        {
            WIRE_BLOCK block = Block(kTextBlock, nSequence);
            std::copy_n(text.data() + at, std::min(sizeof block.byData, text.size() - at), block.byData);
            blocks.push_back(block);
        }
    }
    blocks.push_back(Block(kWireEndOfData, static_cast<uint16_t>(nStories + 1)));
    blocks.resize(kCaptureBlocks, WIRE_BLOCK{});
    return blocks;
}

bool WriteCaptureFile(const fs::path& path)
{
    std::error_code error;
    if (fs::exists(path, error))
        return true;
    fs::create_directories(path.parent_path(), error);
    const std::vector<WIRE_BLOCK> blocks = CaptureBlocks(std::time(nullptr));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(blocks.data()), static_cast<std::streamsize>(blocks.size() * sizeof(WIRE_BLOCK)));
    return static_cast<bool>(out);
}

} // namespace

std::string DemoWire::CaptureFile(const std::string& homeFolder)
{
    return (fs::path(homeFolder) / "Drive_W" / "WIRE" / "WIRE.CAP").string();
}

bool DemoWire::LayOut(const std::string& homeFolder, const std::string& userFolder)
{
    const fs::path user(userFolder);
    const fs::path config = user / "$CONFIG.QV";
    std::error_code error;
    if (!fs::exists(config, error) || fs::file_size(config, error) == 0)
    {
        std::ofstream out(config, std::ios::binary | std::ios::trunc);
        out << kConfigLines;
        if (!out)
            return false;
    }
    // The wire searches are kept in the record layout of the file log's, and the browser lists
    // its built-in searches only from a file it can open.
    const fs::path searches = user / "$search2.dat";
    if (!fs::exists(searches, error) && !CFileLogSearch::CreateFile(searches.string()))
        return false;
    return WriteCaptureFile(CaptureFile(homeFolder));
}
