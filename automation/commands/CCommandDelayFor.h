#pragma once

#include "automation/commands/CPlaylistCommand.h"

// Holds the deck on its line for a length of time; with a window of the day (If After, And
// Before) only when the line starts inside it.
class CCommandDelayFor : public CPlaylistCommand
{
public:
    enum : uint16_t
    {
        kTagHours = 0,
        kTagMinutes = 1,
        kTagSeconds = 2,
        kTagHundredths = 3,
        kTagAfterHour = 4,
        kTagAfterMinute = 5,
        kTagAfterSecond = 6,
        kTagBeforeHour = 7,
        kTagBeforeMinute = 8,
        kTagBeforeSecond = 9,
        kTagDescription = 10,
    };
    static constexpr size_t kDescriptionLength = 19;

    // The length and the window: hours, minutes, seconds, hundredths each.
    struct TIMES
    {
        int nHours = 0, nMinutes = 0, nSeconds = 0, nHundredths = 0;
        int nAfterHour = 0, nAfterMinute = 0, nAfterSecond = 0, nAfterHundredths = 0;
        int nBeforeHour = 0, nBeforeMinute = 0, nBeforeSecond = 0, nBeforeHundredths = 0;
        bool operator==(const TIMES&) const = default;
    };

    CCommandDelayFor();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void ShiftHours(int nHours) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    void GetDescription(std::string& text, int nLine) override;
    void GetStatusText(int nLine, std::string& text) override;
    int GetTimeRemainingMS() override;
    int64_t GetEndTime(int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    // The legacy record's readers take 19 characters of the description.
    bool FitsOldRecord() const override { return m_strDescription.size() <= kDescriptionLength; }
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int64_t LengthMs() const;
    bool HasWindow() const;

    TIMES m_times;
    std::string m_strDescription;
    uint64_t m_n64Deadline = 0;
    uint64_t m_n64LastTick = 0;
    uint64_t m_n64StartTick = 0;

    // The values last confirmed in a Delay For editor during this run.
    static TIMES s_defaultTimes;
    static std::string s_strDefaultDescription;
};
