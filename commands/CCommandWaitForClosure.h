#pragma once

#include "commands/CInputWaitCommand.h"

// Wait For Closure (type 17): the older form of Wait For Channel that always waits for Hi; its
// window over midnight holds only in hour 0.
class CCommandWaitForClosure : public CInputWaitCommand
{
public:
    static constexpr int kType = 17;

    explicit CCommandWaitForClosure(const CHANNEL_COMMAND_SERVICES& channels);
    ~CCommandWaitForClosure() override;

    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Wait For Closure"; }

    static WINDOW s_lastWindow;
    static int s_nLastIndex;
    static std::string s_strLastCode;

protected:
    bool WantsHi() const override { return true; }
    int SmallHours() const override { return 1; }
    int OldIndexBase() const override { return 0; }
    void OnTested(int, uint64_t) override {}
    void OnSensed(int nLine) override;
    std::string WindowParameters() const override;
    std::string PlainParameters() const override;
    std::string WaitingText() const override;
    void Remember() override;
};
