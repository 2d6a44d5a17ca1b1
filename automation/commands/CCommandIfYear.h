/*
 * Declares a playlist test on the current year, against a short fixed list. Holds answers for the
 * time it is given, and the record methods carry the settings in the old and the tagged format.
 */
#pragma once

#include "automation/commands/CCalendarCommand.h"

#include <array>

// Goes on when this year is one of up to four years, each kept as year - 2000 (0 unused).
class CCommandIfYear : public CCalendarCommand
{
public:
    static constexpr int kEntries = 4;
    struct SETTINGS
    {
        int nTarget = 0;
        // 2025 is kept as 25. Since 0 marks an unused entry, the year 2000 cannot be chosen.
        std::array<int, kEntries> years{};
    };

    CCommandIfYear();

    int Edit(int* pLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    std::array<int, kEntries> m_years{};

    static SETTINGS s_defaults;

protected:
    // tm_year counts from 1900, so 2025 arrives as 125 while its entry is 25.
    bool Holds(const std::tm& now) const override;
};
