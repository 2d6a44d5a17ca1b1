#include "ui/controls/TimeEditText.h"

#include <fmt/printf.h>

#include <cctype>

namespace
{
constexpr TimeFormat kFormats[] = {
    {5, "00:00", "__:__", "%02d:%02d"},
    {7, "00:00:00", "__:__:__", "%02d:%02d:%02d"},
    {8, "00:00:00", "__:__:__", "%02d:%02d:%02d"},
    {11, "00:00:00.00", "__:__:__.__", "%02d:%02d:%02d.%02d"},
    {12, "00:00:00.000", "__:__:__.___", "%02d:%02d:%02d.%03d"},
    {13, "00:00:00;00", "__:__:__;__", "%02d:%02d:%02d;%02d"},
};
} // namespace

const TimeFormat* FindTimeFormat(int code)
{
    for (const TimeFormat& format : kFormats)
    {
        if (format.code == code)
            return &format;
    }
    return nullptr;
}

std::string FormatTimeFields(const TimeFormat& format, int hours, int minutes, int seconds,
                             int fraction)
{
    // Formats with fewer fields ignore the extra arguments.
    return fmt::sprintf(format.format, hours, minutes, seconds, fraction);
}

int TimeTextField(std::string_view text, size_t first, size_t count)
{
    int value = 0;
    for (size_t i = first; i < text.size() && i < first + count; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int TimeTextToMs(std::string_view text)
{
    int ms = TimeTextField(text, 0, 2) * 3600000 + TimeTextField(text, 3, 2) * 60000;
    if (text.size() > 6)
        ms += TimeTextField(text, 6, 2) * 1000;
    if (text.size() > 9)
    {
        if (text[8] == ';')
        {
            // Frames at 29.97 a second, rounded up so that frame 1 is not lost.
            const int frameMs = TimeTextField(text, 9, 2) * 100000 / 2997;
            ms += frameMs + (frameMs != 0 ? 1 : 0);
        }
        else
        {
            ms += TimeTextField(text, 9, 3);
        }
    }
    return ms;
}
