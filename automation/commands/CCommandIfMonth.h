/*
 * Declares a playlist test on the current month. Holds decides from the time it is given, and the
 * two pairs of record methods carry the settings in the old and the tagged format.
 */
#pragma once

#include "automation/commands/CCalendarCommand.h"

// Goes on when this month is one of the chosen months.
class CCommandIfMonth : public CCalendarCommand
{
public:
    struct SETTINGS
    {
        // March and December together are bits 2 and 11, 4 + 2048 = 2052.
        int32_t nMonthMask = 0; // bit 0 January .. bit 11 December
        int nTarget = 0;
    };

    CCommandIfMonth();

    int Edit(int* pLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int32_t m_nMonthMask = 0;

    static SETTINGS s_defaults;

protected:
    // std::tm also counts months from 0, so tm_mon is directly the bit number.
    bool Holds(const std::tm& now) const override;
};
