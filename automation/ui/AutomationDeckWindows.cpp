// The automation deck's document, frame and view as the deck template creates them, and the
// application's side of a deck: its clocks, questions, dialogs and the other decks.
#include "automation/ui/AutomationDeckWindows.h"

#include "automation/ui/AutoFillDialogs.h"
#include "automation/ui/AutomationDeckSetupCommands.h"
#include "shell/services/ConfirmLogNames.h"
#include "shell/dialogs/CPasswordDlg.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/dialogs/FileDialog.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/StationChannels.h"
#include "automation/deck/CAutomateSelector.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/deck/CStartBeforeEndDlg.h"
#include "automation/deck/IDeckLogImport.h"
#include "automation/ui/CAutomateSelectorDlg.h"
#include "commands/CCommandPlayWave.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "automation/deck/CMallowbyPasteDlg.h"
#include "automation/ui/CMallowbyPasteDlgWindow.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/DeckBulkDialogWindows.h"
#include "automation/ui/DeckClipboardAccess.h"
#include "automation/ui/CStartBeforeEndDlgWindow.h"
#include "automation/ui/CUserPlaylistSelectionDlgWindow.h"
#include "automation/ui/CWarnIfOverwritingPlaylistNameWindow.h"
#include "automation/ui/CCommandPartsToIncludeDlg.h"
#include "automation/ui/DeckReportDialogs.h"
#include "ui/CTextReportPrinter.h"
#include "automation/deck/CUserPlaylistSelectionDlg.h"
#include "automation/deck/CWarnIfOverwritingPlaylistName.h"
#include "newsroomlink/NewsMakerMedia.h"
#include "newsroomlink/ui/CSelectRundownDlg.h"
#include "stationio/CComPort.h"
#include "ui/dialogs/CDisplayFileDlg.h"
#include "ui/dialogs/CLogStatusDlg.h"
#include "audio/ui/CAudioSearchDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// Ini section in which CMallowbyFrame keeps its window placement. PreCreateWindow sets it without
// a deck number, so frames of different decks use the same section name.
constexpr const char* kFrameSection = "Mallowby";
// The programs the deck's menu opens through the application.
constexpr int kProgramCommands[] = {2792, 2871, 2783, 2785, 2845, 2985, 2915, 3001, 3002, 2789, 3165, 3019};
// The application's status windows, the same on every deck.
constexpr int kApplicationCommands[] = {ID_DISPLAY_AUDIO_STATUS, ID_DISPLAY_AUDIO_CACHE_INFO, ID_RDS_STATUS};
// "Automation Deck 1" to "Automation Deck 8": the ids of decks 2 and 3 are swapped.
constexpr int kShowDeckCommands[] = {3091, 3093, 3092, 3094, 3095, 3096, 3097, 3098};
// "Don't Reset Edit Cursor To Stop Position".
constexpr int kDontResetEditCursor = 4289;
// "Display Channel States...": the program's one channel state window.
constexpr int kDisplayChannelStates = 4316;
// The View menu's display choices for every deck.
constexpr int kHideAudioPaths = 3309;
constexpr int kHideLogicParameters = 3312;
constexpr int kMulticolumnAudioInfo = 3313;
// This id and kShowAllColumns arrange the columns once instead of switching a state, so
// ViewOptionCheck gives neither of them a check mark.
constexpr int kDjView = 3558;
constexpr int kShowAllColumns = 3559;
// The audio trace switch ("&Media Log" of the video menu) and the status windows of the Setup menu.
constexpr int kMediaLog = 3153;
constexpr int kMacroButtonWindow = 4319;
constexpr int kLogStatus = 4336;
constexpr int kAudioSearch = 4302;
constexpr const char* kAudioTraceWarning =
    "WARNING!!!\nYou are about to enable audio trace level logging.\nThis log can eat up more than 1 Gigabyte of "
    "disk space per hour.\nUnless you have been instructed to do so by Quillaton personnel,\nplease hit cancel.";

// Check marks for the switches held by the program itself. An empty result means the id is not one
// of them, which differs from false, a known switch that is off. The caller in CMallowbyDeckView's
// constructor relies on that difference to go on to DeckSetupCheck.
std::optional<bool> ViewOptionCheck(const CQVApp& app, int nId)
{
    switch (nId)
    {
    case kHideAudioPaths: return app.m_bHideAudioPathsExtensions;
    case kHideLogicParameters: return app.m_bHideLogicParameters;
    case kMulticolumnAudioInfo: return app.m_bMulticolumnAudioInfo;
    case kMediaLog: return app.m_audioTrace.IsOn();
    default: return std::nullopt;
    }
}

// The play and video lines keep their own copies of the display choices.
void RereadLineSettings(CQVApp& app)
{
    // The program hooks are optional functions. Calling an empty std::function throws, so each one
    // is tested before use.
    if (app.m_programHooks.ReadPlayCommandSettings)
        app.m_programHooks.ReadPlayCommandSettings();
    if (app.m_programHooks.ReadVideoSettings)
        app.m_programHooks.ReadVideoSettings();
}

// A View menu display choice on a deck: the choice is the program's, written at once; the deck
// that asked is redrawn. The column layouts change only between two ticks of the deck.
bool RunViewOption(CQVApp& app, CMallowbyView& deck, CMallowbyViewWindow& window, int nId)
{
    // Returning true means the command is dealt with, even where a case leaves early without
    // changing anything. False means the id is not a View choice, and OnHostCommand goes on to its
    // other handlers. Cases that end in break share the tail below, which makes the lines reread
    // their settings before the window redraws; otherwise the redraw could show lines still using
    // their old copies.
    CIniCache& ini = app.m_iniCache;
    switch (nId)
    {
    case kHideAudioPaths:
        app.m_bHideAudioPathsExtensions = !app.m_bHideAudioPathsExtensions;
        ini.PutBool("Automation", "HideAudioPathsExtensions", app.m_bHideAudioPathsExtensions);
        break;
    case kHideLogicParameters:
        app.m_bHideLogicParameters = !app.m_bHideLogicParameters;
        ini.PutBool("Automation", "HideLogicParameters", app.m_bHideLogicParameters);
        break;
    case kMulticolumnAudioInfo:
        // A busy deck ignores the command: the flag, the ini value and the columns all stay as
        // they were, so the check mark still matches the layout. The user has to choose the
        // command again.
        if (deck.m_bBusy)
            return true;
        app.m_bMulticolumnAudioInfo = !app.m_bMulticolumnAudioInfo;
        deck.ApplyColumnWidths(app.m_bMulticolumnAudioInfo);
        ini.PutBool("Automation", "MulticolumnAudioInfo", app.m_bMulticolumnAudioInfo);
        break;
    case kDjView:
        // When the deck refuses the DJ layout, the command ends before any program flag changes.
        // Setting the flags first would leave the check marks describing a layout the deck does
        // not have.
        if (!deck.SetDjViewColumns())
            return true;
        // This command turns multicolumn information on and hides the logic parameters. It never
        // toggles them, so choosing it twice gives the same result, and the ini is written just
        // for a flag that really changes.
        if (!app.m_bMulticolumnAudioInfo)
        {
            app.m_bMulticolumnAudioInfo = true;
            ini.PutInt("Automation", "MulticolumnAudioInfo", 1);
        }
        if (!app.m_bHideLogicParameters)
        {
            app.m_bHideLogicParameters = true;
            ini.PutInt("Automation", "HideLogicParameters", 1);
        }
        break;
    case kShowAllColumns:
        // Narrow columns are widened before the multicolumn layout is applied with true, whatever
        // the program flag says at that moment. The flag is then brought into line below, so the
        // check mark agrees with the columns.
        deck.WidenNarrowColumns();
        deck.ApplyColumnWidths(true);
        if (!app.m_bMulticolumnAudioInfo)
        {
            app.m_bMulticolumnAudioInfo = true;
            ini.PutString("Automation", "MulticolumnAudioInfo", "Yes");
        }
        break;
    default: return false;
    }
    RereadLineSettings(app);
    window.RedrawAll();
    return true;
}

