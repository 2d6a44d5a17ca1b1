#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The arithmetic and names of stretch and squeeze: a cut is brought to a standard length by an
// outside tempo processor, with a dated backup of the original beside it.
namespace StretchSqueeze
{
// What the job reads of the program's [Standard Audio Lengths] settings.
struct SETTINGS
{
    bool bAllow = true;
    double dMaxPercent = 10.0;              // tolerance P
    std::vector<int64_t> standardLengthsMs; // tried in order; a 0 ends the list
    std::string strBackupFolder;            // "" for the cut's own folder
    std::string strProcessor;               // the tempo processor's program
};

// The first standard length S with (100 - P) / 100 < S / L < (100 + P) / 100; L when none fits.
int64_t ProposeLength(int64_t currentMs, const SETTINGS& settings);
// Seconds, a point and three digits of milliseconds: 59500 as "59.500".
std::string FormatSeconds(int64_t ms);
// "59.5" as 59500, "59.0051" as 59005: the seconds before the last point and at most three
// digits of the fraction after it, read by position.
int64_t ParseSeconds(const std::string& text);
// L / D within the tolerance (both ends included); never true for D = 0.
bool IsWithinTolerance(int64_t currentMs, int64_t desiredMs, double dMaxPercent);
// The processor's tempo argument: L / D with six decimals.
std::string TempoFactor(int64_t currentMs, int64_t desiredMs);

struct PATHS
{
    std::string strFolder;    // up to and including the last separator
    std::string strName;      // without folder or extension
    std::string strExtension; // from the last point; ".wav" when the path has none
    std::string strOriginal;  // folder + name + extension
    std::string strBackup;    // backup folder + name + "_" + "%y-%m-%d-%H-%M-%S" + extension
    std::string strWorking;   // the processor's output beside the original, same extension
};
PATHS SplitPaths(const std::string& path, const std::string& backupFolder, std::time_t jobTime);

// The processor's arguments after its name: input, output, "tempo", the factor.
std::vector<std::string> ProcessorArguments(const std::string& input, const std::string& output,
                                            const std::string& factor);
} // namespace StretchSqueeze
