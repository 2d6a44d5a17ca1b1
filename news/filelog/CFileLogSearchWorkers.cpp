/*
 * Runs the quick search and the stored search on worker threads and fills the folder's rows with
 * the numbers of the index lines that match. StartSearch and StartStoredSearch hand their work to
 * StartWorker; a search empties the row lists, walks the index, adds matches through AppendRow and
 * ends with SortRows. The row lists and the length and free-space texts are changed under
 * m_RowMutex, and m_bKillSearch asks a running loop to stop. The workers use this object through
 * its pointer, so they must be joined before it is destroyed.
 */
#include "news/filelog/CFileLogFolder.h"

#include "core/CCommaParse.h"
#include "core/CScorecard.h"
#include "platform/DiskSpace.h"
#include "platform/FileShare.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <unistd.h>

// The search threads that fill a folder's rows from its index lines, and the rows' sort.

namespace
{

// Only A to Z are changed, so the result does not depend on the locale and the length stays the
// same.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Lower(a) == Lower(b);
}

// The fields of an index line, cut to the length given.
std::vector<std::string> SplitFields(const char* line, size_t limit)
{
    // The parser is given a writable buffer, so it works on a copy and the index line stays as it
    // is.
    std::string copy(line, ::strnlen(line, limit));
    CCommaParse parse(copy.data());
    std::vector<std::string> fields;
    const int count = parse.CountFields() + 1;
    for (int i = 0; i < count; ++i)
        fields.emplace_back(parse.NextField());
    return fields;
}

// Fields are numbered from 1. A number past the end gives an empty text, so a short index line
// needs no check by the caller. The reference points into the vector and must not outlive it.
const std::string& Field(const std::vector<std::string>& fields, size_t number)
{
    static const std::string empty;
    return number >= 1 && number <= fields.size() ? fields[number - 1] : empty;
}

// Reads at most count digits and stops at the first other character, so "7/" with a count of 2
// gives 7. No digit at all gives 0.
int Number(const std::string& text, size_t at, size_t count)
{
    int value = 0;
    for (size_t i = at; i < at + count && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    // A negative value lets mktime decide whether daylight saving time applies on that date.
    when.tm_isdst = -1;
    return std::mktime(&when);
}

// Reads fixed positions of "MM/DD/YYYY HH:MM:SS". "03/15/2024 14:30" has 16 characters, so hour 14
// and minute 30 are read and the seconds stay 0. Text under 7 characters counts as the start of
// 1980 and so sorts among the oldest.
std::time_t SortDateTime(const std::string& text)
{
    int month = 1, day = 1, year = 1980, hour = 0, minute = 0, second = 0;
    if (text.size() >= 7)
    {
        month = Number(text, 0, 2);
        day = Number(text, 3, 2);
        year = Number(text, 6, 4);
        hour = text.size() > 12 ? Number(text, 11, 2) : 0;
        minute = text.size() > 15 ? Number(text, 14, 2) : 0;
        second = text.size() > 18 ? Number(text, 17, 2) : 0;
    }
    // Clamping gives mktime fields within their ranges whatever the text holds; a year read as 24
    // becomes 1980.
    return LocalTime(std::clamp(year, 1980, 2037), std::clamp(month, 1, 12), std::clamp(day, 1, 31),
                     std::clamp(hour, 0, 23), std::clamp(minute, 0, 59), std::clamp(second, 0, 59));
}

// Gives seconds since midnight from "HH:MM:SS": "01:02:03" is 3600 + 120 + 3 = 3723. Parts that
// the text is too short for count as 0.
int SortTimeOfDay(const std::string& text)
{
    const int hours = text.size() > 1 ? std::clamp(Number(text, 0, 2), 0, 23) : 0;
    const int minutes = text.size() > 4 ? std::clamp(Number(text, 3, 2), 0, 59) : 0;
    const int seconds = text.size() > 7 ? std::clamp(Number(text, 6, 2), 0, 59) : 0;
    return hours * 3600 + minutes * 60 + seconds;
}

template <typename T>
int Order(T a, T b)
{
    return a > b ? 1 : a < b ? -1 : 0;
}

} // namespace

