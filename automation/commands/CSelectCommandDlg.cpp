/*
 * Runs a command picker with one sortable list of hot key, number and name. OnInitDialog builds
 * the display rows from m_entries, restores the saved widths and sort order, and selects the row
 * of the wanted type. Sorting rearranges only m_rows; each row's nEntry leads back to its entry,
 * and both Sort and OnOK rely on that link. Sort order and column widths are written to the
 * settings when there are any.
 */
#include "automation/commands/CSelectCommandDlg.h"

#include "core/settings/CIniCache.h"

#include <fmt/format.h>

#include <algorithm>

namespace
{
// Indexed by column, so the order must match the texts of a ROW: hot key, number, command.
constexpr const char* kWidthKeys[CSelectCommandDlg::kColumns] = {"Column_Width_Hot_Key", "Column_Width_Number",
                                                                  "Column_Width_Command"};
constexpr char kShiftedDigits[] = ")!@#$%^&*("; // Shift with 0 to 9

// Whether a row's hot key answers the key: the Shift forms of the digit, comma and period keys
// need Shift; every other character the key of its own code without Shift (a blank: the space bar).
bool KeyMatches(char cHotKey, int nKey, bool bShift)
{
    // The position in the table is the digit: '#' is at 3, so it answers Shift+3. The length of 10
    // leaves out the closing zero, so an entry with a zero hot key isn't taken for a shifted
    // digit.
    if (const char* pShifted = std::char_traits<char>::find(kShiftedDigits, 10, cHotKey))
        return bShift && nKey == '0' + static_cast<int>(pShifted - kShiftedDigits);
    if (cHotKey == '<')
        return bShift && nKey == ',';
    if (cHotKey == '>')
        return bShift && nKey == '.';
    // The cast keeps characters above 127 from turning negative where char is signed, which would
    // never equal a positive key code.
    return !bShift && nKey == static_cast<unsigned char>(cHotKey);
}
} // namespace

CSelectCommandDlg::CSelectCommandDlg(CIniCache* pSettings, std::vector<tagSELECT_COMMAND_ENTRY> entries,
                                     int nSelectedType)
    : m_nSelectedType(nSelectedType), m_pSettings(pSettings), m_entries(std::move(entries))
{
}

void CSelectCommandDlg::OnInitDialog()
{
    if (m_pSettings)
        for (int nColumn = 0; nColumn < kColumns; ++nColumn)
            m_nColumnWidths[static_cast<size_t>(nColumn)] =
                m_pSettings->GetInt(kSection, kWidthKeys[nColumn], m_nColumnWidths[static_cast<size_t>(nColumn)], true);
    m_rows.clear();
    int nPreselected = -1;
    for (size_t n = 0; n < m_entries.size(); ++n)
    {
        const tagSELECT_COMMAND_ENTRY& entry = m_entries[n];
        // The number is padded to two places because columns are compared as text: " 9" sorts
        // before "10", where "9" would not.
        ROW row{{std::string(1, static_cast<char>(entry.wKey)), fmt::format("{:2d}", n + 1), entry.szName},
                static_cast<int>(n)};
        // The list keeps its rows in order of the hot key as they arrive.
        const auto where = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                            [](const ROW& a, const ROW& b) { return a.texts[0] < b.texts[0]; });
        m_rows.insert(where, row);
        // Keeps the first entry of the wanted type; it is stored as an entry index because row
        // positions still change.
        if (nPreselected < 0 && entry.nType == m_nSelectedType)
            nPreselected = static_cast<int>(n);
    }
    if (m_pSettings)
    {
        // Must be read before Sort is called, since Sort writes the current order back to the
        // settings.
        m_bSortAscending = m_pSettings->GetBool(kSection, "SortAscending", true, true);
        m_nSortColumn = std::clamp(m_pSettings->GetInt(kSection, "SortColumn", 0, true), 0, kColumns - 1);
    }
    Sort(m_nSortColumn, m_bSortAscending);
    // Chosen after sorting, when positions are final. The first row stands in when no entry has
    // the wanted type, and -1 means an empty list.
    m_nSelection = m_rows.empty() ? -1 : 0;
    for (size_t n = 0; n < m_rows.size(); ++n)
        if (m_rows[n].nEntry == nPreselected)
            m_nSelection = static_cast<int>(n);
}

// Remembers the selected entry rather than its position, then looks it up again afterwards, so the
// selection follows its command.
void CSelectCommandDlg::Sort(int nColumn, bool bAscending)
{
    const int nSelectedEntry = m_nSelection >= 0 ? m_rows[static_cast<size_t>(m_nSelection)].nEntry : -1;
    m_nSortColumn = std::clamp(nColumn, 0, kColumns - 1);
    m_bSortAscending = bAscending;
    const size_t nIndex = static_cast<size_t>(m_nSortColumn);
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const ROW& a, const ROW& b) {
        // Descending swaps the operands instead of negating the result, because the sort needs
        // equal texts to compare as false both ways. Rows with equal texts keep their previous
        // order.
        return bAscending ? a.texts[nIndex] < b.texts[nIndex] : b.texts[nIndex] < a.texts[nIndex];
    });
    for (size_t n = 0; n < m_rows.size(); ++n)
        if (m_rows[n].nEntry == nSelectedEntry)
            m_nSelection = static_cast<int>(n);
    WriteSort();
}

void CSelectCommandDlg::OnColumnClick(int nColumn)
{
    // A second click on the same column reverses it; another column starts ascending.
    Sort(nColumn, nColumn == m_nSortColumn ? !m_bSortAscending : true);
}

int CSelectCommandDlg::OnKey(int nKey, bool bShift)
{
    int nMatch = -1;
    // Runs through to the end, so if rows share a hot key the lowest one in the present order is
    // selected.
    for (size_t n = 0; n < m_rows.size(); ++n)
        if (KeyMatches(m_rows[n].texts[0][0], nKey, bShift))
            nMatch = static_cast<int>(n);
    if (nMatch >= 0)
        m_nSelection = nMatch;
    return nMatch;
}

void CSelectCommandDlg::OnColumnWidths(const std::array<int, kColumns>& widths)
{
    // Unchanged widths are not written to the settings again.
    if (widths == m_nColumnWidths)
        return;
    m_nColumnWidths = widths;
    if (m_pSettings)
        for (int nColumn = 0; nColumn < kColumns; ++nColumn)
            m_pSettings->PutInt(kSection, kWidthKeys[nColumn], m_nColumnWidths[static_cast<size_t>(nColumn)]);
}

bool CSelectCommandDlg::OnOK()
{
    if (m_nSelection < 0 || m_nSelection >= static_cast<int>(m_rows.size()))
        return false;
    // Goes through nEntry because a row's position matches its entry's only by chance once the
    // list is sorted.
    m_nSelectedType = m_entries[static_cast<size_t>(m_rows[static_cast<size_t>(m_nSelection)].nEntry)].nType;
    WriteSort();
    return true;
}

void CSelectCommandDlg::WriteSort()
{
    if (!m_pSettings)
        return;
    m_pSettings->PutBool(kSection, "SortAscending", m_bSortAscending);
    m_pSettings->PutInt(kSection, "SortColumn", m_nSortColumn);
}
