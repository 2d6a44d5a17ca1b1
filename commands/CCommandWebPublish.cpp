// The work of a Web Publish line: its story path made absolute, the recorded name put into the
// story, and the story handed to the capture service's in-folder.
#include "commands/CCommandWeb.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "commands/CommandTexts.h"
#include "commands/MessageCommandFiles.h"
#include "commands/MessageCommandServices.h"
#include "core/CFileString.h"
#include "core/settings/CIniCache.h"
#include "core/StationConfig.h"
#include "core/TextEncodings.h"
#include "core/CTextFileHeader.h"
#include "platform/CFile.h"
#include "platform/PathMap.h"
#include "platform/WriteFileReplacing.h"

#include <fmt/printf.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace
{

// Anything stat can reach counts, a folder as well as a file, and a stat that fails for whatever
// reason reads as absent.
bool Exists(const std::string& path)
{
    struct stat status{};
    return ::stat(ResolvePath(path).c_str(), &status) == 0;
}

// The 23 lines of the description, each ended by CR LF.
std::string DescriptionText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

// The result ends with a separator, so that InFolder can append a relative folder to it directly.
std::string CCommandWeb::HomeFolder() const
{
    return FolderWithSeparator(Services().GetHomeFolder());
}

// The deck keeps these too; they are read here as they stand in the settings now.
void CCommandWeb::ResolveSourcePath()
{
    // A colon anywhere, or a leading slash or backslash, marks the path as complete, and it is
    // taken over unchanged: "C:\News\a.txt" stays as it is, while "a.txt" or "news/a.txt" is put
    // under a folder below. UpdateName and Publish read only m_strResolvedSource, so this must run
    // before either of them.
    const std::string& path = m_strFilePath;
    if (path.find(':') != std::string::npos || (!path.empty() && (path[0] == '\\' || path[0] == '/')))
    {
        m_strResolvedSource = path;
        return;
    }
    const AUTOMATION_SERVICES& services = Services();
    std::string folder;
    // Decks count from 0 in m_nDeck but from 1 in the settings: deck 0 reads the section "Web
    // Publish Automation Deck 1".
    if (services.pSettings && m_pPlaylist)
        folder = services.pSettings->GetString(fmt::sprintf("Web Publish Automation Deck %d", m_pPlaylist->m_nDeck + 1),
                                               "Import Source Path", "", false);
    // An unset path, missing settings and a line without a playlist all end up here, with the
    // rotation engine's default play path.
    if (folder.empty() && services.pRotationEngine)
        folder = services.pRotationEngine->m_settings.strDefaultPlayPath;
    m_strResolvedSource = FolderWithSeparator(folder) + path;
}

// Reads back what CRecordingLine::PrepareFile stored for the same deck. Section and key must stay
// identical in both places, or the name is not found. Without settings or a playlist the name is
// empty.
std::string CCommandWeb::LastRecordedName() const
{
    CIniCache* pSettings = Services().pSettings;
    if (!pSettings || !m_pPlaylist)
        return {};
    return pSettings->GetString(fmt::sprintf("Automation Deck %d", m_pPlaylist->m_nDeck + 1), "RecordByNameLastName", "",
                                false);
}

// Rewrites the story at m_strResolvedSource with the recorded name between its first pair of
// brackets. The new text is built in a second file, so a story that cannot be read, or a second
// file that cannot be created, leaves the story as it was.
void CCommandWeb::UpdateName()
{
    std::string text;
    if (!ReadFileBytes(m_strResolvedSource, text))
        return;
    // The temporary file sits in the story's own folder, so the rename below stays within one file
    // system.
    const std::string temporary = m_strResolvedSource + "$$QV";
    CFile out;
    if (!out.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return;
    const std::string name = LastRecordedName();
    std::string written;
    bool bReplaced = false;
    for (const std::string& line : SplitTextLines(text))
    {
        std::string found;
        int nOpening = -1;
        int nClosing = -1;
        // Once a name has been replaced, the search is skipped for the remaining lines, and later
        // brackets keep their text.
        if (!bReplaced && FindBracketedText(line, found, &nOpening, &nClosing))
        {
            // Both brackets survive: the first part runs through the opening one and the last part
            // starts at the closing one. In "Play [old] now" they stand at 5 and 9, which gives
            // "Play [", the name and "] now".
            written += line.substr(0, static_cast<size_t>(nOpening) + 1) + name +
                       line.substr(static_cast<size_t>(nClosing)) + "\r\n";
            bReplaced = true;
        }
        else
            written += line + "\r\n";
    }
    bool bWritten = true;
    // Close belongs inside the try as well: a failure while closing counts as a failed write, and
    // the temporary file is then removed instead of renamed.
    try
    {
        out.Write(written.data(), static_cast<unsigned>(written.size()));
        out.Close();
    }
    catch (...)
    {
        out.Abort();
        bWritten = false;
    }
    // One rename puts the new text in place: the story is never missing or half written.
    if (!bWritten || std::rename(ResolvePath(temporary).c_str(), ResolvePath(m_strResolvedSource).c_str()) != 0)
        std::remove(ResolvePath(temporary).c_str());
}

// Returns the path without an extension, because Publish adds ".txt" and ".dat" to the same base.
// Only the ".txt" is probed, which suffices as Publish writes it first.
std::string CCommandWeb::FreeBaseName(const std::string& folder, const std::string& name) const
{
    // The stamp has the time but no date: a story named News published at 14:23:05 becomes
    // News_142305. A file left from the same second of another day therefore also leads to the
    // letters below.
    const CTime now = Services().GetNow();
    std::string base = folder + name + fmt::sprintf("_%02d%02d%02d", now.GetHour(), now.GetMinute(), now.GetSecond());
    if (!Exists(base + ".txt"))
        return base;
    // _A to _Z, then _ZA to _ZZ, _ZZA and on: no publish overwrites another, and the names sort in
    // the order of their publishes.
    base += "_A";
    while (Exists(base + ".txt"))
    {
        if (base.back() == 'Z')
            base += 'A';
        else
            ++base.back();
    }
    return base;
}

// The folder comes from this deck's settings section; when it is empty or cannot be looked up,
// dbcapture/In/ under the home folder is used.
std::string CCommandWeb::InFolder() const
{
    std::string folder;
    if (Services().pSettings && m_pPlaylist)
        folder = Services().pSettings->GetString(
            fmt::sprintf("Web Publish Automation Deck %d", m_pPlaylist->m_nDeck + 1), "Import In Path", "", false);
    return FolderWithSeparator(folder.empty() ? HomeFolder() + "dbcapture/In/" : folder);
}

// The lines carry no labels, so their position alone tells them apart; none may be dropped or
// moved, even when its value is empty. Fourteen are set here and the header's User fields follow,
// which makes 23 when there are nine of them.
std::vector<std::string> CCommandWeb::DescriptionLines(const CTextFileHeader& header, const std::string& user,
                                                       uint32_t nUserNumber) const
{
    std::string command;
    GetCommandText(m_nCommand, command);
    std::vector<std::string> lines = {Message().strSiteName,
                                      user,
                                      header.Slug,
                                      "TEXT_PLACEHOLDER",
                                      "TEXT_PLACEHOLDER",
                                      m_strAlias,
                                      "TEXT_PLACEHOLDER",
                                      "0",
                                      std::to_string(nUserNumber),
                                      std::to_string(static_cast<uint32_t>(Services().GetNow().GetTime())),
                                      std::to_string(Message().nSiteNumber),
                                      "0",
                                      "KEYWORDS_PLACEHOLDER",
                                      command};
    for (const std::string& field : header.User)
        lines.push_back(field);
    return lines;
}

// Needs m_strResolvedSource from ResolveSourcePath. A story that cannot be opened or read ends the
// publish without a log entry; a failed write into the in-folder is logged against nLine.
void CCommandWeb::Publish(int nLine)
{
    const auto pConfig = std::make_unique<STATION_CONFIG>();
    if (Message().GetStationConfig)
        Message().GetStationConfig(*pConfig);
    const std::string user = Message().LoggedInUser ? Message().LoggedInUser() : std::string();
    // The lookup goes by the first eight characters of the login, while the description gets the
    // whole name. A user who is not in the list is given number 0 below.
    const USER_ENTRY* pUser = UserListLookup(*pConfig, user.substr(0, 8));

    std::string story;
    CTextFileHeader header;
    {
        // The header is parsed only for the slug and the user fields of the description. The copy
        // is made from the raw bytes read afterwards, so the story's own header travels along with
        // its text.
        CFileString file;
        if (!file.Open(m_strResolvedSource, CFile::modeRead | CFile::shareDenyNone))
            return;
        header.ReadFromFile(file);
        file.Close();
    }
    if (!ReadFileBytes(m_strResolvedSource, story))
        return;

    // The result of mkdir is ignored, since it also fails when the folder already exists. A folder
    // that really is missing shows up as a failed write below.
    const std::string inFolder = InFolder();
    ::mkdir(ResolvePath(inFolder).c_str(), 0777);
    // A story without a slug is named after its path, with the separators turned into underscores:
    // "news/a.txt" becomes "news_a.txt" before the stamp is added.
    const std::string base = FreeBaseName(inFolder, MakeNameComponent(header.Slug.empty() ? m_strFilePath : header.Slug));
    // The description names a text that must be there whole: it follows only a good copy.
    if (!WriteFileReplacing(ResolvePath(base + ".txt"), story))
    {
        LogEvent(nLine, fmt::sprintf("Can't open %s.", base + ".txt"), 1);
        return;
    }
    const uint32_t nUserNumber = pUser ? static_cast<uint32_t>(pUser->nUserNumber) : 0u;
    // If this write fails, the text already placed stays in the in-folder without a description.
    if (!WriteFileReplacing(ResolvePath(base + ".dat"), DescriptionText(DescriptionLines(header, user, nUserNumber))))
        LogEvent(nLine, fmt::sprintf("Can't open %s.", base + ".dat"), 1);
}
