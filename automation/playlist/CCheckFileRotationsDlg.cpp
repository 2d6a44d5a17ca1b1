/*
 * Fills the folder and the two status arrays by testing two files per fill size; index n means the
 * same size in both arrays as in kSizes.
 */
#include "automation/playlist/CCheckFileRotationsDlg.h"

#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"

#include <fmt/format.h>

bool CCheckFileRotationsDlg::OnInitDialog()
{
    if (m_nDeck < 1 || !m_pSettings)
        return false;
    m_strFolder = m_pSettings->GetString(fmt::format("Automation Deck {}", m_nDeck), "AutoFillPath", "W:\\AutoFill\\", true);
    // File names are joined straight on, so "D:\Fill" needs its separator to give
    // "D:\Fill\30.rpl".
    if (m_strFolder.empty() || (m_strFolder.back() != '\\' && m_strFolder.back() != '/'))
        m_strFolder += '\\';
    CFTPFile files;
    for (size_t n = 0; n < kSizes.size(); ++n)
    {
        const std::string base = m_strFolder + std::to_string(kSizes[n]);
        m_rplStatus[n] = files.FileExists(base + ".rpl") ? kExists : kMissing;
        m_wavStatus[n] = files.FileExists(base + ".wav") ? kExists : kMissing;
    }
    return true;
}
