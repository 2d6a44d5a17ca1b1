#pragma once

#include <cstdint>
#include <cstdio>

// The 512-byte header at the start of the program's record files: readable text for anyone who
// types the file, a 16-byte identification block with the file's type number, and 256 bytes that
// the file's owner may use. Works on a descriptor or on a stream; owns neither.
class CCommonFile
{
public:
    static constexpr unsigned kHeaderSize = 512;
    static constexpr unsigned kTextSize = 128;
    static constexpr unsigned kIdOffset = 128;
    static constexpr unsigned kIdSize = 16;
    static constexpr unsigned kDataOffset = 256;
    static constexpr unsigned kDataSize = 256;
    static constexpr unsigned kSignatureLength = 33;
    static constexpr const char* kSignature = "\r\nQuillaton Tavrolin Systems Inc.";

    CCommonFile();
    virtual ~CCommonFile();

    static int GetHeaderSize() { return kHeaderSize; }

    // 0, or -1 when fewer than 512 bytes were written. Stamps a new creation time.
    int WriteHeader(int fd);
    int WriteHeader(FILE* stream);
    // 0; -1 short text part; -2 signature differs; -3 short identification block.
    int ReadHeader(int fd);
    int ReadHeader(FILE* stream);
    // The caller's area at offset 256: 0, -1 on a short transfer, -4 when length exceeds 256.
    int ReadData(int fd, void* buffer, unsigned length);
    int ReadData(FILE* stream, void* buffer, unsigned length);
    int WriteData(int fd, const void* buffer, unsigned length);
    int WriteData(FILE* stream, const void* buffer, unsigned length);

    // Identification block, in its order on disk.
    uint32_t m_nCreated = 0;
    uint16_t m_nFixedA = 0;
    uint16_t m_nFixedB = 0;
    uint32_t m_nFileType = 0;
    uint16_t m_nCallerWord1 = 0;
    uint16_t m_nCallerWord2 = 0;

private:
    void Target(int fd);
    void Target(FILE* stream);
    int DoWriteHeader();
    int DoReadHeader();
    int DoReadData(void* buffer, unsigned length);
    int DoWriteData(const void* buffer, unsigned length);
    void BuildHeaderImage();
    bool Seek(long position);
    size_t ReadBytes(void* buffer, size_t count);
    size_t WriteBytes(const void* buffer, size_t count);

    int m_fd = -1;
    FILE* m_pStream = nullptr;
    unsigned char m_header[kHeaderSize] = {};
    char m_szSignature[kSignatureLength + 1] = {};
};
