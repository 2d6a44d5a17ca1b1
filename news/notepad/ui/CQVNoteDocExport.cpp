// Web, Send and Email of a notepad: the story handed to the outside publishing process, to the
// sibling mail program, to Outlook or to the mail engine.
#include "news/notepad/ui/CQVNoteDoc.h"

#include "shell/app/CQVApp.h"
#include "shell/services/SiteRecord.h"
#include "audio/ui/CConvertAudioFormatDlg.h"
#include "core/TextEncodings.h"
#include "library/CaptureSend.h"
#include "news/notepad/CAddressBook.h"
#include "news/notepad/NotepadExport.h"
#include "news/notepad/NotepadNames.h"
#include "news/notepad/ui/AddressBookDialogs.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadExportHooks.h"
#include "platform/PathMap.h"
#include "platform/Processes.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>

#include <fmt/printf.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace NotepadNames;

namespace
{

// Makes the folder and each parent above it from left to right, because mkdir creates one level at
// a time: "/a/b/c/" gives /a, /a/b and then /a/b/c. The search for separators starts at 1 so that
// a leading '/' is not taken for an empty name. The mkdir results are ignored, since a folder that
// already exists also counts as an error there; a real failure shows up only when a file is
// written into the folder.
void MakeFolders(const std::string& folder)
{
    std::string path = ResolvePath(folder);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at)
        ::mkdir(path.substr(0, at).c_str(), 0777);
    ::mkdir(path.c_str(), 0777);
}

// ChooseCaptureAlias and SendThroughOutlook get no default here, which is why OnWeb and
// EmailThroughOutlook test them for being empty and tell the user.
NOTEPAD_EXPORT_HOOKS DefaultExportHooks()
{
    NOTEPAD_EXPORT_HOOKS hooks;
    hooks.RunAddressDialog = [](EmailAddressDlg& dialog) { return dialog.exec() == QDialog::Accepted; };
    hooks.RunFolderDialog = [](EmailFolderDlg& dialog) { return dialog.exec() == QDialog::Accepted; };
    hooks.RunEmailDialog = [](CNotepadEmailDlg& dialog) {
        dialog.OnInitDialog();
        return dialog.exec() == QDialog::Accepted;
    };
    // The error text is filled in only when the dialog ends with something other than OK;
    // ConvertAttachments adds it to its message.
    hooks.ConvertToMp3 = [](const std::string& source, const std::string& target, std::string& error) {
        CConvertAudioFormatDlg dialog(1, QApplication::activeWindow());
        dialog.SetTargetFormat("MP3", 112);
        dialog.SetFiles(source, target);
        if (dialog.DoModal() == IDOK)
            return true;
        error = dialog.GetError();
        return false;
    };
    hooks.StartProgram = [](const std::string& program, const std::vector<std::string>& arguments) {
        const std::string resolved = ResolvePath(program);
        // A missing program is reported only through the child's exit; check first so that the
        // user hears "Cannot execute".
        if (::access(resolved.c_str(), X_OK) != 0)
            return false;
        std::vector<std::string> argv = {resolved};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return static_cast<bool>(RunProgramArguments(argv));
    };
    return hooks;
}

std::string SiteName()
{
    return ReadSiteRecord(theApp.m_iniCache).strName;
}

} // namespace

// The hooks are built on the first call and handed out by reference, so a hook replaced by one
// caller stays replaced for all later ones.
NOTEPAD_EXPORT_HOOKS& NOTEPAD_EXPORT_HOOKS::Get()
{
    static NOTEPAD_EXPORT_HOOKS hooks = DefaultExportHooks();
    return hooks;
}

// A notepad without a view gives an empty text, not an error.
std::string CQVNoteDoc::GetBodyText() const
{
    const CQVNoteView* pView = GetView();
    return pView ? pView->GetText() : std::string();
}

