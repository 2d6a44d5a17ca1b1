/*
 * Tests wire stories against one search record of category and priority sets, headline words and
 * body words. The bits of the sets index the code tables that SetConfig copies, so the
 * configuration comes before any search is built, and setting it resets the current one. For each
 * story the caller sets a slot, calls MatchIndexRecord and then the two steps of MatchStoryText.
 * Step 0 prepares the word lengths, found marks and start block that step 1 uses, so step 1 needs
 * a fresh step 0.
 */
#include "news/browser/CWireSearch.h"

#include "core/CScorecard.h"
#include "core/Windows1252.h"
#include "news/browser/CWireStoryFile.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{

// Each set byte covers eight table entries; an index at or above these limits has no bit.
constexpr int kCategoryBits = kSearchCategoryBytes * 8;
constexpr int kPriorityBits = kSearchPriorityBytes * 8;
constexpr std::size_t kMaxWordLength = kSearchWordSize - 1;
constexpr uint8_t kEndOfSearchableText = 0x04;

// The text of a field, never past its size.
std::string_view FieldText(const char* field, std::size_t size)
{
    return {field, ::strnlen(field, size)};
}

void SetField(char* field, std::size_t size, std::string_view text)
{
    // Zeroes the field first and copies at most size - 1 bytes, so a longer text is cut and the
    // field always ends in a zero.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Upper-cases a word in its field and gives its text, at most 24 characters.
std::string_view UpperCaseWord(char* word)
{
    const std::size_t length = ::strnlen(word, kMaxWordLength);
    for (std::size_t i = 0; i < length; ++i)
        word[i] = static_cast<char>(UpperCase1252(static_cast<unsigned char>(word[i])));
    // The length is at most kSearchWordSize - 1, so this stays inside the field even when no
    // terminator was found.
    word[length] = '\0';
    return {word, length};
}

} // namespace

CWireSearch::CWireSearch()
{
    Reset();
}

void CWireSearch::Init()
{
    m_nState = 1;
}

void CWireSearch::SetConfig(const STATION_CONFIG& config)
{
    const CONFIG_FILE_VALUES& values = config.values;
    // Clamping keeps later table lookups inside the arrays, whatever counts the configuration
    // carries.
    m_nCategoryCount = std::clamp(values.nWireCategoryCount, 0, kMaxWireCategories);
    m_nPriorityCount = std::clamp(values.nWirePriorityCount, 0, kMaxWirePriorities);
    std::copy_n(values.wireCategories, kMaxWireCategories, m_categories);
    std::copy_n(values.wirePriorities, kMaxWirePriorities, m_priorities);
    // The sets index these tables: the defaults choose every entry only once they are known.
    Reset();
}

// Gives the default search: every configured category and priority, no words and OR for both word
// groups. Without words only the codes decide.
void CWireSearch::Reset()
{
    m_search = WIRE_SEARCH_RECORD{};
    SetField(m_search.szName, sizeof m_search.szName, "UNTITLED SEARCH");
    m_search.byHeadlineMode = kSearchModeOr;
    m_search.byBodyMode = kSearchModeOr;
    CScorecard::SetAll(m_search.byCategories, std::min(m_nCategoryCount, kCategoryBits));
    CScorecard::SetAll(m_search.byPriorities, std::min(m_nPriorityCount, kPriorityBits));
    const uint8_t start[3] = {1, 1, 80};
    const uint8_t stop[3] = {12, 31, 99};
    std::copy_n(start, 3, m_search.byStartDate);
    std::copy_n(stop, 3, m_search.byStopDate);
    m_search.byTarget = 2;
    CScorecard::SetAll(&m_search.byDaysOfWeek, 7);
    CScorecard::SetAll(m_search.byTimesOfDay, 12);
    CScorecard::SetAll(&m_search.byEmailDaysOfWeek, 7);
    CScorecard::SetAll(m_search.byEmailTimesOfDay, 12);
}

