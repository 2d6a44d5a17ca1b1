// A playlist file loaded a piece and a slice at a time, for a deck that plays on meanwhile.
#include "automation/playlist/CPlaylistLoader.h"

#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"

#include <algorithm>
#include <limits>
#include <vector>

std::string DefaultPlaylistFileBytes(const std::vector<std::unique_ptr<CPlaylistCommand>>& lines)
{
    RecordBuffer buffer;
    buffer.reserve(200000);
    int position = 0;
    const size_t nCount = std::max(lines.size(), static_cast<size_t>(kPlaylistLines));
    WriteBufferBytes(buffer, position, kPlaylistFileMagic, sizeof(kPlaylistFileMagic));
    WriteBufferWord(buffer, position, static_cast<unsigned>(nCount));
    for (const std::unique_ptr<CPlaylistCommand>& pLine : lines)
        pLine->WriteTaggedRecord(buffer, position);
    const std::unique_ptr<CPlaylistCommand> pSkip = CreatePlaylistCommand(kTypeSkip);
    for (size_t n = lines.size(); n < nCount; ++n)
        pSkip->WriteTaggedRecord(buffer, position);
    return std::string(buffer.begin(), buffer.begin() + position);
}

CPlaylistLoader::~CPlaylistLoader()
{
    DropPreparedDefault();
}

CPlaylistLoader::FILE_STAMP CPlaylistLoader::StampOf(const std::string& path)
{
    return path.empty() ? std::nullopt : FILE_IDENTITY::Of(path);
}

bool CPlaylistLoader::Continue(const std::string& path, CPlaylist& owner)
{
    // A playlist read ahead may have been rewritten since, or its dated name moved on: what was
    // made of it is handed over only while the file is still the one read.
    if (m_state == kIdle || path != m_strPath || (m_state == kEnded && StampOf(path) != m_stamp))
        Begin(path, StampOf(path));
    if (m_state == kReading)
        ReadPiece();
    if (m_state == kMaking)
        MakeSlice(owner);
    const bool bWrote = m_state == kPreparing && PrepareDefault(owner);
    // No hand-over in the call that wrote the default file: it comes with the next, when the new
    // first cut must start on time. Rewritten or replaced while it was read: what was
    // made is not the file as it is now, and the next call begins again.
    return !bWrote && m_state == kEnded && StampOf(path) == m_stamp;
}

void CPlaylistLoader::Begin(const std::string& path, const FILE_STAMP& stamp)
{
    m_file.Abort();
    m_data.clear();
    m_records.clear();
    m_nNextRecord = 0;
    DropPreparedDefault();
    m_loaded = LOADED_PLAYLIST{};
    m_bSucceeded = false;
    m_strPath = path;
    m_stamp = stamp;
    m_state = kReading;
    if (!m_file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
    {
        End(false);
        return;
    }
    try
    {
        m_nLength = m_file.GetLength();
    }
    catch (const CFileException&)
    {
        End(false);
        return;
    }
    if (m_nLength == 0 || m_nLength > std::numeric_limits<unsigned>::max())
        End(false);
}

void CPlaylistLoader::ReadPiece()
{
    const size_t nHave = m_data.size();
    const auto nWant = static_cast<unsigned>(std::min<uint64_t>(kBytesPerPiece, m_nLength - nHave));
    m_data.resize(nHave + nWant);
    unsigned nRead = 0;
    try
    {
        nRead = m_file.Read(m_data.data() + nHave, nWant);
    }
    catch (const CFileException&)
    {
        End(false);
        return;
    }
    m_data.resize(nHave + nRead);
    // A file cut short while it was read ends where its bytes end, as a whole read would.
    if (nRead != 0 && m_data.size() < m_nLength)
        return;
    m_file.Abort();
    if (m_data.empty())
    {
        End(false);
        return;
    }
    FindRecords();
}

void CPlaylistLoader::FindRecords()
{
    int nCount = 0;
    const bool bWhole = WalkPlaylistFileRecords(m_data, m_loaded.bTagged, nCount, [this](const PLAYLIST_FILE_RECORD& record) {
        if (static_cast<int>(m_records.size()) >= kPlaylistLines)
            ++m_loaded.nDropped;
        else
            m_records.push_back(record);
        return true;
    });
    if (!bWhole || nCount == 0)
    {
        End(false);
        return;
    }
    m_loaded.lines.reserve(m_records.size());
    m_state = kMaking;
}

void CPlaylistLoader::MakeSlice(CPlaylist& owner)
{
    const size_t nEnd = std::min(m_records.size(), m_nNextRecord + kLinesPerSlice);
    for (; m_nNextRecord < nEnd; ++m_nNextRecord)
    {
        std::unique_ptr<CPlaylistCommand> pLine = ReadPlaylistFileRecord(m_data, m_records[m_nNextRecord], m_loaded.bTagged);
        pLine->m_pPlaylist = &owner;
        pLine->m_bDone = 1;
        m_loaded.lines.push_back(std::move(pLine));
    }
    if (m_nNextRecord == m_records.size())
        m_state = kPreparing;
}

bool CPlaylistLoader::PrepareDefault(CPlaylist& owner)
{
    // The default file is made now, while the cut before the load plays, and written by the
    // deck's play-state writer, so that the hand-over (the moment the new first cut must start
    // on time) only has it renamed into place there.
    if (!owner.m_strFolder.empty())
    {
        m_loaded.pPreparedBytes = std::make_shared<const std::string>(DefaultPlaylistFileBytes(m_loaded.lines));
        m_loaded.strPreparedDefault = owner.PrepareDefaultFile(m_loaded.pPreparedBytes);
        m_pPreparedFor = &owner;
    }
    End(true);
    return !m_loaded.strPreparedDefault.empty();
}

void CPlaylistLoader::DropPreparedDefault()
{
    if (!m_loaded.strPreparedDefault.empty() && m_pPreparedFor)
        m_pPreparedFor->DropPreparedDefaultFile(m_loaded.strPreparedDefault);
    m_loaded.strPreparedDefault.clear();
    m_loaded.pPreparedBytes.reset();
}

void CPlaylistLoader::End(bool bSucceeded)
{
    m_file.Abort();
    m_bSucceeded = bSucceeded;
    if (!bSucceeded)
    {
        DropPreparedDefault();
        m_loaded = LOADED_PLAYLIST{};
    }
    m_data.clear();
    m_data.shrink_to_fit();
    m_records.clear();
    m_state = kEnded;
}

LOADED_PLAYLIST CPlaylistLoader::Take()
{
    LOADED_PLAYLIST loaded = std::move(m_loaded);
    m_loaded = LOADED_PLAYLIST{};
    m_state = kIdle;
    m_bSucceeded = false;
    m_strPath.clear();
    return loaded;
}
