// If Day, If Month and If Year: branches on today's weekday and week, month and year.
#include "automation/commands/CCalendarCommand.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCalendarCommandDlg.h"
#include "automation/commands/CCommandIfDay.h"
#include "automation/commands/CCommandIfMonth.h"
#include "automation/commands/CCommandIfYear.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

namespace
{

// The index is the slot in m_weeks. Each word in these tables brings its own trailing blank,
// because JoinChosen puts nothing else between them.
constexpr std::array<const char*, 5> kWeekWords = {"first ", "second ", "third ", "forth ", "fifth "};
// The order is that of tm_wday and of the bits in m_nDayMask, Sunday being 0; moving a word would
// make the text differ from what Holds tests.
constexpr std::array<const char*, 7> kDayWords = {"Sunday ",   "Monday ", "Tuesday ", "Wednesday ",
                                                  "Thursday ", "Friday ", "Saturday "};
constexpr std::array<const char*, 12> kMonthWords = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                                     "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};

// The chosen words joined by "or ".
template <size_t N>
std::string JoinChosen(const std::array<const char*, N>& words, const std::function<bool(size_t)>& chosen)
{
    // The "or " goes before every chosen word but the first, so choosing indexes 1 and 3 of the
    // day words gives "Monday or Wednesday ". With nothing chosen the text stays empty.
    std::string text;
    for (size_t n = 0; n < N; ++n)
        if (chosen(n))
            text += (text.empty() ? "" : "or ") + std::string(words[n]);
    return text;
}

} // namespace

// Decides from a single reading of the local clock. The jump needs both a failed condition and a
// playlist; a line without a playlist advances even when the condition fails. Either way the line
// is marked as run and done and returns 1, so it does not wait for a later step.
int CCalendarCommand::Process(int nLine)
{
    const std::tm now = Services().GetNow().Local();
    LogStart(nLine);
    if (!Holds(now) && m_pPlaylist)
        AdvanceToLine(m_nTarget);
    else
        Advance();
    m_bRan = 1;
    m_bDone = 1;
    return 1;
}

// The target is a stored line index, so it has to be adjusted with every move of lines or it would
// name a different command afterwards.
void CCalendarCommand::OnLinesMoved(int nFromLine, int nDelta)
{
    MoveStoredLine(m_nTarget, nFromLine, nDelta);
}

// m_nTarget counts from 0 while the user counts from 1, so a stored 4 is shown as "goto 5".
std::string CCalendarCommand::ConditionText(const std::string& condition) const
{
    if (Services().HideLogicParameters())
        return {};
    return fmt::sprintf("%s then continue, else goto %d", condition, m_nTarget + 1);
}

// If Day

CCommandIfDay::SETTINGS CCommandIfDay::s_defaults;

// A new line starts with the settings last confirmed in Edit, which all If Day lines share through
// s_defaults.
CCommandIfDay::CCommandIfDay()
{
    SetSettings(s_defaults);
}

// The values are handed over by position, so their order has to stay in step with SETTINGS.
CCommandIfDay::SETTINGS CCommandIfDay::Settings() const
{
    return {m_nDayMask, m_nTarget, m_bAnyWeek, m_weeks};
}

void CCommandIfDay::SetSettings(const SETTINGS& settings)
{
    m_nDayMask = settings.nDayMask;
    m_nTarget = settings.nTarget;
    m_bAnyWeek = settings.bAnyWeek;
    m_weeks = settings.weeks;
}

// Weeks are blocks of seven days counted from the 1st, whatever weekday that is: the 7th gives 13
// / 7 = 1, the 8th 14 / 7 = 2 and the 31st 37 / 7 = 5. The 15th therefore needs m_weeks[2] and the
// bit of its weekday. m_bAnyWeek is not consulted, so "any week" works only while all week flags
// are set.
bool CCommandIfDay::Holds(const std::tm& now) const
{
    const int nWeek = (now.tm_mday + 6) / 7;
    return nWeek >= 1 && nWeek <= kWeeks && m_weeks[static_cast<size_t>(nWeek - 1)] &&
           (m_nDayMask & (1 << now.tm_wday)) != 0;
}

// Returns 0 and leaves the line and the shared defaults untouched when there is no editor to run
// or it is not confirmed.
int CCommandIfDay::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandIfDayDlg dialog(m_nDayMask, m_weeks, m_nTarget);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    // The mask is rebuilt from 0 so that unchecked days lose their bits; Monday and Friday give 2
    // + 32 = 34.
    m_nDayMask = 0;
    for (size_t n = 0; n < dialog.m_days.size(); ++n)
        if (dialog.m_days[n])
            m_nDayMask |= 1 << n;
    m_bAnyWeek = dialog.m_bAnyWeek;
    m_weeks = dialog.m_weeks;
    m_nTarget = dialog.GetTarget();
    s_defaults = Settings();
    return 1;
}

