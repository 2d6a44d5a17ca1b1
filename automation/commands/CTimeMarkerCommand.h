#pragma once

#include "automation/commands/CPlaylistCommand.h"

#include <cstdint>

// A line that fixes a time of day for the time columns: its end time is its own time, whatever
// the lines above add up to, and a reset of times running down the playlist stops at it. Keeps
// hour, minute, second and a reserved word, in that order at the start of both its records.
// The base of Be Here At and Set End Time.
class CTimeMarkerCommand : public CPlaylistCommand
{
public:
    enum : uint16_t
    {
        kTagHour = 0,
        kTagMinute = 1,
        kTagSecond = 2,
        kTagReserved = 3,
    };

    void ShiftHours(int nHours) override;
    int64_t CalculateEndTime(int nLine) override;
    int ResetTimes() override;

    // The time of day in milliseconds since midnight.
    int64_t TimeOfDayMs() const;

    uint16_t m_wHour = 0;
    uint16_t m_wMinute = 0;
    uint16_t m_wSecond = 0;
    // Means nothing to the program; the records keep it.
    uint16_t m_wReserved = 0;

protected:
    // The four words into and out of the start of a 52-byte legacy record.
    void ReadTimeWords(std::span<const uint8_t> record);
    void WriteTimeWords(RecordBuffer& record) const;
    // The four tagged items. ReadTimeItem takes one item and is false for a tag it does not know.
    bool ReadTimeItem(uint16_t tag, std::span<const uint8_t> field, int& at);
    void PutTimeItems(RecordBuffer& buffer, int& position) const;
};

// After an edit: the times from the edited line down, when the line has an owner playlist. The
// line number comes from the editor's caller, or is looked up when it gave none.
void ResetTimesFromEditedLine(CPlaylistCommand& line, const int* pLine);
