/*
 * Turns one listing line into an FtpListEntry: the format is picked from the line's first
 * character or from a semicolon in it, and the method for that format walks the line with i at a
 * field's start and j at its end. DaysToSeconds works on plain calendar numbers, and m_nBase
 * shifts its result to the system's time scale, so InitBase has to run before m_nBase is read.
 * Dates without a year also need the clock, through GuessTime and InitNow. A method that gives up
 * returns 0 but may leave some fields filled, so callers must go by the result.
 */
#include "core/files/FtpListParser.h"

#include <ctime>

namespace
{
const char* const kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                 "jul", "aug", "sep", "oct", "nov", "dec"};

// The month of a three-letter name in either case, or -1.
int GetMonth(const char* buf, int len)
{
    if (len != 3)
        return -1;
    for (int i = 0; i < 12; ++i)
    {
        bool match = true;
        for (int k = 0; k < 3 && match; ++k)
            match = buf[k] == kMonths[i][k] || buf[k] == kMonths[i][k] - 32;
        if (match)
            return i;
    }
    return -1;
}

// Digits are read as they come, without checking them.
int64_t GetLong(const char* buf, int len)
{
    int64_t value = 0;
    while (len-- > 0)
        value = value * 10 + (*buf++ - '0');
    return value;
}
} // namespace