// Turns a "show deck" command into a zero-based deck index, or -1 for any other id. The position
// in kShowDeckCommands is the index, so the order of that table matters: 3091 gives 0, 3093 gives
// 1 and 3092 gives 2. Sorting the table by number would open the wrong deck for two menu entries.
int DeckOfShowCommand(int nId)
{
    const auto* pFound = std::find(std::begin(kShowDeckCommands), std::end(kShowDeckCommands), nId);
    return pFound == std::end(kShowDeckCommands) ? -1 : static_cast<int>(pFound - std::begin(kShowDeckCommands));
}

// Asks for a deck's password and returns true when the dialog ends with OK. With an empty password
// both the use and the check flags are 0, so the dialog is told that there is nothing to compare.
// The entry is compared through DeckPasswordMatches with its last argument true, whereas
// RunDeckPasswordPrompt lets the prompt choose that value.
bool AskDeckPassword(CQVApp& app, const std::string& heading, const std::string& text, const std::string& password)
{
    CPasswordDlg dialog(QApplication::activeWindow());
    dialog.m_hooks.MessageBox = [&app](const std::string& text) { app.m_uiHooks.MessageBoxCaptioned(text, "Error"); };
    dialog.m_strWarningLine = heading;
    dialog.m_strText1 = text;
    dialog.m_strText2 = "\n";
    dialog.m_strConfiguredPassword = password;
    dialog.m_bUsePassword = dialog.m_bCheckPassword = password.empty() ? 0 : 1;
    // Checking only: the operator may not turn the password off here.
    dialog.m_bShowCheckBox = 0;
    dialog.m_matchesPassword = [password](const std::string& typed) { return DeckPasswordMatches(typed, password, true); };
    // Only the deck's own password opens a locked deck.
    dialog.m_bAcceptExitWord = false;
    return dialog.DoModal() == IDOK;
}

// The protections' toggles: checking, setting or plainly confirming, as the prompt asks.
bool RunDeckPasswordPrompt(CQVApp& app, PASSWORD_PROMPT& prompt)
{
    // The prompt carries both the request and the answer. Its three flags decide whether the
    // dialog checks, sets or simply confirms, and strEntered is filled on OK alone, so a cancelled
    // prompt keeps whatever it held before.
    CPasswordDlg dialog(QApplication::activeWindow());
    dialog.m_hooks.MessageBox = [&app](const std::string& text) { app.m_uiHooks.MessageBoxCaptioned(text, "Error"); };
    dialog.m_strWarningLine = prompt.strTitle;
    dialog.m_strText1 = prompt.strMessage;
    dialog.m_strText2 = prompt.strQuestion;
    dialog.m_bShowCheckBox = prompt.bShowCheckBox ? 1 : 0;
    dialog.m_bUsePassword = prompt.bUsePassword ? 1 : 0;
    dialog.m_bCheckPassword = prompt.bCheckPassword ? 1 : 0;
    // The prompt is captured by reference, which is fine because the dialog is modal and ends
    // before this function returns. The stored password and the case rule are read at the moment
    // of comparison.
    dialog.m_matchesPassword = [&prompt](const std::string& typed) {
        return DeckPasswordMatches(typed, prompt.strStored, prompt.bFoldCase);
    };
    dialog.m_bAcceptExitWord = false;
    const bool bOk = dialog.DoModal() == IDOK;
    if (bOk)
        prompt.strEntered = dialog.m_strEnteredPassword;
    return bOk;
}

// A modal box over the active window; true when the user presses the first of its two buttons.
bool AskTwoButtons(QMessageBox::Icon icon, const std::string& text, const std::string& caption,
                   QMessageBox::StandardButton accept, QMessageBox::StandardButton refuse,
                   QMessageBox::StandardButton defaultButton)
{
    // The box offers exactly the two buttons passed in. Anything but the accepting button,
    // including closing the box with Escape, makes the comparison below false, so callers may
    // treat false as a refusal.
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), accept | refuse,
                    QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    return box.exec() == accept;
}

// A warning with OK and Cancel, Cancel the default; true for OK.
bool AskOkDefaultCancel(const std::string& text, const std::string& caption)
{
    return AskTwoButtons(QMessageBox::Warning, text, caption, QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Cancel);
}

// The audio trace of every device: switched off at once; switched on only after the warning.
void ToggleAudioTrace(CQVApp& app)
{
    // Turning the trace off needs no question because it stops the disk use. Turning it on needs
    // an explicit OK; Cancel is the default button, so pressing Enter by habit leaves the trace
    // off.
    if (app.m_audioTrace.IsOn())
        app.m_audioTrace.SetOn(false);
    else if (AskOkDefaultCancel(kAudioTraceWarning, "Enabling Audio Logging"))
        app.m_audioTrace.SetOn(true);
}

// Warning form of the yes/no question, where Enter means No. The deck also has AskYesNoQuestion in
// DeckHooks, which uses the question icon and defaults to Yes; choose between them by which answer
// does less harm when given by accident.
bool AskYesNoDefaultNo(const std::string& text, const std::string& caption)
{
    return AskTwoButtons(QMessageBox::Warning, text, caption, QMessageBox::Yes, QMessageBox::No, QMessageBox::No);
}

