/*
 * Holds the calculations around a tempo change: choosing a target length, converting lengths to
 * and from text, checking the tolerance, and building the file names and arguments for the
 * processor. The functions share no state and touch no files; the text from TempoFactor is what
 * ProcessorArguments expects as its factor.
 */
#include "library/StretchSqueeze.h"

#include <fmt/printf.h>

#include <cstdlib>

namespace StretchSqueeze
{
// List order decides, not closeness: at 10 percent, a 27000 ms cut with 25000 listed before 28000
// gets 25000, since 25000 / 27000 is about 0.926 and already fits.
int64_t ProposeLength(int64_t currentMs, const SETTINGS& settings)
{
    if (currentMs <= 0)
        return currentMs;
    const double low = (100.0 - settings.dMaxPercent) / 100.0;
    const double high = (100.0 + settings.dMaxPercent) / 100.0;
    for (const int64_t standard : settings.standardLengthsMs)
    {
        if (standard == 0)
            break;
        const double ratio = static_cast<double>(standard) / static_cast<double>(currentMs);
        if (low < ratio && ratio < high)
            return standard;
    }
    return currentMs;
}

std::string FormatSeconds(int64_t ms)
{
    // The padding keeps the fraction positional: 59005 gives "59.005", which ParseSeconds reads
    // back as 59005.
    return fmt::sprintf("%lld.%03lld", static_cast<long long>(ms / 1000), static_cast<long long>(ms % 1000));
}

int64_t ParseSeconds(const std::string& text)
{
    const size_t point = text.find_last_of('.');
    const std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string("0") : text.substr(point + 1);
    fraction = fraction.substr(0, 3);
    int64_t ms = std::strtoll(whole.c_str(), nullptr, 10) * 1000;
    const int64_t scale[] = {100, 10, 1};
    // The index picks the weight, so "1.25" adds 200 and 50 to 1000. A character that is no digit
    // adds nothing but still holds its place: "1.x5" is 1050.
    for (size_t i = 0; i < fraction.size(); ++i)
        if (fraction[i] >= '0' && fraction[i] <= '9')
            ms += (fraction[i] - '0') * scale[i];
    return ms;
}

// The ratio is the inverse of the one in ProposeLength, so the two can disagree: at 10 percent,
// 27000 against 30000 is 0.9 and passes here, while ProposeLength sees 1.11 and rejects it.
bool IsWithinTolerance(int64_t currentMs, int64_t desiredMs, double dMaxPercent)
{
    if (desiredMs <= 0 || currentMs <= 0)
        return false;
    const double ratio = static_cast<double>(currentMs) / static_cast<double>(desiredMs);
    return (100.0 - dMaxPercent) / 100.0 <= ratio && ratio <= (100.0 + dMaxPercent) / 100.0;
}

// Above 1 means faster and shorter: 33000 to 30000 gives "1.100000". The desired length must not
// be zero, which IsWithinTolerance rules out.
std::string TempoFactor(int64_t currentMs, int64_t desiredMs)
{
    return fmt::sprintf("%f", static_cast<double>(currentMs) / static_cast<double>(desiredMs));
}

PATHS SplitPaths(const std::string& path, const std::string& backupFolder, std::time_t jobTime)
{
    PATHS paths;
    const size_t point = path.find_last_of('.');
    const size_t lastSeparator = path.find_last_of("/\\");
    std::string rest = path;
    paths.strExtension = ".wav";
    // A point inside a folder name is no extension: "/cuts.old/spot" keeps its whole text as the
    // rest and gets ".wav".
    if (point != std::string::npos && (lastSeparator == std::string::npos || point > lastSeparator))
    {
        paths.strExtension = path.substr(point);
        rest = path.substr(0, point);
    }
    size_t separator = rest.find_last_of('\\');
    if (separator == std::string::npos)
        separator = rest.find_last_of('/');
    paths.strFolder = separator == std::string::npos ? std::string() : rest.substr(0, separator + 1);
    paths.strName = rest.substr(paths.strFolder.size());
    std::tm local{};
    localtime_r(&jobTime, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%y-%m-%d-%H-%M-%S", &local);
    // The backup folder is joined to the name as it stands, so it must bring its own trailing
    // separator.
    const std::string folder = backupFolder.empty() ? paths.strFolder : backupFolder;
    paths.strOriginal = paths.strFolder + paths.strName + paths.strExtension;
    paths.strBackup = fmt::sprintf("%s%s_%s%s", folder, paths.strName, stamp, paths.strExtension);
    // Hidden from the folder scans while the processor writes it; the extension tells the
    // processor the type to write.
    paths.strWorking = paths.strFolder + "." + paths.strName + "_" + stamp + ".stretching" + paths.strExtension;
    return paths;
}

std::vector<std::string> ProcessorArguments(const std::string& input, const std::string& output,
                                            const std::string& factor)
{
    return {input, output, "tempo", factor};
}
} // namespace StretchSqueeze
