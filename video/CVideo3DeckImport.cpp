// The three-deck player's text playlist import: one list row per accepted line of a text file,
// read from fixed columns or from a bracketed name with "Channel=" and "Segment=" items.
#include "video/CVideo3DeckEngine.h"

#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{

constexpr const char* kImportSection = "Quindle Load Playlist";
// SplitChannelFilter returns exactly this many entries whatever the text holds. A text with more
// names loses the ones after the tenth, and PassesFilter can read the first entry without checking
// for an empty list.
constexpr int kFilterEntries = 10;
// Filler for a text that is empty or ends in a comma. In first place it switches the filter off;
// further back it is compared like a channel name.
constexpr const char* kNotUsed = "NOT USED";

// A field of the line: a start below 0 counts as 0, and a field past the end is cut there.
std::string Field(const std::string& line, int nStart, int nCount)
{
    const size_t start = static_cast<size_t>(std::max(nStart, 0));
    // A count below 0 has to stop here: cast to size_t it would become a huge length and take the
    // whole rest of the line.
    if (start >= line.size() || nCount <= 0)
        return {};
    return line.substr(start, static_cast<size_t>(nCount));
}

// Strips blanks and tabs only. Line ends are not touched, so ImportPlaylistFile removes them
// before it parses.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // The last search cannot fail, because the first one has already found a character that is
    // neither blank nor tab.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal takes its length from a alone and would read
    // past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for the negative values that a signed char
               // gives for characters above 127.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Only the first entry can switch the filter off, and "NOT USED" must match in case there, while
// channel names are compared without regard to case.
bool PassesFilter(const std::vector<std::string>& filter, const std::string& channel)
{
    if (filter.front() == kNotUsed)
        return true;
    return std::any_of(filter.begin(), filter.end(), [&channel](const std::string& entry) { return EqualNoCase(entry, channel); });
}

} // namespace

// Each value starts as the default in VIDEO3DECK_IMPORT_SETTINGS and is handed to the store as the
// fallback, so a program without a settings store imports with those defaults.
VIDEO3DECK_IMPORT_SETTINGS CVideo3DeckEngine::ReadImportSettings() const
{
    VIDEO3DECK_IMPORT_SETTINGS settings;
    CIniCache* pStore = m_services.pSettings;
    if (!pStore)
        return settings;
    settings.strFilename = pStore->GetString(kImportSection, "Filename", settings.strFilename, true);
    settings.nFilenameOffset = pStore->GetInt(kImportSection, "Filename Offset", settings.nFilenameOffset, true);
    settings.nFilenameLength = pStore->GetInt(kImportSection, "Filename Length", settings.nFilenameLength, true);
    // No value is taken from this key; its default text explains the ']' form that ParseImportLine
    // switches to.
    pStore->GetString(kImportSection, "Filename End Delimiter Comment1",
                      " A delimiter of ']' means the filename is inside square brackets anywhere on the line.", true);
    settings.strDelimiter = pStore->GetString(kImportSection, "Filename End Delimiter", settings.strDelimiter, true);
    // ParseImportLine looks only at the first character of the delimiter. A blank, like anything
    // else but ']', selects the fixed columns.
    if (settings.strDelimiter.empty())
        settings.strDelimiter = " ";
    settings.nChannelOffset = pStore->GetInt(kImportSection, "Channel Offset", settings.nChannelOffset, true);
    settings.nChannelLength = pStore->GetInt(kImportSection, "Channel Length", settings.nChannelLength, true);
    settings.nSegmentOffset = pStore->GetInt(kImportSection, "Segment Offset", settings.nSegmentOffset, true);
    settings.nSegmentLength = pStore->GetInt(kImportSection, "Segment Length", settings.nSegmentLength, true);
    settings.strChannels = pStore->GetString(kImportSection, "strChannelsToUseForVideo3Deck", settings.strChannels, true);
    return settings;
}