// Works on a file already on disk and not on the editor's text, so callers run it on the copy they
// have just written and the story on screen keeps its short references.
void CQVNoteDoc::ExpandAudioReferences(const std::string& path)
{
    if (!NotepadExport::ExpandAudioReferencesInFile(path, WithSeparator(theApp.m_strDefaultPlayPath)))
        Message(fmt::sprintf("Could not open %s", path));
}

// Lines are counted from 0 but the result is the index plus 1, which is also the index of the
// following line. A caller can therefore pass the result straight back as nFirstLine: a hit on
// index 2 returns 3, and the next search begins at index 3. path is changed only on a hit.
int CQVNoteDoc::NextAudioAttachment(std::string& path, int nFirstLine) const
{
    const std::string text = GetBodyText();
    int nLine = 0;
    // The "<=" lets the loop visit an empty last line too; start then becomes size + 1 and ends
    // it.
    for (size_t start = 0; start <= text.size(); ++nLine)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (nLine >= nFirstLine)
        {
            std::string found;
            // Just the first 79 bytes of a line are searched; whatever stands after them takes no
            // part.
            const std::string line = text.substr(start, std::min<size_t>(end - start, 79));
            struct stat status{};
            // A folder opens for reading too, but is no audio to attach.
            if (FindBracketedText(line, found) && ::stat(ResolvePath(found).c_str(), &status) == 0 &&
                S_ISREG(status.st_mode))
                if (FILE* pFile = std::fopen(ResolvePath(found).c_str(), "rb"))
                {
                    // The file was opened merely to prove that it can be read. path receives the
                    // reference as found in the text, not its resolved form.
                    std::fclose(pFile);
                    path = found;
                    return nLine + 1;
                }
        }
        start = end + 1;
    }
    return 0;
}

void CQVNoteDoc::OnSend()
{
    OnWeb();
}

// Publishes in a fixed order: alias, header dialog, story as .txt, descriptor as .dat, then the
// optional archive copy. Both web files share one base name in the alias's in-folder.
void CQVNoteDoc::OnWeb()
{
    // Remembered before the header dialog and the drop copy, so that the flag can be put back:
    // publishing a copy does not save the notepad's own story.
    const bool bModified = IsModified();
    const STATION_CONFIG& config = theApp.m_stationConfig;
    MakeFolders(std::string(config.szHomeFolder) + "dbcapture/OUTLOG");
    NOTEPAD_EXPORT_HOOKS& hooks = NOTEPAD_EXPORT_HOOKS::Get();
    std::string aliasLine, inFolder;
    // A missing hook is explained to the user, while a cancelled choice below ends silently.
    if (!hooks.ChooseCaptureAlias)
    {
        Message("Web publishing is not available on this system: no web-capture alias can be chosen.");
        SetModifiedFlag(bModified);
        return;
    }
    if (!hooks.ChooseCaptureAlias(aliasLine, inFolder))
    {
        SetModifiedFlag(bModified);
        return;
    }
    // An empty in-folder would drop the files wherever the program happens to run.
    if (inFolder.find_first_not_of(" \t") == std::string::npos)
    {
        Message("The web-capture alias has no in-folder. Nothing was published.");
        return;
    }
    inFolder = WithSeparator(inFolder);
    MakeFolders(inFolder);

    theApp.m_iniCache.GetBool("Web", "Archive To Filelog", true, true);
    CTextFileHeaderDlg dialog(true);
    dialog.m_pHeader = &m_header;
    dialog.m_bShowArchive = true;
    dialog.m_bShowWebCommand = true;
    dialog.m_strLabelOverrides = aliasLine;
    dialog.InitDialog();
    if (!Hooks().RunHeaderDialog || !Hooks().RunHeaderDialog(dialog))
    {
        SetModifiedFlag(bModified);
        return;
    }

    // One reading of the clock serves the web file name, the descriptor and the archive name, so
    // they cannot disagree when a minute or a day turns over in between.
    const std::time_t now = theApp.m_clock.Now().GetTime();
    const std::string base =
        inFolder + NotepadExport::WebBaseName(m_header.Slug, theApp.m_bAppendDateToWebPublishFilenames, now);
    SaveBackup(false);
    // The drop copy leaves the notepad's own story, its owner and lock state as they are.
    if (SaveToPath(base + ".txt", true))
        ExpandAudioReferences(base + ".txt");
    SetModifiedFlag(bModified);

    CaptureSend::SEND_CONTEXT context;
    context.strStationName = SiteName();
    context.strUserName = theApp.m_strUserName;
    // The lookup uses at most the first eight characters of the user name. When it finds nobody,
    // the context keeps its initial user number.
    if (const USER_ENTRY* pUser = UserListLookup(theApp.m_stationConfig, theApp.m_strUserName.substr(0, 8)))
        context.nUserNumber = pUser->nUserNumber;
    context.strDestinationLine = aliasLine;
    context.strCommand = dialog.m_strWebCommand;
    context.sendTime = now;
    if (!NotepadExport::WriteDescriptor(base + ".dat", CaptureSend::RecordLines(context, m_header),
                                        dialog.m_publishTime))
    {
        // Without its descriptor the story is not published; archiving it would pretend it was.
        Message(fmt::sprintf("Could not create %s", base + ".dat"));
        return;
    }
    if (!dialog.m_bArchiveToFileLog)
        return;

    if (CQVNoteView* pView = GetView())
        pView->ShowStatistics(false);
    // Tested only now, so an empty Slug stops the archiving but not the publishing, whose files
    // are already written.
    if (m_header.Slug.empty())
    {
        Message("You must specify a Slug");
        return;
    }
    const std::string folder = ChooseFolder();
    if (folder.empty())
        return;
    // From here the notepad stands for the archived story: folder, name and title change, and the
    // save is an ordinary one, unlike the drop copy above.
    m_strFolder = folder;
    m_strFileName = ArchiveFileName(SanitizeWebName(m_header.Slug), UserName(), now);
    UpdateTitle(m_strFileName);
    SaveBackup(false);
    // ChooseFolder returns the folder with its separator, so the two parts join as they are.
    OnSaveDocument(m_strFolder + m_strFileName);
    UpdateTitle(m_strFileName);
}

