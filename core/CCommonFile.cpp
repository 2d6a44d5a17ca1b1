/*
 * Builds, writes, checks and reads a fixed 512-byte header. Each public transfer call first picks
 * its target, a descriptor or a stream, and then runs a shared routine whose Seek, ReadBytes and
 * WriteBytes branch on that target. Positions are absolute, so the caller's file position does not
 * matter beforehand and has moved afterwards. Set the file type and the caller words before
 * WriteHeader, and call WriteData after it, because the header image covers the caller's area with
 * zeros.
 */
#include "core/CCommonFile.h"

#include "core/DescriptorIo.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace
{

// The low byte goes first whatever the byte order of the machine: 14 is stored as 0E 00.
void PutU16(unsigned char* at, uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void PutU32(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint16_t GetU16(const unsigned char* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t GetU32(const unsigned char* at)
{
    // Each byte is widened to unsigned 32 bits before its shift; as a plain int, a top byte of
    // 0x80 or more would not fit when shifted by 24.
    return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

} // namespace

CCommonFile::CCommonFile()
{
    // The array starts zeroed and is one byte longer than the signature, so the terminator that %s
    // needs in BuildHeaderImage remains.
    std::memcpy(m_szSignature, kSignature, kSignatureLength);
}

CCommonFile::~CCommonFile() = default;

void CCommonFile::Target(int fd)
{
    m_fd = fd;
    // Seek and the transfers test the stream first, so a stream left over from an earlier call
    // would win over the new descriptor.
    m_pStream = nullptr;
}

void CCommonFile::Target(FILE* stream)
{
    m_pStream = stream;
    m_fd = -1;
}

int CCommonFile::WriteHeader(int fd)
{
    Target(fd);
    return DoWriteHeader();
}

int CCommonFile::WriteHeader(FILE* stream)
{
    Target(stream);
    return DoWriteHeader();
}

int CCommonFile::ReadHeader(int fd)
{
    Target(fd);
    return DoReadHeader();
}

int CCommonFile::ReadHeader(FILE* stream)
{
    Target(stream);
    return DoReadHeader();
}

int CCommonFile::ReadData(int fd, void* buffer, unsigned length)
{
    Target(fd);
    return DoReadData(buffer, length);
}

int CCommonFile::ReadData(FILE* stream, void* buffer, unsigned length)
{
    Target(stream);
    return DoReadData(buffer, length);
}

int CCommonFile::WriteData(int fd, const void* buffer, unsigned length)
{
    Target(fd);
    return DoWriteData(buffer, length);
}

int CCommonFile::WriteData(FILE* stream, const void* buffer, unsigned length)
{
    Target(stream);
    return DoWriteData(buffer, length);
}

void CCommonFile::BuildHeaderImage()
{
    std::memset(m_header, 0, sizeof m_header);
    // One clock reading feeds both the binary creation time and the readable date, so the two
    // agree; the text shows it in local time.
    const std::time_t now = std::time(nullptr);
    m_nCreated = static_cast<uint32_t>(now);
    m_nFixedA = 1;
    m_nFixedB = 14;

    std::tm local{};
    localtime_r(&now, &local);
    char date[16] = {};
    char time[16] = {};
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    // With file type 7 and caller words 2 and 3 the last line reads "ID#: 1-14-7-2-3". The closing
    // 0x1A is the DOS end-of-file mark, at which TYPE stops before the binary part.
    const std::string text =
        fmt::sprintf("%s\r\nCreated on %s at %s\r\nID#: %u-%u-%lu-%u-%u\r\n\x1A", m_szSignature, date,
                     time, m_nFixedA, m_nFixedB, m_nFileType, m_nCallerWord1, m_nCallerWord2);
    // The longest text is 103 characters; the terminating zero stays inside the 128 bytes.
    std::memcpy(m_header, text.data(), std::min<size_t>(text.size(), kTextSize - 1));

    unsigned char* id = m_header + kIdOffset;
    PutU32(id, m_nCreated);
    PutU16(id + 4, m_nFixedA);
    PutU16(id + 6, m_nFixedB);
    PutU32(id + 8, m_nFileType);
    PutU16(id + 12, m_nCallerWord1);
    PutU16(id + 14, m_nCallerWord2);
}

int CCommonFile::DoWriteHeader()
{
    BuildHeaderImage();
    if (!Seek(0))
        return -1;
    return WriteBytes(m_header, kHeaderSize) == kHeaderSize ? 0 : -1;
}

int CCommonFile::DoReadHeader()
{
    if (!Seek(0) || ReadBytes(m_header, kTextSize) != kTextSize)
        return -1;
    // A mismatch returns before the identification fields are touched, though m_header already
    // holds the bytes read.
    if (std::memcmp(m_header, m_szSignature, kSignatureLength) != 0)
        return -2;
    unsigned char* id = m_header + kIdOffset;
    // No seek is needed: reading the 128 text bytes left the position at the start of this block.
    if (ReadBytes(id, kIdSize) != kIdSize)
        return -3;
    m_nCreated = GetU32(id);
    m_nFixedA = GetU16(id + 4);
    m_nFixedB = GetU16(id + 6);
    m_nFileType = GetU32(id + 8);
    m_nCallerWord1 = GetU16(id + 12);
    m_nCallerWord2 = GetU16(id + 14);
    return 0;
}

int CCommonFile::DoReadData(void* buffer, unsigned length)
{
    // Tested before the seek, so an oversized request moves nothing and a transfer stays within
    // bytes 256 to 511.
    if (length > kDataSize)
        return -4;
    if (!Seek(kDataOffset))
        return -1;
    return ReadBytes(buffer, length) == length ? 0 : -1;
}

int CCommonFile::DoWriteData(const void* buffer, unsigned length)
{
    if (length > kDataSize)
        return -4;
    if (!Seek(kDataOffset))
        return -1;
    return WriteBytes(buffer, length) == length ? 0 : -1;
}

bool CCommonFile::Seek(long position)
{
    // C requires a reposition when an update stream turns from reading to writing or back; seeking
    // at the start of every operation meets that.
    if (m_pStream)
        return std::fseek(m_pStream, position, SEEK_SET) == 0;
    if (m_fd >= 0)
        return ::SeekTo(m_fd, static_cast<uint64_t>(position));
    // With no target nothing moves; the transfer that follows reports 0 bytes.
    return true;
}

size_t CCommonFile::ReadBytes(void* buffer, size_t count)
{
    // An element size of 1 makes the result a byte count, which the callers compare with the
    // length they asked for.
    if (m_pStream)
        return std::fread(buffer, 1, count, m_pStream);
    return m_fd >= 0 ? ReadAll(m_fd, buffer, count) : 0;
}

size_t CCommonFile::WriteBytes(const void* buffer, size_t count)
{
    if (m_pStream)
        return std::fwrite(buffer, 1, count, m_pStream);
    return m_fd >= 0 ? WriteAll(m_fd, buffer, count) : 0;
}
