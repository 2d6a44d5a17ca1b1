/*
 * Translates between the four-character channel codes and the indices the channel set works with,
 * and holds the record helpers that the channel lines share. The free functions work on a given
 * channel set; the CChannelCommand methods fetch it at each call and answer with an empty text or
 * -1 while there is none. A failed lookup gives -1, which the display methods turn into kNoneIndex
 * before they ask the set. Registration ties each line type to a maker that passes on the shared
 * services.
 */
#include "commands/CChannelCommand.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CCommandForceInputChannel.h"
#include "commands/CCommandLatchChannel.h"
#include "commands/CCommandNetworkChannel.h"
#include "commands/CCommandPulseAndWait.h"
#include "commands/CCommandPulseChannel.h"
#include "commands/CCommandWaitForChannel.h"
#include "commands/CCommandWaitForClosure.h"
#include "stationio/CChannel.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
constexpr size_t kCodeLength = 4;
constexpr size_t kOutputPrefix = 6; // "Output"
} // namespace

// The index that FindOutputByName answers counts only if the entry there matches in full;
// otherwise the result is -1. A four-character code gets the prefix first: AB12 is compared as
// OutputAB12, while a code of another length is compared as it stands.
int FindOutputByCode(const CChannel& channel, const std::string& code)
{
    if (code.empty())
        return -1;
    const int nIndex = channel.FindOutputByName(code);
    const std::string wanted = code.size() == kCodeLength ? "Output" + code : code;
    return channel.GetOutputEntry(nIndex) == wanted ? nIndex : -1;
}

int FindInputByCode(const CChannel& channel, const std::string& code)
{
    if (code.empty())
        return -1;
    const int nIndex = channel.GetInputNumber(code);
    return channel.GetRealName(nIndex) == code ? nIndex : -1;
}

// Cuts the code out by position: OutputAB12 gives AB12, and an entry of six characters or fewer
// gives an empty text. The prefix itself is not compared.
std::string OutputCodeOf(const CChannel& channel, int nIndex)
{
    const std::string& name = channel.GetOutputEntry(nIndex);
    return name.size() > kOutputPrefix ? name.substr(kOutputPrefix, kCodeLength) : std::string();
}

std::string ChannelCodeOf(const CChannel& channel, int nIndex)
{
    return channel.GetRealName(nIndex).substr(0, kCodeLength);
}

std::string ChannelCodeNotFound(const std::string& code)
{
    if (code.empty())
        return "no channel chosen";
    return fmt::sprintf("channel code %s not found", code);
}

// Only 1 reads as high; the blank after Hi keeps both words three characters wide.
const char* StateWord(int nState)
{
    return nState == 1 ? "Hi " : "Low";
}

int StoredChannelIndex(int nValue)
{
    return nValue >= 0 && nValue <= CChannel::kNoneIndex ? nValue : CChannel::kNoneIndex;
}

// The message is shown here, so a caller only has to test for null and give up the edit.
CChannel* CChannelCommand::ChannelsToEdit() const
{
    CChannel* pChannels = Channels();
    if (!pChannels)
        Services().Message("No channels are configured on this system (the station's settings file was not found),\n"
                           "so this line can not be edited.",
                           "Error");
    return pChannels;
}

std::string CChannelCommand::OutputName(int nIndex) const
{
    const CChannel* pChannels = Channels();
    return pChannels ? pChannels->GetOutputEntry(StoredChannelIndex(nIndex)) : std::string();
}

std::string CChannelCommand::OutputAlias(int nIndex) const
{
    const CChannel* pChannels = Channels();
    return pChannels ? pChannels->GetOutputAlias(StoredChannelIndex(nIndex)) : std::string();
}

std::string CChannelCommand::InputAlias(int nIndex) const
{
    const CChannel* pChannels = Channels();
    return pChannels ? pChannels->GetInputAlias(StoredChannelIndex(nIndex)) : std::string();
}

std::string CChannelCommand::ChannelCode(int nIndex) const
{
    const CChannel* pChannels = Channels();
    return pChannels ? ChannelCodeOf(*pChannels, StoredChannelIndex(nIndex)) : std::string();
}

int CChannelCommand::LookUpOutput(const std::string& code) const
{
    const CChannel* pChannels = Channels();
    return pChannels ? FindOutputByCode(*pChannels, code) : -1;
}