// Any mode other than the two named ones goes to the mail engine.
void CQVNoteDoc::OnEmail()
{
    switch (theApp.m_nEmailMode)
    {
    case kEmailModeVIrorezi: EmailThroughMailProgram(); break;
    case kEmailModeMapi: EmailThroughOutlook(); break;
    default: EmailThroughMailEngine(); break;
    }
}

// Both dialogs come before the first write, so a cancel leaves no copy behind. The mail program
// receives the story as a file path, not as text.
void CQVNoteDoc::EmailThroughMailProgram()
{
    NOTEPAD_EXPORT_HOOKS& hooks = NOTEPAD_EXPORT_HOOKS::Get();
    const std::string home = theApp.m_stationConfig.szHomeFolder;
    const std::string book = CAddressBook::PathIn(home);
    EmailAddressDlg address(book, QApplication::activeWindow());
    if (!hooks.RunAddressDialog || !hooks.RunAddressDialog(address))
        return;
    EmailFolderDlg folder(book, address.m_strText, QApplication::activeWindow());
    if (!hooks.RunFolderDialog || !hooks.RunFolderDialog(folder))
        return;
    const bool bModified = IsModified();
    const std::string copy =
        NotepadExport::EmailCopyPath(theApp.m_stationConfig.szUserFolder, m_header.Slug, theApp.m_clock.Now().GetTime());
    MakeFolders(FolderOf(copy));
    SaveBackup(false);
    // Holds for this one save; left set, it would also affect the later saves of the notepad.
    m_bSuppressOwner = true;
    const bool bSaved = SaveToPath(copy, true);
    m_bSuppressOwner = false;
    if (bSaved)
        ExpandAudioReferences(copy);
    SetModifiedFlag(bModified);
    // Flushes every open output stream of this process, so that nothing of the copy is still in a
    // buffer when the other program reads it.
    std::fflush(nullptr);
    const std::string program = home + "Pelvorn.exe";
    const std::vector<std::string> arguments =
        NotepadExport::MailProgramArguments(copy, address.m_strText, folder.m_strFolder, home);
    // A missing hook and a failed start end in the same message.
    if (!hooks.StartProgram || !hooks.StartProgram(program, arguments))
        Message(fmt::sprintf("Cannot execute %s", program));
}