// With both sets empty the search matches no story until at least one category and one priority
// are chosen.
void CWireSearch::Clear()
{
    Reset();
    std::memset(m_search.byCategories, 0, sizeof m_search.byCategories);
    std::memset(m_search.byPriorities, 0, sizeof m_search.byPriorities);
}

std::string CWireSearch::MakeSetSearch(int nIndex, SetKind kind)
{
    Reset();
    const bool bCategory = kind == kCategory;
    uint8_t* set = bCategory ? m_search.byCategories : m_search.byPriorities;
    // Only the set of the asked kind is emptied; the other keeps all its entries from Reset, so it
    // does not narrow the search.
    std::memset(set, 0, bCategory ? sizeof m_search.byCategories : sizeof m_search.byPriorities);
    const CONFIG_CODE_ENTRY* table = bCategory ? m_categories : m_priorities;
    const int32_t nCount = bCategory ? m_nCategoryCount : m_nPriorityCount;
    std::string name;
    // An index outside the table leaves the set empty, so the search finds nothing and its title
    // ends in " []".
    if (nIndex >= 0 && nIndex < nCount)
    {
        CScorecard::Set(set, nIndex);
        name = FieldText(table[nIndex].szName, sizeof table[nIndex].szName);
    }
    return std::string(kBuiltInNames[bCategory ? 0 : 1]) + " [" + name + "]";
}

std::string CWireSearch::MakeWordSearch(const std::string& text, WordKind kind)
{
    Reset();
    char* word = kind == kHeadline ? m_search.szHeadlineWords[0] : m_search.szBodyWords[0];
    // The stored word is cut to its field, while the returned title shows the whole text.
    SetField(word, kSearchWordSize, text);
    return std::string(kBuiltInNames[kind == kHeadline ? 2 : 3]) + " [" + text + "]";
}

int CWireSearch::FindCode(const CONFIG_CODE_ENTRY* table, int32_t count, int32_t capacity, char code)
{
    // Entries beyond the capacity have no bit in the set, so they are not looked at. Of two
    // entries with the same code the first one counts.
    const int32_t n = std::min(count, capacity);
    for (int32_t i = 0; i < n; ++i)
        if (table[i].cCode == code)
            return i;
    return -1;
}

int CWireSearch::MatchIndexRecord()
{
    if (!m_pStore || m_nSlot >= m_pStore->GetRingSize())
        return 0;
    const WIRE_INDEX_RECORD& record = m_pStore->GetRecord(m_nSlot);
    const int nCategory = FindCode(m_categories, m_nCategoryCount, kCategoryBits, record.cCategory);
    // A code that is not in the table fails the story even when every category is chosen.
    if (nCategory < 0 || !CScorecard::Test(m_search.byCategories, nCategory))
        return 0;
    const int nPriority = FindCode(m_priorities, m_nPriorityCount, kPriorityBits, record.cPriority);
    if (nPriority < 0 || !CScorecard::Test(m_search.byPriorities, nPriority))
        return 0;
    if (std::all_of(std::begin(m_search.szHeadlineWords), std::end(m_search.szHeadlineWords),
                    [](const char* word) { return word[0] == '\0'; }))
        return 1;
    // At most kMaxWordLength characters of the slug are compared, in upper case like the words.
    const std::string slug = UpperCase1252(FieldText(record.szSlug, kMaxWordLength));
    const bool bAnd = m_search.byHeadlineMode == kSearchModeAnd;
    int nHits = 0;
    for (char* field : m_search.szHeadlineWords)
    {
        const std::string_view word = UpperCaseWord(field);
        // An empty word counts as a hit for AND, so that it does not block a match, but not for
        // OR, where it would match everything. With only FIRE and FLOOD given, the slug "Fire
        // downtown" has one hit and passes OR; for AND it is one hit short of kSearchWordCount.
        const bool bHit = word.empty() ? bAnd : slug.find(word) != std::string::npos;
        nHits += bHit ? 1 : 0;
    }
    switch (m_search.byHeadlineMode)
    {
    case kSearchModeOr: return nHits > 0 ? 1 : 0;
    case kSearchModeAnd: return nHits == kSearchWordCount ? 1 : 0;
    default: return 0;
    }
}

