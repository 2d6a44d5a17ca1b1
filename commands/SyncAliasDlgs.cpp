/*
 * Backs the dialogs that list and edit the folder aliases of the sync command. The list dialog
 * works directly on the alias list reached through the device services; the edit dialog holds its
 * own copy of the fields. To change a row, a caller gets an editor from MakeAddDialog or
 * MakeEditDialog, runs it and hands it back to AddAlias or EditAlias, which store the result and
 * save the list.
 */
#include "commands/SyncAliasDlgs.h"

#include "commands/DeviceCommandServices.h"
#include "commands/SyncDirAlias.h"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <strings.h>

namespace
{

// Characters of a UTF-8 text, as the edit box counts them: every byte but continuation bytes.
size_t CharacterCount(const std::string& text)
{
    // "é" is the bytes C3 A9 in UTF-8; A9 masked with C0 gives 80, so the pair counts as one
    // character.
    size_t nCount = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++nCount;
    return nCount;
}

struct COLUMN
{
    const char* pTitle;
    int nWidth;
};

// The order must match the cases in GetCellText, or the titles stand over the wrong values.
constexpr std::array<COLUMN, CSynchronizeDlg::kColumns> kColumnTable = {{
    {"Alias", 100},
    {"Source Folder", 200},
    {"Destination Folder", 200},
    {"Filename", 80},
    {"Speed (MB)", 80},
    {"Aux Description", 80},
}};

} // namespace

CSynchronizeEditDlg::CSynchronizeEditDlg(const SyncDirAlias& alias)
    : CCommandDlg(IDD, "Import Alias"), m_strAlias(alias.strAlias), m_strDestination(alias.strDestination),
      m_strSource(alias.strSource), m_strPattern(alias.strMask), m_strSpeed(alias.strSpeed),
      m_strDescription(alias.strDescription)
{
}

bool CSynchronizeEditDlg::OnOK()
{
    // Only the alias and the description are limited; a text of exactly kMaxLength characters
    // passes.
    if (CharacterCount(m_strAlias) > size_t{kMaxLength} || CharacterCount(m_strDescription) > size_t{kMaxLength})
    {
        // Without a message handler the OK is still refused, just silently.
        if (MessageBox)
            MessageBox(fmt::format("Please enter no more than {} characters.", kMaxLength), "");
        return false;
    }
    return true;
}

SyncDirAlias CSynchronizeEditDlg::ToAlias() const
{
    SyncDirAlias alias;
    alias.strAlias = m_strAlias;
    alias.strDestination = m_strDestination;
    alias.strDescription = m_strDescription;
    alias.strSource = m_strSource;
    alias.strMask = m_strPattern;
    alias.strSpeed = m_strSpeed;
    // Stored as typed; a text that is not a number counts as 0 until the file is read again.
    alias.nSpeed = static_cast<int32_t>(std::strtol(m_strSpeed.c_str(), nullptr, 10));
    return alias;
}

CSynchronizeDlg::CSynchronizeDlg(const DEVICE_COMMAND_SERVICES& device, std::string aliasToSelect)
    : CCommandDlg(IDD, "Dialog"), m_strAliasToSelect(std::move(aliasToSelect)), m_device(device)
{
    // Loading happens only while the list is empty, so aliases already in memory are not read
    // again.
    if (m_device.pSyncAliases && m_device.pSyncAliases->empty() && m_device.LoadSyncAliases)
        m_device.LoadSyncAliases();
    const int nRows = GetRowCount();
    // The first row is the fallback when no alias matches the wanted name, and -1 marks an empty
    // list.
    m_nSelected = nRows > 0 ? 0 : -1;
    for (int nRow = 0; nRow < nRows; ++nRow)
        if (strcasecmp((*m_device.pSyncAliases)[static_cast<size_t>(nRow)].strAlias.c_str(),
                       m_strAliasToSelect.c_str()) == 0)
        {
            m_nSelected = nRow;
            break;
        }
}

int CSynchronizeDlg::GetRowCount() const
{
    return m_device.pSyncAliases ? static_cast<int>(m_device.pSyncAliases->size()) : 0;
}

std::string CSynchronizeDlg::GetCellText(int nRow, int nColumn) const
{
    if (nRow < 0 || nRow >= GetRowCount())
        return {};
    const SyncDirAlias& alias = (*m_device.pSyncAliases)[static_cast<size_t>(nRow)];
    switch (nColumn)
    {
    case 0: return alias.strAlias;
    case 1: return alias.strSource;
    case 2: return alias.strDestination;
    case 3: return alias.strMask;
    case 4: return alias.strSpeed;
    case 5: return alias.strDescription;
    default: return {};
    }
}

const char* CSynchronizeDlg::ColumnTitle(int nColumn)
{
    return nColumn >= 0 && nColumn < kColumns ? kColumnTable[static_cast<size_t>(nColumn)].pTitle : "";
}

int CSynchronizeDlg::ColumnWidth(int nColumn)
{
    return nColumn >= 0 && nColumn < kColumns ? kColumnTable[static_cast<size_t>(nColumn)].nWidth : 0;
}

bool CSynchronizeDlg::OnOK()
{
    const int nRow = SelectedOrFirst();
    // With an empty list the name passed to the constructor is kept.
    if (nRow < GetRowCount())
        m_strAliasToSelect = GetCellText(nRow, 0);
    return true;
}

CSynchronizeEditDlg CSynchronizeDlg::MakeAddDialog()
{
    // These are only starting values for the editor; nothing enters the list until AddAlias is
    // called.
    SyncDirAlias preset;
    preset.strAlias = "DEFAULT";
    preset.strSource = "W:\\Tarn\\Import";
    preset.strDestination = "W:\\Tarn\\Audio";
    preset.strMask = "*.wav";
    preset.strSpeed = "50";
    return CSynchronizeEditDlg(preset);
}

CSynchronizeEditDlg CSynchronizeDlg::MakeEditDialog() const
{
    const int nRow = SelectedOrFirst();
    if (nRow >= GetRowCount())
        return {};
    return CSynchronizeEditDlg((*m_device.pSyncAliases)[static_cast<size_t>(nRow)]);
}

void CSynchronizeDlg::AddAlias(const CSynchronizeEditDlg& editor)
{
    if (!m_device.pSyncAliases)
        return;
    m_device.pSyncAliases->push_back(editor.ToAlias());
    m_nSelected = GetRowCount() - 1;
    Save();
}

void CSynchronizeDlg::EditAlias(const CSynchronizeEditDlg& editor)
{
    // The row is looked up again here, so the selection must not move between MakeEditDialog and
    // this call.
    const int nRow = SelectedOrFirst();
    if (nRow >= GetRowCount())
        return;
    (*m_device.pSyncAliases)[static_cast<size_t>(nRow)] = editor.ToAlias();
    Save();
}

bool CSynchronizeDlg::DeleteAlias()
{
    const int nRow = SelectedOrFirst();
    // The last remaining alias cannot be deleted, so the list never becomes empty this way.
    if (nRow >= GetRowCount() || GetRowCount() <= 1)
        return false;
    // With three rows, deleting row 2 leaves two and moves the selection to row 1; deleting row 0
    // keeps it at 0.
    m_device.pSyncAliases->erase(m_device.pSyncAliases->begin() + nRow);
    // The selection stays on the same position, or the new last row.
    m_nSelected = std::min(nRow, GetRowCount() - 1);
    Save();
    return true;
}

void CSynchronizeDlg::Save() const
{
    // Without a save function the change stays in the list in memory only.
    if (m_device.SaveSyncAliases)
        m_device.SaveSyncAliases();
}
