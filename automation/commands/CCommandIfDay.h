#pragma once

#include "automation/commands/CCalendarCommand.h"

#include <array>

// Goes on when today is one of the chosen weekdays in one of the chosen weeks of the month.
class CCommandIfDay : public CCalendarCommand
{
public:
    static constexpr int kWeeks = 5;
    struct SETTINGS
    {
        int32_t nDayMask = 0; // bit 0 Sunday .. bit 6 Saturday
        int nTarget = 0;
        bool bAnyWeek = true;
        std::array<bool, kWeeks> weeks{true, true, true, true, true};
    };

    CCommandIfDay();

    int Edit(int* pLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    SETTINGS Settings() const;
    void SetSettings(const SETTINGS& settings);

    int32_t m_nDayMask = 0;
    bool m_bAnyWeek = true;
    std::array<bool, kWeeks> m_weeks{true, true, true, true, true};

    static SETTINGS s_defaults;

protected:
    bool Holds(const std::tm& now) const override;

private:
    // A record that sets no week means every week.
    void CompleteWeeks();
};
