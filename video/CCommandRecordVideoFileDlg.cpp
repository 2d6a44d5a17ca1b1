/*
 * Translates between the editor's choices and stored values, and adjusts the values when the
 * editor opens and closes. Relative dates are stored as days from 1 January 1980, so one CTime can
 * hold either a real date or a choice.
 */
#include "video/CCommandRecordVideoFileDlg.h"

namespace
{

constexpr int64_t kDaySeconds = 24 * 3600;

bool IsValidDate(const CTime& date)
{
    return date.GetTime() > 0 && date.GetYear() >= 1970;
}

} // namespace

const std::vector<std::string>& CCommandRecordVideoFileDlg::DateChoices()
{
    // An entry's index is its choice number: 3 fixed entries and 30 from the loop make the 33 of
    // kDateChoices.
    static const std::vector<std::string> choices = [] {
        std::vector<std::string> list = {"Custom", "Same day as recorded", "1 day after recorded"};
        for (int n = 2; n <= 31; ++n)
            list.push_back(std::to_string(n) + " days after recorded");
        return list;
    }();
    return choices;
}

const std::vector<std::string>& CCommandRecordVideoFileDlg::TimeChoices()
{
    static const std::vector<std::string> choices = {"Custom", "Beginning of the day", "End of the day"};
    return choices;
}

int CCommandRecordVideoFileDlg::DateChoiceOf(const CTime& date)
{
    if (!IsValidDate(date))
        return 0;
    // The time of day is ignored, so the noon value Open fills in also reads as choice 1.
    if (date.GetYear() == 1980 && date.GetMonth() == 1)
        return date.GetDay();
    // "31 days after recorded" lies past January.
    if (date.GetYear() == 1980 && date.GetMonth() == 2 && date.GetDay() == 1)
        return kDateChoices - 1;
    return 0;
}

CTime CCommandRecordVideoFileDlg::DateOfChoice(int nChoice)
{
    // Choice 32 adds 31 days and gives 1 February.
    return CTime(1980, 1, 1, 0, 0, 0) + static_cast<int64_t>(nChoice - 1) * kDaySeconds;
}

int CCommandRecordVideoFileDlg::TimeChoiceOf(const CTime& time)
{
    const int nSeconds = time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
    return nSeconds == 0 ? 1 : nSeconds == kDaySeconds - 1 ? 2 : 0;
}

bool CCommandRecordVideoFileDlg::Open(const CTime& today)
{
    if (m_bUseEndTime)
        m_nMinLengthSec = m_nMaxLengthSec = 0;
    if (!IsValidDate(m_tStartDate))
        m_tStartDate = CTime(1980, 1, 1, 12, 0, 0);
    if (!IsValidDate(m_tStopDate))
        m_tStopDate = CTime(today.GetYear() + 10, today.GetMonth(), today.GetDay(), 0, 0, 0);
    if (m_aliases.empty())
        return false;
    // The line's folder shows as its path; one not among the folders shows the first.
    size_t nEntry = 0;
    // The loop runs to the end, so the last of several equal paths is used.
    for (size_t n = 0; n < m_paths.size(); ++n)
        if (m_paths[n] == m_strFolder)
            nEntry = n;
    if (nEntry < m_paths.size())
        m_strFolder = m_paths[nEntry];
    return true;
}

bool CCommandRecordVideoFileDlg::OnOK()
{
    for (size_t n = 0; n < m_aliases.size() && n < m_paths.size(); ++n)
        if (m_aliases[n] == m_strFolder)
        {
            m_strFolder = m_paths[n];
            // Stopping here keeps the new path from being matched against later aliases.
            break;
        }
    if (!m_strFileName.empty() && m_strFileName.find('.') == std::string::npos)
        m_strFileName += ".mpg";
    return true;
}
