#pragma once

#include <string>

class CIniCache;

// "Warn If Overwriting Playlist Name" (dialog 694): the question before a save replaces a
// playlist file of another name. When the station set a password for it, only that password
// lets Yes through. The window shows the texts; this holds the stored password and checks it.
class CWarnIfOverwritingPlaylistName
{
public:
    static constexpr int kDialogId = 694;
    static constexpr int IDC_PASSWORD_LABEL = 1907;
    static constexpr int IDC_PASSWORD = 1908;
    static constexpr const char* kCaption = "Warn If Overwriting Playlist Name";
    static constexpr const char* kTexts[4] = {
        "WARNING -  you are trying to overwrite one playlist name with a\nplaylist that was named differently.  If "
        "you are over-wrting a day-\nspecific playlist with another, be sure to check and/or modify the",
        "beginning or end of the playlist in case it has day specific\ncommands like loading the next day.   If your "
        "administrator has\npassword protected this ability you will need to enter the password to\n",
        "proceed and if you don't have it you will need to save to a different\nname or change the name/overwrite "
        "externally after you save it.",
        "Do you want to overwrite the file?"};
    static constexpr const char* kWrongPassword = "The password isn't correct. Please try again.";
    static constexpr const char* kWrongPasswordCaption = "Error";

    // Reads [Automation] "Warn If Overwriting Playlist Name Password" (a hash; empty: none),
    // creating the key when it is missing.
    explicit CWarnIfOverwritingPlaylistName(CIniCache* pSettings);

    // The password label and box are shown only when a password is stored.
    bool ShowsPassword() const { return !m_strStoredPassword.empty(); }
    // Yes with the typed text: true when it may close with Yes, else false with the message.
    bool OnYes(const std::string& typed) const;

    std::string m_strStoredPassword;
};
