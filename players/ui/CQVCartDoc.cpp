/*
 * Carries out the script and playlist commands of an audio player whose document is seen through
 * two views: a form holding the playlist and a pane holding the script text. OnCommand runs the
 * file and list commands here and hands a fixed set of others to the form. Loading a script feeds
 * one file to both views: its bracketed entries go to the form's model, then its header and text
 * to the document and pane. The header and the path of the loaded script later lead to the next
 * broadcast file. Questions and messages go through callbacks in m_services, which are tested
 * before use because they may be unset.
 */
#include "players/ui/CQVCartDoc.h"

#include "audio/CACMDriver.h"
#include "audio/ui/CDisplayAcmDriversDlg.h"
#include "core/CFileString.h"
#include "core/files/CFTPFile.h"
#include "core/PathText.h"
#include "players/AudioPlayerScript.h"
#include "players/ui/CBroadcastView.h"
#include "players/ui/CQVCartView.h"

#include <fmt/printf.h>

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>

using namespace AudioPlayerIds;

namespace
{
constexpr const char* kMissingHead = "The following audio files were not found or unable to be opened: \r\n";
constexpr const char* kMissingTail = "These files will be skipped during playback.";

// The player's keys while the script pane has the focus. The bare digit keys of the form are left
// out here: in a text pane they are typing.
struct PANE_KEY
{
    int nId;
    QKeyCombination key;
};
// The kSaveScript entry has a second use: ConnectScriptPane looks for its action to tell whether
// the pane is already wired, so it must stay in the table.
const PANE_KEY kPaneKeys[] = {
    {kPlay[0], Qt::Key_F1},
    {kPlay[1], Qt::Key_F2},
    {kPlay[2], Qt::Key_F3},
    {kStop[0], Qt::SHIFT | Qt::Key_F1},
    {kStop[1], Qt::SHIFT | Qt::Key_F2},
    {kStop[2], Qt::SHIFT | Qt::Key_F3},
    {kHotLoad[0], Qt::CTRL | Qt::Key_F1},
    {kHotLoad[1], Qt::CTRL | Qt::Key_F2},
    {kHotLoad[2], Qt::CTRL | Qt::Key_F3},
    {kPlayNext, Qt::Key_F11},
    {kResetBroadcast, Qt::ALT | Qt::Key_R},
    {kClearList, Qt::ALT | Qt::Key_C},
    {kLoadScript, Qt::ALT | Qt::Key_B},
    {kLoadFromDirectory, Qt::ALT | Qt::Key_D},
    {kLoadBroadcastFile, Qt::ALT | Qt::Key_N},
    {kSaveScript, Qt::ALT | Qt::Key_S},
    {kNextOpenWindow, Qt::CTRL | Qt::Key_Tab},
};

// The commands the document hands to the form. Every id here must be handled by the form before
// its own fallthrough to the document, or the two would pass it back and forth for ever.
bool IsForwarded(int nId)
{
    for (int k = 0; k < 3; ++k)
        if (nId == kPlay[k] || nId == kStop[k] || nId == kHotLoad[k])
            return true;
    return nId == kPlayNext || nId == kResetBroadcast || nId == kLoadFromDirectory || nId == kConfigurations ||
           nId == kOnAirMode;
}
} // namespace

// The services are fetched once, here. A factory set later does not reach a document that already
// exists, and without one the callbacks stay empty.
CQVCartDoc::CQVCartDoc()
{
    m_Header.Clear();
    if (const auto& factory = ServicesFactory())
        m_services = factory();
}

// Returned by reference so that the caller can assign it. As a local static it is built on first
// use, whatever the order in which other globals start up.
std::function<QVCART_DOC_SERVICES()>& CQVCartDoc::ServicesFactory()
{
    static std::function<QVCART_DOC_SERVICES()> factory;
    return factory;
}

// Searched afresh on each call, so no pointer can outlast its view. The result is null while no
// form is attached, and callers must test it.
CQVCartView* CQVCartDoc::GetCartView() const
{
    for (CView* pView : GetViews())
        if (auto* pCart = qobject_cast<CQVCartView*>(pView))
            return pCart;
    return nullptr;
}

CBroadcastView* CQVCartDoc::GetScriptView() const
{
    for (CView* pView : GetViews())
        if (auto* pScript = qobject_cast<CBroadcastView*>(pView))
            return pScript;
    return nullptr;
}

void CQVCartDoc::ConnectScriptPane()
{
    CBroadcastView* pPane = GetScriptView();
    // A second call stops here. Adding the actions twice would give each key two owners, and Qt
    // runs neither when a shortcut is ambiguous.
    if (!pPane || pPane->findChild<QAction*>("command" + QString::number(kSaveScript)))
        return;
    for (const PANE_KEY& key : kPaneKeys)
    {
        auto* pAction = new QAction(pPane);
        pAction->setObjectName(QString("command%1").arg(key.nId));
        pAction->setShortcut(QKeySequence(key.key));
        // The keys work while the pane or a widget inside it has the focus, and not from the form,
        // which leaves them to the form's own handling.
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The pane is the connection's context, so the link ends with the pane. The document is
        // captured as a bare pointer and must live as long as the pane can fire an action.
        QObject::connect(pAction, &QAction::triggered, pPane, [this, nId = key.nId] { OnCommand(nId); });
        pPane->addAction(pAction);
    }
    UpdateBroadcastButton();
}

