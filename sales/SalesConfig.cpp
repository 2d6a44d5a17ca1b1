/*
 * Reads the text of a sales configuration file into the SalesConfig model, line by line. ReadLines
 * loads the whole file first, so a failed read returns before the model is touched. Read,
 * ReadEvents and ReadReps then reset the parts they are about to fill and hand each line, chosen
 * by its first character, to a parser that takes the text after the kind letter and its blank.
 * Event and rep lines go through EventFields, which yields comma-separated fields strictly in
 * order. Event slots need a closing step, EndEvents, and categories are sorted after the last line
 * because FindCategory searches them by halving.
 */
#include "sales/SalesConfig.h"

#include "platform/PathMap.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/printf.h>
#include <fstream>
#include <limits>
#include <numeric>
#include <sstream>

namespace
{

// Compares the characters directly, so the locale has no say and a byte above 127 in the 8-bit
// text never counts as blank.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    return text;
}

// Decimal conversion as the file's numbers have always been read: leading blanks and a sign, then
// digits up to the first other character; no digits give 0.
int32_t ToInt(std::string_view text)
{
    // Numbers never fail to parse: "-12abc" gives -12, while "abc" and an empty field give 0.
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    // The running value is capped at 2^32, which lies outside the int32_t range but is small
    // enough that the next value * 10 cannot overflow 64 bits.
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{1} << 32);
    value = negative ? -value : value;
    // The cap above becomes the nearest limit here: "9999999999" reads as 2147483647, and with a
    // minus sign as -2147483648.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Digits from at up to the next non-digit, at most maxDigits of them; -1 when there are none.
int ReadNumber(const std::string& text, size_t& at, size_t maxDigits)
{
    // The position moves past the digits that were read, so the caller continues at the separator
    // and can count the digits by subtraction.
    const size_t start = at;
    int value = 0;
    while (at < text.size() && at - start < maxDigits && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    return at == start ? -1 : value;
}

// A date field as the file writes it, "%m/%d/%Y" (month and day of one or two digits, a
// four-digit year), without the workstation's locale; anything else is no date.
COleDateTime ToDate(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return SalesEventSlot::NoDate();
    // Blanks around the date are dropped; blanks inside it make it no date, because each number
    // must be followed directly by its slash.
    const std::string field = text.substr(first, last - first + 1);
    size_t at = 0;
    const int month = ReadNumber(field, at, 2);
    // The bounds test must come first, as the text may end after the number. A missing month, as
    // in "/5/2024", passes here with -1 and is rejected by the range check below.
    if (at >= field.size() || field[at++] != '/')
        return SalesEventSlot::NoDate();
    const int day = ReadNumber(field, at, 2);
    if (at >= field.size() || field[at++] != '/')
        return SalesEventSlot::NoDate();
    const size_t yearStart = at;
    const int year = ReadNumber(field, at, 4);
    // Exactly four year digits must end the field: "3/1/2024" passes, "3/1/24" has too few digits,
    // and "3/1/20245" leaves a digit over.
    if (at != field.size() || at - yearStart != 4 || month < 1 || day < 1)
        return SalesEventSlot::NoDate();
    // The upper limits of month and day are not checked above; they are left to COleDateTime's own
    // validity.
    const COleDateTime date(year, month, day, 0, 0, 0);
    return date.IsValid() ? date : SalesEventSlot::NoDate();
}

// The file's lines without their line ends; false when the file cannot be opened or read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    // Binary mode keeps the bytes as they are on every platform, which is why the carriage return
    // is removed by hand below.
    std::ifstream file(ResolvePath(path), std::ios::binary);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    // A read that failed part-way (or a folder at the path) is not a short file.
    return !file.bad();
}

// What follows the kind letter and its blank.
std::string Content(const std::string& line)
{
    // The second character is dropped unseen. A line of one or two characters has empty content.
    return line.size() > 2 ? line.substr(2) : std::string();
}

// The comma-separated fields after the short name: each runs from one comma to the next, the last
// to the end of the line. A missing field reads as absent.
class EventFields
{
public:
    // Holds only a view, so the string behind it must outlive this object.
    explicit EventFields(std::string_view rest) : m_rest(rest) {}

