#pragma once

#include "automation/commands/CPlaylistCommand.h"

// Sets the workstation's clock to a time of day when the deck reaches its line, unless the clock
// is further off than the line's limit in minutes (0: no limit). The date is kept, but a time
// across midnight is taken on the nearer day, so that 23:59:59 set at 00:00:30 is a correction of
// 31 seconds, not of a day. The line always finishes in one step.
class CCommandSetClock : public CPlaylistCommand
{
public:
    enum : uint16_t
    {
        kTagHour = 0,
        kTagMinute = 1,
        kTagSecond = 2,
        kTagMaxChange = 3,
    };

    CCommandSetClock();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void ShiftHours(int nHours) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int64_t CalculateEndTime(int nLine) override;
    int ResetTimes() override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // The clock time this line would set at the moment given; false when the limit leaves the
    // clock alone.
    bool ChooseClockTime(const CTime& now, CTime& when) const;

    int m_nHour;
    int m_nMinute;
    int m_nSecond;
    int32_t m_nMaxChange;

    // The values last confirmed in a Set Clock editor during this run.
    static int s_nDefaultHour, s_nDefaultMinute, s_nDefaultSecond;
    static int32_t s_nDefaultMaxChange;
};