// Every accepted date gets the same time of day, 00:01:10, so stories of one day compare equal. A
// date out of range falls back to 1 January 1980 at that time instead of failing.
std::time_t CFileLogFolder::ParseStoryDate(const std::string& input)
{
    const std::string text = input.empty() ? "01/01/1980" : input;
    const int year = text.size() >= 4 ? std::atoi(text.substr(text.size() - 4).c_str()) : 0;
    const int month = std::atoi(text.substr(0, text.find('/')).c_str());
    const size_t slash = text.rfind('/');
    const size_t tail = slash == std::string::npos ? text.size() : slash + 2;
    // The day is read from a tail that starts two characters before the last slash. In
    // "03/15/2024" that slash is at 5, so the last 7 characters, "15/2024", give 15.
    const int day = std::atoi(text.substr(text.size() - std::min(tail, text.size())).c_str());
    if (year < 1980 || year > 2036 || day < 1 || day > 31 || month < 1 || month > 12)
        return LocalTime(1980, 1, 1, 0, 1, 10);
    return LocalTime(year, month, day, 0, 1, 10);
}

// Returns below 0 when the first row goes before the second. In a rundown the upper half of the
// key, the position in the order, decides first; rows with equal positions, and rows outside a
// rundown, are compared by the text of the sort column.
int CFileLogFolder::CompareRows(uint64_t key1, uint64_t key2)
{
    if (m_bRundown)
    {
        // A rundown keeps its running order whatever column is chosen.
        const int64_t p1 = static_cast<int32_t>(key1 >> 32);
        const int64_t p2 = static_cast<int32_t>(key2 >> 32);
        if (p1 <= 0 && p2 > 0)
            return -1;
        // Positions of 0 or below come before the positive ones and run downwards among
        // themselves, while positive ones run upwards: 0, -1, 1, 2 is a sorted sequence.
        if (p1 < p2)
            return p1 <= 0 ? 1 : -1;
        if (p2 < p1)
            return p1 <= 0 ? -1 : 1;
    }
    const std::string t1 = CellText(key1, m_nSortColumn);
    const std::string t2 = CellText(key2, m_nSortColumn);
    int result = 0;
    switch (m_nSortColumn)
    {
    case 2:
    case 4:
    case 9:
        result = Order(SortDateTime(t1), SortDateTime(t2));
        break;
    case 5:
        result = Order(std::atol(t1.c_str()), std::atol(t2.c_str()));
        break;
    case 8:
        result = Order(SortTimeOfDay(t1), SortTimeOfDay(t2));
        break;
    default:
        // Other columns are compared as text with A to Z folded, so "Budget" and "budget" are
        // equal.
        result = Order(Lower(t1), Lower(t2));
        break;
    }
    // Equal rows give 0 in both directions, so the stable sort leaves them in their previous
    // sequence.
    return m_bSortAscending ? result : -result;
}

// Sorts a list of indexes rather than the keys themselves, so that each row's time can follow its
// key. The comparisons work on copies with m_RowMutex released, because reading cell texts for a
// long list would otherwise hold up other users of the rows. Both searches call it after their
// last AppendRow.
void CFileLogFolder::SortRows()
{
    std::vector<uint64_t> keys;
    std::vector<uint32_t> times;
    {
        std::lock_guard<std::mutex> guard(m_RowMutex);
        keys = m_RowKeys;
        times = m_RowTimes;
    }
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareRows(keys[a], keys[b]) < 0; });
    std::lock_guard<std::mutex> guard(m_RowMutex);
    m_RowKeys.clear();
    // The number goes up wherever the rows are emptied or refilled as a whole, but not when a
    // single row is appended.
    ++m_nRowFill;
    m_RowTimes.clear();
    for (size_t i : order)
    {
        m_RowKeys.push_back(keys[i]);
        // A key without a matching time gets 0, which keeps both lists the same length.
        m_RowTimes.push_back(i < times.size() ? times[i] : 0);
    }
}

