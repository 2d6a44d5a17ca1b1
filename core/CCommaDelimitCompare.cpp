#include "core/CCommaDelimit.h"

#include "core/DateText.h"
#include "platform/LocalTimeMemo.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{

constexpr size_t kNameCompareLength = 256;
constexpr size_t kDateTimeLength = 19;

// The name and field 2 of an index line.
struct LineFields
{
    std::string_view name;
    const char* field2 = nullptr; // null when the line has no second comma
    size_t field2Length = 0;
    bool field2Ended = false; // a third comma ends field 2
};

// A key may be just a mark, a comma and a name: without a second comma the name runs to the end.
LineFields SplitLine(const char* line)
{
    LineFields fields;
    const char* first = std::strchr(line, ',');
    if (!first)
        return fields;
    const char* second = std::strchr(first + 1, ',');
    if (!second)
    {
        fields.name = std::string_view(first + 1);
        return fields;
    }
    fields.name = std::string_view(first + 1, static_cast<size_t>(second - first - 1));
    fields.field2 = second + 1;
    const char* third = std::strchr(fields.field2, ',');
    fields.field2Ended = third != nullptr;
    fields.field2Length = third ? static_cast<size_t>(third - fields.field2) : std::strlen(fields.field2);
    return fields;
}

// Leading digits with an optional sign, taken as an unsigned 32-bit value: a negative number is a
// very large one.
uint32_t FieldNumber(const char* field)
{
    if (!field)
        return 0;
    bool negative = false;
    if (*field == '-' || *field == '+')
        negative = *field++ == '-';
    uint32_t value = 0;
    for (; *field >= '0' && *field <= '9'; ++field)
        value = value * 10 + static_cast<uint32_t>(*field - '0');
    return negative ? 0u - value : value;
}

// The date reads its first 19 characters at most: the rest of the line is not measured.
int64_t FieldTime(const char* field)
{
    return field ? ParseFixedDateTime(std::string_view(field, strnlen(field, kDateTimeLength))).GetTime() : 0;
}

template <typename T>
int NewestFirst(T a, T b)
{
    return a > b ? -1 : a < b ? 1 : 0;
}

int CompareNameFields(std::string_view a, std::string_view b)
{
    a = a.substr(0, kNameCompareLength);
    b = b.substr(0, kNameCompareLength);
    const size_t common = std::min(a.size(), b.size());
    const int order = common ? std::memcmp(a.data(), b.data(), common) : 0;
    if (order != 0)
        return order < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A line with its field 2 read once, so that a sort reads each date once instead of at every
// comparison. The date is read only where it is in the date form; another line's field 2 is read
// as a date only when compared with such a line, as reading dates is costly.
struct SortKey
{
    const char* line = nullptr;
    const char* field2 = nullptr;
    std::string_view name;
    bool bDateForm = false;
    int64_t time = 0;
    uint32_t number = 0;

    int64_t Time() const { return bDateForm ? time : FieldTime(field2); }
};

SortKey MakeSortKey(const char* line)
{
    const LineFields fields = SplitLine(line);
    SortKey key;
    key.line = line;
    key.name = fields.name;
    key.field2 = fields.field2;
    key.bDateForm = fields.field2Ended && fields.field2Length == kDateTimeLength;
    key.time = key.bDateForm ? FieldTime(fields.field2) : 0;
    key.number = FieldNumber(fields.field2);
    return key;
}

// The first line decides how both are read.
int CompareKeys(const SortKey& left, const SortKey& right)
{
    const int order = left.bDateForm ? NewestFirst(left.time, right.Time()) : NewestFirst(left.number, right.number);
    return order != 0 ? order : CompareNameFields(left.name, right.name);
}

} // namespace

int CCommaDelimit::CompareLines(const char* a, const char* b)
{
    return CompareKeys(MakeSortKey(a), MakeSortKey(b));
}

void CCommaDelimit::Sort()
{
    const CLocalTimeMemo days;
    m_names.clear();
    std::vector<SortKey> keys;
    keys.reserve(m_lines.size());
    for (const char* line : m_lines)
        keys.push_back(MakeSortKey(line));
    const auto before = [](const SortKey& a, const SortKey& b) { return CompareKeys(a, b) < 0; };
    // An index is mostly loaded as its last save wrote it, already in order.
    if (std::is_sorted(keys.begin(), keys.end(), before))
        return;
    std::stable_sort(keys.begin(), keys.end(), before);
    for (size_t i = 0; i < keys.size(); ++i)
        m_lines[i] = const_cast<char*>(keys[i].line);
}

int CCommaDelimit::CompareNames(const char* a, const char* b)
{
    return CompareNameFields(SplitLine(a).name, SplitLine(b).name);
}

void CCommaDelimit::SortByName()
{
    struct NAMED_LINE
    {
        std::string_view name;
        char* line;
    };
    std::vector<NAMED_LINE> named;
    named.reserve(m_lines.size());
    for (char* line : m_lines)
        named.push_back({SplitLine(line).name, line});
    std::stable_sort(named.begin(), named.end(), [](const NAMED_LINE& a, const NAMED_LINE& b) {
        return CompareNameFields(a.name, b.name) < 0;
    });
    m_names.resize(named.size());
    for (size_t i = 0; i < named.size(); ++i)
    {
        m_lines[i] = named[i].line;
        m_names[i] = named[i].name;
    }
}

// The same search as BinarySearch's, over the names kept by SortByName when they are current.
char* CCommaDelimit::FindByName(const char* line) const
{
    if (m_names.size() != m_lines.size())
        return BinarySearch(line, &CompareNames);
    const std::string_view name = SplitLine(line).name;
    return BinarySearchBy([&](size_t index) { return CompareNameFields(name, m_names[index]); });
}
