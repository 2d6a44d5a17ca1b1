#include "core/records/RecordFileIo.h"

#include "core/DebugLog.h"

#include <fmt/printf.h>

#include <cstring>
#include <set>
#include <vector>

// What a process that died inside a change can leave in the slot record file: a counted slot
// whose record was never finished (a create cut short) or is no longer there (a delete of older
// builds cut short), a slot repeated by a move that did not end, and blocks marked in use that
// no slot names. Only an exclusive open repairs: then nobody can be half way through a change.

namespace
{

void Trace(const RECORD_FILE* file, const std::string& text)
{
    WriteDebugLog("Record file " + file->strPath + ": " + text);
}

// The first counted slot: records fill the table from the bottom in mode 1 and from the top in
// the other modes. False when a mode 2 countdown does not say which slots are counted.
bool FirstCountedSlot(const RECORD_FILE_HEADER& header, uint32_t& first)
{
    if (header.wMode == 1)
    {
        first = 0;
        return true;
    }
    first = header.dwCapacity - header.dwUsed;
    return header.dwFreeSlots == first;
}

bool InsideData(const RECORD_FILE_HEADER& header, const RECORD_SLOT& entry)
{
    return entry.dwPosition % kRecordBlockSize == 0 && entry.dwLength >= kRecordOverhead &&
           uint64_t{entry.dwPosition} + entry.dwLength <= header.dwDataSize;
}

// Why a counted slot holds no record of its own: empty when it does, or a negative code when
// its record could not be read.
int FindFault(RECORD_FILE* file, const RECORD_SLOT& entry, const std::set<uint32_t>& positions, std::string& fault)
{
    if (entry.wState != kRecordReadable)
        fault = fmt::sprintf("held no finished record (state %u)", entry.wState);
    else if (!InsideData(file->header, entry))
        fault = "named no blocks of the data area";
    else if (positions.count(entry.dwPosition))
        fault = "repeated an earlier slot";
    else
    {
        RECORD_SLOT stored;
        const int code = RecordCheckStart(file, entry, &stored);
        if (code == recordMismatch)
            fault = fmt::sprintf("named blocks without its record (serial %u)", entry.dwSerial);
        else if (code)
            return code;
    }
    return 0;
}

int WriteSlots(RECORD_FILE* file, uint32_t first, const std::vector<RECORD_SLOT>& entries)
{
    if (entries.empty())
        return 0;
    const long written = RecordWriteEntries(file, first, entries.data(), static_cast<uint32_t>(entries.size()));
    if (written < 0)
        return static_cast<int>(written);
    return written == static_cast<long>(entries.size()) ? 0 : recordWriteFailed;
}

// The slots kept close up in their order, and the count goes down only once they are written:
// a death on the way leaves a repeated slot for the next repair, never a lost one. The slots let
// go are then filled as free slots are.
int CloseUpSlots(RECORD_FILE* file, uint32_t first, const std::vector<RECORD_SLOT>& kept, uint32_t counted)
{
    RECORD_FILE_HEADER& header = file->header;
    const auto keptCount = static_cast<uint32_t>(kept.size());
    const bool fromBottom = header.wMode == 1;
    if (const int code = WriteSlots(file, fromBottom ? 0 : header.dwCapacity - keptCount, kept))
        return code;
    header.dwUsed = keptCount;
    if (!fromBottom)
        header.dwFreeSlots += counted - keptCount;
    if (const int code = RecordWriteHeader(file))
        return code;
    RECORD_SLOT filler;
    std::memset(&filler, 0x40, sizeof filler);
    return WriteSlots(file, fromBottom ? keptCount : first, std::vector<RECORD_SLOT>(counted - keptCount, filler));
}

// The block map gets to mark exactly the blocks of the records kept.
int MendBlockMap(RECORD_FILE* file, const std::vector<unsigned char>& named)
{
    const uint32_t count = file->header.dwBlockCount;
    std::vector<unsigned char> map(count);
    if (count && RecordReadMap(file, 0, map.data(), count) != static_cast<long>(count))
        return recordReadFailed;
    for (uint32_t block = 0; block < count;)
    {
        const bool marked = map[block] != 0;
        const bool wanted = named[block] != 0;
        uint32_t end = block + 1;
        while (end < count && (map[end] != 0) == marked && (named[end] != 0) == wanted)
            ++end;
        if (marked && !wanted)
        {
            if (const int code = RecordFreeBlocks(file, block * kRecordBlockSize, (end - block) * kRecordBlockSize))
                return code;
            Trace(file, fmt::sprintf("blocks %u to %u were in use by no record and were freed", block, end - 1));
        }
        else if (!marked && wanted)
        {
            if (const int code = RecordWriteMap(file, block, 0xFF, end - block))
                return code;
            Trace(file, fmt::sprintf("blocks %u to %u of a record were marked free and were marked in use", block, end - 1));
        }
        block = end;
    }
    return 0;
}

} // namespace

int RecordRepair(RECORD_FILE* file)
{
    uint32_t first = 0;
    if (!FirstCountedSlot(file->header, first))
        return 0;
    const uint32_t counted = file->header.dwUsed;
    std::vector<RECORD_SLOT> entries(counted);
    if (counted)
    {
        const long read = RecordReadEntries(file, first, entries.data(), counted);
        if (read != static_cast<long>(counted))
            return read < 0 ? static_cast<int>(read) : recordReadFailed;
    }

    std::vector<RECORD_SLOT> kept;
    std::set<uint32_t> positions;
    std::vector<unsigned char> named(file->header.dwBlockCount, 0);
    for (uint32_t i = 0; i < counted; ++i)
    {
        const RECORD_SLOT& entry = entries[i];
        std::string fault;
        if (const int code = FindFault(file, entry, positions, fault))
            return code;
        if (!fault.empty())
        {
            Trace(file, fmt::sprintf("slot %u %s and was freed", first + i, fault));
            continue;
        }
        kept.push_back(entry);
        positions.insert(entry.dwPosition);
        const uint64_t end = (uint64_t{entry.dwPosition} + entry.dwLength + kRecordBlockSize - 1) / kRecordBlockSize;
        for (uint64_t block = entry.dwPosition / kRecordBlockSize; block < end; ++block)
            named[block] = 1;
    }
    if (kept.size() != counted)
    {
        if (const int code = CloseUpSlots(file, first, kept, counted))
            return code;
    }
    return MendBlockMap(file, named);
}
