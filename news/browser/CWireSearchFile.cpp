/*
 * Keeps searches as records of a file: the slot key holds the name and flag letters, the record's
 * data the whole search as zero-terminated text. Listing and finding read slot keys alone, ten at
 * a time, while Load also reads the text and hands it to ParseText. Add and Replace share one
 * path, which builds text and key from the current search before it touches the file. The list
 * carries 0-based slots, whereas Load, Replace and Delete take the slot plus one.
 */
#include "news/browser/CWireSearch.h"

#include "core/Windows1252.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::size_t kNameLength = 15;
constexpr uint32_t kSlotsPerRead = 10;
// Slot key bytes that carry the search's flags as letters.
constexpr std::size_t kKeyActive = 35;
constexpr std::size_t kKeyTarget = 36;
constexpr std::size_t kKeyEmail = 37;

// A name of the full 15 characters need not be followed by a zero, so the length is bounded here.
std::string KeyName(const RECORD_SLOT& slot)
{
    return std::string(slot.key, ::strnlen(slot.key, kNameLength));
}

} // namespace

int CWireSearch::OpenFile()
{
    return RecordFileOpen(&m_file, m_strFilePath, false);
}

void CWireSearch::CloseFile()
{
    // The test lets CloseFile be called when nothing is open.
    if (IsFileOpen())
        RecordFileClose(&m_file);
}

void CWireSearch::OpenAndList()
{
    if (OpenFile() != 0)
        return;
    BuildList();
    CloseFile();
}

void CWireSearch::AddListEntry(const char* name, int16_t nNumber)
{
    SEARCH_LIST_ENTRY entry{};
    // At most 15 characters are copied into the zeroed 16-byte field, so the name stays
    // terminated.
    std::strncpy(entry.szName, name, kNameLength);
    entry.nNumber = nNumber;
    m_list.push_back(entry);
}

void CWireSearch::BuildList()
{
    m_list.clear();
    for (int i = 0; i < 4; ++i)
        AddListEntry(kBuiltInNames[i], static_cast<int16_t>(i - 4));
    const long nUsed = RecordFileGetCount(&m_file);
    RECORD_SLOT slots[kSlotsPerRead];
    // The sign is tested before the cast, as a negative count would turn into a huge unsigned one.
    // With 23 slots used, the reads ask for 10, 10 and 3.
    for (uint32_t first = 0; nUsed > 0 && first < static_cast<uint32_t>(nUsed); first += kSlotsPerRead)
    {
        const uint32_t nAsk = std::min<uint32_t>(kSlotsPerRead, static_cast<uint32_t>(nUsed) - first);
        const long nRead = RecordReadSlots(&m_file, slots, first, nAsk);
        for (long i = 0; i < nRead; ++i)
            AddListEntry(KeyName(slots[i]).c_str(), static_cast<int16_t>(first + i));
        // A short or failed read ends the list; the names read so far stay in it.
        if (nRead < static_cast<long>(nAsk))
            break;
    }
}

std::string CWireSearch::GetListName(int i) const
{
    const SEARCH_LIST_ENTRY& entry = GetListEntry(i);
    return std::string(entry.szName, ::strnlen(entry.szName, sizeof entry.szName));
}

bool CWireSearch::Load(int n)
{
    if (n <= 0)
    {
        Reset();
        return true;
    }
    Clear();
    RECORD_HANDLE handle;
    if (!RecordOpen(&m_file, &handle, static_cast<uint32_t>(n - 1)))
        return false;
    const std::string keyName = KeyName(handle.entry);
    // The stored length includes the overhead; the comparison keeps a smaller length from wrapping
    // below zero.
    std::string text(handle.entry.dwLength > kRecordOverhead ? handle.entry.dwLength - kRecordOverhead : 0, '\0');
    const long nRead = text.empty() ? 0 : RecordRead(&m_file, &handle, text.data(), static_cast<uint32_t>(text.size()));
    // Closed before the result is checked, so that a failed read releases the handle too.
    RecordClose(&m_file, &handle);
    if (nRead != static_cast<long>(text.size()))
        return false;
    text.resize(::strnlen(text.c_str(), text.size()));
    ParseText(text);
    // The key's name wins over the one in the text. The older text form sets no name at all, so
    // there the key is its only source.
    if (std::string(m_search.szName, ::strnlen(m_search.szName, kNameLength)) != keyName)
    {
        std::memset(m_search.szName, 0, sizeof m_search.szName);
        std::memcpy(m_search.szName, keyName.data(), keyName.size());
    }
    return true;
}

int CWireSearch::FindByName(const std::string& name)
{
    // Whole names only: "FIRE" is not "FIREWORKS", and an empty name is no search's.
    const std::string wanted = UpperCase1252(name.substr(0, kNameLength));
    if (wanted.empty())
        return -1;
    const long nUsed = RecordFileGetCount(&m_file);
    RECORD_SLOT slots[kSlotsPerRead];
    for (uint32_t first = 0; nUsed > 0 && first < static_cast<uint32_t>(nUsed); first += kSlotsPerRead)
    {
        const uint32_t nAsk = std::min<uint32_t>(kSlotsPerRead, static_cast<uint32_t>(nUsed) - first);
        const long nRead = RecordReadSlots(&m_file, slots, first, nAsk);
        for (long i = 0; i < nRead; ++i)
            if (UpperCase1252(KeyName(slots[i])) == wanted)
                return static_cast<int>(first + i);
        if (nRead < static_cast<long>(nAsk))
            break;
    }
    return -1;
}

void CWireSearch::MakeKey(char key[kRecordKeySize]) const
{
    std::memset(key, 0, kRecordKeySize);
    std::memcpy(key, m_search.szName, ::strnlen(m_search.szName, kNameLength));
    key[kKeyActive] = m_search.byActive ? 'P' : ' ';
    // The target letter depends on the active flag as well: target 1 in an inactive search still
    // gives a space.
    key[kKeyTarget] = m_search.byActive && m_search.byTarget == 1 ? 'A' : ' ';
    key[kKeyEmail] = m_search.byEmailActive ? 'E' : ' ';
}

bool CWireSearch::WriteRecord(uint32_t nSlot, bool bNew)
{
    std::string text;
    // Checked first, so that a search too long for the buffer leaves the file unchanged.
    if (WriteText(text) != 0 || !IsFileOpen())
        return false;
    // One byte more than the text, for the closing zero at which Load cuts it.
    const uint32_t nLength = static_cast<uint32_t>(text.size() + 1);
    char key[kRecordKeySize];
    MakeKey(key);
    RECORD_HANDLE handle;
    const int nTaken = bNew ? RecordCreate(&m_file, &handle, key, nLength) : RecordReplace(&m_file, &handle, nSlot, nLength);
    if (!nTaken)
        return false;
    const bool bWritten = RecordWrite(&m_file, &handle, text.c_str(), nLength) == static_cast<long>(nLength);
    const bool bClosed = RecordClose(&m_file, &handle) == 0;
    // RecordCreate was given the key, RecordReplace was not. The key is therefore set last, and a
    // failed rewrite of the text does not rename the slot.
    if (!bNew && bWritten && bClosed)
        return RecordSetKey(&m_file, nSlot, key) == 0;
    return bWritten && bClosed;
}

bool CWireSearch::Add()
{
    return WriteRecord(0, true);
}

bool CWireSearch::Replace(int n)
{
    return n > 0 && WriteRecord(static_cast<uint32_t>(n - 1), false);
}

bool CWireSearch::Delete(int n)
{
    return n > 0 && RecordDelete(&m_file, static_cast<uint32_t>(n - 1)) == 0;
}
