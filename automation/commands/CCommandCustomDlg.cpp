/*
 * Shows the rows of a custom-command table and lets the user choose, run or edit one of them. The
 * table behind the callbacks holds the entries; this code builds a command object from an entry
 * when a cell, a run or an edit needs it and drops it afterwards. Choosing and running fall back
 * to row 0 when no row is selected, while editing insists on a real selection. Each table callback
 * is tested before use, so a missing one reads as empty or does nothing.
 */
#include "automation/commands/CCommandCustomDlg.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CPlaylistCommand.h"
#include "automation/commands/CommandCatalogue.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"

#include <fmt/printf.h>

CCommandCustomDlg::CCommandCustomDlg(const AUTOMATION_SERVICES& services, CUSTOM_COMMAND_TABLE_ACCESS table,
                                     std::string caption)
    : CCommandDlg(IDD, std::move(caption)), m_services(services), m_table(std::move(table))
{
}

std::string CCommandCustomDlg::CellText(int nRow, int nColumn) const
{
    if (nRow < 0 || nRow >= kEntries)
        return {};
    if (nColumn == kColumnNumber)
        return fmt::sprintf("%u", static_cast<unsigned>(nRow + 1));
    if (nColumn == kColumnName)
        return m_table.GetName ? m_table.GetName(nRow) : std::string();
    // A row whose entry yields no command leaves both the command and the parameters cells empty.
    std::unique_ptr<CPlaylistCommand> pCommand =
        m_services.NewCustomCommand ? m_services.NewCustomCommand(nRow, m_pPlaylist) : nullptr;
    std::string text;
    if (pCommand && nColumn == kColumnCommand)
        pCommand->GetName(text);
    else if (pCommand && nColumn == kColumnParameters)
        pCommand->GetParameters(text, 0);
    return text;
}

bool CCommandCustomDlg::IsUnused(int nRow) const
{
    // Without a name reader each row counts as unused, so OK and Execute are both refused.
    return !m_table.GetName || m_table.GetName(nRow).empty();
}

bool CCommandCustomDlg::OnOK()
{
    const int nRow = SelectedRow();
    if (IsUnused(nRow))
    {
        if (MessageBox)
            MessageBox("You must select a valid Custom command before pressing OK.", "Error");
        return false;
    }
    m_nSelected = nRow;
    return true;
}

bool CCommandCustomDlg::ExecuteSelected()
{
    const int nRow = SelectedRow();
    if (IsUnused(nRow))
    {
        if (MessageBox)
            MessageBox("You must select a valid Custom command before pressing Execute.", "Error");
        return false;
    }
    std::unique_ptr<CPlaylistCommand> pCommand =
        m_services.NewCustomCommand ? m_services.NewCustomCommand(nRow, m_pPlaylist) : nullptr;
    if (!pCommand)
        return false;
    // Run once where it stands in no playlist: it must not move the deck.
    pCommand->m_bRunningAsEvent = 1;
    // This is the single step the command gets: it is destroyed on return.
    pCommand->Process(0);
    return true;
}

bool CCommandCustomDlg::EditSelected()
{
    // SelectedRow() is not used here, since its fallback would open row 0 for editing when nothing
    // is selected.
    if (m_nSelected < 0 || m_nSelected >= kEntries)
        return false;
    const int nRow = m_nSelected;
    std::string name = m_table.GetName ? m_table.GetName(nRow) : std::string();
    if (!AskName || !AskName(name))
        return false;
    name = name.substr(0, kMaxNameLength);
    if (m_table.SetName)
        m_table.SetName(nRow, name);
    const int nOldType = m_table.GetType ? m_table.GetType(nRow) : kTypeSkip;
    int nType = nOldType;
    if (SelectActionCommand(m_services, nType) != 1)
        return false;
    std::unique_ptr<CPlaylistCommand> pCommand;
    // An unchanged type opens the editor on the entry's stored settings; a newly picked type
    // starts from a fresh command of that type.
    if (nType == nOldType && m_services.NewCustomCommand)
        pCommand = m_services.NewCustomCommand(nRow, m_pPlaylist);
    if (!pCommand)
    {
        pCommand = CreatePlaylistCommand(nType);
        pCommand->m_pPlaylist = m_pPlaylist;
    }
    int nLine = 0;
    pCommand->Edit(&nLine);
    // The record grows as the command needs; the entry keeps the items after its head.
    RecordBuffer record;
    int position = 0;
    pCommand->WriteTaggedRecord(record, position);
    std::vector<uint8_t> body;
    // The table keeps the type separately, so the head is cut off; a record that is no longer than
    // its head gives an empty body.
    if (position > kTaggedFieldHeader)
        body.assign(record.begin() + kTaggedFieldHeader, record.begin() + position);
    if (m_table.SetCommand)
        m_table.SetCommand(nRow, pCommand->GetType(), std::move(body));
    pCommand.reset();
    if (m_table.Save)
        m_table.Save();
    return true;
}
