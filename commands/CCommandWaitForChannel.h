#pragma once

#include "automation/deck/BulkEditLines.h"
#include "commands/CInputWaitCommand.h"

#include <array>

// Wait For Channel (type 19): holds the deck until the input is sensed in the chosen state, Hi
// or Lo, inside its window when it has one. The deck's Replace Channel changes its input.
class CCommandWaitForChannel : public CInputWaitCommand, public IWaitChannelLine
{
public:
    static constexpr int kType = 19;
    static constexpr int kOldIndexBase = 0x6500;

    explicit CCommandWaitForChannel(const CHANNEL_COMMAND_SERVICES& channels);
    ~CCommandWaitForChannel() override;

    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Wait For Channel"; }

    // The input as the line keeps it: 0-based index, code and state (0 Lo, 1 Hi).
    void GetWaitChannel(int& nChannel, std::string& name, int& nState) const override;
    void SetWaitChannel(int nChannel, const std::string& name, int nState) override;

    // The ticks of the last four tests of the input, oldest first.
    std::array<int64_t, 4> m_n64CheckTicks{};

    static WINDOW s_lastWindow;
    static int s_nLastIndex;
    static std::string s_strLastCode;

protected:
    bool WantsHi() const override { return m_window.nState != 0; }
    int SmallHours() const override { return 2; }
    int OldIndexBase() const override { return kOldIndexBase; }
    void OnFirstEntry() override { m_n64CheckTicks = {}; }
    void OnTested(int nLine, uint64_t tick) override;
    void OnSensed(int nLine) override;
    std::string WindowParameters() const override;
    std::string PlainParameters() const override;
    std::string WaitingText() const override;
    void Remember() override;
};