int CChannelCommand::LookUpInput(const std::string& code) const
{
    const CChannel* pChannels = Channels();
    return pChannels ? FindInputByCode(*pChannels, code) : -1;
}

std::string ReadOldCode(std::span<const uint8_t> data, int position)
{
    return ReadBufferString(data, position, static_cast<int>(kCodeLength) + 1);
}

// A longer code is cut so that it cannot run over the terminator. Neither the terminator nor
// padding for a shorter code is written, so those bytes must already be zero.
void WriteOldCode(RecordBuffer& buffer, int position, const std::string& code)
{
    const std::string cut = code.substr(0, std::min(code.size(), kCodeLength));
    WriteBufferBytes(buffer, position, cut.data(), static_cast<int>(cut.size()));
}

// Each read moves at on by two bytes: nByteValue at 10, the eight words from 12 to 27, nWordValue
// at 28. nByteValue fills a whole word here but one byte in the tagged record.
void RESERVED_FIELDS::ReadOld(std::span<const uint8_t> data, int nRecordStart)
{
    int at = nRecordStart + 10;
    nByteValue = ReadBufferWord(data, at);
    for (uint16_t& word : words)
        word = ReadBufferWord(data, at);
    nWordValue = ReadBufferWord(data, at);
}

void RESERVED_FIELDS::WriteOld(RecordBuffer& buffer, int nRecordStart) const
{
    int at = nRecordStart + 10;
    WriteBufferWord(buffer, at, static_cast<unsigned>(nByteValue));
    for (uint16_t word : words)
        WriteBufferWord(buffer, at, word);
    WriteBufferWord(buffer, at, static_cast<unsigned>(nWordValue));
}

bool RESERVED_FIELDS::ReadTagged(uint16_t tag, uint16_t nFirstTag, std::span<const uint8_t> field, int& at)
{
    // Both tags widen to int, so a tag below nFirstTag gives a negative item instead of wrapping
    // round. With nFirstTag 5, tag 5 is the byte, 6 to 13 are the words, 14 is the word value and
    // 15 is refused with nothing read.
    const int nItem = tag - nFirstTag;
    if (nItem < 0 || nItem > static_cast<int>(words.size()) + 1)
        return false;
    if (nItem == 0)
        nByteValue = ReadBufferByte(field, at);
    else if (nItem <= static_cast<int>(words.size()))
        words[static_cast<size_t>(nItem - 1)] = ReadBufferWord(field, at);
    else
        nWordValue = ReadBufferWord(field, at);
    return true;
}

void RESERVED_FIELDS::PutTagged(RecordBuffer& buffer, int& position, uint16_t nFirstTag) const
{
    uint16_t tag = nFirstTag;
    PutTaggedByte(buffer, position, tag++, nByteValue);
    for (uint16_t word : words)
        PutTaggedWord(buffer, position, tag++, word);
    PutTaggedWord(buffer, position, tag, static_cast<unsigned>(nWordValue));
}

namespace
{
template <typename Line>
PlaylistCommandMaker Maker(const CHANNEL_COMMAND_SERVICES* pServices)
{
    // Without services the maker is empty. Otherwise it keeps the bare pointer and each line made
    // keeps a reference to the same object, so the services must outlive both.
    if (!pServices)
        return {};
    return [pServices](int) { return std::make_unique<Line>(*pServices); };
}
} // namespace

void RegisterChannelCommands(const CHANNEL_COMMAND_SERVICES* pServices)
{
    RegisterPlaylistCommand(CCommandLatchChannel::kType, Maker<CCommandLatchChannel>(pServices));
    RegisterPlaylistCommand(CCommandPulseChannel::kType, Maker<CCommandPulseChannel>(pServices));
    RegisterPlaylistCommand(CCommandPulseAndWait::kType, Maker<CCommandPulseAndWait>(pServices));
    RegisterPlaylistCommand(CCommandWaitForChannel::kType, Maker<CCommandWaitForChannel>(pServices));
    RegisterPlaylistCommand(CCommandWaitForClosure::kType, Maker<CCommandWaitForClosure>(pServices));
    RegisterPlaylistCommand(CCommandForceInputChannel::kType, Maker<CCommandForceInputChannel>(pServices));
    RegisterPlaylistCommand(CCommandNetworkOn::kType, Maker<CCommandNetworkOn>(pServices));
    RegisterPlaylistCommand(CCommandNetworkOff::kType, Maker<CCommandNetworkOff>(pServices));
}