    bool Next(std::string& field)
    {
        if (m_done)
            return false;
        // Empty fields count: "5,,7" gives "5", "" and "7", and a trailing comma gives one last
        // empty field. Only the field that has no comma after it ends the sequence.
        const size_t comma = m_rest.find(',', m_at);
        field = std::string(m_rest.substr(m_at, comma == std::string_view::npos ? std::string_view::npos : comma - m_at));
        if (comma == std::string_view::npos)
            m_done = true;
        else
            m_at = comma + 1;
        return true;
    }
    int32_t Number()
    {
        std::string field;
        // An absent field and one without digits both read as 0, so short lines need no special
        // case in the callers.
        return Next(field) ? ToInt(field) : 0;
    }
    COleDateTime Date()
    {
        std::string field;
        return Next(field) ? ToDate(field) : SalesEventSlot::NoDate();
    }
    std::string Text()
    {
        std::string field;
        Next(field);
        return field;
    }
    std::string TrimmedText() { return TrimRight(Text()); }
    // Everything after the fields read so far, commas included.
    std::string Rest()
    {
        // Ends the sequence, so a later call finds no more fields.
        const std::string_view rest = m_done ? std::string_view() : m_rest.substr(m_at);
        m_done = true;
        return TrimRight(std::string(rest));
    }

private:
    std::string_view m_rest;
    size_t m_at = 0;
    bool m_done = false;
};

} // namespace

SalesConfig::SalesConfig()
{
    for (int slot = 0; slot < kEventSlots; ++slot)
        m_events[static_cast<size_t>(slot)].nId = static_cast<uint16_t>(slot + 1);
}

const SalesEventSlot* SalesConfig::GetEvent(int id) const
{
    // Id 1000 is refused although the array has a slot for it, matching ReadEventLine, which
    // accepts ids up to 999.
    if (id < 1 || id >= kEventSlots)
        return nullptr;
    return &m_events[static_cast<size_t>(id - 1)];
}

int SalesConfig::Read(const std::string& path, bool bCategoryMode, const MessageHandler& showMessage)
{
    std::vector<std::string> lines;
    if (!ReadLines(path, lines))
    {
        if (showMessage)
            showMessage(fmt::sprintf(kCannotOpenWhole, path));
        return 0;
    }
    // From here the old contents are given up. Outside category mode the categories are emptied
    // too and stay empty.
    BeginEvents();
    BeginReps();
    m_towns.clear();
    m_categoryCodes.clear();
    m_categoryNames.clear();
    std::array<bool, kEventSlots> present{};
    for (const std::string& line : lines)
    {
        if (line.empty())
            continue;
        const std::string content = Content(line);
        switch (line[0])
        {
        case 'b':
            if (bCategoryMode)
                ReadCategoryLine(content);
            break;
        case 'e':
            ReadEventLine(content, present);
            break;
        case 'r':
            ReadRepLine(content);
            break;
        case 't':
            ReadTownLine(content);
            break;
        default:
            break;
        }
    }
    if (bCategoryMode)
    {
        SortCategories();
        // An empty category list is reported but does not fail the read; the result is still 1.
        if (m_categoryCodes.empty() && showMessage)
            showMessage(kNoCategories);
    }
    EndEvents(present);
    return 1;
}

int SalesConfig::ReadEvents(const std::string& path, const MessageHandler& showMessage)
{
    std::vector<std::string> lines;
    if (!ReadLines(path, lines))
    {
        if (showMessage)
            showMessage(fmt::sprintf(kCannotOpenPart, path));
        return 0;
    }
    BeginEvents();
    std::array<bool, kEventSlots> present{};
    for (const std::string& line : lines)
        if (!line.empty() && line[0] == 'e')
            ReadEventLine(Content(line), present);
    EndEvents(present);
    return 1;
}

