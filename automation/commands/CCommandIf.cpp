/*
 * Decides between going on to the next line and jumping to a target, by testing the time, an input
 * channel or the date. The test helpers answer the reverse question, whether to jump, so true
 * means that the stated condition does not hold. ShouldJump picks the helper by mode and Process
 * acts on its answer; a line that targets itself becomes a wait, stepped until its condition
 * holds. The settings travel as one block between the editor, the defaults for new lines and the
 * two record formats.
 */
#include "automation/commands/CCommandIf.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandIfDlg.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/IInputChannels.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

enum : uint16_t
{
    // These numbers are written into records, so renumbering one would make existing records read
    // into the wrong field.
    kTagMode = 0,
    kTagWantHi = 1,
    kTagAfter = 2,
    kTagHourIndependent = 3,
    kTagDropped = 4,
    kTagChannel = 5,
    kTagTarget = 6,
    kTagHour = 7,
    kTagMinute = 8,
    kTagSecond = 9,
    kTagYear = 10,
    kTagMonth = 11,
    kTagDay = 12,
    kTagDateComparison = 13,
    kTagModeAgain = 14,
};

// The legacy record marks an hour-independent time with this hour.
constexpr int kOldHourIndependent = 144;

} // namespace

CCommandIf::SETTINGS CCommandIf::s_defaults;

CCommandIf::CCommandIf() : m_settings(s_defaults) {}

int CCommandIf::InputIndex() const
{
    // Turns the stored channel number into an index from 0; numbers below the base are held at 0
    // and so mean the first input.
    return std::max(m_settings.nChannel - kChannelBase, 0);
}

bool CCommandIf::TimeTestJumps(const CTime& now) const
{
    const int nHourNow = now.GetHour();
    CTime test;
    if (m_settings.bHourIndependent)
    {
        // Using the present hour leaves minutes and seconds to decide. With After and 30:00 set,
        // 14:45:10 is compared with 14:30:00 and the line continues.
        test = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), nHourNow, m_settings.nMinute, m_settings.nSecond);
        m_bMidnightRule = 0;
    }
    else
    {
        test = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), m_settings.nHour, m_settings.nMinute,
                     m_settings.nSecond);
        m_bMidnightRule = m_settings.nHour == 23 && m_settings.nMinute == 59 && m_settings.nSecond == 59;
    }
    // "After 23:59:59" would never hold; the small hours up to 02:00 count as after it.
    const bool bBefore = now < test && (!m_bMidnightRule || nHourNow >= 2);
    // With the rule on, 01:00:00 counts as after 23:59:59 although it is earlier in the same day;
    // from 02:00:00 the plain comparison applies again.
    const bool bAfter = now > test || (m_bMidnightRule && nHourNow < 2);
    // The result is the chosen condition turned round. Equal times are neither before nor after,
    // so at exactly 10:00:00 both "after 10:00:00" and "before 10:00:00" jump.
    return m_settings.bAfter ? !bAfter : !bBefore;
}

bool CCommandIf::ChannelTestJumps() const
{
    IInputChannels* pChannels = Services().pInputChannels;
    // The query counts inputs from 1 and is given the opposite of the wanted level, so a yes means
    // jump. Without an input service the line simply continues.
    return pChannels && pChannels->DetectTransition(InputIndex() + 1, !m_settings.bWantHi);
}

bool CCommandIf::DateTestJumps(const CTime& now) const
{
    // Giving the test date the present time of day leaves the calendar date as the difference, so
    // on the set day the two values are equal.
    const CTime test(m_settings.nYear, m_settings.nMonth, m_settings.nDay, now.GetHour(), now.GetMinute(),
                     now.GetSecond());
    const bool bBefore = now < test;
    const bool bAfter = now > test;
    switch (m_settings.nDateComparison)
    {
    case kDateOn:
        // Either difference means another day, so "on" continues just on the set day.
        return bBefore || bAfter;
    case kDateAfter:
        // On the set day itself nothing is later yet, so "after" jumps and first continues on the
        // following day.
        return !bAfter;
    // Takes "before" and also any comparison value a record may hold that is not one of the cases
    // above.
    default:
        return !bBefore;
    }
}

