#pragma once

#include <string>
#include <vector>

class CIniCache;

// "User Playlist Selection" (dialog 528): whose playlist, for which deck. The users are the
// [Automation Hot Load Users] list of the user's settings ("User %d" names, "User Path %d"
// folders, up to the first empty name). The window shows the two lists; this holds them and the
// choice.
class CUserPlaylistSelectionDlg
{
public:
    static constexpr int kDialogId = 528;
    static constexpr int IDC_USERS = 2475;
    static constexpr int IDC_DECKS = 1931;
    static constexpr int kDecks = 8;
    static constexpr const char* kCaption = "User Playlist Selection";
    static constexpr const char* kHelpTopic = "UserPlaylistSelectionDlg";
    static constexpr const char* kSection = "Automation Hot Load Users";

    struct USER
    {
        std::string strName;
        std::string strFolder; // ends with a separator
    };

    // Reads the list. An empty list gets a first entry written (the default name and folder),
    // which the lists show from the next opening on.
    CUserPlaylistSelectionDlg(CIniCache* pSettings, const std::string& defaultUser, const std::string& defaultFolder);

    // OK with the two selections; false when either list has nothing selected.
    bool OnOk(int nUser, int nDeck);

    std::vector<USER> m_users;
    int m_nUser = 0;
    int m_nDeck = 0;
};
