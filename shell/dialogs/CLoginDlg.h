#pragma once

#include "ui/CUiHooks.h"

#include <cstdint>
#include <string>

class QWidget;

// The login of a person by user name and password against the person's password file
// "<folder><name>.PWD", where a person without a password sets one. The file holds a salted
// hash; an older file holds the password scrambled (see Scramble.h), which logs in once more and
// is then replaced by a hash. The stored value "$$void$$" means that a new password must be set.
// CLoginDlgWindow shows the fields and hands OK over to OnOK.
class CLoginDlg
{
public:
    enum
    {
        IDD = 318,
        IDC_USER_NAME = 1335,
        IDC_PASSWORD = 1336,
        IDC_CONFIRMATION = 1337,
        IDC_CONFIRMATION_LABEL = 1343,
        IDC_SETUP_DIALOG = 1387,
    };
    static constexpr size_t kMaxUserName = 8;
    static constexpr const char* kNoPassword = "$$void$$";

    // Creates the folder (one level) when it is missing.
    explicit CLoginDlg(const std::string& passwordFolder, QWidget* parent = nullptr);

    // Runs the dialog: IDOK or IDCANCEL.
    int DoModal();
    // The dialog opens: no new password is asked for yet, the setup box is clear.
    void OnInitDialog();
    // OK with the fields' values in the members; true when the dialog ends with OK.
    bool OnOK();
    // Logs in without the dialog; false also while the file asks for a new password.
    bool LoginWith(const std::string& userName, const std::string& password);
    // Reads the user's password file; false when there is none.
    bool LoadPasswordFile();
    // Stores the hash of the entered password as the whole file; false when it cannot.
    bool SavePasswordFile();

    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strConfirmation;
    int32_t m_bDisplaySetupDialog = 0;
    int32_t m_bSetupCheckEnabled = 0;
    std::string m_strCancelText = "&Cancel";
    std::string m_strPasswordFolder;
    std::string m_strPasswordFile;
    // The unscrambled older form, or the stored hash.
    std::string m_strStoredPassword;
    int32_t m_bNewPasswordRequired = 0;
    int32_t m_bSettingNewPassword = 0;

    CUiHooks m_hooks;

private:
    bool PasswordMatches(const std::string& password) const;
    // Takes the name cut to its length; false for a name that cannot name a file.
    bool TakeUserName(const std::string& userName);

    bool m_bStoredHash = false;
    QWidget* m_pParent = nullptr;
};