// True means the command is dealt with, even when the user cancelled it or nothing had to be done;
// false leaves it to the caller.
bool CQVCartDoc::OnCommand(int nId)
{
    switch (nId)
    {
    case kClearList:
        OnClearList();
        return true;
    case kLoadScript:
        OnLoadScript();
        return true;
    case kLoadBroadcastFile:
        OnLoadNextBroadcastFile();
        return true;
    case kSaveScript:
        OnSaveScript();
        return true;
    case kDisplayAcmDrivers:
        OnDisplayAcmDrivers();
        return true;
    case kNextOpenWindow:
        return true; // while the player is active, the main window does not cycle its windows
    default:
        break;
    }
    CQVCartView* pForm = GetCartView();
    // The id is tested before the form is asked, so an unknown command never reaches the form from
    // here. With no form, a forwarded command counts as not handled.
    return IsForwarded(nId) && pForm && pForm->OnCommand(nId);
}

std::string CQVCartDoc::ScriptText() const
{
    CBroadcastView* pPane = GetScriptView();
    return pPane ? pPane->Editor()->toPlainText().toStdString() : std::string();
}

void CQVCartDoc::SetScriptText(const std::string& text)
{
    if (CBroadcastView* pPane = GetScriptView())
    {
        // Carriage returns are dropped so that the editor sees plain line feeds: "a\r\nb" goes in
        // as "a\nb". Setting the text also clears the editor's undo history.
        pPane->Editor()->setPlainText(QString::fromStdString(text).remove('\r'));
        // Text put in by the program is not an edit. Left marked as modified, it would make
        // SaveModified ask about changes the user never made.
        pPane->Editor()->document()->setModified(false);
    }
}

void CQVCartDoc::Message(const std::string& text, const std::string& caption) const
{
    if (m_services.ShowMessage)
        m_services.ShowMessage(text, caption);
}

// Must follow any change of header or script, since nothing else here brings the button and its
// shortcut action up to date.
void CQVCartDoc::UpdateBroadcastButton()
{
    CQVCartView* pForm = GetCartView();
    if (QWidget* pButton = pForm ? pForm->Control(kLoadBroadcastFile) : nullptr)
        pButton->setEnabled(m_bHasHeader && OnUpdateLoadNextBroadcastFile());
    if (pForm)
        if (auto* pAction = pForm->findChild<QAction*>(QString("command%1").arg(kLoadBroadcastFile)))
            pAction->setEnabled(OnUpdateLoadNextBroadcastFile());
}

bool CQVCartDoc::OnOpenDocument(const std::string& path)
{
    // The file is read into locals first, so a failed read returns with the header, the flag and
    // the pane's text as they were.
    std::string text;
    CTextFileHeader header;
    bool bHasHeader = false;
    if (!AudioPlayerScript::ReadDocument(path, header, bHasHeader, text))
        return false;
    m_Header.Copy(header);
    m_bHasHeader = bHasHeader;
    SetScriptText(text);
    SetModifiedFlag(false);
    UpdateBroadcastButton();
    return true;
}

// True means the caller may go on and replace the text. The editor's own modified mark decides
// whether to ask; with no pane there is nothing to lose.
bool CQVCartDoc::SaveModified()
{
    CBroadcastView* pPane = GetScriptView();
    if (!pPane || !pPane->Editor()->document()->isModified())
        return true;
    // A negative answer cancels, 0 discards the changes and a positive one saves them. With no
    // callback the answer is 0, so the caller goes on without saving.
    const int nAnswer =
        m_services.AskYesNoCancel ? m_services.AskYesNoCancel("Save changes to the script text?", "AudioPlayer") : 0;
    if (nAnswer < 0)
        return false;
    // After a yes the result is that of the save, so a cancelled file name or a failed write also
    // stops the caller.
    return nAnswer == 0 || SaveScriptText();
}

// A new file is always written; an existing one only when the user says so.
bool CQVCartDoc::MayReplace(const std::string& path, const std::string& caption) const
{
    if (!CFTPFile().FileExists(path))
        return true;
    // With nobody to ask, the answer is no and the existing file stays.
    return m_services.AskYesNo &&
           m_services.AskYesNo(fmt::sprintf("The file %s already exists.\nDo you want to replace it?", path), caption);
}

// The script pane's text saved as a story: the header first, then the text.
bool CQVCartDoc::SaveScriptText()
{
    const std::string path = PromptScriptPath();
    if (path == kInvalidName || !MayReplace(path, "AudioPlayer"))
        return false;
    if (!AudioPlayerScript::WriteReplacing(path, AudioPlayerScript::DocumentBytes(m_Header, ScriptText())))
    {
        Message(fmt::sprintf("Could not open file %s for writing", path), "Error");
        return false;
    }
    // The marks are cleared only after the write has succeeded, so a failed save is asked about
    // again next time.
    if (CBroadcastView* pPane = GetScriptView())
        pPane->Editor()->document()->setModified(false);
    SetModifiedFlag(false);
    return true;
}

