#pragma once

#include "automation/commands/CCommandDlg.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AUTOMATION_SERVICES;
class CPlaylist;

// The program's custom-command table as the picker reads and edits it.
struct CUSTOM_COMMAND_TABLE_ACCESS
{
    std::function<std::string(int nEntry)> GetName;
    std::function<void(int nEntry, const std::string& name)> SetName;
    std::function<int(int nEntry)> GetType;
    // The entry takes the type and the body of a tagged record (the items after its head).
    std::function<void(int nEntry, int nType, std::vector<uint8_t> body)> SetCommand;
    // Writes the whole table to its file.
    std::function<void()> Save;
};

// The custom-command picker: the 100 entries with their commands, a choice of one, and the
// editing and one-off running of an entry.
class CCommandCustomDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 393;
    static constexpr int kEntries = 100;
    static constexpr size_t kMaxNameLength = 24;
    enum
    {
        kColumnNumber = 0,
        kColumnName = 1,
        kColumnCommand = 2,
        kColumnParameters = 3,
        kColumns = 4,
    };

    CCommandCustomDlg(const AUTOMATION_SERVICES& services, CUSTOM_COMMAND_TABLE_ACCESS table,
                      std::string caption = "Custom Command");

    // The four texts of a row; the entry's command is built for the cell and dropped after.
    std::string CellText(int nRow, int nColumn) const;
    // OK in normal mode: the selected row (row 0 when none) unless its entry is unused.
    bool OnOK() override;
    // Runs the selected entry's command once as an event; false, with the error box, for an
    // unused entry.
    bool ExecuteSelected();
    // Renames the selected entry, lets the user pick its command and edit it, and saves the
    // table; false when cancelled or no row is selected.
    bool EditSelected();

    std::string m_strFileName;
    CPlaylist* m_pPlaylist = nullptr;
    int m_nSelected = 0; // -1: none
    bool m_bExecuteMode = false;
    // The name dialog (395) on the name; false on Cancel.
    std::function<bool(std::string& name)> AskName;

private:
    int SelectedRow() const { return m_nSelected >= 0 && m_nSelected < kEntries ? m_nSelected : 0; }
    bool IsUnused(int nRow) const;

    const AUTOMATION_SERVICES& m_services;
    CUSTOM_COMMAND_TABLE_ACCESS m_table;
};
