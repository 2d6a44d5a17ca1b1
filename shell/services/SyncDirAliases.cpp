/*
 * Keeps the list of sync folder aliases in memory and in a text file below the home folder, one
 * alias per line as six fields with semicolons between them. Loading replaces the whole list and
 * makes sure it has a DEFAULT entry; saving writes the whole file again from the list. Both get
 * the path from GetSyncDirFile, so the home folder must be set before either runs.
 */
#include "shell/app/CQVApp.h"

#include "platform/WriteFileReplacing.h"
#include "core/PathText.h"
#include "platform/PathMap.h"

#include <cstdlib>
#include <fstream>

namespace
{

// The next field of the line: the text up to the next semicolon, which is passed.
std::string TakeField(const std::string& line, size_t& position)
{
    const size_t end = line.find(';', position);
    std::string field = line.substr(position, end - position);
    position = end == std::string::npos ? line.size() : end + 1;
    return field;
}

SyncDirAlias ParseAliasLine(std::string line)
{
    // With the padding each field ends at a semicolon; "A;B" gives alias A, destination B and
    // empty text for the rest.
    line += ";;;;;;;";
    size_t position = 0;
    SyncDirAlias alias;
    alias.strAlias = TakeField(line, position);
    alias.strDestination = TakeField(line, position);
    alias.strDescription = TakeField(line, position);
    alias.strSource = TakeField(line, position);
    alias.strMask = TakeField(line, position);
    if (alias.strMask.empty())
        alias.strMask = "*.wav";
    const std::string speed = TakeField(line, position);
    // An empty speed counts as 50. Text without a leading number gives 0 and is raised to 1, and
    // 5000 is cut to 1000.
    const long value = speed.empty() ? 50 : std::strtol(speed.c_str(), nullptr, 10);
    alias.nSpeed = static_cast<int32_t>(value > 1000 ? 1000 : value < 1 ? 1 : value);
    // The text is made again from the limited number, so a later save writes the speed in force.
    alias.strSpeed = std::to_string(alias.nSpeed);
    return alias;
}

} // namespace

std::string CQVAppShellData::GetSyncDirFile()
{
    return std::string(App().m_stationConfig.szHomeFolder) + "SYSTEM/syncdir32.dat";
}

void CQVAppShellData::LoadSyncDirAliases()
{
    m_syncDirAliases.clear();
    std::ifstream file(ResolvePath(GetSyncDirFile()), std::ios::binary);
    std::string line;
    while (file && std::getline(file, line))
    {
        // The file is opened as binary, so the CR of a CR LF line end is still there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_syncDirAliases.push_back(ParseAliasLine(line));
    }
    for (const SyncDirAlias& alias : m_syncDirAliases)
        if (CompareNoCase(alias.strAlias, "DEFAULT") == 0)
            return;
    SyncDirAlias alias;
    alias.strAlias = "DEFAULT";
    alias.strDestination = "W:\\Tarn\\Audio";
    alias.strDescription = "DEFAULT";
    alias.strSource = "W:\\Tarn\\Import";
    m_syncDirAliases.push_back(alias);
}

void CQVAppShellData::SaveSyncDirAliases()
{
    std::string text;
    for (const SyncDirAlias& alias : m_syncDirAliases)
        text += alias.strAlias + ";" + alias.strDestination + ";" + alias.strDescription + ";" + alias.strSource +
                ";" + alias.strMask + ";" + alias.strSpeed + "\r\n";
    WriteFileReplacing(GetSyncDirFile(), text);
}
