#pragma once

#include "core/CFolderAliasList.h"
#include "core/CSubfolderList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CAudioFileHeaderCache;
class CIniCache;

// What the record dialog makes: an audio cut, a picture, a video placeholder or an announcement.
enum class NewCartType
{
    AudioCut,
    Picture,
    Video,
    Announcement,
};

// The stored radio choice: 1 picture, 2 video, 3 announcement, anything else an audio cut.
NewCartType NewCartTypeFromSetting(int nRadioButton);
const char* NewCartExtension(NewCartType type);

// The metadata typed for the new cut, as the dialog's controls hold it.
struct NEW_CART_METADATA
{
    std::string strTag1;
    std::string strDescription;
    std::string strOutcue;
    std::string strArtist;
    std::string strLastPlayed;
    std::string strTimesPlayed;
    std::string strSavedBy;
    std::string strOutroTime;
    std::string strIntroTime;
    std::string strCategory;
    std::string strStatus;
    std::string strOutroFade;
    std::string strIntroFade;
    std::string strStartDate;
    std::string strStartTime;
    std::string strStopDate;
    std::string strStopTime;
};

// A calendar moment in local time, as the dialog's clock gives it.
struct NEW_CART_TIME
{
    int nYear = 2000;
    int nMonth = 1;
    int nDay = 1;
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
};

// The values the dialog opens with: the user as "Saved by", today from midnight to the end of
// the day that is stopIncrementDays away.
NEW_CART_METADATA InitialNewCartMetadata(const std::string& userName, const std::string& category,
                                         const std::string& status, int nStopIncrementDays, const NEW_CART_TIME& now);

// The new file's name and full path.
struct NEW_CART_NAME
{
    std::string strFileName;
    std::string strPath;
};

// An empty typed name becomes "<user>-MM-DD-hh-mm-ss"; a typed one loses its separators and
// quotes to hyphens; the letters stay as typed. The type's extension is added when the name does
// not hold it (letter case counts, except for an audio cut). The folder ends with a separator.
NEW_CART_NAME MakeNewCartName(NewCartType type, const std::string& folder, const std::string& typedName,
                              const std::string& userName, const NEW_CART_TIME& now);

// A target folder ending in the list's "CURRENT_FOLDER" entry stands for the folder above it.
std::string WithoutCurrentFolder(const std::string& folder);

// Writes a silent PCM WAV of the given length in the template's format. Empty on success,
// otherwise the message to show; nothing is left at newPath then.
std::string CreateSilentAnnouncement(const std::string& templatePath, const std::string& newPath, int64_t seconds);

// The announcement length the operator last gave, in the user's settings.
int ReadAnnouncementLength(CIniCache& store);
void WriteAnnouncementLength(CIniCache& store, int nSeconds);

inline constexpr const char* kCartAliasLockText =
    "ASSIGN CART uses a user-set target path that can't be overridden.  If you don't want to use the ASSIGN cart "
    "feature-  EXIT from this screen and re-open it- in order to choose a different path.";
inline constexpr const char* kNoCustomFoldersText =
    "You must set up Custom Folders.\nPlease contact your system administrator.";

// What the record dialog needs from the program.
struct RECORD_NEW_CART_SERVICES
{
    std::string strHomeFolder;         // the templates are in its "SYSTEM/" folder
    std::string strAudioTemplateName;  // "new.wav"
    std::string strUserName;
    FolderListSource folderSource;     // the custom folders
    CAudioFileHeaderCache* pHeaderCache = nullptr;
    std::function<NEW_CART_TIME()> Now;
    std::function<void(const std::string& text, const std::string& caption)> MessageBox;
    std::function<bool(const std::string& text, const std::string& caption)> AskYesNo;
    // The announcement length in seconds; none when the operator cancelled.
    std::function<std::optional<int64_t>()> AskAnnouncementLength;
};

// The record dialog without its window: the folder list and its navigation, the cart alias
// lock, and the making of the new file. The window shows m_folderLines and m_nSelection and
// reads the rest back after each command.
class CRecordNewCart
{
public:
    CRecordNewCart(RECORD_NEW_CART_SERVICES services, const std::string& initialFolder);
    const RECORD_NEW_CART_SERVICES& Services() const { return m_services; }

    // Opening: an empty folder becomes the first custom folder, then the list is filled. False
    // (after the message) when there are no custom folders: the dialog ends.
    bool Open();
    bool FillFolderList();
    void OnFolderSelChange();
    // The operator picked a line of the list.
    void SelectLine(int nLine);
    // True when the folder opened has sub-folders of its own.
    bool NavigateDown();
    void NavigateUp();
    void OnHome();
    // The folder chooser's choice.
    void OnSelectFolder(const std::string& folder);
    // The cart alias range handed out the name and the folder.
    void OnAssignCart(const std::string& fileName, const std::string& folder);
    // False while a cart alias is assigned (after the warning).
    bool CanChangeFolder();
    // OK: true when the dialog may close with the new file made; false keeps it open.
    bool OnOK();
    // A double-click in the list acts as OK unless a cart alias holds the folder.
    bool OnDoubleClick();
    bool CreateNewFile();

    const std::string& GetTargetFolder() const { return m_strTargetFolder; }
    const std::string& GetNewFilePath() const { return m_strNewFilePath; }
    const std::string& GetAliasForm() const { return m_strAliasForm; }
    const std::string& GetBrowseFolder() const { return m_strBrowseFolder; }
    std::string GetFolderDisplay() const;
    bool IsCartAliasLocked() const { return m_bCartAliasLock; }
    bool IsNavigated() const { return m_bNavigated; }
    bool HasCustomFolders() const { return m_aliases.GetCount() > 0; }

    // Entered by the window before a command.
    std::string m_strFileName;
    NewCartType m_type = NewCartType::AudioCut;
    bool m_bOverwrite = false;
    NEW_CART_METADATA m_metadata;
    // Shown by the window.
    std::vector<std::string> m_folderLines;
    int m_nSelection = -1;

private:
    void ShowCustomFolders(int nSelection);
    void ShowSubfolders(const std::string& folder, int nSelection);
    // The sub-folder list as last built.
    void ShowBuiltSubfolders(int nSelection);
    void SetTargetFolder(const std::string& folder);
    bool CreateAudioCut();
    bool CreateByCopy(const std::string& templateName);
    bool CreateAnnouncement();
    bool CreateRotationCut(const std::string& existingPath, const std::string& base, const std::string& extension);
    bool CopyTemplate(const std::string& templatePath);
    bool ConfirmOverwrite();
    void RefuseExistingFile();
    // A file in the way is replaced only with the overwrite box checked and the operator's Yes.
    bool MayTakeNewFilePath();
    void WriteHeader();
    void BuildName();
    std::string TemplatePath(const std::string& name) const;
    // What to tell the operator when the template of the chosen type is not there.
    std::string MissingTemplateText(const std::string& templatePath) const;

    RECORD_NEW_CART_SERVICES m_services;
    CFolderAliasList m_aliases;
    CSubfolderList m_subfolders;
    std::string m_strTargetFolder;
    std::string m_strBrowseFolder;
    std::string m_strAliasForm;
    std::string m_strNewFilePath;
    bool m_bCartAliasLock = false;
    bool m_bNavigated = false;
};