// The deck's save dialogs: the program's own file dialog, so that it looks the same everywhere.
bool RunDeckSaveFileDialog(DECK_SAVE_FILE_DIALOG& request)
{
    // "Name (*.ext)|*.ext|...||" as Qt writes it: "Name (*.ext);;...".
    QStringList filters;
    // Filter parts come in pairs of name and pattern, and SkipEmptyParts drops the closing bars.
    // "Text (*.txt)|*.txt|All (*.*)|*.*||" becomes four parts, and the loop keeps parts 0 and 2,
    // whose names already hold the pattern Qt reads. An empty name in the middle would shift the
    // pairs, so each name must have text.
    const QStringList parts = QString::fromStdString(request.strFilter).split('|', Qt::SkipEmptyParts);
    for (qsizetype n = 0; n < parts.size(); n += 2)
        filters << parts[n];
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.strTitle),
                       QString::fromStdString(FileDialogFolder(request.strFolder)));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The option is a negative one, hence the inversion: a request that wants the overwrite prompt
    // must leave DontConfirmOverwrite off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.bOverwritePrompt);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // Qt adds the default suffix to a typed name that has none. Without an extension in the
    // request, the name is returned as typed.
    if (!request.strDefaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.strDefaultExtension));
    dialog.selectFile(QString::fromStdString(request.strName));
    // Cancel leaves request.strPath untouched, so the caller must look at the result before using
    // the path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.strPath = dialog.selectedFiles().first().toStdString();
    return true;
}

