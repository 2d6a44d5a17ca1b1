#pragma once

#include "automation/commands/CPlaylistCommand.h"

// Goes on with the next line when its test holds, else goes to its target: a time of day, an
// input channel's state or a date. With its own line as target it waits until the test holds.
class CCommandIf : public CPlaylistCommand
{
public:
    enum
    {
        kModeTime = 0,
        kModeChannel = 1,
        kModeDate = 2,
    };
    enum
    {
        kDateBefore = 0,
        kDateOn = 1,
        kDateAfter = 2,
    };
    // The stored channel is the input's 0-based number plus this.
    static constexpr int kChannelBase = 36;

    struct SETTINGS
    {
        int nMode = kModeTime;
        int bWantHi = 0;
        int bAfter = 0;
        int nHour = 0;
        int nMinute = 0;
        int nSecond = 0;
        int bHourIndependent = 0;
        int nChannel = 0;
        int nTarget = 0;
        int nYear = 1899;
        int nMonth = 12;
        int nDay = 30;
        int nDateComparison = kDateBefore;
    };

    CCommandIf();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void OnLinesMoved(int nFromLine, int nDelta) override;
    bool HoldsLineNumbers() const override { return true; }
    void ShiftHours(int nHours) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int GetTimeRemainingMS() override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // True when the deck must go to the target now.
    bool ShouldJump() const;

    SETTINGS m_settings;
    // Set by a time test of 23:59:59, which counts the small hours as after it.
    mutable uint8_t m_bMidnightRule = 0;

    // The values last confirmed in an If editor during this run.
    static SETTINGS s_defaults;

private:
    bool TimeTestJumps(const CTime& now) const;
    // The last time test's answer, and what it was worked out from.
    mutable bool m_bTimeAnswerKnown = false;
    mutable bool m_bTimeAnswer = false;
    mutable int64_t m_n64TimeAnswerKey = 0;
    mutable int m_nTimeAnswerMinute = 0;
    mutable int m_nTimeAnswerSecond = 0;
    mutable int m_bTimeAnswerAfter = 0;
    mutable int m_bTimeAnswerHourIndependent = 0;
    bool ChannelTestJumps() const;
    bool DateTestJumps(const CTime& now) const;
    // The input's 0-based index; a stored channel below the base means the first input.
    int InputIndex() const;
};
