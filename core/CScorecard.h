#pragma once

#include <cstdint>

// A bit set over a byte array that somebody else owns; bit 0 is the top bit of the first byte.
// Each operation also exists as a class-level form over any array. Indexes are not checked:
// callers keep them below the bit count.
class CScorecard
{
public:
    CScorecard() = default;
    CScorecard(unsigned char* data, int bitCount) : m_pData(data), m_nBits(bitCount) {}
    virtual ~CScorecard() = default;

    void Attach(unsigned char* data, int bitCount)
    {
        m_pData = data;
        m_nBits = bitCount;
    }
    void Set(int bit) { Set(m_pData, bit); }
    void Clear(int bit) { Clear(m_pData, bit); }
    int Test(int bit) const { return Test(m_pData, bit); }
    void SetAll() { SetAll(m_pData, m_nBits); }
    int Count() const { return Count(m_pData, m_nBits); }
    int FindFirstClear() const { return FindFirstClear(m_pData, m_nBits); }
    // Writes two upper-case digits a byte and no terminator.
    void ToHex(char* text) const { ToHex(m_pData, m_nBits, text); }
    // ORs the digits into the array; characters that are no hexadecimal digits count as 0.
    void FromHex(const char* text) { FromHex(m_pData, m_nBits, text); }
    void CopyTo(CScorecard& other) const;

    static void Set(unsigned char* data, int bit);
    static void Clear(unsigned char* data, int bit);
    static int Test(const unsigned char* data, int bit);
    static void SetAll(unsigned char* data, int bitCount);
    static int Count(const unsigned char* data, int bitCount);
    static int FindFirstClear(const unsigned char* data, int bitCount);
    static void ToHex(const unsigned char* data, int bitCount, char* text);
    static void FromHex(unsigned char* data, int bitCount, const char* text);
    static void Copy(unsigned char* destination, const unsigned char* source, int bitCount);

    unsigned char* GetData() const { return m_pData; }
    int GetBitCount() const { return m_nBits; }

private:
    static int ByteCount(int bitCount) { return bitCount > 0 ? (bitCount + 7) / 8 : 0; }

    unsigned char* m_pData = nullptr;
    int m_nBits = 0;
};
