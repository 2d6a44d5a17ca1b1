#pragma once

#include "commands/CChannelCommand.h"
#include "commands/ChannelCommandDlgs.h"
#include "platform/CTime.h"

// The lines that hold a deck until an input is sensed, optionally only inside a daily window
// (not before one time; once another has passed, go to a line instead). A window from 23:xx to
// 00:xx runs over midnight. Wait For Channel and Wait For Closure differ in the state they wait
// for, their texts and how long after midnight the small hours belong to the window.
class CInputWaitCommand : public CChannelCommand
{
public:
    using WINDOW = CInputWaitDlg::WINDOW;

    CInputWaitCommand(const CHANNEL_COMMAND_SERVICES& channels, const WINDOW& window, int nIndex,
                      std::string code);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void OnLinesMoved(int nFromLine, int nDelta) override;
    bool HoldsLineNumbers() const override { return true; }
    void ShiftHours(int nHours) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int nLine, std::string& text) override;
    int GetTimeRemainingMS() override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // The state, the window and the goto line; the fourth word of each time is kept, not used.
    WINDOW m_window;
    int m_nNotBeforeFourth = 0;
    int m_nIfAfterFourth = 0;
    // -1 when the stored code matched no input.
    int m_nChannelIndex = 0;
    std::string m_strChannelCode;
    int m_bBefore = 0;
    int m_bAfter = 0;

protected:
    // How the two lines differ.
    virtual bool WantsHi() const = 0;
    // The hours after midnight in which a window over midnight can still have passed (the
    // not-before time is skipped in hours 0 and 1 by both lines).
    virtual int SmallHours() const = 0;
    virtual int OldIndexBase() const = 0;
    virtual void OnTested(int nLine, uint64_t tick) = 0;
    virtual void OnSensed(int nLine) = 0;
    virtual std::string WindowParameters() const = 0;
    virtual std::string PlainParameters() const = 0;
    virtual std::string WaitingText() const = 0;
    virtual void OnFirstEntry() {}
    // Stores the editor's result as the class's last-confirmed values.
    virtual void Remember() = 0;

private:
    bool m_bReportedMissing = false;
};
