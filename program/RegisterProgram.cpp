/*
 * Joins the program's areas by storing functions that open one area's windows on behalf of
 * another. RegisterProgram calls each area's own registration and fills the shared hook tables;
 * the helpers above it hold the longer groups of hooks. Little is shown at this point: the dialogs
 * are made later, when a hook runs, with the window active at that moment as parent. Most of the
 * dialog hooks follow one pattern, in which the caller's values are replaced only when the user
 * accepts. The lambdas capture nothing and reach the application through the global theApp.
 */
#include "program/RegisterProgram.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "program/DeviceCommandHooks.h"
#include "program/MessageCommandHooks.h"
#include "program/AudioStatusWindow.h"
#include "program/LibraryVideoWiring.h"
#include "program/SalesWiring.h"
#include "program/ShellWiring.h"
#include "program/PlayCommandHooks.h"
#include "video/ui/Video3DeckWindows.h"
#include "program/VideoHooks.h"
#include "automation/deck/CMallowbyView.h"
#include "commands/ui/AudioCommandEditorWindows.h"
#include "commands/ui/DeviceCommandEditorWindows.h"
#include "commands/ui/MessageCommandEditorWindows.h"
#include "commands/ui/PlayWaveChooser.h"
#include "commands/ui/ChannelCommandDlgWindows.h"
#include "library/CWavelogEditor.h"
#include "import/ui/CLogImportRunner.h"
#include "library/ui/CDBCaptureAliasSelectDlg.h"
#include "library/ui/CFileSelectDlg.h"
#include "library/ui/CWaveLogView.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "library/ui/LibraryWindows.h"
#include "players/ui/C10DeckView.h"
#include "recording/ui/RecordingWindows.h"
#include "core/CTextFileHeader.h"
#include "news/browser/ui/BrowserWindows.h"
#include "news/filelog/ui/CFileLogFrame.h"
#include "news/filelog/ui/CFileLogView.h"
#include "news/filelog/ui/FileLogDialogs.h"
#include "news/filelog/ui/FileLogWindows.h"
#include "news/notepad/ui/AddressBookDialogs.h"
#include "news/notepad/ui/NotepadExportHooks.h"
#include "news/notepad/ui/NotepadServices.h"
#include "news/notepad/ui/NotepadWindows.h"
#include "news/notepad/ui/CTextDisplayDlg.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "ui/dialogs/DialogResult.h"
#include "platform/PathMap.h"
#include "sales/links/SalesLinkServices.h"
#include "sales/window/SalesWindowServices.h"
#include "sales/window/SalesWindows.h"

#include <QApplication>
#include <QCheckBox>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A video line's file choice in the common chooser; its extra buttons act while it stays open.
bool RunVideoFileChooser(VIDEO_FILE_CHOICE& choice)
{
    // The chooser's two spare button entries.
    constexpr int kFirstSpareButton = 10;
    constexpr int kSpareButtons = 2;
    // The settings name serves twice, here for the chooser's own settings and below as its help
    // topic.
    CFileSelectDlg chooser(QApplication::activeWindow(), choice.strSettingsName);
    chooser.m_strPrompt = choice.strPrompt;
    chooser.SetHelpTopic(choice.strSettingsName);
    chooser.SetExtensionFilter(choice.strExtensions);
    // Entries beyond the second are ignored, and a shorter list sets fewer buttons. Entry 0 takes
    // button 10, command kCmdCallback1 and callback slot 1; entry 1 takes button 11, the next
    // command and slot 2.
    for (int i = 0; i < kSpareButtons && i < static_cast<int>(choice.buttons.size()); ++i)
    {
        // Must be a reference: the chooser is given the address of the function inside
        // choice.buttons and uses it until it closes. A button's function must therefore not add
        // or remove entries in that list.
        auto& button = choice.buttons[static_cast<size_t>(i)];
        chooser.SetButton(kFirstSpareButton + i, CFileSelectDlg::kCmdCallback1 + i, button.first);
        // The callback takes a plain pointer as context, so the std::function travels as void* and
        // is cast back here. Both entries must hold a function, because calling an empty one
        // throws.
        chooser.SetCallback(
            i + 1, [](CFileSelectDlg*, void* pContext) { (*static_cast<std::function<void()>*>(pContext))(); },
            &button.second);
    }
    // An empty folder or name is not passed on, so the chooser keeps the one it starts with.
    if (!choice.strFolder.empty())
        chooser.m_strFolder = choice.strFolder;
    if (!choice.strName.empty())
        chooser.m_strFileName = choice.strName;
    // Only 1 counts as a choice. On another result the folder and name in choice stay as they
    // were, though the extra buttons may already have acted.
    if (chooser.DoModal() != 1)
        return false;
    choice.strFolder = chooser.m_strFolder;
    choice.strName = chooser.m_strFileName;
    return true;
}

