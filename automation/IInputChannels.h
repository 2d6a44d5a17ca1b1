#pragma once

#include <string>

// The station's input channels as the If command tests and names them. The station I/O area's
// channel set provides it; tests give a fake one. Inputs are numbered from 1, list positions
// follow the channel set's sorted order of configured inputs.
class IInputChannels
{
public:
    virtual ~IInputChannels() = default;

    // True when the input is seen in the state (true Hi), a state that ended within the input's
    // stretch time included.
    virtual bool DetectTransition(int nNumber, bool bStateHi) = 0;
    // Asks the operator about an input that is in use or not configured; false keeps the editor open.
    virtual bool ConfirmChannelAvailable(int nNumber) = 0;
    // The input's name and its second name (the alias), by 0-based index.
    virtual std::string GetInputName(int nIndex) const = 0;
    virtual std::string GetInputAlias(int nIndex) const = 0;
    // The editor's list: its length, each entry's text and the 0-based input index it stands for.
    virtual int GetInputListCount() const = 0;
    virtual std::string GetInputListText(int nPosition) const = 0;
    virtual int GetInputListIndex(int nPosition) const = 0;
};