// The audio trace switch and the windows the Setup menu shows for every deck alike; false for
// other commands.
bool RunStatusWindow(CQVApp& app, int nId)
{
    // Returns true for each id it knows, whether or not a window was accepted. OnHostCommand and
    // OnCommand both call it, so a new status window added here also needs its id in their
    // conditions.
    switch (nId)
    {
    case kMediaLog:
        // Without m_bAudioLog the command is swallowed silently. The menu does not offer it in
        // that state either, since OnHostCommand tests the same flag.
        if (app.m_bAudioLog)
            ToggleAudioTrace(app);
        return true;
    case kMacroButtonWindow: app.ShowMacroWindow(); return true;
    case kLogStatus:
    {
        CLogStatusDlg dialog(app.m_iniCache, app.m_uiHooks, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return true;
        // The open decks log as the saved settings say from now on.
        for (int nDeck = 0; nDeck < CQVApp::kDeckSlots; ++nDeck)
            if (CMallowbyDeckView* pView = GetDeckView(app, nDeck))
                pView->Deck().Playlist().SetupConfirmationLog(nDeck);
        return true;
    }
    case kAudioSearch:
    {
        CAudioSearchDlg dialog(QApplication::activeWindow());
        dialog.DoModal();
        return true;
    }
    default: return false;
    }
}

// Milliseconds since midnight by the program's clock, with a resolution of whole seconds. At
// 13:05:30 this is (13 * 60 + 5) * 60 + 30 = 47130 seconds, so 47130000. The seconds fit an int,
// and the LL factor makes the last multiplication 64-bit.
int64_t NowMsOfDay(CQVApp& app)
{
    const CTime now = app.m_clock.Now();
    return ((now.GetHour() * 60 + now.GetMinute()) * 60 + now.GetSecond()) * 1000LL;
}

// Builds the set of functions through which a deck reaches the program, so that the deck itself
// needs no knowledge of windows or of CQVApp. Most of the lambdas hold app by reference, so the
// application object must outlive each deck that has these hooks. MakeDeckHooks adds the two that
// also need the view. Deck numbers passed to the hooks here are zero-based.
DECK_HOOKS DeckHooks(CQVApp& app)
{
    DECK_HOOKS hooks;
    // The time budget of a tick counts the program's own tick, which tests step.
    hooks.Counter = [&app] { return static_cast<int64_t>(app.GetTickCount64()); };
    // Ticks of GetTickCount64 are milliseconds, so 1000 of them make a second. This value has to
    // change together with Counter if another clock is ever used.
    hooks.nCounterFrequency = 1000;
    hooks.IsStartupDone = [&app] { return app.m_bStartupComplete; };
    hooks.IsAppClosing = [&app] { return app.m_bExitInProgress; };
    hooks.WriteTrace = [&app](const std::string& text) { app.WriteTraceLog(text + "\n"); };
    hooks.IsVideoMode = [&app] { return app.m_bTVMode != 0; };
    // False covers both a closed deck and an open one that is stopped, and name is left alone in
    // either case.
    hooks.GetRunningPlaylistName = [&app](int nDeck, std::string& name) {
        CMallowbyDeckView* pView = GetDeckView(app, nDeck);
        if (!pView || !pView->Deck().IsRunning())
            return false;
        name = pView->Deck().Playlist().m_strName;
        return true;
    };
    hooks.AskYesNo = AskYesNoDefaultNo;
    hooks.AskYesNoQuestion = [](const std::string& text, const std::string& caption) {
        return AskTwoButtons(QMessageBox::Question, text, caption, QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes);
    };
    hooks.AskPassword = [&app](const std::string& heading, const std::string& text, const std::string& password) {
        return AskDeckPassword(app, heading, text, password);
    };
    hooks.RunPasswordPrompt = [&app](PASSWORD_PROMPT& prompt) { return RunDeckPasswordPrompt(app, prompt); };
    hooks.GetWarnOnExit = [&app] { return app.m_bWarnOnExit; };
    hooks.SetWarnOnExit = [&app](bool bWarn) { app.m_bWarnOnExit = bWarn; };
    hooks.SaveFileDialog = [](const std::string& title, const std::string& filter, std::string& path) {
        // "Name (*.ext)|*.ext|...||" as Qt writes it: "Name (*.ext);;...".
        QString qtFilter;
        // The same pairing of names and patterns as in RunDeckSaveFileDialog, but joined into one
        // string because getSaveFileName takes its filters that way. "Text (*.txt)|*.txt|All
        // (*.*)|*.*||" becomes "Text (*.txt);;All (*.*)".
        const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
        for (qsizetype n = 0; n < parts.size(); n += 2)
            qtFilter += (qtFilter.isEmpty() ? "" : ";;") + parts[n];
        const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                            QString::fromStdString(path), qtFilter);
        // Qt returns an empty string on Cancel. The path parameter supplies the starting name and
        // receives the answer, so it must not be overwritten here.
        if (chosen.isEmpty())
            return false;
        path = chosen.toStdString();
        return true;
    };
    hooks.AskStartBeforeEnd = [&app](int nLengthSeconds, int64_t n64EndTimeMs, int& nSeconds) {
        CStartBeforeEndDlg dialog(&app.m_iniCache, nLengthSeconds, n64EndTimeMs, app.m_bTVMode != 0);
        // The hooks are copied so that the help function set on the next line applies to this
        // dialog alone. Assigning to app.m_uiHooks directly would change it for the whole program.
        // The other dialogs below follow the same pattern.
        CUiHooks uiHooks = app.m_uiHooks;
        uiHooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
        CStartBeforeEndDlgWindow window(dialog, uiHooks, [&app] { return NowMsOfDay(app); },
                                        QApplication::activeWindow());
        if (window.exec() != QDialog::Accepted)
            return false;
        nSeconds = dialog.m_nResultSeconds;
        return true;
    };
    // The running order the newsroom link received last: its items' media paths.
    hooks.GetRundown = [&app](uint64_t& nReceivedTick, std::vector<std::string>& mediaPaths) {
        // The tick tells the deck when the running order arrived, and 0 stands for none received,
        // which the return value reports. The paths are filled in either case, so a caller should
        // test the result first. RequestMosPlaylist on the deck notes its own time before asking,
        // which makes an older running order recognisable.
        nReceivedTick = app.m_nPlaceHoldersTick;
        mediaPaths.clear();
        // A NewsMaker item keeps the rest of its start tag before the path.
        const bool bNewsMaker = app.m_nMosProvider == kMosProviderNewsMaker;
        for (const auto& pItem : app.m_placeHolders)
            mediaPaths.push_back(bNewsMaker ? NewsMakerMediaPath(pItem->Media) : pItem->Media);
        return nReceivedTick != 0;
    };
    // The deck chooses the port and speed; parity, stop bits and the final 8 are fixed for every
    // deck. The port is opened as shared.
    hooks.OpenSerialPort = [&app](int nPort, int nBaud) {
        return app.m_comPorts.OpenShared(nPort, nBaud, kParityNone, kOneStopBit, 8);
    };
    hooks.PreConnect = [&app](const std::string& address, int nPort) { app.GetTcpConnection(address, nPort, true, true); };
    hooks.ActivityLogFolder = [&app] { return app.m_strLogsPath; };
    hooks.UserName = [&app] { return app.m_strUserName; };
    hooks.UserFolder = [&app] { return std::string(app.m_stationConfig.szUserFolder); };
    // The main window shows this text after its title and the newest instant message.
    hooks.GetTitleBarText = [&app] { return app.m_strTitleBarText; };
    hooks.SetTitleBarText = [&app](const std::string& text) { app.m_strTitleBarText = text; };
    hooks.LoadCategoryNames = [&app] { return app.LoadCategoryNames(); };
    hooks.IsMulticolumnAudioInfo = [&app] { return app.m_bMulticolumnAudioInfo; };
    // Visits the open decks in slot order, the calling deck included. Empty slots are skipped, so
    // the visitor gets a valid reference each time.
    hooks.ForEachDeck = [&app](const std::function<void(CMallowbyView&)>& visit) {
        for (int nDeck = 0; nDeck < CQVApp::kDeckSlots; ++nDeck)
            if (CMallowbyDeckView* pView = GetDeckView(app, nDeck))
                visit(pView->Deck());
    };
    hooks.SetClipboardBlock = PutDeckBlockOnClipboard;
    hooks.GetClipboardBlock = GetDeckBlockFromClipboard;
    hooks.RunPasteDialog = [&app](CMallowbyPasteDlg& dialog) {
        CUiHooks uiHooks = app.m_uiHooks;
        uiHooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
        CMallowbyPasteDlgWindow window(dialog, uiHooks, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    };
    hooks.ShowFile = [&app](const std::string& path) {
        CDisplayFileDlg dialog(QApplication::activeWindow());
        dialog.SetUiHooks(app.m_uiHooks);
        dialog.m_strPath = path;
        dialog.DoModal();
    };
    // The act-as-skip table and the live-read characters per line are the program's; the decks'
    // dialogs change them for the run of the program.
    hooks.pCommandsToSkip = &app.m_bSkipCommand;
    hooks.GetCharactersPerLine = [&app] { return app.m_nTextDisplayCharactersPerLine; };
    hooks.SetCharactersPerLine = [&app](int nChars) { app.m_nTextDisplayCharactersPerLine = nChars; };
    hooks.CustomCommandName = [&app](int nEntry) {
        // Entries outside the table give an empty name instead of an out-of-range access, so
        // callers may pass a number read from a playlist line without checking it first.
        return nEntry >= 0 && nEntry < kCustomCommands ? app.m_customCommands[static_cast<size_t>(nEntry)].strName
                                                       : std::string();
    };
    hooks.RunSaveFileDialog = RunDeckSaveFileDialog;
    hooks.ChooseAudioFile = [&app](DECK_AUDIO_FILE_CHOICE& choice) {
        // Without a file selector in the program the choice fails just as if the user had
        // cancelled, and the deck keeps its present file.
        if (!app.m_programHooks.SelectFile)
            return false;
        FILE_CHOICE_REQUEST request;
        request.strPrompt = choice.strPrompt;
        request.strSettingsName = choice.strSettingsName;
        request.strHelpTopic = choice.strSettingsName;
        request.strFileTypes = choice.strExtensions;
        request.strFolder = choice.strFolder;
        request.strMask = choice.strName;
        if (!app.m_programHooks.SelectFile(request))
            return false;
        // Folder and name are copied back on success alone. The name went in as the mask and comes
        // out as strFile, so the two request fields must not be mixed up.
        choice.strFolder = request.strFolder;
        choice.strName = request.strFile;
        return true;
    };
    hooks.RunUserPlaylistDialog = [&app](CUserPlaylistSelectionDlg& dialog) {
        CUiHooks uiHooks = app.m_uiHooks;
        uiHooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
        CUserPlaylistSelectionDlgWindow window(dialog, uiHooks, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    };
    hooks.RunOverwriteWarning = [&app](CWarnIfOverwritingPlaylistName& dialog) {
        CUiHooks uiHooks = app.m_uiHooks;
        CWarnIfOverwritingPlaylistNameWindow window(dialog, uiHooks, QApplication::activeWindow());
        // Passes on the dialog's own result code, not a plain yes or no as the neighbouring hooks
        // do. The deck has to compare it with the codes of that dialog.
        return window.exec();
    };
    hooks.AskYesNoCancel = [](const std::string& text, const std::string& caption) {
        QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
        const int nButton = box.exec();
        // Any result other than Yes or No counts as Cancel, so closing the box never passes for an
        // answer.
        return nButton == QMessageBox::Yes ? kAnswerYes : nButton == QMessageBox::No ? kAnswerNo : kAnswerCancel;
    };
    hooks.AskOkCancel = AskOkDefaultCancel;
    hooks.DefaultPlayFolder = [&app] { return app.m_strDefaultPlayPath; };
    // The line range goes into the dialog and comes back changed on OK. The print-skips choice
    // comes back only: whatever the caller put in bPrintSkips is not shown in the dialog.
    hooks.RunPrintRangeDialog = [&app](int& nStart, int& nEnd, bool& bPrintSkips) {
        CAutomateSelectPrintLinesDlg dialog(QApplication::activeWindow());
        dialog.m_hooks = app.m_uiHooks;
        dialog.m_nStartLine = nStart;
        dialog.m_nEndLine = nEnd;
        if (dialog.DoModal() != IDOK)
            return false;
        nStart = dialog.m_nStartLine;
        nEnd = dialog.m_nEndLine;
        bPrintSkips = dialog.m_bPrintSkips;
        return true;
    };
    // Unlike the print range dialog, this one also starts from the caller's choice about skips.
    // All three values stay as they were on Cancel.
    hooks.RunLineSelectionDialog = [](int& nFirst, int& nLast, bool& bIncludeSkips) {
        CAutomationLineSelectionDlg dialog(QApplication::activeWindow());
        dialog.m_nFirstLine = nFirst;
        dialog.m_nLastLine = nLast;
        dialog.m_bIncludeSkips = bIncludeSkips;
        if (dialog.DoModal() != IDOK)
            return false;
        nFirst = dialog.m_nFirstLine;
        nLast = dialog.m_nLastLine;
        bIncludeSkips = dialog.m_bIncludeSkips;
        return true;
    };
    // The section name selects where in the ini the dialog finds its settings, so different uses
    // can keep separate choices. The parts are written on OK alone.
    hooks.ChooseLineParts = [&app](const std::string& section, LINE_PARTS& parts) {
        CCommandPartsToIncludeDlg dialog(&app.m_iniCache, QApplication::activeWindow());
        dialog.m_strSection = section;
        if (dialog.DoModal() != IDOK)
            return false;
        parts = dialog.Parts();
        return true;
    };
    hooks.PrintLines = [](const std::vector<std::string>& lines) {
        CTextReportPrinter printer;
        return PrintDeckLines(printer, lines);
    };
    hooks.ShellOpen = [&app](const std::string& path) {
        if (app.m_shellHooks.ShellOpen)
            app.m_shellHooks.ShellOpen(path, {});
    };
    // The address of the hook is handed over and not a copy of the function, so a deck also sees a
    // function that is assigned after the deck was opened. The deck must test it for being empty
    // before calling it.
    hooks.pShowLiveAssist = &app.m_programHooks.ShowLiveAssistConsole;
    hooks.pRunMacroCommand = &app.m_programHooks.ExecuteMacroCommand;
    // The log the now-playing writer appends to; empty while the deck's confirmation logging is
    // switched off.
    hooks.ConfirmationLogPath = [&app](int nDeck, const CTime& day) {
        // Hooks count decks from 0 while the confirmation settings count from 1: index 2 reads the
        // settings of deck 3. DeckConfirmationSettings then subtracts 1 again to find the open
        // view and its live logging switch.
        const CONFIRMATION_LOG_SETTINGS settings = DeckConfirmationSettings(app, nDeck + 1);
        // A closed deck gives an empty path as well, even when its stored settings ask for
        // logging.
        if (!GetDeckView(app, nDeck) || !settings.bConfirm)
            return std::string();
        return DeckConfirmationLogName(app.m_stationConfig.szUserFolder, nDeck + 1, settings, settings.strPlaylistName,
                                       app.m_bAllDecksConfirmLog, day);
    };
    hooks.EditAudioInfo = [](const std::string& path) {
        CWavelogEditorDlg editor(QApplication::activeWindow(), path);
        editor.m_nMode = CWavelogEditor::kModeEdit;
        return editor.DoModal() == IDOK;
    };
    hooks.EditImportLogInfo = [](CPlaylistCommand& line) {
        // The cast picks out play lines; for any other kind of line there is nothing to edit and
        // the call does nothing.
        if (auto* pPlayWave = dynamic_cast<CCommandPlayWave*>(&line))
            pPlayWave->EditLogLineInfo();
    };
    // Schedule Music is the log import's third kind, for the date the deck asks.
    hooks.ScheduleMusic = [&app](CMallowbyView& deck, int nYear, int nMonth, int nDay) {
        if (IDeckLogImport* pImport = app.m_pAutomationServices ? app.m_pAutomationServices->pLogImport : nullptr)
            pImport->RunLogImport(deck, {IDeckLogImport::kScheduleMusic, "", nYear, nMonth, nDay, "", ""});
    };
    hooks.DeckName = [&app](int nDeck) {
        // The index is checked against the list before the entry is read, and an unset name counts
        // as missing. Either way the deck gets its default name, so the caller always has
        // something to show.
        const bool bNamed = nDeck >= 0 && nDeck < static_cast<int>(app.m_deckNames.size()) &&
                            !app.m_deckNames[static_cast<size_t>(nDeck)].empty();
        return bNamed ? app.m_deckNames[static_cast<size_t>(nDeck)] : DefaultDeckName(nDeck);
    };
    return hooks;
}

// The deck selector of the Automate command: the deck picked, or -1. The deck picked last is
// offered first next time.
int ChooseDeck(CQVApp& app)
{
    // The selector asks this function for the state of each deck it lists. It reads the live deck
    // on every call, so the list follows decks that start, stop, open or close while the dialog is
    // up. For a closed slot the structure is returned with its defaults.
    CAutomateSelector selector(app.m_strSysdatPath, app.m_nMaxAutomates, app.m_nLastSelectedDeck, [&app](int nDeck) {
        SELECTOR_DECK deck;
        if (CMallowbyDeckView* pView = GetDeckView(app, nDeck))
        {
            CMallowbyView& view = pView->Deck();
            CPlaylist& playlist = view.Playlist();
            deck.bOpen = true;
            deck.bRunning = view.IsRunning();
            deck.strPlaylist = playlist.m_strName;
            deck.audioCards = view.m_nAudioDevices;
            // A stopped deck shows the line the operator has selected.
            const int nSelected = deck.bRunning ? -1 : pView->Window().GetFirstSelectedRow();
            deck.nLine = (nSelected >= 0 ? nSelected : playlist.m_nCurrentCommand) + 1;
            if (CPlaylistCommand* pLine = playlist.GetLine(playlist.m_nCurrentCommand))
            {
                pLine->GetName(deck.strCommand);
                if (deck.bRunning)
                    pLine->GetStatusText(playlist.m_nCurrentCommand, deck.strStatus);
            }
            // The start time comes from the playlist and the present time from the program's
            // clock. If the clock is set back during play the difference turns negative, and the
            // maximum keeps the display at 0.
            if (deck.bRunning)
                deck.nRunningSeconds = std::max<int64_t>(0, app.m_clock.Now().GetTime() - playlist.m_StartTime.GetTime());
        }
        return deck;
    });
    // Gives an empty string for a deck without a name, unlike the DeckName hook, which puts in the
    // default name. The dialog therefore learns that no name was set.
    const auto deckName = [&app](int nDeck) {
        return nDeck >= 0 && nDeck < static_cast<int>(app.m_deckNames.size()) ? app.m_deckNames[static_cast<size_t>(nDeck)]
                                                                              : std::string();
    };
    CUiHooks uiHooks = app.m_uiHooks;
    uiHooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
    CAutomateSelectorDlg dialog(selector, deckName, app.m_bTVMode != 0, uiHooks, &app.m_iniCache,
                                QApplication::activeWindow());
    // For a closed deck this just opens it and returns no name; the load dialog does not appear on
    // that call. For an open deck it returns the playlist name after the load dialog, which is the
    // name the deck then holds, whatever the user did in that dialog.
    dialog.SetLoadFromFile([&app](int nDeck) -> std::optional<std::string> {
        CMallowbyDeckView* pView = GetDeckView(app, nDeck);
        if (!pView)
        {
            app.OpenAutomationDeck(nDeck);
            return std::nullopt;
        }
        pView->Deck().LoadPlaylistWithDialog();
        return pView->Deck().Playlist().m_strName;
    });
    // Start opens a closed deck first, but Stop never does, since there is nothing to stop. The
    // view is looked up again afterwards because opening may have created it, and a deck that
    // could not be opened is passed over.
    dialog.SetStartStop([&app](int nDeck, bool bStart) {
        if (bStart && !GetDeckView(app, nDeck))
            app.OpenAutomationDeck(nDeck);
        if (CMallowbyDeckView* pView = GetDeckView(app, nDeck))
            bStart ? pView->Deck().OnStart(kByDeckSelectorStart) : pView->Deck().OnStop(kByDeckSelectorStop);
    });
    // Cancel returns before the remembered deck is updated, so the next call offers the same deck
    // as this one did.
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    app.m_nLastSelectedDeck = selector.RememberedDeck();
    return app.m_nLastSelectedDeck;
}
} // namespace

void CMallowbyFrame::PreCreateWindow()
{
    // File and section must be set before the window is created. CloseDeck later saves the
    // placement through the same frame, so changing either name makes the stored placements
    // unreachable.
    SetIniFileName(m_app.m_strSecondIni);
    SetIniSection(kFrameSection);
    SetKind(false);
}

void CMallowbyFrame::CloseDeck()
{
    // The placement is read from the live window and must therefore be saved before CloseAnyway. A
    // frame that was never created has no placement, and saving one would overwrite the good entry
    // in the ini.
    if (IsCreated())
        SaveWindowPlacement(TakeWindowPlacement());
    CloseAnyway();
}

// Builds a deck in a fixed order: connect the automation services, create the deck, load its
// settings, create its window, then give the window its menus and callbacks. The window holds a
// reference to the deck, and the deck's hooks point back to this view, so the destructor has to
// take things down in the opposite order.
CMallowbyDeckView::CMallowbyDeckView(CQVApp& app) : m_app(app)
{
    // The services pointer is dereferenced a few lines further on, so whatever supplies it must
    // have run by then. The hook is called for each deck that opens and not just for the first.
    if (app.m_programHooks.ConnectAutomation)
        app.m_programHooks.ConnectAutomation(app);
    // The view is made by a registered factory that takes no deck number, so the number arrives
    // through m_nDeckToOpen, which must be set before the frame and view are created. Values
    // outside the slots are clamped: -1 opens deck index 0, and a number too high opens the last
    // one.
    const int nDeck = std::clamp<int>(app.m_nDeckToOpen, 0, CQVApp::kDeckSlots - 1);
    m_pDeck = std::make_unique<CMallowbyView>(*app.m_pAutomationServices, MakeDeckHooks(), nDeck);
    m_pDeck->m_bColumnOverflow = app.m_bColumnDisplayOverflowsIntoEmptyColumns;
    // The settings first: the window applies the stored column widths and grid lines.
    m_pDeck->Create();
    m_pWindow = new CMallowbyViewWindow(*m_pDeck, [&app] { return app.GetTickCount64(); }, this);
    // The deck's title is the frame's.
    connect(m_pWindow, &QWidget::windowTitleChanged, this, [this](const QString& title) { SetFrameTitle(title); });
    ++app.m_nAutomates; // start-up counts the decks that opened
    // The menu asks and acts through one callback: bRun false asks whether to offer a command, and
    // true carries it out. Commands that need the application thus reach OnHostCommand from the
    // window.
    m_pWindow->BuildMenus(app.m_bTVMode != 0, app.m_bAutomationOnlyMode != 0,
                          [this](int nId, bool bRun) { return OnHostCommand(nId, bRun); });
    // The bulk dialogs may be absent. Their hooks are a copy of the program's, so the help
    // function can be replaced without touching app.m_uiHooks.
    if (DeckBulkDialogWindows* pDialogs = m_pWindow->BulkDialogs())
    {
        pDialogs->m_hooks = app.m_uiHooks;
        pDialogs->m_hooks.ShowHelpTopic = [&app](const std::string& topic) { app.ShowHelpTopic(topic); };
    }
    // Finds a check mark in three places in turn. The test on bChecked asks whether there is an
    // answer, not whether it is true: a known switch that is off returns false here and does not
    // fall through to DeckSetupCheck.
    m_pWindow->SetHostCheck([&app](int nId) -> std::optional<bool> {
        if (nId == kDontResetEditCursor)
            return app.m_bDontResetEditCursorToStopPosition;
        if (const std::optional<bool> bChecked = ViewOptionCheck(app, nId))
            return bChecked;
        return DeckSetupCheck(app, nId);
    });
    // Tells the window whether a drop comes from a media log drag. The mark is used up by the
    // first successful question, so a second one for the same drag gets false. When dropping on
    // decks is not allowed the mark is left as it is.
    m_pWindow->SetDropMark([&app] {
        if (!app.m_bAllowDragDropToAutomationDecks || !app.m_bMediaLogDragInProgress)
            return false;
        app.m_bMediaLogDragInProgress = false;
        return true;
    });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pWindow);
    // The main frame starts the timers of the deck windows on its next tick.
    app.m_bDeckTimerRequest = 1;
}

