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
#include "platform/PathMap.h"
#include "platform/LocalTimeMemo.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>
#include <string_view>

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

// The elements of a line up to element last: the mark, then the fields.
void SplitFields(std::string_view line, size_t last, std::vector<std::string_view>& fields)
{
    fields.clear();
    for (size_t start = 0; fields.size() <= last;)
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
    if (name.empty() || name[0] != '$')
        return false;
    const std::string lower = LowerCaseText(name);
    static const std::string current = LowerCaseText(CFileSelectIndex::kIndexFileName);
    return lower != current && lower.rfind("$fileselect", 0) == 0 &&
           lower.compare(lower.size() - 4, 4, ".idx") == 0;
}

// Names compare on their first 256 characters, as the index's name order does.
constexpr size_t kNameCompareLength = 256;

// The name a line is found by: its field 1, or the rest of the line without a second comma.
std::string_view LineName(const char* line)
{
    const char* first = std::strchr(line, ',');
    if (!first)
        return {};
    const char* second = std::strchr(first + 1, ',');
    const std::string_view name = second ? std::string_view(first + 1, static_cast<size_t>(second - first - 1))
                                         : std::string_view(first + 1);
    return name.substr(0, kNameCompareLength);
}

// The line a listed name is looked up by: a name's comma ends it, as it ends a line's field 1.
std::string_view LookupName(std::string_view name)
{
    return name.substr(0, name.find(',')).substr(0, kNameCompareLength);
}

bool IsSidecarExtension(std::string_view extension)
{
    return SameNameIgnoringCase(extension, "mtx");
}

// The first position of each name of a list, found through a table of hashed slots: a refresh
// pairs every listed file with its index line without sorting either side.
class CNameSlots
{
public:
    explicit CNameSlots(std::vector<std::string_view> names) : m_names(std::move(names))
    {
        size_t size = 16;
        while (size < m_names.size() * 2)
            size *= 2;
        m_mask = size - 1;
        m_slots.assign(size, kEmpty);
        m_first.resize(m_names.size());
        for (uint32_t position = 0; position < m_names.size(); ++position)
        {
            size_t slot = SlotOf(m_names[position]);
            while (m_slots[slot] != kEmpty && m_names[m_slots[slot]] != m_names[position])
                slot = (slot + 1) & m_mask;
            m_first[position] = m_slots[slot] == kEmpty;
            if (m_first[position])
                m_slots[slot] = position;
        }
    }

    // Whether no earlier position holds the same name.
    bool IsFirst(size_t position) const { return m_first[position]; }

    // The first position that holds the name; -1 when none does.
    int Find(std::string_view name) const
    {
        for (size_t slot = SlotOf(name); m_slots[slot] != kEmpty; slot = (slot + 1) & m_mask)
        {
            if (m_names[m_slots[slot]] == name)
                return static_cast<int>(m_slots[slot]);
        }
        return -1;
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    size_t SlotOf(std::string_view name) const { return std::hash<std::string_view>{}(name) & m_mask; }

    std::vector<std::string_view> m_names;
    std::vector<uint32_t> m_slots;
    std::vector<bool> m_first;
    size_t m_mask = 0;
};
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
    static constexpr std::string_view kSkipped[] = {"idx", "stx", "pk", "pkf", "ini"};
    if (entry.bDirectory)
        return true;
    // Read in place: the whole folder goes through here on every refresh.
    const std::string_view extension = ExtensionViewAfterLastDot(entry.name);
    return std::any_of(std::begin(kSkipped), std::end(kSkipped),
                       [&](std::string_view skipped) { return SameNameIgnoringCase(extension, skipped); }) ||
           (bExcludeTextFiles && SameNameIgnoringCase(extension, "txt")) || HasTemporaryTail(entry.name);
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

void CFileSelectIndex::MatchEntries(const std::string& folder, const std::vector<FOLDER_ENTRY>& entries, int total,
                                    CCommaDelimit& index, std::vector<std::string>& newLines)
{
    std::vector<std::string_view> names;
    names.reserve(entries.size());
    for (const FOLDER_ENTRY& entry : entries)
        names.push_back(entry.name);
    const CNameSlots listed(std::move(names));
    std::vector<std::string_view> lineNames;
    lineNames.reserve(static_cast<size_t>(index.GetCount()));
    for (int i = 0; i < index.GetCount(); ++i)
        lineNames.push_back(LineName(index.GetLine(i)));
    const CNameSlots indexed(std::move(lineNames));

    int processed = 0;
    for (size_t position = 0; position < entries.size(); ++position)
    {
        if (Aborted())
            return;
        const FOLDER_ENTRY& entry = entries[position];
        const std::string& name = entry.name;
        // A name listed twice is taken once.
        if (!listed.IsFirst(position))
            continue;
        const std::string_view extension = ExtensionViewAfterLastDot(name);
        if (IsSidecarExtension(extension))
            continue;
        const FOLDER_ENTRY* pSidecar = nullptr;
        const bool bSidecarType = IsAudioExtensionEx(extension);
        if (bSidecarType)
        {
            const int found = listed.Find(SidecarName(name));
            pSidecar = found < 0 ? nullptr : &entries[static_cast<size_t>(found)];
        }
        const int found = indexed.Find(LookupName(name));
        char* line = found < 0 ? nullptr : index.GetLine(found);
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
    const bool bNoIndexFile = index.GetCount() == 0 && !CFTPFile().FileExists(path);

    // In the order the folder lists them: the look-ups go through hashed names, and the new lines
    // are put in order with the others once they are all built.
    std::vector<FOLDER_ENTRY> entries;
    int total = 0;
    bool bOlderIndex = false;
    CFolderEntries listing(folder);
    FOLDER_ENTRY entry;
    while (!Aborted() && listing.Next(entry))
    {
        bOlderIndex = bOlderIndex || IsOlderChooserIndex(entry.name);
        if (IsExcluded(entry, request.bExcludeTextFiles))
            continue;
        if (!IsSidecarExtension(ExtensionViewAfterLastDot(entry.name)))
            ++total;
        entries.push_back(std::move(entry));
    }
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
        // The lines are in the order the load gave them; only added ones need a sort.
        if (!newLines.empty())
        {
            for (const std::string& line : newLines)
                index.AddLine(line.c_str());
            index.Sort();
        }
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

    // A line is split only as far as the name and the columns reach.
    size_t lastField = 1;
    for (const int field : request.columnFields)
        lastField = std::max(lastField, static_cast<size_t>(std::max(field, 0)));
    int examined = 0;
    std::vector<std::string_view> fields;
    fields.reserve(lastField + 1);
    list->rows.reserve(static_cast<size_t>(count));
    for (; examined < count && !Aborted(); ++examined)
    {
        const std::string_view line = index.GetLine(examined);
        if (!filter.empty() && LowerCaseText(std::string(line)).find(filter) == std::string::npos)
            continue;
        SplitFields(line, lastField, fields);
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
