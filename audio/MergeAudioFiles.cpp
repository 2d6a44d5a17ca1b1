#include "audio/MergeAudioFiles.h"

#include "audio/RiffSharedFile.h"
#include "audio/WaveFormat.h"
#include "core/files/CFTPFile.h"
#include "platform/PathMap.h"

#include <fcntl.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kOutputHeaderSize = 46;
// Audio is copied in large pieces: with 32 KB pieces the system's work per write, not the copy,
// took most of the time.
constexpr unsigned kCopyPiece = 1 << 20;
// A join that replaces a file is handed to the disk in steps of this much as it is written.
constexpr uint64_t kWritebackStep = 8 << 20;
// A longer fmt chunk is no plain PCM file.
constexpr uint32_t kMaxFormatSize = 1024;

// One input, read up to the start of its audio.
struct MERGE_INPUT
{
    CFTPFile file;
    std::string strPath;
    WAVEFORMATEX format{};
    uint32_t nFormatSize = 0;
    uint32_t nRiffSize = 0;
    uint32_t nDataSize = 0;
};

class CMerge
{
public:
    CMerge(const CFTPFile& credentials, std::string& error) : m_credentials(credentials), m_error(error) {}

    bool Run(const std::string& first, const std::string& second, const std::string& output, int silenceMs);

private:
    bool Fail(const std::string& reason)
    {
        m_strReason = reason;
        return false;
    }
    bool ReadInput(MERGE_INPUT& input, bool bSecond);
    bool ReadExactly(MERGE_INPUT& input, void* buffer, unsigned count);
    void Write(const void* buffer, unsigned count);
    // Starts the disk writing what has been written since the last step, without waiting for it.
    void StartWriteback(bool bAll);
    bool CopyAudio(MERGE_INPUT& input, uint64_t count);
    void WriteSilence(uint64_t count);
    bool WriteOutput(MERGE_INPUT& first, MERGE_INPUT& second, uint64_t silence, uint64_t trailing,
                     const std::string& output);
    // Opens the reserved temporary file for writing, emptied if it was not empty.
    bool OpenEmpty(const std::string& temp);
    bool PutInPlace(const std::string& temp, const std::string& output);
    void ApplyCredentials(CFTPFile& file) const
    {
        file.m_strUser = m_credentials.m_strUser;
        file.m_strPassword = m_credentials.m_strPassword;
    }

    const CFTPFile& m_credentials;
    std::string& m_error;
    std::string m_strReason;
    CFTPFile m_output;
    std::string m_strOutputShown;
    std::vector<char> m_buffer = std::vector<char>(kCopyPiece);
    // Putting a join in place over an old file makes the file system write the join out there
    // and then (ext4, so that a crash leaves the old file or the whole new one); handed to the
    // disk while it is made, the writing runs beside the copy instead of after it.
    bool m_bWriteBack = false;
    uint64_t m_nWritten = 0;
    uint64_t m_nWrittenBack = 0;
};

bool CMerge::Run(const std::string& first, const std::string& second, const std::string& output, int silenceMs)
{
    MERGE_INPUT inputs[2];
    inputs[0].strPath = first;
    inputs[1].strPath = second;
    m_strOutputShown = CFTPFile::MaskCredentials(output);
    bool bDone = ReadInput(inputs[0], false) && ReadInput(inputs[1], true);
    const WAVEFORMATEX& format = inputs[1].format;
    if (bDone && (inputs[0].format.nChannels != format.nChannels ||
                  inputs[0].format.nSamplesPerSec != format.nSamplesPerSec ||
                  inputs[0].format.wBitsPerSample != format.wBitsPerSample))
        bDone = Fail("Files are not the same format.");
    if (bDone)
    {
        const uint64_t nFrameBytes = std::max<uint64_t>(1, uint64_t{format.nChannels} * (format.wBitsPerSample / 8));
        uint64_t silence = static_cast<uint64_t>(std::max(silenceMs, 0)) * format.nSamplesPerSec *
                           format.nChannels * (format.wBitsPerSample / 8) / 1000;
        silence -= silence % nFrameBytes;
        // What followed the second file's audio, by its RIFF size; kept whatever its size.
        const int64_t trailing = int64_t{inputs[1].nRiffSize} + 8 -
                                 (28 + int64_t{inputs[1].nFormatSize} + inputs[1].nDataSize);
        bDone = WriteOutput(inputs[0], inputs[1], silence, static_cast<uint64_t>(std::max<int64_t>(trailing, 0)),
                            output);
    }
    if (!bDone)
        m_error = fmt::sprintf("Can't merge audio files %s\nand %s.\n%s", CFTPFile::MaskCredentials(first),
                               CFTPFile::MaskCredentials(second), m_strReason);
    return bDone;
}