// Adds the MP3 paths in the order of the text; a file referenced on two lines is converted and
// listed twice. The first failure ends the work with false, and converted may then hold the
// earlier files, so callers must look at the result before using the list.
bool CQVNoteDoc::ConvertAttachments(std::vector<std::string>& converted)
{
    NOTEPAD_EXPORT_HOOKS& hooks = NOTEPAD_EXPORT_HOOKS::Get();
    const std::string userFolder = theApp.m_stationConfig.szUserFolder;
    std::string source;
    // Each result is the first line of the next search, and 0 ends the loop. A story without audio
    // therefore succeeds with an empty list.
    for (int nLine = NextAudioAttachment(source, 0); nLine != 0; nLine = NextAudioAttachment(source, nLine))
    {
        const std::string target = NotepadExport::ConvertedAudioPath(userFolder, source);
        MakeFolders(FolderOf(target));
        std::string error;
        // A mail without the audio it promises is worse than none: the person hears why.
        if (!hooks.ConvertToMp3 || !hooks.ConvertToMp3(source, target, error))
        {
            Message(fmt::sprintf("Could not convert %s to MP3. The e-mail was not sent.\n%s", source, error));
            return false;
        }
        converted.push_back(target);
    }
    return true;
}

// The hook is tested before the conversion, so no MP3 files are made for a mail that cannot be
// sent.
void CQVNoteDoc::EmailThroughOutlook()
{
    NOTEPAD_EXPORT_HOOKS& hooks = NOTEPAD_EXPORT_HOOKS::Get();
    if (!hooks.SendThroughOutlook)
    {
        Message("Outlook e-mail is not available on this system.");
        return;
    }
    std::vector<std::string> converted;
    if (ConvertAttachments(converted))
        hooks.SendThroughOutlook(m_header.Slug, GetBodyText(), converted);
}

// Sends in the order dialog, conversion, mail, confirmation; each step runs only if the one before
// it succeeded.
void CQVNoteDoc::EmailThroughMailEngine()
{
    NOTEPAD_EXPORT_HOOKS& hooks = NOTEPAD_EXPORT_HOOKS::Get();
    CNotepadEmailDlg dialog(CAddressBook::PathIn(theApp.m_stationConfig.szHomeFolder), QApplication::activeWindow());
    dialog.m_strSubject = m_header.Slug;
    dialog.m_strTo = theApp.m_strNotepadEmailTo;
    if (!hooks.RunEmailDialog || !hooks.RunEmailDialog(dialog))
        return;
    // Remembered before converting and sending, so the entry is offered again even after a
    // failure. The mail itself goes to m_strAddresses, not to this text.
    theApp.m_strNotepadEmailTo = dialog.m_strTo;
    theApp.m_iniCache.PutString("Velmarin", "Notepad Email To", dialog.m_strTo);
    std::vector<std::string> converted;
    if (!ConvertAttachments(converted))
        return;
    // The confirmation says that everything worked; after a failed send it would say so falsely.
    if (!theApp.SendMail(dialog.m_strAddresses, dialog.m_strSubject, GetBodyText(), true, &converted))
        return;
    // The confirmation goes to the sender's own address without attachments, and its result is not
    // checked.
    if (dialog.m_bConfirm)
        theApp.SendMail(theApp.m_strEmailFrom, dialog.m_strSubject,
                        NotepadExport::ConfirmationBody(dialog.m_strSubject, theApp.m_clock.Now().GetTime(), SiteName()),
                        true, nullptr);
}
