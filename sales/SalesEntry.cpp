/*
 * Converts an account between its 1978-byte record and its fields, keeps the ring of its latest 50
 * pitches, and interprets the short type, amount and phone texts. Read and Write run the same
 * WalkEntry, with a RecordReader or a RecordWriter that moves its own offset along. The ring's
 * order is not stored: PitchSlotsNewestFirst derives it from nPitchCount and nPitchWritePosition,
 * so AddPitch and DeletePitch must leave those two in step with the slots.
 */
#include "sales/SalesEntry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace
{

// Walks the record's fields in their order on disk; the reader and the writer share the walk so
// that the two can never disagree about an offset.
class RecordReader
{
public:
    explicit RecordReader(const unsigned char* bytes) : m_bytes(bytes) {}

    // Builds the value from its lowest byte up, so neither the host's byte order nor alignment
    // matters: the bytes 34 12 (hex) give 0x1234. The work is done in the unsigned type to keep
    // the shifts clear of the sign bit.
    template <typename T>
    void Number(T& value)
    {
        using U = std::make_unsigned_t<T>;
        U result = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            result = static_cast<U>(result | static_cast<U>(U{m_bytes[m_at + i]} << (8 * i)));
        value = static_cast<T>(result);
        m_at += sizeof(T);
    }
    template <typename C, size_t N>
    void Bytes(C (&area)[N])
    {
        std::memcpy(area, m_bytes + m_at, N);
        m_at += N;
    }
    void Byte(char& value) { value = static_cast<char>(m_bytes[m_at++]); }

private:
    // Not owned and not bounds-checked: the caller's buffer must hold a whole record.
    const unsigned char* m_bytes;
    size_t m_at = 0;
};

// Has the same method names as RecordReader, which is all the walk templates ask of a stream.
class RecordWriter
{
public:
    explicit RecordWriter(unsigned char* bytes) : m_bytes(bytes) {}

    template <typename T>
    void Number(T value)
    {
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (size_t i = 0; i < sizeof(T); ++i)
            m_bytes[m_at + i] = static_cast<unsigned char>(bits >> (8 * i));
        m_at += sizeof(T);
    }
    template <typename C, size_t N>
    void Bytes(const C (&area)[N])
    {
        std::memcpy(m_bytes + m_at, area, N);
        m_at += N;
    }
    void Byte(char value) { m_bytes[m_at++] = static_cast<unsigned char>(value); }

private:
    unsigned char* m_bytes;
    size_t m_at = 0;
};

// Goes field by field because the record packs a pitch into 30 bytes, while the struct in memory
// may carry padding.
template <typename Stream, typename Pitch>
void WalkPitch(Stream& s, Pitch& p)
{
    s.Number(p.nTime);
    s.Number(p.nCallLength);
    s.Number(p.nEventId);
    s.Byte(p.chType);
    s.Bytes(p.szCaller);
    s.Bytes(p.szAmount);
    s.Bytes(p.szNote);
}

// The order of the calls is the disk layout: moving, adding or resizing a field shifts every later
// offset, and the sizes must still add up to kSalesRecordSize. The numbers in the reserved areas'
// names are their offsets, which helps when checking a change.
template <typename Stream, typename Entry>
void WalkEntry(Stream& s, Entry& e)
{
    // Copied like any other number; the checksum is neither verified nor computed here.
    s.Number(e.nChecksum);
    s.Number(e.nChange);
    s.Number(e.wFlags);
    s.Number(e.wRecordNumber);
    s.Number(e.wLockOwner);
    s.Bytes(e.reserved14);
    s.Bytes(e.szAccountName);
    s.Bytes(e.szAccountId);
    s.Bytes(e.szBusinessCode);
    s.Bytes(e.szCategory);
    s.Bytes(e.szLastCaller);
    s.Bytes(e.szSalesRep);
    s.Bytes(e.szPhone);
    s.Bytes(e.szFax);
    s.Bytes(e.reserved117);
    s.Bytes(e.szContactName);
    s.Bytes(e.szContactTitle);
    s.Bytes(e.szSummaryNotes);
    s.Bytes(e.szAddress1);
    s.Bytes(e.szAddress2);
    s.Bytes(e.szCity);
    s.Bytes(e.szState);
    s.Bytes(e.szZip);
    s.Bytes(e.szEmail);
    s.Number(e.nTotalCalls);
    s.Number(e.nTotalPitches);
    s.Number(e.nTotalBuys);
    s.Number(e.nCloseRatio);
    s.Number(e.nLargestYesAmount);
    s.Number(e.nSmallestYesAmount);
    s.Number(e.nTotalAmountBought);
    s.Number(e.nAmountPerCall);
    s.Number(e.nPitchCount);
    s.Number(e.nPitchWritePosition);
    // Stored in slot order, not by age: 50 pitches of 30 bytes, from offset 428 up to 1928.
    for (auto& pitch : e.pitches)
        WalkPitch(s, pitch);
    s.Number(e.nBusyCalls);
    s.Number(e.nNotInCalls);
    s.Number(e.nVoiceMailCalls);
    s.Number(e.nCallBackTime);
    s.Bytes(e.reserved1944);
}

char UpperAscii(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

} // namespace

void SalesEntry::Read(const unsigned char* record)
{
    RecordReader reader(record);
    WalkEntry(reader, *this);
}

// Being const, it makes WalkEntry take a const entry, which fits because the writer only reads the
// fields.
void SalesEntry::Write(unsigned char* record) const
{
    RecordWriter writer(record);
    WalkEntry(writer, *this);
}

SalesEntry SalesEntry::FromImage(const SalesRecordImage& image)
{
    SalesEntry entry;
    entry.Read(image.data());
    return entry;
}

SalesRecordImage SalesEntry::ToImage() const
{
    SalesRecordImage image{};
    Write(image.data());
    return image;
}

std::vector<int> SalesEntry::PitchSlotsNewestFirst() const
{
    // The count may have run past the ring. With a count of 53 and a write position of 3, the
    // result is 2, 1, 0, 49 and so on down to 3.
    const int valid = std::min<int>(nPitchCount, kPitchRingSize);
    std::vector<int> slots;
    slots.reserve(static_cast<size_t>(valid));
    for (int n = 0; n < valid; ++n)
        slots.push_back(SalesPitchSlot(nPitchWritePosition, n));
    return slots;
}

int SalesEntry::AddPitch(const SalesPitch& pitch)
{
    // After slot 49 is filled the position rests at 50, and the wrap to slot 0 happens only here,
    // at the next add. From then on each new pitch overwrites the oldest.
    if (nPitchWritePosition >= kPitchRingSize)
        nPitchWritePosition = 0;
    const int slot = nPitchWritePosition;
    pitches[static_cast<size_t>(slot)] = pitch;
    ++nPitchCount;
    ++nPitchWritePosition;
    return slot;
}

bool SalesEntry::DeletePitch(int newest)
{
    const std::vector<int> slots = PitchSlotsNewestFirst();
    if (newest < 0 || static_cast<size_t>(newest) >= slots.size())
        return false;
    if (slots.size() == 1)
    {
        pitches.fill(SalesPitch{});
        nPitchCount = 0;
        nPitchWritePosition = 0;
        return true;
    }
    // Moves each older pitch one step towards the newest, so that the write position can stay
    // where it is. With position 3 and slots 2, 1, 0, deleting number 1 copies slot 0 into slot 1
    // and clears slot 0, leaving 2, 1.
    for (size_t n = static_cast<size_t>(newest); n + 1 < slots.size(); ++n)
        pitches[static_cast<size_t>(slots[n])] = pitches[static_cast<size_t>(slots[n + 1])];
    pitches[static_cast<size_t>(slots.back())] = SalesPitch{};
    // Set from the clamped number, not just decremented: a count of 53 must become 49, since 52
    // would still make the cleared slot count as valid.
    nPitchCount = static_cast<uint16_t>(slots.size() - 1);
    return true;
}

std::string PitchTypeName(char type, const SalesSettings& settings)
{
    // Built-in letters are tried first and in either case, so a custom type starting with one of
    // them is not reached.
    switch (UpperAscii(type))
    {
    case 'Y':
        return "Y Yes";
    case 'N':
        return "N No";
    case '?':
        return "? Undecided";
    case '1':
        return "1 Sure";
    case '2':
        return "2 Expected";
    case '3':
        return "3 Hoped";
    default:
        break;
    }
    // A custom type's key is its first character as written, as the filter, the reports and the
    // chooser take it; of several, the last.
    std::string name;
    for (const std::string& custom : settings.strCustomPitches)
        if (!custom.empty() && custom != kUnusedCustomPitch && custom[0] == type)
            name = custom;
    return name;
}

double AmountTextValue(std::string_view text)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are taken off first.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    // Parsing stops at the first character that does not fit, so "12x" gives 12. The finite check
    // is needed because from_chars also accepts "inf" and "nan".
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

int32_t PitchAmount(const SalesPitch& pitch, int32_t multiplier)
{
    const double value =
        AmountTextValue(std::string_view(pitch.szAmount, strnlen(pitch.szAmount, sizeof pitch.szAmount)));
    const double amount = std::trunc(value * multiplier);
    // Converting a double outside the 32-bit range is undefined, so such an amount becomes 0:
    // "99999" times 100000 is too large, while "12.5" times 100 gives 1250.
    if (!(amount >= std::numeric_limits<int32_t>::min() && amount <= std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(amount);
}

SpecialPhone ClassifyPhone(std::string_view number)
{
    // Only hyphens are dropped; a number written with blanks or brackets matches none of the
    // markers.
    std::string digits;
    for (char c : number)
        if (c != '-')
            digits += c;
    if (digits == "0000000000")
        return SpecialPhone::doNotCall;
    if (digits == "1111111111")
        return SpecialPhone::badNumber;
    if (digits == "2222222222")
        return SpecialPhone::protectedAccount;
    return SpecialPhone::none;
}
