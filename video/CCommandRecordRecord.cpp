// The Record line's tagged record: the format values, the recording's schedule and targets.
#include "video/CCommandRecord.h"

#include "core/files/CFTPFile.h"

namespace
{

// These numbers are written into saved records, so a tag must keep its number and type.
// Renumbering one would make ReadTaggedRecord put values from records already saved into the wrong
// member.
enum : uint16_t
{
    kTagEncoder = 0,
    kTagInput = 1,
    kTagCodec = 2,
    kTagFormat = 3,
    kTagIToI = 4,
    kTagIToP = 5,
    kTagVbrRate = 6,
    kTagAudioChannels = 7,
    kTagAudioBitRate = 8,
    kTagLength = 9,
    kTagTitle = 10,
    kTagStartTime = 11,
    kTagRecordPath = 12,
    kTagStartDate = 13,
    kTagEndDate = 14,
    kTagStartCommand = 15,
    kTagFirstDay = 16, // 16 to 22, Sunday first
    kTagType = 23,
    kTagGop = 24,
    kTagMarexChannel = 25,
    kTagMarexPreset = 26,
    kTagIngestFolder = 27,
    kTagSplitLength = 28,
    kTagEndCommand = 29,
    kTagDescription = 30,
    kTagStopChannel = 31,
    kTagMinLength = 32,
};

} // namespace

// First sets defaults, then lets the items found before end overwrite them, in whatever order they
// come. The defaults leave the schedule wide open: 2000 to 2037 with all seven days set. Members
// not reset here, such as m_nType, m_nGop and the Marex strings, keep their earlier value when the
// record lacks their tag.
int CCommandRecord::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_nEncoder = m_nInputNumber = m_nCodecNumber = 0;
    m_nFormatNumber = m_nIToISpacing = m_nIToPSpacing = m_nVbrRate = m_nAudioChannels = m_nAudioBitRate = 0;
    m_nLengthSec = m_nMinLengthSec = 0;
    m_strTitle.clear();
    m_strRecordPath.clear();
    m_tStartTime = m_tStartDate = CTime(2000, 1, 1, 0, 0, 0);
    m_tEndDate = CTime(2037, 1, 1, 0, 0, 0);
    m_nStartCommand = 0;
    m_bDay.fill(1);
    // A record without a stop channel stops on none: channel 0 is a real input.
    m_nStopChannel = kNoStopChannel;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [&](uint16_t tag, std::span<const uint8_t> field, int& at) {
        // Text takes the rest of its field: with at 0 in a 12-byte field, all 12 bytes are read.
        const auto text = [&] { return ReadBufferString(field, at, static_cast<int>(field.size()) - at); };
        // The seven day tags are tested before the switch, which has no cases for them. Tag 18
        // gives index 2, Tuesday, and any nonzero word is stored as 1.
        if (tag >= kTagFirstDay && tag < kTagFirstDay + 7)
        {
            m_bDay[tag - kTagFirstDay] = ReadBufferWord(field, at) != 0 ? 1 : 0;
            return true;
        }
        switch (tag)
        {
        case kTagEncoder: m_nEncoder = ReadBufferInt(field, at); return true;
        case kTagInput: m_nInputNumber = ReadBufferInt(field, at); return true;
        case kTagCodec: m_nCodecNumber = ReadBufferInt(field, at); return true;
        case kTagFormat: m_nFormatNumber = ReadBufferInt(field, at); return true;
        case kTagIToI: m_nIToISpacing = ReadBufferInt(field, at); return true;
        case kTagIToP: m_nIToPSpacing = ReadBufferInt(field, at); return true;
        case kTagVbrRate: m_nVbrRate = ReadBufferInt(field, at); return true;
        case kTagAudioChannels: m_nAudioChannels = ReadBufferInt(field, at); return true;
        case kTagAudioBitRate: m_nAudioBitRate = ReadBufferInt(field, at); return true;
        case kTagLength: m_nLengthSec = ReadBufferInt(field, at); return true;
        case kTagTitle: m_strTitle = text(); return true;
        case kTagStartTime: m_tStartTime = ReadBufferTime(field, at); return true;
        case kTagRecordPath: m_strRecordPath = text(); return true;
        case kTagStartDate: m_tStartDate = ReadBufferTime(field, at); return true;
        case kTagEndDate: m_tEndDate = ReadBufferTime(field, at); return true;
        case kTagStartCommand: m_nStartCommand = ReadBufferInt(field, at); return true;
        case kTagType: m_nType = ReadBufferInt(field, at); return true;
        case kTagGop: m_nGop = ReadBufferInt(field, at); return true;
        case kTagMarexChannel: m_strMarexChannel = text(); return true;
        case kTagMarexPreset: m_strMarexPreset = text(); return true;
        case kTagIngestFolder: m_strIngestFolder = text(); return true;
        case kTagSplitLength: m_nSplitLengthSec = ReadBufferInt(field, at); return true;
        case kTagEndCommand: m_nEndCommand = ReadBufferInt(field, at); return true;
        case kTagDescription: m_strDescription = text(); return true;
        case kTagStopChannel: m_nStopChannel = ReadBufferInt(field, at); return true;
        case kTagMinLength: m_nMinLengthSec = ReadBufferInt(field, at); return true;
        // Returning false tells ReadTaggedItems that the tag is not one of this record's own. A
        // new tag needs a case here as well as a line in WriteTaggedRecord.
        default: return false;
        }
    });
    // m_strParameters has no tag of its own. It is derived from the title, so this must wait until
    // the items are read.
    CFTPFile::SplitPathParts(m_strTitle, nullptr, &m_strParameters, nullptr);
    // The frame rate is not stored either, and needs both type and codec, whose items may come in
    // any order. A nonzero type with codec 0, 2, 4 or 6 gives 59940 (59.94 frames a second); type
    // 1 with codec 3, or type 0 with codec 2, gives 29970.
    m_nFrameRateX1000 = m_nType != 0 && (m_nCodecNumber == 0 || m_nCodecNumber == 2 || m_nCodecNumber == 4 ||
                                         m_nCodecNumber == 6)
                            ? 59940
                            : 29970;
    return 1;
}

