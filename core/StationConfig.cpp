/*
 * Reads the configuration file piece by piece, splits each piece into a command code with up to
 * ten arguments, and hands it to ApplyConfigLine, which changes the record. SplitConfigLine
 * touches no shared state, so the meaning of a command lies wholly in the code that applies it.
 */
#include "core/StationConfig.h"

#include "core/files/CFTPFile.h"

#include <fmt/printf.h>

namespace
{
// Lines are read as pieces of at most this many characters, as the file was always read.
constexpr size_t kLinePiece = 79;

bool IsSeparator(char c, bool spaceSeparates)
{
    return c == '\t' || c == '\r' || c == '\n' || (spaceSeparates && c == ' ');
}

// Names of 'a' and 'q' (after the first argument) and of 'c' and 'p' (after the second) may
// hold spaces: they run to a TAB or the end of the line.
bool ArgumentHoldsSpaces(int code, int index)
{
    return ((code == 'a' || code == 'q') && index >= 1) ||
           ((code == 'c' || code == 'p') && index >= 2);
}
} // namespace

CONFIG_LINE SplitConfigLine(std::string_view text)
{
    CONFIG_LINE line;
    size_t pos = 0;
    auto skipSeparators = [&]
    {
        while (pos < text.size() && IsSeparator(text[pos], true))
            ++pos;
    };
    auto takeWord = [&](bool spaceSeparates)
    {
        const size_t start = pos;
        while (pos < text.size() && !IsSeparator(text[pos], spaceSeparates))
            ++pos;
        return text.substr(start, pos - start);
    };

    skipSeparators();
    const std::string_view command = takeWord(true);
    // A command word of three or more letters leaves the code at 0, and the line is dropped below.
    if (command.size() == 1)
        line.nCode = static_cast<unsigned char>(command[0]);
    else if (command.size() == 2)
        line.nCode =
            static_cast<unsigned char>(command[0]) * 256 + static_cast<unsigned char>(command[1]);
    if (line.nCode == 0)
        return line;
    for (; line.nArgs < 10; ++line.nArgs)
    {
        skipSeparators();
        // Stopping here means trailing separators add no argument, so every counted argument has
        // at least one character.
        if (pos >= text.size())
            break;
        line.args[line.nArgs] = takeWord(!ArgumentHoldsSpaces(line.nCode, line.nArgs));
    }
    return line;
}

void NormalizeFolderPath(std::string& path)
{
    if (path.empty() || path.back() == '\\' || path.back() == '/')
        return;
    const bool backslashed =
        path.find('\\') != std::string::npos && path.find('/') == std::string::npos;
    path += backslashed ? '\\' : '/';
}

bool StationConfigSetDefaults(STATION_CONFIG& config)
{
    // The reset must come first: list commands append to the counts already in the record, so
    // loading twice without it would repeat the entries.
    config.values = CONFIG_FILE_VALUES{};
    return StationConfigLoad(config);
}

bool StationConfigOpen(const STATION_CONFIG& config, CFTPFile& file)
{
    return file.Open(fmt::sprintf("%s$CONFIG.QV", config.szUserFolder),
                     CFile::modeRead | CFile::typeText);
}

bool StationConfigLoad(STATION_CONFIG& config)
{
    CFTPFile file;
    if (!StationConfigOpen(config, file))
        return false;
    std::string text;
    while (file.ReadString(text))
    {
        size_t start = 0;
        // Each piece is split as a command line of its own: 200 characters give pieces of 79, 79
        // and 42. An empty line still passes through once and does nothing.
        do
        {
            ApplyConfigLine(config,
                            SplitConfigLine(std::string_view(text).substr(start, kLinePiece)));
            start += kLinePiece;
        } while (start < text.size());
    }
    file.Close();
    return true;
}
