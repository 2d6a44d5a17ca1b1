#pragma once

#include "commands/CChannelCommand.h"

// Pulse and Wait Channel (type 28): pulses one output, then holds the deck until an input is
// sensed Hi. The input is first looked at two calls after the pulse. The wait state is stored,
// edited and shown, but the line waits for Hi whatever it says, as stations' playlists expect.
class CCommandPulseAndWait : public CChannelCommand
{
public:
    static constexpr int kType = 28;
    // The old record's indexes are stored plus this.
    static constexpr int kOldIndexBase = 0x6500;

    explicit CCommandPulseAndWait(const CHANNEL_COMMAND_SERVICES& channels);
    ~CCommandPulseAndWait() override;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Pulse and Wait Channel"; }
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int m_nCountdown = 0;
    int m_nOutput = 0;
    int m_nLengthMs = 500;
    int m_nPulseState = 0;
    int m_nInput = 0;
    int m_nWaitState = 0;

    // The values last confirmed in a Pulse and Wait editor during this run.
    static int s_nLastOutput;
    static int s_nLastLengthMs;
    static int s_nLastPulseState;
    static int s_nLastInput;
    static int s_nLastWaitState;
};