// Cuts the text at its commas and fills up to ten entries. "A,B,C" gives A, B, C and seven empty
// strings; an empty text gives "NOT USED" ten times, which lets every channel pass. Entries are
// not trimmed, so "A, B" holds " B", which does not match channel "B".
std::vector<std::string> CVideo3DeckEngine::SplitChannelFilter(const std::string& text)
{
    std::vector<std::string> entries;
    size_t start = 0;
    for (int k = 0; k < kFilterEntries; ++k)
    {
        const size_t comma = start <= text.size() ? text.find(',', start) : std::string::npos;
        if (comma != std::string::npos)
        {
            entries.push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
        else if (start == text.size())
            entries.emplace_back(kNotUsed);
        else
        {
            entries.push_back(start < text.size() ? text.substr(start) : std::string());
            // One past the end, not at the end: the following rounds then add empty strings
            // instead of "NOT USED".
            start = text.size() + 1;
        }
    }
    return entries;
}

// Takes the raw fields in one of two forms, then applies the same trimming, channel filter and
// splitting of folder, name and extension to both. In the bracket form "[C:\clips\a.mpg] Channel=B
// Segment=2;" gives folder "C:\clips\", name "a.mpg", channel "B" and segment 2. Without a channel
// in the line the default "A" goes through the filter.
std::optional<VIDEO3DECK_IMPORT_LINE> CVideo3DeckEngine::ParseImportLine(const std::string& line,
                                                                         const VIDEO3DECK_IMPORT_SETTINGS& settings)
{
    VIDEO3DECK_IMPORT_LINE result;
    std::string name;
    if (settings.strDelimiter[0] == ']')
    {
        const size_t open = line.find_first_of("[{");
        const size_t close = line.find_first_of("]}");
        // The first opening and the first closing bracket count, square or curly. A line where the
        // closing one comes first is skipped.
        if (open == std::string::npos || close == std::string::npos || close <= open)
            return std::nullopt;
        name = line.substr(open + 1, close - open - 1);
        const std::string rest = line.substr(close + 1);
        const size_t channel = rest.find("Channel=");
        // The 8 is the length of "Channel=". One character is taken, and a line that ends right
        // after the '=' keeps the default channel.
        if (channel != std::string::npos && channel + 8 < rest.size())
            result.strChannel = rest.substr(channel + 8, 1);
        const size_t segment = rest.find("Segment=");
        // The segment counts only when a ';' follows it somewhere; atoi stops at the first
        // character that is no digit.
        if (segment != std::string::npos && rest.find(';', segment + 8) != std::string::npos)
            result.nSegment = std::atoi(rest.c_str() + segment + 8);
    }
    else
    {
        // The name field starts one character before the position the same offset gives the others.
        name = Field(line, settings.nFilenameOffset - 2, settings.nFilenameLength);
        // A length of 0 means that the line has no such column, so the default channel "A" or
        // segment 0 stands.
        if (settings.nChannelLength != 0)
            result.strChannel = Field(line, settings.nChannelOffset - 1, settings.nChannelLength);
        if (settings.nSegmentLength != 0)
            result.nSegment = std::atoi(Field(line, settings.nSegmentOffset - 1, settings.nSegmentLength).c_str());
    }
    name = Trim(name);
    if (name.empty() || !PassesFilter(SplitChannelFilter(settings.strChannels), result.strChannel))
        return std::nullopt;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos && slash >= 1)
    {
        result.strFolder = name.substr(0, slash + 1);
        name = name.substr(slash + 1);
    }
    // An ending counts as an extension when it has at most four characters with its dot.
    // "clip.wav" keeps ".wav", while "clip" becomes "clip.mpg" and "show.final" becomes
    // "show.final.mpg".
    std::string extension = ".mpg";
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot >= 1 && name.size() - dot <= 4)
    {
        extension = name.substr(dot);
        name = name.substr(0, dot);
    }
    result.strName = name + extension;
    return result;
}

// Nothing in the list changes when the file cannot be opened. Otherwise accepted lines go in from
// the selected row downwards in file order: with row 2 selected, three lines become rows 2 to 4
// and the selected row moves to 5.
std::optional<std::string> CVideo3DeckEngine::ImportPlaylistFile(const std::string& path,
                                                                 const std::vector<std::string>& folders)
{
    const VIDEO3DECK_IMPORT_SETTINGS settings = ReadImportSettings();
    std::string results = fmt::sprintf("Results for loading file: %s\r\n\r\n", path);
    int at = std::max(m_nSelected, 0);
    CFTPFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
        return std::nullopt;
    std::string line;
    while (file.ReadString(line))
    {
        // Otherwise a line end would stay on the last field, for example on a name without an
        // extension.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        std::optional<VIDEO3DECK_IMPORT_LINE> item = ParseImportLine(line, settings);
        if (!item)
            continue;
        if (item->strFolder.empty())
        {
            CFTPFile finder;
            // The first folder that has the file wins. The name is appended directly, so each
            // folder must end with a separator. When none has it, the folder stays empty and the
            // row is still added.
            for (const std::string& folder : folders)
                if (finder.FileExists(folder + item->strName))
                {
                    item->strFolder = folder;
                    break;
                }
        }
        // A name that would break the server's command line never reaches the list.
        if (!IsSafePlayoutValue(item->strFolder + item->strName) || !IsSafePlayoutValue(item->strChannel))
        {
            results += fmt::sprintf("REFUSED %s%s\n", item->strFolder, item->strName);
            continue;
        }
        AddListItem(item->strFolder, item->strName, at++, item->nSegment, item->strChannel);
        // SUCCESS means that the row was added, not that its file exists; AddListItem puts a
        // missing file into the status column.
        results += fmt::sprintf("SUCCESS %s%s\n", item->strFolder, item->strName);
    }
    file.Close();
    return results;
}