std::string CFileLogFolder::GetFolderLengthText() const
{
    std::lock_guard<std::mutex> guard(m_RowMutex);
    return m_strFolderLength;
}

void CFileLogFolder::ResetFolderLength()
{
    // SetFolderLength is called with m_RowMutex held, here and in AddFolderLength, since
    // GetFolderLengthText reads the text under the same mutex.
    std::lock_guard<std::mutex> guard(m_RowMutex);
    SetFolderLength(0);
}

// Every story of the index counts, whether it passed or not.
void CFileLogFolder::AddFolderLength(const char* timeField)
{
    // A time field of 7 characters or fewer adds nothing; "00:01:30" has 8 and counts.
    if (std::strlen(timeField) <= 7)
        return;
    std::lock_guard<std::mutex> guard(m_RowMutex);
    SetFolderLength(m_nFolderLengthMs + ParseShowTime(timeField));
}

// Adds key and time under one lock, so no reader holding the mutex finds the two lists of
// different lengths.
void CFileLogFolder::AppendRow(uint64_t key, const char* timeField)
{
    std::lock_guard<std::mutex> guard(m_RowMutex);
    m_RowKeys.push_back(key);
    m_RowTimes.push_back(static_cast<uint32_t>(ParseShowTime(timeField)));
    // The first match becomes the selected row; later matches leave the selection alone.
    if (m_RowKeys.size() == 1)
        m_nSelectedRow = 0;
    ++m_nFilesFound;
}

// Chunks overlap by the text's length, so a text lying across a chunk border is found.
bool CFileLogFolder::FileContains(const std::string& name, const std::string& text)
{
    const int fd = OpenShared(m_strFolder + name, O_RDONLY, FileShare::DenyNone);
    Log(fmt::sprintf("CFileLogView::Search: Actual search Open for %s. strIDXFilename=%s", m_strFolder, name));
    if (fd < 0)
        return false;
    std::string chunk(kQuickChunk, '\0');
    bool found = false;
    off_t position = 0;
    // The flags are tested before each chunk, so a large story cannot delay a stop by more than
    // one read.
    while (!m_bKillSearch && !m_bWindowIsClosing)
    {
        const ssize_t got = ::pread(fd, chunk.data(), kQuickChunk, position);
        if (got <= 0)
            break;
        // Only the chunk is folded here: the text must arrive in lower case, as Search passes it.
        if (Lower(chunk.substr(0, static_cast<size_t>(got))).find(text) != std::string::npos)
        {
            found = true;
            break;
        }
        // A read shorter than a chunk is taken as the end of the file.
        if (static_cast<size_t>(got) < kQuickChunk)
            break;
        // With a 5-character text the next read starts 5 bytes before the end of this one. When
        // the text is as long as the read or longer, nothing is taken back, since the position
        // would then stand still or go backwards and the loop would not end.
        position += got - (text.size() < static_cast<size_t>(got) ? static_cast<off_t>(text.size()) : 0);
    }
    ::close(fd);
    Log(fmt::sprintf("CFileLogView::Search: Actual search Close for %s. strIDXFilename=%s", m_strFolder, name));
    return found;
}

