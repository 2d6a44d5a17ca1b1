/*
 * Takes a file for exclusive use, retrying while another writer holds it, then writes the pieces
 * at its end and closes it. The exclusive open is what keeps writers apart, so seeking to the end
 * and writing must both happen while it lasts.
 */
#include "core/ExclusiveAppend.h"

#include "platform/CFile.h"
#include "platform/FileShare.h"

#include <chrono>
#include <thread>

namespace
{
bool IsBusy(const CFileException& error)
{
    return error.m_lOsError == kSharingViolation || error.m_cause == CFileException::sharingViolation ||
           error.m_cause == CFileException::lockViolation;
}
} // namespace

bool AppendToExclusiveFile(const std::string& path, std::initializer_list<std::string_view> pieces,
                           int busyLimitMs)
{
    const auto began = std::chrono::steady_clock::now();
    CFile file;
    for (;;)
    {
        CFileException error;
        if (file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive,
                      &error))
            break;
        // Checked after a failed attempt, so even a limit of 0 tries the open once.
        const auto waited = std::chrono::steady_clock::now() - began;
        if (!IsBusy(error) || waited >= std::chrono::milliseconds(busyLimitMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    try
    {
        file.SeekToEnd();
        for (std::string_view piece : pieces)
            file.Write(piece.data(), static_cast<unsigned>(piece.size()));
        file.Close();
        return true;
    }
    catch (const CFileException&)
    {
        // Pieces written before the failure are not taken back, so false can still mean a longer
        // file.
        file.Abort();
        return false;
    }
}
