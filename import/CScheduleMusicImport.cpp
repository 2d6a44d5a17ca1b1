/*
 * Supplies an import with carts picked at random from one folder instead of read from a log.
 * ListMusicFolder has to run until it reports done, since it loads the settings, the candidates
 * and the history that PickNextCart works on. Each pick goes through the inherited FindLogFile,
 * whose record and header members carry the result. Picks gather in the history, which
 * WriteHistory puts back in the file it was read from.
 */
#include "import/CScheduleMusicImport.h"

#include "audio/CAudioFileHeader.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "import/ScheduleMusicSetup.h"
#include "platform/PathMap.h"

#include <chrono>

namespace
{
constexpr const char* kSection = "Music Schedule";
// The generator's answers run from 0 to this, as the classic rand() does.
constexpr int kRandomTop = 32767;
} // namespace

// The services are held by reference, so they must outlive this object.
CScheduleMusicImport::CScheduleMusicImport(const AUTOMATION_SERVICES& services, IMPORT_LOG_HOOKS hooks)
    : CImportLogStatusDlg(services, std::move(hooks)), m_pickServices(services)
{
}

std::string CScheduleMusicImport::HistoryPath() const
{
    return ScheduleMusicHistoryPath(m_pickServices.UserFolder ? m_pickServices.UserFolder() : std::string());
}

void CScheduleMusicImport::ReadPickSettings()
{
    CIniCache* pIni = m_pickServices.pSettings;
    const std::string defaultFolder =
        m_pickServices.pRotationEngine ? m_pickServices.pRotationEngine->m_settings.strDefaultPlayPath : std::string();
    // Without settings, the separations and the history length keep the values they already hold.
    if (!pIni)
    {
        m_strFolder = AppendBackslash(defaultFolder);
        return;
    }
    m_strFolder = AppendBackslash(pIni->GetString(kSection, "Folder", defaultFolder, true));
    m_separation.nFile = pIni->GetInt(kSection, "Filename Separation", 10, true);
    m_separation.nArtist = pIni->GetInt(kSection, "Artist Separation", 10, true);
    m_separation.nTitle = pIni->GetInt(kSection, "Description Separation", 100, true);
    m_nKeep = pIni->GetInt(kSection, "Number Of Files To Keep In History", 1000, true);
}

// The first call starts the listing; each later one takes a batch of it, and the last one reads
// the history.
bool CScheduleMusicImport::ListMusicFolder(bool* pDone)
{
    *pDone = false;
    std::error_code error;
    if (!m_bListing)
    {
        ReadPickSettings();
        m_listing = std::filesystem::directory_iterator(ResolvePath(m_strFolder), error);
        if (error)
            return false;
        m_candidates.clear();
        m_bListing = true;
        return true;
    }
    // With 120 entries, the call after the opening one takes 50, the next 50, and the third the
    // last 20 and finishes.
    for (int n = 0; n < kListingBatch && m_listing != std::filesystem::directory_iterator(); ++n)
    {
        // Files of every type are listed here; those without a usable header drop out in IsUsable.
        if (!m_listing->is_directory(error))
            m_candidates.push_back(m_strFolder + m_listing->path().filename().string());
        // A failed advance ends the listing, and the candidates gathered so far are used.
        m_listing.increment(error);
        if (error)
            m_listing = std::filesystem::directory_iterator();
    }
    if (m_listing != std::filesystem::directory_iterator())
        return true;
    // A later call starts over, reading the settings and the folder again.
    m_bListing = false;
    ReadHistory();
    *pDone = true;
    return true;
}

void CScheduleMusicImport::ReadHistory()
{
    m_random.seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    m_history.Clear();
    m_history.Read(HistoryPath());
}

// A start anywhere from 0 to n + 1, the ends standing for the first candidate.
int CScheduleMusicImport::RandomStart(size_t nCandidates)
{
    const int nRandom = std::uniform_int_distribution<int>(0, kRandomTop)(m_random);
    // With 4 candidates, a draw of 16383 gives 2, while 30000 gives 4, which becomes 0.
    const int nStart = static_cast<int>(nRandom * ((static_cast<double>(nCandidates) + 1) / kRandomTop));
    return nStart >= static_cast<int>(nCandidates) ? 0 : nStart;
}

bool CScheduleMusicImport::IsUsable(const std::string& path)
{
    // FindLogFile takes its cart from the record and leaves the header that PickNextCart then
    // passes to the history.
    m_record.strCart = path;
    if (!FindLogFile() || !m_pHeader || m_bRejected)
        return false;
    return m_history.IsSeparated(path, m_pHeader->Artist, m_pHeader->Description, m_separation);
}

bool CScheduleMusicImport::PickNextCart()
{
    const size_t nCandidates = m_candidates.size();
    const int nStart = nCandidates == 0 ? 0 : RandomStart(nCandidates);
    for (size_t n = 0; n < nCandidates; ++n)
    {
        // Wraps round so that each candidate is tried once: 5 candidates from start 3 go 3, 4, 0,
        // 1, 2.
        const std::string& path = m_candidates[(static_cast<size_t>(nStart) + n) % nCandidates];
        if (!IsUsable(path))
            continue;
        m_history.Accept(path, m_pHeader->Artist, m_pHeader->Description, m_nKeep);
        return true;
    }
    // Reached with an empty folder or no usable candidate; ReadNextCart then marks the end of the
    // log.
    m_record.strCart.clear();
    return false;
}

void CScheduleMusicImport::UndoLastPick()
{
    m_history.UndoLast();
}

void CScheduleMusicImport::WriteHistory()
{
    m_history.Write(HistoryPath());
}
