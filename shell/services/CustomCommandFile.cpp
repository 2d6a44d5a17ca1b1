/*
 * Turns the custom command table into the bytes of its file and back, with the fields in the same
 * order both ways. The reader parses into a local table and moves it to the caller after the last
 * entry, so a failure halfway changes nothing.
 */
#include "shell/services/CustomCommandFile.h"

#include "core/records/TaggedRecord.h"

#include <algorithm>

namespace
{

constexpr unsigned kFormat = 1;

} // namespace

std::string WriteCustomCommandFile(const CustomCommandTable& table)
{
    RecordBuffer buffer;
    int position = 0;
    WriteBufferWord(buffer, position, kFormat);
    WriteBufferWord(buffer, position, kCustomCommands);
    for (const CustomCommandEntry& entry : table)
    {
        WriteBufferString(buffer, position, entry.strName);
        WriteBufferWord(buffer, position, static_cast<unsigned>(entry.nType));
        // A 16-bit length cannot describe more; the producers keep within it.
        const int length = static_cast<int>(std::min<size_t>(entry.data.size(), kMaxTaggedLength));
        WriteBufferWord(buffer, position, static_cast<unsigned>(length));
        WriteBufferBytes(buffer, position, entry.data.data(), length);
    }
    // Only the bytes up to position belong to the file.
    return std::string(buffer.begin(), buffer.begin() + position);
}

bool ReadCustomCommandFile(std::span<const uint8_t> bytes, CustomCommandTable& table)
{
    const size_t size = bytes.size();
    size_t at = 0;
    auto word = [&](unsigned& value) {
        // The check comes before the read, and at moves only on success. The low byte comes first:
        // 0x2C 0x01 gives 300.
        if (at + 2 > size)
            return false;
        value = static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return true;
    };
    unsigned format = 0;
    unsigned count = 0;
    if (!word(format) || !word(count) || format != kFormat || count != kCustomCommands)
        return false;
    CustomCommandTable read;
    for (CustomCommandEntry& entry : read)
    {
        size_t end = at;
        while (end < size && bytes[end] != 0)
            ++end;
        // A name must have its NUL inside the file; this also keeps at within size after the step
        // past it.
        if (end >= size)
            return false;
        entry.strName.assign(reinterpret_cast<const char*>(bytes.data() + at), end - at);
        at = end + 1;
        unsigned type = 0;
        unsigned length = 0;
        // A body may end exactly at the end of the file, and a length of 0 gives an empty one.
        if (!word(type) || !word(length) || at + length > size)
            return false;
        entry.nType = static_cast<int32_t>(type);
        entry.data.assign(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
    }
    table = std::move(read);
    return true;
}
