/*
 * Loads and saves stories as bytes on disk, with the file and text helpers around that. Reading
 * takes the whole file first; if a header is present, the header parser then fills it in and shows
 * where the body starts. Writing assembles header and body in memory and swaps the result in by
 * rename. The functions that callers see resolve paths themselves, so they are given unresolved
 * ones. Line ends of the body are left to the caller in both directions.
 */
#include "news/notepad/NoteStoryFile.h"

#include "core/CFileString.h"
#include "core/DescriptorIo.h"
#include "platform/PathMap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The search resumes behind the inserted text, so a replacement that contains the searched text,
// such as "\r" to "\r\n", is not matched again and the loop ends. from must not be empty.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string SystemMessage(int nError)
{
    return std::strerror(nError);
}

bool ReadAll(const std::string& resolved, std::string& data, std::string& error)
{
    std::FILE* pFile = std::fopen(resolved.c_str(), "rb");
    if (!pFile)
    {
        error = SystemMessage(errno);
        return false;
    }
    char buffer[65536];
    size_t nRead = 0;
    data.clear();
    while ((nRead = std::fread(buffer, 1, sizeof buffer, pFile)) > 0)
        data.append(buffer, nRead);
    // fread returns 0 at the end as well as on an error, so ferror has to decide, before the
    // stream is closed.
    const bool bFailed = std::ferror(pFile) != 0;
    std::fclose(pFile);
    if (bFailed)
        error = SystemMessage(EIO);
    return !bFailed;
}

} // namespace

bool ReadNoteStory(const std::string& path, NOTE_STORY& story, std::string& error)
{
    const std::string resolved = ResolvePath(path);
    story = NOTE_STORY();
    std::string data;
    if (!ReadAll(resolved, data, error))
        return false;
    story.bHasHeader = CTextFileHeader::HasHeader(path);
    if (!story.bHasHeader)
    {
        story.body = std::move(data);
        return true;
    }
    CFileString file;
    if (!file.Open(resolved, CFile::modeRead | CFile::shareDenyNone))
    {
        error = SystemMessage(errno);
        return false;
    }
    // Parsing moves the read position past the header. The body is cut at that offset from the
    // bytes already read, and an offset outside them gives an empty body.
    story.header.ReadFromFile(file);
    const int64_t nBody = file.GetReadPosition();
    file.Close();
    story.body = nBody >= 0 && static_cast<size_t>(nBody) <= data.size() ? data.substr(static_cast<size_t>(nBody))
                                                                          : std::string();
    return true;
}

bool WriteNoteStory(const std::string& path, const CTextFileHeader* pHeader, bool bSuppressOwner,
                    const std::string& body, std::string& error)
{
    const std::string resolved = ResolvePath(path);
    // The rename below needs write access to the folder, not to the story, so the story's own
    // permission bits have to be checked here.
    if (IsWriteProtectedStory(path))
    {
        error = SystemMessage(EACCES);
        return false;
    }
    std::string data;
    if (pHeader)
    {
        pHeader->GetHeaderText(data, bSuppressOwner);
        data = ToFileLineEnds(data);
    }
    data += body;

    mode_t mode = 0666;
    struct stat status{};
    const bool bExists = ::stat(resolved.c_str(), &status) == 0;
    if (bExists)
        mode = status.st_mode & 07777;
    else
    {
        // The mask can only be read by setting it, so it is set to 0 and put back at once; 0666
        // with mask 022 gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    std::string temporary = resolved + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        error = SystemMessage(errno);
        return false;
    }
    // mkstemp creates the file as 0600, so the mode is set explicitly. The data is flushed before
    // the rename so that the story's name does not come to stand for unwritten contents, and errno
    // is kept before close can change it.
    bool bOk = ::fchmod(fd, mode) == 0 && WriteWhole(fd, data) && ::fsync(fd) == 0;
    int nError = errno;
    if (::close(fd) != 0 && bOk)
    {
        bOk = false;
        nError = errno;
    }
    if (bOk && ::rename(temporary.c_str(), resolved.c_str()) != 0)
    {
        bOk = false;
        nError = errno;
    }
    if (!bOk)
    {
        ::unlink(temporary.c_str());
        error = SystemMessage(nError);
    }
    return bOk;
}

bool IsWriteProtectedStory(const std::string& path)
{
    struct stat status{};
    if (::stat(ResolvePath(path).c_str(), &status) != 0)
        return false;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int64_t GetFileTime(const std::string& path)
{
    struct stat status{};
    if (path.empty() || ::stat(ResolvePath(path).c_str(), &status) != 0)
        return 0;
    return status.st_mtime;
}

timespec GetFileStamp(const std::string& path)
{
    struct stat status{};
    if (path.empty() || ::stat(ResolvePath(path).c_str(), &status) != 0)
        return {0, 0};
    return status.st_mtim;
}

void SetFileStamp(const std::string& path, const timespec& stamp)
{
    if (path.empty() || (stamp.tv_sec == 0 && stamp.tv_nsec == 0))
        return;
    const timespec times[2] = {{0, UTIME_OMIT}, stamp};
    ::utimensat(AT_FDCWD, ResolvePath(path).c_str(), times, 0);
}

bool FileExists(const std::string& path)
{
    struct stat status{};
    return !path.empty() && ::stat(ResolvePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool DeleteFileQuietly(const std::string& path)
{
    return !path.empty() && ::unlink(ResolvePath(path).c_str()) == 0;
}

bool CopyWholeFile(const std::string& from, const std::string& to, std::string& error)
{
    std::string data;
    // The source is read in full before the target is truncated, so an unreadable source leaves
    // the target alone.
    if (!ReadAll(ResolvePath(from), data, error))
        return false;
    const int fd = ::open(ResolvePath(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        error = SystemMessage(errno);
        return false;
    }
    const bool bOk = WriteWhole(fd, data);
    const int nError = errno;
    ::close(fd);
    if (!bOk)
        error = SystemMessage(nError);
    return bOk;
}

std::string ToFileLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A line feed that already follows a carriage return gets no second one, so mixed ends are
        // accepted: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string ToEditorLineEnds(const std::string& text)
{
    std::string out = text;
    ReplaceAll(out, "\r\n", "\n");
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size())
    {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Length of the sequence and the smallest code point it may carry (no overlong forms).
        size_t nLength = 1;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
            nLength = 2, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            nLength = 3, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            nLength = 4, minimum = 0x10000;
        else
            return false;
        if (i + nLength > bytes.size())
            return false;
        // Keeps the 5, 4 or 3 payload bits of the lead byte. For the bytes 0xC3 0xA9 this is 3,
        // and the loop makes it (3 << 6) | 0x29 = 0xE9.
        uint32_t code = lead & (0x7F >> nLength);
        for (size_t k = 1; k < nLength; ++k)
        {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms (0xC0 0x80 yields 0, below the minimum 0x80), values past the
        // Unicode range and UTF-16 surrogates.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += nLength;
    }
    return true;
}

std::string PrepareFormatToolText(const std::string& text)
{
    // The whole text at once, so that no blank line is missed where a block would end.
    std::string out = text;
    // The order matters: the second step turns each "\r\n" into "\r\n\n", which the third folds
    // back, so only lone returns gain a line feed. "a\rb" becomes "a\r\nb", and "a\r\n\r\nb"
    // becomes "a\r\n \r\nb".
    ReplaceAll(out, "\r\n\r\n", "\r\n \r\n");
    ReplaceAll(out, "\r", "\r\n");
    ReplaceAll(out, "\r\n\n", "\r\n");
    return out;
}