void CFileLogFolder::Search()
{
    Log(fmt::sprintf("CFileLogView::Search: Search is called for %s", m_strFolder));
    Log(fmt::sprintf("CFileLogView::Search: Search is starting for %s", m_strFolder));
    m_bKillSearch = false;
    if (m_bWindowIsClosing || m_bKillSearch)
        return Log(fmt::sprintf("CFileLogView::Search: Search is aborting for %s. m_bWindowIsClosing=%d, m_bKillSearch=%d",
                                m_strFolder, int(m_bWindowIsClosing), int(m_bKillSearch)));
    // The rows of a rundown come from its running order, so a search must not replace them.
    if (m_bRundown)
        return Log(fmt::sprintf("CFileLogView::Search: Search is aborting for %s. m_bRundown=%d", m_strFolder, 1));
    // Test and set happen in one step, so of two threads that arrive together one goes on and the
    // other returns.
    if (m_bSearchActive.exchange(true))
        return Log(fmt::sprintf("CFileLogView::Search: Search is aborting for %s. m_bSearchActive=%d", m_strFolder, 1));

    ResetFolderLength();
    QueryFreeSpace();
    Log(fmt::sprintf("CFileLogView::Search: Calling CSingleLock for %s.", m_strFolder));
    {
        std::lock_guard<std::mutex> guard(m_RowMutex);
        Log(fmt::sprintf("CFileLogView::Search: CSingleLock for %s.", m_strFolder));
        m_RowTimes.clear();
        m_RowKeys.clear();
        ++m_nRowFill;
        m_RowCellTexts.clear();
        Log(fmt::sprintf("CFileLogView::Search: CSingleLock deleting for %s.", m_strFolder));
    }
    Log(fmt::sprintf("CFileLogView::Search: Starting actual search for %s.", m_strFolder));
    // Folded once here, since both the index line and the file chunks are compared in lower case.
    const std::string text = Lower(m_strSearchText);
    const int count = m_pFileIndex->GetCount();
    m_nFilesFound = 0;
    m_nSearchPercent = 0;
    for (int n = 0; n < count && !m_bKillSearch; ++n)
    {
        m_nSearchPercent = std::min(100, static_cast<int>(n * 100.0 / count + 0.5));
        const char* line = m_pFileIndex->GetLine(n);
        // The text may lie anywhere in the index line, across fields too. An empty text passes
        // every line, leaving the choice to the filters.
        bool passes = text.empty() || Lower(line).find(text) != std::string::npos;
        const auto fields = SplitFields(line, kQuickChunk);
        bool filtered = true;
        if (m_bDateFilter)
        {
            // Both ends of the date range are included.
            const std::time_t date = ParseStoryDate(Field(fields, 8));
            filtered = date >= m_FromDate && date <= m_ToDate;
        }
        if (filtered && m_bCategoryFilter)
            filtered = EqualIgnoringCase(Field(fields, 10), m_strCategory);
        // The story file is opened last, when its line did not hold the text but the filters let
        // it through, because reading files is the slow part.
        if (!passes && filtered && m_bSearchInsideFiles)
            passes = FileContains(Field(fields, 2), text);
        // The key of a search row is the plain line number, so its upper 32 bits are 0.
        if (passes && filtered)
            AppendRow(static_cast<uint64_t>(n), Field(fields, 5).c_str());
        AddFolderLength(Field(fields, 5).c_str());
    }
    // Sorting comes before m_bSearchActive is cleared, so the search counts as running until the
    // rows are in sequence.
    SortRows();
    m_nSearchPercent = 100;
    m_bKillSearch = false;
    m_bSearchActive = false;
    Log(fmt::sprintf("CFileLogView::Search Search is ending for %s.", m_strFolder));
}

