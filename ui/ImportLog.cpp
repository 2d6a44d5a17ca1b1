/*
 * Appends text to a log under the user's folder, opening and closing the file on every call.
 * Opening is retried for a while; once open, the text is written a single time and the outcome is
 * final.
 */
#include "ui/ImportLog.h"

#include "core/PathText.h"
#include "platform/CFile.h"

#include <chrono>
#include <thread>

namespace
{
constexpr int kOpenAttempts = 101;
}

std::string ImportLogPath(const std::string& userFolder)
{
    // With no user folder the path is relative to the working directory.
    return (userFolder.empty() ? std::string() : AppendBackslash(userFolder)) + "temp/ImportLog.txt";
}

bool AppendImportLog(const std::string& userFolder, const std::string& text)
{
    const std::string path = ImportLogPath(userFolder);
    CFile file;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt)
    {
        // No wait before the first attempt, so a call that never succeeds sleeps 100 times, at
        // least 100 ms on the calling thread.
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // modeNoTruncate keeps the existing lines when modeCreate meets a file already there.
        if (!file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyNone))
            continue;
        try
        {
            file.SeekToEnd();
            file.Write(text.data(), static_cast<unsigned>(text.size()));
            file.Close();
            return true;
        }
        catch (const CFileException&)
        {
            // A log line that cannot be written is dropped, as by the program's other logs.
            file.Abort();
            // Still true: false is kept for a file that never opened.
            return true;
        }
    }
    return false;
}
