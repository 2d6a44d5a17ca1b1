#pragma once

#include "commands/CChannelCommand.h"

// Pulse Channel (type 7): pulses one output to a state for a number of milliseconds; the deck
// goes on at once, and the channel set ends the pulse on its own timer.
class CCommandPulseChannel : public CChannelCommand
{
public:
    static constexpr int kType = 7;

    explicit CCommandPulseChannel(const CHANNEL_COMMAND_SERVICES& channels);
    ~CCommandPulseChannel() override;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Pulse Channel"; }
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // -1 when an old record's code matched no output; m_strMissingCode then holds that code.
    int m_nChannelIndex = 0;
    int m_nLengthMs = 500;
    int m_nState = 0;
    std::string m_strMissingCode;

    // The values last confirmed in a Pulse editor during this run.
    static int s_nLastIndex;
    static int s_nLastLengthMs;
    static int s_nLastState;
};

// The old records keep a length as whole seconds and hundredths at offsets 16 and 18, with copies
// of the seconds at nSecondsCopy and of the hundredths at 26.
void WriteOldLength(RecordBuffer& buffer, int nStart, int nSecondsCopy, int nLengthMs);
int ReadOldLength(std::span<const uint8_t> data, int nAt);
