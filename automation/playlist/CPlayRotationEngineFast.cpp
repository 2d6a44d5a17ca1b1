// The rotation engine's fast lookup: folder listings kept in memory, so that a name whose files
// do not exist is turned down without touching the disk.
#include "automation/playlist/CPlayRotationEngine.h"

#include "audio/CAudioFileHeader.h"
#include "core/PathText.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace
{

std::string ToLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool ExtensionIs(const std::string& extension, const char* wanted)
{
    return extension.empty() || ::strcasecmp(extension.c_str(), wanted) == 0;
}

int ElapsedMs(uint64_t from, uint64_t to)
{
    return static_cast<int>(to - from);
}

// Calls each with the name of every entry of the folder that is not a folder itself. Only the
// names count, so an entry's status is asked only where the listing does not tell its kind.
template <class Each>
void ForEachFileName(const std::string& folder, Each&& each)
{
    const std::string resolved = ResolvePath(folder);
    DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir))
    {
        bool bFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
        {
            struct stat status{};
            if (::fstatat(::dirfd(dir), entry->d_name, &status, 0) != 0)
                continue;
            bFolder = S_ISDIR(status.st_mode);
        }
        if (!bFolder)
            each(std::string(entry->d_name));
    }
    ::closedir(dir);
}

} // namespace

tagDIR_CACHE* CPlayRotationEngine::GetpDirCache(const std::string& folder, int64_t maxAgeMs)
{
    const uint64_t now = GetTick();
    // Asked once per lookup: the line is made only while the timing log is on.
    if (TimingLine)
        Timing("CPlayRotationEngine::GetpDirCache was called.");
    // Lookup after lookup asks for the same folder: its listing is found again without making
    // and hashing its key.
    tagDIR_CACHE* pListing = m_pLastListing && folder == m_strLastListingFolder ? m_pLastListing : nullptr;
    if (!pListing)
    {
        std::string key = folder;
        if (key.empty() || !IsSeparator(key.back()))
            key += '/';
        key = ToLower(key);
        auto found = m_dirCaches.find(key);
        if (found == m_dirCaches.end())
        {
            auto listing = std::make_unique<tagDIR_CACHE>();
            listing->strFolder = key;
            found = m_dirCaches.emplace(key, std::move(listing)).first;
        }
        pListing = found->second.get();
        m_strLastListingFolder = folder;
        m_pLastListing = pListing;
    }
    if (pListing->n64LastRead != 0 &&
        pListing->n64LastRead + static_cast<uint64_t>(std::max<int64_t>(maxAgeMs, 0)) > now)
        return pListing;
    if (pListing->n64LastRead != 0)
    {
        pListing->Clear();
        Timing(fmt::sprintf("CPlayRotationEngine::GetpDirCache Deleting pDirCache took %d ms.", ElapsedMs(now, GetTick())));
    }
    tagDIR_CACHE& listing = *pListing;
    std::string path = folder;
    if (path.empty() || !IsSeparator(path.back()))
        path += '/';
    std::vector<std::string> names;
    ForEachFileName(path, [&names](std::string name) { names.push_back(std::move(name)); });
    // The map is sized to the folder once its names are in: a size fixed ahead for the largest
    // folders would be half a megabyte of fresh memory for every folder listed.
    listing.files.reserve(names.size());
    for (std::string& name : names)
    {
        if (listing.blocks.empty() || listing.blocks.back()->size() == tagDIR_CACHE::kBlockRecords)
        {
            listing.blocks.push_back(std::make_unique<std::vector<tagFIND_RECORD>>());
            listing.blocks.back()->reserve(tagDIR_CACHE::kBlockRecords);
        }
        std::string lowerName = ToLower(name);
        listing.blocks.back()->push_back(tagFIND_RECORD{std::move(name)});
        listing.files[std::move(lowerName)] = &listing.blocks.back()->back();
    }
    listing.n64LastRead = now;
    Timing(fmt::sprintf("CPlayRotationEngine::GetpDirCache Reading and creating a pDirCache for path: %s took %d ms.",
                        listing.strFolder, ElapsedMs(now, GetTick())));
    return &listing;
}

void CPlayRotationEngine::DeleteAllpDirCaches()
{
    const uint64_t start = GetTick();
    Timing("CPlayRotationEngine::DeleteAllpDirCaches was called.");
    m_dirCaches.clear();
    m_pLastListing = nullptr;
    m_strLastListingFolder.clear();
    Timing(fmt::sprintf("CPlayRotationEngine::DeleteAllpDirCaches Finished and it took %d ms.", ElapsedMs(start, GetTick())));
}

CPlayRotationEngine::LISTED_NAME CPlayRotationEngine::FindListed(const std::string& folder, const std::string& name)
{
    // Names compare in lower case; a file found is then opened by the name and folder as they
    // stand on disk, so no read has to search a folder for another letter case.
    LISTED_NAME listed;
    std::string base;
    SplitCutName(name, base, listed.extension);
    listed.extension = ToLower(std::move(listed.extension));
    // The folder of the name made absolute with the folder given, put together in one string:
    // the lookups of every cut come here.
    if (!IsAbsoluteCutPath(base))
    {
        listed.folder = folder;
        if (listed.folder.empty() || !IsSeparator(listed.folder.back()))
            listed.folder += '/';
    }
    const size_t separator = LastSeparator(base);
    if (separator != std::string::npos)
        listed.folder.append(base, 0, separator + 1);
    listed.title = ToLower(separator == std::string::npos ? base : base.substr(separator + 1));
    listed.pListing = GetpDirCache(listed.folder, m_nMaxListingAgeMs);
    return listed;
}

