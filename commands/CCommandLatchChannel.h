#pragma once

#include "commands/CChannelCommand.h"

// Latch Channel (type 6): sets one output Hi or Lo and leaves it so. The output's code decides
// the channel when the line runs; the stored index serves the Parameters text.
class CCommandLatchChannel : public CChannelCommand
{
public:
    static constexpr int kType = 6;

    explicit CCommandLatchChannel(const CHANNEL_COMMAND_SERVICES& channels);
    ~CCommandLatchChannel() override;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void OnLinesMoved(int, int) override {}
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Latch Channel"; }
    void GetParameters(std::string& text, int nLine) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int m_nState = 0;
    int m_nChannelIndex = 0;
    std::string m_strChannelCode;
    RESERVED_FIELDS m_reserved;

    // The values last confirmed in a Latch editor during this run.
    static int s_nLastState;
    static std::string s_strLastCode;
};
