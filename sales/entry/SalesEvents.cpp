/*
 * Lists, numbers and dates the events held in SalesConfig for the sales dialogs. An event slot
 * counts as free when its short name is empty, and both the list and the choice of a new id rest
 * on that rule. ListText and IdOf belong together: one writes the id in front of the name, the
 * other reads it back. Nothing here changes the configuration.
 */
#include "sales/entry/SalesEvents.h"

#include "sales/SalesConfig.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace SalesEvents
{

namespace
{

std::string Capitals(std::string text)
{
    // Taking the character as unsigned char is needed because toupper is undefined for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// An id for which the configuration returns no slot is not free, so it is never handed out.
bool IsFree(const SalesConfig& config, int id)
{
    const SalesEventSlot* pEvent = config.GetEvent(id);
    return pEvent && pEvent->strShortName.empty();
}

int LowestFree(const SalesConfig& config, int first, int last)
{
    for (int id = first; id <= last; ++id)
        if (IsFree(config, id))
            return id;
    // 0 can stand for "none" because event ids start at 1.
    return 0;
}

// Makes dates comparable as whole numbers without their time of day: March 15, 2024 gives
// 20240315. This is why the stop day counts to its end.
int DayNumber(const COleDateTime& date)
{
    return date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
}

bool Contains(const COleDateTime& start, const COleDateTime& stop, const COleDateTime& today)
{
    if (!start.IsValid() || !stop.IsValid())
        return false;
    const int day = DayNumber(today);
    return DayNumber(start) <= day && day <= DayNumber(stop);
}

} // namespace

std::vector<std::string> ListText(const SalesConfig& config, const std::string& filter)
{
    std::vector<std::string> entries;
    const std::string wanted = Capitals(filter);
    for (int id = 1; id <= config.m_nHighestEventId && id <= kHighestId; ++id)
    {
        const SalesEventSlot* pEvent = config.GetEvent(id);
        if (!pEvent || pEvent->strShortName.empty())
            continue;
        std::string entry = fmt::sprintf("%d %s", id, pEvent->strShortName);
        // The filter is matched against the id as well as the name, so "12" also finds the entry
        // of event 112.
        if (wanted.empty() || Capitals(entry).find(wanted) != std::string::npos)
            entries.push_back(std::move(entry));
    }
    return entries;
}

int IdOf(const std::string& entry)
{
    // Without a blank, find returns npos and the whole text is read; text that does not start with
    // a number gives 0.
    return std::atoi(entry.substr(0, entry.find(' ')).c_str());
}

int ChooseNewId(const SalesConfig& config, const std::string& text, std::string& message)
{
    int id = 0;
    if (text == kAutoNational)
        id = LowestFree(config, 1, kHighestNationalId);
    else if (text == kAutoLocal)
        id = LowestFree(config, kHighestNationalId + 1, kHighestId);
    else
    {
        char* end = nullptr;
        const long typed = std::strtol(text.c_str(), &end, 10);
        // The range is checked while the value is still a long, before it is narrowed to int. Text
        // after the digits is ignored, so "17 Finals" asks for id 17.
        if (end != text.c_str() && typed >= 1 && typed <= kHighestId)
        {
            id = static_cast<int>(typed);
            if (!IsFree(config, id))
            {
                message = fmt::sprintf(kIdInUse, id);
                return 0;
            }
        }
    }
    // Reached with 0 when a range is full, but also for text without a number or with one outside
    // 1 to 999. message is left alone on success.
    if (id == 0)
        message = kNoAutoId;
    return id;
}

void ReplaceCommas(std::string& text)
{
    std::replace(text.begin(), text.end(), ',', '-');
}

// Commas stay as they are, so text meant for a comma-separated line needs ReplaceCommas too.
void CleanName(std::string& text)
{
    for (char& c : text)
        if (c == ' ' || c == '\\' || c == '?' || c == '/' || c == '*')
            c = '-';
}

bool IsOnAir(const SalesEventSlot& event, const COleDateTime& today)
{
    return Contains(event.startAir, event.stopAir, today);
}

bool IsSelling(const SalesEventSlot& event, const COleDateTime& today)
{
    return Contains(event.startSell, event.stopSell, today);
}

COleDateTime ParseDate(const std::string& text)
{
    int month = 0, day = 0, year = 0;
    char tail = 0;
    COleDateTime date = SalesEventSlot::NoDate();
    // The extra %c catches anything after the year: "3/5/2024x" reads four items and is refused. A
    // nonzero result from SetDateTime counts as failure, and date is then set back to NoDate
    // whatever the call left in it.
    if (std::sscanf(text.c_str(), "%d/%d/%d%c", &month, &day, &year, &tail) == 3 &&
        date.SetDateTime(year, month, day, 0, 0, 0) != 0)
        date = SalesEventSlot::NoDate();
    return date;
}

// An invalid date gives empty text, which ParseDate turns into NoDate again.
std::string DateText(const COleDateTime& date)
{
    return date.IsValid() ? date.Format("%m/%d/%Y") : std::string();
}

} // namespace SalesEvents
