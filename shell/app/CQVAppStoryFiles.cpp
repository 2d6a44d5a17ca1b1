/*
 * Looks after story texts and confirmation logs on disk: it builds log paths, reads times and
 * owners, counts uses in a story's header and collects bracketed names. Direct system calls get
 * their path through ResolvePath first. Counting a use rewrites the file, then puts back the
 * modified time saved during the rewrite.
 */
#include "shell/app/CQVApp.h"

#include "shell/services/ConfirmLogNames.h"
#include "shell/services/StoryHeaderRewrite.h"
#include "shell/services/StoryText.h"
#include "core/CFileString.h"
#include "core/PathText.h"
#include "core/CTextFileHeader.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{

// The rest of the file from its position.
std::string ReadRest(CFileString& file)
{
    std::string rest;
    char block[8192];
    for (;;)
    {
        // A short block marks the end. A file of exactly 8192 bytes takes a second read, which
        // returns 0 and adds nothing.
        const unsigned n = file.Read(block, sizeof block);
        rest.append(block, n);
        if (n < sizeof block)
            return rest;
    }
}

void RestoreModifiedTime(const std::string& path, const timespec& modified)
{
    // The access time becomes now and only the modified time is put back. A failure is ignored,
    // leaving the time of the rewrite.
    const timespec times[2] = {{0, UTIME_NOW}, modified};
    ::utimensat(AT_FDCWD, ResolvePath(path).c_str(), times, 0);
}

} // namespace

std::string CQVAppServices::GetConfirmationLogPath(std::string& path, const CONFIRM_LOG_DECK& deck,
                                                   const std::string& nameText, bool bToday)
{
    CQVApp& app = App();
    // Yesterday is built from day minus 1 at noon. On the 1st that passes day 0, which CTime has
    // to carry back into the previous month.
    const CTime now = app.m_clock.Now();
    // Yesterday by the calendar, whatever the length of the day.
    const CTime day = bToday ? now : CTime(now.GetYear(), now.GetMonth(), now.GetDay() - 1, 12, 0, 0);
    path = ConfirmationLogName(app.m_stationConfig.szUserFolder, deck, nameText, m_bAllDecksConfirmLog, day);
    return path;
}

void CQVAppServices::GetFileModifiedTime(const std::string& path, CTime& time)
{
    // Set first, so a file that cannot be examined gives time 0 and not the caller's old value.
    time = CTime(0);
    struct stat status{};
    if (::stat(ResolvePath(path).c_str(), &status) == 0)
        time = CTime(status.st_mtime);
}

bool CQVAppServices::IncrementTimesUsed(const std::string& path)
{
    CQVApp& app = App();
    if (!IsStoryTextPath(path))
        return false;
    const CTime now = app.m_clock.Now();
    const auto count = [&now](CTextFileHeader& header) {
        const int timesUsed = std::atoi(header.TimesUsed.c_str()) + 1;
        // The count stays within three digits: 998 becomes 999, and 999 starts again at 0. Blank
        // or non-numeric text counts as 0 and so becomes 1.
        header.TimesUsed = std::to_string(timesUsed > 999 ? 0 : timesUsed);
        header.LastUsed = fmt::sprintf("%02d/%02d/%04d %02d:%02d", now.GetMonth(), now.GetDay(), now.GetYear(),
                                       now.GetHour(), now.GetMinute());
    };
    timespec modified{};
    if (!RewriteStoryHeader(path, CFile::shareExclusive, count, "File error trying to Increment TimesUsed.",
                            app.m_uiHooks.MessageBox, &modified))
        return false;
    // Keeps a counted use from looking like an edit of the story.
    RestoreModifiedTime(path, modified);
    return true;
}

std::string CQVAppServices::GetFileOwner(const std::string& path)
{
    CQVApp& app = App();
    CTextFileHeader header;
    header.ReadFromPath(path, app.m_uiHooks.MessageBox);
    return header.Owner;
}

void CQVAppServices::ExtractBracketedCueNames(const std::string& path, std::vector<std::string>& list)
{
    CFileString file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return;
    const std::string text = ReadRest(file);
    // The text is already in memory, so the file is released before the names are extracted. They
    // are added after the entries already in the list.
    file.Close();
    for (std::string& name : ExtractBracketedNames(text, App().m_strDefaultPlayPath))
        list.push_back(std::move(name));
}