// Writes every item unconditionally, so a record saved here leaves nothing to the reader's
// defaults. The put calls must stay between BeginTaggedRecord and EndTaggedRecord, which needs the
// nHead value the first one returned.
int CCommandRecord::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedInt(buffer, position, kTagEncoder, m_nEncoder);
    PutTaggedInt(buffer, position, kTagInput, m_nInputNumber);
    PutTaggedInt(buffer, position, kTagCodec, m_nCodecNumber);
    PutTaggedInt(buffer, position, kTagFormat, m_nFormatNumber);
    PutTaggedInt(buffer, position, kTagIToI, m_nIToISpacing);
    PutTaggedInt(buffer, position, kTagIToP, m_nIToPSpacing);
    PutTaggedInt(buffer, position, kTagVbrRate, m_nVbrRate);
    PutTaggedInt(buffer, position, kTagAudioChannels, m_nAudioChannels);
    PutTaggedInt(buffer, position, kTagAudioBitRate, m_nAudioBitRate);
    PutTaggedInt(buffer, position, kTagLength, m_nLengthSec);
    PutTaggedString(buffer, position, kTagTitle, m_strTitle);
    PutTaggedTime(buffer, position, kTagStartTime, m_tStartTime);
    PutTaggedString(buffer, position, kTagRecordPath, m_strRecordPath);
    PutTaggedTime(buffer, position, kTagStartDate, m_tStartDate);
    PutTaggedTime(buffer, position, kTagEndDate, m_tEndDate);
    PutTaggedInt(buffer, position, kTagStartCommand, m_nStartCommand);
    // Day n goes out under tag 16 + n, the mapping the reader reverses by subtracting
    // kTagFirstDay.
    for (int n = 0; n < 7; ++n)
        PutTaggedBool(buffer, position, static_cast<uint16_t>(kTagFirstDay + n), m_bDay[static_cast<size_t>(n)] != 0);
    PutTaggedInt(buffer, position, kTagType, m_nType);
    PutTaggedInt(buffer, position, kTagGop, m_nGop);
    PutTaggedString(buffer, position, kTagMarexChannel, m_strMarexChannel);
    PutTaggedString(buffer, position, kTagMarexPreset, m_strMarexPreset);
    PutTaggedString(buffer, position, kTagIngestFolder, m_strIngestFolder);
    PutTaggedInt(buffer, position, kTagSplitLength, m_nSplitLengthSec);
    PutTaggedInt(buffer, position, kTagEndCommand, m_nEndCommand);
    PutTaggedString(buffer, position, kTagDescription, m_strDescription);
    // The value is written as it stands, so kNoStopChannel is saved explicitly and stays distinct
    // from channel 0.
    PutTaggedInt(buffer, position, kTagStopChannel, m_nStopChannel);
    PutTaggedInt(buffer, position, kTagMinLength, m_nMinLengthSec);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
