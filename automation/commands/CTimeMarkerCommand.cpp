/*
 * Holds a fixed time of day for a playlist line and moves it to and from two record forms: four
 * words at fixed offsets, and items with a tag each. The end time comes from the line's own hour,
 * minute and second alone. After an edit, a free function finds the line's place in its playlist
 * and has the playlist reset its times from there.
 */
#include "automation/commands/CTimeMarkerCommand.h"

#include "automation/playlist/CPlaylist.h"

#include <algorithm>

namespace
{

constexpr int kOldHour = 0;
constexpr int kOldMinute = 2;
constexpr int kOldSecond = 4;
constexpr int kOldReserved = 6;

} // namespace

void CTimeMarkerCommand::ShiftHours(int nHours)
{
    // The hour stops at either end of the day and does not wrap: 22 shifted by 5 gives 23, and 1
    // shifted by -3 gives 0.
    m_wHour = static_cast<uint16_t>(std::clamp(m_wHour + nHours, 0, 23));
}

int64_t CTimeMarkerCommand::TimeOfDayMs() const
{
    return (m_wHour * 3600LL + m_wMinute * 60LL + m_wSecond) * 1000LL;
}

int64_t CTimeMarkerCommand::CalculateEndTime(int)
{
    return TimeOfDayMs();
}

int CTimeMarkerCommand::ResetTimes()
{
    // Its end time never depends on the lines above, so a reset running down stops here.
    return 0;
}

void CTimeMarkerCommand::ReadTimeWords(std::span<const uint8_t> record)
{
    int at = kOldHour;
    m_wHour = ReadBufferWord(record, at);
    at = kOldMinute;
    m_wMinute = ReadBufferWord(record, at);
    at = kOldSecond;
    m_wSecond = ReadBufferWord(record, at);
    at = kOldReserved;
    m_wReserved = ReadBufferWord(record, at);
}

void CTimeMarkerCommand::WriteTimeWords(RecordBuffer& record) const
{
    // One running position serves all four writes, so their order must match the offsets that
    // ReadTimeWords sets one by one: 0, 2, 4 and 6.
    int at = kOldHour;
    WriteBufferWord(record, at, m_wHour);
    WriteBufferWord(record, at, m_wMinute);
    WriteBufferWord(record, at, m_wSecond);
    WriteBufferWord(record, at, m_wReserved);
}

bool CTimeMarkerCommand::ReadTimeItem(uint16_t tag, std::span<const uint8_t> field, int& at)
{
    switch (tag)
    {
    case kTagHour: m_wHour = ReadBufferWord(field, at); return true;
    case kTagMinute: m_wMinute = ReadBufferWord(field, at); return true;
    case kTagSecond: m_wSecond = ReadBufferWord(field, at); return true;
    case kTagReserved: m_wReserved = ReadBufferWord(field, at); return true;
    default: return false;
    }
}

void CTimeMarkerCommand::PutTimeItems(RecordBuffer& buffer, int& position) const
{
    PutTaggedWord(buffer, position, kTagHour, m_wHour);
    PutTaggedWord(buffer, position, kTagMinute, m_wMinute);
    PutTaggedWord(buffer, position, kTagSecond, m_wSecond);
    PutTaggedWord(buffer, position, kTagReserved, m_wReserved);
}

void ResetTimesFromEditedLine(CPlaylistCommand& line, const int* pLine)
{
    CPlaylist* pPlaylist = line.m_pPlaylist;
    if (!pPlaylist)
        return;
    int nLine = pLine ? *pLine : -1;
    // A number that is missing or does not point at this very object leads to a search by address.
    if (nLine < 0 || pPlaylist->GetLine(nLine) != &line)
        for (int n = 0; n < pPlaylist->GetLineCount(); ++n)
            if (pPlaylist->GetLine(n) == &line)
                nLine = n;
    if (nLine >= 0)
        pPlaylist->ResetTimesFrom(nLine);
}
