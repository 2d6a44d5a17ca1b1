#pragma once

#include <string>

// The station's input channels: the main frame keeps their states in step and the If line tests
// and names them. The program's channel set (station I/O) provides it; tests give a fake one.
class IInputChannels
{
public:
    virtual ~IInputChannels() = default;

    // States, inputs counted from 0.
    virtual bool GetInputState(int nInput) const = 0;
    // Records the change; with notification on, a change is posted to the owner window as its
    // report, which the window handles later.
    virtual void SetInputState(int nInput, bool bOn, bool bNotify) = 0;
    // Sends text through the serial port of an input panel that uses COM nComNumber; false when
    // no panel uses that port.
    virtual bool SendThroughPanelPort(int nComNumber, const std::string& text) = 0;
    // Whether a unit of the channel set (input panel or ZIR unit) holds COM nComNumber.
    virtual bool UsesComPort(int nComNumber) const = 0;

    // The If line's test, inputs numbered from 1: true when the input is seen in the state (true
    // Hi), a state that ended within the input's stretch time included.
    virtual bool DetectTransition(int nNumber, bool bStateHi) = 0;
    // Asks the operator about an input that is not available on this system; false keeps the
    // editor open.
    virtual bool ConfirmChannelAvailable(int nNumber) = 0;
    // The input's name and its second name (the alias), by 0-based index.
    virtual std::string GetInputName(int nIndex) const = 0;
    virtual std::string GetInputAlias(int nIndex) const = 0;
    // The editor's list, the configured inputs in the channel set's order: its length, each
    // entry's text and the 0-based input index it stands for.
    virtual int GetInputListCount() const = 0;
    virtual std::string GetInputListText(int nPosition) const = 0;
    virtual int GetInputListIndex(int nPosition) const = 0;
};
