/*
 * Reads fields straight out of a record's bytes at fixed offsets, without decoding the rest. Text
 * comes back as views into the record, numbers are put together from little-endian bytes, and a
 * pitch is copied out whole. The view owns nothing, so the record must outlive both it and the
 * texts it returned. Offsets are not checked: the furthest field read, at 1940, needs a record of
 * at least 1944 bytes.
 */
#pragma once

#include "sales/SalesEntry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

// Read-only look at the fields of a record image in place, for the browse's filter and sort,
// which look at a few fields of every record, or of two records many times over, and need not
// decode the whole record.
class SalesRecordView
{
public:
    explicit SalesRecordView(const unsigned char* record) : m_record(record) {}
    const unsigned char* Data() const { return m_record; }

    // The arguments are the offset and the full field width: 26 bytes from 16 end at 42, where the
    // account ID starts.
    std::string_view AccountName() const { return Text(16, 26); }
    std::string_view AccountId() const { return Text(42, 7); }
    std::string_view BusinessCode() const { return Text(49, 11); }
    std::string_view Category() const { return Text(60, 11); }
    std::string_view LastCaller() const { return Text(71, 5); }
    std::string_view SalesRep() const { return Text(76, 5); }
    std::string_view Phone() const { return Text(81, 21); }
    std::string_view Fax() const { return Text(102, 15); }
    std::string_view ContactName() const { return Text(135, 26); }
    std::string_view ContactTitle() const { return Text(161, 16); }
    std::string_view SummaryNotes() const { return Text(177, 51); }
    std::string_view Address1() const { return Text(228, 36); }
    std::string_view Address2() const { return Text(264, 36); }
    std::string_view City() const { return Text(300, 21); }
    std::string_view State() const { return Text(321, 11); }
    std::string_view Zip() const { return Text(332, 11); }
    std::string_view Email() const { return Text(343, 51); }
    // Offset 394 is not a multiple of four, which is harmless because U32 reads single bytes.
    uint32_t TotalCalls() const { return U32(394); }
    uint32_t TotalPitches() const { return U32(398); }
    uint32_t TotalBuys() const { return U32(402); }
    uint16_t CloseRatio() const { return U16(406); }
    uint32_t LargestYesAmount() const { return U32(408); }
    uint32_t SmallestYesAmount() const { return U32(412); }
    uint32_t TotalAmountBought() const { return U32(416); }
    uint32_t AmountPerCall() const { return U32(420); }
    int32_t CallBackTime() const { return static_cast<int32_t>(U32(1940)); }
    uint16_t RecordNumber() const { return U16(10); }

    // The pitch ring: the valid pitches are the newest min(count, 50).
    int ValidPitchCount() const { return std::min<int>(U16(424), kPitchRingSize); }
    // The ring slot of the n-th newest valid pitch.
    int NewestPitchSlot(int newest) const { return SalesPitchSlot(U16(426), newest); }
    // The pitch in a ring slot 0..49.
    SalesPitch Pitch(int slot) const
    {
        // Slot 3 starts at 428 + 3 * 30 = 518. The slot is not range-checked, so a wrong one reads
        // other parts of the record or beyond it.
        const size_t at = kPitchesOffset + static_cast<size_t>(slot) * kPitchSize;
        SalesPitch pitch;
        pitch.nTime = static_cast<int32_t>(U32(at));
        pitch.nCallLength = U16(at + 4);
        pitch.nEventId = U16(at + 6);
        pitch.chType = static_cast<char>(m_record[at + 8]);
        // The offsets 9, 14 and 19 leave 5, 5 and 11 bytes for the three texts within the 30-byte
        // slot. They are copied as they are, with no terminator added.
        std::memcpy(pitch.szCaller, m_record + at + 9, sizeof pitch.szCaller);
        std::memcpy(pitch.szAmount, m_record + at + 14, sizeof pitch.szAmount);
        std::memcpy(pitch.szNote, m_record + at + 19, sizeof pitch.szNote);
        return pitch;
    }

private:
    static constexpr size_t kPitchesOffset = 428;
    static constexpr size_t kPitchSize = 30;

    std::string_view Text(size_t offset, size_t size) const
    {
        const char* text = reinterpret_cast<const char*>(m_record + offset);
        // The length stops at the first zero byte or at the field width, so a field filled to its
        // end does not run into the next one. The view itself need not be followed by a zero, so
        // it must not be passed on as a C string.
        return {text, strnlen(text, size)};
    }
    // The low byte comes first: 0x2C, 0x01 gives 300.
    uint16_t U16(size_t offset) const { return static_cast<uint16_t>(m_record[offset] | m_record[offset + 1] << 8); }
    uint32_t U32(size_t offset) const
    {
        // The bytes are widened to unsigned before shifting, since a top byte of 0x80 or more
        // shifted by 24 would not fit a signed int.
        return static_cast<uint32_t>(m_record[offset]) | static_cast<uint32_t>(m_record[offset + 1]) << 8 |
               static_cast<uint32_t>(m_record[offset + 2]) << 16 | static_cast<uint32_t>(m_record[offset + 3]) << 24;
    }

    const unsigned char* m_record;
};
