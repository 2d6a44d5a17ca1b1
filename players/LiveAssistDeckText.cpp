// What a six-deck display shows of a file: its name, its length and the description of its
// tagged metadata; and the texts of the time-left labels and of the device lists.

#include "players/LiveAssistDecks.h"

#include "audio/CAudioObject.h"
#include "audio/CMmioFile.h"
#include "audio/CommentTags.h"
#include "core/PathText.h"

#include <fmt/printf.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr uint32_t kCommentBytes = 20000;
} // namespace

std::string LiveAssistDescription(const std::string& comment)
{
    // Only the metadata block counts: a description without an outcue runs to the block's end.
    const std::size_t begin = comment.find("ZELKBEGN");
    if (begin == std::string::npos)
        return {};
    const std::size_t end = comment.find("ZELKENDL", begin);
    const std::string_view block =
        std::string_view(comment).substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    return CommentTagValue(block, "ZELKDESC:", "ZELKOUTC:", CommentTagEnd::ToTheEnd);
}

std::string LiveAssistLengthText(const CAudioObjectTime& length)
{
    // Hundredths over 49 round up, carried into the minutes and hours so that 59.6 s reads 00:01:00.
    const int64_t seconds = int64_t{length.nHours} * 3600 + length.nMinutes * 60 + length.nSeconds +
                            (length.nHundredths > 49 ? 1 : 0);
    const int nHours = static_cast<int>(seconds / 3600);
    const int nMinutes = static_cast<int>(seconds / 60 % 60);
    const int nSeconds = static_cast<int>(seconds % 60);
    if (nHours != 0)
        return fmt::sprintf("%02d:%02d:%02d", nHours, nMinutes, nSeconds);
    if (nMinutes != 0)
        return fmt::sprintf("00:%02d:%02d", nMinutes, nSeconds);
    return fmt::sprintf("00:00:%02d", nSeconds);
}

std::string LiveAssistTimeLeftText(int64_t nMs)
{
    nMs = std::max<int64_t>(nMs, 0);
    return fmt::sprintf("Time Left: %02d:%02d:%02d", static_cast<int>(nMs / 3600000),
                        static_cast<int>(nMs % 3600000 / 60000), static_cast<int>(nMs % 60000 / 1000));
}

std::vector<std::string> LiveAssistDeviceEntries(const std::vector<std::string>& names)
{
    std::vector<std::string> entries{"--"};
    for (std::size_t n = 0; n < names.size(); ++n)
        entries.push_back(fmt::sprintf("[%d] %s", static_cast<int>(n + 1), names[n]));
    return entries;
}

std::string CLiveAssistDecks::GetDeckText(const std::string& path)
{
    CMmioFile file;
    if (!file.Open(path))
    {
        ShowMessage("Cannot open Audio File to retrieve audio info", "");
        return "Error";
    }
    std::vector<char> comment(kCommentBytes, '\0');
    const std::string description =
        file.ReadInfoChunk("ICMT", comment.data(), kCommentBytes) ? LiveAssistDescription(comment.data()) : "";
    file.Close();
    return fmt::sprintf("%s\r\n%s\r\n%s", GetFileNameFromPath(path), GetAudioLengthText(path), description);
}

std::string CLiveAssistDecks::GetAudioLengthText(const std::string& path)
{
    // A scratch channel that posts nothing: it only opens the file to measure it.
    CAudioObject scratch(0, 0, 0, m_services.channel);
    std::string text;
    if (scratch.Open(path))
        text = LiveAssistLengthText(scratch.GetTotalTime());
    scratch.Eject();
    return text;
}