const tagFIND_RECORD* CPlayRotationEngine::ListedFile(const LISTED_NAME& listed, const EXTENSION_TRY& attempt)
{
    if (!attempt.bEnabled || !ExtensionIs(listed.extension, attempt.extension))
        return nullptr;
    const auto found = listed.pListing->files.find(listed.title + "." + attempt.extension);
    return found == listed.pListing->files.end() ? nullptr : found->second;
}

std::string CPlayRotationEngine::ListedCutPath(const std::string& folder, const std::string& name, bool bAllowRotations)
{
    if (name.empty())
        return std::string();
    const LISTED_NAME listed = FindListed(folder, name);
    if (!listed.pListing)
        return std::string();
    for (const EXTENSION_TRY& attempt : ExtensionTries(bAllowRotations))
        if (const tagFIND_RECORD* pFile = ListedFile(listed, attempt))
            return attempt.bRotation ? std::string() : CutCandidate(listed.folder + pFile->strName);
    return std::string();
}

int CPlayRotationEngine::GetAudioFileFast(const std::string& folder, const std::string& name, bool bIgnoreValidity,
                                          const CTime* pWhen, bool bForPlay, bool bAllowRotations, bool bAdvance,
                                          std::string* pListPath, std::string* pPath, HeaderPtr* pHeader, int* pFound,
                                          int* pValid, int* pInvalid, bool* pFromRotation, int nDepth,
                                          std::string* pExtension)
{
    // The times are only for the timing log: a lookup runs per cart, and reading the clock is
    // no small part of it.
    const uint64_t start = TimingLine ? GetTick() : 0;
    uint64_t lookedUp = start;
    const auto fail = [&] {
        if (pPath)
            pPath->clear();
        if (pHeader)
            pHeader->reset();
        for (int* pValue : {pFound, pValid, pInvalid})
            if (pValue)
                *pValue = 0;
        if (pFromRotation)
            *pFromRotation = false;
        return 0;
    };
    const auto failTimed = [&] {
        if (!TimingLine)
            return fail();
        const uint64_t end = GetTick();
        Timing(fmt::sprintf("CPlayRotationEngine::GetAudioFileFast Finished. Looking for a missing file took %d ms, "
                            "and getting the final information took %d ms.",
                            ElapsedMs(start, lookedUp), ElapsedMs(lookedUp, end)));
        return fail();
    };
    if (name.empty() || nDepth < 0)
        return fail();
    --nDepth;
    if (pListPath)
        pListPath->clear();
    fail();

    const LISTED_NAME listed = FindListed(folder, name);
    if (!listed.pListing)
        return failTimed();

    const int64_t maxAgeMs = bForPlay ? m_settings.nPlayAgeMs : m_settings.nDisplayAgeMs;
    const auto tries = ExtensionTries(bAllowRotations);
    std::string found;
    HeaderPtr pFoundHeader;
    int nFound = 0, nValid = 0, nInvalid = 0;
    bool bSucceeded = false;
    const EXTENSION_TRY* pPicked = nullptr;
    for (const EXTENSION_TRY& attempt : tries)
    {
        const tagFIND_RECORD* pFile = ListedFile(listed, attempt);
        if (!pFile)
            continue;
        const std::string path = listed.folder + pFile->strName;
        if (attempt.bRotation)
            bSucceeded = AdvanceMarker(path, bIgnoreValidity, pWhen, bForPlay, maxAgeMs, bAdvance, nullptr, &found,
                                       &pFoundHeader, &nFound, &nValid, &nInvalid, nDepth) &&
                         nFound == 1;
        else
            bSucceeded = ResolveCut(path, bIgnoreValidity, pWhen, maxAgeMs, nullptr, &found, &pFoundHeader, &nFound,
                                    &nValid, &nInvalid) != 0;
        if (bSucceeded)
        {
            pPicked = &attempt;
            break;
        }
    }
    if (TimingLine)
        lookedUp = GetTick();
    if (!bSucceeded)
        return failTimed();
    if (!pPicked->bRotation)
    {
        // A plain cut is already the final file: looking it up again would only repeat this lookup.
        if (pPath)
            *pPath = found;
        if (pHeader)
            *pHeader = pFoundHeader;
        if (pFound)
            *pFound = nFound;
        if (pValid)
            *pValid = nValid;
        if (pInvalid)
            *pInvalid = nInvalid;
        if (pExtension)
            *pExtension = "." + std::string(pPicked->extension);
        return 1;
    }
    // The final lookup gives the caller the picked file's own information.
    std::string scratchList;
    return GetNextFile(folder, found, bIgnoreValidity, pWhen, bForPlay, bAllowRotations, bAdvance, &scratchList, pPath,
                       pHeader, pFound, pValid, pInvalid, pFromRotation, nDepth + 1, pExtension);
}
