/*
 * Writes one now-playing item as a .txt and a .dat file that share a base name made from the
 * item's time. Write first looks for a free name, then finishes and closes the .txt before it
 * creates the .dat. No state is kept between calls; the folder's contents alone decide the next
 * name.
 */
#include "stationio/CDropFolderOutput.h"

#include "core/files/CFTPFile.h"
#include "core/CTextFileHeader.h"

#include <fmt/printf.h>

namespace
{

// Past this many items in one second something is wrong with the folder.
constexpr int kMaxSameSecond = 1000;

bool CreateNew(CFileString& file, const std::string& path)
{
    return file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::shareExclusive);
}

} // namespace

// The folder is joined to the time as it stands, so it must end in a separator. A name counts as
// taken when either file of its pair exists: with 09_05_07.dat present, the result is 09_05_07_2.
// After suffix _1000 the result is empty, which Write reports as failure.
std::string CDropFolderOutput::FreeBaseName(const std::string& folder, const CTime& time)
{
    const std::string base = folder + fmt::sprintf("%02d_%02d_%02d", time.GetHour(), time.GetMinute(), time.GetSecond());
    CFTPFile probe;
    for (int n = 1; n <= kMaxSameSecond; ++n)
    {
        const std::string name = n == 1 ? base : fmt::sprintf("%s_%d", base, n);
        if (!probe.FileExists(name + ".txt") && !probe.FileExists(name + ".dat"))
            return name;
    }
    return std::string();
}

std::string CDropFolderOutput::DatText(const std::string& command, const NOW_PLAYING_ITEM& item,
                                       const DROP_FOLDER_IDENTITY& identity)
{
    const std::string lines[] = {
        identity.strStationName,
        identity.strUserName,
        "Slug",
        "TEXT_PLACEHOLDER",
        "Address",
        "",
        "TEXT_PLACEHOLDER",
        "0",
        std::to_string(identity.nUserNumber),
        std::to_string(item.time.GetTime()),
        std::to_string(identity.nStationNumber),
        "0",
        "KEYWORDS_PLACEHOLDER",
        command,
        item.strArtist,
        item.strTitle,
        item.strPath,
    };
    std::string text;
    // Values carry no labels and are told apart by line position, so an empty one still takes its
    // line.
    for (const std::string& line : lines)
        text += StripControlCharacters(line) + "\n";
    // Six blank lines after the 17 values bring the text to 23 lines.
    for (int i = 0; i < 6; ++i)
        text += "\n";
    return text;
}

bool CDropFolderOutput::Write(const std::string& folder, const std::string& command, const NOW_PLAYING_ITEM& item,
                              const DROP_FOLDER_IDENTITY& identity)
{
    const std::string base = FreeBaseName(folder, item.time);
    if (base.empty())
        return false;
    CFileString text;
    if (!CreateNew(text, base + ".txt"))
        return false;
    CTextFileHeader header;
    header.Category = item.strCategory;
    header.Command1 = command;
    header.User[0] = StripControlCharacters(item.strArtist);
    header.User[1] = StripControlCharacters(item.strTitle);
    header.User[2] = item.strPath;
    header.WriteToFile(text);
    text.WriteString(fmt::sprintf("[%s]", item.strPath));
    text.Close();

    CFileString dat;
    // On failure here the finished .txt stays in the folder, so a repeated call for the same item
    // moves on to the next suffix.
    if (!CreateNew(dat, base + ".dat"))
        return false;
    dat.WriteString(DatText(command, item, identity));
    dat.Close();
    return true;
}