// Chunks overlap by the longest word's length; in AND mode every word must lie in one chunk.
bool CFileLogFolder::StoryBodyMatches(const std::string& name, const std::vector<std::string>& words, bool bAnd)
{
    const int fd = OpenShared(m_strFolder + name, O_RDONLY, FileShare::DenyNone);
    if (fd < 0)
        return false;
    // The longest word sets the overlap, which is then enough for the shorter words as well.
    size_t longest = 0;
    for (const std::string& word : words)
        longest = std::max(longest, word.size());
    std::string chunk(kStoredChunk, '\0');
    bool match = false;
    off_t position = 0;
    while (!m_bKillSearch && !m_bWindowIsClosing)
    {
        const ssize_t got = ::pread(fd, chunk.data(), kStoredChunk, position);
        if (got <= 0)
            break;
        const std::string lower = Lower(chunk.substr(0, static_cast<size_t>(got)));
        const auto has = [&](const std::string& word) { return lower.find(word) != std::string::npos; };
        // The words must already be in lower case. The result is worked out afresh for each chunk
        // and the loop ends at the first match.
        match = bAnd ? std::all_of(words.begin(), words.end(), has) : std::any_of(words.begin(), words.end(), has);
        if (match || static_cast<size_t>(got) < kStoredChunk)
            break;
        // As in FileContains, a read no longer than the overlap moves on by its full length, so
        // the position always advances.
        position += got - (longest < static_cast<size_t>(got) ? static_cast<off_t>(longest) : 0);
    }
    ::close(fd);
    return match;
}

// Applies the saved search to each index line, cheapest test first: headline words against field
// 4, then the chosen categories against field 10, then the body words against the story file. A
// test that fails spares the ones after it.
void CFileLogFolder::RunStoredSearch(const STATION_CONFIG& config)
{
    if (m_bRundown)
        return;
    ResetFolderLength();
    QueryFreeSpace();
    m_bSearchActive = true;
    {
        std::lock_guard<std::mutex> guard(m_RowMutex);
        m_RowTimes.clear();
        m_RowKeys.clear();
        ++m_nRowFill;
        m_RowCellTexts.clear();
    }
    std::vector<std::string> headlineWords;
    std::vector<std::string> bodyWords;
    for (int i = 0; i < kSearchWordCount; ++i)
    {
        const std::string headline(m_StoredSearch.szHeadlineWords[i], ::strnlen(m_StoredSearch.szHeadlineWords[i], kSearchWordSize));
        const std::string body(m_StoredSearch.szBodyWords[i], ::strnlen(m_StoredSearch.szBodyWords[i], kSearchWordSize));
        // Empty words are left out. An empty text is found in any string, so one blank entry would
        // make an OR search match everything.
        if (!headline.empty())
            headlineWords.push_back(Lower(headline));
        if (!body.empty())
            bodyWords.push_back(Lower(body));
    }
    // Any mode value other than AND works as OR.
    const bool headlineAnd = m_StoredSearch.byHeadlineMode == kSearchModeAnd;
    const bool bodyAnd = m_StoredSearch.byBodyMode == kSearchModeAnd;
    // The count is limited by the configuration, the category table and the bit field, so neither
    // array is read past its end.
    const int categoryCount = std::min({config.values.nStoryCategoryCount, int32_t{kMaxStoryCategories}, int32_t{kSearchCategoryBytes * 8}});
    const int count = m_pFileIndex->GetCount();
    m_nFilesFound = 0;
    m_nSearchPercent = 0;
    for (int n = 0; n < count; ++n)
    {
        if (m_bKillSearch)
            break;
        // The search pauses in steps of 10 ms while the count of busy work is not 0; a stop
        // request also ends the wait.
        while (m_nFilelogBusy != 0 && !m_bKillSearch)
            m_owner.Sleep(10);
        m_nSearchPercent = std::min(100, static_cast<int>(n * 100.0 / count + 0.5));
        const auto fields = SplitFields(m_pFileIndex->GetLine(n), kStoredChunk);
        const std::string slug = Lower(Field(fields, 4));
        bool match = true;
        if (!headlineWords.empty())
        {
            const auto has = [&](const std::string& word) { return slug.find(word) != std::string::npos; };
            match = headlineAnd ? std::all_of(headlineWords.begin(), headlineWords.end(), has)
                                : std::any_of(headlineWords.begin(), headlineWords.end(), has);
        }
        // Any one of the chosen categories will do; none chosen passes every story.
        bool anyChosen = false;
        bool sameCategory = false;
        for (int i = 0; match && !sameCategory && i < categoryCount; ++i)
        {
            if (!CScorecard::Test(m_StoredSearch.byCategories, i))
                continue;
            anyChosen = true;
            const CONFIG_NAMED_ENTRY& entry = config.values.storyCategories[i];
            sameCategory = EqualIgnoringCase(Field(fields, 10), std::string(entry.szName, ::strnlen(entry.szName, sizeof entry.szName)));
        }
        // Without a chosen category the earlier result stands; with one or more, the story must
        // have matched one of them.
        match = match && (!anyChosen || sameCategory);
        if (match && !bodyWords.empty())
            match = StoryBodyMatches(Field(fields, 2), bodyWords, bodyAnd);
        if (match)
            AppendRow(static_cast<uint64_t>(n), Field(fields, 5).c_str());
        AddFolderLength(Field(fields, 5).c_str());
    }
    SortRows();
    // As the quick search does, so that a stopped search does not stop the next one at its start.
    m_bKillSearch = false;
    m_bSearchActive = false;
    m_nSearchPercent = 100;
}

