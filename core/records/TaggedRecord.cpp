/*
 * Turns values into little-endian bytes in a growing buffer and back, as bare values or as fields
 * with a tag and a length. Writers come down to Store, and the fixed-width readers to
 * LoadLittleEndian, which asks Available before it touches the data. The caller's position is the
 * only state carried from call to call, so reads must follow the order of the writes.
 * ReadTaggedFields drives a load: it reads each header, offers the value to the record's own
 * reader and keeps a refused field as raw bytes, which WriteBufferChunks later puts back into a
 * saved record.
 */
#include "core/records/TaggedRecord.h"

#include "core/TimeConversions.h"

#include <algorithm>
#include <cstring>

namespace
{
// Overwrites bytes already present at the position and grows the buffer only for the part beyond
// its end; it never shrinks it. With 10 bytes in the buffer, position 8 and count 4, the size
// becomes 12 and the position 12. The position must not be negative, and bytes must not point into
// the buffer itself, because resize may move its storage.
void Store(RecordBuffer& buffer, int& position, const void* bytes, size_t count)
{
    const size_t start = static_cast<size_t>(position);
    if (buffer.size() < start + count)
        buffer.resize(start + count);
    // An empty source may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0)
        std::memcpy(buffer.data() + start, bytes, count);
    position += static_cast<int>(count);
}

// Shifting the value, instead of copying its memory, gives the same bytes on every host: 0x1234
// with width 2 is stored as 34 12. The width may be at most 8, the size of the local array.
void StoreLittleEndian(RecordBuffer& buffer, int& position, uint64_t value, int width)
{
    uint8_t bytes[8];
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    Store(buffer, position, bytes, static_cast<size_t>(width));
}

// WriteBufferWord keeps only the low 16 bits, so a caller must limit the length beforehand; 65536
// would be stored as 0. The length counts the value alone, without these four header bytes.
void PutHeader(RecordBuffer& buffer, int& position, uint16_t tag, int length)
{
    WriteBufferWord(buffer, position, tag);
    WriteBufferWord(buffer, position, static_cast<unsigned>(length));
}

// True when count bytes lie between the position and the end of the data; otherwise the
// position moves to the end, which ends the caller's load.
bool Available(std::span<const uint8_t> data, int& position, int count)
{
    const int64_t size = static_cast<int64_t>(data.size());
    // The sum is formed in 64 bits so that a large position plus count cannot overflow an int.
    // With 8 bytes of data, position 5 and count 4 give 9, so the test fails and the position
    // becomes 8.
    if (position >= 0 && count >= 0 && static_cast<int64_t>(position) + count <= size)
        return true;
    // The maximum leaves a position already past the end where it is and moves a negative one to
    // the end, so a failed read never sends the caller backwards.
    position = static_cast<int>(std::max<int64_t>(position, size));
    return false;
}

uint64_t LoadLittleEndian(std::span<const uint8_t> data, int& position, int width)
{
    if (!Available(data, position, width))
        return 0;
    uint64_t value = 0;
    // Each byte is widened to 64 bits before the shift; as a plain int it could not be shifted by
    // 32 or more. Bytes 34 12 give 0x34 | 0x1200 = 0x1234.
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(data[static_cast<size_t>(position + i)]) << (8 * i);
    position += width;
    return value;
}

// The common form between the stored seven bytes and both date classes, so that CTime and
// COleDateTime values share one layout.
struct DateFields
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The order here must match ReadDate. The year 2024 is 0x07E8 and goes out as E8 07, followed by
// one byte for each other part.
void WriteDate(RecordBuffer& buffer, int& position, const DateFields& f)
{
    WriteBufferWord(buffer, position, static_cast<unsigned>(f.year));
    for (int value : {f.month, f.day, f.hour, f.minute, f.second})
        WriteBufferByte(buffer, position, value);
}

DateFields ReadDate(std::span<const uint8_t> data, int& position)
{
    DateFields f;
    // A date cut short reads as zero fields, which the limits below turn into 1980-01-01.
    if (Available(data, position, 7))
    {
        // The cast restores the sign of the stored word, so FFFF becomes year -1 and not 65535
        // before the limits are applied.
        f.year = static_cast<int16_t>(ReadBufferWord(data, position));
        f.month = ReadBufferByte(data, position);
        f.day = ReadBufferByte(data, position);
        f.hour = ReadBufferByte(data, position);
        f.minute = ReadBufferByte(data, position);
        f.second = ReadBufferByte(data, position);
    }
    // The limits apply to complete dates as well, so the date constructors are not handed raw
    // values from the data.
    ClampDateTimeFields(&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second);
    return f;
}
} // namespace

void WriteBufferWord(RecordBuffer& buffer, int& position, unsigned value)
{
    StoreLittleEndian(buffer, position, value & 0xFFFFu, 2);
}

void WriteBufferBool(RecordBuffer& buffer, int& position, bool flag)
{
    WriteBufferWord(buffer, position, flag ? 1u : 0u);
}

void WriteBufferByte(RecordBuffer& buffer, int& position, int value)
{
    StoreLittleEndian(buffer, position, static_cast<uint8_t>(value), 1);
}