bool CCommandIf::ShouldJump() const
{
    const CTime now = Services().GetNow();
    switch (m_settings.nMode)
    {
    case kModeTime:
    {
        // A line waiting on a time is asked many times a tick; the answer only changes with
        // the second or the settings.
        const int64_t nKey = now.GetTime() * 32 + m_settings.nHour;
        // The key joins the second and the set hour: second 1000 and hour 5 give 32005. The factor
        // 32 leaves room for hours 0 to 23 without two pairs sharing a key. The other settings
        // that affect the answer are compared one by one, so a new one used by TimeTestJumps must
        // be added here and to the stored copies below.
        if (m_bTimeAnswerKnown && nKey == m_n64TimeAnswerKey && m_settings.nMinute == m_nTimeAnswerMinute &&
            m_settings.nSecond == m_nTimeAnswerSecond && m_settings.bAfter == m_bTimeAnswerAfter &&
            m_settings.bHourIndependent == m_bTimeAnswerHourIndependent)
            return m_bTimeAnswer;
        m_bTimeAnswer = TimeTestJumps(now);
        m_bTimeAnswerKnown = true;
        m_n64TimeAnswerKey = nKey;
        m_nTimeAnswerMinute = m_settings.nMinute;
        m_nTimeAnswerSecond = m_settings.nSecond;
        m_bTimeAnswerAfter = m_settings.bAfter;
        m_bTimeAnswerHourIndependent = m_settings.bHourIndependent;
        return m_bTimeAnswer;
    }
    case kModeChannel:
        return ChannelTestJumps();
    case kModeDate:
        return DateTestJumps(now);
    // An unknown mode does not jump, so the line passes on to the next.
    default:
        return false;
    }
}

int CCommandIf::Process(int nLine)
{
    // Set from the last pass, this marks a fresh arrival at the line. It stays clear while the
    // line waits on itself, so the start is logged once and not on each step.
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
    }
    if (ShouldJump() && m_pPlaylist)
    {
        // A target on this line waits here until the test holds.
        if (m_settings.nTarget != nLine)
        {
            AdvanceToLine(m_settings.nTarget);
            m_bDone = 1;
        }
    }
    else
    {
        Advance();
        m_bDone = 1;
    }
    // A waiting step has not finished the line and so does not count as a run.
    if (m_bDone)
        m_bRan = 1;
    return 1;
}

int CCommandIf::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandIfDlg dialog(m_settings, services.pInputChannels);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    // Reached on a confirmed edit alone; a cancelled one leaves both this line and the defaults
    // for new lines untouched.
    m_settings = dialog.m_settings;
    s_defaults = m_settings;
    return 1;
}

void CCommandIf::OnLinesMoved(int nFromLine, int nDelta)
{
    // The target is a plain line number, so it has to follow when lines shift, or the jump would
    // land on a different command.
    MoveStoredLine(m_settings.nTarget, nFromLine, nDelta);
}

void CCommandIf::ShiftHours(int nHours)
{
    // The hour stops at the ends of the day and does not wrap: 22 moved by 3 gives 23, and 1 moved
    // by -2 gives 0.
    m_settings.nHour = std::clamp(m_settings.nHour + nHours, 0, 23);
}

int CCommandIf::GetType() const
{
    return kTypeIf;
}

void CCommandIf::GetName(std::string& text) const
{
    text = "If";
}