void CFileLogFolder::StartSearch()
{
    StartWorker([this] { Search(); });
}

void CFileLogFolder::StartStoredSearch(const STATION_CONFIG& config)
{
    // The configuration is captured by value, so the thread does not depend on the caller's object
    // still being there.
    StartWorker([this, config] { RunStoredSearch(config); });
}

// Threads that have ended are joined first, so a window open for days keeps none of them.
void CFileLogFolder::StartWorker(std::function<void()> work)
{
    for (auto worker = m_workers.begin(); worker != m_workers.end();)
    {
        // A worker still at work is passed over, because joining it would block the caller until
        // its search ends.
        if (!worker->done->load())
        {
            ++worker;
            continue;
        }
        worker->thread.join();
        worker = m_workers.erase(worker);
    }
    // The flag is owned jointly by the thread and the list entry, so it remains valid whichever of
    // them goes first.
    auto done = std::make_shared<std::atomic<bool>>(false);
    try
    {
        // std::thread throws std::system_error when no thread can be created. The list then gets
        // no entry, and the failure is logged.
        std::thread thread([work = std::move(work), done] {
            work();
            *done = true;
        });
        m_workers.push_back({std::move(thread), done});
    }
    catch (const std::system_error&)
    {
        Log(fmt::sprintf("CFileLogView::Search: The search thread could not be started for %s.", m_strFolder));
    }
}

void CFileLogFolder::QueryFreeSpace()
{
    uint64_t freeBytes = 0;
    // When the query fails, the previous text stays.
    if (!GetFreeDiskSpace(m_strFolder, freeBytes))
        return;
    std::lock_guard<std::mutex> guard(m_RowMutex);
    // Megabytes are counted as 1,000,000 bytes: 1,500,000,000 free bytes give "1500mb Free".
    m_strFreeSpace = fmt::sprintf("%dmb Free", static_cast<int64_t>(freeBytes / 1000000));
}

std::string CFileLogFolder::GetFreeSpaceText() const
{
    std::lock_guard<std::mutex> guard(m_RowMutex);
    return m_strFreeSpace;
}

// Goes by the workers' own flags, so a thread that is started but has not yet begun its search
// counts as running.
bool CFileLogFolder::AnyWorkerRunning() const
{
    return std::any_of(m_workers.begin(), m_workers.end(), [](const WORKER& worker) { return !worker.done->load(); });
}

// The request must stay set until the joins are over, or a loop could miss it and run to its end.
// It is cleared afterwards so that the next search can start.
void CFileLogFolder::StopSearches()
{
    m_bKillSearch = true;
    JoinSearches();
    m_bKillSearch = false;
}

// Waits for the workers without asking them to stop. The list is cleared after the joins, since
// destroying a std::thread that is still joinable ends the process.
void CFileLogFolder::JoinSearches()
{
    for (WORKER& worker : m_workers)
        if (worker.thread.joinable())
            worker.thread.join();
    m_workers.clear();
}
