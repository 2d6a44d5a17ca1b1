/*
 * Holds the editing state of a check line between its stored fields and what the user sees. The
 * constructor splits the two reference times into date and time parts and turns the lengths and
 * the line number into text; the handlers then change those parts, and OnOK joins them back into
 * m_f. A relative day has no field of its own: it travels as a date in January 1980, so Split, the
 * list handlers and Join must agree on that coding.
 */
#include "automation/commands/CCommandCheckDlg.h"

#include "automation/commands/CCommandCheckCalcLengthDlg.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{

constexpr int kEndOfDayHour = 23;
constexpr int kEndOfDayMinute = 59;

// A whole field as a number; false for empty text or other characters.
bool ParseNumber(const std::string& text, double& value)
{
    // Leading and trailing spaces are accepted, so " 12 " gives 12 while "12x" fails because the
    // scan stops at the x.
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    if (*begin == '\0')
        return false;
    char* end = nullptr;
    // strtod reports overflow only through errno and never clears it, so an older error would
    // otherwise reject a good number. The finite test below also turns away "inf" and "nan", which
    // strtod accepts.
    errno = 0;
    value = std::strtod(begin, &end);
    while (*end == ' ')
        ++end;
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

std::string FormatLength(double value)
{
    // Fifteen significant digits show whole byte counts up to kMaxLength without an exponent.
    return fmt::sprintf("%.15g", value);
}

} // namespace

CCommandCheckDlg::CCommandCheckDlg(const CCommandCheck::FIELDS& fields, const CTime& today,
                                   std::vector<std::string> customNames)
    : CCommandDlg(IDD, "Check"), m_f(fields), m_startStop(Split(fields.StartStopTime)),
      m_fileDate(Split(fields.FileDateTime)), m_strMinLength(FormatLength(fields.dMinLength)),
      m_strMaxLength(FormatLength(fields.dMaxLength)), m_strGotoLine(std::to_string(fields.nGotoLine + 1)),
      m_customNames(std::move(customNames)), m_today(today)
{
    // Stored values outside the lists fall back to entry 0, so that they can serve as list
    // indexes: 0 to 100 for the custom command, 0 to 7 for the day, 0 or 1 for the name mode.
    if (m_f.nCustomCommand < 0)
        m_f.nCustomCommand = 0;
    if (m_f.nCustomCommand > kCustomCommandCount)
        m_f.nCustomCommand = 0;
    if (m_f.nNameMode != 1)
        m_f.nNameMode = 0;
    if (m_f.nDayOfWeek < 0 || m_f.nDayOfWeek > 7)
        m_f.nDayOfWeek = 0;
}

CCommandCheckDlg::REFERENCE CCommandCheckDlg::Split(const CTime& time)
{
    REFERENCE reference;
    // A time that is not set keeps the defaults of REFERENCE, January 1, 1980 at 00:00:00, and so
    // shows as "Same day" and "Beginning of the day".
    if (time.GetTime() > 0)
    {
        reference.nYear = time.GetYear();
        reference.nMonth = time.GetMonth();
        reference.nDay = time.GetDay();
        reference.nHour = time.GetHour();
        reference.nMinute = time.GetMinute();
        reference.nSecond = time.GetSecond();
    }
    // The list entries are derived from the date and time rather than stored, so both calls must
    // come after the parts are filled.
    OnDateEdited(reference);
    OnTimeEdited(reference);
    return reference;
}

CTime CCommandCheckDlg::Join(const REFERENCE& reference)
{
    return CTime(reference.nYear, reference.nMonth, reference.nDay, reference.nHour, reference.nMinute,
                 reference.nSecond);
}

const std::vector<std::string>& CCommandCheckDlg::NameModeTexts()
{
    static const std::vector<std::string> texts = {"Manual", "Marketron"};
    return texts;
}

const std::vector<std::string>& CCommandCheckDlg::DayTexts()
{
    static const std::vector<std::string> texts = {"",         "Sunday", "Monday",  "Tuesday",
                                                   "Wednesday", "Thursday", "Friday", "Saturday"};
    return texts;
}

std::vector<std::string> CCommandCheckDlg::DateListTexts(bool bBefore)
{
    const char* direction = bBefore ? "before" : "after";
    // The position in this list is the day of January 1980 that stands for the entry: 1 is "Same
    // day", 2 is one day, 31 is 30 days. Inserting or reordering entries would change the meaning
    // of stored lines.
    std::vector<std::string> texts = {"Custom", "Same day", fmt::format("1 day {}", direction)};
    for (int n = 2; n <= kRelativeDays; ++n)
        texts.push_back(fmt::format("{} days {}", n, direction));
    return texts;
}

const std::vector<std::string>& CCommandCheckDlg::TimeListTexts()
{
    static const std::vector<std::string> texts = {"Custom", "Beginning of the day", "End of the day"};
    return texts;
}

const std::vector<std::string>& CCommandCheckDlg::IfTexts()
{
    static const std::vector<std::string> texts = {"Pass", "Fail"};
    return texts;
}

std::vector<std::string> CCommandCheckDlg::CustomCommandTexts() const
{
    std::vector<std::string> texts = {"    None"};
    for (int n = 1; n <= kCustomCommandCount; ++n)
    {
        const size_t index = static_cast<size_t>(n - 1);
        // A command without a name in m_customNames is still listed with its number, so index n
        // remains command n.
        texts.push_back(fmt::sprintf("%02d %s", n, index < m_customNames.size() ? m_customNames[index] : ""));
    }
    return texts;
}

