#include "news/filelog/CFileLogFolder.h"

#include "core/DebugLog.h"
#include "core/TickCount.h"
#include "core/CTextFileHeader.h"
#include "platform/ArchiveAttribute.h"
#include "platform/DiskSpace.h"
#include "platform/PathMap.h"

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

CFileLogFolder::CFileLogFolder(FileLogOwner owner) : m_owner(std::move(owner)), m_pFileIndex(NewIndex())
{
}

std::unique_ptr<CCommaDelimit> CFileLogFolder::NewIndex()
{
    auto index = std::make_unique<CCommaDelimit>();
    index->SetClock(m_owner.Tick, m_owner.Sleep);
    index->SetMessageHandler([this](const std::string& text) {
        if (m_owner.Hooks.MessageBox)
            m_owner.Hooks.MessageBox(text);
    });
    index->SetFileName(m_strFolder + kIndexName);
    return index;
}

// The lines a save writes, in their order: what the index file would hold after it.
std::unique_ptr<CCommaDelimit> CFileLogFolder::MarkedLinesOf(const CCommaDelimit& index)
{
    auto marked = NewIndex();
    std::string text;
    for (int i = 0; i < index.GetCount(); ++i)
    {
        const char* line = index.GetLine(i);
        if (line[0] != '1')
            continue;
        text.assign(line);
        text[0] = '0';
        marked->AddLine(text.c_str());
    }
    return marked;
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

// The folder as the file layer finds it: a path from the settings may use '\', a drive letter and
// another case.
void CFileLogFolder::SetFolder(const std::string& folder)
{
    StopSearches();
    m_strFolder = ResolvePath(folder);
    if (m_strFolder.empty() || m_strFolder.back() != '/')
        m_strFolder += '/';
}

void CFileLogFolder::Log(const std::string& text) const
{
    if (m_owner.DebugLog)
        m_owner.DebugLog(text);
}

bool CFileLogFolder::IsStoryName(std::string_view name)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', dot + 1))
    {
        if (name.size() - dot < 4)
            break;
        const char kind[3] = {lower(name[dot + 1]), lower(name[dot + 2]), lower(name[dot + 3])};
        for (const char* story : {"txt", "rtf", "rpl", "htm", "srp"})
            if (std::equal(kind, kind + 3, story))
                return true;
    }
    return false;
}

namespace
{

// A header value goes into one comma field: a comma or line break from another writer would shift
// the later fields or split the line.
void AppendField(std::string& line, const std::string& value)
{
    line += ',';
    const size_t at = line.size();
    line += value;
    std::replace_if(line.begin() + static_cast<std::ptrdiff_t>(at), line.end(),
                    [](char c) { return c == ',' || c == '\r' || c == '\n'; }, ' ');
}

// "A", "R", "H" and "S" or a blank each; a dot file is what this file system hides, and it has
// no system attribute.
std::string AttributeText(bool archive, bool readOnly, std::string_view name)
{
    std::string text = "    ";
    if (archive)
        text[0] = 'A';
    if (readOnly)
        text[1] = 'R';
    if (!name.empty() && name[0] == '.')
        text[2] = 'H';
    return text;
}

// The 15 fields of a story's index line, marked "1".
std::string IndexLine(std::string_view name, uint32_t time, const CTextFileHeader& header,
                      const std::string& attributes)
{
    std::string line = "1,";
    line += name;
    line += ',';
    line += std::to_string(time);
    AppendField(line, header.Slug.empty() ? std::string(name) : header.Slug);
    for (const std::string* value : {&header.Time, &header.Who, &header.Writer, &header.Date, &header.Show,
                                     &header.Category, &header.NextBroadcastFile})
        AppendField(line, *value);
    line += ',';
    line += attributes;
    for (const std::string* value : {&header.Owner, &header.LastUsed, &header.TimesUsed})
        AppendField(line, *value);
    return line;
}

} // namespace

// A story whose header could not be read in one go: the header reader's own tries and report.
std::string CFileLogFolder::FormatIndexLine(size_t story, int& timeMs)
{
    const std::string name = m_listing.Name(story);
    const std::string path = m_strFolder + name;
    CTextFileHeader header;
    if (!header.ReadFromPath(path, m_owner.Hooks.MessageBox))
        header.Clear();
    timeMs = ParseShowTime(header.Time.c_str());
    bool archive = false;
    const bool hasArchive = GetArchiveAttribute(path, archive) && archive;
    return IndexLine(name, m_listing.Time(story), header, AttributeText(hasArchive, m_listing.ReadOnly(story), name));
}

