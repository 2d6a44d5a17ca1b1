/*
 * Shared groundwork for the wire story tests: a temporary folder, a small station configuration
 * and ready-made stories. A test takes its paths from a WireFolder, passes the capture path to
 * MakeWireConfig for the store, and feeds stories to a CaptureFileWriter on the same path. The
 * folder object has to outlive whatever uses its paths, because its destructor deletes the
 * contents.
 */
#pragma once

#include "core/StationConfig.h"
#include "news/browser/WireRecords.h"
#include "support/WireCaptureWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

// A short temporary folder: the capture path of the configuration holds at most 63 characters.
class WireFolder
{
public:
    WireFolder()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/wireXXXXXX";
        m_dir = ::mkdtemp(pattern) ? pattern : "/tmp";
    }
    ~WireFolder() { std::filesystem::remove_all(m_dir); }
    // Not copyable: a copy would remove the same folder when destroyed, while the other object
    // still uses it.
    WireFolder(const WireFolder&) = delete;
    WireFolder& operator=(const WireFolder&) = delete;

    std::string Path(const std::string& name) const
    {
        const std::filesystem::path path = std::filesystem::path(m_dir) / name;
        // Creates the folders above the name but not the file, so a path can also stand for a
        // missing file.
        std::filesystem::create_directories(path.parent_path());
        return path.string();
    }
    static std::string Read(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        // The stream is a temporary, so the file is closed and complete when the statement ends.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

private:
    std::string m_dir;
};

// A station configuration with a capture path and small code tables: categories a (NATIONAL),
// s (SPORTS), w (WEATHER); priorities n (NORMAL), u (URGENT), b (BULLETIN).
inline std::unique_ptr<STATION_CONFIG> MakeWireConfig(const std::string& capturePath, bool bCaptureStation)
{
    auto config = std::make_unique<STATION_CONFIG>();
    std::strncpy(config->values.szCapturePath, capturePath.c_str(), kConfigTextSize - 1);
    config->values.bCaptureStation = bCaptureStation;
    const auto setTable = [](CONFIG_CODE_ENTRY* table, int32_t& count, const char* codes, const char* const* names) {
        // The count itself is the loop variable and ends as the number of entries, 3 for "asw".
        // Codes and names are matched by position, so names needs an entry for each code.
        for (count = 0; codes[count]; ++count)
        {
            table[count].cCode = codes[count];
            std::strncpy(table[count].szName, names[count], kConfigNameSize - 1);
        }
    };
    const char* const categories[] = {"NATIONAL", "SPORTS", "WEATHER"};
    const char* const priorities[] = {"NORMAL", "URGENT", "BULLETIN"};
    setTable(config->values.wireCategories, config->values.nWireCategoryCount, "asw", categories);
    setTable(config->values.wirePriorities, config->values.nWirePriorityCount, "nub", priorities);
    return config;
}

inline CAPTURE_STORY Story(uint16_t nSequence, const std::string& text = "Text of the story.\r\n")
{
    CAPTURE_STORY story;
    story.nSequence = nSequence;
    // The slug follows from the sequence number, so story 1 is found as "STORY 1".
    story.slug = "STORY " + std::to_string(nSequence);
    story.text = text;
    return story;
}

// Stories 1 to 5; the second and the fifth are about a fire, in other letter cases.
inline void AddFiveStories(CaptureFileWriter& writer)
{
    const char* const texts[] = {"Calm day.\r\n", "A Fire broke out.\r\n", "Rain.\r\n", "Sun.\r\n",
                                 "The FIRE is out.\r\n"};
    // Array positions start at 0 and sequence numbers at 1: texts[1] becomes story 2 and texts[4]
    // story 5.
    for (uint16_t i = 0; i < 5; ++i)
        writer.AddStory(Story(static_cast<uint16_t>(i + 1), texts[i]));
}