void WriteBufferInt(RecordBuffer& buffer, int& position, int32_t value)
{
    StoreLittleEndian(buffer, position, static_cast<uint32_t>(value), 4);
}

// The low half comes first in the buffer: low 1 and high 2 are stored as 01 00 00 00 02 00 00 00.
void WriteBufferInt64(RecordBuffer& buffer, int& position, uint32_t low, uint32_t high)
{
    StoreLittleEndian(buffer, position, (static_cast<uint64_t>(high) << 32) | low, 8);
}

// Copies the bit pattern into an integer, so the number goes through the same byte order as the
// integers and reads back bit for bit.
void WriteBufferDouble(RecordBuffer& buffer, int& position, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    StoreLittleEndian(buffer, position, bits, 8);
}

void WriteBufferTime(RecordBuffer& buffer, int& position, const CTime& time)
{
    const std::tm local = time.Local();
    // std::tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
    WriteDate(buffer, position,
              {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
               local.tm_sec});
}

void WriteBufferOleDate(RecordBuffer& buffer, int& position, const COleDateTime& date)
{
    WriteDate(buffer, position,
              {date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(),
               date.GetSecond()});
}

void WriteBufferString(RecordBuffer& buffer, int& position, const std::string& text)
{
    Store(buffer, position, text.c_str(), std::strlen(text.c_str()) + 1);
}

void WriteBufferBytes(RecordBuffer& buffer, int& position, const void* data, int count)
{
    if (data && count > 0)
        Store(buffer, position, data, static_cast<size_t>(count));
}

// Each chunk already starts with its own tag and length, so no header is added. Fields loaded as
// A, B are saved as B, A, and the next load and save turns them round again.
void WriteBufferChunks(RecordBuffer& buffer, int& position, const CChunkList& chunks)
{
    for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk)
        Store(buffer, position, chunk->data(), chunk->size());
}

void PutTaggedBool(RecordBuffer& buffer, int& position, uint16_t tag, bool flag)
{
    // A flag is stored as a whole word, hence 2. In every tagged writer the length must equal the
    // bytes that follow, because the loader finds the next field by it.
    PutHeader(buffer, position, tag, 2);
    WriteBufferBool(buffer, position, flag);
}

void PutTaggedByte(RecordBuffer& buffer, int& position, uint16_t tag, int value)
{
    PutHeader(buffer, position, tag, 1);
    WriteBufferByte(buffer, position, value);
}

void PutTaggedWord(RecordBuffer& buffer, int& position, uint16_t tag, unsigned value)
{
    PutHeader(buffer, position, tag, 2);
    WriteBufferWord(buffer, position, value);
}

void PutTaggedInt(RecordBuffer& buffer, int& position, uint16_t tag, int32_t value)
{
    PutHeader(buffer, position, tag, 4);
    WriteBufferInt(buffer, position, value);
}