bool CMerge::ReadInput(MERGE_INPUT& input, bool bSecond)
{
    const std::string shown = CFTPFile::MaskCredentials(input.strPath);
    ApplyCredentials(input.file);
    if (!input.file.Open(input.strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return Fail(fmt::sprintf("Can't open file %s.", shown));
    uint8_t head[20];
    if (!ReadExactly(input, head, sizeof(head)))
        return false;
    input.nRiffSize = GetLe32(head + 4);
    input.nFormatSize = GetLe32(head + 16);
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0 ||
        std::memcmp(head + 12, "fmt ", 4) != 0 || input.nFormatSize < 16 || input.nFormatSize > kMaxFormatSize)
        return Fail(fmt::sprintf("File is not the correct format: %s.", shown));
    std::vector<uint8_t> formatBytes(input.nFormatSize);
    if (!ReadExactly(input, formatBytes.data(), input.nFormatSize))
        return false;
    std::memcpy(&input.format, formatBytes.data(), std::min<size_t>(formatBytes.size(), sizeof(WAVEFORMATEX)));
    // The extra bytes of a longer record are not copied, so the output's record claims none.
    if (input.nFormatSize != sizeof(WAVEFORMATEX))
        input.format.cbSize = 0;
    if (input.format.wFormatTag != kWaveFormatPcm)
        return Fail(fmt::sprintf("File is not the correct format: %s.", shown));
    uint8_t dataHead[8];
    if (!ReadExactly(input, dataHead, sizeof(dataHead)))
        return false;
    if (std::memcmp(dataHead, "data", 4) != 0)
        return Fail(bSecond ? std::string("File is not the correct format.")
                            : fmt::sprintf("File is not the correct format: %s.", shown));
    input.nDataSize = GetLe32(dataHead + 4);
    return true;
}

bool CMerge::ReadExactly(MERGE_INPUT& input, void* buffer, unsigned count)
{
    if (input.file.Read(buffer, count) == count)
        return true;
    return Fail(fmt::sprintf("Can't read file %s.", CFTPFile::MaskCredentials(input.strPath)));
}

void CMerge::Write(const void* buffer, unsigned count)
{
    // The file class swallows write errors; a short write shows in the length checked at the end.
    m_output.Write(buffer, count);
    m_nWritten += count;
    if (m_bWriteBack && m_nWritten - m_nWrittenBack >= kWritebackStep)
        StartWriteback(false);
}

void CMerge::StartWriteback(bool bAll)
{
    // Whole pages only until the end, so that no page goes to the disk twice.
    const uint64_t end = bAll ? m_nWritten : m_nWritten & ~uint64_t{4095};
    if (m_bWriteBack && m_output.IsOpen() && end > m_nWrittenBack)
        ::sync_file_range(m_output.m_hFile, static_cast<off_t>(m_nWrittenBack), static_cast<off_t>(end - m_nWrittenBack),
                          SYNC_FILE_RANGE_WRITE);
    m_nWrittenBack = std::max(m_nWrittenBack, end);
}

bool CMerge::CopyAudio(MERGE_INPUT& input, uint64_t count)
{
    while (count > 0)
    {
        const auto piece = static_cast<unsigned>(std::min<uint64_t>(count, kCopyPiece));
        if (!ReadExactly(input, m_buffer.data(), piece))
            return false;
        Write(m_buffer.data(), piece);
        count -= piece;
    }
    return true;
}

void CMerge::WriteSilence(uint64_t count)
{
    const std::vector<char> zeros(std::min<uint64_t>(count, kCopyPiece), 0);
    while (count > 0)
    {
        const auto piece = static_cast<unsigned>(std::min<uint64_t>(count, kCopyPiece));
        Write(zeros.data(), piece);
        count -= piece;
    }
}

bool CMerge::WriteOutput(MERGE_INPUT& first, MERGE_INPUT& second, uint64_t silence, uint64_t trailing,
                         const std::string& output)
{
    const uint64_t dataSize = uint64_t{first.nDataSize} + silence + second.nDataSize;
    const uint64_t fileSize = kOutputHeaderSize + dataSize + trailing;
    if (fileSize - 8 > UINT32_MAX)
        return Fail("The joined file would be too big for a WAV file.");

    CFTPFile names;
    ApplyCredentials(names);
    std::string temp = output;
    ApplyCredentials(m_output);
    if (!names.MakeTempName(temp) || !OpenEmpty(temp))
    {
        if (temp != output)
            names.Remove(temp);
        return Fail(fmt::sprintf("Can't open file %s.", m_strOutputShown));
    }

    m_bWriteBack = !CFTPFile::IsRemotePath(output) && names.FileExists(output);
    uint8_t header[kOutputHeaderSize];
    std::memcpy(header, "RIFF", 4);
    PutLe32(header + 4, static_cast<uint32_t>(fileSize - 8));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLe32(header + 16, sizeof(WAVEFORMATEX));
    std::memcpy(header + 20, &second.format, sizeof(WAVEFORMATEX));
    std::memcpy(header + 38, "data", 4);
    PutLe32(header + 42, static_cast<uint32_t>(dataSize));
    Write(header, sizeof(header));
    bool bDone = CopyAudio(first, first.nDataSize);
    if (bDone)
        WriteSilence(silence);
    bDone = bDone && CopyAudio(second, second.nDataSize) && CopyAudio(second, trailing);

    if (bDone)
        StartWriteback(true);
    first.file.Close();
    second.file.Close();
    const bool bStored = m_output.CloseWithResult();
    if (bDone && (!bStored || names.GetFileSize(temp) != fileSize || !PutInPlace(temp, output)))
        bDone = Fail(fmt::sprintf("Can't write file %s.", m_strOutputShown));
    if (!bDone)
        names.Remove(temp);
    return bDone;
}

bool CMerge::OpenEmpty(const std::string& temp)
{
    // The temporary name was reserved by creating the file empty. Truncating it on open anyway
    // would make the file system write the whole output out at its close (its guard for files
    // rewritten in place), which the rename over an old output does when it matters.
    if (!m_output.Open(temp, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive |
                                 CFile::typeBinary))
        return false;
    try
    {
        if (m_output.GetLength() != 0)
            m_output.SetLength(0);
        return true;
    }
    catch (const CFileException&)
    {
        m_output.Close();
        return false;
    }
}

bool CMerge::PutInPlace(const std::string& temp, const std::string& output)
{
    CFTPFile names;
    ApplyCredentials(names);
    if (CFTPFile::IsRemotePath(output))
    {
        names.Remove(output);
        return names.Rename(temp, output) == 0;
    }
    // rename(2) replaces the old output in one step, so it is never missing in between.
    std::string localTemp = temp, localOutput = output, id, password;
    CFTPFile::ParseCredentialPath(localTemp, id, password);
    CFTPFile::ParseCredentialPath(localOutput, id, password);
    return std::rename(ResolvePath(localTemp).c_str(), ResolvePath(localOutput).c_str()) == 0;
}
} // namespace

bool MergeAudioFiles(const CFTPFile& credentials, const std::string& first, const std::string& second,
                     const std::string& output, int silenceMs, std::string& error)
{
    return CMerge(credentials, error).Run(first, second, output, silenceMs);
}
