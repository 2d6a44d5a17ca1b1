#include "library/CFileSelectIndex.h"

#include "audio/CAudioFileHeaderCache.h"
#include "core/CCommaDelimit.h"
#include "core/files/CFTPFile.h"
#include "core/DateText.h"
#include "core/PathText.h"
#include "core/TextEncodings.h"
#include "core/TimeConversions.h"
#include "library/IWaitLines.h"
#include "library/IndexFields.h"
#include "platform/LocalTimeMemo.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
constexpr size_t kDateTimeLength = 19;
constexpr size_t kLengthWithoutHundredths = 8;
constexpr int kMetadataFields = 19; // fields 5 to 23

// The text of field n of a line (0: the mark); empty past the last.
std::string_view CommaField(std::string_view line, int n)
{
    size_t start = 0;
    for (int k = 0; k < n; ++k)
    {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos)
            return {};
        start = comma + 1;
    }
    const size_t end = line.find(',', start);
    return line.substr(start, end == std::string_view::npos ? end : end - start);
}

// "%d of %d total files displayed."
std::string DisplayedLine(int shown, int total)
{
    std::string text = std::to_string(shown);
    text += " of ";
    text += std::to_string(total);
    text += " total files displayed.";
    return text;
}

// The elements of a line: the mark, then the fields.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields)
{
    fields.clear();
    for (size_t start = 0;;)
    {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return;
        start = comma + 1;
    }
}

bool MatchesExtensionFilter(std::string_view name, const std::vector<std::string>& filter)
{
    if (filter.empty())
        return true;
    const size_t dot = name.rfind('.');
    const std::string extension(dot == std::string_view::npos ? name : name.substr(dot + 1));
    return StringArrayContainsNoCase(extension, filter);
}

// A chooser index of an earlier version ("$FileSelect.idx" and the like), which older versions
// still read beside the current one.
bool IsOlderChooserIndex(const std::string& name)
{
    const std::string lower = LowerCaseText(name);
    static const std::string current = LowerCaseText(CFileSelectIndex::kIndexFileName);
    return lower != current && lower.rfind("$fileselect", 0) == 0 &&
           lower.compare(lower.size() - 4, 4, ".idx") == 0;
}
} // namespace

CFileSelectIndex::CFileSelectIndex(CAudioFileHeaderCache& cache, const std::atomic<bool>& abort)
    : m_cache(cache), m_abort(abort)
{
}

void CFileSelectIndex::SetLoaderClock(TickSource tick, Sleeper sleep)
{
    m_loaderTick = std::move(tick);
    m_loaderSleep = std::move(sleep);
}

void CFileSelectIndex::SetLine1(const std::string& text) const
{
    if (m_pLines)
        m_pLines->SetLine1(text);
}

void CFileSelectIndex::SetLine2(const std::string& text) const
{
    if (m_pLines)
        m_pLines->SetLine2(text);
}

void CFileSelectIndex::PrepareLoader(CCommaDelimit& loader, const std::string& path) const
{
    loader.SetFileName(path);
    loader.SetMessageHandler([this](const std::string& text) {
        if (m_showMessage)
            m_showMessage(text);
    });
    if (m_loaderTick && m_loaderSleep)
        loader.SetClock(m_loaderTick, m_loaderSleep);
}

bool CFileSelectIndex::IsExcluded(const FOLDER_ENTRY& entry, bool bExcludeTextFiles)
{
    static const char* const kSkipped[] = {".idx", ".stx", ".pk", ".pkf", ".ini"};
    const std::string extension = LowerExtensionWithDot(entry.name);
    return entry.bDirectory || std::find(std::begin(kSkipped), std::end(kSkipped), extension) != std::end(kSkipped) ||
           (bExcludeTextFiles && extension == ".txt") || HasTemporaryTail(entry.name);
}