void PutTaggedInt64(RecordBuffer& buffer, int& position, uint16_t tag, int64_t value)
{
    PutHeader(buffer, position, tag, 8);
    // The unsigned copy makes the split into halves plain: -2 gives low FFFFFFFE and high
    // FFFFFFFF, which ReadBufferInt64 joins back to -2.
    const auto bits = static_cast<uint64_t>(value);
    WriteBufferInt64(buffer, position, static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
}

void PutTaggedDouble(RecordBuffer& buffer, int& position, uint16_t tag, double value)
{
    PutHeader(buffer, position, tag, 8);
    WriteBufferDouble(buffer, position, value);
}

void PutTaggedTime(RecordBuffer& buffer, int& position, uint16_t tag, const CTime& time)
{
    // Seven is the two bytes of the year plus five single bytes, as WriteDate stores them.
    PutHeader(buffer, position, tag, 7);
    WriteBufferTime(buffer, position, time);
}

void PutTaggedOleDate(RecordBuffer& buffer, int& position, uint16_t tag, const COleDateTime& date)
{
    PutHeader(buffer, position, tag, 7);
    WriteBufferOleDate(buffer, position, date);
}

// The length includes the closing NUL, so "abc" has length 4 and an empty text length 1. A text of
// 70000 characters keeps 65534, and the NUL brings it to 65535.
void PutTaggedString(RecordBuffer& buffer, int& position, uint16_t tag, const std::string& text)
{
    // A length that wrapped at 16 bits would make every later field of the record unreadable.
    const size_t characters = std::min<size_t>(std::strlen(text.c_str()), kMaxTaggedLength - 1);
    PutHeader(buffer, position, tag, static_cast<int>(characters + 1));
    Store(buffer, position, text.data(), characters);
    WriteBufferByte(buffer, position, 0);
}

void PutTaggedBytes(RecordBuffer& buffer, int& position, uint16_t tag, const void* data, int count)
{
    if (!data || count <= 0)
        return;
    // The cut comes before the header is written, so that the stored length and the bytes copied
    // agree.
    count = std::min(count, kMaxTaggedLength);
    PutHeader(buffer, position, tag, count);
    WriteBufferBytes(buffer, position, data, count);
}

uint16_t ReadBufferWord(std::span<const uint8_t> data, int& position)
{
    return static_cast<uint16_t>(LoadLittleEndian(data, position, 2));
}

// The result is signed: a stored FF reads as -1, so a caller that wrote 200 gets -56 and must cast
// to uint8_t to see 200 again.
int8_t ReadBufferByte(std::span<const uint8_t> data, int& position)
{
    return static_cast<int8_t>(LoadLittleEndian(data, position, 1));
}

int32_t ReadBufferInt(std::span<const uint8_t> data, int& position)
{
    return static_cast<int32_t>(LoadLittleEndian(data, position, 4));
}

int64_t ReadBufferInt64(std::span<const uint8_t> data, int& position)
{
    return static_cast<int64_t>(LoadLittleEndian(data, position, 8));
}

double ReadBufferDouble(std::span<const uint8_t> data, int& position)
{
    const uint64_t bits = LoadLittleEndian(data, position, 8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

CTime ReadBufferTime(std::span<const uint8_t> data, int& position)
{
    const DateFields f = ReadDate(data, position);
    return CTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

COleDateTime ReadBufferOleDate(std::span<const uint8_t> data, int& position)
{
    const DateFields f = ReadDate(data, position);
    return COleDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

// The position moves by the full count even when a NUL ends the text earlier. A count of 0 or less
// gives an empty text and leaves the position alone.
std::string ReadBufferString(std::span<const uint8_t> data, int& position, int count)
{
    if (count <= 0 || !Available(data, position, count))
        return {};
    const auto* first = reinterpret_cast<const char*>(data.data() + position);
    // The field's last byte is its terminator, whatever it holds.
    const size_t characters = strnlen(first, static_cast<size_t>(count - 1));
    position += count;
    return std::string(first, characters);
}

std::string ReadBufferCString(std::span<const uint8_t> data, int& position)
{
    if (!Available(data, position, 1))
        return {};
    const auto* first = data.data() + position;
    const auto* last = data.data() + data.size();
    const auto* nul = std::find(first, last, uint8_t{0});
    // Without a NUL the text was cut short, so the rest is consumed and nothing of it is returned.
    if (nul == last)
    {
        position = static_cast<int>(data.size());
        return {};
    }
    position += static_cast<int>(nul - first) + 1;
    return std::string(reinterpret_cast<const char*>(first), static_cast<size_t>(nul - first));
}

void ReadBufferFixed(std::span<const uint8_t> data, int& position, int count, void* destination,
                     int destinationSize)
{
    // Clearing comes before the checks, so a failed read leaves zeros and not old contents.
    if (destination && destinationSize > 0)
        std::memset(destination, 0, static_cast<size_t>(destinationSize));
    if (count <= 0 || !Available(data, position, count))
        return;
    if (destination && destinationSize > 0)
        std::memcpy(destination, data.data() + position,
                    static_cast<size_t>(std::min(count, destinationSize)));
    // Advances by the stored size, not the copied one: a field of 10 bytes read into 4 still moves
    // the position by 10.
    position += count;
}

// Steps back over the header to copy it too, so a value of 3 bytes makes a chunk of 7, and an
// empty value still makes one of 4. The position must therefore stand directly behind the header.
void ReadBufferBytes(std::span<const uint8_t> data, int& position, int count, CChunkList& chunks)
{
    if (count < 0 || position < kTaggedFieldHeader)
        return;
    if (!Available(data, position, count))
        return;
    const auto* first = data.data() + position - kTaggedFieldHeader;
    chunks.emplace_back(first, first + kTaggedFieldHeader + count);
    position += count;
}

bool ReadTaggedFields(std::span<const uint8_t> data, int& position, int end, CChunkList& chunks,
                      const TaggedFieldReader& readKnown)
{
    // An end beyond the data is pulled back to its size, and a negative one becomes 0.
    end = std::clamp(end, 0, static_cast<int>(std::min<size_t>(data.size(), INT32_MAX)));
    const auto body = data.first(static_cast<size_t>(end));
    while (position < end)
    {
        // One to three bytes left over cannot hold a header, so the range was not filled exactly.
        if (position < 0 || end - position < kTaggedFieldHeader)
        {
            position = end;
            return false;
        }
        const uint16_t tag = ReadBufferWord(body, position);
        const int length = ReadBufferWord(body, position);
        const int valueStart = position;
        // With end 10 and the value at 4, a length of 6 just fits and 7 ends the load.
        if (length > end - valueStart)
        {
            position = end;
            return false;
        }
        int fieldPosition = valueStart;
        // The span handed over starts at the record's beginning and stops at the field's end, so
        // positions keep their meaning and need no conversion.
        if (!readKnown || !readKnown(tag, body.first(static_cast<size_t>(valueStart + length)), fieldPosition))
        {
            // A reader that refuses the tag may have moved its position first, and ReadBufferBytes
            // needs it right behind the header.
            fieldPosition = valueStart;
            ReadBufferBytes(body, fieldPosition, length, chunks);
        }
        // The stored length decides where the next field starts, whatever the reader took.
        position = valueStart + length;
    }
    // Fields cannot carry the position past end, so this is false only when the caller started
    // beyond it.
    return position == end;
}