// The question about unsaved text comes before the file is touched, so a cancel leaves the
// playlist alone. Entries are appended to the list already there; clearing it is a separate
// command.
bool CQVCartDoc::LoadScript(const std::string& path)
{
    CQVCartView* pForm = GetCartView();
    if (!pForm || !SaveModified())
        return false;
    // Read-only and shared: another workstation may have the script open.
    CFileString file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
    {
        Message(fmt::sprintf("%s could not be opened.", path), "Error");
        return false;
    }
    const std::string data = AudioPlayerScript::ReadToEnd(file);
    file.Close();

    std::string missing;
    std::string entry;
    // The reader has to move pos past each entry it returns, as the loop ends only when it reports
    // no more. Files that could not be found are gathered in one string, giving a single warning
    // instead of one for each.
    for (size_t pos = 0; AudioPlayerScript::ReadNextBracketedEntry(data, pos, entry);)
        pForm->Model().AppendScriptEntry(entry, &missing);
    pForm->Refresh();
    if (!missing.empty())
        Message(kMissingHead + missing + kMissingTail, "Warning");
    // Kept because OnLoadNextBroadcastFile works out the next file's path from the header and this
    // one.
    m_strScriptPath = path;
    return OnOpenDocument(path);
}

// Returns kInvalidName when either prompt is cancelled or unset, and callers must compare with it
// before using the path.
std::string CQVCartDoc::PromptScriptPath()
{
    std::string name;
    if (!m_services.PromptInput || !m_services.PromptInput("FileName", "FileName", name))
        return kInvalidName;
    name += ".txt";
    std::string folder;
    if (!m_services.ChooseScriptFolder || !m_services.ChooseScriptFolder(folder))
        return kInvalidName;
    // Joined without a separator, so the chosen folder must end in one: "D:\scripts\" and
    // "morning" give "D:\scripts\morning.txt".
    return folder + name;
}

void CQVCartDoc::OnSaveScript()
{
    CQVCartView* pForm = GetCartView();
    if (!pForm)
        return;
    const std::string path = PromptScriptPath();
    if (path == kInvalidName || !MayReplace(path, "Save Playlist"))
        return;
    // Writes the playlist from the form's model under a new header made from the file name. The
    // pane's text is not part of it, so its modified mark stays as it was.
    const std::string bytes = AudioPlayerScript::HeaderBlock(GetFileNameFromPath(path)) + pForm->Model().ScriptEntries();
    if (!AudioPlayerScript::WriteReplacing(path, bytes))
    {
        Message(fmt::sprintf("Could not open file %s for writing", path), "Error");
        return;
    }
    Message(fmt::sprintf("File: %s Saved", path), "AudioPlayer");
}

void CQVCartDoc::OnLoadScript()
{
    std::string path;
    if (m_services.ChooseScriptFile && m_services.ChooseScriptFile(path))
        LoadScript(path);
}

void CQVCartDoc::OnLoadNextBroadcastFile()
{
    CQVCartView* pForm = GetCartView();
    if (!pForm || !OnUpdateLoadNextBroadcastFile())
        return;
    const std::string path = AudioPlayerScript::NextBroadcastPath(m_Header.NextBroadcastFile, m_strScriptPath);
    // The name comes from the file's own text: only a story text folder of this station is read.
    if (!AudioPlayerScript::IsPlainLocalPath(path) || !m_services.IsInStoryTextFolder ||
        !m_services.IsInStoryTextFolder(path))
    {
        Message(fmt::sprintf("The next broadcast file %s is not in a story text folder.\nNothing will be loaded.",
                             path),
                "Error");
        return;
    }
    // Loading may change the auto-load setting. It is saved here and put back whether or not the
    // load succeeds, so moving to the next broadcast keeps the user's choice.
    const bool bAutoLoad = pForm->Model().m_bAutoLoad;
    LoadScript(path);
    pForm->Model().m_bAutoLoad = bAutoLoad;
    // LoadScript refreshed the form before the setting was put back, so the form is refreshed once
    // more to show it.
    pForm->Refresh();
}

// Empties the playlist only; the pane's text, the header and the script path stay.
void CQVCartDoc::OnClearList()
{
    if (CQVCartView* pForm = GetCartView())
    {
        pForm->Model().ClearList();
        pForm->Refresh();
    }
}

void CQVCartDoc::OnDisplayAcmDrivers()
{
    CACMDriver drivers;
    CDisplayAcmDriversDlg dialog;
    // The list is filled before the dialog runs, by the callback if there is one and otherwise by
    // the dialog itself.
    drivers.GetDriverList(dialog.m_strList);
    if (m_services.RunAcmDriversDialog)
        m_services.RunAcmDriversDialog(dialog);
    else
        dialog.DoModal();
}
