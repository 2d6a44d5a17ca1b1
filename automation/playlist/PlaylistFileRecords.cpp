/*
 * Reads playlist files in two layouts, tagged and legacy, and turns their records into command
 * lines. The walk only checks the bounds of the records and reports where each body lies; a line
 * is made from such a record in a separate step. The caller therefore has to keep the same bytes
 * and the bTagged result of the walk until its lines are made.
 */
#include "automation/playlist/PlaylistFileRecords.h"

#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"

#include "platform/CFile.h"

#include <cstring>
#include <limits>

bool ReadPlaylistFileBytes(const std::string& path, std::vector<uint8_t>& data)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return false;
    try
    {
        const uint64_t length = file.GetLength();
        // The read takes its count as an unsigned, so a longer file is refused before any memory
        // is set aside for it.
        if (length > std::numeric_limits<unsigned>::max())
            return false;
        data.resize(length);
        const unsigned nRead = file.Read(data.data(), static_cast<unsigned>(length));
        // A file that shrank after its length was taken leaves only the bytes really read.
        data.resize(nRead);
    }
    catch (const CFileException&)
    {
        return false;
    }
    file.Abort();
    return true;
}

bool WalkPlaylistFileRecords(std::span<const uint8_t> data, bool& bTagged, int& nCount,
                             const std::function<bool(const PLAYLIST_FILE_RECORD& record)>& visit)
{
    const int nSize = static_cast<int>(data.size());
    bTagged = data.size() >= sizeof(kPlaylistFileMagic) && std::memcmp(data.data(), kPlaylistFileMagic, sizeof(kPlaylistFileMagic)) == 0;
    int position = bTagged ? static_cast<int>(sizeof(kPlaylistFileMagic)) : 0;
    nCount = 0;
    if (nSize - position < 2)
        return false;
    // Each ReadBufferWord moves position past the two bytes it read. nCount is the file's own
    // count, and stays so when the visitor stops early.
    nCount = ReadBufferWord(data, position);
    const int nHead = bTagged ? 4 : 2;
    for (int n = 0; n < nCount; ++n)
    {
        if (nSize - position < nHead)
            return false;
        PLAYLIST_FILE_RECORD record;
        record.nType = ReadBufferWord(data, position);
        const int nBody = bTagged ? ReadBufferWord(data, position) : CPlaylistCommand::kOldRecordSize;
        record.nStart = position;
        // In a tagged file the first body starts at 10: 4 marker bytes, 2 of count and 4 of head.
        // A length of 20 puts nEnd at 30, where the next head begins.
        record.nEnd = position + nBody;
        if (record.nEnd > nSize)
            return false;
        position = record.nEnd;
        if (!visit(record))
            break;
    }
    return true;
}

std::unique_ptr<CPlaylistCommand> ReadPlaylistFileRecord(std::span<const uint8_t> data,
                                                         const PLAYLIST_FILE_RECORD& record, bool bTagged)
{
    std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(record.nType);
    // The span starts at the first byte of the file, so nStart stays a valid offset in it, and it
    // stops at nEnd, which keeps a reader out of the next record.
    const std::span<const uint8_t> body = data.first(static_cast<size_t>(record.nEnd));
    int read = record.nStart;
    if (bTagged)
        pLine->ReadTaggedRecord(body, read, record.nType, record.nEnd);
    else if (!pLine->ReadOldRecord(body, read))
        pLine = CreatePlaylistCommand(kTypeSkip);
    return pLine;
}
