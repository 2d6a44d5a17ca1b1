#pragma once

#include "automation/commands/CPlaylistCommand.h"

// Holds the deck on its line until a time of the current day. [Automation]
// "WaitUntilEarlyStartMS" lets it end that much earlier: the whole seconds move the target, the
// rest is waited on the tick. 23:59:59 stands for the end of the day: from 00:00 to 01:59 the
// line counts as already past it.
class CCommandWaitUntil : public CPlaylistCommand
{
public:
    enum : uint16_t
    {
        kTagHour = 0,
        kTagMinute = 1,
        kTagSecond = 2,
        kTagHundredths = 3,
        kTagDescription = 4,
    };
    static constexpr size_t kDescriptionLength = 19;

    CCommandWaitUntil();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void ShiftHours(int nHours) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    void GetDescription(std::string& text, int nLine) override;
    void GetStatusText(int nLine, std::string& text) override;
    int GetTimeRemainingMS() override;
    int64_t CalculateEndTime(int nLine) override;
    int ResetTimes() override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    // The legacy record's readers take 19 characters of the description.
    bool FitsOldRecord() const override { return m_strDescription.size() <= kDescriptionLength; }
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int m_nHour;
    int m_nMinute;
    int m_nSecond;
    int m_nHundredths;
    std::string m_strDescription;
    CTime m_Target;
    CTime m_LastCheck;
    uint8_t m_bEarlyStartPhase = 0;
    uint8_t m_bEarlyStartApplied = 0;
    uint64_t m_n64EarlyStartDeadline = 0;
    uint8_t m_bEndOfDay = 0;

    // The values last confirmed in a Wait Until editor during this run.
    static int s_nDefaultHour, s_nDefaultMinute, s_nDefaultSecond, s_nDefaultHundredths;
    static std::string s_strDefaultDescription;

private:
    int Finish();

    int32_t m_nEarlyStartMs = 0;
};

// True when the local offset from UTC changes on the day of the given time: the day a
// daylight-saving change falls on, also where it falls at midnight.
bool IsOffsetChangeDay(const CTime& when);
// A time of day as milliseconds since midnight.
int64_t TimeOfDayMs(int nHour, int nMinute, int nSecond);
