#include "commands/DeviceTextMacros.h"

#include <fmt/printf.h>

#include <array>

namespace
{

constexpr int kMaxComTalkReplacements = 100;

std::string LowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

int HighNibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// The first "(0x" + two characters + ")" at or after from; npos when none.
size_t FindHexEscape(const std::string& text, size_t from = 0)
{
    for (size_t at = text.find("(0x", from); at != std::string::npos; at = text.find("(0x", at + 1))
        if (at + 5 < text.size() && text[at + 5] == ')')
            return at;
    return std::string::npos;
}

// One pass over the built-in macros, each replaced at its first occurrence; the number replaced.
int BuiltInPass(std::string& text, const CTime& now)
{
    const int nYear = now.GetYear();
    const int nMonth = now.GetMonth();
    const int nDay = now.GetDay();
    const std::array<std::pair<const char*, std::string>, 8> dates = {{
        {"(DATE)", fmt::sprintf("%02d/%02d/%04d", nMonth, nDay, nYear)},
        {"(date)", fmt::sprintf("%d/%d/%02d", nMonth, nDay, nYear % 100)},
        {"(D)", fmt::sprintf("%02d", nDay)},
        {"(d)", fmt::sprintf("%d", nDay)},
        {"(M)", fmt::sprintf("%02d", nMonth)},
        {"(m)", fmt::sprintf("%d", nMonth)},
        {"(Y)", fmt::sprintf("%04d", nYear)},
        {"(y)", fmt::sprintf("%02d", nYear % 100)},
    }};
    int nReplaced = 0;
    for (const auto& [macro, value] : dates)
    {
        const size_t at = text.find(macro);
        if (at == std::string::npos)
            continue;
        text.replace(at, std::char_traits<char>::length(macro), value);
        ++nReplaced;
    }
    const size_t at = FindHexEscape(text);
    if (at != std::string::npos)
    {
        const int nLow = HighNibble(text[at + 4]);
        const char byte = static_cast<char>(HighNibble(text[at + 3]) * 16 + nLow);
        text.replace(at, 6, 1, byte);
        ++nReplaced;
    }
    return nReplaced;
}

// "|x" digits: up to "9" from "0", up to "F" from "A" + 10, beyond that from "a" + 10.
int PipeDigit(char c)
{
    if (c <= '9')
        return c - '0';
    if (c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

} // namespace

std::string ExpandComTalkMacros(const std::string& text, const CTime& now,
                                const std::map<std::string, std::string>* pMacros)
{
    std::string t = " " + text + " ";
    int nCount = 0;
    for (;;)
    {
        const int nReplaced = BuiltInPass(t, now);
        nCount += nReplaced;
        if (nReplaced > 0 && nCount < kMaxComTalkReplacements)
            continue;
        bool bFound = false;
        const size_t open = t.find('(');
        const size_t close = open == std::string::npos ? std::string::npos : t.find(')', open);
        if (close != std::string::npos)
        {
            const std::string name = t.substr(open + 1, close - open - 1);
            std::string value = name;
            if (pMacros)
                if (const auto found = pMacros->find(LowerCase(name)); found != pMacros->end())
                    value = found->second;
            t.replace(open, close - open + 1, value);
            bFound = true;
            ++nCount;
        }
        if (!bFound || nCount >= kMaxComTalkReplacements)
            break;
    }
    return t.substr(1, t.size() - 2);
}

std::string ExpandIpTalkMacros(const std::string& text, const CTime& now)
{
    constexpr size_t kTail = 4;
    std::string t = " " + text + std::string(kTail, ' ');
    while (BuiltInPass(t, now) > 0)
    {
    }
    // Only an escape whose two characters lie in the text itself is replaced: one that would
    // reach into the padding would cut the text's own end.
    for (size_t at = t.find("|x"); at != std::string::npos; at = t.find("|x", at))
    {
        if (at + 4 > t.size() - kTail)
        {
            at += 2;
            continue;
        }
        const int value = PipeDigit(t[at + 2]) * 16 + PipeDigit(t[at + 3]);
        t.replace(at, 4, 1, static_cast<char>(value & 0xFF));
        // The byte itself may start a new escape with what follows.
        at = at > 0 ? at - 1 : 0;
    }
    return t.substr(1, t.size() - 1 - kTail);
}
