/*
 * Builds the choices for picking a capture in path and a destination, from the user's settings and
 * an ini file in the home folder. Open comes first: it fills the in-path list and passes the
 * remembered position to SelectInPath, which sets the folder and calls LoadDestinations.
 * CopyFromDeck takes the folder from a deck and reaches LoadDestinations as well. Accept stores
 * the position and returns the chosen raw line.
 */
#include "library/CaptureAliasPicker.h"

#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "platform/PathMap.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace
{
constexpr const char* kSection = "DBCapture";

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// The error_code overload returns false on a failed lookup instead of throwing, so an unreachable
// folder reads as having no such file.
bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(ResolvePath(path), error);
}
} // namespace

CaptureAliasPicker::CaptureAliasPicker(CIniCache& settings, std::string homeFolder)
    : m_settings(settings), m_strHomeFolder(AppendBackslash(std::move(homeFolder)))
{
}

std::string CaptureAliasPicker::IniPath() const
{
    return m_strHomeFolder + "dbcapture/dbcapture.ini";
}

void CaptureAliasPicker::Open()
{
    const std::string ini = IniPath();
    m_bAllowMultiSendLists = m_settings.GetBool(kSection, "AllowMultiSendLists", true, true);
    m_strNewFilesPath = m_settings.GetStringFromFile("DBCapture", "New Files Path", "", ini, false);
    const bool bHasNewFiles = !m_strNewFilesPath.empty();
    // Slot 0 belongs to the new files path and stays in the list when that path is empty, but then
    // the first choice is 1.
    const int nFirst = bHasNewFiles ? 0 : 1;
    // The stored number is the index less one: -1 means the new files path and 0 means In0, so a
    // stored 2 gives index 3, which is In2.
    int index = m_settings.GetInt(kSection, "InPathToUse", nFirst - 1, false) + 1;

    m_inPathEntries.clear();
    m_inPathEntries.push_back(m_strNewFilesPath);
    for (int n = 0;; ++n)
    {
        const std::string path = m_settings.GetStringFromFile("MoveFiles", fmt::format("In{}", n), "", ini, false);
        // Numbering has to run without gaps: with In0 and In2 filled but In1 blank, the list ends
        // after In0.
        if (IsBlank(path))
            break;
        const std::string nameKey = fmt::format("Name_{}", n);
        std::string name = m_settings.GetStringFromFile("MoveFiles", nameKey, "", ini, false);
        if (name.empty())
        {
            name = fmt::format("In{}", n);
            m_settings.PutStringFromFile("MoveFiles", nameKey, name, ini);
        }
        m_inPathEntries.push_back(name);
    }
    // A remembered entry that is gone, or out of range, starts from the first one offered.
    if (index < nFirst || (index > nFirst && index >= static_cast<int>(m_inPathEntries.size())))
        index = nFirst;
    m_settings.PutInt(kSection, "InPathToUse", index - 1);
    // An index equal to nFirst passes the test above even when no In entry exists; SelectInPath
    // then meets a blank path and uses the home folder's own.
    SelectInPath(index);
}

void CaptureAliasPicker::SelectInPath(int index)
{
    if (index < 0)
        return;
    m_nInPathIndex = index;
    std::string path = index == 0 ? m_strNewFilesPath
                                  : m_settings.GetStringFromFile("MoveFiles", fmt::format("In{}", index - 1), "",
                                                                 IniPath(), false);
    if (IsBlank(path))
        path = m_strHomeFolder + "dbcapture/In/";
    m_strInPath = AppendBackslash(path);
    LoadDestinations();
}

// Tries the chosen folder, then two places under the home folder. The last is taken without a
// check: if it is missing too, no lines are read and the index becomes -1.
void CaptureAliasPicker::LoadDestinations()
{
    m_strDestinationFile = m_strInPath + "DBCapture/DBFolder.dat";
    if (!Exists(m_strDestinationFile))
        m_strDestinationFile = m_strHomeFolder + "dbcapture/In/DBCapture/DBFolder.dat";
    if (!Exists(m_strDestinationFile))
        m_strDestinationFile = m_strHomeFolder + "dbcapture/DBFolder.dat";
    m_destinationLines = ReadDestinationLines(m_strDestinationFile);
    m_nDestinationIndex = m_destinationLines.empty() ? -1 : 0;
}

std::vector<std::string> CaptureAliasPicker::ReadDestinationLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(ResolvePath(path), std::ios::binary);
    std::string line;
    while (std::getline(file, line))
    {
        // Binary mode keeps the carriage return of a CRLF line; left in, it would end up in
        // Accept's result and make an empty line look filled.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ' ' || line[0] == ';' || line[0] == 'z')
            continue;
        lines.push_back(line);
    }
    return lines;
}

std::string CaptureAliasPicker::DestinationName(const std::string& line)
{
    const size_t at = line.find(';');
    return at == std::string::npos ? std::string() : line.substr(0, at);
}

std::vector<std::string> CaptureAliasPicker::DestinationNames() const
{
    std::vector<std::string> names;
    for (const std::string& line : m_destinationLines)
        names.push_back(DestinationName(line));
    return names;
}

void CaptureAliasPicker::SelectDestination(int index)
{
    if (index >= -1 && index < static_cast<int>(m_destinationLines.size()))
        m_nDestinationIndex = index;
}

bool CaptureAliasPicker::CopyFromDeck(const DECK_CHOICE& deck)
{
    if (!deck.bOpen)
        return false;
    // The deck's in path is a folder; the entry showing the same text, if any, is selected.
    m_strInPath = AppendBackslash(IsBlank(deck.strInPath) ? m_strHomeFolder + "dbcapture/In/" : deck.strInPath);
    for (size_t n = 0; n < m_inPathEntries.size(); ++n)
        if (m_inPathEntries[n] == deck.strInPath)
        {
            m_nInPathIndex = static_cast<int>(n);
            break;
        }
    LoadDestinations();
    // LoadDestinations has just set the index to 0, so the alias search has to follow it; an
    // unmatched alias leaves the first destination selected.
    for (size_t n = 0; n < m_destinationLines.size(); ++n)
        if (DestinationName(m_destinationLines[n]) == deck.strAlias)
        {
            m_nDestinationIndex = static_cast<int>(n);
            break;
        }
    m_strSourcePath = deck.strSourcePath;
    return true;
}

std::string CaptureAliasPicker::Accept()
{
    m_settings.PutInt(kSection, "InPathToUse", m_nInPathIndex - 1);
    if (m_nDestinationIndex < 0 || m_nDestinationIndex >= static_cast<int>(m_destinationLines.size()))
        return {};
    return m_destinationLines[m_nDestinationIndex];
}

std::vector<std::string> CaptureAliasPicker::DeckNames(const std::vector<DECK_CHOICE>& decks)
{
    std::vector<std::string> names;
    for (size_t n = 0; n < decks.size(); ++n)
        names.push_back(fmt::sprintf("Automation Deck %d - ", static_cast<int>(n + 1)) +
                        (decks[n].bOpen ? decks[n].strPlaylistName : std::string("?")));
    return names;
}
