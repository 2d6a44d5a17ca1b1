#pragma once

#include "shell/frame/CDocument.h"
#include "core/CTextFileHeader.h"

#include <functional>
#include <string>

class CBroadcastView;
class CDisplayAcmDriversDlg;
class CQVCartView;

// What the audio player's document asks of the program: its questions, choosers and messages.
// The windows' registration fills it; tests answer them in process.
struct QVCART_DOC_SERVICES
{
    // One line of text under a caption and label, cleaned as a name; false on Cancel.
    std::function<bool(const std::string& caption, const std::string& label, std::string& text)> PromptInput;
    // A story text folder (ends with a separator); false on Cancel.
    std::function<bool(std::string& folder)> ChooseScriptFolder;
    // A file to open: "Text Files (*.txt)" or all files; false on Cancel.
    std::function<bool(std::string& path)> ChooseScriptFile;
    std::function<void(const std::string& text, const std::string& caption)> ShowMessage;
    // A Yes/No question; true for Yes.
    std::function<bool(const std::string& text, const std::string& caption)> AskYesNo;
    // A Yes/No/Cancel question: 1 Yes, 0 No, -1 Cancel.
    std::function<int(const std::string& text, const std::string& caption)> AskYesNoCancel;
    // True for a path inside one of the station's story text folders.
    std::function<bool(const std::string& path)> IsInStoryTextFolder;
    // The driver list dialog, run modally with the list filled in.
    std::function<void(CDisplayAcmDriversDlg& dialog)> RunAcmDriversDialog;
};

// The audio player's document: the script text of the pane below the form, behind the story
// text header of the file it came from, and the script files that fill and keep the wave list.
// It routes the player's commands to the form while the script pane has the focus.
class CQVCartDoc : public CDocument
{
public:
    static constexpr const char* kInvalidName = "InvalidName";

    CQVCartDoc();

    static std::function<QVCART_DOC_SERVICES()>& ServicesFactory();

    // The file's text in the script pane, behind its header when it has one.
    bool OnOpenDocument(const std::string& path) override;
    // Edited script text is offered for saving; false when the user cancels.
    bool SaveModified() override;

    CQVCartView* GetCartView() const;
    CBroadcastView* GetScriptView() const;
    // The script pane takes the player's keys once both panes are there.
    void ConnectScriptPane();
    // The commands of the document's own map; forwarded ones reach the form.
    bool OnCommand(int nId);

    // Appends the file's entries to the wave list, names the ones that would not open, then
    // shows the file as the script text.
    bool LoadScript(const std::string& path);
    // A new file name in a story text folder, or "InvalidName" when cancelled.
    std::string PromptScriptPath();
    void OnSaveScript();
    void OnLoadScript();
    void OnLoadNextBroadcastFile();
    bool OnUpdateLoadNextBroadcastFile() const { return !m_Header.NextBroadcastFile.empty(); }
    void OnClearList();
    void OnDisplayAcmDrivers();

    std::string ScriptText() const;
    void SetScriptText(const std::string& text);

    QVCART_DOC_SERVICES m_services;
    CTextFileHeader m_Header;
    bool m_bHasHeader = false;
    // The script file last loaded; its folder is where a next broadcast file is looked for.
    std::string m_strScriptPath;

private:
    void Message(const std::string& text, const std::string& caption) const;
    bool MayReplace(const std::string& path, const std::string& caption) const;
    bool SaveScriptText();
    void UpdateBroadcastButton();
};
