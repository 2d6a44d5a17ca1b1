#pragma once

#include "automation/commands/CPlaylistCommand.h"
#include "automation/commands/CreatePlaylistCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Records built byte by byte from the file layouts, so that a reader and a writer are each held
// to the layout rather than only to each other.

// A 16-bit little-endian value at a byte offset of a legacy record.
struct OLD_WORD
{
    int nOffset;
    unsigned nValue;
};

// 52 bytes of zeros with the words and, when given, the text at its offset.
inline RecordBuffer OldRecord(std::initializer_list<OLD_WORD> words, int nTextOffset = -1,
                              const std::string& text = {})
{
    RecordBuffer record(CPlaylistCommand::kOldRecordSize, 0);
    for (const OLD_WORD& word : words)
    {
        record.at(word.nOffset) = static_cast<uint8_t>(word.nValue & 0xFF);
        record.at(word.nOffset + 1) = static_cast<uint8_t>(word.nValue >> 8);
    }
    for (size_t n = 0; nTextOffset >= 0 && n < text.size(); ++n)
        record.at(nTextOffset + n) = static_cast<uint8_t>(text[n]);
    return record;
}

// One item of a tagged record: its tag and the value's bytes (the length is their count).
struct TAGGED_ITEM
{
    uint16_t tag;
    std::vector<uint8_t> value;
};

inline TAGGED_ITEM WordItem(uint16_t tag, unsigned value)
{
    return {tag, {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)}};
}

inline TAGGED_ITEM IntItem(uint16_t tag, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    return {tag,
            {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
             static_cast<uint8_t>(bits >> 24)}};
}

// The characters and one NUL.
inline TAGGED_ITEM TextItem(uint16_t tag, const std::string& text)
{
    TAGGED_ITEM item{tag, std::vector<uint8_t>(text.begin(), text.end())};
    item.value.push_back(0);
    return item;
}

// Type, body length, then each item as tag, length, value.
inline RecordBuffer TaggedRecord(int nType, std::initializer_list<TAGGED_ITEM> items)
{
    RecordBuffer body;
    auto word = [](RecordBuffer& into, unsigned value) {
        into.push_back(static_cast<uint8_t>(value & 0xFF));
        into.push_back(static_cast<uint8_t>(value >> 8));
    };
    for (const TAGGED_ITEM& item : items)
    {
        word(body, item.tag);
        word(body, static_cast<unsigned>(item.value.size()));
        body.insert(body.end(), item.value.begin(), item.value.end());
    }
    RecordBuffer record;
    word(record, static_cast<unsigned>(nType));
    word(record, static_cast<unsigned>(body.size()));
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

// A command's two records, built by hand, and the fields a reader must find in both.
struct RECORD_FIXTURE
{
    const char* name;
    int nType;
    RecordBuffer old;
    RecordBuffer tagged;
    std::function<void(CPlaylistCommand&)> expectFields;
};

// Each reader finds the fields in its fixture, and each writer gives back exactly its fixture.
inline void CheckRecordFixture(const RECORD_FIXTURE& fixture)
{
    SCOPED_TRACE(fixture.name);
    auto fromOld = CreatePlaylistCommand(fixture.nType);
    int position = 0;
    EXPECT_EQ(fromOld->ReadOldRecord(fixture.old, position), 1);
    EXPECT_EQ(position, CPlaylistCommand::kOldRecordSize);
    fixture.expectFields(*fromOld);
    RecordBuffer written;
    position = 0;
    fromOld->WriteOldRecord(written, position);
    EXPECT_EQ(written, fixture.old) << "legacy record";

    auto fromTagged = CreatePlaylistCommand(fixture.nType);
    position = kTaggedFieldHeader;
    fromTagged->ReadTaggedRecord(fixture.tagged, position, fixture.nType, static_cast<int>(fixture.tagged.size()));
    EXPECT_EQ(position, static_cast<int>(fixture.tagged.size()));
    fixture.expectFields(*fromTagged);
    written.clear();
    position = 0;
    fromTagged->WriteTaggedRecord(written, position);
    EXPECT_EQ(written, fixture.tagged) << "tagged record";
}
