#pragma once

#include "automation/commands/CPlaylistCommand.h"
#include "commands/ChannelCommandServices.h"

#include <array>
#include <cstdint>
#include <string>

class CChannel;

// The base of the lines that drive or sense the station's channels: they reach the channel set
// through the services they were made with.
class CChannelCommand : public CPlaylistCommand
{
public:
    explicit CChannelCommand(const CHANNEL_COMMAND_SERVICES& channels) : m_channels(channels) {}

protected:
    CChannel* Channels() const { return m_channels.GetChannels(); }
    // The channel set for an editor; without one the operator is told why nothing opens.
    CChannel* ChannelsToEdit() const;
    // The output's name and alias for the Parameters column; empty texts without a channel set. An
    // index outside 0-255 (a code no channel has) is shown as no channel, never as the first one.
    std::string OutputName(int nIndex) const;
    std::string OutputAlias(int nIndex) const;
    std::string InputAlias(int nIndex) const;
    std::string ChannelCode(int nIndex) const;
    // The lookups of a loaded line: -1 when no channel has the code (or there is no channel set).
    int LookUpOutput(const std::string& code) const;
    int LookUpInput(const std::string& code) const;

    const CHANNEL_COMMAND_SERVICES& m_channels;
};

// The fields that the Latch and Network records carry unchanged.
struct RESERVED_FIELDS
{
    int nByteValue = 0;
    std::array<uint16_t, 8> words{};
    int nWordValue = 0;

    // In the old record they follow the code, at offset 10 of the record.
    void ReadOld(std::span<const uint8_t> data, int nRecordStart);
    void WriteOld(RecordBuffer& buffer, int nRecordStart) const;
    // In the tagged record they are ten items from nFirstTag: the byte, the eight words, the word
    // value. ReadTagged is false for a tag that is not one of them.
    bool ReadTagged(uint16_t tag, uint16_t nFirstTag, std::span<const uint8_t> field, int& at);
    void PutTagged(RecordBuffer& buffer, int& position, uint16_t nFirstTag) const;
};

// A stored index outside 0-255 (a damaged or foreign file) is no channel (255), never channel 1.
int StoredChannelIndex(int nValue);

// The old records' four-character code field at offset 4 (byte 8 is its terminator).
std::string ReadOldCode(std::span<const uint8_t> data, int position);
void WriteOldCode(RecordBuffer& buffer, int position, const std::string& code);