int CCommandIfDay::GetType() const
{
    return kTypeIfDay;
}

void CCommandIfDay::GetName(std::string& text) const
{
    text = "If Day";
}

// The week words appear only when m_bAnyWeek is off: the first and third flags with Monday read
// "If today is the first or third Monday ".
void CCommandIfDay::GetParameters(std::string& text, int)
{
    std::string condition = "If today is ";
    if (!m_bAnyWeek)
        condition += "the " + JoinChosen(kWeekWords, [this](size_t n) { return m_weeks[n]; });
    condition += JoinChosen(kDayWords, [this](size_t n) { return (m_nDayMask & (1 << n)) != 0; });
    text = ConditionText(condition);
}

// A record without any week flag is taken to mean every week. Left as it is, Holds would fail on
// every date and the line would always jump.
void CCommandIfDay::CompleteWeeks()
{
    for (bool bWeek : m_weeks)
        if (bWeek)
            return;
    m_weeks.fill(true);
    m_bAnyWeek = true;
}

// Fields are read through a cursor of their own, while position moves by the full record size, so
// the next record is found however many bytes the fields use.
int CCommandIfDay::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int nRead = position;
    m_nDayMask = ReadBufferInt(data, nRead);
    m_nTarget = ReadBufferWord(data, nRead);
    // The old record keeps the week flags inverted: 0 means set.
    m_bAnyWeek = ReadBufferByte(data, nRead) == 0;
    for (bool& bWeek : m_weeks)
        bWeek = ReadBufferByte(data, nRead) == 0;
    CompleteWeeks();
    position += kOldRecordSize;
    return 1;
}

// Field order and the inverted week flags must mirror ReadOldRecord.
int CCommandIfDay::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int nField = ReserveOldRecord(buffer, position);
    WriteBufferInt(buffer, nField, m_nDayMask);
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_nTarget));
    WriteBufferByte(buffer, nField, m_bAnyWeek ? 0 : 1);
    for (bool bWeek : m_weeks)
        WriteBufferByte(buffer, nField, bWeek ? 0 : 1);
    return 1;
}

// Starts from fresh SETTINGS rather than s_defaults, so an item absent from the record does not
// pick up what was last confirmed in the editor. A tag the reader does not know returns false to
// ReadTaggedItems.
int CCommandIfDay::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    SetSettings(SETTINGS{});
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag == 0)
            m_nDayMask = ReadBufferInt(field, at);
        else if (tag == 1)
            m_nTarget = ReadBufferWord(field, at);
        else if (tag == 2)
            m_bAnyWeek = ReadBufferWord(field, at) != 0;
        else if (tag >= 3 && tag < 3 + kWeeks)
            m_weeks[tag - 3u] = ReadBufferWord(field, at) != 0;
        else
            return false;
        return true;
    });
    // Runs after all items are in, since a week flag may come from any of them.
    CompleteWeeks();
    return 1;
}

// The tag numbers are the stored format and must agree with ReadTaggedRecord. Week slot n has tag
// 3 + n, so the fifth week is written as tag 7.
int CCommandIfDay::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedInt(buffer, position, 0, m_nDayMask);
    PutTaggedWord(buffer, position, 1, static_cast<unsigned>(m_nTarget));
    PutTaggedBool(buffer, position, 2, m_bAnyWeek);
    for (size_t n = 0; n < m_weeks.size(); ++n)
        PutTaggedBool(buffer, position, static_cast<uint16_t>(3 + n), m_weeks[n]);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

// If Month

CCommandIfMonth::SETTINGS CCommandIfMonth::s_defaults;

// m_nTarget belongs to the base class and so cannot stand in the initializer list.
CCommandIfMonth::CCommandIfMonth() : m_nMonthMask(s_defaults.nMonthMask)
{
    m_nTarget = s_defaults.nTarget;
}

// tm_mon counts from 0 for January, so March tests bit 2, value 4. With an empty mask no month
// holds and the line always jumps.
bool CCommandIfMonth::Holds(const std::tm& now) const
{
    return (m_nMonthMask & (1 << now.tm_mon)) != 0;
}

// As with If Day, only a confirmed dialog changes the line and the defaults for later new lines.
int CCommandIfMonth::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandIfMonthDlg dialog(m_nMonthMask, m_nTarget);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nMonthMask = dialog.GetMonthMask();
    m_nTarget = dialog.GetTarget();
    s_defaults = {m_nMonthMask, m_nTarget};
    return 1;
}

