/*
 * Loads numbered name and folder pairs from the settings and checks the pair of selections made
 * from them. Numbering starts at 0 and must have no gap, since reading stops at the first missing
 * name.
 */
#include "automation/deck/CUserPlaylistSelectionDlg.h"

#include "core/settings/CIniCache.h"

#include <fmt/format.h>

CUserPlaylistSelectionDlg::CUserPlaylistSelectionDlg(CIniCache* pSettings, const std::string& defaultUser,
                                                     const std::string& defaultFolder)
{
    if (!pSettings)
        return;
    for (int n = 0;; ++n)
    {
        const std::string name = pSettings->GetString(kSection, fmt::format("User {}", n), "", false);
        if (name.empty())
            break;
        std::string folder = pSettings->GetString(kSection, fmt::format("User Path {}", n), "", false);
        // Either separator counts as an ending, so a folder that already has one does not get a
        // second.
        if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
            folder += '/';
        m_users.push_back({name, folder});
    }
    if (m_users.empty())
    {
        pSettings->PutString(kSection, "User 0", defaultUser);
        pSettings->PutString(kSection, "User Path 0", defaultFolder);
    }
}

bool CUserPlaylistSelectionDlg::OnOk(int nUser, int nDeck)
{
    // Checked before anything is stored, so a refused OK leaves the earlier selection in place.
    if (nUser < 0 || nUser >= static_cast<int>(m_users.size()) || nDeck < 0 || nDeck >= kDecks)
        return false;
    m_nUser = nUser;
    m_nDeck = nDeck;
    return true;
}
