#pragma once

#include "automation/commands/CTimeMarkerCommand.h"

// Set End Time (type 47): a marker that sets the clock of the time columns. Its end time is its
// own time of day, so the lines below count from it; the deck passes over it.
class CCommandSetEndTime : public CTimeMarkerCommand
{
public:
    // The four words last confirmed in the editor during this run.
    struct DEFAULTS
    {
        uint16_t wHour = 0;
        uint16_t wMinute = 0;
        uint16_t wSecond = 0;
        uint16_t wReserved = 0;
    };

    CCommandSetEndTime();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    static DEFAULTS s_defaults;
};
