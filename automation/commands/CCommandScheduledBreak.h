#pragma once

#include "automation/commands/CScheduledSlotCommand.h"

// Scheduled Break (type 30): a commercial slot. The audio lines after it fill the slot; its
// Status column tells how well ("SHORT", "LONG" or "Filled within tolerance"), and when it runs
// on a deck that allows it, AutoFill tops the slot up with fill cuts. With reset end time on,
// the line's end time is its own time of day.
class CCommandScheduledBreak : public CScheduledSlotCommand
{
public:
    CCommandScheduledBreak();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    int64_t CalculateEndTime(int nLine) override;
    int ResetTimes() override;
    void GetStatusText(int nLine, std::string& text) override;
    void GetDayAndHour(int* pDay, int* pHour, int nLine) override;

    // The values a new line takes: those of the last editor confirmed in this run.
    static SCHEDULED_SLOT s_defaults;

protected:
    explicit CCommandScheduledBreak(const SCHEDULED_SLOT& defaults);
    // The deck's too-short tolerance and the program's too-long one, in seconds.
    virtual int ShortTolerance() const;
    virtual int LongTolerance() const;
    virtual int EditorId() const;
    virtual const char* HelpTopic() const;
    virtual SCHEDULED_SLOT& Defaults() const;
};

// Scheduled Music Sweep (type 32): the same slot for music, with its own editor, tolerances and
// remembered values.
class CCommandScheduledMusic : public CCommandScheduledBreak
{
public:
    CCommandScheduledMusic();

    int GetType() const override;
    void GetName(std::string& text) const override;

    static SCHEDULED_SLOT s_defaults;

protected:
    int ShortTolerance() const override;
    int LongTolerance() const override;
    int EditorId() const override;
    const char* HelpTopic() const override;
    SCHEDULED_SLOT& Defaults() const override;
};

// Scheduled Web Break (type 46): a break of the web stream. It only marks the slot: its end
// time is its time of day, and it passes on when run.
class CCommandScheduledWebBreak : public CScheduledSlotCommand
{
public:
    CCommandScheduledWebBreak();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    int64_t CalculateEndTime(int nLine) override;
    int ResetTimes() override;

    static SCHEDULED_SLOT s_defaults;
};