// The common hooks plus two that need this view as their target. It runs while the deck is still
// being constructed, so the lambdas may look at m_pDeck when they are called, not here.
DECK_HOOKS CMallowbyDeckView::MakeDeckHooks()
{
    DECK_HOOKS hooks = DeckHooks(m_app);
    // Posted to this view, so a job still waiting when the deck closes is dropped with it.
    hooks.RunAfterTick = [this](std::function<void()> job) { QTimer::singleShot(0, this, std::move(job)); };
    // Called on a device's own thread: only a queued call to this view is safe there.
    hooks.WakeAudio = [this] {
        // Runs the drain on the thread of this view. Using the view as context means Qt drops a
        // waiting call once the view is destroyed, and the test of m_pDeck covers a call that
        // arrives while no deck exists.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_pDeck)
                    m_pDeck->DrainAudioMessages();
            },
            Qt::QueuedConnection);
    };
    return hooks;
}

// Closes the deck in an order that matters: held log entries go out first, then the title text,
// which needs the deck's own flag, then the window. The deck object goes last, when the members
// are destroyed after this body. Left to Qt, the child window would be deleted later still, while
// holding a reference to a deck already gone.
CMallowbyDeckView::~CMallowbyDeckView()
{
    // As-run entries held for the line at work go out while the deck can name its log.
    try
    {
        if (m_pDeck)
            m_pDeck->Playlist().FinishPlayState();
    }
    catch (...)
    {
        // A closing deck loses an entry rather than the program.
    }
    ReleaseTitleBarText();
    // The window goes before the deck it shows.
    delete m_pWindow;
    m_pWindow = nullptr;
}

