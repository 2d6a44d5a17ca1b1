/*
 * Gathers an aired item's call fields and header metadata into one record, and supplies text
 * helpers for cut names, control characters and lengths. The record holds its own copies of the
 * texts, so the header need not outlive the call.
 */
#include "stationio/NowPlayingItem.h"

#include "audio/CAudioFileHeader.h"

#include <fmt/printf.h>

NOW_PLAYING_ITEM MakeNowPlayingItem(const CTime& time, const std::string& path, const CAudioFileHeader* pHeader,
                                    const std::string& sourceLine, const std::string& sourceName)
{
    NOW_PLAYING_ITEM item;
    item.time = time;
    item.strPath = path;
    item.strSourceLine = sourceLine;
    item.strSourceName = sourceName;
    // bHasHeader stays false here, which tells a missing header from one whose texts are empty.
    if (!pHeader)
        return item;
    item.bHasHeader = true;
    item.strTitle = pHeader->Description;
    item.strCategory = pHeader->Category;
    item.strArtist = pHeader->Artist;
    item.strAlbum = pHeader->Album;
    item.strOutCue = pHeader->OutCue;
    item.strIscii = pHeader->ISCII;
    item.strTag1 = pHeader->Tag1;
    item.strIsrc = pHeader->ISRC;
    item.strYear = pHeader->Year;
    item.strStatus = pHeader->Status;
    item.nLengthSeconds = pHeader->LengthSeconds;
    item.nLengthMs = pHeader->LengthInMS;
    return item;
}

namespace
{

// The text after the last separator, unless that separator is the first character.
std::string AfterLast(const std::string& text, char separator)
{
    const size_t at = text.rfind(separator);
    return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

} // namespace

std::string NowPlayingCutName(const std::string& path)
{
    // Mixed separators work because the second cut runs on the result of the first:
    // "C:\Cuts/A100.wav" gives "Cuts/A100.wav", then "A100.wav".
    std::string name = AfterLast(AfterLast(path, '\\'), '/');
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0)
        name.erase(dot);
    return name;
}

std::string StripControlCharacters(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
    // and would be dropped.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            clean += c;
    return clean;
}

std::string MinutesSecondsText(int seconds)
{
    // 3725 seconds give "62:05".
    return fmt::sprintf("%d:%02d", seconds / 60, seconds % 60);
}

std::string HoursMinutesSecondsText(int seconds)
{
    // 3725 seconds give "01:02:05"; the hours do not wrap at 24.
    return fmt::sprintf("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}
