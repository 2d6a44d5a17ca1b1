#pragma once

#include "automation/commands/CPlaylistCommand.h"

// A line that switches one of the deck's logs on or off (Tech Log, Confirm) and keeps the switch
// in the user's settings under the deck's number, so that the deck starts with it next time.
class CLogSwitchCommand : public CPlaylistCommand
{
public:
    static constexpr uint16_t kTagOn = 0;

    explicit CLogSwitchCommand(int bOn) : m_bOn(bOn) {}

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int m_bOn;

protected:
    // What a class switches: its settings section, its editor, its remembered value and the
    // deck state itself.
    virtual const char* Section() const = 0;
    virtual int EditorId() const = 0;
    virtual int& RememberedOn() const = 0;
    virtual void SwitchOn(int nLine) = 0;
    virtual void SwitchOff(int nLine) = 0;
};
