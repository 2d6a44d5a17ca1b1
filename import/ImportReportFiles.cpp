#include "import/ImportReportFiles.h"

#include "core/files/CFTPFile.h"
#include "core/PathText.h"
#include "import/ImportLogSettings.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>

#include <unistd.h>

std::string UniqueTemporaryReportPath(const std::string& reportFileName)
{
    static std::atomic<unsigned> s_nCounter{0};
    std::string folder;
    CFTPFile::SplitPathParts(reportFileName, &folder, nullptr, nullptr);
    if (folder.empty() || ImportStartsWith(folder, "ftp:"))
        folder = std::filesystem::temp_directory_path().string();
    // The name is taken by creating the file: one call, and no folder search for the same name
    // in another letter case (the folder may be a large shared one).
    const std::string resolvedFolder = ResolvePath(folder);
    for (;;)
    {
        const std::string name = fmt::sprintf("/$$QVTempImportReport-%d-%u.txt", static_cast<int>(::getpid()),
                                              s_nCounter++);
        const int fd = ::open((resolvedFolder + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        // Any other failure is the writer's to report.
        if (fd >= 0 || errno != EEXIST)
            return folder + name;
    }
}

bool ChooseImportLogFile(const IMPORT_LOG_CHOOSER& choose, const std::string& title, const std::string& lastPath,
                         std::string& path)
{
    std::string folder, extension;
    CFTPFile::SplitPathParts(lastPath, &folder, nullptr, &extension);
    std::string chosen = extension.empty() ? std::string() : "*." + extension;
    if (!choose ||
        !choose(title, "Log Files (*.log, *.txt)|*.log;*.txt|All Files (*.*)|*.*||",
                folder.empty() ? folder : AppendBackslash(folder), chosen) ||
        chosen.empty())
        return false;
    path = chosen;
    return true;
}
