#include "import/ImportReportFiles.h"

#include "core/files/CFTPFile.h"
#include "core/PathText.h"
#include "import/ImportLogSettings.h"

#include <fmt/printf.h>

#include <atomic>
#include <filesystem>

#include <unistd.h>

std::string UniqueTemporaryReportPath(const std::string& reportFileName)
{
    static std::atomic<unsigned> s_nCounter{0};
    std::string folder;
    CFTPFile::SplitPathParts(reportFileName, &folder, nullptr, nullptr);
    if (folder.empty() || ImportStartsWith(folder, "ftp:"))
        folder = std::filesystem::temp_directory_path().string();
    CFTPFile files;
    for (;;)
    {
        const std::string path = fmt::sprintf("%s/$$QVTempImportReport-%d-%u.txt", folder, static_cast<int>(::getpid()),
                                              s_nCounter++);
        if (!files.FileExists(path))
            return path;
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
