#pragma once

#include "audio/WaveFormat.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

struct RIFF_SHARED_FILE;

// Sample data of a RIFF/WAVE file: the format and data chunks are found, data is read from the
// data chunk, and new files are created, appended to and given a comment chunk. Instances that
// name one file (letter case ignored) share one open file, one cached header and their size
// bookkeeping, so a file can be played while it is being recorded. Safe to use from several
// threads; each instance is guarded by a lock of its own.
class CAudioRiffFile
{
public:
    // The part of the file cached when it is opened or created.
    static constexpr int kHeaderSize = 146;
    // Bytes that Create writes before the sample data.
    static constexpr uint32_t kCreatedDataOffset = 46;
    static constexpr int kMaxInstancesPerFile = 100;
    // m_nLastError of a file that is not RIFF.
    static constexpr int kNotRiff = -1;

    // bTruncateToFileSize: a file whose RIFF size claims more than its length ends where the
    // file ends (the owner's setting; off by default).
    explicit CAudioRiffFile(bool bTruncateToFileSize = false);
    ~CAudioRiffFile();
    CAudioRiffFile(const CAudioRiffFile&) = delete;
    CAudioRiffFile& operator=(const CAudioRiffFile&) = delete;

    // Opens the file (created when missing if writable) and finds its fmt and data chunks; the
    // format goes to pFormat when given. False without a fmt chunk; a failed open leaves the
    // system error in m_nLastError and the instance attached until Close.
    bool Open(const std::string& path, WAVE_FORMAT_RECORD* pFormat, bool bWritable);
    // Creates (or empties) the file and writes the 46-byte header for expectedLength data bytes.
    // Only formats without extra bytes can be written.
    bool Create(const std::string& path, const WAVEFORMATEX& format, uint32_t expectedLength);
    // Up to count bytes from the read position, within the data chunk; the bytes read.
    uint32_t ReadData(void* buffer, uint32_t count);
    void SetReadPosition(uint32_t bytes);
    // Writes at the write position and keeps the data size field up to date. False while the
    // data chunk is not known; failures of the file itself are not reported.
    bool WriteData(const void* buffer, uint32_t count);
    // The pieces one after another, as one write: fewer system calls, and no page of the file
    // written in part by one call and finished by the next.
    bool WriteData(std::span<const std::span<const uint8_t>> pieces);
    // Appends a LIST/INFO/ICMT chunk with the text right after the sample data.
    bool WriteInfoComment(const std::string& text);
    // Writes the final data size when data was written, and the RIFF size when data or a comment
    // was; lets go of the file.
    void Close();
    bool IsOpen() const;
    // Length of the data the file's data size field holds; 0 when the format does not tell.
    int GetLengthMs();
    // Bytes of sample data that reads can reach; 0 while no data chunk is known.
    uint32_t GetDataLength() const;
    int GetSamplesPerSec() const;

    // The system error of the last failed open, or kNotRiff.
    int m_nLastError = 0;

private:
    void ClearPositions();
    void CloseLocked();
    // Takes a slot in the shared record of the path; false when all slots are taken.
    bool Attach(const std::string& path);
    void Detach();
    // The rest of Open, with the shared record locked; bNotRiff asks the caller to detach.
    bool OpenShared(WAVE_FORMAT_RECORD* pFormat, bool bWritable, bool& bNotRiff);
    bool FindFormat(WAVE_FORMAT_RECORD* pFormat);
    // Finds the data chunk unless it is known; false when there is none.
    bool LocateData();
    // Makes the data written so far the file's data length, for this and every other instance;
    // with the shared record locked.
    void SettleDataLength();
    uint32_t CachedRiffSize() const;
    void SetCachedField(uint32_t offset, uint32_t value);

    mutable std::mutex m_lock;
    bool m_bTruncateToFileSize;
    uint32_t m_nDataOffset = 0;
    uint32_t m_nReadPosition = 0;
    uint32_t m_nWritePosition = 0;
    uint32_t m_nDataLength = 0;
    bool m_bCommentWritten = false;
    uint64_t m_nFileEnd = 0; // wide, so that a RIFF size near 4 GB cannot wrap it
    uint32_t m_nRiffSizeOffset = 0;
    uint32_t m_nFmtSizeOffset = 0;
    uint32_t m_nDataSizeOffset = 0;
    RIFF_SHARED_FILE* m_pShared = nullptr;
    int m_nSlot = -1;
    std::unique_ptr<WAVE_FORMAT_RECORD> m_pFormat;
};