int CWireSearch::MatchStoryText(int nStep)
{
    switch (nStep)
    {
    case 0: return PrepareBodyScan();
    case 1: return ScanBody();
    default: return kUnreadable;
    }
}

int CWireSearch::PrepareBodyScan()
{
    // 0 tells the caller that there is nothing to scan and the story passes; 1 asks for step 1.
    if (std::all_of(std::begin(m_search.szBodyWords), std::end(m_search.szBodyWords),
                    [](const char* word) { return word[0] == '\0'; }))
        return 0;
    for (int i = 0; i < kSearchWordCount; ++i)
    {
        // The words are upper-cased in place and their lengths kept, so ScanBody need not measure
        // them for each block.
        m_wordLengths[i] = UpperCaseWord(m_search.szBodyWords[i]).size();
        m_bFound[i] = false;
    }
    m_bFirstBlock = true;
    m_nFirstBlock = m_pStore && m_nSlot < m_pStore->GetRingSize() ? m_pStore->GetRecord(m_nSlot).FirstBlock() : 0;
    return 1;
}

int CWireSearch::ScanBody()
{
    constexpr int kCursor = 1;
    const uint8_t nMode = m_search.byBodyMode;
    if (nMode != kSearchModeOr && nMode != kSearchModeAnd)
        return kUnreadable;
    if (!m_pStore || m_pStore->SeekBlock(m_nFirstBlock, kCursor) != 1)
        return kUnreadable;
    WIRE_BLOCK block;
    // One pass over the file at most, whatever its blocks carry.
    for (uint32_t n = 0; n <= m_pStore->GetFileBlocks(); ++n)
    {
        if (m_pStore->ReadBlock(block, kCursor) != 0)
            return kNoMatch;
        if (m_bFirstBlock)
        {
            // The start block carries the index record, not text.
            if (block.byType != kWireStoryStart)
                return kNoMatch;
            // The start block gives the sequence number that the story's text blocks must share;
            // the first of them is read right away in the same round.
            m_nSequence = block.Sequence();
            m_bFirstBlock = false;
            if (m_pStore->ReadBlock(block, kCursor) != 0)
                return kNoMatch;
        }
        // Another number means that the block belongs to a different story, so this one ended
        // without a match.
        if (block.Sequence() != m_nSequence)
            return kNoMatch;
        // Only the bytes before the marker are searched; a block without one is searched in full.
        const auto* end = static_cast<const uint8_t*>(std::memchr(block.byData, kEndOfSearchableText, sizeof block.byData));
        const std::size_t length = end ? static_cast<std::size_t>(end - block.byData) : sizeof block.byData;
        char text[sizeof block.byData];
        for (std::size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>(UpperCase1252(block.byData[i]));
        const std::string_view upper(text, length);
        bool bAll = true;
        for (int i = 0; i < kSearchWordCount; ++i)
        {
            // Skipping empty and already found words lets bAll stay true once nothing is missing.
            // For AND with FIRE in the first text block and FLOOD in the third, the first marks
            // FIRE and clears bAll; in the third FIRE is skipped, FLOOD is found and the story
            // matches.
            if (m_wordLengths[i] == 0 || m_bFound[i])
                continue;
            if (upper.find(std::string_view(m_search.szBodyWords[i], m_wordLengths[i])) != std::string_view::npos)
            {
                // For OR a single word decides, so the remaining blocks are not read.
                if (nMode == kSearchModeOr)
                    return kMatch;
                m_bFound[i] = true;
            }
            else
                bAll = false;
        }
        if (nMode == kSearchModeAnd && bAll)
            return kMatch;
    }
    return kNoMatch;
}
