/*
 * Changes the header of a story file while other programs may be using it. The file is opened with
 * a few retries and checked to be still the one its path names, then header and body are read, the
 * caller's callback edits the header, and the new text replaces the file while the old one is
 * still held open. RewriteStoryHeader is the same path with a callback that cannot refuse.
 */
#include "shell/services/StoryHeaderRewrite.h"

#include "shell/services/StoryText.h"
#include "platform/WriteFileReplacing.h"
#include "core/CFileString.h"
#include "core/PathText.h"
#include "core/CTextFileHeader.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace
{

constexpr int kOpenTries = 3;
constexpr auto kOpenRetryDelay = std::chrono::milliseconds(10);
constexpr size_t kMaxErrorText = 200;

bool EndsWithNoCase(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && CompareNoCase(text.substr(text.size() - ending.size()), ending) == 0;
}

// The rest of the file from its position; false when a read stopped short of the end.
bool ReadRest(CFileString& file, std::string& rest)
{
    char block[8192];
    for (;;)
    {
        const unsigned n = file.Read(block, sizeof block);
        rest.append(block, n);
        // A short read means either the end or a failure, and the position compared with the
        // length tells which. A rest of exactly 8192 bytes takes a second read that gives 0.
        if (n < sizeof block)
            return static_cast<uint64_t>(file.GetReadPosition()) == file.GetLength();
    }
}

} // namespace

bool IsStoryTextPath(const std::string& path)
{
    // More than four characters, so a bare ".txt" does not count.
    return path.size() > 4 && (EndsWithNoCase(path, ".txt") || EndsWithNoCase(path, ".rpl"));
}

bool RewriteStoryHeader(const std::string& path, unsigned shareFlags,
                        const std::function<void(CTextFileHeader& header)>& change, const std::string& errorIntro,
                        const std::function<void(const std::string& text)>& message, timespec* pModified)
{
    const auto always = [&change](CTextFileHeader& header) {
        change(header);
        return true;
    };
    return RewriteStoryHeaderIf(path, shareFlags, always, errorIntro, message, pModified);
}

bool RewriteStoryHeaderIf(const std::string& path, unsigned shareFlags,
                          const std::function<bool(CTextFileHeader& header)>& change, const std::string& errorIntro,
                          const std::function<void(const std::string& text)>& message, timespec* pModified)
{
    struct stat original{};
    // A missing file ends here, silently and without the open retries.
    if (::stat(ResolvePath(path).c_str(), &original) != 0)
        return false;
    // Set before the open, so the caller gets the time even when a later step fails.
    if (pModified)
        *pModified = original.st_mtim;

    CFileString file;
    bool bOpen = false;
    for (int attempt = 0; attempt < kOpenTries && !bOpen; ++attempt)
    {
        // The pause comes only before the second and third tries, 20 ms at most in all.
        if (attempt > 0)
            std::this_thread::sleep_for(kOpenRetryDelay);
        bOpen = file.Open(path, CFile::modeReadWrite | shareFlags);
        // A file renamed over after the open (a rotation list another workstation advanced) is
        // opened again, or its old content would be written back over the new.
        if (bOpen && !DescriptorNamesPath(file.m_hFile, path))
        {
            file.Close();
            bOpen = false;
        }
    }
    if (!bOpen)
    {
        message(fmt::sprintf("Can't open %s\nIt may be in use by someone else.\nPlease try again later.", path));
        return false;
    }

    CTextFileHeader header;
    // Must come before ReadRest, which takes everything from the position where the header reader
    // stopped.
    header.ReadFromFile(file);
    std::string body;
    std::string error;
    bool bWritten = ReadRest(file, body);
    // A short read sets no error text of its own, so the general I/O error stands in, and the file
    // is not replaced by a shortened body.
    if (!bWritten)
        error = std::strerror(EIO);
    else if (!change(header))
    {
        file.Close();
        return false;
    }
    else
    {
        std::string text;
        header.CleanSlug();
        header.GetHeaderText(text, false);
        // Only the header gets its line feeds expanded; the body goes back as it was read. The
        // descriptor is still open here, so Close has to follow the replacement.
        bWritten = ReplaceHeldFile(file.m_hFile, path, ExpandLineFeeds(text) + body, &error);
    }
    file.Close();
    if (!bWritten)
    {
        message(fmt::sprintf("%s\n%s", errorIntro, error.substr(0, kMaxErrorText)));
        return false;
    }
    return true;
}
