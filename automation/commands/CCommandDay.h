#pragma once

#include "automation/commands/CPlaylistCommand.h"

// Day (type 53): a marker that states the day of the week on which the lines below it run, up
// to the next Day line. The deck passes over it.
class CCommandDay : public CPlaylistCommand
{
public:
    static constexpr uint16_t kTagDay = 0;

    CCommandDay();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int nLine, std::string& text) override;
    void GetDayAndHour(int* pDay, int* pHour, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // 0 Sunday to 6 Saturday; a value from a file outside that range is kept as it is.
    int32_t m_nDay = 0;

    // The day last confirmed in the editor during this run.
    static int32_t s_nDefaultDay;
};

// The name of a day of the week; any value but 1 to 6 is "Sunday".
const char* DayOfWeekName(int nDay);
