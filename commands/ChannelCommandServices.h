#pragma once

#include <functional>
#include <string>

class CChannel;

// What the lines that drive and sense the station's channels use of the program: its channel
// set, which the main window owns and makes once start-up has read the settings. None (or an
// empty function): the lines find no channel.
struct CHANNEL_COMMAND_SERVICES
{
    std::function<CChannel*()> Channels;

    CChannel* GetChannels() const { return Channels ? Channels() : nullptr; }
};

// The output whose code is the text ("B1-A"), -1 when no output has it: a stale or mistyped code
// must not fall back on the first output.
int FindOutputByCode(const CChannel& channel, const std::string& code);
// The same among the inputs.
int FindInputByCode(const CChannel& channel, const std::string& code);
// The four characters after "Output" of the output's name (the code of index 255 is empty).
std::string OutputCodeOf(const CChannel& channel, int nIndex);
// The channel's code cut to the four characters a record keeps.
std::string ChannelCodeOf(const CChannel& channel, int nIndex);
// "channel code %s not found".
std::string ChannelCodeNotFound(const std::string& code);
// "Hi " for state 1, "Low" for any other.
const char* StateWord(int nState);

// Registers the channel lines (Latch, Pulse, Pulse and Wait, Wait For Channel and Closure, Force
// Input, Network On and Off) with the automation command factory; the services must outlive
// their lines. Null puts the placeholders back.
void RegisterChannelCommands(const CHANNEL_COMMAND_SERVICES* pServices);
