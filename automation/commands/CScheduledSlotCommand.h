#pragma once

#include "automation/commands/CPlaylistCommand.h"

#include <string>

// The fields a scheduled slot line keeps, and the values a new line takes.
struct SCHEDULED_SLOT
{
    std::string strDescription;
    int nLength = 0; // seconds
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
    bool bAutoFill = false;
    bool bResetEndTime = true;
    bool bDontAutoFillWhenEmpty = false;
};

// A line that reserves a slot of air time at a time of day: its time, length and description,
// and two spare values kept in its records. The base of Scheduled Break, Scheduled Music Sweep
// and Scheduled Web Break; the last has no flags.
class CScheduledSlotCommand : public CPlaylistCommand
{
public:
    static constexpr size_t kDescriptionLength = 19;
    enum : uint16_t
    {
        kTagDescription = 0,
        kTagHour = 1,
        kTagMinute = 2,
        kTagSecond = 3,
        kTagLength = 4,
        kTagSpare1 = 5,
        kTagSpare2 = 6,
        kTagAutoFill = 7,
        kTagResetEndTime = 8,
        kTagDontAutoFillWhenEmpty = 9,
    };

    CScheduledSlotCommand(const SCHEDULED_SLOT& defaults, bool bHasFlags);

    void ShiftHours(int nHours) override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // The slot's time of day in milliseconds since midnight.
    int64_t TimeOfDayMs() const;

    SCHEDULED_SLOT m_slot;
    int m_nSpare1 = 30;
    int m_nSpare2 = 0;

protected:
    // Runs the editor of the given dialog and, on OK, keeps its values as the class's defaults.
    int EditSlot(int nIDD, const char* caption, const char* helpTopic, SCHEDULED_SLOT& defaults);

private:
    const bool m_bHasFlags;
};
