/*
 * Keeps one day's note as a text file whose open descriptor carries the share lock while it is
 * edited. Load creates missing folders, opens and reads the file, and sets the flags that Save
 * later consults; a note loaded for reading is closed again at once. Save writes only through the
 * descriptor Load left open, so an edit must begin with Load(path, true) and end with Save or
 * Close.
 */
#include "news/notepad/CPlannerDay.h"

#include "news/notepad/NotepadNames.h"
#include "platform/FileShare.h"
#include "platform/PathMap.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

void MakeFolders(const std::string& folder)
{
    std::string path = ResolvePath(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Starts at 1 to skip a leading slash: "/a/b" makes "/a" here and "/a/b" after the loop.
    for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at)
        ::mkdir(path.substr(0, at).c_str(), 0777);
    ::mkdir(path.c_str(), 0777);
}

bool ReadAll(int fd, std::string& text)
{
    text.clear();
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    while (true)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

CPlannerDay::~CPlannerDay()
{
    Close();
}

const char* CPlannerDay::MonthName(int nMonth)
{
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    return nMonth >= 1 && nMonth <= 12 ? kMonths[nMonth - 1] : "";
}

std::string CPlannerDay::RelativePath(int nKind, int nYear, int nMonth, int nDay, const std::string& userName)
{
    // Kind 2 on 7 March 2024 for user "a.b" gives "2024/March/2-07-a_b.txt".
    std::string path = fmt::format("{:04}/{}/{}-{:02}", nYear, MonthName(nMonth), nKind, nDay);
    if (nKind == 2)
        path += "-" + NotepadNames::SanitizeWebName(userName);
    return path + ".txt";
}

void CPlannerDay::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Resetting to -1 lets Close run again, as it does from Load, Save and the destructor, without
    // closing a descriptor number that has since been reused.
    m_fd = -1;
    m_bEditing = false;
}

CPlannerDay::LOADED CPlannerDay::Load(const std::string& path, bool bEdit)
{
    Close();
    m_strPath = path;
    MakeFolders(NotepadNames::FolderOf(path));
    LOADED loaded;
    const std::string resolved = ResolvePath(path);
    m_fd = OpenShared(resolved, O_RDWR | O_CREAT, bEdit ? FileShare::DenyWrite : FileShare::Exclusive);
    loaded.bReadOnly = !bEdit;
    if (m_fd < 0)
    {
        loaded.bReadOnly = true;
        if (errno == kSharingViolation)
        {
            loaded.bInUse = true;
            // A holder that only denies writing still admits this read; the file error is raised
            // when it fails as well.
            m_fd = OpenShared(resolved, O_RDONLY, FileShare::DenyNone);
            loaded.bFileError = m_fd < 0;
        }
        else
            loaded.bFileError = true;
    }
    // A note that cannot be read counts as unreadable, never as empty: an empty note is deleted
    // on the next save.
    if (!loaded.bFileError && !ReadAll(m_fd, loaded.text))
    {
        loaded.text.clear();
        loaded.bReadOnly = true;
        loaded.bFileError = true;
    }
    m_bReadOnly = loaded.bReadOnly;
    m_bFileError = loaded.bFileError;
    if (m_bReadOnly)
        Close();
    else
        m_bEditing = bEdit;
    return loaded;
}

bool CPlannerDay::Save(const std::string& text, bool bModified)
{
    if (m_bFileError || m_bReadOnly || m_strPath.empty())
    {
        Close();
        return true;
    }
    bool bWritten = true;
    if (bModified && m_bEditing && m_fd >= 0)
    {
        size_t done = 0;
        ::lseek(m_fd, 0, SEEK_SET);
        while (bWritten && done < text.size())
        {
            const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
            bWritten = n > 0;
            done += n > 0 ? static_cast<size_t>(n) : 0;
        }
        // Cuts off the tail of a longer old text: saving 3 bytes over 10 would otherwise leave 7
        // old ones behind.
        bWritten = bWritten && ::ftruncate(m_fd, static_cast<off_t>(text.size())) == 0;
    }
    // A failed write keeps the note open for writing, so the text can be saved again.
    if (!bWritten)
        return false;
    Close();
    // Tested even when nothing was modified, so the empty file that Load created for an untouched
    // day does not stay behind.
    if (text.empty())
    {
        ::unlink(ResolvePath(m_strPath).c_str());
        std::string folder = ResolvePath(NotepadNames::FolderOf(m_strPath));
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        ::rmdir(folder.c_str());
    }
    // Until the next load the note is shown for reading.
    m_bReadOnly = true;
    return true;
}
