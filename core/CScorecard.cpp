/*
 * Works on single bits of a caller's byte array, counted from the top bit of each byte. The static
 * functions do the work, and Mask fixes the bit order for all that address a single bit. When the
 * bit count is no multiple of 8, the last byte has spare bits, which some functions leave alone
 * and others treat as part of the byte.
 */
#include "core/CScorecard.h"

#include <cctype>
#include <cstring>

namespace
{

unsigned char Mask(int bit)
{
    // Bit 10 lies in byte 1 with mask 0x80 >> 2, which is 0x20.
    return static_cast<unsigned char>(0x80u >> (bit % 8));
}

int HexValue(char c)
{
    // toupper needs a value in unsigned char range; a negative char would be undefined.
    const int upper = std::toupper(static_cast<unsigned char>(c));
    if (upper >= '0' && upper <= '9')
        return upper - '0';
    if (upper >= 'A' && upper <= 'F')
        return upper - 'A' + 10;
    return 0;
}

} // namespace

void CScorecard::Set(unsigned char* data, int bit)
{
    data[bit / 8] |= Mask(bit);
}

void CScorecard::Clear(unsigned char* data, int bit)
{
    data[bit / 8] &= static_cast<unsigned char>(~Mask(bit));
}

int CScorecard::Test(const unsigned char* data, int bit)
{
    return (data[bit / 8] & Mask(bit)) ? 1 : 0;
}

void CScorecard::SetAll(unsigned char* data, int bitCount)
{
    if (bitCount <= 0)
        return;
    // For 12 bits one byte is filled at once and bits 8 to 11 are set singly.
    const int fullBytes = bitCount / 8;
    std::memset(data, 0xFF, static_cast<size_t>(fullBytes));
    // The bits of the last byte beyond the count keep what they held.
    for (int bit = fullBytes * 8; bit < bitCount; ++bit)
        Set(data, bit);
}

int CScorecard::Count(const unsigned char* data, int bitCount)
{
    int count = 0;
    for (int bit = 0; bit < bitCount; ++bit)
        count += Test(data, bit);
    return count;
}

int CScorecard::FindFirstClear(const unsigned char* data, int bitCount)
{
    for (int byte = 0; byte < ByteCount(bitCount); ++byte)
    {
        // Full bytes are skipped whole. In the last byte the bitCount test below keeps a clear
        // spare bit from being returned.
        if (data[byte] == 0xFF)
            continue;
        for (int bit = byte * 8; bit < byte * 8 + 8 && bit < bitCount; ++bit)
            if (!Test(data, bit))
                return bit;
    }
    // With no clear bit the result is bitCount itself, one past the last valid index.
    return bitCount > 0 ? bitCount : 0;
}

void CScorecard::ToHex(const unsigned char* data, int bitCount, char* text)
{
    static const char digits[] = "0123456789ABCDEF";
    // The text needs room for two digits per started byte: 12 bits take 4 characters.
    for (int byte = 0; byte < ByteCount(bitCount); ++byte)
    {
        *text++ = digits[data[byte] >> 4];
        *text++ = digits[data[byte] & 0x0F];
    }
}

void CScorecard::FromHex(unsigned char* data, int bitCount, const char* text)
{
    for (int byte = 0; byte < ByteCount(bitCount); ++byte)
    {
        // Bits already set survive, so the array must be zeroed first to hold exactly the digits'
        // value.
        data[byte] |= static_cast<unsigned char>(HexValue(text[2 * byte]) << 4);
        data[byte] |= static_cast<unsigned char>(HexValue(text[2 * byte + 1]));
    }
}

void CScorecard::Copy(unsigned char* destination, const unsigned char* source, int bitCount)
{
    // Copies whole bytes, spare bits included.
    std::memcpy(destination, source, static_cast<size_t>(ByteCount(bitCount)));
}

void CScorecard::CopyTo(CScorecard& other) const
{
    // Goes bit by bit so that bits of the other set beyond m_nBits stay as they are; that set must
    // have room for m_nBits bits.
    for (int bit = 0; bit < m_nBits; ++bit)
        if (Test(bit))
            other.Set(bit);
        else
            other.Clear(bit);
}