std::string CFileSelectIndex::BuildLine(const std::string& folder, const FOLDER_ENTRY& entry,
                                        const FOLDER_ENTRY* pSidecar)
{
    const std::string name = SanitizeIndexName(entry.name);
    std::string line = "1," + name + ',' + FormatDateTime(entry.modified) + ',' + FormatIndexFileSize(entry.size) +
                       ',' + FormatIndexAttributes(entry);
    // The cache keeps an entry even for a file it could not open; that is no header.
    const auto header = m_cache.GetHeader(folder + name, kHeaderMaxAgeMs);
    if (header && header->SourceFound)
    {
        line += ',' + std::to_string(header->SampleRate) + ',' + FormatIndexLength(header->LengthInMS);
        for (const std::string* text :
             {&header->Description, &header->OutCue, &header->LastPlayed, &header->TimesPlayed, &header->SavedBy,
              &header->Category, &header->Status, &header->Artist, &header->StartDate, &header->StopDate,
              &header->IntroTime, &header->OutroTime, &header->IntroFade, &header->OutroFade, &header->Album,
              &header->Year, &header->ISRC})
            line += ',' + IndexFieldText(*text);
    }
    else
        line.append(kMetadataFields, ',');
    return line + ',' + FormatDateTime(pSidecar ? pSidecar->modified : entry.modified);
}

// pTimeOfSidecar: for a file of a sidecar type its sidecar's entry (the file's own without one);
// null for other files, whose field 24 is not compared.
bool CFileSelectIndex::IsLineCurrent(const char* text, const FOLDER_ENTRY& entry,
                                     const FOLDER_ENTRY* pTimeOfSidecar) const
{
    const std::string_view line(text);
    if (!IsTimeInWindow(entry.modified, ParseFixedDateTime(CommaField(line, 2))))
        return false;
    if (!pTimeOfSidecar)
        return true;
    std::string_view mtxChanged = CommaField(line, 24);
    if (mtxChanged.size() < kDateTimeLength)
        mtxChanged = kEarliestMtxChanged;
    return IsTimeInWindow(pTimeOfSidecar->modified, ParseFixedDateTime(mtxChanged));
}

void CFileSelectIndex::MatchEntries(const std::string& folder, CFolderEntryTable& entries, int total,
                                    CCommaDelimit& index, std::vector<std::string>& newLines)
{
    int processed = 0;
    std::string key = "0,";
    for (const auto& [name, entry] : entries)
    {
        if (Aborted())
            return;
        const std::string extension = ExtensionAfterLastDot(name);
        if (LowerCaseText(extension) == "mtx")
            continue;
        const FOLDER_ENTRY* pSidecar = nullptr;
        const bool bSidecarType = IsAudioExtensionEx(extension);
        if (bSidecarType)
            pSidecar = entries.Find(SidecarName(name));
        key.resize(2);
        key += name;
        char* line = index.FindByName(key.c_str());
        if (line && IsLineCurrent(line, entry, bSidecarType ? (pSidecar ? pSidecar : &entry) : nullptr))
            CCommaDelimit::MarkLine(line);
        else
            newLines.push_back(BuildLine(folder, entry, pSidecar));
        if (++processed % kProgressEvery == 0)
            SetLine2(fmt::sprintf(kProgressLine, processed, total));
    }
}