// Answers the menu with bRun false and carries the command out with bRun true. Each handler is
// tried in turn and says whether the id was its own; what remains goes to OnCommand and from there
// to the window. OnCommand calls back here for the status windows with bRun false alone, so the
// two cannot call each other without end.
bool CMallowbyDeckView::OnHostCommand(int nId, bool bRun)
{
    CQVApp& app = m_app;
    // The setup commands see each id first, in both modes. When asked and not offering the
    // command, the function returns false and the question goes on to the list below.
    if (OnDeckSetupCommand(app, *this, nId, bRun))
        return true;
    const int nDeckShown = DeckOfShowCommand(nId);
    const bool bProgram = std::find(std::begin(kProgramCommands), std::end(kProgramCommands), nId) !=
                          std::end(kProgramCommands);
    const bool bApplication = std::find(std::begin(kApplicationCommands), std::end(kApplicationCommands), nId) !=
                              std::end(kApplicationCommands);
    if (!bRun)
    {
        // A program the user may not open is offered as on the main menu: not at all.
        if (CMD_UI_STATE state; bProgram && app.OnUpdateCommand(nId, state))
            return state.bEnabled;
        // This list must be kept in step with the handlers below. A command that is handled there
        // but missing here is reported as not offered, and an id listed without a handler ends up
        // in OnCommand. A program command for which the application gives no state is offered
        // through bProgram.
        return nId == ID_FILE_CLOSE || nId == kDontResetEditCursor || nId == kDisplayChannelStates ||
               nId == kHideAudioPaths || nId == kHideLogicParameters || nId == kMulticolumnAudioInfo ||
               nId == kDjView || nId == kShowAllColumns ||
               nId == ID_GET_MOS_PLAYLIST ||
               nId == ID_HELP_TOPICS || nId == ID_APP_ABOUT ||
               nId == ID_SORRENDO_SETUP ||
               nId == ID_AUTOFILL_SETUP || nId == ID_CHECK_FILL_ROTATIONS || nId == ID_SCHEDULE_MUSIC_SETUP ||
               nDeckShown >= 0 || bProgram ||
               bApplication || nId == kMacroButtonWindow || nId == kLogStatus || nId == kAudioSearch ||
               // The audio trace needs a full path to write to.
               (nId == kMediaLog && app.m_bAudioLog);
    }
    if (nDeckShown >= 0)
    {
        app.OpenAutomationDeck(nDeckShown);
        return true;
    }
    if (RunViewOption(app, *m_pDeck, *m_pWindow, nId))
        return true;
    if (nId == kDisplayChannelStates)
    {
        ShowChannelDisplay(app);
        return true;
    }
    if (RunStatusWindow(app, nId))
        return true;
    if (nId == kDontResetEditCursor)
    {
        // One choice for every deck, read by each when it stops.
        app.m_bDontResetEditCursorToStopPosition = !app.m_bDontResetEditCursorToStopPosition;
        // The choice is stored in the ini at once, and the loop below then copies it into each
        // open deck, since a deck keeps its own flag. Without the loop, decks already open would
        // go on with the old choice.
        app.m_iniCache.PutBool("Automation", "Dont Reset Edit Cursor To Stop Position",
                               app.m_bDontResetEditCursorToStopPosition);
        for (int nDeck = 0; nDeck < CQVApp::kDeckSlots; ++nDeck)
            if (CMallowbyDeckView* pView = GetDeckView(app, nDeck))
                pView->Deck().m_bDontResetEditCursorToStopPosition = app.m_bDontResetEditCursorToStopPosition;
        return true;
    }
    // These belong to the application, whose result is passed on, so a command it declines is
    // reported as not handled.
    if (bProgram || bApplication || nId == ID_APP_ABOUT)
        return app.OnCommand(nId);
    if (nId == ID_HELP_TOPICS)
    {
        app.ShowHelpTopic("Mallowby");
        return true;
    }
    if (nId == ID_SORRENDO_SETUP)
    {
        RunSorrendoSetup(app, *m_pDeck, this);
        return true;
    }
    if (nId == ID_GET_MOS_PLAYLIST)
    {
        GetMosPlaylist();
        return true;
    }
    if (nId == ID_AUTOFILL_SETUP)
    {
        RunAutoFillSetup(app, m_pDeck.get(), this);
        return true;
    }
    if (nId == ID_SCHEDULE_MUSIC_SETUP)
    {
        RunScheduleMusicSetup(app, this);
        return true;
    }
    if (nId == ID_CHECK_FILL_ROTATIONS)
    {
        RunCheckFillRotations(app, m_pDeck.get(), this);
        return true;
    }
    return OnCommand(nId);
}