void CCommandIf::GetParameters(std::string& text, int)
{
    const AUTOMATION_SERVICES& services = Services();
    const bool bHidden = services.HideLogicParameters();
    const int nShownTarget = m_settings.nTarget + 1;
    text.clear();
    switch (m_settings.nMode)
    {
    case kModeTime:
        if (!bHidden)
            text = fmt::sprintf("Time is %s %02d:%02d:%02d%s continue, else goto %d.",
                                m_settings.bAfter ? "after" : "before", m_settings.nHour, m_settings.nMinute,
                                m_settings.nSecond, m_settings.bHourIndependent ? " (Hour Independant)" : "",
                                nShownTarget);
        break;
    case kModeChannel:
    {
        std::string name;
        std::string alias;
        if (services.pInputChannels)
        {
            name = services.pInputChannels->GetInputName(InputIndex());
            alias = services.pInputChannels->GetInputAlias(InputIndex());
        }
        // Hiding the parameters empties the time and date texts, but a channel test still shows
        // the input's alias.
        text = bHidden ? alias
                       : fmt::sprintf("Channel %s:%s is %s continue, else goto %d", name, alias,
                                      m_settings.bWantHi ? "Hi" : "Lo", nShownTarget);
        break;
    }
    case kModeDate:
        // The date is shown as month, day, year.
        if (!bHidden)
            text = fmt::sprintf("Date is %s %02d:%02d:%04d continue, else goto %d.",
                                m_settings.nDateComparison == kDateOn      ? "on"
                                : m_settings.nDateComparison == kDateAfter ? "after"
                                                                           : "before",
                                m_settings.nMonth, m_settings.nDay, m_settings.nYear, nShownTarget);
        break;
    default:
        break;
    }
}

int CCommandIf::GetTimeRemainingMS()
{
    if (m_bDone)
        return 0;
    const CTime now = Services().GetNow();
    const int nLineSeconds = m_settings.nHour * 3600 + m_settings.nMinute * 60 + m_settings.nSecond;
    int nNowSeconds = now.GetMinute() * 60 + now.GetSecond();
    if (!m_settings.bHourIndependent)
        nNowSeconds += now.GetHour() * 3600;
    // A time already past today gives 0, not the wait until tomorrow. For 10:00:00 at 09:59:30 the
    // result is 30000.
    return std::max(nLineSeconds - nNowSeconds, 0) * 1000;
}

int CCommandIf::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int nRead = position;
    m_settings.nMode = ReadBufferWord(data, nRead);
    m_settings.bWantHi = ReadBufferByte(data, nRead);
    m_settings.bAfter = static_cast<uint8_t>(ReadBufferByte(data, nRead));
    const int nHour = ReadBufferWord(data, nRead);
    // An hour of 24 or more cannot be a time of day and stands for "any hour". The real hour is
    // then not in the record, so it reads as 0.
    m_settings.bHourIndependent = nHour >= 24 ? 1 : 0;
    m_settings.nHour = nHour >= 24 ? 0 : nHour;
    m_settings.nMinute = ReadBufferWord(data, nRead);
    m_settings.nSecond = ReadBufferWord(data, nRead);
    // Two unused bytes follow the seconds, putting the channel at byte 12; one more after it puts
    // the target at byte 14. WriteOldRecord skips the same places, and the two must stay in step.
    nRead += 2;
    m_settings.nChannel = ReadBufferByte(data, nRead);
    nRead += 1;
    m_settings.nTarget = ReadBufferWord(data, nRead);
    m_settings.nYear = ReadBufferWord(data, nRead);
    m_settings.nMonth = static_cast<uint8_t>(ReadBufferByte(data, nRead));
    m_settings.nDay = static_cast<uint8_t>(ReadBufferByte(data, nRead));
    m_settings.nDateComparison = static_cast<uint8_t>(ReadBufferByte(data, nRead));
    // Moves over the whole fixed-size record, not just the 21 bytes looked at here.
    position += kOldRecordSize;
    return 1;
}

int CCommandIf::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int nField = ReserveOldRecord(buffer, position);
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_settings.nMode));
    WriteBufferByte(buffer, nField, m_settings.bWantHi);
    WriteBufferByte(buffer, nField, m_settings.bAfter);
    // The hour field doubles as the flag, so an hour-independent line loses its set hour in this
    // format.
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_settings.bHourIndependent ? kOldHourIndependent
                                                                                      : m_settings.nHour));
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_settings.nMinute));
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_settings.nSecond));
    nField += 2;
    WriteBufferByte(buffer, nField, m_settings.nChannel);
    nField += 1;
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_settings.nTarget));
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_settings.nYear));
    WriteBufferByte(buffer, nField, m_settings.nMonth);
    WriteBufferByte(buffer, nField, m_settings.nDay);
    WriteBufferByte(buffer, nField, m_settings.nDateComparison);
    return 1;
}

