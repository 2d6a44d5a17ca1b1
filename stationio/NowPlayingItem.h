#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>

class CAudioFileHeader;

// The status of a start that plays again the item that was on air when its deck went down
// (the deck resumes it from its start): a normal start whose confirmation line says so, so that
// the as-run log tells it from a second airing.
constexpr const char kNowPlayingResumedStatus[] = "RESUMED";

// One aired item as every now-playing output sees it: the call's fields, the metadata of its
// header (empty texts and zeros when it has none) and the one moment all outputs stamp.
struct NOW_PLAYING_ITEM
{
    CTime time;
    std::string strPath;
    std::string strSourceLine; // the scheduler's log record (CounterPoint)
    std::string strSourceName; // the scheduler's log reference (confirmation naming)
    bool bHasHeader = false;
    std::string strTitle; // the Description
    std::string strCategory;
    std::string strArtist;
    std::string strAlbum;
    std::string strOutCue;
    std::string strIscii;
    std::string strTag1;
    std::string strIsrc;
    std::string strYear;
    std::string strStatus;
    int32_t nLengthSeconds = 0;
    int64_t nLengthMs = 0;
    bool bResumed = false; // started with kNowPlayingResumedStatus
};

NOW_PLAYING_ITEM MakeNowPlayingItem(const CTime& time, const std::string& path, const CAudioFileHeader* pHeader,
                                    const std::string& sourceLine, const std::string& sourceName);

// The cut name of the now-playing outputs: after the last '\', then after the last '/', then
// before the last '.'; a separator or dot that is the first character is not a cut.
std::string NowPlayingCutName(const std::string& path);

// The text with CR, LF and every other control character removed, for lines whose
// receivers split records at control characters.
std::string StripControlCharacters(const std::string& text);

// "M:SS" (minutes not wrapped at 60) and "HH:MM:SS" of a length in seconds.
std::string MinutesSecondsText(int seconds);
std::string HoursMinutesSecondsText(int seconds);