void CCommandCheckDlg::OnDateList(REFERENCE& reference, int nIndex)
{
    // Entry n becomes January n, 1980; entry 6, "5 days", is stored as January 6. Any other index
    // means "Custom" and starts the edit at today's date.
    if (nIndex >= 1 && nIndex <= kRelativeDays + 1)
    {
        reference.nDateList = nIndex;
        reference.nYear = 1980;
        reference.nMonth = 1;
        reference.nDay = nIndex;
        return;
    }
    reference.nDateList = 0;
    reference.nYear = m_today.GetYear();
    reference.nMonth = m_today.GetMonth();
    reference.nDay = m_today.GetDay();
}

void CCommandCheckDlg::OnTimeList(REFERENCE& reference, int nIndex)
{
    reference.nTimeList = nIndex == 1 || nIndex == 2 ? nIndex : 0;
    // "Custom" leaves the time as it was, so the user goes on from the last value shown.
    if (reference.nTimeList == 0)
        return;
    const bool bEnd = reference.nTimeList == 2;
    reference.nHour = bEnd ? kEndOfDayHour : 0;
    reference.nMinute = bEnd ? kEndOfDayMinute : 0;
    reference.nSecond = bEnd ? kEndOfDayMinute : 0;
}

void CCommandCheckDlg::OnDateEdited(REFERENCE& reference)
{
    // The relative days are stored as the days of January 1980 (and earlier years).
    const bool bRelative = reference.nYear <= 1980 && reference.nMonth == 1;
    // A typed date of January 1980 or of an earlier January is therefore taken as relative:
    // January 3, 1980 selects "2 days". Day 31, the last of the month, is the last entry.
    reference.nDateList = bRelative && reference.nDay >= 1 && reference.nDay <= kRelativeDays + 1 ? reference.nDay : 0;
}

void CCommandCheckDlg::OnTimeEdited(REFERENCE& reference)
{
    if (reference.nHour == 0 && reference.nMinute == 0 && reference.nSecond == 0)
        reference.nTimeList = 1;
    else if (reference.nHour == kEndOfDayHour && reference.nMinute == kEndOfDayMinute &&
             reference.nSecond == kEndOfDayMinute)
        reference.nTimeList = 2;
    else
        reference.nTimeList = 0;
}

void CCommandCheckDlg::OnNameMode(int nMode)
{
    m_f.nNameMode = nMode == 1 ? 1 : 0;
    if (m_f.nNameMode == 1)
        m_f.strFileName.clear();
}

bool CCommandCheckDlg::OnBrowse()
{
    if (!ChooseFile)
        return false;
    const bool bPlaylist = m_f.bCheckPlaylistFiles != 0;
    // The chooser works on copies, so a cancelled choice leaves the name untouched. A folder in
    // the name wins over the default one: "C:\audio\a.wav" opens in "C:\audio\" on "a.wav".
    std::string folder = bPlaylist ? m_strSharedFolder : m_strPlayFolder;
    std::string file = m_f.strFileName;
    if (const size_t at = file.find_last_of("\\/"); at != std::string::npos)
    {
        folder = file.substr(0, at + 1);
        file = file.substr(at + 1);
    }
    const std::string prompt =
        bPlaylist ? "Please select the Playlist to check:" : "Please select the file or folder to check:";
    if (!ChooseFile(prompt, bPlaylist ? "ply" : m_strAudioExtensions, folder, file))
        return false;
    // The chooser may return the folder without a closing separator; one is added so that folder
    // and file do not run together.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    m_f.strFileName = folder + file;
    return true;
}

bool CCommandCheckDlg::OnCalculate(bool bMaximum)
{
    if (!RunCalculator)
        return false;
    // A reference picks the field, so the same code reads and replaces either length. Text that is
    // no number opens the calculator on 0, and on cancel the text stays as typed.
    std::string& text = bMaximum ? m_strMaxLength : m_strMinLength;
    double value = 0;
    if (!ParseNumber(text, value))
        value = 0;
    CCommandCheckCalcLengthDlg calculator(value);
    // The calculator reports a bad factor through the same message function as this dialog.
    calculator.MessageBox = MessageBox;
    if (!RunCalculator(calculator))
        return false;
    text = FormatLength(calculator.m_dValue);
    return true;
}

bool CCommandCheckDlg::OnOK()
{
    double dMin = 0;
    double dMax = 0;
    // Both lengths are checked into locals before a field is written, so a refused OK leaves m_f
    // as it was. The minimum comes first and is the one reported when both are bad.
    for (auto [pText, pValue] : {std::pair{&m_strMinLength, &dMin}, std::pair{&m_strMaxLength, &dMax}})
    {
        if (!ParseNumber(*pText, *pValue))
        {
            if (MessageBox)
                MessageBox("Please enter a number.", "Error");
            return false;
        }
        if (*pValue < 0 || *pValue > kMaxLength)
        {
            if (MessageBox)
                MessageBox(fmt::sprintf("Please enter a number between 0 and %g.", kMaxLength), "Error");
            return false;
        }
    }
    m_f.dMinLength = dMin;
    m_f.dMaxLength = dMax;
    m_f.StartStopTime = Join(m_startStop);
    m_f.FileDateTime = Join(m_fileDate);
    // The edit shows lines from 1 and the field counts from 0: "10" is stored as 9, and results
    // outside the playlist are moved to its nearest end.
    m_f.nGotoLine = std::clamp(ParseLineField(m_strGotoLine) - 1, 0, kPlaylistLines - 1);
    return true;
}
