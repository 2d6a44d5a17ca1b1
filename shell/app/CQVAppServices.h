#pragma once

#include "shell/app/CShellHooks.h"
#include "core/FolderList.h"
#include "platform/CTime.h"

#include <cstdint>
#include <string>
#include <vector>

class CQVApp;

// One range of numbered cart files ([Assign Cart Aliases]): the folder that receives them and
// how a number becomes a file title.
struct tagASSIGN_CART_ALIAS_STRUCT
{
    std::string strName;
    std::string strPath;    // the folder, ending with a separator
    std::string strPrepend; // text before the number
    int32_t nStart = 0;     // the numbers offered run from nStart + 1 to nEnd - 1
    int32_t nEnd = 0;
    int32_t nMinDigits = 0; // 1 to 9: leading zeros up to that many digits
    int32_t nCurrent = 0;   // "Last Number" as loaded; the number search works on it
    std::string strAppend;  // text after the number
};

// Confirmation log formats of an automation deck.
enum
{
    kConfirmNone = 0,
    kConfirmOld = 1,
    kConfirmNew = 2,
    kConfirmVT = 3,
    kConfirmCounterPoint = 4,
    kConfirmDeltaflex = 5,
    kConfirmSiriusXM = 6,
    kConfirmRadioTraffic = 7,
};

// What names an automation deck's confirmation log, as its playlist and window know it.
struct CONFIRM_LOG_DECK
{
    int32_t nFormat = kConfirmNone;
    int32_t nDeckNumber = 0;   // the playlist's deck number, from 0
    int32_t nDeckIndex = 0;    // the deck window's deck index
    std::string strPlaylistName; // empty for a new playlist
    std::string strDeltaflexStation;
    std::string strSiriusType;
    std::string strSiriusCompany;
    std::string strSiriusChannel;
};

// The services the application object offers every window: help pages, the station's folder
// lists, cart names and numbers, confirmation log names, the Times Used count and owner of
// story files, the audio named in a story, and folder checks. A base of CQVApp; the operations
// work on the whole application object.
class CQVAppServices
{
public:
    CQVAppServices();
    CQVAppServices(const CQVAppServices&) = delete;
    CQVAppServices& operator=(const CQVAppServices&) = delete;

    // Help: asks every time whether to open the local page or the online one; the online one
    // only where the system settings name the site that serves it.
    void ShowHelpTopic(const std::string& topic);
    static constexpr const char* kHelpSection = "Help";
    static constexpr const char* kOnlineHelpKey = "Online Help Address";

    // The custom folder list ("CusDir32.dat"), or the ingest list with bIngest. Without a list
    // file the folders are found by walking the tree beside the home folder; bAsk first lets
    // the user pick the root (cancel leaves the lists unchanged).
    void LoadCustomDirectories(std::vector<std::string>& aliases, std::vector<std::string>& paths, bool bAsk,
                               bool bIngest);
    // The same list as the folder lists of the file layer take it; never asks.
    std::vector<FOLDER_ALIAS> GetFolderList(bool bIngest);
    std::string GetArchiveFolder();
    // The further folders of the ingest list's line for that path.
    void GetIngestSubFolders(const std::string& path, std::vector<std::string>& list);
    std::string GetCustomDirFile() const;
    std::string GetIngestDirFile() const;

    // Cart category and status names, read once.
    const std::vector<std::string>& LoadCategoryNames();
    const std::vector<std::string>& LoadStatusNames();

    // The next free file of a cart alias range: "ID101.wav" in its folder. False, after the
    // user is told, when the range is used up.
    bool GetCartAliasFileName(int nIndex, const std::string& extension, std::string& name, std::string& folder);

    // The confirmation log of the deck for today, or yesterday; empty for a deck without one.
    std::string GetConfirmationLogPath(std::string& path, const CONFIRM_LOG_DECK& deck, const std::string& nameText,
                                       bool bToday);

    // Counts one more use of a story or rotation text file (".txt", ".rpl") in its header,
    // keeping the file's modification time.
    bool IncrementTimesUsed(const std::string& path);
    // The zero time when the file's status cannot be read.
    void GetFileModifiedTime(const std::string& path, CTime& time);
    std::string GetFileOwner(const std::string& path);
    // The audio files a story names in brackets ("[ID101]"), as full paths.
    void ExtractBracketedCueNames(const std::string& path, std::vector<std::string>& list);

    // Creates every folder named before a separator of the path.
    void CreateDirectoryPrefixes(const std::string& path);
    // A temporary folder is emptied now and then, so it must not hold, be, or lie inside a
    // station folder, nor be the root, the home, user or log folder or lie above them. When it
    // is unsafe and pSafeFolder is given, that gets the user's own folder "C:/Tarn/Temp/<user>/",
    // which is created.
    bool IsUnsafeTempPath(const std::string& folder, std::string* pSafeFolder);
    // The local audio cache is emptied by its purge: a cache folder that fails the test above
    // becomes the user's own "C:/Tarn/Temp/<user>/" (created); true when it was replaced.
    bool GetLocalTempCopy(std::string& cacheFolder);

    // Custom and ingest folder lists.
    std::string m_strCustomDirFile; // empty: "System/CusDir32.dat" in the home folder
    std::vector<std::string> m_customDirAliases;
    std::vector<std::string> m_customDirPaths;
    std::string m_strIngestDirFile; // empty: "System/Ingest32.dat" in the home folder
    std::vector<std::string> m_ingestDirAliases;
    std::vector<std::string> m_ingestDirPaths;
    // Cart names.
    std::vector<std::string> m_categoryNames;
    std::vector<std::string> m_statusNames;
    std::vector<tagASSIGN_CART_ALIAS_STRUCT> m_cartAliases;
    // One confirmation log for all decks.
    bool m_bAllDecksConfirmLog = false;

    CShellHooks m_shellHooks;

private:
    CQVApp& App();
    const std::vector<std::string>& LoadCartNames(std::vector<std::string>& names, const char* kind,
                                                  const char* legacyFile);
};
