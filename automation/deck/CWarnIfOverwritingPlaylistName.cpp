#include "automation/deck/CWarnIfOverwritingPlaylistName.h"

#include "automation/deck/DeckPasswords.h"
#include "core/settings/CIniCache.h"

CWarnIfOverwritingPlaylistName::CWarnIfOverwritingPlaylistName(CIniCache* pSettings)
{
    if (pSettings)
        m_strStoredPassword =
            pSettings->GetString("Automation", "Warn If Overwriting Playlist Name Password", "", true);
}

bool CWarnIfOverwritingPlaylistName::OnYes(const std::string& typed) const
{
    // The password is kept as a hash made with its letter case, so the comparison is exact.
    return m_strStoredPassword.empty() || DeckPasswordMatches(typed, m_strStoredPassword, false);
}
