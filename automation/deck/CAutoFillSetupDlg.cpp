/*
 * Loads, holds and stores three AutoFill settings, one in a section shared by the decks and two in
 * the deck's own. OnInitDialog has to succeed before OnOK, which would otherwise store the empty
 * initial path.
 */
#include "automation/deck/CAutoFillSetupDlg.h"

#include "core/settings/CIniCache.h"

#include <fmt/format.h>

namespace
{
constexpr char kImportSection[] = "Automation Import";
} // namespace

std::string CAutoFillSetupDlg::DeckSection() const
{
    // Deck 2 gives "Automation Deck 2".
    return fmt::format("Automation Deck {}", m_nDeck);
}

bool CAutoFillSetupDlg::OnInitDialog()
{
    if (m_nDeck < 1 || !m_pSettings)
        return false;
    m_bAllowAutoFill = m_pSettings->GetBool(kImportSection, "Allow AutoFill", true, true);
    m_bAllowDynamicAutoFill = m_pSettings->GetBool(DeckSection(), "Allow Dynamic AutoFill", true, true);
    m_strPath = m_pSettings->GetString(DeckSection(), "AutoFillPath", kDefaultPath, true);
    return true;
}

void CAutoFillSetupDlg::OnAllowAutoFill(bool bChecked)
{
    m_bAllowAutoFill = bChecked;
    m_bDeckControlsEnabled = bChecked;
}

void CAutoFillSetupDlg::OnBrowse()
{
    // The chooser works on a copy, so cancelling leaves the path as it was.
    std::string folder = m_strPath;
    if (ChooseFolder && ChooseFolder(folder))
        m_strPath = folder;
}

void CAutoFillSetupDlg::OnOK()
{
    if (!m_pSettings)
        return;
    m_pSettings->PutBool(kImportSection, "Allow AutoFill", m_bAllowAutoFill);
    m_pSettings->PutBool(DeckSection(), "Allow Dynamic AutoFill", m_bAllowDynamicAutoFill);
    m_pSettings->PutString(DeckSection(), "AutoFillPath", m_strPath);
}
