#include "news/filelog/StoryScan.h"

#include "core/CCommaDelimit.h"
#include "core/CTextFileHeader.h"
#include "news/filelog/CFileLogFolder.h"
#include "platform/ArchiveAttribute.h"
#include "platform/FileShare.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// Below this many items the threads cost more than they save.
constexpr size_t kSliceMinimum = 256;
constexpr unsigned kMostThreads = 4;
// One read takes a story's header; longer headers go to the full reader.
constexpr size_t kHeaderChunk = 16384;
constexpr size_t kNameCompareLength = 256;
constexpr size_t kDateTimeLength = 19;

unsigned ThreadCount(size_t count)
{
    if (count < kSliceMinimum)
        return 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<size_t>({cores, kMostThreads, count / (kSliceMinimum / 2)}));
}

} // namespace

// A slice whose thread cannot be started runs here; the first failure of any slice reaches the
// caller once every slice has ended.
void ForEachSlice(size_t count, const std::function<void(size_t begin, size_t end)>& work)
{
    const unsigned threads = ThreadCount(count);
    const size_t slice = (count + threads - 1) / std::max(1u, threads);
    std::vector<std::exception_ptr> failures(threads);
    const auto run = [&](unsigned t) {
        const size_t begin = std::min(count, t * slice);
        try
        {
            work(begin, std::min(count, begin + slice));
        }
        catch (...)
        {
            failures[t] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads);
    for (unsigned t = 1; t < threads; ++t)
    {
        try
        {
            helpers.emplace_back(run, t);
        }
        catch (const std::system_error&)
        {
            run(t);
        }
    }
    run(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

// --- the listing ---

CStoryListing::~CStoryListing()
{
    Close();
}

void CStoryListing::Close()
{
    if (m_dir)
        ::closedir(static_cast<DIR*>(m_dir));
    m_dir = nullptr;
}

int CStoryListing::FolderFd() const
{
    return m_dir ? ::dirfd(static_cast<DIR*>(m_dir)) : -1;
}

bool CStoryListing::SetStatus(size_t i, const struct stat& status)
{
    STORY& story = m_stories[i];
    story.hasStatus = !S_ISDIR(status.st_mode);
    story.time = static_cast<uint32_t>(status.st_mtime);
    story.readOnly = (status.st_mode & S_IWUSR) == 0;
    return story.hasStatus;
}

bool CStoryListing::ReadStatus(size_t i)
{
    struct stat st{};
    const int fd = FolderFd();
    if (fd < 0 || ::fstatat(fd, Name(i), &st, 0) != 0)
        return m_stories[i].hasStatus = false;
    return SetStatus(i, st);
}

bool CStoryListing::List(const std::string& folder, bool bStatus)
{
    Close();
    m_names.clear();
    m_stories.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    m_dir = dir;
    for (;;)
    {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        if (entry->d_type == DT_DIR || !CFileLogFolder::IsStoryName(entry->d_name))
            continue;
        STORY story;
        story.nameOffset = static_cast<uint32_t>(m_names.size());
        story.nameLength = static_cast<uint32_t>(std::strlen(entry->d_name));
        m_names.append(entry->d_name, story.nameLength + 1);
        m_stories.push_back(story);
    }
    if (errno != 0 || !bStatus)
        return errno == 0;

    // Each status is read relative to the open folder: resolving the whole path again for every
    // story would cost more than the rest of the refresh.
    ForEachSlice(m_stories.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            ReadStatus(i);
    });
    m_stories.erase(std::remove_if(m_stories.begin(), m_stories.end(), [](const STORY& s) { return !s.hasStatus; }),
                    m_stories.end());
    return true;
}

// --- the index lookup ---

namespace
{

// Field 2 (the name) and field 3 (the time) of an index line; false when the time is not a plain
// number, or has the length of the date form.
bool ReadLineKey(char* line, std::string_view& name, uint32_t& time)
{
    name = {};
    time = 0;
    const char* first = std::strchr(line, ',');
    if (!first)
        return true;
    const char* second = std::strchr(first + 1, ',');
    if (!second)
    {
        name = std::string_view(first + 1);
        return true;
    }
    name = std::string_view(first + 1, static_cast<size_t>(second - first - 1));
    const char* digit = second + 1;
    for (; *digit >= '0' && *digit <= '9'; ++digit)
        time = time * 10 + static_cast<uint32_t>(*digit - '0');
    return (*digit == ',' || *digit == '\0') && static_cast<size_t>(digit - second - 1) != kDateTimeLength;
}

// The index order: newest first, then by name over its first 256 characters.
int CompareKey(uint32_t timeA, std::string_view nameA, uint32_t timeB, std::string_view nameB)
{
    if (timeA != timeB)
        return timeA > timeB ? -1 : 1;
    nameA = nameA.substr(0, kNameCompareLength);
    nameB = nameB.substr(0, kNameCompareLength);
    const int order = nameA.compare(nameB);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace

bool CIndexLookup::Build(const CCommaDelimit& index)
{
    const int count = index.GetCount();
    m_keys.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        KEY& key = m_keys[static_cast<size_t>(i)];
        key.line = index.GetLine(i);
        if (!ReadLineKey(key.line, key.name, key.time))
        {
            m_keys.clear();
            return false;
        }
    }
    return true;
}

char* CIndexLookup::Find(std::string_view name, uint32_t time) const
{
    const auto found = std::lower_bound(m_keys.begin(), m_keys.end(), 0, [&](const KEY& key, int) {
        return CompareKey(key.time, key.name, time, name) < 0;
    });
    if (found == m_keys.end() || CompareKey(found->time, found->name, time, name) != 0)
        return nullptr;
    return found->line;
}

// --- the quick header read ---

HeaderBytes ParseHeaderBytes(const char* data, size_t size, bool whole, CTextFileHeader& header)
{
    header.Clear();
    if (size < CTextFileHeader::kHeaderStart)
        return whole ? HeaderBytes::NoHeader : HeaderBytes::Incomplete;
    if (std::memcmp(data, CTextFileHeader::kMagic, CTextFileHeader::kMagicLength) != 0)
        return HeaderBytes::NoHeader;
    size_t at = CTextFileHeader::kHeaderStart;
    std::string tag;
    std::string value;
    for (;;)
    {
        // A tag line begins "FILE", four letters and a colon.
        if (size - at < 9)
            return whole ? HeaderBytes::Header : HeaderBytes::Incomplete;
        const char* head = data + at;
        if (std::memcmp(head, "FILE", 4) != 0 || head[8] != ':')
            return HeaderBytes::Header;
        tag.assign(head + 4, 4);
        at += 9;
        const auto* lineFeed = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
        if (!lineFeed && !whole)
            return HeaderBytes::Incomplete;
        // The value runs to the line feed, without one carriage return before it, or to the end of
        // the file; then up to two more carriage returns go.
        size_t length = lineFeed ? static_cast<size_t>(lineFeed - (data + at)) : size - at;
        value.assign(data + at, length);
        at = lineFeed ? at + length + 1 : size;
        if (lineFeed && !value.empty() && value.back() == '\r')
            value.pop_back();
        for (int i = 0; i < 2 && !value.empty() && value.back() == '\r'; ++i)
            value.pop_back();
        header.ParseTag(tag, value);
    }
}

bool ReadStoryHeaderAt(int folderFd, const char* name, CTextFileHeader& header, bool& archive, struct stat& st)
{
    const int fd = OpenSharedAt(folderFd, name, O_RDONLY, FileShare::DenyNone, &st);
    if (fd < 0)
        return false;
    char buffer[kHeaderChunk];
    ssize_t got = 0;
    do
        got = ::read(fd, buffer, sizeof buffer);
    while (got < 0 && errno == EINTR);
    bool read = false;
    if (got >= 0)
    {
        // A read short of the file's length is no end of file: that file goes to the full reader.
        const auto bytes = static_cast<size_t>(got);
        const bool whole = static_cast<off_t>(bytes) == st.st_size;
        if (whole || bytes == sizeof buffer)
            read = ParseHeaderBytes(buffer, bytes, whole, header) != HeaderBytes::Incomplete;
    }
    if (read)
        GetArchiveAttributeOf(fd, st, archive);
    ::close(fd);
    return read;
}
