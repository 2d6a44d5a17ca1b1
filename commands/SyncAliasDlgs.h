#pragma once

#include "automation/commands/CCommandDlg.h"

#include <string>

struct DEVICE_COMMAND_SERVICES;
struct SyncDirAlias;

// Dialog 406 "Import Alias": the six texts of one synchronise alias.
class CSynchronizeEditDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 406;
    static constexpr int IDC_ALIAS = 1643;
    static constexpr int IDC_SOURCE = 1388;
    static constexpr int IDC_DESTINATION = 1391;
    static constexpr int IDC_PATTERN = 4290;
    static constexpr int IDC_SPEED = 1644;
    static constexpr int IDC_DESCRIPTION = 1648;
    static constexpr int IDC_BROWSE_SOURCE = 1645;
    static constexpr int IDC_BROWSE_DESTINATION = 1646;
    static constexpr int IDC_BROWSE_PATTERN = 1647;
    static constexpr int IDC_HELP = 1594;
    static constexpr int kMaxLength = 19;

    CSynchronizeEditDlg() : CCommandDlg(IDD, "Import Alias") {}
    explicit CSynchronizeEditDlg(const SyncDirAlias& alias);

    // The alias and aux description over 19 characters keep the dialog open.
    bool OnOK() override;
    // The texts as a row of the table; the speed number is the text read as an integer.
    SyncDirAlias ToAlias() const;

    std::string m_strAlias;
    std::string m_strDestination;
    std::string m_strSource;
    std::string m_strPattern;
    std::string m_strSpeed;
    std::string m_strDescription;
};

// Dialog 405: the list of synchronise aliases, with Add, Edit and Delete; OK picks the selected
// alias for a Sync line. Every change rewrites the alias file at once.
class CSynchronizeDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 405;
    static constexpr int IDC_LIST = 1479;
    static constexpr int IDC_EDIT = 1442;
    static constexpr int IDC_ADD = 1638;
    static constexpr int IDC_DELETE = 1648;
    static constexpr int IDC_HELP = 1522;
    static constexpr int kColumns = 6;

    // Loads the table when it is empty and selects the alias to select (row 0 when absent).
    CSynchronizeDlg(const DEVICE_COMMAND_SERVICES& device, std::string aliasToSelect);

    int GetRowCount() const;
    // Column 0 alias, 1 source, 2 destination, 3 pattern, 4 speed, 5 aux description; empty
    // beyond the table.
    std::string GetCellText(int nRow, int nColumn) const;
    static const char* ColumnTitle(int nColumn);
    static int ColumnWidth(int nColumn);

    // The selected row, or row 0 when none is.
    int SelectedOrFirst() const { return m_nSelected >= 0 ? m_nSelected : 0; }
    bool OnOK() override;
    // The editor that Add opens, preset with the DEFAULT row's values.
    static CSynchronizeEditDlg MakeAddDialog();
    // The editor that Edit opens over the selected row (row 0 when none).
    CSynchronizeEditDlg MakeEditDialog() const;
    // After the editor's OK: a new last row, which becomes the only selected one.
    void AddAlias(const CSynchronizeEditDlg& editor);
    // After the editor's OK: the selected row (row 0 when none) takes its texts.
    void EditAlias(const CSynchronizeEditDlg& editor);
    // Removes the selected row (row 0 when none) unless it is the only one; true when removed.
    bool DeleteAlias();

    std::string m_strAliasToSelect;
    int m_nSelected = -1;

private:
    void Save() const;

    const DEVICE_COMMAND_SERVICES& m_device;
};