// The windows the Email and Web Publish editors open: the common chooser, the address book's
// pickers and the notepads' destination and web command pickers.
void ConnectMessageCommandWindows()
{
    // This is the table the message hooks read at each pick, so it does not matter whether those
    // hooks already exist.
    MESSAGE_COMMAND_SERVICES& windows = CMessageCommandHooks::Windows();
    windows.ChooseFile = [](COMMAND_FILE_CHOICE& choice) {
        return RunCommandFileChooser(choice, QApplication::activeWindow());
    };
    windows.ChooseEmailAlias = [](const std::string& book, std::string& alias) {
        EmailAddressDlg dialog(book, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        alias = dialog.m_strText;
        return true;
    };
    windows.ChooseEmailFolder = [](const std::string& book, const std::string& alias, std::string& folder) {
        EmailFolderDlg dialog(book, alias, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        folder = dialog.m_strFolder;
        return true;
    };
    windows.ChooseCaptureDestination = [](const std::string& list, std::string& name) {
        CStsAddressSelector dialog(QApplication::activeWindow());
        dialog.m_strListFile = list;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.m_strChosenName;
        return true;
    };
    windows.ChooseWebCommand = [](int& nCommand) {
        CWebCommandSelectDlg dialog(QApplication::activeWindow());
        // The present command is preselected, and a cancel leaves it unchanged.
        dialog.m_nChoice = nCommand;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        nCommand = dialog.m_nChoice;
        return true;
    };
}

// The media log's and the metadata editor's dialogs that belong to the newsroom's windows: the
// story header of Send, the dup choice, the file log that opens a rotation list and the
// hyperlink of Tag 1.
void ConnectLibraryToNewsroomWindows()
{
    // Two more entries of this table, EmbedInNotepad and ChooseCaptureAlias, are set in
    // RegisterProgram.
    WAVE_LOG_VIEW_HOOKS& mediaLog = CWaveLogView::ProgramHooks();
    // Send's story header in its web-publish mode: the destination line may rename its labels,
    // and the archive choice starts as the media log's own setting.
    mediaLog.EditStoryHeader = [](const std::string& destinationLine, CTextFileHeader& header, std::string& command,
                                  bool& bArchive, std::time_t& publishTime) {
        CTextFileHeaderDlg dialog(true, QApplication::activeWindow());
        // The dialog works on the caller's header through this pointer, while the command, archive
        // choice and publish time come back separately below.
        dialog.m_pHeader = &header;
        dialog.m_bShowArchive = true;
        dialog.m_bShowWebCommand = true;
        dialog.m_strLabelOverrides = destinationLine;
        dialog.m_publishTime = publishTime;
        // Called ahead of exec so that the archive box can be ticked before the dialog is shown.
        // The fields it may depend on are set above it.
        dialog.InitDialog();
        dialog.ArchiveBox()->setChecked(bArchive);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The command is a result only; its incoming value is not shown in the dialog.
        command = dialog.m_strWebCommand;
        bArchive = dialog.m_bArchiveToFileLog;
        publishTime = dialog.m_publishTime;
        return true;
    };
    mediaLog.ChooseDupMethod = [] {
        CDupChoiceDlg dialog(QApplication::activeWindow());
        // A cancel gives -1, which the caller must test for before using the result as a method.
        return dialog.exec() == QDialog::Accepted ? dialog.m_nChoice : -1;
    };
    mediaLog.OpenInFileLog = [](const std::string& path) {
        CMultiDocTemplate* pTemplate = theApp.m_pFileLogTemplate;
        if (!pTemplate)
            return;
        // An open file log is reused, the first one if there are several, and a new window is made
        // only when there is none.
        std::vector<CPersisIniMDIChildWnd*> frames = pTemplate->GetFrames();
        if (frames.empty())
        {
            pTemplate->OpenDocumentFile(std::string(), true);
            // The list is a copy taken before the window was opened, so it has to be fetched
            // again.
            frames = pTemplate->GetFrames();
        }
        // Opening may have produced no frame, or the first may be of another class. Both end as
        // null here, and the path is then not opened.
        auto* pFileLog = frames.empty() ? nullptr : dynamic_cast<CFileLogFrame*>(frames.front());
        if (pFileLog && pFileLog->GetView())
            pFileLog->GetView()->OpenStory(path);
    };
    CWavelogEditorDlg::ProgramDialogs().EditHyperlink = [](std::string& address, std::string& text) {
        CNotePadHyperLinkInfoDlg dialog(QApplication::activeWindow());
        // Only the link text is handed in; the address is purely a result.
        dialog.m_strLinkText = text;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        address = dialog.m_strUrl;
        text = dialog.m_strLinkText;
        return true;
    };
}

} // namespace

// Order matters for the story header: the sales links copy the function stored in the sales window
// services, so that one must be assigned first. A later change to the original does not reach the
// copy.
void RegisterProgram()
{
    ConnectShellToProgram(theApp);
    RegisterLibraryWindows();
    ConnectLibraryToVideoWindows();
    RegisterOnAirWindows();
    RegisterRecordingWindows();
    RegisterAutomationDeckWindows(theApp);
    RegisterVideo3DeckWindows(theApp);
    RegisterAudioStatusWindow(theApp);
    CPlayCommandHooks::ChooserWindow() = [](PLAY_FILE_CHOICE& choice) {
        // Built for each opening, so the application's current hooks are used. The help function
        // is replaced in this copy alone.
        PLAY_WAVE_CHOOSER_HOOKS hooks;
        hooks.ui = theApp.m_uiHooks;
        hooks.ui.ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
        return RunPlayWaveChooser(choice, hooks, QApplication::activeWindow());
    };
    CVideoHooks::ChooserWindow() = RunVideoFileChooser;
    CPlayCommandHooks::EditorWindows() = [](CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent) {
        // Each maker returns null for a line that is not its own. The channel editors are tried
        // first, then the audio editors; null from both tells the caller that the editor belongs
        // elsewhere.
        std::unique_ptr<QDialog> pWindow = MakeChannelCommandEditorWindow(dialog, hooks, pParent);
        return pWindow ? std::move(pWindow) : MakeAudioCommandEditorWindow(dialog, hooks, pParent);
    };
    CDeviceCommandHooks::EditorWindow() = MakeDeviceCommandEditorWindow;
    ConnectMessageCommandWindows();
    RegisterNotepadWindows();
    RegisterLiveReadWindows();
    RegisterBrowserWindows();
    RegisterFileLogWindows();
    ConnectLibraryToNewsroomWindows();
    RegisterSalesWindows();
    ConnectSalesWindows(theApp);
    // The sales order submissions put the notepads' story header in front of what they write.
    SalesWindowProgramServices().editStoryHeader = [](CTextFileHeader& header) {
        CTextFileHeaderDlg dialog(false, QApplication::activeWindow());
        dialog.m_pHeader = &header;
        return dialog.exec() == QDialog::Accepted;
    };
    // Saved sales letters get the same header; the sales and notepad mailers pick their
    // recipients from the notepads' address book.
    SalesLinkProgramServices().editStoryHeader = SalesWindowProgramServices().editStoryHeader;
    SalesLinkProgramServices().mailerSettings = [] {
        // Taken at each request, so mail settings changed since start-up are used, with the
        // address book picker added to this copy.
        MailerSettings settings = theApp.ProgramMailerSettings();
        settings.chooseAddress = ChooseBookAddress;
        return settings;
    };
    NOTEPAD_EXPORT_HOOKS::Get().SendThroughOutlook = [](const std::string& subject, const std::string& body,
                                                        const std::vector<std::string>& attachments) {
        MailerSettings settings = theApp.ProgramMailerSettings();
        settings.chooseAddress = ChooseBookAddress;
        // A user is present here, so complaints appear in a box, whereas the Outlook send of the
        // command lines writes them to the trace log.
        settings.showMessage = [](const std::string& text) { theApp.m_uiHooks.MessageBox(text); };
        SendToChosenRecipients(std::move(settings), subject, body, attachments);
    };
    // The media log hands cuts to the notepads, and the notepads' Info and Log It open the
    // library's metadata editor.
    CWaveLogView::ProgramHooks().EmbedInNotepad = EmbedCueInNotepad;
    // The notepads' Web and Send and the media log's Send choose their capture destination here.
    CWaveLogView::ProgramHooks().ChooseCaptureAlias = [](std::string& inPath, std::string& destinationLine) {
        return ChooseCaptureAliasForProgram(QApplication::activeWindow(), inPath, destinationLine);
    };
    // The notepads pass the alias line first and the folder second, the reverse of the media log's
    // hook above. Both are strings, so the compiler would not notice a mix-up; the call below
    // swaps them into the shared function's order.
    NOTEPAD_EXPORT_HOOKS::Get().ChooseCaptureAlias = [](std::string& aliasLine, std::string& inFolder) {
        return ChooseCaptureAliasForProgram(QApplication::activeWindow(), inFolder, aliasLine);
    };
    // The web-log import of a deck picks its capture alias, with the other decks' last choices
    // to copy from.
    WebLogAliasChooser() = [](CMallowbyView& deck, WEB_LOG_ALIAS_CHOICE& choice) {
        std::vector<CMallowbyView*> decks;
        for (int nDeck = 0; nDeck < kMaxDecks; ++nDeck)
        {
            CMallowbyDeckView* pView = GetDeckView(theApp, nDeck);
            // A deck without a view still gets a null entry, which keeps position and deck number
            // equal: if deck 1 has no view, decks[1] is null and deck 2 stays at decks[2]. Code
            // that reads the list must allow for null.
            decks.push_back(pView ? &pView->Deck() : nullptr);
        }
        return ChooseWebLogAlias(QApplication::activeWindow(), theApp.m_iniCache, theApp.m_stationConfig.szHomeFolder,
                                 deck.GetDeckIndex(), decks, choice);
    };
    NOTEPAD_SERVICES::Get().EditMetadata = [](const std::string& path, bool bLogIt) {
        CWavelogEditorDlg editor(QApplication::activeWindow(), path);
        // The same editor serves both notepad commands; Log It differs from Info only in this
        // mode.
        editor.m_nMode = bLogIt ? CWavelogEditor::kModeLogPlayed : CWavelogEditor::kModeEdit;
        return editor.DoModal() == IDOK;
    };
}
