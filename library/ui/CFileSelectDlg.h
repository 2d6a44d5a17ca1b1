#pragma once

#include "audio/CAudioFileHeaderCache.h"
#include "audio/IAudioObjectOwner.h"
#include "core/settings/IniTypes.h"
#include "library/CFileSelectWorker.h"
#include "library/FileSelectFlags.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAudioFileHeader;
class CAudioObject;
class CFileSelectList;
class CIniCache;
class IPlayRotationEngine;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// What the chooser needs of the program; each chooser copies the program's set when it is made,
// so that a test can answer them.
struct FILE_SELECT_DLG_HOOKS
{
    // Fills a new chooser's copy from what the program holds now (its settings change while it
    // runs); none for a test's fixed set.
    std::function<void(FILE_SELECT_DLG_HOOKS& hooks)> Prepare;
    CUiHooks ui = CUiHooks::Default();
    CIniCache* pSettings = nullptr;
    // The program-wide choices of when a folder is read afresh; the setup dialog changes them.
    FILE_SELECT_FLAGS* pFlags = nullptr;
    std::string strDefaultPlayPath;
    bool bShowHundredths = false;
    // The chooser log ([FileSelect] "EnableFileSelectLog"); empty: no log.
    std::string strLogFile;
    // [FileSelect] "Display File Select Idx Missing Error Msg".
    bool bShowMissingIndexNotice = true;
    bool bWarnIfAcmWaveFile = true;
    bool bCheckSampleRate = false;
    int nSampleRateAllowed = 44100;
    IPlayRotationEngine* pRotation = nullptr;
    std::function<uint64_t()> Tick;
    // The metadata header of a file (null when it cannot be read).
    std::function<std::shared_ptr<CAudioFileHeader>(const std::string& path, int64_t maxAgeMs)> GetHeader;
    // The new-index notice; called on the pass's worker thread, the pass goes on meanwhile.
    std::function<void()> MissingIndexNotice;
    // The metadata editor on a file; true for its OK.
    std::function<bool(const std::string& path)> OpenEditor;
    std::function<void(const std::string& path)> ShellOpen;
    // A folder picker opened on the folder; false for Cancel.
    std::function<bool(std::string& folder, bool bCustomFolderOption)> PickFolder;
    // The search-text dialog, preset with the text; false for Cancel.
    std::function<bool(std::string& text)> AskFilterText;
    // "Select Path": a file chosen from the folder; false for Cancel.
    std::function<bool(std::string& path, const std::string& folder)> BrowseFile;
    std::function<void(QWidget* pParent)> Setup;
    std::function<void(QWidget* pParent)> CompressedWaveWarning;
    std::function<std::unique_ptr<CAudioObject>()> MakePreviewChannel;
    // The segment dialog on a header; false for Cancel.
    std::function<bool(CAudioFileHeader& header, uint32_t& nSegment)> EditSegment;
    // Drops a file from the metadata cache, so that its next header is read from the file.
    std::function<void(const std::string& path)> DropFromCache;
    // A line of the program's trace log.
    std::function<void(const std::string& text)> Trace;
};

// "File Select": the one dialog through which the program lets a person pick a file from a
// folder. The caller sets prompt, lines or check boxes, buttons, columns, file types and limits,
// runs DoModal and reads m_strFolder and m_strFileName after IDOK. The folder's list comes from
// the chooser index, read on a worker thread that the dialog's 50 ms timer starts; the dialog
// itself never scans a folder.
class CFileSelectDlg : public QDialog, public IAudioObjectOwner
{
    Q_OBJECT

public:
    static constexpr int IDD = 385;
    static constexpr int kButtonCount = 12;
    static constexpr int kColumnCount = 25;
    static constexpr int kTimerMs = 50;
    static constexpr int kMaxExtensions = 30;
    static constexpr const char* kDefaultSection = "FileSelect";
    static constexpr int kPreviewId = 1;

