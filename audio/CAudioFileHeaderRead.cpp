// Read: the reset, the choice between the WAV and the sidecar branch, and what every read ends
// with. The branches themselves are in the files beside this one.

#include "audio/CAudioFileHeader.h"

#include "audio/FileReadWindow.h"
#include "audio/ListedFile.h"
#include "audio/MetadataFiles.h"
#include "audio/MetadataText.h"
#include "core/TimeConversions.h"
#include "platform/PathMap.h"

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace
{
constexpr uint32_t kRiff = MakeFourCC("RIFF");
constexpr uint32_t kList = MakeFourCC("LIST");
constexpr uint32_t kData = MakeFourCC("data");

uint32_t GetLe32(const uint8_t* bytes)
{
    return bytes[0] | (static_cast<uint32_t>(bytes[1]) << 8) | (static_cast<uint32_t>(bytes[2]) << 16) |
           (static_cast<uint32_t>(bytes[3]) << 24);
}

// The modification time of the open file, without looking its path up again.
std::optional<CTime> OpenFileTime(const CFile& file)
{
    struct stat st{};
    if (!file.IsOpen() || ::fstat(file.m_hFile, &st) != 0)
        return std::nullopt;
    return CTime(static_cast<int64_t>(st.st_mtime));
}

// The status the listing saw: the file was there, with that time and size.
META_FILE_STATUS ListedStatus(const CListedFile& listed)
{
    META_FILE_STATUS status;
    status.bFound = true;
    status.time = CTime(listed.GetModified());
    status.size = static_cast<int64_t>(listed.GetSize());
    return status;
}

bool IsChunkIdChar(uint8_t c)
{
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The fields whose commas become '_' when the media log must not see them.
constexpr std::string CAudioFileHeader::* kCommaFreeFields[] = {
    &CAudioFileHeader::Description, &CAudioFileHeader::OutCue,     &CAudioFileHeader::LastPlayed,
    &CAudioFileHeader::TimesPlayed, &CAudioFileHeader::SavedBy,    &CAudioFileHeader::Category,
    &CAudioFileHeader::Status,      &CAudioFileHeader::Artist,     &CAudioFileHeader::StartDate,
    &CAudioFileHeader::StopDate,    &CAudioFileHeader::IntroTime,  &CAudioFileHeader::OutroTime,
    &CAudioFileHeader::IntroFade,   &CAudioFileHeader::OutroFade,  &CAudioFileHeader::Album,
    &CAudioFileHeader::Year,        &CAudioFileHeader::ISRC,
};
} // namespace

bool CAudioFileHeader::Read(const std::string& path, const AUDIO_METADATA_SETTINGS& settings)
{
    if (settings.pStatistics)
        ++settings.pStatistics->nFilesReadFromDisk;
    // A WAV file its folder's listing has just seen is read as listed; when the listing's way in
    // fails or the file changed since, the file is read again the usual way, from what the header
    // held before.
    // Asked once: the type goes by the path's extension, which the read does not change.
    const bool bSidecarType = IsSidecarType(path);
    CListedFile* pListed = bSidecarType ? nullptr : CListedFile::For(path);
    const WAVE_FORMAT_RECORD formatBefore = Format;
    const bool bCompressedBefore = IsCompressed;
    META_FILE_STATUS media;
    bool bResult = false;
    bool bSidecarUsed = false;
    bool bAbsent = false;
    std::optional<CTime> listedTime;
    for (;;)
    {
        ResetForRead();
        media = pListed ? ListedStatus(*pListed) : QueryFileStatus(path);
        FileDate = media.time;
        FileSize = media.size;
        FileDateAtIngest = FormatDateTime(media.time);
        FileSizeAtIngest = std::to_string(media.size);
        Path = path;

        bResult = false;
        bSidecarUsed = false;
        m_bWriteBack = false;
        // A file that holds its own metadata and is not there has nothing to read: its folder is
        // not searched for it again by the open (a log's missing names try several names each).
        bAbsent = !bSidecarType && !media.bFound && path.find("://") == std::string::npos;
        try
        {
            bResult = bSidecarType ? ReadSidecarSource(path, settings, media, bSidecarUsed)
                                   : !bAbsent && ReadWave(path, settings);
        }
        catch (...)
        {
            bResult = false;
        }
        if (!pListed)
            break;
        struct stat status{};
        if (m_file.IsOpen() && ::fstat(m_file.m_hFile, &status) == 0 && pListed->IsUnchanged(status))
        {
            listedTime = CTime(static_cast<int64_t>(status.st_mtim.tv_sec));
            break;
        }
        m_file.Abort();
        pListed->GiveUp();
        pListed = nullptr;
        Format = formatBefore;
        IsCompressed = bCompressedBefore;
    }

    if (!settings.bWriteAlbumYearIsrcNull)
        for (std::string CAudioFileHeader::* field : kCommaFreeFields)
            std::replace((this->*field).begin(), (this->*field).end(), ',', '_');
    Normalize();
    // A video file changed since its sidecar was written: the length there is no longer its own.
    if (IsVideoType(path) &&
        (FileSize != media.size || !IsFileTimeInWindow(path, FileDate, false)))
    {
        LengthInMS = 0;
        LengthSeconds = 0;
    }
    // A WAV file that is not written back keeps the time it had when it was read.
    const std::optional<CTime> readTime = bSidecarType || m_bWriteBack ? std::nullopt
                                          : listedTime                 ? listedTime
                                                                       : OpenFileTime(m_file);
    m_file.Abort();
    if (m_bWriteBack)
    {
        m_bWriteBack = false;
        Write(path, false, settings);
    }
    MetaFileTime = bAbsent    ? media.time
                   : readTime ? *readTime
                              : QueryFileStatus(bSidecarUsed ? MtxPathFor(path) : path).time;
    return bResult;
}

void CAudioFileHeader::ResetForRead()
{
    Path.clear();
    for (const TaggedField& field : TaggedFields())
        (this->*field.field).clear();
    FileDateAtIngest.clear();
    FileSizeAtIngest.clear();
    NewsMakerFileID.clear();
    NewsMakerStatus.clear();
    IntroMs = OutroMs = 0;
    IntroType = OutroType = kFadeNone;
    LengthSeconds = 0;
    LengthInMS = 0;
    LengthInSamples = 0;
    SampleRate = 44100;
    FrameRateX1000 = 29970;
    Segments.Clear();
    DayPartFlags.fill(1);
    SourceFound = false;
}

bool CAudioFileHeader::OpenMediaFile(const std::string& path)
{
    if (const CListedFile* listed = CListedFile::For(path); listed && !IsSidecarType(path))
        return listed->Open(m_file);
    return m_file.Open(path, CFile::modeRead | CFile::shareDenyWrite) ||
           m_file.Open(path, CFile::modeRead | CFile::shareDenyNone);
}

void CAudioFileHeader::ApplyAcmRule(const AUDIO_METADATA_SETTINGS& settings)
{
    if (!settings.bPrependAcm)
        return;
    const bool bPrefixed = StartsWithNoCase(Status, "ACM-");
    if (IsCompressed && !bPrefixed)
        Status.insert(0, "ACM-");
    else if (!IsCompressed && bPrefixed)
        Status.erase(0, 4);
}

int CAudioFileHeader::FindChunk(MMCKINFO& chunk, const MMCKINFO* parent, uint32_t start)
{
    if (!m_file.IsOpen())
        return 1;
    try
    {
        int64_t position = 0;
        int64_t bytesLeft = 0;
        if (parent)
        {
            const int64_t dataStart = parent->dwDataOffset;
            const int64_t dataEnd = dataStart + parent->cksize;
            if (start != 0 && (start < dataStart || start >= dataEnd))
                return 1;
            position = start != 0 ? start : dataStart;
            bytesLeft = dataEnd - position;
        }
        else
            bytesLeft = static_cast<int64_t>(CFileReadWindow::GetLength(m_file));

        while (bytesLeft > 0)
        {
            uint8_t header[12];
            CFileReadWindow::Seek(m_file, position);
            const unsigned got = CFileReadWindow::Read(m_file, header, sizeof header);
            if (got < 8)
                return 1;
            const uint32_t id = GetLe32(header);
            const uint32_t size = GetLe32(header + 4);
            if ((!parent && id != kRiff) || !std::all_of(header, header + 4, IsChunkIdChar))
                return 1;
            const bool bList = id == kRiff || id == kList;
            if (bList && got < 12)
                return 1;
            if ((bList ? GetLe32(header + 8) : id) == chunk.ckid)
            {
                chunk.ckid = id;
                chunk.fccType = bList ? GetLe32(header + 8) : 0;
                // A list's size counts its type too; the record counts what follows the type.
                chunk.cksize = bList ? (size < 4 ? 0 : size - 4) : size;
                chunk.dwDataOffset = static_cast<uint32_t>(position + (bList ? 12 : 8));
                CFileReadWindow::Seek(m_file, chunk.dwDataOffset);
                return 0;
            }
            if (!parent)
                return 1;
            // Data chunks are skipped in whole blocks; every chunk starts on an even offset.
            int64_t length = size;
            const unsigned align = Format.wfx.nBlockAlign;
            if (id == kData && align > 0 && length % align != 0)
                length += align - length % align;
            const int64_t step = 8 + length + (length & 1);
            if (step >= bytesLeft)
                return 1;
            position += step;
            bytesLeft -= step;
        }
    }
    catch (...)
    {
    }
    return 1;
}
