#pragma once

// What a soak run saw, and the one table it prints of it against the goals.

#include "SoakPlan.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace soak
{

// One start of the program, from the moment its clock started to the last time it reported.
struct LIFE
{
    int64_t nStartMs = 0;
    int64_t nEndMs = 0;
    bool bKilled = false;  // by the driver, at one of its moments
    bool bEndedItself = false; // died or ended without being killed
};

// One stream of the null device: a cut as it aired.
struct AIRED
{
    int nLife = 0;
    int nId = 0;
    double startMs = 0; // program time of its first frame
    int nRate = 0;
    int nChannels = 0;
    int64_t nFrames = 0;
    int64_t nGapFrames = 0;

    double LengthMs() const { return static_cast<double>(nFrames) * 1000.0 / nRate; }
    double EndMs() const { return startMs + static_cast<double>(nFrames + nGapFrames) * 1000.0 / nRate; }
};

// The program's cost at a moment of one start.
struct SAMPLE
{
    int nLife = 0;
    int64_t nProgramMs = 0;
    int64_t nUptimeMs = 0; // program time since that start
    long nRssKb = 0;
    int nOpenFiles = 0;
    double cpuSeconds = 0;
};

struct RUN
{
    PLAN plan;
    int64_t nProgramMs = 0; // how long the run was to last
    std::vector<LIFE> lives;
    std::vector<AIRED> aired;
    std::vector<SAMPLE> samples;
    double wallSeconds = 0;
    int nResumedMarks = 0; // confirmation entries marked RESUMED
    int64_t nLogBytes = 0;
    int nLogFiles = 0;
    std::string largestLog;
    int64_t nLargestLogBytes = 0;
};

// Prints the table; false when a count is above its goal.
bool PrintTally(const RUN& run, std::ostream& out);

} // namespace soak
