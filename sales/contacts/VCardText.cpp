/*
 * Takes vCard and iCalendar text apart into properties and builds escaped, folded lines for such
 * text. Reading, ParseVText joins folded lines, cuts each at its first unquoted colon and undoes
 * the escapes, except in N, ADR and ORG: their values stay raw so that SplitVTextComponents can
 * find the real separators. Writing runs the other way, a value through EscapeVText and then, with
 * its name, through VTextLine, which folds it. No state is kept between calls.
 */
#include "sales/contacts/VCardText.h"

#include <cctype>

namespace
{

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// the bytes of UTF-8 text can be.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Works left to right in pairs, so an escaped backslash followed by n gives a backslash and an n,
// not a line end. A lone backslash at the end is kept.
std::string Unescape(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] == '\\' && i + 1 < value.size())
        {
            const char next = value[++i];
            out += (next == 'n' || next == 'N') ? '\n' : next;
        }
        else
            out += value[i];
    }
    return out;
}

} // namespace

std::vector<VTextProperty> ParseVText(const std::string& text)
{
    // Unfold: a line that starts with a blank or a tab continues the one before.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Just one blank is dropped, as any further ones belong to the value; a blank-led first
        // line has nothing to join and stands alone.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
        start = end + 1;
    }
    std::vector<VTextProperty> properties;
    for (const std::string& line : lines)
    {
        // The name and parameters end at the first colon outside a quoted parameter value.
        bool bQuoted = false;
        size_t colon = std::string::npos;
        for (size_t i = 0; i < line.size(); ++i)
        {
            if (line[i] == '"')
                bQuoted = !bQuoted;
            else if (line[i] == ':' && !bQuoted)
            {
                colon = i;
                break;
            }
        }
        if (colon == std::string::npos)
            continue;
        const std::string head = line.substr(0, colon);
        const size_t semicolon = head.find(';');
        VTextProperty property;
        property.name = Upper(head.substr(0, semicolon));
        // Grouped names ("item1.TEL") count by their own name.
        if (const size_t dot = property.name.find('.'); dot != std::string::npos)
            property.name = property.name.substr(dot + 1);
        property.params = semicolon == std::string::npos ? std::string() : Upper(head.substr(semicolon + 1));
        property.value = line.substr(colon + 1);
        property.raw = line;
        properties.push_back(std::move(property));
    }
    // In these three a semicolon parts components; undone here, an escaped one would look like a
    // separator.
    for (VTextProperty& property : properties)
        if (property.name != "N" && property.name != "ADR" && property.name != "ORG")
            property.value = Unescape(property.value);
    return properties;
}

// Escaped pairs are copied whole while splitting and undone afterwards: Smith\;Co;John gives
// "Smith;Co" and "John". An empty value gives one empty component.
std::vector<std::string> SplitVTextComponents(const std::string& rawValue)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < rawValue.size(); ++i)
    {
        if (rawValue[i] == '\\' && i + 1 < rawValue.size())
        {
            parts.back() += rawValue[i];
            parts.back() += rawValue[++i];
        }
        else if (rawValue[i] == ';')
            parts.emplace_back();
        else
            parts.back() += rawValue[i];
    }
    for (std::string& part : parts)
        part = Unescape(part);
    return parts;
}

std::string EscapeVText(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i)
    {
        const char c = value[i];
        if (c == '\\' || c == ',' || c == ';')
        {
            out += '\\';
            out += c;
        }
        else if (c == '\r')
        {
            // CR LF counts as one line end, so it becomes a single \n escape.
            if (i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += "\\n";
        }
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string VTextLine(const std::string& nameAndParams, const std::string& escapedValue)
{
    return FoldVTextLine(nameAndParams + ":" + escapedValue);
}

std::string FoldVTextLine(const std::string& line)
{
    std::string out;
    size_t width = 0;
    for (size_t i = 0; i < line.size(); ++i)
    {
        // Fold before 75 octets, never inside a UTF-8 sequence.
        const bool bContinuation = (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80;
        // Width counts the octets of the current output line: 80 ASCII characters give a line of
        // 74, then a blank and the other 6.
        if (width >= 74 && !bContinuation)
        {
            out += "\r\n ";
            width = 1;
        }
        out += line[i];
        ++width;
    }
    return out + "\r\n";
}
