// Add and Replace of the media log window: the two choosers and the settings they remember; the
// destination, rotation and copy work is CWaveLogAddReplace's.
#include "library/ui/CWaveLogView.h"

#include "shell/app/CQVApp.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "library/IndexFields.h"
#include "library/WaveLogAddReplace.h"
#include "library/ui/CFileSelectDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <fmt/printf.h>

#include <QCoreApplication>
#include <QPointer>

namespace
{
constexpr const char* kSection = "MediaLog";
constexpr const char* kSourceKey = "Add/Replace - Source Path";
constexpr const char* kDestinationKey = "Add/Replace - Destination Path";
constexpr const char* kDeleteKey = "Add/Replace - Delete Source";
constexpr const char* kPreserveKey = "Add/Replace - Preserve Destination Metadata";
constexpr const char* kReviewKey = "Add/Replace - Review Metadata";
// The program's audio types as extension-filter entries (at most three characters each).
constexpr const char* kProgramAudioTypes = "wav|rpl|rot|mp1|mp2|mp3|3gp|ogg";

// The separator stays with the folder, so joining this result to that of NamePart gives back the
// path: "C:\Audio\spot.wav" splits into "C:\Audio\" and "spot.wav". Either kind of slash counts
// and the last one wins. Without a slash the folder is empty and the whole text is the name.
std::string FolderPart(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

std::string NamePart(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// An empty folder stays empty, since adding a backslash to it would turn a bare file name into a
// path from the root.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '\\';
    return folder;
}

// Answers of the source chooser, kept outside the retry loop so that a reopened dialog shows what
// was last entered.
struct ADD_REPLACE_SOURCE
{
    std::string strPath;
    bool bDeleteSource = false;
    bool bPreserve = false;
    bool bReview = false;
};
} // namespace

// Asks for the source, then for the destination, and hands both to CWaveLogAddReplace. Cancel in
// either chooser ends the command before any request is built, but settings stored up to that
// point remain. bAdd selects the prompts, the help topics, the destination filter and whether
// preserving metadata is offered.
void CWaveLogView::AddOrReplace(bool bAdd)
{
    CIniCache& settings = theApp.m_iniCache;
    const std::string defaultFolder = theApp.m_strDefaultPlayPath;
    const std::string filter = theApp.m_bMp3AllowInPlaylist ? kProgramAudioTypes : "wav|mp3|rpl|rot";
    // Both choosers go through here, so a hook that is set replaces both modal dialogs and must
    // answer IDOK to continue.
    auto runChooser = [this](CFileSelectDlg& chooser) {
        return m_hooks.RunChooser ? m_hooks.RunChooser(chooser) : chooser.DoModal();
    };
    auto message = [this](const std::string& text, const std::string& caption) {
        if (m_hooks.ui.MessageBoxCaptioned)
            m_hooks.ui.MessageBoxCaptioned(text, caption);
    };

    // The source, until it exists or the person gives up.
    ADD_REPLACE_SOURCE source;
    source.strPath = settings.GetString(kSection, kSourceKey, defaultFolder, true);
    source.bDeleteSource = settings.GetBool(kSection, kDeleteKey, false, true);
    source.bPreserve = settings.GetBool(kSection, kPreserveKey, false, true);
    source.bReview = settings.GetBool(kSection, kReviewKey, false, true);
    // Each pass builds a new dialog from the values in source. The loop ends only by cancelling or
    // by naming a file that exists.
    for (;;)
    {
        CFileSelectDlg chooser(this);
        chooser.m_strFolder = WithSeparator(FolderPart(source.strPath));
        chooser.m_strFileName = NamePart(source.strPath);
        chooser.m_strPrompt = bAdd ? "ADD:  SOURCE SELECTION - Choose SOURCE folder and file and Options:"
                                   : "REPLACE:  SOURCE SELECTION - Choose SOURCE folder and file and Options:";
        chooser.SetMaxNameLength(260);
        chooser.SetHelpTopic("WaveLogViewOverwriteSrceDlg");
        chooser.SetExtensionFilter(filter);
        chooser.SetExcludeTextFiles(1);
        chooser.SetButton(10, CFileSelectDlg::kCmdBrowse, "Open &From");
        chooser.m_bShowCheck2 = true;
        chooser.m_strCheck2 = "Delete Source";
        chooser.m_bCheck2 = source.bDeleteSource;
        chooser.m_bShowCheck1 = !bAdd;
        chooser.m_strCheck1 = "Preserve Destination Metadata";
        chooser.m_bCheck1 = source.bPreserve;
        chooser.m_bShowCheck3 = true;
        chooser.m_strCheck3 = "Review Metadata";
        chooser.m_bCheck3 = source.bReview;
        if (runChooser(chooser) != IDOK)
            return;
        source.strPath = WithSeparator(chooser.m_strFolder) + chooser.m_strFileName;
        // Stored before the existence check, so a path that turns out to be missing is still
        // offered next time. The three options are stored only after the loop has accepted a file.
        settings.PutString(kSection, kSourceKey, source.strPath);
        source.bDeleteSource = chooser.m_bCheck2;
        // The box is hidden for Add, so a value remembered from an earlier Replace must not reach
        // the request.
        source.bPreserve = !bAdd && chooser.m_bCheck1;
        source.bReview = chooser.m_bCheck3;
        if (CFTPFile().FileExists(source.strPath))
            break;
        message(fmt::sprintf("The source file\n%s\ndoes not exist.\nPlease select a file that exists.", source.strPath),
                "Error");
    }
    settings.PutBool(kSection, kDeleteKey, source.bDeleteSource);
    settings.PutBool(kSection, kPreserveKey, source.bPreserve);
    settings.PutBool(kSection, kReviewKey, source.bReview);

    // The destination.
    const std::string lastDestination = settings.GetString(kSection, kDestinationKey, defaultFolder, true);
    CFileSelectDlg destination(this);
    // Only the folder is filled in from the last destination; the remembered file name is not
    // offered again.
    destination.m_strFolder = WithSeparator(FolderPart(lastDestination));
    destination.SetMaxNameLength(260);
    destination.SetExcludeTextFiles(1);
    if (bAdd)
    {
        destination.m_strPrompt = "DESTINATION FOLDER -  Please select the DESTINATION folder AND FILENAME you wish "
                                  "to rename and/or copy to:";
        destination.SetHelpTopic("WaveLogViewAddDestDlg");
        // Add lists only files with the source's own extension, whereas Replace lists the full set
        // of audio types.
        destination.SetExtensionFilter(ExtensionAfterLastDot(NamePart(source.strPath)));
    }
    else
    {
        destination.m_strPrompt = "Please select the file that you wish to replace:";
        destination.SetHelpTopic("WaveLogViewOverwriteDestDlg");
        destination.SetExtensionFilter(filter);
    }
    if (runChooser(destination) != IDOK)
        return;
    // The ending separator matters twice: the file name is appended directly, and the folder is
    // later compared as plain text with m_strCurrentFolder.
    const std::string destinationFolder = WithSeparator(destination.m_strFolder);
    settings.PutString(kSection, kDestinationKey, destinationFolder + destination.m_strFileName);

    ADD_REPLACE_REQUEST request;
    request.bAdd = bAdd;
    request.strSourcePath = source.strPath;
    request.strDestinationFolder = destinationFolder;
    request.strDestinationName = destination.m_strFileName;
    request.bDeleteSource = source.bDeleteSource;
    request.bPreserveDestinationMetadata = source.bPreserve;
    request.bReviewMetadata = source.bReview;
    request.bAddsToRotation = theApp.m_bAddFunctionAddsToRotation;

    ADD_REPLACE_HOOKS hooks;
    hooks.Message = message;
    // Without a hook the answer is no. The caption is dropped because the view's hook takes only
    // the text.
    hooks.AskYesNo = [this](const std::string& text, const std::string&) {
        return m_hooks.ui.AskYesNo && m_hooks.ui.AskYesNo(text);
    };
    // Source path and folder are captured by value, so the callback does not depend on this
    // method's local variables.
    hooks.Review = [this, source = source.strPath, destinationFolder](CAudioFileHeader& header, const std::string& name) {
        if (m_hooks.ReviewMetadata)
            m_hooks.ReviewMetadata(header, name, source, destinationFolder);
    };
    hooks.metadataSettings = theApp.AudioFileHeaderCache().GetMetadataSettings();
    // The copy's thread hands its failure and its end to the user-interface thread; the window
    // may be gone by then.
    const QPointer<CWaveLogView> pView(this);
    // A copy of the hooks, so that a copy failure can still be shown after the view is gone;
    // capturing this would leave a dangling pointer.
    const CUiHooks ui = m_hooks.ui;
    hooks.ShowCopyFailure = [ui](const std::string& text) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ui, text] {
                if (ui.MessageBox)
                    ui.MessageBox(text);
            },
            Qt::QueuedConnection);
    };
    // The result is ignored, so a failed copy refreshes the list as well. The pointer and the
    // folder are tested inside the queued call, because the window may close or move to another
    // folder before it runs.
    hooks.CopyDone = [pView, destinationFolder](bool) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [pView, destinationFolder] {
                if (pView && pView->m_strCurrentFolder == destinationFolder)
                    pView->RequestRefresh();
            },
            Qt::QueuedConnection);
    };
    // Nothing waits for the copy: the command object may go while it runs.
    CWaveLogAddReplace command(request, hooks);
    // This refresh comes as soon as the copy has started; CopyDone asks for another when it ends.
    if (command.Run() == CWaveLogAddReplace::kCopyStarted && destinationFolder == m_strCurrentFolder)
        RequestRefresh();
}
