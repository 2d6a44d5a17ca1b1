#pragma once

#include "platform/COleDateTime.h"
#include "platform/CTime.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Tagged record fields: a 16-bit tag, a 16-bit length and the value, little-endian, no padding.
// Records of playlist commands, metadata caches, video and sales records are runs of such fields,
// so a loader can step over a tag it does not know, keep its bytes and write them back.
//
// Every writer stores its value at the position and advances the position; the buffer grows to
// hold it. Every reader takes its value at the position and advances it; the span it is given is
// its end bound. A value cut short by that bound reads as zero (or empty) and moves the position
// to the bound, so a load loop that runs "while position < end" stops there and nothing past the
// bound is ever read.

using RecordBuffer = std::vector<uint8_t>;
// Fields kept by a loader exactly as read, tag and length included; the owner empties it at the
// start of every load.
using CChunkList = std::vector<std::vector<uint8_t>>;

constexpr int kTaggedFieldHeader = 4;
// The largest value a 16-bit length can describe.
constexpr int kMaxTaggedLength = 0xFFFF;

// Untagged writers.
void WriteBufferWord(RecordBuffer& buffer, int& position, unsigned value);
void WriteBufferBool(RecordBuffer& buffer, int& position, bool flag);
void WriteBufferByte(RecordBuffer& buffer, int& position, int value);
void WriteBufferInt(RecordBuffer& buffer, int& position, int32_t value);
void WriteBufferInt64(RecordBuffer& buffer, int& position, uint32_t low, uint32_t high);
void WriteBufferDouble(RecordBuffer& buffer, int& position, double value);
// Seven bytes: 16-bit year, then month, day, hour, minute and second of the local time.
void WriteBufferTime(RecordBuffer& buffer, int& position, const CTime& time);
void WriteBufferOleDate(RecordBuffer& buffer, int& position, const COleDateTime& date);
// The characters up to the text's first NUL, then one NUL.
void WriteBufferString(RecordBuffer& buffer, int& position, const std::string& text);
void WriteBufferBytes(RecordBuffer& buffer, int& position, const void* data, int count);
// Every kept field, the last kept first.
void WriteBufferChunks(RecordBuffer& buffer, int& position, const CChunkList& chunks);

// Tagged writers: tag, length, then the value as the untagged writer stores it.
void PutTaggedBool(RecordBuffer& buffer, int& position, uint16_t tag, bool flag);
void PutTaggedByte(RecordBuffer& buffer, int& position, uint16_t tag, int value);
void PutTaggedWord(RecordBuffer& buffer, int& position, uint16_t tag, unsigned value);
void PutTaggedInt(RecordBuffer& buffer, int& position, uint16_t tag, int32_t value);
void PutTaggedInt64(RecordBuffer& buffer, int& position, uint16_t tag, int64_t value);
void PutTaggedDouble(RecordBuffer& buffer, int& position, uint16_t tag, double value);
void PutTaggedTime(RecordBuffer& buffer, int& position, uint16_t tag, const CTime& time);
void PutTaggedOleDate(RecordBuffer& buffer, int& position, uint16_t tag, const COleDateTime& date);
// A text too long for a 16-bit length is cut to fit, so the field still reads back.
void PutTaggedString(RecordBuffer& buffer, int& position, uint16_t tag, const std::string& text);
// Writes nothing for null data or a count of 0 or less; a count above kMaxTaggedLength is cut.
void PutTaggedBytes(RecordBuffer& buffer, int& position, uint16_t tag, const void* data, int count);

// Readers.
uint16_t ReadBufferWord(std::span<const uint8_t> data, int& position);
int8_t ReadBufferByte(std::span<const uint8_t> data, int& position);
int32_t ReadBufferInt(std::span<const uint8_t> data, int& position);
int64_t ReadBufferInt64(std::span<const uint8_t> data, int& position);
double ReadBufferDouble(std::span<const uint8_t> data, int& position);
// Fields held to 1980-2037 and their usual ranges; a local time with automatic daylight saving.
// A date cut short reads as 1980-01-01 00:00:00.
CTime ReadBufferTime(std::span<const uint8_t> data, int& position);
COleDateTime ReadBufferOleDate(std::span<const uint8_t> data, int& position);
// The text of a field of count bytes: up to its first NUL, and never including its last byte.
std::string ReadBufferString(std::span<const uint8_t> data, int& position, int count);
// An untagged text up to its NUL; the NUL is consumed too.
std::string ReadBufferCString(std::span<const uint8_t> data, int& position);
// Fills the destination with zeros and copies min(count, size) bytes of the field into it.
void ReadBufferFixed(std::span<const uint8_t> data, int& position, int count, void* destination,
                     int destinationSize);
// Keeps the field whose tag and length were just read (the four bytes before the position)
// together with its count value bytes.
void ReadBufferBytes(std::span<const uint8_t> data, int& position, int count, CChunkList& chunks);

// Reads one field's value of a tag the record knows; position stands at the value and the data
// ends with the field, so a reader cannot stray into the next field. Returns false for a tag
// the record does not know.
using TaggedFieldReader =
    std::function<bool(uint16_t tag, std::span<const uint8_t> field, int& position)>;

// The load loop of every tagged record: reads fields from position up to end, hands known tags
// to readKnown and keeps the others in chunks. Each field is stepped over by its stored length.
// A field that runs past end ends the load with position at end, and is neither read nor kept.
// Returns true when the fields filled the range exactly.
bool ReadTaggedFields(std::span<const uint8_t> data, int& position, int end, CChunkList& chunks,
                      const TaggedFieldReader& readKnown);
