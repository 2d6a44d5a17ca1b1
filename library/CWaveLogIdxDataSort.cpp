// The view list of the media log index: filtering by line text and ordering by a column.
#include "library/CWaveLogIdxData.h"

#include "core/PathText.h"
#include "library/IndexFields.h"

#include <algorithm>

namespace
{
// The size of a pass shows only in the order of records that compare equal; for all others any
// size from one up gives the same result.
constexpr size_t kPassSize = 10;

template <typename T>
int Order(const T& a, const T& b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

int CompareNames(const tagIndexStruct& a, const tagIndexStruct& b)
{
    for (int k = 0; k < 3; ++k)
        if (const int order = Order(a.nameKey[k], b.nameKey[k]))
            return order;
    return Order(a.strLowerName, b.strLowerName);
}

int CompareTexts(const std::string& a, const std::string& b)
{
    const int order = CompareNoCase(a, b);
    // CompareNoCase is cut down to -1, 0 or 1 because CompareRecords negates the order, and the
    // negative of the smallest int would overflow.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int CompareColumn(int column, const tagIndexStruct& a, const tagIndexStruct& b)
{
    switch (column)
    {
    case CWaveLogIdxData::kSortFilename: return CompareNames(a, b);
    case CWaveLogIdxData::kSortDescription: return CompareTexts(a.strDescription, b.strDescription);
    case CWaveLogIdxData::kSortLength: return Order(a.nLength, b.nLength);
    case CWaveLogIdxData::kSortStartDate: return Order(a.startDate, b.startDate);
    case CWaveLogIdxData::kSortStopDate: return Order(a.stopDate, b.stopDate);
    case CWaveLogIdxData::kSortCategory: return CompareTexts(a.strCategory, b.strCategory);
    case CWaveLogIdxData::kSortChanged: return Order(a.changed, b.changed);
    case CWaveLogIdxData::kSortOutCue: return CompareTexts(a.strOutCue, b.strOutCue);
    case CWaveLogIdxData::kSortLastPlayed: return CompareTexts(a.strLastPlayed, b.strLastPlayed);
    case CWaveLogIdxData::kSortTimesPlayed: return Order(a.nTimesPlayed, b.nTimesPlayed);
    case CWaveLogIdxData::kSortCreationDate: return Order(a.creationDate, b.creationDate);
    case CWaveLogIdxData::kSortFileSize: return Order(a.nFileSize, b.nFileSize);
    case CWaveLogIdxData::kSortSavedBy: return CompareTexts(a.strSavedBy, b.strSavedBy);
    case CWaveLogIdxData::kSortStatus: return CompareTexts(a.strStatus, b.strStatus);
    case CWaveLogIdxData::kSortArtist: return CompareTexts(a.strArtist, b.strArtist);
    case CWaveLogIdxData::kSortIntroLength: return Order(a.nIntroLength, b.nIntroLength);
    case CWaveLogIdxData::kSortOutroLength: return Order(a.nOutroLength, b.nOutroLength);
    case CWaveLogIdxData::kSortIntroFade: return CompareTexts(a.strIntroFade, b.strIntroFade);
    case CWaveLogIdxData::kSortOutroFade: return CompareTexts(a.strOutroFade, b.strOutroFade);
    case CWaveLogIdxData::kSortSampleRate: return Order(a.nSampleRate, b.nSampleRate);
    case CWaveLogIdxData::kSortAttribute: return CompareTexts(a.strAttribute, b.strAttribute);
    case CWaveLogIdxData::kSortAlbum: return CompareTexts(a.strAlbum, b.strAlbum);
    case CWaveLogIdxData::kSortYear: return Order(a.nYear, b.nYear);
    case CWaveLogIdxData::kSortISRC: return CompareTexts(a.strISRC, b.strISRC);
    // A column without a case ties every pair, which leaves the order to the names in
    // CompareRecords.
    default: return 0;
    }
}
} // namespace

// Reads the column and direction from the members, so Sort sets them before it compares anything.
// A tie in a column other than the filename falls back to the names, taken backwards. With two
// equal lengths named a and b, CompareNames gives -1, turned to 1, so ascending puts b first;
// descending turns it back to -1 and puts a first.
int CWaveLogIdxData::CompareRecords(const tagIndexStruct& a, const tagIndexStruct& b) const
{
    int order = CompareColumn(m_nSortColumn, a, b);
    if (order == 0 && m_nSortColumn != kSortFilename)
        order = -CompareNames(a, b);
    return m_bAscending ? order : -order;
}

void CWaveLogIdxData::Sort(int column, bool bAscending, const std::string& filter)
{
    m_nSortColumn = column;
    m_bAscending = bAscending;
    m_strFilter = LowerCaseText(filter);
    // Only the three sort settings are checked, not m_records: asking again for the same order
    // keeps m_view as it stands.
    if (column == m_nLastSortColumn && bAscending == m_bLastAscending && m_strFilter == m_strLastFilter)
        return;

    std::vector<tagIndexStruct*> candidates;
    candidates.reserve(m_records.size());
    for (const auto& record : m_records)
        if (m_strFilter.empty() || LowerCaseText(FormatLine(*record)).find(m_strFilter) != std::string::npos)
            candidates.push_back(record.get());

    // Without two records that compare equal, the passes of the original ordering give exactly
    // the sorted order; only equal records (names that differ in letter case alone) need them.
    std::vector<tagIndexStruct*> sorted = candidates;
    // A copy is sorted because OrderInPasses needs the candidates in record order, which decides
    // how equal ones fall.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](const tagIndexStruct* a, const tagIndexStruct* b) { return CompareRecords(*a, *b) < 0; });
    // Equal records are neighbours once sorted, so one walk over adjacent pairs finds any tie.
    const bool bTies = std::adjacent_find(sorted.begin(), sorted.end(), [this](const auto* a, const auto* b) {
                           return CompareRecords(*a, *b) == 0;
                       }) != sorted.end();
    m_view = bTies ? OrderInPasses(std::move(candidates)) : std::move(sorted);

    // Remembered only once m_view is built, so a sort that throws is not taken for done by the
    // next call.
    m_nLastSortColumn = column;
    m_bLastAscending = bAscending;
    m_strLastFilter = m_strFilter;
}

// Each pass keeps the ten candidates that sort first in an ordered buffer: a candidate enters
// while a place is free or when it sorts before the tenth (which drops out but stays a
// candidate), placed after the buffered ones that sort before it.
std::vector<tagIndexStruct*> CWaveLogIdxData::OrderInPasses(std::vector<tagIndexStruct*> candidates) const
{
    std::vector<tagIndexStruct*> result;
    result.reserve(candidates.size());
    // A round moves up to ten records to the result and at least one, so the loop ends: 25
    // candidates go as 10, 10 and 5.
    while (!candidates.empty())
    {
        std::vector<size_t> buffer; // positions in candidates
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            const tagIndexStruct& candidate = *candidates[i];
            if (buffer.size() == kPassSize && CompareRecords(candidate, *candidates[buffer.back()]) >= 0)
                continue;
            if (buffer.size() == kPassSize)
                buffer.pop_back();
            // The place is before the first held record that does not sort ahead of the candidate,
            // so a later equal record goes in front of an earlier one. Twelve equal records 0 to
            // 11 give 9 down to 0 in the first pass, as 10 and 11 only tie with the tenth, then 11
            // and 10 in the second.
            const auto place = std::find_if(buffer.begin(), buffer.end(), [&](size_t held) {
                return CompareRecords(*candidates[held], candidate) >= 0;
            });
            buffer.insert(place, i);
        }
        std::vector<bool> taken(candidates.size(), false);
        for (size_t held : buffer)
        {
            result.push_back(candidates[held]);
            taken[held] = true;
        }
        // The leftovers keep their relative order, on which the placing of equal records in the
        // next pass depends.
        std::vector<tagIndexStruct*> rest;
        for (size_t i = 0; i < candidates.size(); ++i)
            if (!taken[i])
                rest.push_back(candidates[i]);
        candidates = std::move(rest);
    }
    return result;
}
