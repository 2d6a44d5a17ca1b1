// Compressed audio and video files: their metadata lives in a ".mtx" sidecar, taken on first
// sight from the file's ID3v2 tag (when the station asks for it) and its probed length.

#include "audio/CAudioFileHeader.h"

#include "audio/MetadataFiles.h"
#include "audio/ProbeStream.h"
#include "core/files/CFTPFile.h"
#include "core/TextEncodings.h"
#include "core/TimeConversions.h"
#include "platform/PathMap.h"

#include <cstdio>
#include <cstring>
#include <vector>

bool CAudioFileHeader::ReadSidecarSource(const std::string& path, const AUDIO_METADATA_SETTINGS& settings,
                                         const META_FILE_STATUS& media, bool& bSidecarUsed)
{
    const std::string mtxPath = MtxPathFor(path);
    bool bRead = false;
    if (QueryFileStatus(mtxPath).bFound)
    {
        bSidecarUsed = true;
        CFileString sidecar;
        if (sidecar.Open(mtxPath, CFile::modeRead | CFile::shareDenyNone))
        {
            SourceFound = true;
            ReadMtx(sidecar, settings);
            sidecar.Close();
            bRead = true;
        }
    }
    if (!bRead && settings.bLookForCartChunk)
    {
        if (!OpenMediaFile(path))
            return false;
        SourceFound = true;
        if (!ReadId3Tag())
            return false;
        m_bWriteBack = true;
    }
    if (IsAudioExtension(MetaExtension(path)) &&
        (media.time != FileDate || media.size != FileSize || SampleRate == 0 || LengthInMS == 0))
    {
        int lengthSamples = 0;
        int lengthSeconds = 0;
        int64_t lengthMs = 0;
        // A local file that is not there measures as nothing; starting a decoder to learn that
        // costs more than the rest of the read (a log's missing names try several types each).
        const bool bAbsent = !media.bFound && path.find("://") == std::string::npos;
        if (bAbsent)
            SampleRate = 0;
        const bool bProbed = !bAbsent && ProbeStream(path, &SampleRate, nullptr, nullptr, &lengthSamples, &lengthMs,
                                                     &lengthSeconds);
        LengthInSamples = lengthSamples;
        LengthInMS = lengthMs;
        LengthSeconds = lengthSeconds;
        if (bProbed)
            m_bWriteBack = true;
    }
    if (m_bWriteBack)
    {
        FileDate = media.time;
        FileSize = media.size;
        FileDateAtIngest = FormatDateTime(media.time);
        FileSizeAtIngest = std::to_string(media.size);
        if (WriteSidecar(mtxPath, settings))
            bSidecarUsed = true;
        m_bWriteBack = false;
    }
    IsCompressed = true;
    return true;
}

bool CAudioFileHeader::ReadId3Tag()
{
    constexpr unsigned kHeaderSize = 10;
    const uint64_t length = m_file.GetLength();
    uint8_t header[kHeaderSize];
    if (length < kHeaderSize || m_file.Seek(0, CFile::begin) != 0 ||
        m_file.Read(header, kHeaderSize) != kHeaderSize || std::memcmp(header, "ID3", 3) != 0)
        return false;
    const uint32_t tagSize = DecodeSyncsafeInt(std::span<const uint8_t, 4>(header + 6, 4));
    if (length < static_cast<uint64_t>(tagSize) + kHeaderSize)
        return false;
    std::vector<uint8_t> tag(tagSize);
    if (tagSize != 0 && m_file.Read(tag.data(), tagSize) != tagSize)
        return false;
    // Version 2.3 stores frame sizes as plain 32-bit numbers, 2.4 as syncsafe ones.
    constexpr uint8_t kPlainSizeVersion = 3;
    ApplyId3Frames(tag, header[3] != kPlainSizeVersion);
    return true;
}

bool CAudioFileHeader::WriteSidecar(const std::string& mtxPath, const AUDIO_METADATA_SETTINGS& settings)
{
    // Written beside the old one and renamed over it, so that a reader never finds it half
    // written and a failed write leaves the old one whole.
    CFTPFile files;
    std::string temp = mtxPath;
    if (!files.MakeTempName(temp))
        return false;
    CFileString sidecar;
    bool bWritten = false;
    if (sidecar.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
    {
        bWritten = WriteMtx(sidecar, settings);
        sidecar.Close();
    }
    if (bWritten && std::rename(ResolvePath(temp).c_str(), ResolvePath(mtxPath).c_str()) == 0)
        return true;
    files.Remove(temp);
    return false;
}
