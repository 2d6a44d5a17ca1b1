/*
 * Keeps folders and small log files from growing without limit. One function walks a folder and
 * removes files by age; the other appends a line and first starts the file afresh when it is too
 * large. Both remove files through CFTPFile.
 */
#include "core/FileMaintenance.h"

#include "core/files/CFTPFile.h"
#include "core/TickCount.h"
#include "platform/CFileFind.h"

#include <fmt/printf.h>

void DeleteFilesOlderThan(const std::string& folder, int days, const CTime& now)
{
    std::string pattern = folder;
    if (pattern.empty() || (pattern.back() != '/' && pattern.back() != '\\'))
        pattern += '/';
    pattern += "*.*";
    CFileFind find;
    CFTPFile files;
    bool bMore = find.FindFile(pattern);
    while (bMore)
    {
        // The result tells whether another entry follows the one just fetched, so the body still
        // handles the last entry after bMore turns false.
        bMore = find.FindNextFile();
        if (find.IsDots() || find.IsDirectory())
            continue;
        // The division drops part days: with days at 7, a file aged 7 days and 23 hours stays, and
        // one aged 8 full days goes.
        const int64_t ageDays = (now - find.GetCreationTime()) / 86400;
        if (ageDays > days)
            files.Remove(find.GetFilePath());
    }
}

void AppendTimestampedLine(bool bEnabled, const std::string& path, const std::string& text, bool bTimeStamp,
                           uint64_t maxSize)
{
    if (!bEnabled)
        return;
    std::string line = text;
    if (bTimeStamp)
    {
        const CTime now = CTime::GetCurrentTime();
        line = fmt::sprintf("%02d/%02d/%04d %02d:%02d:%02d %d %s", now.GetMonth(), now.GetDay(), now.GetYear(),
                            now.GetHour(), now.GetMinute(), now.GetSecond(), GetTickCount64Ms(), text);
    }
    if (line.empty() || line.back() != '\n')
        line += '\n';

    CFTPFile file;
    if (!file.Open(path, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::typeText))
        return;
    // Stays 0 when the length cannot be read, so the line is then appended and the file is not
    // removed.
    uint64_t length = 0;
    try
    {
        length = file.GetLength();
    }
    catch (const CFileException&)
    {
    }
    // Tested before the append: with maxSize 1000, a file of 1000 bytes still gets the line and
    // ends up larger.
    if (length > maxSize)
    {
        file.Close();
        file.Remove(path);
        if (!file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::typeText))
            return;
    }
    file.SeekToEnd();
    file.WriteString(line);
    file.Close();
}