    enum CommandCode
    {
        kCmdNone = 0,
        kCmdOk = 1,
        kCmdOkResolved = 2,
        kCmdOkResolvedNoDates = 3,
        kCmdCancel = 4,
        kCmdHelp = 5,
        kCmdSetup = 6,
        kCmdSelectFolder = 7,
        kCmdRefresh = 8,
        kCmdInfo = 9,
        kCmdPreview = 10,
        kCmdPreviewResolved = 11,
        kCmdPreviewResolvedNoDates = 12,
        kCmdDelete = 13,
        kCmdResolve = 14,
        kCmdResolveNoDates = 15,
        kCmdFilter = 16,
        kCmdTopOfList = 17,
        kCmdCallback1 = 18,
        kCmdCallback4 = 21,
        kCmdSegment = 22,
        kCmdBrowse = 23,
    };

    struct BUTTON
    {
        int nCode = 0;
        std::string strCaption;
        QPushButton* pButton = nullptr;
    };
    struct COLUMN
    {
        int nField = 0;
        std::string strHeading;
    };
    using Callback = void (*)(CFileSelectDlg* pDialog, void* pContext);

    // The section of the user's settings that holds the folder, name, font, widths and sort of
    // this use of the chooser ("FileSelect" unless a caller keeps its own).
    explicit CFileSelectDlg(QWidget* pParent = nullptr, const std::string& settingsName = kDefaultSection);
    ~CFileSelectDlg() override;

    static FILE_SELECT_DLG_HOOKS& ProgramHooks();

    int DoModal();

    void SetButton(int nEntry, int nCode, const std::string& caption);
    void SetColumn(int nColumn, int nField, const std::string& heading);
    void SetExtensionFilter(const std::string& list);
    void SetExcludeTextFiles(int nExclude) { m_nExcludeTextFiles = nExclude; }
    void SetMaxNameLength(int nLength) { m_nMaxNameLength = nLength; }
    void SetHelpTopic(const std::string& topic) { m_strHelpTopic = topic; }
    // The section under which the chooser keeps its settings.
    const std::string& GetSettingsName() const { return m_strSection; }
    void SetCallback(int n, Callback function, void* pContext);
    void SetItemClickText(const std::string& text);
    // The first information line becomes a field the person can type into; m_strVar1 holds
    // what it shows.
    void SetVar1Editable() { m_bVar1Editable = true; }
    void SetFolder(const std::string& folder);

    // One command of the button table, double-click, Enter or an accelerator.
    void RunCommand(int nCode);
    // The 50 ms step: starts passes, closes, shows what a pass left.
    void OnTimer();
    void OnColumnClick(int nColumn);
    // The name field's text as the person typed it.
    void OnFileNameEdited(const QString& text);
    void PostAudioMessage(unsigned nMessage, int nIdentifier) override;
    bool IsPreviewing() const { return m_bPreviewing; }
    CAudioObject* GetPreviewChannel() const { return m_pPreview.get(); }

    // For the callers' tests.
    CFileSelectList* List() const { return m_pList; }
    QLineEdit* FileNameEdit() const { return m_pFileName; }
    QLineEdit* FolderEdit() const { return m_pFolder; }
    QPushButton* ButtonOfEntry(int nEntry) const { return m_Buttons[static_cast<size_t>(nEntry)].pButton; }
    QCheckBox* CheckBox(int k) const { return m_pChecks[static_cast<size_t>(k - 1)]; }
    QLabel* VarLabel(int k) const { return m_pVars[static_cast<size_t>(k - 1)]; }
    QLineEdit* Var1Edit() const { return m_pVar1Edit; }
    QTimer* Timer() const { return m_pTimer; }
    CFileSelectWorker& Worker() { return *m_pWorker; }
    bool IsRefreshRequested() const { return m_bRefreshRequest; }
    bool IsDisplayRequested() const { return m_bDisplayRequest; }
    // The file names of the rows, in list order.
    std::vector<std::string> RowNames() const;