int SalesConfig::ReadReps(const std::string& path, const MessageHandler& showMessage)
{
    std::vector<std::string> lines;
    if (!ReadLines(path, lines))
    {
        if (showMessage)
            showMessage(fmt::sprintf(kCannotOpenPart, path));
        return 0;
    }
    BeginReps();
    for (const std::string& line : lines)
        if (!line.empty() && line[0] == 'r')
            ReadRepLine(Content(line));
    return 1;
}

void SalesConfig::BeginEvents()
{
    // Only the ids and the highest id are reset. The slots' other fields keep their values until
    // an event line replaces them.
    for (int slot = 0; slot < kEventSlots; ++slot)
        m_events[static_cast<size_t>(slot)].nId = static_cast<uint16_t>(slot + 1);
    m_nHighestEventId = 0;
}

// A slot that no line filled is unused.
void SalesConfig::EndEvents(const std::array<bool, kEventSlots>& present)
{
    // Clears just the short name, so code that walks the slots must test that name before using
    // any other field, which may stem from an earlier read.
    for (size_t slot = 0; slot < present.size(); ++slot)
        if (!present[slot])
            m_events[slot].strShortName.clear();
}

void SalesConfig::BeginReps()
{
    // The totals are sums over the list, so both must be emptied together or a second read would
    // count the quotas twice.
    m_reps.clear();
    m_monthlyQuotaTotals.fill(0);
}

void SalesConfig::ReadEventLine(const std::string& content, std::array<bool, kEventSlots>& present)
{
    // An unsigned id, a blank, and at least one character of a name.
    size_t at = 0;
    while (at < content.size() && IsBlank(content[at]))
        ++at;
    const size_t digits = at;
    unsigned id = 0;
    // The id is capped at 100000, so a long run of digits cannot wrap round into a valid id.
    for (; at < content.size() && content[at] >= '0' && content[at] <= '9'; ++at)
        id = std::min(id * 10 + static_cast<unsigned>(content[at] - '0'), 100000u);
    if (at == digits || at >= content.size() || !IsBlank(content[at]))
        return;
    const size_t nameStart = at + 1;
    // A rejected line leaves its slot unmarked. Content "12 SPRING,500" gives id 12 with the name
    // starting at index 3, and goes to slot 11.
    if (content.find_first_not_of(" \t\r\n\v\f", nameStart) == std::string::npos || id == 0 || id >= kEventSlots)
        return;

    m_nHighestEventId = std::max(m_nHighestEventId, static_cast<uint16_t>(id));
    present[id - 1] = true;
    SalesEventSlot& event = m_events[id - 1];
    // Starts from a fresh slot so that nothing survives from an earlier read. When two lines carry
    // the same id, the later one wins whole.
    event = SalesEventSlot{};
    event.nId = static_cast<uint16_t>(id);
    event.nBasedOnId = static_cast<int32_t>(id);

    const std::string rest = content.substr(nameStart);
    const size_t comma = rest.find(',');
    if (comma == std::string::npos)
    {
        // A line without commas has only a name, cut to 15 characters. The event is then based on
        // itself through the id set above.
        event.strShortName = TrimRight(rest).substr(0, SalesEventSlot::kShortNameLength);
        event.strLongName = event.strShortName;
        return;
    }
    event.strShortName = rest.substr(0, std::min(comma, SalesEventSlot::kShortNameLength));
    EventFields fields(std::string_view(rest).substr(comma + 1));
    // These calls consume the fields in turn, so their order is the file's column order, which
    // differs from the order of the struct's members: home team comes before visitor team, and
    // each price is followed by its frequency. Moving one call shifts every value after it.
    event.nQuota = fields.Number();
    event.startSell = fields.Date();
    event.stopSell = fields.Date();
    event.startAir = fields.Date();
    event.stopAir = fields.Date();
    event.strBrandName = fields.Text();
    event.strHomeTeam = fields.Text();
    event.strVisitorTeam = fields.Text();
    event.nLength = fields.Number();
    event.nPriceLow = fields.Number();
    event.nFrequencyLow = fields.Number();
    event.nPriceMedium = fields.Number();
    event.nFrequencyMedium = fields.Number();
    event.nPriceHigh = fields.Number();
    event.nFrequencyHigh = fields.Number();
    event.strLongName = fields.TrimmedText();
    for (std::string& tag : event.strUserTags)
        tag = fields.TrimmedText();
    event.nBasedOnId = fields.Number();
    if (event.strLongName.empty())
        event.strLongName = event.strShortName;
    // A missing, zero or negative base id means the event stands on its own, so it gets its own
    // id.
    if (event.nBasedOnId <= 0)
        event.nBasedOnId = static_cast<int32_t>(id);
}