int CCommandIfMonth::GetType() const
{
    return kTypeIfMonth;
}

void CCommandIfMonth::GetName(std::string& text) const
{
    text = "If Month";
}

// Bit n selects month word n: a mask of 5 reads "If this month is Jan or Mar ".
void CCommandIfMonth::GetParameters(std::string& text, int)
{
    text = ConditionText("If this month is " +
                         JoinChosen(kMonthWords, [this](size_t n) { return (m_nMonthMask & (1 << n)) != 0; }));
}

int CCommandIfMonth::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int nRead = position;
    m_nMonthMask = ReadBufferInt(data, nRead);
    m_nTarget = ReadBufferWord(data, nRead);
    position += kOldRecordSize;
    return 1;
}

int CCommandIfMonth::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int nField = ReserveOldRecord(buffer, position);
    WriteBufferInt(buffer, nField, m_nMonthMask);
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_nTarget));
    return 1;
}

// Mask and target are zeroed first, so a record that lacks either item does not keep the
// constructor's defaults.
int CCommandIfMonth::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_nMonthMask = 0;
    m_nTarget = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag == 0)
            m_nMonthMask = ReadBufferInt(field, at);
        else if (tag == 1)
            m_nTarget = ReadBufferWord(field, at);
        else
            return false;
        return true;
    });
    return 1;
}

int CCommandIfMonth::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedInt(buffer, position, 0, m_nMonthMask);
    PutTaggedWord(buffer, position, 1, static_cast<unsigned>(m_nTarget));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

// If Year

CCommandIfYear::SETTINGS CCommandIfYear::s_defaults;

CCommandIfYear::CCommandIfYear() : m_years(s_defaults.years)
{
    m_nTarget = s_defaults.nTarget;
}

// Entries are offsets from 2000, so 25 matches 2025. An entry of 0 marks an unused slot, which
// means the year 2000 itself cannot be matched.
bool CCommandIfYear::Holds(const std::tm& now) const
{
    const int nYear = now.tm_year + 1900;
    for (int nEntry : m_years)
        if (nEntry != 0 && 2000 + nEntry == nYear)
            return true;
    return false;
}

// Confirming replaces all four entries with the checked boxes, so a stored year outside the range
// the dialog shows is not carried over.
int CCommandIfYear::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandIfYearDlg dialog(m_years, services.GetNow().GetYear(), m_nTarget);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_years = dialog.GetYears();
    m_nTarget = dialog.GetTarget();
    s_defaults = {m_nTarget, m_years};
    return 1;
}

int CCommandIfYear::GetType() const
{
    return kTypeIfYear;
}

void CCommandIfYear::GetName(std::string& text) const
{
    text = "If Year";
}

// A flag tracks the first year, because the text already holds the opening words and cannot be
// tested for being empty. Entries 25 and 27 give "If this year is 2025 or 2027 ".
void CCommandIfYear::GetParameters(std::string& text, int)
{
    std::string condition = "If this year is ";
    bool bFirst = true;
    for (int nEntry : m_years)
    {
        if (nEntry == 0)
            continue;
        condition += fmt::sprintf("%s%d ", bFirst ? "" : "or ", 2000 + nEntry);
        bFirst = false;
    }
    text = ConditionText(condition);
}

// Unlike the other two records, this one begins with the target; one byte for each year entry
// follows.
int CCommandIfYear::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int nRead = position;
    m_nTarget = ReadBufferWord(data, nRead);
    for (int& nEntry : m_years)
        nEntry = ReadBufferByte(data, nRead);
    position += kOldRecordSize;
    return 1;
}

int CCommandIfYear::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int nField = ReserveOldRecord(buffer, position);
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_nTarget));
    for (int nEntry : m_years)
        WriteBufferByte(buffer, nField, nEntry);
    return 1;
}

// The years are cleared first, so a slot without an item counts as unused. Tag 0 is the target and
// tag n fills slot n - 1.
int CCommandIfYear::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_nTarget = 0;
    m_years.fill(0);
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag == 0)
            m_nTarget = ReadBufferWord(field, at);
        else if (tag >= 1 && tag <= kEntries)
            m_years[tag - 1u] = ReadBufferByte(field, at);
        else
            return false;
        return true;
    });
    return 1;
}

// Unused slots are written too, as 0, which keeps each entry under its own tag.
int CCommandIfYear::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedWord(buffer, position, 0, static_cast<unsigned>(m_nTarget));
    for (size_t n = 0; n < m_years.size(); ++n)
        PutTaggedByte(buffer, position, static_cast<uint16_t>(1 + n), m_years[n]);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
