#pragma once

#include "commands/CChannelCommand.h"

// Force Input Channel (type 56): from now on one input reports the state of another, or a fixed
// Lo (253) or Hi (254); forcing an input to itself restores it.
class CCommandForceInputChannel : public CChannelCommand
{
public:
    static constexpr int kType = 56;

    explicit CCommandForceInputChannel(const CHANNEL_COMMAND_SERVICES& channels);
    ~CCommandForceInputChannel() override;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Force Input Channel"; }
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int, std::string& text) override { text.clear(); }
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int m_nTarget = 255;
    int m_nSource = 255;

    static int s_nLastTarget;
    static int s_nLastSource;
};