    std::string m_strPrompt;
    std::string m_strStatus;
    std::string m_strFileName;
    std::string m_strVar1, m_strVar2, m_strVar3;
    std::string m_strStatus2;
    std::string m_strFolder;
    bool m_bCheck1 = false, m_bCheck2 = false, m_bCheck3 = false;
    std::string m_strCheck1, m_strCheck2, m_strCheck3;
    bool m_bShowCheck1 = false, m_bShowCheck2 = false, m_bShowCheck3 = false;
    std::array<BUTTON, kButtonCount> m_Buttons;
    std::array<COLUMN, kColumnCount> m_Columns;
    int m_nFileNameColumn = 0;
    std::vector<std::string> m_extensionFilter;
    int m_nExcludeTextFiles = 0;
    int m_nMaxNameLength = 0;
    std::string m_strHelpTopic = "CFileSelectDlg";
    uint32_t m_nSegment = 0;
    bool m_bCustomFolderOption = false;
    std::string m_strFilter;
    int m_nSortColumn = 0;
    bool m_bSortAscending = false;

protected:
    // Up and Down typed in the name field go on to the list.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    void BuildControls();
    void InitDialog();
    void ShowMembers();
    void ReadMembers();
    void SaveColumnWidths();
    int ShownColumnCount() const;
    std::string WidthKey(int nField) const;
    void StartPass(bool bRefresh);
    void TakeFinishedPass();
    void FillList(const FILE_SELECT_LIST& list);
    void UpdateTitleText();
    bool Accept(int nCode);
    void ResolveSelection(bool bIgnoreDates);
    void OnFolderEntered();
    bool TakeTypedFolder();
    void TypedNameSearch();
    void OnRowClicked();
    void TopOfList();
    bool Preview(bool bCheckExtension);
    void StopPreview();
    bool& CheckMember(size_t k);
    void RequestRefreshOrDisplay(bool bRefresh);
    void Message(const std::string& text, const std::string& caption);
    void WriteLog(const std::string& text) const;
    bool AutoLoadAlways() const;
    std::string FullPath() const { return m_strFolder + m_strFileName; }

    std::string m_strSection;
    FILE_SELECT_DLG_HOOKS m_hooks;
    // The list font a user may choose ("Font" under "UserSelectableFonts").
    LOGFONT m_logFont{};
    bool m_bUserFont = false;
    FILE_SELECT_FLAGS m_ownFlags;
    // Declared before the worker: its passes use it while they run.
    CAudioFileHeaderCache m_passCache;
    std::unique_ptr<CFileSelectWorker> m_pWorker;
    std::array<Callback, 4> m_callbacks{};
    std::array<void*, 4> m_contexts{};
    bool m_bItemClickText = false;
    std::string m_strItemClickText;
    bool m_bVar1Editable = false;

    bool m_bRefreshRequest = false;
    bool m_bDisplayRequest = false;
    bool m_bCloseOk = false;
    bool m_bCloseCancel = false;
    bool m_bFirstPassEnded = false;
    std::string m_strTitleText = "FileSelect";
    std::string m_strTitleShown = "Not Painted Yet.";
    CTime m_refreshedTime;
    CTime m_listDrawnTime;

    QLabel* m_pPrompt = nullptr;
    QLabel* m_pStatus = nullptr;
    QLabel* m_pStatus2 = nullptr;
    QLineEdit* m_pFileName = nullptr;
    QLineEdit* m_pFolder = nullptr;
    std::array<QLabel*, 3> m_pVars{};
    QLineEdit* m_pVar1Edit = nullptr;
    std::array<QCheckBox*, 3> m_pChecks{};
    CFileSelectList* m_pList = nullptr;
    QTimer* m_pTimer = nullptr;
    std::unique_ptr<CAudioObject> m_pPreview;
    bool m_bPreviewing = false;
};
