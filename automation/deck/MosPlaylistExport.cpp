/*
 * Builds the text in one pass over the paths. The current channel is the only state carried from
 * entry to entry, so the order of the paths decides which channel a line gets.
 */
#include "automation/deck/MosPlaylistExport.h"

#include "core/PathText.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
std::string OneLine(std::string text)
{
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return text;
}
} // namespace

std::string BuildMosPlaylist(const std::vector<std::string>& mediaPaths, const std::string& channelPrefix,
                             const std::string& postVideoMacro)
{
    std::string channel = "1";
    const std::string macro = OneLine(postVideoMacro);
    std::string text;
    for (const std::string& rawPath : mediaPaths)
    {
        const std::string path = OneLine(rawPath);
        const std::string title = GetFileTitleFromPath(path);
        if (title.starts_with(channelPrefix))
        {
            // With prefix "CH", the title "CH2" sets channel "2" and writes no line. An empty
            // prefix matches every title.
            channel = title.substr(channelPrefix.size());
            continue;
        }
        text += fmt::sprintf("CHANNEL=%s SEGMENT=00 %s\n", channel, path);
        if (!macro.empty())
            text += fmt::sprintf("CHANNEL=%s SEGMENT=00 %s\n", channel, macro);
    }
    return text;
}
