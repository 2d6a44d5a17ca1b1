/*
 * Turns millisecond counts into times and text, and judges whether two times agree within a
 * tolerance. Nothing here keeps state. CTime supplies the local calendar fields, and the file
 * check reads a modification time from disk and passes it to the same window test that callers can
 * use directly.
 */
#include "core/TimeConversions.h"

#include "core/DecimalText.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <sys/stat.h>

#include <cstdlib>

CTime MsToTime(int64_t ms)
{
    // Hours are not reduced, unlike minutes and seconds: 90061000 ms passes 25, 1 and 1, which is
    // 01:01:01 on 2 January.
    return CTime(2000, 1, 1, static_cast<int>(ms / 3600000), static_cast<int>((ms / 60000) % 60),
                 static_cast<int>((ms / 1000) % 60));
}

int TimeOfDayMs(const CTime& time)
{
    const std::tm local = time.Local();
    return local.tm_hour * 3600000 + local.tm_min * 60000 + local.tm_sec * 1000;
}

std::string FormatMsAsTime(int ms)
{
    return fmt::sprintf("%02d:%02d:%02d", (ms / 3600000) % 24, (ms / 60000) % 60, (ms / 1000) % 60);
}

// "%02d/%02d/%04d %02d:%02d:%02d"
std::string FormatDateTime(const CTime& time)
{
    const std::tm local = time.Local();
    std::string text;
    text.reserve(19);
    AppendZeroPadded(text, local.tm_mon + 1, 2);
    text += '/';
    AppendZeroPadded(text, local.tm_mday, 2);
    text += '/';
    AppendZeroPadded(text, int64_t{local.tm_year} + 1900, 4);
    text += ' ';
    AppendZeroPadded(text, local.tm_hour, 2);
    text += ':';
    AppendZeroPadded(text, local.tm_min, 2);
    text += ':';
    AppendZeroPadded(text, local.tm_sec, 2);
    return text;
}

bool IsTimeInWindow(const CTime& reference, const CTime& candidate)
{
    const int64_t difference = candidate - reference;
    for (const int64_t shift : {0, 3600, -3600, 1800, -1800})
    {
        // A difference of 3599 passes through the 3600 shift, while 3602 matches no shift. Shifts
        // come in both signs, so swapping the two times changes nothing.
        if (std::abs(difference - shift) <= 1)
            return true;
    }
    return false;
}

bool IsFileTimeInWindow(const std::string& path, const CTime& reference, bool bMissing)
{
    struct stat status{};
    if (::stat(ResolvePath(path).c_str(), &status) != 0)
        return !bMissing;
    return IsTimeInWindow(CTime(static_cast<int64_t>(status.st_mtime)), reference);
}

void ClampDateTimeFields(int* year, int* month, int* day, int* hour, int* minute, int* second)
{
    struct Field
    {
        int* value;
        int low;
        int high;
    };
    for (const Field& field : {Field{year, 1980, 2037}, Field{month, 1, 12}, Field{day, 1, 31},
                               Field{hour, 0, 23}, Field{minute, 0, 59}, Field{second, 0, 59}})
    {
        // Each field is limited on its own, so month 2 with day 31 passes unchanged.
        if (field.value)
            *field.value = Clamp(field.low, field.high, *field.value);
    }
}

int Clamp(int low, int high, int value)
{
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}
