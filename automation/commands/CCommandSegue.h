#pragma once

#include "automation/commands/CFieldlessCommand.h"

// Turns a deck that is stepped by hand (or in manual mode) into one that runs a number of
// lines, or until the next Label, and can put the deck into manual mode when the run ends. Met
// while the deck runs normally it does nothing.
class CCommandSegue : public CFieldlessCommand
{
public:
    enum : uint16_t
    {
        kTagRunNext = 0,
        kTagLineCount = 1,
        kTagUntilLabel = 2,
        kTagManualWhenDone = 3,
    };

    struct SETTINGS
    {
        bool bRunNext = false;
        int nLineCount = 0; // 0 runs on without a limit
        bool bUntilLabel = false;
        bool bManualWhenDone = false;
    };

    CCommandSegue();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    SETTINGS m_settings;

    // The values last confirmed in a Segue editor during this run.
    static SETTINGS s_defaults;
};