CFtpListParser::CFtpListParser(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

int64_t CFtpListParser::DaysToSeconds(int64_t year, int64_t month, int64_t mday)
{
    // March starts the internal year, so that the leap day comes last.
    if (month >= 2)
        month -= 2;
    else
    {
        month += 10;
        --year;
    }
    // March to December make 306 days, so this gives the days before each month: 0 for March, 31
    // for April, 61 for May. The day is not checked against the month: 31 April comes out as 1
    // May.
    int64_t result = ((mday - 1) * 10 + 5 + 306 * month) / 10;
    if (result == 365)
    {
        // Day 365 is 29 February, which ends a group of four years; stepping back to the group's
        // first year makes it day 1460 of that group. The test for 36524 below does the same for
        // 29 February in years divisible by 400.
        year -= 3;
        result = 1460;
    }
    else
        result += 365 * (year % 4);
    year /= 4;
    result += 1461 * (year % 25);
    year /= 25;
    if (result == 36524)
    {
        year -= 3;
        result = 146096;
    }
    else
        result += 36524 * (year % 4);
    year /= 4;
    // Blocks of 400 years are counted from 1 March 2000, which is day 11017 after 1970-01-01. For
    // 29 February 2000 the result is 146096 and the year 4 here, giving -1 and then day 11016.
    result += 146097 * (year - 5);
    result += 11017;
    return result * 86400;
}

void CFtpListParser::InitBase()
{
    if (!m_bNeedBase)
        return;
    const std::time_t zero = 0;
    std::tm parts{};
    gmtime_r(&zero, &parts);
    // The calendar value of time zero, negated: added to a DaysToSeconds value it gives system
    // time. It is 0 where time starts on 1970-01-01.
    m_nBase = -(DaysToSeconds(parts.tm_year + 1900, parts.tm_mon, parts.tm_mday) + parts.tm_hour * 3600 +
                parts.tm_min * 60 + parts.tm_sec);
    m_bNeedBase = false;
}

void CFtpListParser::InitNow()
{
    InitBase();
    // The time is read anew at each call, but the year is worked out only once. A year that has
    // since passed does no harm, as GuessTime searches upwards from it.
    m_nNow = m_clock() - m_nBase;
    if (!m_bNeedCurrentYear)
        return;
    int64_t day = m_nNow / 86400;
    if (m_nNow % 86400 < 0)
        --day;
    // Undoes DaysToSeconds from its largest block down. For 1 January 2000 day 10957 becomes -60,
    // then 146037 in block 4, and ends as day 306 of the internal year 1999.
    day -= 11017;
    int64_t year = 5 + day / 146097;
    day %= 146097;
    if (day < 0)
    {
        day += 146097;
        --year;
    }
    year *= 4;
    if (day == 146096)
    {
        // On the last day of a block the division would give 4, a century too many, so the leap
        // day is set by hand; day 1460 below is treated likewise.
        year += 3;
        day = 36524;
    }
    else
    {
        year += day / 36524;
        day %= 36524;
    }
    year *= 25;
    year += day / 1461;
    day %= 1461;
    year *= 4;
    if (day == 1460)
    {
        year += 3;
        day = 365;
    }
    else
    {
        year += day / 365;
        day %= 365;
    }
    day *= 10;
    // Day 306 is 1 January: (3060 + 5) / 306 is 10, so the calendar year is one ahead of the
    // internal one. Day 305, 31 December, gives 9.
    if ((day + 5) / 306 >= 10)
        ++year;
    m_nCurrentYear = year;
    m_bNeedCurrentYear = false;
}

int64_t CFtpListParser::GuessTime(int64_t month, int64_t mday)
{
    InitNow();
    for (int64_t year = m_nCurrentYear - 1; year < m_nCurrentYear + 100; ++year)
    {
        const int64_t t = DaysToSeconds(year, month, mday);
        // On 15 January 2025 "Dec 20" fits 2024, being 26 days old, while "Jan 20" of 2024 is 361
        // days old and moves on to 2025. A date slightly ahead is thus accepted, as from a server
        // whose clock runs fast.
        if (m_nNow - t < 350 * 86400)
            return t;
    }
    return 0;
}

int CFtpListParser::FtpParseListLine(FtpListEntry& entry, const char* buf, int len)
{
    entry = FtpListEntry();
    if (len < 2)
        return 0;
    switch (*buf)
    {
    case '+':
        return ParseEplf(entry, buf, len);
    case 'b':
    case 'c':
    case 'd':
    case 'l':
    case 'p':
    case 's':
    case '-':
        return ParseUnix(entry, buf, len);
    default:
        break;
    }
    for (int i = 0; i < len; ++i)
        if (buf[i] == ';')
            return ParseVms(entry, buf, len, i);
    if (*buf >= '0' && *buf <= '9')
        return ParseMsDos(entry, buf, len);
    // Totals, folder headers and the like.
    return 0;
}

// "+i8388621.29609,m824255902,/,\tdev"
int CFtpListParser::ParseEplf(FtpListEntry& entry, const char* buf, int len)
{
    int i = 1;
    for (int j = 1; j < len; ++j)
    {
        if (buf[j] == '\t')
        {
            entry.name.assign(buf + j + 1, static_cast<size_t>(len - j - 1));
            return 1;
        }
        if (buf[j] != ',')
            continue;
        switch (buf[i])
        {
        case '/': entry.flagTryCwd = 1; break;
        case 'r': entry.flagTryRetr = 1; break;
        case 's':
            entry.sizeType = FtpListEntry::sizeBinary;
            entry.size = static_cast<int32_t>(GetLong(buf + i + 1, j - i - 1));
            break;
        case 'm':
            entry.timeType = FtpListEntry::timeLocal;
            InitBase();
            entry.time = m_nBase + GetLong(buf + i + 1, j - i - 1);
            break;
        case 'i':
            entry.idType = FtpListEntry::idFull;
            entry.id.assign(buf + i + 1, static_cast<size_t>(j - i - 1));
            break;
        default: break;
        }
        i = j + 1;
    }
    return 0;
}

// "-rw-r--r--   1 root     other        531 Jan 29 03:26 README"
int CFtpListParser::ParseUnix(FtpListEntry& entry, const char* buf, int len)
{
    if (*buf == 'd')
        entry.flagTryCwd = 1;
    if (*buf == '-')
        entry.flagTryRetr = 1;
    // A link may lead to a file or a folder, so both are worth trying; types such as devices leave
    // both flags 0.
    if (*buf == 'l')
        entry.flagTryCwd = entry.flagTryRetr = 1;
    int state = 1;
    int i = 0;
    int64_t size = 0, month = 0, mday = 0;
    int nameStart = len;
    // Acts at the blank that ends each word. In the line above, "other" is first taken as the size
    // and gives a meaningless number, which 531 then replaces; "Jan" ends the search.
    for (int j = 1; j < len; ++j)
    {
        if (buf[j] != ' ' || buf[j - 1] == ' ')
            continue;
        switch (state)
        {
        case 1: state = 2; break; // permissions
        case 2:                   // link count; NetPresenz puts "folder" here and no owner
            state = (j - i == 6 && buf[i] == 'f') ? 4 : 3;
            break;
        case 3: state = 4; break; // owner
        case 4:
            size = GetLong(buf + i, j - i);
            state = 5;
            break;
        case 5: // a group may come before the size: the last number before the month wins
            month = GetMonth(buf + i, j - i);
            if (month >= 0)
                state = 6;
            else
                size = GetLong(buf + i, j - i);
            break;
        case 6:
            mday = GetLong(buf + i, j - i);
            state = 7;
            break;
        case 7:
            if (j - i == 4 && buf[i + 1] == ':')
            {
                entry.timeType = FtpListEntry::timeRemoteMinute;
                // GuessTime would set the base too, but C++ does not fix which operand of a sum is
                // evaluated first, so it has to be set beforehand.
                InitBase();
                entry.time = m_nBase + GuessTime(month, mday) + GetLong(buf + i, 1) * 3600 + GetLong(buf + i + 2, 2) * 60;
            }
            else if (j - i == 5 && buf[i + 2] == ':')
            {
                entry.timeType = FtpListEntry::timeRemoteMinute;
                InitBase();
                entry.time = m_nBase + GuessTime(month, mday) + GetLong(buf + i, 2) * 3600 + GetLong(buf + i + 3, 2) * 60;
            }
            else if (j - i >= 4)
            {
                entry.timeType = FtpListEntry::timeRemoteDay;
                InitBase();
                entry.time = m_nBase + DaysToSeconds(GetLong(buf + i, j - i), month, mday);
            }
            else
                return 0;
            // Only one blank is passed, so a name that begins with blanks keeps them, and state 8
            // ignores later blanks so that those inside the name stay.
            nameStart = j + 1;
            state = 8;
            break;
        default: break;
        }
        i = j + 1;
        while (i < len && buf[i] == ' ')
            ++i;
    }
    if (state != 8)
        return 0;
    entry.size = static_cast<int32_t>(size);
    entry.sizeType = FtpListEntry::sizeBinary;
    std::string name(buf + nameStart, static_cast<size_t>(len - nameStart));
    if (*buf == 'l')
        if (const size_t arrow = name.find(" -> "); arrow != std::string::npos)
            name.erase(arrow);
    // NetWare pads its names with three blanks.
    if ((buf[1] == ' ' || buf[1] == '[') && name.size() > 3 && name.compare(0, 3, "   ") == 0)
        name.erase(0, 3);
    entry.name = name;
    return 1;
}

// "CORE.DIR;1          1  8-SEP-1996 16:09 [SYSTEM] (RWE,RWE,RE,RE)"
int CFtpListParser::ParseVms(FtpListEntry& entry, const char* buf, int len, int semicolon)
{
    int i = semicolon;
    int nameLength = i;
    if (i > 4 && buf[i - 4] == '.' && buf[i - 3] == 'D' && buf[i - 2] == 'I' && buf[i - 1] == 'R')
    {
        nameLength -= 4;
        entry.flagTryCwd = 1;
    }
    if (!entry.flagTryCwd)
        entry.flagTryRetr = 1;
    entry.name.assign(buf, static_cast<size_t>(nameLength));
    // Stops with k at the first character wanted, or returns false at the line's end; after false
    // k equals len and must not be read.
    const auto skipTo = [&](int& k, auto stop) {
        while (!stop(buf[k]))
            if (++k == len)
                return false;
        return true;
    };
    const auto isBlank = [](char c) { return c == ' '; };
    const auto notBlank = [](char c) { return c != ' '; };
    const auto isDash = [](char c) { return c == '-'; };
    const auto notDash = [](char c) { return c != '-'; };
    // Past the version, the size in blocks, and on to the date.
    if (!skipTo(i, isBlank) || !skipTo(i, notBlank) || !skipTo(i, isBlank) || !skipTo(i, notBlank))
        return 0;
    int j = i;
    if (!skipTo(j, isDash))
        return 0;
    const int64_t mday = GetLong(buf + i, j - i);
    if (!skipTo(j, notDash))
        return 0;
    i = j;
    if (!skipTo(j, isDash))
        return 0;
    const int64_t month = GetMonth(buf + i, j - i);
    if (month < 0 || !skipTo(j, notDash))
        return 0;
    i = j;
    if (!skipTo(j, isBlank))
        return 0;
    const int64_t year = GetLong(buf + i, j - i);
    if (!skipTo(j, notBlank))
        return 0;
    i = j;
    if (!skipTo(j, [](char c) { return c == ':'; }))
        return 0;
    const int64_t hour = GetLong(buf + i, j - i);
    if (!skipTo(j, [](char c) { return c != ':'; }))
        return 0;
    i = j;
    // A line that stops right after the minutes is not accepted, since a colon or blank must
    // follow; seconds, if there are any, are left out.
    if (!skipTo(j, [](char c) { return c == ':' || c == ' '; }))
        return 0;
    const int64_t minute = GetLong(buf + i, j - i);
    entry.timeType = FtpListEntry::timeRemoteMinute;
    InitBase();
    entry.time = m_nBase + DaysToSeconds(year, month, mday) + hour * 3600 + minute * 60;
    return 1;
}

// "04-14-00  03:47PM                  589 readme.htm", "04-27-00  09:09PM       <DIR>          pub"
int CFtpListParser::ParseMsDos(FtpListEntry& entry, const char* buf, int len)
{
    int i = 0, j = 0;
    const auto skipTo = [&](int& k, auto stop) {
        while (!stop(buf[k]))
            if (++k == len)
                return false;
        return true;
    };
    const auto isBlank = [](char c) { return c == ' '; };
    const auto notBlank = [](char c) { return c != ' '; };
    const auto isDash = [](char c) { return c == '-'; };
    const auto notDash = [](char c) { return c != '-'; };
    if (!skipTo(j, isDash))
        return 0;
    const int64_t month = GetLong(buf + i, j - i) - 1;
    if (!skipTo(j, notDash))
        return 0;
    i = j;
    if (!skipTo(j, isDash))
        return 0;
    const int64_t mday = GetLong(buf + i, j - i);
    if (!skipTo(j, notDash))
        return 0;
    i = j;
    if (!skipTo(j, isBlank))
        return 0;
    int64_t year = GetLong(buf + i, j - i);
    // 00 to 49 become 2000 to 2049, 50 to 99 become 1950 to 1999, and 100 becomes 2000; four
    // digits stay as they are.
    if (year < 50)
        year += 2000;
    if (year < 1000)
        year += 1900;
    if (!skipTo(j, notBlank))
        return 0;
    i = j;
    if (!skipTo(j, [](char c) { return c == ':'; }))
        return 0;
    int64_t hour = GetLong(buf + i, j - i);
    if (!skipTo(j, [](char c) { return c != ':'; }))
        return 0;
    i = j;
    if (!skipTo(j, [](char c) { return c == 'A' || c == 'P'; }))
        return 0;
    const int64_t minute = GetLong(buf + i, j - i);
    // Clearing 12 first makes 12:30AM 0:30 and 12:30PM 12:30, while 03:47PM becomes 15:47.
    if (hour == 12)
        hour = 0;
    if (buf[j] == 'A' && ++j == len)
        return 0;
    if (buf[j] == 'P')
    {
        hour += 12;
        if (++j == len)
            return 0;
    }
    if (buf[j] == 'M' && ++j == len)
        return 0;
    if (!skipTo(j, notBlank))
        return 0;
    // A word beginning with '<' marks a folder; otherwise the word is read as the size, and the
    // entry as a file.
    if (buf[j] == '<')
    {
        entry.flagTryCwd = 1;
        if (!skipTo(j, isBlank))
            return 0;
    }
    else
    {
        i = j;
        if (!skipTo(j, isBlank))
            return 0;
        entry.size = static_cast<int32_t>(GetLong(buf + i, j - i));
        entry.sizeType = FtpListEntry::sizeBinary;
        entry.flagTryRetr = 1;
    }
    if (!skipTo(j, notBlank))
        return 0;
    entry.name.assign(buf + j, static_cast<size_t>(len - j));
    entry.timeType = FtpListEntry::timeRemoteMinute;
    InitBase();
    entry.time = m_nBase + DaysToSeconds(year, month, mday) + hour * 3600 + minute * 60;
    return 1;
}
