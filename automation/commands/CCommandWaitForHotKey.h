#pragma once

#include "automation/commands/CPlaylistCommand.h"

// Holds the deck on its line until an operator presses Alt+F3 (the program-wide hot-key flag).
// With its time window obeyed, a press counts only from Not Active Before on, and once Continue
// After has passed the line jumps to its goto line instead. A window from 23:xx to 00:xx runs
// over midnight.
class CCommandWaitForHotKey : public CPlaylistCommand
{
public:
    enum : uint16_t
    {
        kTagObeyWindow = 0,
        kTagNotBeforeHour = 1,
        kTagNotBeforeMinute = 2,
        kTagNotBeforeSecond = 3,
        kTagNotBeforeHundredths = 4,
        kTagIfAfterHour = 5,
        kTagIfAfterMinute = 6,
        kTagIfAfterSecond = 7,
        kTagIfAfterHundredths = 8,
        kTagGotoLine = 9,
    };

    struct SETTINGS
    {
        int bObeyWindow = 0;
        int nNotBeforeHour = 0, nNotBeforeMinute = 0, nNotBeforeSecond = 0, nNotBeforeHundredths = 0;
        int nIfAfterHour = 0, nIfAfterMinute = 0, nIfAfterSecond = 0, nIfAfterHundredths = 0;
        int nGotoLine = 0;
        bool operator==(const SETTINGS&) const = default;
    };

    CCommandWaitForHotKey();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void OnLinesMoved(int nFromLine, int nDelta) override;
    bool HoldsLineNumbers() const override { return true; }
    void ShiftHours(int nHours) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int nLine, std::string& text) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    SETTINGS m_settings;
    int m_bWaitingForNotBefore = 0;
    int m_bAfterWindow = 0;
    // The program's count of hot-key presses when the line started.
    unsigned m_nPressesAtStart = 0;

    // The values last confirmed in a Wait For Hot Key editor during this run.
    static SETTINGS s_defaultSettings;
};
