#include "news/filelog/CFileLogFolder.h"

#include "core/DebugLog.h"
#include "core/TickCount.h"
#include "news/CTextFileHeader.h"
#include "platform/ArchiveAttribute.h"
#include "platform/DiskSpace.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <thread>

// The folder's directory index: one line per story with its name, time and header fields.

FileLogOwner FileLogOwner::Default()
{
    FileLogOwner owner;
    owner.Tick = &GetTickCount64Ms;
    owner.Sleep = [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    owner.DebugLog = &WriteDebugLog;
    return owner;
}

CFileLogFolder::CFileLogFolder(FileLogOwner owner) : m_owner(std::move(owner))
{
    m_FileIndex.SetClock(m_owner.Tick, m_owner.Sleep);
    m_FileIndex.SetMessageHandler([this](const std::string& text) {
        if (m_owner.Hooks.MessageBox)
            m_owner.Hooks.MessageBox(text);
    });
}

CFileLogFolder::~CFileLogFolder()
{
    m_bWindowIsClosing = true;
    m_bKillSearch = true;
    JoinSearches();
    while (m_nRundownLockCount > 0)
        UnLockRundown();
}

std::recursive_mutex& CFileLogFolder::RundownMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void CFileLogFolder::SetFolder(const std::string& folder)
{
    m_strFolder = folder;
    if (m_strFolder.empty() || m_strFolder.back() != '/')
        m_strFolder += '/';
}

void CFileLogFolder::Log(const std::string& text) const
{
    if (m_owner.DebugLog)
        m_owner.DebugLog(text);
}

bool CFileLogFolder::IsStoryName(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const char* kind : {".txt", ".rtf", ".rpl", ".htm", ".srp"})
        if (lower.find(kind) != std::string::npos)
            return true;
    return false;
}

// The stories of the folder in listing order, with their modification times; false when the
// folder cannot be listed, so that a passing failure never empties the shared index. Each story's
// status is read relative to the open folder: on a folder of thousands of stories, resolving the
// whole path again for every one costs more than the rest of a refresh.
bool CFileLogFolder::ListStories(std::vector<StoryEntry>& stories) const
{
    DIR* dir = ::opendir(m_strFolder.c_str());
    if (!dir)
        return false;
    for (;;)
    {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const std::string name = entry->d_name;
        struct stat st{};
        if (entry->d_type == DT_DIR || !IsStoryName(name) || ::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0 ||
            S_ISDIR(st.st_mode))
            continue;
        // Read-only as core's IsReadOnlyFile has it: the owner may not write.
        stories.push_back({name, static_cast<uint32_t>(st.st_mtime), (st.st_mode & S_IWUSR) == 0});
    }
    const bool listed = errno == 0;
    ::closedir(dir);
    return listed;
}

namespace
{

// A header value goes into one comma field: a comma or line break from another writer would shift
// the later fields or split the line.
std::string FieldText(std::string value)
{
    std::replace_if(value.begin(), value.end(), [](char c) { return c == ',' || c == '\r' || c == '\n'; }, ' ');
    return value;
}

std::string AttributeText(const std::string& path, const std::string& name, bool readOnly)
{
    bool archive = false;
    const bool hasArchive = GetArchiveAttribute(path, archive) && archive;
    std::string text = "    ";
    if (hasArchive)
        text[0] = 'A';
    if (readOnly)
        text[1] = 'R';
    // A dot file is what this file system hides; it has no system attribute.
    if (!name.empty() && name[0] == '.')
        text[2] = 'H';
    return text;
}

} // namespace

std::string CFileLogFolder::FormatIndexLine(const StoryEntry& story, const std::string& path, int& timeMs)
{
    CTextFileHeader header;
    header.Clear();
    if (!header.ReadFromPath(path, m_owner.Hooks.MessageBox))
        header.Clear();
    timeMs = ParseShowTime(header.Time.c_str());
    const std::string slug = header.Slug.empty() ? story.name : header.Slug;
    return fmt::sprintf("1,%s,%u,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s", story.name, story.time, FieldText(slug),
                        FieldText(header.Time), FieldText(header.Who), FieldText(header.Writer),
                        FieldText(header.Date), FieldText(header.Show), FieldText(header.Category),
                        FieldText(header.NextBroadcastFile), AttributeText(path, story.name, story.readOnly),
                        FieldText(header.Owner), FieldText(header.LastUsed), FieldText(header.TimesUsed));
}

void CFileLogFolder::SetFolderLength(int ms)
{
    m_nFolderLengthMs = ms;
    m_strFolderLength = fmt::sprintf("Show / Folder Length: %s/%02d:%02d:%02d", m_strShowLength, ms / 3600000,
                                     ms / 60000 % 60, ms / 1000 % 60);
}

void CFileLogFolder::RememberIndexStatus()
{
    struct stat st{};
    if (::stat((m_strFolder + kIndexName).c_str(), &st) != 0)
        return;
    m_IndexFileTime = static_cast<int64_t>(st.st_mtime);
    m_nIndexFileSize = static_cast<uint32_t>(st.st_size);
}

bool CFileLogFolder::UpdateFileIndex()
{
    std::lock_guard<std::recursive_mutex> guard(RundownMutex());
    Log("FileLog::OnButtonFilelogRefresh: Update Starting.");
    const auto finish = [this](bool result) {
        Log("FileLog::OnButtonFilelogRefresh: Update Ending.");
        return result;
    };
    m_FileIndex.SetFileName(m_strFolder + kIndexName);
    uint64_t freeBytes = 0;
    if (GetFreeDiskSpace(m_strFolder, freeBytes))
        m_strFreeSpace = fmt::sprintf("%dmb Free", static_cast<int64_t>(freeBytes / 1000000));
    if (!m_FileIndex.Load())
        return finish(false);

    std::vector<StoryEntry> stories;
    try
    {
        if (!ListStories(stories))
            return finish(false);
        m_FileIndex.ClearMarks();
        std::vector<const StoryEntry*> fresh;
        for (const StoryEntry& story : stories)
        {
            const std::string key = fmt::sprintf("1,%s,%u", story.name, story.time);
            if (char* line = m_FileIndex.Find(key.c_str()))
                CCommaDelimit::MarkLine(line);
            else
                fresh.push_back(&story);
        }

        // The folder length counts the stories whose headers this refresh read.
        int lengthMs = 0;
        SetFolderLength(0);
        for (const StoryEntry* story : fresh)
        {
            int storyMs = 0;
            const std::string line = FormatIndexLine(*story, m_strFolder + story->name, storyMs);
            m_FileIndex.AddLine(line.c_str());
            lengthMs += storyMs;
            SetFolderLength(lengthMs);
        }
        if (!fresh.empty() || m_FileIndex.FindFirstUnmarked() >= 0)
        {
            m_FileIndex.Sort();
            if (m_FileIndex.Save() && !m_FileIndex.Load())
                return finish(false);
        }
    }
    catch (const std::bad_alloc&)
    {
        return finish(false);
    }
    RememberIndexStatus();
    m_nSortColumn = 9;
    m_bSortAscending = false;
    return finish(true);
}