// The index lines of the stories that are new or changed since the index was written, in listing
// order. The headers are read on a few threads; a story they cannot read whole in one go is read
// here, where the header reader may report it.
void CFileLogFolder::ReadNewStories(const std::vector<size_t>& fresh, std::vector<NEW_LINE>& lines)
{
    lines.assign(fresh.size(), NEW_LINE{});
    const int folderFd = m_listing.FolderFd();
    ForEachSlice(fresh.size(), [&](size_t begin, size_t end) {
        CTextFileHeader header;
        for (size_t i = begin; i < end; ++i)
        {
            const size_t story = fresh[i];
            bool archive = false;
            struct stat status{};
            if (!ReadStoryHeaderAt(folderFd, m_listing.Name(story), header, archive, status) ||
                (!m_listing.HasStatus(story) && !m_listing.SetStatus(story, status)))
                continue;
            lines[i].timeMs = ParseShowTime(header.Time.c_str());
            lines[i].text = IndexLine(m_listing.NameView(story), m_listing.Time(story), header,
                                      AttributeText(archive, m_listing.ReadOnly(story), m_listing.NameView(story)));
            lines[i].read = true;
        }
    });
    for (size_t i = 0; i < fresh.size(); ++i)
    {
        if (lines[i].read)
            continue;
        // A story listed without its status that is gone or is a folder gets no line.
        if (m_listing.HasStatus(fresh[i]) || m_listing.ReadStatus(fresh[i]))
            lines[i].text = FormatIndexLine(fresh[i], lines[i].timeMs);
    }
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

// The new lines in the index's order, so that a folder without index lines needs no sort; a
// story that got no line is left out.
std::vector<size_t> CFileLogFolder::NewestFirst(const std::vector<size_t>& fresh, const std::vector<NEW_LINE>& lines) const
{
    std::vector<size_t> order;
    order.reserve(fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i)
        if (!lines[i].text.empty())
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const uint32_t timeA = m_listing.Time(fresh[a]);
        const uint32_t timeB = m_listing.Time(fresh[b]);
        if (timeA != timeB)
            return timeA > timeB;
        return m_listing.NameView(fresh[a]).substr(0, 256) < m_listing.NameView(fresh[b]).substr(0, 256);
    });
    return order;
}

bool CFileLogFolder::UpdateFileIndex()
{
    // The search threads walk the index lines; the refresh replaces them.
    StopSearches();
    std::lock_guard<std::recursive_mutex> guard(RundownMutex());
    Log("FileLog::OnButtonFilelogRefresh: Update Starting.");
    const auto finish = [this](bool result) {
        Log("FileLog::OnButtonFilelogRefresh: Update Ending.");
        return result;
    };
    QueryFreeSpace();
    // An index that stays held leaves the one in memory, and so the rows, as they were.
    std::unique_ptr<CCommaDelimit> index = NewIndex();
    if (!index->Load())
        return finish(false);

    bool bSaved = true;
    try
    {
        // Stories of a folder without index lines are all new: each one's status comes with its
        // header when it is opened.
        if (!m_listing.List(m_strFolder, index->GetCount() > 0))
            return finish(false);
        index->ClearMarks();
        // Unchanged stories are known by name and time; only the others have their headers read.
        const bool quickLookup = m_lookup.Build(*index);
        std::vector<size_t> fresh;
        for (size_t i = 0; i < m_listing.Count(); ++i)
        {
            const std::string_view name = m_listing.NameView(i);
            char* line = nullptr;
            if (quickLookup && name.find(',') == std::string_view::npos)
                line = m_lookup.Find(name, m_listing.Time(i));
            else
                line = index->Find(fmt::sprintf("1,%s,%u", m_listing.Name(i), m_listing.Time(i)).c_str());
            if (line)
                CCommaDelimit::MarkLine(line);
            else
                fresh.push_back(i);
        }

        // The folder length counts the stories whose headers this refresh read.
        std::vector<NEW_LINE> lines;
        ReadNewStories(fresh, lines);
        int lengthMs = 0;
        for (const size_t i : NewestFirst(fresh, lines))
        {
            index->AddLine(lines[i].text.c_str());
            lengthMs += lines[i].timeMs;
        }
        {
            std::lock_guard<std::mutex> rows(m_RowMutex);
            SetFolderLength(lengthMs);
        }
        if (!fresh.empty() || index->FindFirstUnmarked() >= 0)
        {
            index->Sort();
            // The saved file is read again so that line numbers follow it; when the save fails or
            // the file cannot be read again, the lines are those a save writes, so stale and
            // replaced lines never show.
            bSaved = index->Save();
            std::unique_ptr<CCommaDelimit> saved = bSaved ? NewIndex() : nullptr;
            if (saved && saved->Load())
                index = std::move(saved);
            else
                index = MarkedLinesOf(*index);
            if (!bSaved)
                Log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: The index %s could not be saved.", m_strFolder + kIndexName));
        }
    }
    catch (const std::bad_alloc&)
    {
        return finish(false);
    }
    {
        std::lock_guard<std::mutex> rows(m_RowMutex);
        m_pFileIndex = std::move(index);
        ++m_nIndexLoads;
    }
    if (bSaved)
        RememberIndexStatus();
    m_bIndexUnsaved = !bSaved;
    m_nSortColumn = 9;
    m_bSortAscending = false;
    if (m_bRundown)
        ReReadRundownOrder();
    return finish(true);
}
