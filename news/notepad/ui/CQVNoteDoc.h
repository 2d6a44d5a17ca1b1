#pragma once

#include "shell/frame/CDocument.h"
#include "shell/app/IHeartbeatClients.h"
#include "core/CTextFileHeader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CQVNoteFrame;
class CQVNoteView;

// The questions and choices a notepad puts to its user; tests answer them.
struct NOTEPAD_HOOKS
{
    std::function<void(const std::string& text)> MessageBox;
    std::function<bool(const std::string& text)> AskYesNo;
    // OK (true) or Cancel under a caption.
    std::function<bool(const std::string& text, const std::string& caption)> AskOkCancel;
    // The save question: 6 Yes, 7 No, 2 Cancel.
    std::function<int(bool bShowRetain, bool& bRetain)> AskSave;
    // Runs the header dialog (already set up); true for OK.
    std::function<bool(class CTextFileHeaderDlg& dialog)> RunHeaderDialog;
    // A folder for Save and Archive; empty for Cancel.
    std::function<std::string(const std::string& startFolder)> ChooseFolder;
    // The default notepad or record folder; empty for Cancel.
    std::function<std::string(const std::string& startFolder)> BrowseFolder;
    std::function<std::string(const std::string& folder, const std::string& name)> ChooseSaveFile;
    std::function<std::string(const std::string& folder)> ChooseOpenFile;
    // The name typed in the simple open mode; empty for Cancel.
    std::function<std::string()> AskFileName;
};

// The document of a notepad: the story's header beside the text of the editor, opening and
// saving story files with their ownership, numbered backups of unsaved work and the document
// commands of the notepad menu. Kind 0 is the plain numbered notepad, 1 the file-log notepad,
// 2 the rundown notepad.
class CQVNoteDoc : public CDocument, public IBackupDocument
{
public:
    enum Command
    {
        ID_FILE_NEW = 57600,
        ID_FILE_OPEN = 2817,
        ID_SPEED_SAVE = 2929,
        ID_FILE_SAVE = 57603,
        ID_FILE_SAVE_AS = 57604,
        ID_ARCHIVE = 2924,
        ID_FILE_CLOSE = 57602,
        ID_SCRIPT_INFO = 2876,
        ID_DEFAULT_FOLDER = 2891,
        ID_RECORD_FOLDER = 2979,
        ID_FORMAT_TOOL = 2931,
        ID_KV5_TOOL = 2965,
        ID_WEB = 3049,
        ID_SEND = 2982,
        ID_EMAIL = 2964,
    };

    CQVNoteDoc();
    ~CQVNoteDoc() override;

    static NOTEPAD_HOOKS& Hooks();
    // Backups on or off, read once for the program's run ([NotePad] "Backup" of the system file).
    static bool BackupsOn();
    static void ResetBackupsSetting();

    int GetKind() const { return m_nKind; }
    std::string GetFileName() const { return m_strFileName; }
    const std::string& GetFolder() const { return m_strFolder; }
    CTextFileHeader& GetHeader() { return m_header; }
    bool IsReadOnly() const { return m_bReadOnly; }
    bool IsLockedByOther() const { return m_bLockedByOther; }
    const std::string& GetLockStatus() const { return m_strLockStatus; }

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool SaveModified() override;
    bool CanCloseFrame(CPersisIniMDIChildWnd* pFrame) override;

    bool OnSaveDocument(const std::string& path) { return SaveToPath(path, false); }
    virtual bool SaveToPath(const std::string& path, bool bIsBackup);
    void SaveBackup(bool bForce) override;
    void LoadBackup() override;
    int SavePrompt(bool bOfferKeepTime);
    bool SpeedSave();
    bool EditScriptInfo(bool bFromInfoCommand, const std::string& initialText);
    void UpdateTitle(const std::string& name);
    // Puts the modified mark "*" on the title or takes it off when the state changed since
    // the title was last set; the view runs it whenever the text changes.
    void RefreshModifiedMark();
    // Runs the close steps; false keeps the document open.
    bool OnCloseDocument();

    // A command of the notepad menu; false when it is not the document's.
    bool OnCommand(int nId);
    bool IsCommandEnabled(int nId) const;

    void OnFileNew();
    void OnFileOpen();
    // True when the story was written.
    bool OnFileSave();
    void OnFileSaveAs();
    void OnArchive();
    void OnFileClose();
    void OnFormatTool();
    void OnKv5Tool();

    // Handing the story to the outside (CQVNoteDocExport.cpp).
    void OnWeb();
    void OnSend();
    void OnEmail();
    // Rewrites the story file's bracketed audio references as full paths of the audio folder.
    void ExpandAudioReferences(const std::string& path);
    // Line number + 1 of the next line from first line on whose bracketed reference is a
    // readable file (its path in path); 0 when there is none.
    int NextAudioAttachment(std::string& path, int nFirstLine) const;
    std::string GetBodyText() const;

    // The backup of this notepad's number.
    std::string GetBackupPath() const;

protected:
    int m_nKind = 0;

private:
    CQVNoteView* GetView() const;
    CQVNoteFrame* GetFrame() const;
    int GetNumber() const;
    std::string LoginName() const;
    std::string UserName() const;
    void Message(const std::string& text) const;
    void ReleaseOwnership(const std::string& path);
    // Folder chosen for Save and Archive, with its separator; empty for Cancel.
    std::string ChooseFolder();
    // Writes the text alone to the path (the tools' files), keeping the modified state.
    bool SaveTextCopy(const std::string& path);
    void SetLockStatus(const std::string& text);
    // The e-mail routes and the MP3 copies of the story's audio (CQVNoteDocExport.cpp).
    void EmailThroughMailProgram();
    void EmailThroughOutlook();
    void EmailThroughMailEngine();
    bool ConvertAttachments(std::vector<std::string>& converted);

    bool m_bNamed = false;
    bool m_bReadOnly = false;
    bool m_bLockedByOther = false;
    std::string m_strOtherOwner;
    CTextFileHeader m_header;
    std::string m_strOpenedPath;
    std::string m_strFolder;
    std::string m_strFileName;
    std::string m_strSaveAsFolder;
    std::string m_strSaveAsName;
    std::string m_strDefaultName;
    bool m_bHasHeader = false;
    bool m_bNoHeaderOnSave = false;
    bool m_bSaveAsRotation = false;
    bool m_bSaveAsRotationProgram = false;
    int64_t m_fileTime = 0;
    bool m_bShownModified = false;
    bool m_bSuppressOwner = false;
    // The story was read as Windows-1252 (it is not UTF-8) and is written back so.
    bool m_bWindows1252 = false;
    std::string m_strLockStatus;
};

class CQVFileLogNoteDoc : public CQVNoteDoc
{
public:
    CQVFileLogNoteDoc() { m_nKind = 1; }
};

class CQVRundownNoteDoc : public CQVNoteDoc
{
public:
    CQVRundownNoteDoc() { m_nKind = 2; }
};
