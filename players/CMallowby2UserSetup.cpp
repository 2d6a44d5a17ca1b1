/*
 * Loads, copies and saves the settings of a console user through the ini store, one file per user.
 * Values are first read into the public members, with defaults derived from the default play
 * folder, and go back to disk in WriteUserFile. LoadUser and CopyFrom share ReadFile, while the
 * path to write is built from m_strUser, so that must be set before a load or a save.
 */
#include "players/CMallowby2UserSetup.h"

#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>

namespace
{

// Show 3 gives "10Deck Preset300", as a show starts every hundred groups.
std::string ShowSection(int nShow)
{
    return fmt::sprintf("10Deck Preset%d", nShow * 100);
}

// The first show is named after group 1, not 0: shows 0 and 3 give "Preset1" and "Preset300".
std::string ShowDefault(int nShow)
{
    return nShow == 0 ? std::string("Preset1") : fmt::sprintf("Preset%d", nShow * 100);
}

// Drops the last character before looking for a separator, so "D:/Audio/Play/" gives "D:/Audio/"
// and not itself. The result keeps its separator; without one it is empty.
std::string ParentFolder(const std::string& folder)
{
    const std::string trimmed = folder.empty() ? std::string() : folder.substr(0, folder.size() - 1);
    const size_t slash = trimmed.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : trimmed.substr(0, slash + 1);
}

} // namespace

CMallowby2UserSetup::CMallowby2UserSetup(CIniCache& store, std::string homeFolder, std::string defaultPlayPath)
    : m_store(store), m_strHomeFolder(std::move(homeFolder)), m_strBase(ParentFolder(defaultPlayPath))
{
}

std::string CMallowby2UserSetup::UserFile(const std::string& homeFolder, const std::string& user)
{
    return fmt::sprintf("%sLiveAssist/%s/%s.ini", homeFolder, user, user);
}

bool CMallowby2UserSetup::IsValidUserName(const std::string& name)
{
    return !name.empty() && name.size() <= 8 && name.find_first_of("/\\:") == std::string::npos &&
           name.find("..") == std::string::npos;
}

void CMallowby2UserSetup::ReadFile(const std::string& path)
{
    m_strSongsPath = m_store.GetStringFromFile("Paths", "Songs", m_strBase + "Songs", path, false);
    m_strSpotsPath = m_store.GetStringFromFile("Paths", "Spots", m_strBase + "Spots", path, false);
    m_strNewsPath = m_store.GetStringFromFile("Paths", "News", m_strBase + "News", path, false);
    for (int k = 0; k < kShows; ++k)
        m_strShowName[static_cast<size_t>(k)] =
            m_store.GetStringFromFile(ShowSection(k), "PresetName", ShowDefault(k), path, false);
    m_nDefaultPresetGroup =
        std::clamp(m_store.GetIntFromFile("10Deck", "DefaultPresetGroup", 0, path, false), 0, 999);
}

void CMallowby2UserSetup::LoadUser(const std::string& name)
{
    // The values may come from another user's file, but the file to write stays that of m_strUser.
    m_strUserFile = UserFile(m_strHomeFolder, m_strUser);
    ReadFile(UserFile(m_strHomeFolder, name));
}

bool CMallowby2UserSetup::CopyFrom(const std::string& name)
{
    // Checked before the name becomes part of a path.
    if (!IsValidUserName(name))
        return false;
    const std::string path = UserFile(m_strHomeFolder, name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    ReadFile(path);
    return true;
}

void CMallowby2UserSetup::WriteUserFile()
{
    m_strUserFile = UserFile(m_strHomeFolder, m_strUser);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(m_strUserFile).parent_path(), error);
    m_store.PutStringFromFile("Paths", "Songs", m_strSongsPath, m_strUserFile);
    m_store.PutStringFromFile("Paths", "Spots", m_strSpotsPath, m_strUserFile);
    m_store.PutStringFromFile("Paths", "News", m_strNewsPath, m_strUserFile);
    for (int k = 0; k < kShows; ++k)
        m_store.PutStringFromFile(ShowSection(k), "PresetName", m_strShowName[static_cast<size_t>(k)], m_strUserFile);
    m_store.PutIntFromFile("10Deck", "DefaultPresetGroup", m_nDefaultPresetGroup, m_strUserFile);
    // Flushed once, after the last value is put.
    m_store.FlushFile(m_strUserFile, true);
}
