/*
 * Connects the notepad to the rest of the program through a table of replaceable functions:
 * messages, file opening, dialogs, printing and the station's outputs. Default fills the table
 * with lambdas, and Get keeps one shared copy that callers use. The lambdas read the application's
 * hooks when they are called, not when the table is built, so a hook installed later still takes
 * effect. The entries that ask for a text, a font or margins write the caller's variable back only
 * after the dialog was accepted.
 */
#include "news/notepad/ui/NotepadServices.h"

#include "shell/frame/CMainFrame.h"
#include "shell/app/CProgramHooks.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "shell/frame/StationChannels.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/ui/CAudioRetryExternalDlg.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "news/notepad/INotepadStation.h"
#include "news/notepad/NotepadTools.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "platform/PathMap.h"
#include "stationio/CChannel.h"
#include "ui/dialogs/CCopyFilesDlg.h"
#include "ui/dialogs/CPromptInputDlg.h"

#include <QApplication>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include <filesystem>

namespace
{

// ShellOpen's answer when a target that is not a web address does not exist on disk; 0 is its
// other answer.
constexpr int kFileNotFound = 2;

// The main window's channel set and the application's now-playing writer.
class CProgramNotepadStation : public INotepadStation
{
public:
    void SetOutputState(int nOutput, bool bOn) override
    {
        if (CChannel* pChannels = Channels())
            pChannels->SetOutputState(nOutput, bOn);
    }
    void PulseOutput(int nOutput, int nLengthMs) override
    {
        if (CChannel* pChannels = Channels())
            pChannels->PulseOutput(nOutput, nLengthMs, true);
    }
    void WriteNowPlaying(int nNumber, const std::string& path) override
    {
        // The header's holder lives until the function returns, so the raw pointer handed over
        // below stays valid during the call.
        const auto pHeader = theApp.AudioFileHeaderCache().GetHeader(path, 99999999);
        theApp.WriteNowPlaying(nNumber, path, pHeader.get(), "", "", "", "");
    }

private:
    // Looked up afresh for each command, since the main window is not kept here. Null when there
    // is no main window, when it is of another class or when it has no channel set; output
    // commands are then dropped without a message.
    static CChannel* Channels()
    {
        auto* pMain = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        CStationChannels* pSet = pMain ? pMain->GetStationChannels() : nullptr;
        return pSet ? &pSet->Channels() : nullptr;
    }
};

} // namespace

NOTEPAD_SERVICES& NOTEPAD_SERVICES::Get()
{
    // Built on the first call only. The reference leads to this one table, so an entry replaced
    // through it stays replaced for later callers, while Default gives a fresh set.
    static NOTEPAD_SERVICES services = Default();
    return services;
}

NOTEPAD_SERVICES NOTEPAD_SERVICES::Default()
{
    NOTEPAD_SERVICES services;
    services.MessageBox = [](const std::string& text, const std::string& caption) {
        if (theApp.m_uiHooks.MessageBoxCaptioned)
            theApp.m_uiHooks.MessageBoxCaptioned(text, caption);
    };
    services.AskYesNo = [](const std::string& text) {
        // Without a hook the answer is No, so nothing that needs a Yes goes ahead unasked.
        return theApp.m_uiHooks.AskYesNo && theApp.m_uiHooks.AskYesNo(text);
    };
    services.RetryDialog = [](const std::string& path) {
        CAudioRetryExternalDlg dialog(QApplication::activeWindow());
        dialog.m_strFileName = path;
        return dialog.DoModal();
    };
    services.ShellOpen = [](const std::string& target) {
        const QUrl url(QString::fromStdString(target));
        const bool bWeb = url.scheme() == "http" || url.scheme() == "https";
        std::error_code error;
        // The error_code form does not throw; a path that cannot be examined counts as not found.
        if (!bWeb && !std::filesystem::exists(ResolvePath(target), error))
            return kFileNotFound;
        if (theApp.m_shellHooks.ShellOpen)
            theApp.m_shellHooks.ShellOpen(bWeb ? target : ResolvePath(target), {});
        return 0;
    };
    services.RotationEngine = []() -> IPlayRotationEngine* { return &theApp.PlayRotationEngine(); };
    services.Station = []() -> INotepadStation* {
        // One stateless object for the whole run, so the pointer stays valid and the caller must
        // not delete it.
        static CProgramNotepadStation station;
        return &station;
    };
    services.SelectFile = [](FILE_CHOICE_REQUEST& request) {
        return theApp.m_programHooks.SelectFile && theApp.m_programHooks.SelectFile(request);
    };
    services.PromptInput = [](const std::string& caption, const std::string& prompt, std::string& answer) {
        CPromptInputDlg dialog(caption, prompt, answer, QApplication::activeWindow());
        // On Cancel the caller's answer keeps the text it came with.
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
        answer = dialog.m_strText;
        return true;
    };
    services.CopyFiles = [](const std::vector<std::pair<std::string, std::string>>& files) {
        CCopyFilesDlg dialog(nullptr);
        for (const auto& [source, target] : files)
            dialog.AddFile(source, target, nullptr, 0, false);
        dialog.DoModal();
    };
    services.CountTimesUsed = [](const std::string& path) { theApp.IncrementTimesUsed(path); };
    services.RunHyperlinkDialog = [](CNotePadHyperLinkInfoDlg& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };
    services.ChooseNotepad = []() -> CQVNoteView* {
        COpenNotepadsDlg dialog(QApplication::activeWindow());
        // OK without a chosen notepad counts as Cancel. The cast below also gives null when the
        // frame's view is of another class, so callers must expect null.
        if (dialog.exec() != QDialog::Accepted || !dialog.m_pChosen)
            return nullptr;
        return qobject_cast<CQVNoteView*>(ViewOfFrame(dialog.m_pChosen));
    };
    services.ChooseFont = [](QFont& font) {
        bool bOk = false;
        const QFont chosen = QFontDialog::getFont(&bOk, font, QApplication::activeWindow(), QString(),
                                                  QFontDialog::DontUseNativeDialog);
        if (bOk)
            font = chosen;
        return bOk;
    };
    services.PrintDialog = [](QPrinter& printer) {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    };
    services.PageSetup = [](QPrinter& printer, RECT& margins) {
        // Here the margins are thousandths of an inch: 1250 becomes 1.25 inches. They must be on
        // the printer before the dialog is made, so that it opens with them.
        printer.setPageMargins(
            QMarginsF(margins.left / 1000.0, margins.top / 1000.0, margins.right / 1000.0, margins.bottom / 1000.0),
            QPageLayout::Inch);
        QPageSetupDialog dialog(&printer, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QMarginsF chosen = printer.pageLayout().margins(QPageLayout::Inch);
        // Back to thousandths. The cast cuts off decimals, so 0.5 is added to round: 0.7499 inches
        // gives 749.9, then 750.4, and is stored as 750 instead of 749.
        margins = RECT{static_cast<int32_t>(chosen.left() * 1000 + 0.5), static_cast<int32_t>(chosen.top() * 1000 + 0.5),
                       static_cast<int32_t>(chosen.right() * 1000 + 0.5),
                       static_cast<int32_t>(chosen.bottom() * 1000 + 0.5)};
        return true;
    };
    services.RunAndWait = [](const std::string& program, const std::vector<std::string>& arguments) {
        return NotepadTools::RunAndWait(program, arguments);
    };
    return services;
}
