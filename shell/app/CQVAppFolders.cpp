/*
 * Prepares the folders of a user and claims them for this running copy. SetUpUserFolders has to
 * come first: it fills the station configuration with the paths that CheckInUse and
 * CopySavedSearchesToLogin build on. CheckInUse then holds a file open in the user folder to keep
 * a second copy out. CopySavedSearchesToLogin carries the saved searches from the user folder to
 * the personal folder, which SetUpUserFolders first sets to that same folder.
 */
#include "shell/app/CQVApp.h"

#include "shell/services/SafeNames.h"
#include "platform/CFile.h"
#include "platform/FileShare.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace
{

// Copies a text into a fixed field, cut to fit and always ended with a zero: in a field of 8, a
// text of 10 characters keeps its first 7.
template <size_t N>
void SetField(char (&field)[N], const std::string& text)
{
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Changes only a to z, whatever the locale; other bytes, such as those of accented letters in
// UTF-8, stay as they are.
std::string UpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string ComputerName()
{
    // The buffer starts as zeros and its last byte is held back, because gethostname need not end
    // a name that it cuts short.
    char name[300] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

// Returns 0 when the configuration is ready and -1 when the name is refused or the defaults cannot
// be set.
int CQVApp::SetUpUserFolders(const std::string& userName)
{
    // The name becomes a folder under USERS: one that would lead elsewhere is refused.
    if (!IsSafePathName(userName))
        return -1;
    STATION_CONFIG& config = m_stationConfig;
    const std::string home = config.szHomeFolder;
    // The home folder must end with its separator. The user "anna" gets "USERS/ANNA/" under it, so
    // names that differ only in the case of a to z share one folder.
    const std::string user = home + "USERS/" + UpperCase(userName) + "/";
    SetField(config.szUserFolder, user);
    SetField(config.szUserTempFolder, user + "TEMP/");
    SetField(config.szUserFilesFolder, user + "FILES/");
    SetField(config.szPublicFilesFolder, home + "USERS/PUBLIC/FILES/");
    m_fileAccess.CreateDirectoryPath(config.szPublicFilesFolder);

    SetField(config.szPublicAudioDataFolder, home + "USERS/PUBLIC/AUDIODAT/");
    // This field and the next are copied from fields set above, so those lines have to stay ahead
    // of them.
    SetField(config.szPublicAudioDataFolder2, config.szPublicAudioDataFolder);
    SetField(config.szSecondTempFolder, config.szUserTempFolder);
    SetField(config.szUserArchivesFolder, user + "ARCHIVES/");
    SetField(config.szPublicArchivesFolder, home + "USERS/PUBLIC/ARCHIVES/");
    SetField(config.szFormatFolder, home + "FORMAT/");
    SetField(config.szPublicSalesFolder, home + "USERS/PUBLIC/SALES/");
    SetField(config.szPublicWeatherFolder, home + "USERS/PUBLIC/PELLICK/");
    SetField(config.szPublicPhoneFolder, home + "USERS/PUBLIC/PHONE/");
    SetField(config.szPublicFoldersFolder, home + "USERS/PUBLIC/FOLDERS/");
    SetField(config.szWeatherDataFile, user + "$pellick.dat");
    SetField(config.szWindowTempFile, std::string(config.szUserTempFolder) + "$window.tmp");
    SetField(config.szHelpFile, home + "SYSTEM/$help.qv");
    SetField(config.szErrorFile, home + "SYSTEM/$error.qv");
    SetField(config.szUserConfigFile, user + "$config.qv");
    SetField(config.szOutputName, "PRINTER");

    if (!StationConfigSetDefaults(config))
    {
        m_uiHooks.MessageBox("Unable to find or initialiaze $config.qv");
        // The program cannot run without it: an error, not a quiet end.
        m_endProcess(1);
        // Reached if the m_endProcess hook comes back; the wire settings and personal folders are
        // then left unset.
        return -1;
    }
    LoadWireSettings();
    m_strPersonalFilesFolder = config.szUserFilesFolder;
    m_strPersonalFolder = config.szUserFolder;
    return 0;
}

int CQVApp::CheckInUse()
{
    const std::string computerName = ComputerName();
    // Sharing denied both ways is what keeps a second copy out. The open takes its share marks
    // before it cuts the file, so a refused open leaves the holder's name in place.
    auto file = std::make_unique<CFile>();
    CFileException error;
    if (!file->Open(std::string(m_stationConfig.szUserFolder) + "$inuse.dat",
                    CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary, &error))
    {
        // A missing folder and used-up file handles have their own codes; any other error, a
        // refused share among them, counts as taken.
        switch (error.m_lOsError)
        {
        case ENOENT: return kInUseNoUserFolder;
        case EMFILE: return kInUseNoHandles;
        default: return kInUseTaken;
        }
    }
    // Kept in a member because closing the file would give up the claim; it stays open even when
    // the lock test below fails.
    m_pInUseFile = std::move(file);
    const auto length = static_cast<unsigned>(computerName.size());
    try
    {
        // A failed write is ignored: the claim rests on the open file, not on the name inside it.
        m_pInUseFile->Write(computerName.data(), length);
        m_pInUseFile->Seek(0, CFile::begin);
    }
    catch (const CFileException&)
    {
    }
    // The lock only proves that the file system has byte-range locks.
    if (LockFileRegion(m_pInUseFile->m_hFile, 0, length) != 0)
        return kInUseNoLocking;
    UnlockFileRegion(m_pInUseFile->m_hFile, 0, length);
    return kInUseHeld;
}

// An existing destination is never overwritten. This also ends the call when both folders are the
// same and the file is there.
void CQVApp::CopySavedSearchesToLogin()
{
    const std::string source = std::string(m_stationConfig.szUserFolder) + "$Search2.dat";
    const std::string destination = m_strPersonalFolder + "$Search2.dat";
    if (m_fileAccess.FileExists(destination))
        return;
    CFile in;
    CFile out;
    // The source is opened first, so a missing one does not create an empty destination that would
    // stop later copies.
    if (!in.Open(source, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary) ||
        !out.Open(destination, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary))
        return;
    try
    {
        char buffer[16384];
        // Read gives 0 at the end of the file, which ends the loop; the last block is written with
        // its real count.
        while (const unsigned count = in.Read(buffer, sizeof buffer))
            out.Write(buffer, count);
    }
    catch (const CFileException&)
    {
        // A partial copy stays as written.
    }
}
