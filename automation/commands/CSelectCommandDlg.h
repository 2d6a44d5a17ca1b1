#pragma once

#include "automation/commands/CommandCatalogue.h"

#include <array>
#include <string>
#include <vector>

class CIniCache;

// "Select Command": one sortable list of commands with their hot key, entry number and name. A
// key selects the last row whose hot key it is; Enter or a double click chooses. No widgets: its
// window shows the rows in the order kept here.
class CSelectCommandDlg
{
public:
    enum
    {
        IDD = 447,
        IDC_LIST = 1909,
        IDC_HELP = 1594,
    };
    static constexpr const char* kHelpTopic = "SelectCommandDlg";
    static constexpr const char* kSection = "Select Command";
    static constexpr int kColumns = 3;

    // One row as the list shows it; nEntry is the index into the entries.
    struct ROW
    {
        std::array<std::string, kColumns> texts; // hot key, "%2d" entry number, name
        int nEntry;
    };

    CSelectCommandDlg(CIniCache* pSettings, std::vector<tagSELECT_COMMAND_ENTRY> entries, int nSelectedType);

    // The opening: the column widths, the rows in key order, the preselected row, the kept sort.
    void OnInitDialog();
    // Orders the rows by the column's texts (descending when not ascending) and keeps the choice.
    void Sort(int nColumn, bool bAscending);
    // A click on a column heading: that column ascending, or the other way round when it is
    // already the sort column.
    void OnColumnClick(int nColumn);
    // A key with the Shift state: the display index of the last row whose hot key it is, or -1;
    // that row becomes the selection.
    int OnKey(int nKey, bool bShift);
    // A width the operator gave a column: kept and written when it changed.
    void OnColumnWidths(const std::array<int, kColumns>& widths);
    // OK: the type id of the row at the selection mark; false when there is none.
    bool OnOK();

    const std::vector<ROW>& Rows() const { return m_rows; }
    const std::vector<tagSELECT_COMMAND_ENTRY>& Entries() const { return m_entries; }

    int m_nSelectedType;
    int m_nSelection = -1; // display index of the selected row
    int m_nSortColumn = 0;
    bool m_bSortAscending = true;
    std::array<int, kColumns> m_nColumnWidths{50, 20, 195};

private:
    void WriteSort();

    CIniCache* m_pSettings;
    std::vector<tagSELECT_COMMAND_ENTRY> m_entries;
    std::vector<ROW> m_rows;
};
