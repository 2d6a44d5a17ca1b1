#pragma once

#include <cstdint>

constexpr int kSearchNameSize = 25;   // at most 15 characters kept
constexpr int kSearchWordSize = 25;   // at most 24 characters
constexpr int kSearchWordCount = 3;
constexpr int kSearchCategoryBytes = 19;
constexpr int kSearchPriorityBytes = 7;
constexpr int kSearchEdgeTextSize = 13; // header and trailer texts: at most 12 characters
constexpr int kSearchDestinationSize = 48;

// Word groups are joined by OR or AND.
enum : uint8_t
{
    kSearchModeOr = 0,
    kSearchModeAnd = 1,
};

// One wire search, as the saved-searches file and the file log's searches store it. Texts end
// at a NUL inside their field; bit sets run from the top bit of their first byte.
struct WIRE_SEARCH_RECORD
{
    char szName[kSearchNameSize];
    char szHeadlineWords[kSearchWordCount][kSearchWordSize];
    char szBodyWords[kSearchWordCount][kSearchWordSize];
    uint8_t byCategories[kSearchCategoryBytes]; // bit i: entry i of the wire category table
    uint8_t byPriorities[kSearchPriorityBytes];  // bit i: entry i of the wire priority table
    uint8_t byHeadlineMode;
    uint8_t byBodyMode;
    uint8_t byStartDate[3]; // month, day, year of the century
    uint8_t byStopDate[3];
    uint8_t byActive;
    uint8_t byDuplicate;
    uint8_t byTarget;
    uint8_t byDaysOfWeek;    // 7 bits
    uint8_t byTimesOfDay[2]; // 12 bits
    char szHeader[kSearchEdgeTextSize];
    char szTrailer[kSearchEdgeTextSize];
    uint8_t byEmailActive;
    uint8_t byEmailDuplicate;
    uint8_t byEmailWriteOption; // 0 overwrite, 1 append, 2 automatic extension
    char szEmailDestination[kSearchDestinationSize];
    uint8_t byEmailDaysOfWeek;
    uint8_t byEmailTimesOfDay[2];
    char szEmailHeader[kSearchEdgeTextSize];
    char szEmailTrailer[kSearchEdgeTextSize];
};
static_assert(sizeof(WIRE_SEARCH_RECORD) == 321);
