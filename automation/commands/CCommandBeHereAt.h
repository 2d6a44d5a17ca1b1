#pragma once

#include "automation/commands/CTimeMarkerCommand.h"

class CPlaylist;

// Be Here At (type 34): a time of day the playlist must reach. The play lines above it take its
// time as the hard end of their audio, with its option for cuts that would run past it; unless
// it allows overlapping, the line itself waits until its time has come; and it anchors the time
// columns at its own time.
class CCommandBeHereAt : public CTimeMarkerCommand
{
public:
    enum : uint16_t
    {
        kTagSkipIncomplete = 4,
        kTagCompleteStarted = 5,
        kTagAllowOverlapping = 6,
    };

    // The values a new line takes: those last confirmed in the editor during this run.
    struct DEFAULTS
    {
        uint16_t wHour = 0;
        uint16_t wMinute = 0;
        uint16_t wSecond = 0;
        uint8_t bSkipIncomplete = 0;
        uint8_t bCompleteStarted = 0;
        uint8_t bAllowOverlapping = 0;
    };

    // Hour, minute and second, in that order.
    struct TIME_OF_DAY
    {
        uint16_t wHour = 0;
        uint16_t wMinute = 0;
        uint16_t wSecond = 0;
    };

    CCommandBeHereAt();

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

    virtual TIME_OF_DAY GetTimeOfDay() const;
    virtual int GetSkipIncomplete() const;
    virtual int GetCompleteStarted() const;
    virtual int GetAllowOverlapping() const;

    uint8_t m_bSkipIncomplete = 0;
    uint8_t m_bCompleteStarted = 0;
    uint8_t m_bAllowOverlapping = 0;
    // The moment the line waits for, set on each first entry, and the time of its last step.
    CTime m_TargetTime;
    CTime m_LastCheckTime;
    // Set on a first entry at 23:59:59, cleared on one at any other time: while set, the hours 0
    // and 1 count as after it.
    uint8_t m_bEndOfDay = 0;

    static DEFAULTS s_defaults;

private:
    void Finish();
};

// What the play lines from the playlist's current line down must keep to: the hard end of
// their audio and the options of the Be Here At line that governs them.
struct BE_HERE_AT_DEADLINE
{
    bool bGoverned = false;
    CTime hardEnd;
    bool bSkipIncomplete = false;
    bool bCompleteStarted = false;
    bool bAllowOverlapping = false;
};

// The first Be Here At line at or below the current line (not past a ReturnSub) on today's date
// at its time; without one, or when its time is no time of day, today at 23:59:59 and no options.
BE_HERE_AT_DEADLINE FindBeHereAtDeadline(const CPlaylist& playlist, const CTime& now);
