/*
 * Connects the dialog that records a new audio file to the program, for two callers: the
 * RecordNewCut hook and the sales screen's recorder interface. Both build the dialog from the same
 * two bundles, services it can call while it is open and options gathered just before it opens,
 * and read its results only after IDOK. The bundles are made afresh for each dialog, so a changed
 * setting counts from the next one opened. RegisterRecordNewCart must run before either caller can
 * reach the dialog.
 */
#include "recording/ui/RecordNewCartWindows.h"

#include "automation/ui/AutoFillDialogs.h"
#include "shell/app/CProgramHooks.h"
#include "shell/app/CQVApp.h"
#include "shell/services/StationFolderContext.h"
#include "platform/CTime.h"
#include "recording/ui/CAnnouncementLengthDlg.h"
#include "recording/ui/CRecordNewWavDlg.h"
#include "sales/IRecordNewWav.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>

#include <fmt/printf.h>

namespace
{
RECORD_NEW_CART_SERVICES ProgramRecordServices(QWidget* pParent)
{
    CQVApp& app = theApp;
    RECORD_NEW_CART_SERVICES services;
    services.strHomeFolder = app.m_stationConfig.szHomeFolder;
    services.strAudioTemplateName = app.m_strRecordFormatBasedOn;
    services.strUserName = app.m_strUserName;
    services.folderSource = StationFolderContext().source;
    // This is the address of the program's own cache, not a copy, so the cache has to outlive the
    // services.
    services.pHeaderCache = &app.AudioFileHeaderCache();
    services.Now = [] {
        // The clock is read once and then split, so that all six fields belong to the same
        // instant. Separate readings around 10:59:59 could mix the old hour with the new minute
        // and give 10:00:00.
        const CTime now = CTime::GetCurrentTime();
        return NEW_CART_TIME{now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond()};
    };
    // With no hook set, the message is dropped without a sign to the caller.
    services.MessageBox = [](const std::string& text, const std::string& caption) {
        if (theApp.m_uiHooks.MessageBoxCaptioned)
            theApp.m_uiHooks.MessageBoxCaptioned(text, caption);
    };
    // The hook takes no caption, so the caption is ignored here. A hook that is not set counts as
    // the answer No.
    services.AskYesNo = [](const std::string& text, const std::string&) {
        return theApp.m_uiHooks.AskYesNo && theApp.m_uiHooks.AskYesNo(text);
    };
    services.AskAnnouncementLength = [pParent]() -> std::optional<int64_t> {
        // Over the record dialog that asks, so that it cannot open behind it.
        QWidget* pAsking = QApplication::activeModalWidget();
        CAnnouncementLengthDlg dialog(theApp.m_iniCache, pAsking ? pAsking : pParent);
        // Leaving without OK gives no value at all, which the caller can tell apart from a length
        // of 0.
        if (dialog.DoModal() != IDOK)
            return std::nullopt;
        return dialog.m_nLength;
    };
    return services;
}

RECORD_NEW_WAV_OPTIONS ProgramRecordOptions(QWidget* pParent)
{
    CQVApp& app = theApp;
    RECORD_NEW_WAV_OPTIONS options;
    options.statusNames = app.LoadStatusNames();
    options.categoryNames = app.LoadCategoryNames();
    options.strCategory = app.m_strRecordNewWaveCategory;
    options.strStatus = app.m_strRecordNewWaveStatus;
    options.nRadioButton = app.m_nRecordNewWaveRadioButton;
    options.nStopDateIncrement = app.m_nDefaultStopDateIncrement;
    options.bCheckOverwriteBox = app.m_bCheckOverwriteBox;
    options.bAdvancedNavigation = app.m_bAdvancedNavigation;
    // The aliases must be loaded before the loop below, which reads m_cartAliases.
    app.LoadCartAliases(false);
    // Each range gives one line and none is skipped, so a line's position equals the range's
    // position in m_cartAliases. A range "News" from 100 to 199 with "N", 4 digits, "X" and
    // "D:/News/" reads "News: 100-199 N Digits=4 X D:/News/".
    for (const tagASSIGN_CART_ALIAS_STRUCT& range : app.m_cartAliases)
        options.cartAliasLines.push_back(fmt::sprintf("%s: %d-%d %s Digits=%d %s %s", range.strName, range.nStart,
                                                      range.nEnd, range.strPrepend, range.nMinDigits, range.strAppend,
                                                      range.strPath));
    // A negative index is turned down before the lookup, so name and folder then stay as they
    // were.
    options.AssignCart = [](int nIndex, std::string& name, std::string& folder) {
        return nIndex >= 0 && theApp.GetCartAliasFileName(nIndex, ".wav", name, folder);
    };
    options.ChooseFolder = [pParent](const std::string& start) -> std::optional<std::string> {
        // The chooser changes the folder in place, so it gets a copy of the constant start folder.
        std::string folder = start;
        if (!ChooseStationFolder(theApp, folder, pParent))
            return std::nullopt;
        return folder;
    };
    options.ShowHelp = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
    return options;
}

// The sales screen's Record Audio: the same dialog, opened on the screen's remembered folder with
// the name it proposes.
class CSalesRecordNewWav : public IRecordNewWav
{
public:
    // The two numbers are not used. The result is 1 with both output strings filled, or 0 with
    // both left untouched.
    int Run(const std::string& startFolder, int, int, const std::string& proposedName, std::string& chosenFolder,
            std::string& createdPath) override
    {
        QWidget* pParent = theApp.m_pMainWnd;
        CRecordNewWavDlg dialog(ProgramRecordServices(pParent), ProgramRecordOptions(pParent), startFolder, pParent);
        dialog.SetFixedTargetPath(proposedName);
        if (dialog.DoModal() != IDOK)
            return 0;
        chosenFolder = dialog.GetTargetFolder();
        createdPath = dialog.GetNewFilePath();
        return 1;
    }
};
} // namespace

void RegisterRecordNewCart()
{
    // The cut carries data both ways: strFolder is where the dialog starts, and after OK the new
    // file, the alias text and perhaps a new folder are written back. A cancel sets only
    // bCancelled.
    theApp.m_programHooks.RecordNewCut = [](RECORD_NEW_CUT& cut) {
        QWidget* pParent = theApp.m_pMainWnd;
        CRecordNewWavDlg dialog(ProgramRecordServices(pParent), ProgramRecordOptions(pParent), cut.strFolder, pParent);
        if (dialog.DoModal() != IDOK)
        {
            cut.bCancelled = true;
            return false;
        }
        cut.strFile = dialog.GetNewFilePath();
        cut.strSecondText = dialog.GetAliasForm();
        // An announcement leaves the remembered record folder where it was.
        if (!dialog.IsAnnouncement())
            cut.strFolder = dialog.GetTargetFolder();
        return true;
    };
    // Only the object's address is stored below, so it is static and stays valid after this
    // function returns.
    static CSalesRecordNewWav salesRecorder;
    theApp.m_salesApp.pRecordNewWav = &salesRecorder;
}
