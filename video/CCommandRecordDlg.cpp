/*
 * Derives what the editor shows for the day boxes and the custom commands, and checks and tidies
 * the Record line's values on OK. All of it works on the public members, so the caller fills them
 * first and reads them once OnOK has returned true. A refusal returns false before any member has
 * changed.
 */
#include "video/CCommandRecordDlg.h"

#include <fmt/format.h>

namespace
{

// An empty folder stays empty: a lone backslash would name the root of the current drive.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

} // namespace

int CCommandRecordDlg::EveryDayState() const
{
    int nSet = 0;
    for (int32_t bDay : m_bDay)
        nSet += bDay != 0;
    return nSet == 7 ? kEveryDayAll : nSet == 0 ? kEveryDayNone : kEveryDaySome;
}

void CCommandRecordDlg::SetEveryDay(bool bChecked)
{
    m_bDay.fill(bChecked ? 1 : 0);
}

std::vector<std::string> CCommandRecordDlg::CustomCommandEntries() const
{
    std::vector<std::string> entries = {"    None"};
    for (int n = 1; n <= kCustomCommands; ++n)
    {
        // A command past the end of the names still gets an entry with its number alone, so
        // position in the list equals command number.
        const size_t index = static_cast<size_t>(n - 1);
        entries.push_back(fmt::format("{:02d} {}", n, index < m_customCommandNames.size() ? m_customCommandNames[index] : ""));
    }
    return entries;
}

bool CCommandRecordDlg::OnOK()
{
    if (m_strTitle.empty())
    {
        if (MessageBox)
            MessageBox("You must specify the Output Filename.", "Missing Parameter");
        return false;
    }
    if ((m_nLengthSec == 0 || m_nLengthSec >= kLongestLengthSec) &&
        !(AskYesNo && AskYesNo("Are you sure you want to set your length to this value?", "Out Of Range Length")))
        return false;
    if ((m_nMinLengthSec < 0 || m_nMinLengthSec >= kLongestLengthSec) &&
        !(AskYesNo &&
          AskYesNo("Are you sure you want to set your minimum length to this value?", "Out Of Range Length")))
        return false;
    if (m_nStartCommand < 0)
        m_nStartCommand = 0;
    if (m_nEndCommand < 0)
        m_nEndCommand = 0;
    m_strRecordPath = WithSeparator(m_strRecordPath.empty() ? std::string() : m_strRecordPath);
    // Text equal to an alias is replaced by the path at the same index; the first match wins.
    for (size_t n = 0; n < m_aliases.size() && n < m_paths.size(); ++n)
        if (m_aliases[n] == m_strIngestFolder)
        {
            m_strIngestFolder = m_paths[n];
            return true;
        }
    m_strIngestFolder = WithSeparator(m_strIngestFolder);
    return true;
}