std::unique_ptr<FILE_SELECT_LIST> CFileSelectIndex::RefreshIndex(const FILE_SELECT_REQUEST& request)
{
    // Every line's date is read, and every new file's times are formatted.
    const CLocalTimeMemo days;
    SetLine1(kRefreshingLine);
    FILE_SELECT_REQUEST display = request;
    display.strFolder = AppendBackslash(request.strFolder);
    const std::string& folder = display.strFolder;
    const std::string path = folder + kIndexFileName;
    m_cache.ExpireOlderThan(0);

    CCommaDelimit index;
    PrepareLoader(index, path);
    if (!index.Load())
    {
        auto list = std::make_unique<FILE_SELECT_LIST>();
        list->strFolder = folder;
        list->bIndexLocked = true;
        return list;
    }
    index.SortByName();
    const bool bNoIndexFile = index.GetCount() == 0 && !CFTPFile().FileExists(path);

    CFolderEntryTable entries;
    int total = 0;
    bool bOlderIndex = false;
    CFolderEntries listing(folder);
    FOLDER_ENTRY entry;
    while (!Aborted() && listing.Next(entry))
    {
        bOlderIndex = bOlderIndex || IsOlderChooserIndex(entry.name);
        if (IsExcluded(entry, request.bExcludeTextFiles))
            continue;
        if (LowerExtensionWithDot(entry.name) != ".mtx")
            ++total;
        entries.Add(entry);
    }
    entries.Sort();
    // The notice tells of the change from the older index; a folder that never had one (a new
    // station's) gets its index without a word.
    if (bNoIndexFile && bOlderIndex && request.bShowMissingIndexNotice && m_missingIndexNotice)
        m_missingIndexNotice();
    // A folder that cannot be listed says nothing about its files: the index stays as it is.
    const bool bUnreadable = listing.Failed();
    index.ClearMarks();
    std::vector<std::string> newLines;
    if (!bUnreadable)
        MatchEntries(folder, entries, total, index, newLines);

    bool bSaved = false;
    bool bUnchanged = false;
    const bool bAborted = Aborted();
    if (!bAborted && !bUnreadable)
    {
        // Added only now: the look-ups above search the name-sorted lines.
        for (const std::string& line : newLines)
            index.AddLine(line.c_str());
        index.Sort();
        bUnchanged = index.SaveWouldChangeNothing();
        bSaved = bUnchanged || index.Save();
    }
    SetLine1(" ");
    SetLine2(" ");
    const CTime refreshed = CTime::GetCurrentTime();
    std::unique_ptr<FILE_SELECT_LIST> list;
    if (bAborted)
    {
        list = std::make_unique<FILE_SELECT_LIST>();
        list->strFolder = folder;
        list->bAborted = true;
    }
    else if (bUnchanged)
    {
        // The file holds these very lines, in this order: they are shown without reading it again,
        // each with the mark it has in the file.
        index.ClearMarks();
        list = ShowLines(display, index);
    }
    else
        list = ShowIndex(display);
    list->bRefreshed = !bAborted;
    list->bSaved = bSaved;
    list->bFolderUnreadable = bUnreadable;
    list->refreshedTime = refreshed;
    return list;
}

std::unique_ptr<FILE_SELECT_LIST> CFileSelectIndex::ShowIndex(const FILE_SELECT_REQUEST& request)
{
    CCommaDelimit index;
    PrepareLoader(index, AppendBackslash(request.strFolder) + kIndexFileName);
    index.Load();
    return ShowLines(request, index);
}

std::unique_ptr<FILE_SELECT_LIST> CFileSelectIndex::ShowLines(const FILE_SELECT_REQUEST& request,
                                                              const CCommaDelimit& index)
{
    auto list = std::make_unique<FILE_SELECT_LIST>();
    list->strFolder = AppendBackslash(request.strFolder);
    const std::string filter = LowerCaseText(request.strFilterText);
    const int count = index.GetCount();
    list->nIndexLines = count;

    int examined = 0;
    std::vector<std::string_view> fields;
    fields.reserve(25);
    list->rows.reserve(static_cast<size_t>(count));
    for (; examined < count && !Aborted(); ++examined)
    {
        const std::string_view line = index.GetLine(examined);
        if (!filter.empty() && LowerCaseText(std::string(line)).find(filter) == std::string::npos)
            continue;
        SplitFields(line, fields);
        const std::string_view name = fields.size() > 1 ? fields[1] : std::string_view();
        if (!MatchesExtensionFilter(name, request.extensionFilter))
            continue;
        if (request.nMaxNameLength != 0 && name.size() > static_cast<size_t>(request.nMaxNameLength))
            continue;
        std::vector<std::string>& row = list->rows.emplace_back();
        row.reserve(request.columnFields.size());
        for (const int field : request.columnFields)
        {
            std::string_view text =
                field >= 0 && static_cast<size_t>(field) < fields.size() ? fields[static_cast<size_t>(field)] : "";
            if (field == kLengthField && !request.bShowHundredths)
                text = text.substr(0, kLengthWithoutHundredths);
            row.emplace_back(text);
        }
        if (m_pLines)
            m_pLines->SetLine1(DisplayedLine(static_cast<int>(list->rows.size()), count));
    }
    // The rows listed, not the lines looked at: a filter leaves some out.
    SetLine1(DisplayedLine(static_cast<int>(list->rows.size()), count));
    list->nExamined = examined;
    list->bAborted = Aborted();
    if (!list->bAborted)
    {
        list->listDrawnTime = CTime::GetCurrentTime();
        list->bListFilled = true;
    }
    return list;
}
