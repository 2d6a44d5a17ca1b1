#pragma once

#include "sales/SalesSettings.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

inline constexpr unsigned kSalesRecordSize = 1978;
inline constexpr int kPitchRingSize = 50;

using SalesRecordImage = std::array<unsigned char, kSalesRecordSize>;

// The ring slot of the n-th newest valid pitch (0 the newest) for a write position; a position
// of 50 stands for slot 0, which the modulo gives anyway.
inline int SalesPitchSlot(int writePosition, int newest)
{
    return (writePosition + 2 * kPitchRingSize - 1 - newest) % kPitchRingSize;
}

// A text area of a record: zero-terminated inside its size; a damaged area without a terminator
// reads up to its end.
template <size_t N>
std::string GetSalesText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Cuts the text to the area's size less one and zeroes the rest of the area.
template <size_t N>
void SetSalesText(char (&field)[N], std::string_view text)
{
    const size_t length = text.size() < N ? text.size() : N - 1;
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), length);
}

// One pitch of an account's ring: 30 bytes in the record.
struct SalesPitch
{
    int32_t nTime = 0; // 0: an empty entry
    uint16_t nCallLength = 0;
    uint16_t nEventId = 0;
    char chType = 0;
    char szCaller[5] = {};
    char szAmount[5] = {}; // decimal text in units of the pitch amount multiplier
    char szNote[11] = {};
};

// What a phone or fax number marks when its digits, hyphens removed, are all 0, 1 or 2.
enum class SpecialPhone
{
    none,
    doNotCall, // "0000000000"
    badNumber, // "1111111111"
    protectedAccount, // "2222222222"
};

// One sales account: the 1978-byte record of $SALES.DAT, read from and written to its
// little-endian byte image field by field. The first 14 bytes are the record store's header; the
// reserved areas are carried as they were read.
struct SalesEntry
{
    // Record-store header.
    uint32_t nChecksum = 0;
    uint32_t nChange = 0;
    uint16_t wFlags = 0;
    uint16_t wRecordNumber = 0;
    uint16_t wLockOwner = 0;
    unsigned char reserved14[2] = {};

    char szAccountName[26] = {};
    char szAccountId[7] = {};
    char szBusinessCode[11] = {};
    char szCategory[11] = {}; // a category code in category mode, a town otherwise
    char szLastCaller[5] = {};
    char szSalesRep[5] = {};
    char szPhone[21] = {};
    char szFax[15] = {};
    unsigned char reserved117[18] = {};
    char szContactName[26] = {};
    char szContactTitle[16] = {};
    char szSummaryNotes[51] = {};
    char szAddress1[36] = {};
    char szAddress2[36] = {};
    char szCity[21] = {};
    char szState[11] = {};
    char szZip[11] = {};
    char szEmail[51] = {};

    uint32_t nTotalCalls = 0;
    uint32_t nTotalPitches = 0;
    uint32_t nTotalBuys = 0;
    uint16_t nCloseRatio = 0;
    uint32_t nLargestYesAmount = 0;
    uint32_t nSmallestYesAmount = 0;
    uint32_t nTotalAmountBought = 0;
    uint32_t nAmountPerCall = 0;
    uint16_t nPitchCount = 0; // may exceed the ring; only the latest 50 remain
    uint16_t nPitchWritePosition = 0; // 0..50; 50 stands for slot 0
    std::array<SalesPitch, kPitchRingSize> pitches{};
    uint32_t nBusyCalls = 0;
    uint32_t nNotInCalls = 0;
    uint32_t nVoiceMailCalls = 0;
    int32_t nCallBackTime = 0; // 0 or less: none
    unsigned char reserved1944[34] = {};

    void Read(const unsigned char* record);
    void Write(unsigned char* record) const;
    static SalesEntry FromImage(const SalesRecordImage& image);
    SalesRecordImage ToImage() const;

    // The ring slots of the valid pitches, newest first.
    std::vector<int> PitchSlotsNewestFirst() const;
    // Puts the pitch at the write position and moves the position on; returns its slot.
    int AddPitch(const SalesPitch& pitch);
    // Deletes the pitch that is n-th newest (0 the newest); false when there is no such pitch.
    bool DeletePitch(int newest);
};

// "Y Yes", "N No", "? Undecided", "1 Sure", "2 Expected", "3 Hoped", or the name of the custom
// type whose key is the letter (the last of them); empty for a letter that names no type.
// Letters match in either case.
std::string PitchTypeName(char type, const SalesSettings& settings);
// An amount text as a decimal number, read without the locale (the text is written with a point
// whatever the workstation's language); 0 for text that is no finite number.
double AmountTextValue(std::string_view text);
// The pitch's amount in currency units: its text as a decimal number times the multiplier,
// truncated.
int32_t PitchAmount(const SalesPitch& pitch, int32_t multiplier);
SpecialPhone ClassifyPhone(std::string_view number);
