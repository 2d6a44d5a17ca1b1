// Time-stamped copies of the account file before changes to many accounts.
#include "sales/CSalesUtility.h"

#include "platform/DiskSpace.h"
#include "platform/LocalFileCopy.h"
#include "platform/PathMap.h"
#include "sales/SalesApplication.h"
#include "sales/SalesFiles.h"

#include <fmt/printf.h>

#include <cctype>
#include <chrono>
#include <filesystem>

namespace
{

// Decimal megabytes, in bytes; exactly this much free space still brings the message.
constexpr uint64_t kBackupFreeSpace = 250'000'000;
constexpr const char* kLowSpace = "You need more than 250meg of hard drive\nspace to backup the sales database\n"
                                  "See your System Administrator for assistance";

// "$sales.MM-DD-YY.HH-MM-SS.bak" in any letter case: the only files the pruning may delete, since
// the backup folder may be shared with other files.
bool IsSalesBackupName(const std::string& name)
{
    // "#" stands for one digit. "$Sales.03-05-24.14-07-09.BAK" matches, and so does
    // "$sales.99-99-99.99-99-99.bak", as the ranges of the numbers are not checked.
    const std::string form = "$sales.##-##-##.##-##-##.bak";
    // Equal lengths also keep the index into the form valid in the loop.
    if (name.size() != form.size())
        return false;
    for (size_t i = 0; i < form.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (form[i] == '#' ? !std::isdigit(c) : std::tolower(c) != form[i])
            return false;
    }
    return true;
}

std::string LocalText(std::time_t t, const char* format)
{
    std::tm local{};
    localtime_r(&t, &local);
    // Room for 31 characters and the ending zero; the two formats used below need 8 each.
    char text[32] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

} // namespace

int CSalesUtility::BackupSalesDatabase()
{
    // Read once, so that the date and time in the name belong to the same moment even around
    // midnight.
    const std::time_t now = Now();
    const std::string& folder = m_settings.strBackupFolder;
    MakeFolder(folder);
    // Nothing is put between folder and name, so both folder settings must end with their
    // separator.
    const std::string backup =
        fmt::sprintf("%s$sales.%s.%s.bak", folder, LocalText(now, "%m-%d-%y"), LocalText(now, "%H-%M-%S"));
    const std::string source = fmt::sprintf("%s$sales.dat", m_settings.strSalesDataFolder);
    // Pruning comes before the measurement, so space freed by old backups counts.
    PruneBackups(folder);
    uint64_t freeBytes = 0;
    const bool bKnown = m_app.freeSpace ? m_app.freeSpace(folder, freeBytes) : GetFreeDiskSpace(folder, freeBytes);
    // An unknown amount of free space brings no message, and a low one only warns: the copy is
    // tried either way and decides the result.
    if (bKnown && freeBytes <= kBackupFreeSpace)
        ShowMessage(kLowSpace);
    return CopyLocalFile(source, backup, true) ? 1 : 0;
}

void CSalesUtility::PruneBackups(const std::string& folder)
{
    namespace fs = std::filesystem;
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    // A folder that cannot be opened sets the error and gives an empty loop instead of an
    // exception.
    for (const auto& item : fs::directory_iterator(ResolvePath(folder), error))
    {
        if (!item.is_regular_file(error) || !IsSalesBackupName(item.path().filename().string()))
            continue;
        const auto written = item.last_write_time(error);
        if (error)
            continue;
        // Whole days, rounded down: with a limit of 30, a file 29 days and 23 hours old stays. The
        // age comes from the last write, not from the date in the name.
        const auto days = std::chrono::duration_cast<std::chrono::seconds>(now - written).count() / 86400;
        if (days >= m_settings.nBackupDelThreshold)
            fs::remove(item.path(), error);
    }
}
