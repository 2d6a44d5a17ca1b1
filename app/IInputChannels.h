#pragma once

#include <string>

// The station's input channels as the main frame keeps them in step; the channel set implements
// it. Inputs count from 0 here.
class IInputChannels
{
public:
    virtual ~IInputChannels() = default;
    virtual bool GetInputState(int nInput) const = 0;
    // Records the change; with notification on, a change is posted to the owner window as its
    // report, which the window handles later.
    virtual void SetInputState(int nInput, bool bOn, bool bNotify) = 0;
    // Sends text through the serial port of an input panel that uses COM nComNumber; false when
    // no panel uses that port.
    virtual bool SendThroughPanelPort(int nComNumber, const std::string& text) = 0;
    // Whether a unit of the channel set (input panel or ZIR unit) holds COM nComNumber.
    virtual bool UsesComPort(int nComNumber) const = 0;
};

// A release of an input scheduled by the Force Momentary mode.
struct tagTIMED_INPUT_CHANGE
{
    unsigned long long nDueTick = 0;
    int nInput = 0; // from 0
    unsigned char nState = 0;
};
