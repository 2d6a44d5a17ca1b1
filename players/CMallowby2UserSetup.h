#pragma once

#include <array>
#include <string>

class CIniCache;

// A console user's preset file "<home>LiveAssist/<user>/<user>.ini": his Songs, Spots and News
// folders, the names of his eight shows (groups 0, 100, ... 700) and the group the console starts
// with. Reading never writes: a missing file or key gives its default, and only WriteUserFile,
// run once the login is confirmed, creates or changes the logging-in user's file.
class CMallowby2UserSetup
{
public:
    static constexpr int kShows = 8;

    CMallowby2UserSetup(CIniCache& store, std::string homeFolder, std::string defaultPlayPath);

    // "<home>LiveAssist/<user>/<user>.ini".
    static std::string UserFile(const std::string& homeFolder, const std::string& user);
    // A name that can only stand for a user's own folder: 1 to 8 characters, no separator, colon
    // or "..".
    static bool IsValidUserName(const std::string& name);

    // The values of a user's file, defaults where the file has none.
    void LoadUser(const std::string& name);
    // Copy: the values of another existing user's file, read only. False, with nothing changed,
    // for a name that is not a user with a preset file.
    bool CopyFrom(const std::string& name);
    // The values into the file of m_strUser, its folder created when missing.
    void WriteUserFile();

    std::string m_strUser;
    bool m_bCopyAudio = false;
    std::string m_strSongsPath;
    std::string m_strSpotsPath;
    std::string m_strNewsPath;
    std::array<std::string, kShows> m_strShowName;
    int m_nDefaultPresetGroup = 0;
    std::string m_strUserFile;

private:
    void ReadFile(const std::string& path);

    CIniCache& m_store;
    std::string m_strHomeFolder;
    std::string m_strBase; // the parent of the default play folder
};
