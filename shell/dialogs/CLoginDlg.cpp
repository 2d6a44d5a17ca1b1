/*
 * Checks a user name and password against the user's password file and writes that file anew when
 * a password is set or an older form is met. OnOK serves the dialog and LoginWith works without
 * it; both cut and check the name, load the file and then compare. The loaded state stays in the
 * members, so PasswordMatches is only meaningful after LoadPasswordFile for the same user. Setting
 * a new password takes at least two calls of OnOK, linked by m_bSettingNewPassword.
 */
#include "shell/dialogs/CLoginDlg.h"

#include "shell/dialogs/CLoginDlgWindow.h"
#include "shell/services/SafeNames.h"
#include "shell/services/Scramble.h"
#include "core/files/CFTPFile.h"
#include "platform/PasswordHash.h"
#include "platform/PathMap.h"
#include "ui/dialogs/DialogResult.h"

#include <cstdio>

namespace
{
constexpr char kNoPasswordMessage[] = "There is no password for this user.  See your administrator";
}

CLoginDlg::CLoginDlg(const std::string& passwordFolder, QWidget* parent)
    : m_strPasswordFolder(passwordFolder), m_hooks(CUiHooks::Default()), m_pParent(parent)
{
    CFTPFile().CreateDirectory(passwordFolder); // fails harmlessly when it exists
}

int CLoginDlg::DoModal()
{
    CLoginDlgWindow window(*this, m_pParent);
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CLoginDlg::OnInitDialog()
{
    m_bSettingNewPassword = 0;
    m_bDisplaySetupDialog = 0;
}

bool CLoginDlg::TakeUserName(const std::string& userName)
{
    // Cut before the check, so the name tested is the one used for the file: "Alexandra" becomes
    // "Alexandr".
    m_strUserName = userName.substr(0, kMaxUserName);
    return IsSafePathName(m_strUserName);
}

bool CLoginDlg::LoadPasswordFile()
{
    m_strPasswordFile = m_strPasswordFolder + m_strUserName + ".PWD";
    // Reset before the file is opened, so a failed open leaves nothing of a user loaded earlier.
    m_strStoredPassword.clear();
    m_bStoredHash = false;
    m_bNewPasswordRequired = 0;
    CFTPFile file;
    if (!file.Open(m_strPasswordFile, CFile::modeRead | CFile::shareDenyNone | CFile::typeText))
        return false;
    std::string line;
    file.ReadString(line);
    file.Close();
    // Drops a carriage return and what follows it; without one, find gives npos and the whole line
    // stays.
    line = line.substr(0, line.find('\r'));
    // Tested on the raw line, since a hash is stored as it is and must not go through
    // ScrambleText.
    if (IsPasswordHash(line))
    {
        m_strStoredPassword = line;
        m_bStoredHash = true;
        return true;
    }
    m_strStoredPassword = ScrambleText(line);
    // An administrator may also write the marker as it reads.
    m_bNewPasswordRequired = m_strStoredPassword == kNoPassword || line == kNoPassword;
    return true;
}

bool CLoginDlg::SavePasswordFile()
{
    // Hashes m_strPassword, so callers must set that member and m_strUserName first.
    const std::string hash = HashPassword(m_strPassword);
    if (hash.empty())
        return false;
    // Written beside the file and renamed over it, so a write that fails keeps the old one.
    const std::string path = m_strPasswordFolder + m_strUserName + ".PWD";
    CFTPFile names;
    std::string temporary = path;
    if (!names.MakeTempName(temporary))
        return false;
    CFile file;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary))
        return false;
    bool bWritten = false;
    try
    {
        file.Write(hash.data(), static_cast<unsigned>(hash.size()));
        file.Flush();
        file.Close();
        // Reached only when write, flush and close have all succeeded, so an incomplete file never
        // replaces the old one.
        bWritten = std::rename(ResolvePath(temporary).c_str(), ResolvePath(path).c_str()) == 0;
    }
    catch (const CFileException&)
    {
        file.Abort();
    }
    // Covers a failed write as well as a failed rename; the temporary file does not stay behind.
    if (!bWritten)
        names.Remove(temporary);
    return bWritten;
}

bool CLoginDlg::PasswordMatches(const std::string& password) const
{
    if (m_bStoredHash)
        return VerifyPassword(password, m_strStoredPassword);
    // While a new password is required the stored text is the marker itself, and typing the marker
    // must not count as a match.
    return !m_bNewPasswordRequired && password == m_strStoredPassword;
}

bool CLoginDlg::LoginWith(const std::string& userName, const std::string& password)
{
    if (!TakeUserName(userName) || !LoadPasswordFile() || !PasswordMatches(password))
        return false;
    if (!m_bStoredHash)
    {
        // The older form logs in this once and is replaced by a hash.
        m_strPassword = password;
        // The result is ignored: the password has already matched, and the older file still serves
        // next time.
        SavePasswordFile();
    }
    return true;
}

bool CLoginDlg::OnOK()
{
    if (m_strUserName.empty())
    {
        m_hooks.MessageBox("You must enter a username");
        return false;
    }
    // The file is read again at each OK, because the user name may have changed since the last
    // one.
    if (!TakeUserName(m_strUserName) || !LoadPasswordFile())
    {
        m_hooks.MessageBox(kNoPasswordMessage);
        return false;
    }
    // Ends a password change begun for another user when the name now entered needs none.
    if (!m_bNewPasswordRequired)
        m_bSettingNewPassword = 0;
    else if (!m_bSettingNewPassword)
    {
        // The first OK for such a user only switches to setting a password and returns false; the
        // next one finds the flag at 1 and goes on to compare password and confirmation.
        m_bSettingNewPassword = 1;
        m_hooks.MessageBox("You must enter a new password and confirm it");
        return false;
    }
    if (m_strPassword.empty())
    {
        m_hooks.MessageBox("You must enter a password");
        return false;
    }
    if (m_bSettingNewPassword)
    {
        if (m_strPassword != m_strConfirmation)
        {
            m_hooks.MessageBox("Password and confirmation do not match.  Please enter them again.");
            return false;
        }
        if (!SavePasswordFile())
        {
            m_hooks.MessageBox("The new password could not be saved.  See your administrator");
            return false;
        }
        m_bSettingNewPassword = 0;
        return true;
    }
    if (!PasswordMatches(m_strPassword))
    {
        m_hooks.MessageBox("Invalid password.  Please enter it again.");
        return false;
    }
    if (!m_bStoredHash)
        SavePasswordFile(); // the older form is replaced by a hash; it still works when that fails
    return true;
}