void CMallowbyDeckView::GetMosPlaylist()
{
    CQVApp& app = m_app;
    // The list is requested before the dialog opens, because the choice below is an index into
    // app.m_runDowns.
    app.GetRundownList();
    CSelectRundownDlg dialog(app, app.m_iniCache, app.m_uiHooks, QApplication::activeWindow());
    // The index is checked against the list as it stands after the dialog, since the list may have
    // changed while it was open. Pressing OK with nothing selected ends here too.
    if (dialog.DoModal() != IDOK || dialog.m_nSelected < 0 ||
        dialog.m_nSelected >= static_cast<int>(app.m_runDowns.size()))
        return;
    // The id is copied out of the list, so the request no longer depends on the entry staying
    // where it was.
    const std::string id = app.m_runDowns[static_cast<size_t>(dialog.m_nSelected)]->Id;
    // The request time is noted before the request, so no answer can predate it.
    m_pDeck->RequestMosPlaylist();
    app.RequestMosRunningOrderForDeck(id);
}

// Runs after construction, when the frame exists. The title is set explicitly because
// SetFrameTitle looks for the frame among the parents, and a title change signalled before the
// view had its frame would have found none.
void CMallowbyDeckView::OnInitialUpdate()
{
    // The information columns stay closed unless the multicolumn audio information is on.
    m_pDeck->ApplyColumnWidths(m_app.m_bMulticolumnAudioInfo != 0);
    m_pDeck->ShowInitialState();
    SetFrameTitle(QString::fromStdString(m_pDeck->m_strLastTitle));
}

void CMallowbyDeckView::SetFrameTitle(const QString& title)
{
    // Walks up the parents to the nearest deck frame, because the view need not be a direct child
    // of it. Without a frame above it the title is dropped.
    for (QWidget* pParent = parentWidget(); pParent; pParent = pParent->parentWidget())
        if (auto* pFrame = qobject_cast<CMallowbyFrame*>(pParent))
        {
            pFrame->setWindowTitle(title);
            return;
        }
}

