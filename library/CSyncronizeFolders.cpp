/*
 * Compares the ".wav" files of two folders on a worker thread and queues those to be copied,
 * without copying anything itself. Start stores the folder pair and launches Run, which checks
 * both folders, sorts the source names and decides on each file by its modification time. Copies
 * and messages gather in two lists under m_mutex, and the Take methods empty them for the caller.
 * LoadSyncFolders stands apart from a run: it reads the folder pairs from a list file.
 */
#include "library/CSyncronizeFolders.h"

#include "core/PathText.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fnmatch.h>
#include <fstream>
#include <sys/stat.h>
#include <utility>

namespace
{
std::string Trim(const std::string& text)
{
    // Only spaces count as blanks; tabs stay. A text of spaces alone has no first character to
    // keep and gives an empty string.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Blanks at both ends go, then one trailing backslash with the blanks before it.
std::string CleanFolder(const std::string& folder)
{
    std::string clean = Trim(folder);
    if (!clean.empty() && (clean.back() == '\\' || clean.back() == '/'))
        clean = Trim(clean.substr(0, clean.size() - 1));
    return clean;
}

bool StatOf(const std::string& path, struct stat& st)
{
    return ::stat(ResolvePath(path).c_str(), &st) == 0;
}

bool IsEarlier(const struct timespec& a, const struct timespec& b)
{
    // Nanoseconds decide only within the same second. Equal times are not earlier, so a
    // destination as old as its source counts as up to date.
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}
} // namespace

CSyncronizeFolders::CSyncronizeFolders(const std::string& userFolder, bool bLogging) : m_bLogging(bLogging)
{
    const std::string folder = AppendBackslash(userFolder);
    ::mkdir(ResolvePath(folder + "temp").c_str(), 0777);
    m_strLogPath = folder + kLogName;
    std::remove(ResolvePath(m_strLogPath).c_str());
}

CSyncronizeFolders::~CSyncronizeFolders()
{
    // The worker reaches the members through this, so it must end before they are destroyed.
    if (m_worker.joinable())
        m_worker.join();
}

std::string CSyncronizeFolders::NextField(const std::string& text, char separator, size_t& position)
{
    // A line with too few fields yields empty strings from here on, so callers need not count
    // separators.
    if (position >= text.size())
    {
        position = text.size();
        return std::string();
    }
    const size_t end = text.find(separator, position);
    std::string field = text.substr(position, end == std::string::npos ? std::string::npos : end - position);
    // With "A;;C" the calls return "A" (position 2), "" (position 3) and "C" (position 4, the
    // end).
    position = end == std::string::npos ? text.size() : end + 1;
    return field;
}

std::vector<SYNC_FOLDER_ENTRY> CSyncronizeFolders::LoadSyncFolders(const std::string& listPath)
{
    std::vector<SYNC_FOLDER_ENTRY> entries;
    std::ifstream file(ResolvePath(listPath), std::ios::binary);
    for (std::string line; file && std::getline(file, line);)
    {
        // The file is read in binary mode, so the carriage return of a CR LF line end would
        // otherwise stay in the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t position = 0;
        SYNC_FOLDER_ENTRY entry;
        entry.strTitle = NextField(line, ';', position);
        entry.strSource = NextField(line, ';', position);
        entry.strFromText = NextField(line, ';', position);
        entry.strDestination = NextField(line, ';', position);
        // Both fallbacks come before the cleaning, so the shown text keeps the folder as written:
        // "Jingles;D:\In\;;E:\Out\" shows "E:\Out\" but has the destination "E:\Out".
        if (entry.strTitle.empty())
            entry.strTitle = entry.strSource;
        if (entry.strFromText.empty())
            entry.strFromText = entry.strDestination;
        entry.strSource = CleanFolder(entry.strSource);
        entry.strDestination = CleanFolder(entry.strDestination);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void CSyncronizeFolders::Start(const std::string& source, const std::string& destination)
{
    // A call during a run is ignored, and the pair given is dropped.
    if (m_bRunning)
        return;
    // A finished thread stays joinable until joined. After this no worker is reading the two
    // folder strings changed below.
    if (m_worker.joinable())
        m_worker.join();
    m_strSource = source;
    m_strDestination = destination;
    // Set before the thread exists, so IsRunning is already true when Start returns; the worker
    // clears it after Run, when the lists are complete.
    m_bRunning = true;
    m_worker = std::jthread([this] {
        Run();
        m_bRunning = false;
    });
}

bool CSyncronizeFolders::CheckFolders(std::string& error) const
{
    struct stat st{};
    // The source is tested first, so when both folders are missing only the source is reported.
    if (!StatOf(m_strSource, st) || !S_ISDIR(st.st_mode))
    {
        error = fmt::sprintf("Source Directory doesn't exist: %s", m_strSource);
        return false;
    }
    if (!StatOf(m_strDestination, st) || !S_ISDIR(st.st_mode))
    {
        error = fmt::sprintf("Dest Directory doesn't exist: %s", m_strDestination);
        return false;
    }
    return true;
}

void CSyncronizeFolders::Run()
{
    std::string error;
    if (!CheckFolders(error))
    {
        PostMessage(error);
        return;
    }
    std::vector<std::string> names;
    if (DIR* pDir = ::opendir(ResolvePath(m_strSource).c_str()))
    {
        while (const dirent* pEntry = ::readdir(pDir))
            if (::fnmatch("*.wav", pEntry->d_name, FNM_CASEFOLD) == 0)
                names.emplace_back(pEntry->d_name);
        ::closedir(pDir);
    }
    // readdir gives names in no fixed order; sorting makes the log and the copy list repeatable.
    // The order is by byte, so "B.wav" comes before "a.wav".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string source = fmt::sprintf("%s/%s", m_strSource, name);
        const std::string destination = fmt::sprintf("%s/%s", m_strDestination, name);
        struct stat from{}, to{};
        // Skips a folder whose name ends in ".wav" and a file that vanished since the listing.
        if (!StatOf(source, from) || !S_ISREG(from.st_mode))
            continue;
        const SYNC_COPY copy{source, destination, static_cast<uint64_t>(from.st_size)};
        if (!StatOf(destination, to))
        {
            Log(fmt::sprintf("Dest not present will copy: %s -> %s\n\r", source, destination));
        }
        else if (IsEarlier(to.st_mtim, from.st_mtim))
        {
            Log(fmt::sprintf("Source newer will copy: %s -> %s\n\r", source, destination));
        }
        else
        {
            // Files with equal times end up here as well, not just older sources.
            Log(fmt::sprintf("Source older will NOT copy: %s -> %s\n\r", source, destination));
            continue;
        }
        // Taken only after the logging: Log can call PostMessage, which locks the same
        // non-recursive mutex and would deadlock if it were already held.
        std::lock_guard lock(m_mutex);
        m_copies.push_back(copy);
    }
}

void CSyncronizeFolders::Log(const std::string& text)
{
    if (!m_bLogging)
        return;
    // Opened to append and closed again on each call, so earlier lines are kept and each entry is
    // handed to the system at once.
    std::ofstream file(ResolvePath(m_strLogPath), std::ios::binary | std::ios::app);
    if (file && file.write(text.data(), static_cast<std::streamsize>(text.size())))
        return;
    // Told once; the run goes on.
    if (!std::exchange(m_bLogFailed, true))
        PostMessage("Could not open log file");
}

std::vector<SYNC_COPY> CSyncronizeFolders::TakeCopies()
{
    std::lock_guard lock(m_mutex);
    // The exchange leaves an empty list behind, so each copy is handed out once, even if the
    // caller asks during a run.
    return std::exchange(m_copies, {});
}

std::vector<std::string> CSyncronizeFolders::TakeMessages()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_messages, {});
}

void CSyncronizeFolders::PostMessage(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_messages.push_back(text);
}
