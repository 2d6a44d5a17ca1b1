/*
 * Two text helpers: one puts a carriage return before every line feed, the other collects the
 * bracketed cut names of a story as playable paths, in text order with duplicates kept.
 */
#include "shell/services/StoryText.h"

std::string ExpandLineFeeds(const std::string& text)
{
    std::string expanded;
    expanded.reserve(text.size() + text.size() / 16);
    for (char c : text)
    {
        // An existing "\r\n" would become "\r\r\n", so the input should hold bare line feeds.
        if (c == '\n')
            expanded += '\r';
        expanded += c;
    }
    return expanded;
}

std::vector<std::string> ExtractBracketedNames(const std::string& text, const std::string& defaultPlayPath)
{
    const char* const kBlanks = " \t\r\n";
    std::vector<std::string> names;
    size_t position = 0;
    for (;;)
    {
        const size_t open = text.find('[', position);
        const size_t close = text.find(']', position);
        // Both searches start at the same position, so a ']' ahead of the next '[' ends the scan
        // with the names found so far.
        if (open == std::string::npos || close == std::string::npos || close < open)
            return names;
        std::string name = text.substr(open + 1, close - open - 1);
        const size_t first = name.find_first_not_of(kBlanks);
        name = first == std::string::npos ? std::string()
                                           : name.substr(first, name.find_last_not_of(kBlanks) - first + 1);
        if (!name.empty())
        {
            // The search starts at index 1, so a leading dot is no extension. With the play path
            // "CUTS/", "[ promo ]" gives "CUTS/promo.wav", while "[A/b.mp3]" stays "A/b.mp3".
            if (name.find('.', 1) == std::string::npos)
                name += ".wav";
            if (name.find_first_of("/\\") == std::string::npos)
                name = defaultPlayPath + name;
            names.push_back(name);
        }
        position = close + 1;
    }
}