// Called both when a close is asked for and from the destructor, so the text is also cleared when
// the frame goes away by another route. A second call merely clears an empty text. Decks without
// the flag must not clear it, since the text may belong to another deck.
void CMallowbyDeckView::ReleaseTitleBarText()
{
    // Only the deck named for the title writes it; its text goes with it.
    if (m_pDeck && m_pDeck->m_bDisplayAudioInfoInTitle)
        m_app.m_strTitleBarText.clear();
}

// Handles the commands that arrive at the view itself. Close is dealt with here, the status
// windows go to RunStatusWindow, and the rest go to the deck's window. OnHostCommand ends in this
// method, so an id handled here must not be sent back to it with bRun true.
bool CMallowbyDeckView::OnCommand(int nId)
{
    if (nId == ID_FILE_CLOSE)
    {
        ReleaseTitleBarText();
        // The frame is normally the direct parent; otherwise the top-level window is tried.
        // Nothing of this view is used after CloseDeck, as closing the frame can take the view
        // with it.
        if (auto* pFrame = qobject_cast<CMallowbyFrame*>(parentWidget() ? parentWidget() : nullptr))
            pFrame->CloseDeck();
        else if (auto* pOwner = qobject_cast<CMallowbyFrame*>(window()))
            pOwner->CloseDeck();
        return true;
    }
    // The audio trace and the status windows have no deck logic; the audio trace and the audio
    // search have no menu entry either and arrive here only.
    if (nId == kMediaLog || nId == kAudioSearch || nId == kLogStatus || nId == kMacroButtonWindow)
        return OnHostCommand(nId, false) && RunStatusWindow(m_app, nId);
    return m_pWindow->OnCommand(nId);
}

void CMallowbyDeckView::StartTimer()
{
    m_pWindow->StartTimer();
}

// Settings for a deck counted from 1. The ini gives the starting values; for an open deck the
// playlist name and the logging switch are replaced by the live ones. A deck whose ini says yes
// but whose playlist has switched logging off therefore reports no logging.
CONFIRMATION_LOG_SETTINGS DeckConfirmationSettings(CQVApp& app, int nDeck)
{
    CONFIRMATION_LOG_SETTINGS settings = ReadConfirmationLogSettings(app.m_iniCache, nDeck);
    if (CMallowbyDeckView* pView = GetDeckView(app, nDeck - 1))
    {
        const CPlaylist& playlist = pView->Deck().Playlist();
        settings.strPlaylistName = playlist.m_strName;
        // Confirm lines switch the deck's logging after [Confirm] was read.
        settings.bConfirm = playlist.m_bConfirmLog != 0;
    }
    return settings;
}

// Opens the deck when it is closed, so asking for settings can bring up a window. If no view
// results, settings is left untouched and the answer is false. The deck number counts from 1 here.
bool CDeckConfirmationLogSettings::GetConfirmationLogSettings(int32_t nDeck, CONFIRMATION_LOG_SETTINGS& settings)
{
    if (!OpenDeckView(m_app, nDeck - 1))
        return false;
    settings = DeckConfirmationSettings(m_app, nDeck);
    return true;
}

// The one place that turns a slot into a view. It returns null for an index out of range, for an
// empty slot and for a frame that holds some other widget, so callers need a single test. The
// index counts from 0; functions taking a deck number from 1 subtract 1 first, and number 0 then
// safely becomes -1 and gives null.
CMallowbyDeckView* GetDeckView(CQVApp& app, int nDeckIndex)
{
    if (nDeckIndex < 0 || nDeckIndex >= CQVApp::kDeckSlots)
        return nullptr;
    CPersisIniMDIChildWnd* pFrame = app.m_deckFrames[static_cast<size_t>(nDeckIndex)];
    return pFrame ? qobject_cast<CMallowbyDeckView*>(pFrame->widget()) : nullptr;
}

// Plans the writes at once, while the item is current, and queues them later. For an open deck
// they wait until its playlist hands over the play state writer and a state number, which ties
// them to that state. A closed deck has no such state, so its writes are queued directly.
void WriteDeckNowPlaying(CQVApp& app, int nDeck, NOW_PLAYING_ITEM item)
{
    NOW_PLAYING_WRITES writes = app.PlanNowPlayingItem(nDeck, std::move(item));
    if (CMallowbyDeckView* pView = GetDeckView(app, nDeck - 1))
    {
        // The planned writes are moved into the lambda, and it is mutable so that it can move them
        // on. They are empty afterwards, which is why this branch must return and not reach the
        // plain queueing below.
        pView->Deck().Playlist().AfterPlayState(
            [&app, writes = std::move(writes)](const std::shared_ptr<CPlayStateWriter>& pStates, uint64_t nState) mutable {
                app.QueueNowPlaying(std::move(writes), pStates, nState);
            });
        return;
    }
    app.QueueNowPlaying(std::move(writes));
}

// The highest open deck, counted from 1, with 0 for none. It searches from the last slot down, so
// with indexes 0 and 4 open it returns 5.
int LastOpenDeck(CQVApp& app)
{
    for (int nDeckIndex = CQVApp::kDeckSlots - 1; nDeckIndex >= 0; --nDeckIndex)
        if (GetDeckView(app, nDeckIndex))
            return nDeckIndex + 1;
    return 0;
}

// Returns the view of a deck, opening the deck if needed. The second lookup is required because
// opening can fail, so the result may still be null and callers must test it.
CMallowbyDeckView* OpenDeckView(CQVApp& app, int nDeckIndex)
{
    if (CMallowbyDeckView* pView = GetDeckView(app, nDeckIndex))
        return pView;
    app.OpenAutomationDeck(nDeckIndex);
    return GetDeckView(app, nDeckIndex);
}

// Connects the deck windows to the program and has to run before the first deck is opened, since
// frames and views are created by these registered names. The captured app must outlive the
// registrations.
void RegisterAutomationDeckWindows(CQVApp& app)
{
    app.m_programHooks.ChooseDeck = [&app] { return ChooseDeck(app); };
    app.m_pConfirmSettings = std::make_unique<CDeckConfirmationLogSettings>(app);
    CRuntimeClass<CDocument>::Register<CMallowbyDoc>("CMallowbyDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register(
        "CMallowbyFrame", [&app] { return std::unique_ptr<CPersisIniMDIChildWnd>(std::make_unique<CMallowbyFrame>(app)); });
    // The registered name is that of the deck class, but the object made is CMallowbyDeckView, the
    // view that owns a CMallowbyView. Renaming the string would break the lookup by the deck
    // template.
    CRuntimeClass<CView>::Register("CMallowbyView",
                                   [&app] { return std::unique_ptr<CView>(std::make_unique<CMallowbyDeckView>(app)); });
}
