// Headers read ahead: the files a caller is about to ask for, read on a few threads at once. A
// header read is mostly waiting for the system (status, open, a few reads, close), which several
// threads do side by side; each file is found by its name in its folder, opened once for all.
#include "audio/CAudioFileHeaderCache.h"

#include "audio/ListedFile.h"
#include "audio/MetadataFiles.h"
#include "core/ClaimingThreads.h"
#include "core/PathText.h"
#include "platform/PathMap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace
{
// Three helpers beside the caller, as the media log scan's reads have; a helper is woken only for
// a claim of its own, whose reads cost more than its waking.
constexpr unsigned kReadHelpers = 3;
constexpr size_t kReadClaim = 4;

// The folders of the files, each open while the readers work.
class OPEN_FOLDERS
{
public:
    OPEN_FOLDERS() = default;
    OPEN_FOLDERS(const OPEN_FOLDERS&) = delete;
    OPEN_FOLDERS& operator=(const OPEN_FOLDERS&) = delete;
    ~OPEN_FOLDERS()
    {
        for (const auto& [folder, fd] : m_fds)
            if (fd >= 0)
                ::close(fd);
    }

    // The open folder of the path, or -1.
    int FolderOf(std::string_view path)
    {
        const size_t separator = LastSeparator(path);
        if (separator == std::string_view::npos || separator == 0)
            return -1;
        const std::string folder(path.substr(0, separator));
        const auto [found, bNew] = m_fds.try_emplace(folder, -1);
        if (bNew)
            found->second = ::open(ResolvePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return found->second;
    }

private:
    std::unordered_map<std::string, int> m_fds;
};

// Reads the header apart from the cache, taking the file's status from its folder by its name:
// the read then opens the name inside the folder and keeps what it read only when the file still
// has that status (see CListedFile); a file the folder does not show as one is read the usual way.
CAudioFileHeaderCache::HeaderPtr ReadInFolder(const std::string& path, int folderFd,
                                              const AUDIO_METADATA_SETTINGS& settings)
{
    struct stat status{};
    const std::string name = path.substr(LastSeparator(path) + 1);
    if (folderFd < 0 || ::fstatat(folderFd, name.c_str(), &status, 0) != 0 || !S_ISREG(status.st_mode))
        return CAudioFileHeaderCache::ReadApart(path, settings);
    const CListedFile listed(path, folderFd, name, static_cast<uint64_t>(status.st_size),
                             static_cast<int64_t>(status.st_mtim.tv_sec),
                             static_cast<uint32_t>(status.st_mtim.tv_nsec));
    return CAudioFileHeaderCache::ReadApart(path, settings);
}
} // namespace

void CAudioFileHeaderCache::ReadAhead(std::span<const std::string> paths)
{
    const std::optional<AUDIO_METADATA_SETTINGS> settings = SettingsForReadsApart();
    if (!settings)
        return;
    // The paths not held, each once; their folders are loaded here, on the caller's thread.
    std::vector<const std::string*> wanted;
    std::unordered_set<std::string_view> seen;
    for (const std::string& path : paths)
        if (!path.empty() && !IsSidecarType(path) && seen.insert(path).second && !Holds(path))
            wanted.push_back(&path);
    if (wanted.empty())
        return;
    OPEN_FOLDERS folders;
    std::vector<int> folderFds;
    folderFds.reserve(wanted.size());
    for (const std::string* pPath : wanted)
        folderFds.push_back(folders.FolderOf(*pPath));
    std::vector<HeaderPtr> headers(wanted.size());
    if (!m_pReaders)
        m_pReaders = std::make_unique<CClaimingThreads>(kReadHelpers);
    m_pReaders->Run(wanted.size(), kReadClaim, [&](size_t first, size_t last) {
        for (size_t n = first; n < last; ++n)
        {
            try
            {
                headers[n] = ReadInFolder(*wanted[n], folderFds[n], *settings);
            }
            catch (...)
            {
                // Left to the lookup, which reads it itself.
            }
        }
    });
    // Held as GetHeader's own read would hold them, but not counted as looked up: the look-up
    // that follows counts that.
    for (size_t n = 0; n < wanted.size(); ++n)
        if (headers[n])
        {
            ++m_statistics.nFilesReadFromDisk;
            AddNew(FolderFor(*wanted[n]), *wanted[n], std::move(headers[n]));
        }
}