int CCommandIf::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Starts from plain settings, not the last edited ones the constructor copied, so missing
    // items do not pick up leftovers.
    m_settings = SETTINGS{};
    // A record without date items still gets a real calendar date, 1 January 2000, for the date
    // test to build from.
    m_settings.nYear = 2000;
    m_settings.nMonth = 1;
    m_settings.nDay = 1;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagMode:
        // Both tags carry the mode; if a record holds two different values, the one read later
        // wins.
        case kTagModeAgain:
            m_settings.nMode = ReadBufferWord(field, at);
            return true;
        case kTagWantHi:
            m_settings.bWantHi = ReadBufferWord(field, at) != 0;
            return true;
        case kTagAfter:
            m_settings.bAfter = ReadBufferWord(field, at) != 0;
            return true;
        case kTagHourIndependent:
            m_settings.bHourIndependent = ReadBufferWord(field, at) != 0;
            return true;
        case kTagDropped:
            // An old field nobody reads any more; it is not written back.
            return true;
        case kTagChannel:
            m_settings.nChannel = ReadBufferInt(field, at);
            return true;
        case kTagTarget:
            m_settings.nTarget = ReadBufferWord(field, at);
            return true;
        case kTagHour:
            m_settings.nHour = ReadBufferWord(field, at);
            return true;
        case kTagMinute:
            m_settings.nMinute = ReadBufferWord(field, at);
            return true;
        case kTagSecond:
            m_settings.nSecond = ReadBufferWord(field, at);
            return true;
        case kTagYear:
            m_settings.nYear = ReadBufferWord(field, at);
            return true;
        case kTagMonth:
            m_settings.nMonth = ReadBufferWord(field, at);
            return true;
        case kTagDay:
            m_settings.nDay = ReadBufferWord(field, at);
            return true;
        case kTagDateComparison:
            m_settings.nDateComparison = ReadBufferWord(field, at);
            return true;
        // Answering false leaves the item to ReadTaggedItems as one this command does not know.
        default:
            return false;
        }
    });
    return 1;
}

int CCommandIf::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedWord(buffer, position, kTagMode, static_cast<unsigned>(m_settings.nMode));
    PutTaggedBool(buffer, position, kTagWantHi, m_settings.bWantHi != 0);
    PutTaggedBool(buffer, position, kTagAfter, m_settings.bAfter != 0);
    PutTaggedBool(buffer, position, kTagHourIndependent, m_settings.bHourIndependent != 0);
    PutTaggedInt(buffer, position, kTagChannel, m_settings.nChannel);
    PutTaggedWord(buffer, position, kTagTarget, static_cast<unsigned>(m_settings.nTarget));
    PutTaggedWord(buffer, position, kTagHour, static_cast<unsigned>(m_settings.nHour));
    PutTaggedWord(buffer, position, kTagMinute, static_cast<unsigned>(m_settings.nMinute));
    PutTaggedWord(buffer, position, kTagSecond, static_cast<unsigned>(m_settings.nSecond));
    PutTaggedWord(buffer, position, kTagYear, static_cast<unsigned>(m_settings.nYear));
    PutTaggedWord(buffer, position, kTagMonth, static_cast<unsigned>(m_settings.nMonth));
    PutTaggedWord(buffer, position, kTagDay, static_cast<unsigned>(m_settings.nDay));
    PutTaggedWord(buffer, position, kTagDateComparison, static_cast<unsigned>(m_settings.nDateComparison));
    // The mode goes out a second time under its other tag with the same value, so either item
    // alone is enough to read it back.
    PutTaggedWord(buffer, position, kTagModeAgain, static_cast<unsigned>(m_settings.nMode));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
