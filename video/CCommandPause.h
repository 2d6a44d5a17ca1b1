#pragma once

#include "video/CVideoCommand.h"

// Halts its deck until the operator starts it again; with the deck's setting on it first tells
// the playout servers to stop everything, a set delay after the line started.
class CCommandPause : public CVideoCommand
{
public:
    enum
    {
        kStateDelay = 1,
        kStatePausing = 2,
        kStatePaused = 3,
    };

    explicit CCommandPause(const VIDEO_SERVICES& video) : CVideoCommand(video) {}

    int Process(int nLine) override;
    int Edit(int*) override { return 1; }
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return 72; }
    void GetName(std::string& text) const override { text = "Pause"; }
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    uint64_t m_n64StartTick = 0;
    int32_t m_nState = 0;

private:
    int Finish();
};
