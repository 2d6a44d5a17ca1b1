/*
 * Turns editable time texts and a choice into a number of seconds before an item's end. The
 * constructor formats the stored offsets and the end time into texts; OnOk parses them back, saves
 * the two offsets and limits the result to the item's length and one day.
 */
#include "automation/deck/CStartBeforeEndDlg.h"

#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>

namespace
{
constexpr const char* kAutomation = "Automation";
constexpr int64_t kSecondsPerDay = 86400;
} // namespace

CStartBeforeEndDlg::CStartBeforeEndDlg(CIniCache* pStore, int nLengthSeconds, int64_t n64EndTimeMs, bool bVideoMode)
    : m_bVideoMode(bVideoMode), m_pStore(pStore), m_nLengthSeconds(nLengthSeconds)
{
    const int nFromStart = pStore ? pStore->GetInt(kAutomation, "StartBeforeStartSeconds", 10, false) : 10;
    const int nFromEnd = pStore ? pStore->GetInt(kAutomation, "StartBeforeSeconds", 10, false) : 10;
    m_strFromStart = FormatHhMmSs(nFromStart);
    m_strFromEnd = FormatHhMmSs(nFromEnd);
    // The remainder wraps an end time past midnight: 90000000 ms is 90000 s, which shows as
    // 01:00:00.
    m_strResume = FormatHhMmSs(n64EndTimeMs / 1000 % kSecondsPerDay);
    m_nChoice = bVideoMode ? kResumeAndEndAt : kPlayLast5;
}

std::string CStartBeforeEndDlg::FormatHhMmSs(int64_t nSeconds)
{
    nSeconds = std::max<int64_t>(0, nSeconds);
    return fmt::sprintf("%02d:%02d:%02d", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
}

int64_t CStartBeforeEndDlg::ParseHhMmSs(const std::string& text)
{
    int64_t total = 0;
    // -1 means no digit seen since the last colon, which is how an empty text, "1::2" or a
    // trailing colon gets refused.
    int64_t part = -1;
    int parts = 0;
    for (char c : text + ":")
    {
        if (std::isdigit(static_cast<unsigned char>(c)))
        {
            part = (part < 0 ? 0 : part) * 10 + (c - '0');
            // Checked after every digit, so a long run of digits is refused before it can
            // overflow.
            if (part > 1000000)
                return -1;
        }
        else if (c == ':' && part >= 0 && ++parts <= 3)
        {
            // Each further part moves the earlier ones up by a factor of 60: "1:30" gives 1, then
            // 1 * 60 + 30 = 90.
            total = total * 60 + part;
            part = -1;
        }
        else
            return -1;
    }
    return total;
}

bool CStartBeforeEndDlg::OnOk(int64_t n64NowMsOfDay)
{
    const int64_t nFromStart = ParseHhMmSs(m_strFromStart);
    const int64_t nFromEnd = ParseHhMmSs(m_strFromEnd);
    const int64_t nResume = ParseHhMmSs(m_strResume);
    // Both offsets must parse whatever the choice, because both are saved below; the resume time
    // counts only when it is chosen.
    if (nFromStart < 0 || nFromEnd < 0 || (m_nChoice == kResumeAndEndAt && nResume < 0))
    {
        m_strError = "Enter the times as HH:MM:SS.";
        return false;
    }
    if (m_pStore)
    {
        m_pStore->PutInt(kAutomation, "StartBeforeStartSeconds", static_cast<int>(nFromStart));
        m_pStore->PutInt(kAutomation, "StartBeforeSeconds", static_cast<int>(nFromEnd));
    }
    int64_t result = 5;
    switch (m_nChoice)
    {
    // An offset from the start becomes one from the end: 180 s long and 10 s in gives 170.
    case kPlayFromStart: result = m_nLengthSeconds - nFromStart; break;
    case kPlayFromEnd: result = nFromEnd; break;
    case kResumeAndEndAt: result = nResume - n64NowMsOfDay / 1000; break;
    default: break;
    }
    // Nothing starts after its own end, nor before its beginning when its length is known (an
    // item not yet measured has length 0 and keeps the offset asked for).
    if (m_nLengthSeconds > 0)
        result = std::min<int64_t>(result, m_nLengthSeconds);
    m_nResultSeconds = static_cast<int>(std::clamp<int64_t>(result, 0, 24 * 3600));
    return true;
}