void SalesConfig::ReadRepLine(const std::string& line)
{
    // Reps past the hundredth are dropped before their quotas are added, which keeps the totals
    // equal to the sum over the list.
    if (m_reps.size() >= kMaxReps)
        return;
    const std::string content = TrimRight(line);
    SalesRep rep;
    const size_t blank = content.find(' ');
    // Initials end at the first blank or after four characters, whichever comes first; "SMITH 100"
    // gives "SMIT" and still reads the quotas from "100".
    rep.strInitials = content.substr(0, std::min(blank, SalesRep::kInitialsLength));
    if (blank != std::string::npos)
    {
        EventFields fields(std::string_view(content).substr(blank + 1));
        for (int32_t& quota : rep.nQuotas)
            quota = fields.Number();
        // The alias is taken as the whole remainder after twelve quotas, so unlike the other
        // fields it may contain commas.
        rep.strAlias = fields.Rest();
    }
    AddToQuotaTotals(rep);
    m_reps.push_back(std::move(rep));
}

// Wrapping sums: a damaged file must not make the totals undefined.
void SalesConfig::AddToQuotaTotals(const SalesRep& rep)
{
    for (size_t month = 0; month < rep.nQuotas.size(); ++month)
        m_monthlyQuotaTotals[month] = static_cast<int32_t>(static_cast<uint32_t>(m_monthlyQuotaTotals[month]) +
                                                           static_cast<uint32_t>(rep.nQuotas[month]));
}

void SalesConfig::ReadTownLine(const std::string& content)
{
    if (m_towns.size() >= kMaxTowns)
        return;
    // Takes the first word only, cut to ten characters; a blank line adds no town.
    std::istringstream words(content);
    std::string town;
    if (!(words >> town))
        return;
    m_towns.push_back(town.substr(0, kTownLength));
}

void SalesConfig::ReadCategoryLine(const std::string& content)
{
    if (m_categoryCodes.size() >= kMaxCategories)
        return;
    const size_t blank = content.find(' ');
    if (blank == std::string::npos)
    {
        // Code and name are always added as a pair, with an empty name when the line has none,
        // because the two lists are matched by index.
        m_categoryCodes.push_back(TrimRight(content));
        m_categoryNames.emplace_back();
        return;
    }
    m_categoryCodes.push_back(content.substr(0, blank));
    m_categoryNames.push_back(TrimRight(content.substr(blank + 1)));
}

void SalesConfig::SortCategories()
{
    // Sorts indexes rather than the codes themselves, so one order can be applied to both lists.
    // Codes "B", "A" give the order 1, 0, and each name moves with its code.
    std::vector<size_t> order(m_categoryCodes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The stable sort keeps equal codes in file order, so FindCategory returns the one that came
    // first in the file.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return m_categoryCodes[a] < m_categoryCodes[b]; });
    std::vector<std::string> codes;
    std::vector<std::string> names;
    codes.reserve(order.size());
    names.reserve(order.size());
    for (size_t index : order)
    {
        codes.push_back(std::move(m_categoryCodes[index]));
        names.push_back(std::move(m_categoryNames[index]));
    }
    m_categoryCodes = std::move(codes);
    m_categoryNames = std::move(names);
}

int SalesConfig::FindCategory(const std::string& code) const
{
    // Relies on the order SortCategories left, using the same byte-wise comparison. The search
    // stops at the first code not below the one sought, so equality must still be checked.
    const auto found = std::lower_bound(m_categoryCodes.begin(), m_categoryCodes.end(), code);
    if (found == m_categoryCodes.end() || *found != code)
        return -1;
    return static_cast<int>(found - m_categoryCodes.begin());
}
