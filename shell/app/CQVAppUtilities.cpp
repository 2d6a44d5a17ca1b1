// The utility launcher, the record command and the clip recorder and audio status windows.
#include "shell/app/CQVApp.h"
#include "shell/dialogs/RecordingPopup.h"

#include "platform/PathMap.h"

#include <QCoreApplication>
#include <QWidget>

#include <fmt/printf.h>

#include <filesystem>

namespace
{

// Positions 0 to 2 of the chooser are the built-in programs. This count has to agree with the
// names OnUtilities puts first and with the numbered cases in StartUtility, because custom entries
// are counted on from it.
constexpr size_t kFixedUtilities = 3;
// With three fixed programs in front, positions 3 to 13 leave room for eleven custom entries.
constexpr size_t kLastUtilityIndex = 13;

// One argument of a command line, kept whole whatever blanks it holds.
std::string Quoted(const std::string& argument)
{
    return "\"" + argument + "\"";
}

// Outside programs start in the home folder, which becomes this program's folder too.
void MakeCurrentFolder(const std::string& folder)
{
    // The error code form does not throw: when the folder cannot be entered, the current folder
    // stays as it was and the caller carries on with its launch.
    std::error_code ignored;
    std::filesystem::current_path(ResolvePath(folder), ignored);
}

// The folder this program was started from: that of the path it was started by, or, when that
// path names no folder (started through the search path), the one the system reports.
std::string ProgramFolder(const std::string& programPath)
{
    // "/opt/station/shell" gives "/opt/station", while a bare "shell" has an empty parent path and
    // takes the fallback.
    const std::string folder = std::filesystem::path(programPath).parent_path().string();
    return folder.empty() ? QCoreApplication::applicationDirPath().toStdString() : folder;
}

// A custom entry names a program alone, without parameters, blanks in its path included.
std::string ProgramAlone(std::string text)
{
    // Only spaces are trimmed, and a text of nothing but spaces becomes empty.
    const size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    // One pair of surrounding quotes is taken off first, so that an entry stored as "my tool.exe"
    // with its quotes does not end up quoted twice.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return Quoted(text);
}

// OnUtilities and StartUtility must both filter with this test, or the position chosen in the list
// would lead to a different entry. An entry needs a comma between its name and its command, and
// one that holds XBLANKX is passed over.
bool IsUsableCustomUtility(const std::string& entry)
{
    return entry.find("XBLANKX") == std::string::npos && entry.find(',') != std::string::npos;
}

} // namespace

bool CQVAppPrograms::StartAndReport(const std::string& commandLine, const std::string& failureText)
{
    CQVApp& app = App();
    if (app.m_shellHooks.StartProgram(commandLine))
        return true;
    app.m_uiHooks.MessageBox(failureText);
    return false;
}

void CQVAppPrograms::OnUtilities()
{
    CQVApp& app = App();
    if (!app.m_bAllowUtilities)
        return;
    // The order here is the index that StartUtility switches on.
    std::vector<std::string> names{"Quick Recorder", "Ulvander32", "DOS Ulvander-Haskolt"};
    for (size_t slot = 1; slot < app.m_strCustomUtilities.size(); ++slot)
    {
        const std::string& entry = app.m_strCustomUtilities[slot];
        if (IsUsableCustomUtility(entry))
            names.push_back(entry.substr(0, entry.find(',')));
    }
    // A cancelled chooser gives -1, which the range test drops before the cast to an unsigned
    // index.
    const int nChosen = app.m_shellHooks.SelectFromList("Select Command", "Change Command", names);
    if (nChosen >= 0 && static_cast<size_t>(nChosen) <= kLastUtilityIndex)
        StartUtility(static_cast<size_t>(nChosen));
}

// nIndex is a position in the list shown, not a slot number. Slots that fail the filter take no
// position: with slots 1 and 3 usable and slot 2 not, index 4 passes slot 1 at position 3, skips
// slot 2 and starts slot 3.
void CQVAppPrograms::StartUtility(size_t nIndex)
{
    CQVApp& app = App();
    const std::string home = app.m_stationConfig.szHomeFolder;
    switch (nIndex)
    {
    case 0:
    {
        // The name is appended directly, so the home folder has to end with a separator, here and
        // in the cases below.
        const std::string program = home + "TOVRANE.EXE";
        if (!app.m_shellHooks.StartProgram(Quoted(program)))
            app.m_uiHooks.MessageBoxCaptioned(
                fmt::sprintf("Quick Recorder is the program Tovrane.exe, and this station does not have it. It is "
                             "looked for in the station's home folder:\n%s\n\nInstall Tovrane.exe there. The home "
                             "folder is the one the program is started with (/s=<folder> on its command line).",
                             ResolvePath(program)),
                "Quick Recorder");
        return;
    }
    case 1:
        MakeCurrentFolder(home);
        // The whole second argument is quoted, so a blank in the home folder or user name does not
        // split it: home "/srv/" and user "Ann Lee" give "s=/srv/users/Ann Lee".
        StartAndReport(Quoted(home + "Pellick32.exe") + " " + Quoted(fmt::sprintf("s=%susers/%s", home, app.m_strUserName)),
                       "This system is not configured with Pellick32\rPlease contact Quillaton Tech support");
        return;
    case 2:
    {
        // A copy that runs already is left alone; its window cannot be brought up from here.
        const std::string program = home + "BRISKOLT.EXE";
        if (app.m_shellHooks.IsProgramRunning("BRISKOLT.EXE"))
            return;
        StartAndReport(Quoted(program) + " " + Quoted("u=" + app.m_strUserName),
                       fmt::sprintf("Cannot execute %s", program));
        return;
    }
    default:
        break;
    }
    size_t nPosition = kFixedUtilities;
    for (size_t slot = 1; slot < app.m_strCustomUtilities.size(); ++slot)
    {
        const std::string& entry = app.m_strCustomUtilities[slot];
        if (!IsUsableCustomUtility(entry))
            continue;
        // The position advances for usable entries only, and the comparison uses its value before
        // the step.
        if (nPosition++ == nIndex)
        {
            // The split is at the first comma, so further commas remain part of the command.
            const std::string command = entry.substr(entry.find(',') + 1);
            StartAndReport(ProgramAlone(command), fmt::sprintf("Cannot execute %s", command));
            return;
        }
    }
    // Reached when the index lies past the last usable entry.
    app.m_uiHooks.MessageBox(
        "Could not execute blank command.\nPlease check your system.ini configuration under Utilities");
}

// Asks for the new cut through the RecordNewCut hook, then passes the finished recording to
// HandOnNewRecording with the means to start a program, open a file or tell the user that the
// recording was not taken.
void CQVAppPrograms::OnRecord()
{
    CQVApp& app = App();
    if (!app.m_bAllowRecord || !m_programHooks.RecordNewCut)
        return;
    RECORD_NEW_CUT cut;
    cut.strFolder = m_strLastRecordFolder;
    if (!m_programHooks.RecordNewCut(cut) || cut.bCancelled)
        return;
    // The folder is remembered only after a completed recording, so a cancelled or failed one
    // leaves the earlier folder as the next starting point.
    m_strLastRecordFolder = cut.strFolder;
    TakeActiveScreen();
    RECORDING_POPUP popup;
    popup.strProgramFolder = ProgramFolder(app.m_strProgramPath);
    popup.bUsePopup = app.m_bUsePopupUtility;
    // Each argument is quoted separately before joining, since StartProgram takes one command
    // line: {"edit", "my cut.wav"} becomes "edit" "my cut.wav". An unset hook counts as a failed
    // start.
    popup.StartProgram = [&app](const std::vector<std::string>& args, const std::string& workingFolder) {
        MakeCurrentFolder(workingFolder);
        std::string commandLine;
        for (const std::string& arg : args)
            commandLine += (commandLine.empty() ? "" : " ") + Quoted(arg);
        return app.m_shellHooks.StartProgram && app.m_shellHooks.StartProgram(commandLine);
    };
    popup.ShellOpen = app.m_shellHooks.ShellOpen;
    // The file name is copied into the callback, so it does not depend on the local cut, which
    // ends with this method.
    HandOnNewRecording(popup, cut.strFile, cut.strSecondText, [&app, file = cut.strFile] {
        app.m_uiHooks.MessageBoxCaptioned(UntakenRecordingText(file), "Record");
    });
}

// Allows one window at a time. The stored position and size go into the members before the hook
// creates the window; this method does not apply them to it.
void CQVAppPrograms::OnSnipwell()
{
    CQVApp& app = App();
    if (!app.m_bAllowSnipwell)
        return;
    if (m_pSnipwellWnd)
    {
        app.m_uiHooks.MessageBox("A Snipwell window is already open.\nYou can only have one Snipwell window open at a "
                                 "time.");
        return;
    }
    CIniCache& store = app.m_iniCache;
    m_nSnipwellLeft = store.GetInt("Snipwell", "Restore Left", 0, true);
    m_nSnipwellTop = store.GetInt("Snipwell", "Restore Top", 0, true);
    m_nSnipwellWidth = store.GetInt("Snipwell", "Restore Width", 543, true);
    m_nSnipwellHeight = store.GetInt("Snipwell", "Restore Height", 275, true);
    // A zero width or height makes the restore values unusable, and then all four values are read
    // again from the plain keys, so that position and size come from the same set.
    if (m_nSnipwellWidth == 0 || m_nSnipwellHeight == 0)
    {
        m_nSnipwellLeft = store.GetInt("Snipwell", "Left", 0, true);
        m_nSnipwellTop = store.GetInt("Snipwell", "Top", 0, true);
        m_nSnipwellWidth = store.GetInt("Snipwell", "Width", 543, true);
        m_nSnipwellHeight = store.GetInt("Snipwell", "Height", 275, true);
    }
    if (!m_programHooks.CreateSnipwellWindow)
        return;
    m_pSnipwellWnd = m_programHooks.CreateSnipwellWindow(app.m_pMainWnd);
    if (m_pSnipwellWnd)
        m_pSnipwellWnd->show();
}

void CQVAppPrograms::OnDisplayAudioStatus()
{
    CQVApp& app = App();
    if (!m_programHooks.CreateAudioStatusWindow)
        return;
    // Dialogs already destroyed are dropped first, because the size of the list sets the offset of
    // the next one.
    std::erase_if(m_audioStatusDlgs, [](const QPointer<QWidget>& dialog) { return dialog.isNull(); });
    QWidget* pDialog = m_programHooks.CreateAudioStatusWindow(app.m_pMainWnd);
    if (!pDialog)
        return;
    // Each dialog still listed shifts the new one by 10 pixels right and down: with two listed,
    // the third opens 20 pixels from the stored position.
    const int nOffset = 10 * static_cast<int>(m_audioStatusDlgs.size());
    pDialog->move(app.m_nAudioStatusLeft + nOffset, app.m_nAudioStatusTop + nOffset);
    pDialog->show();
    m_audioStatusDlgs.emplace_back(pDialog);
}

// Takes the dialog off the list without deleting it, along with entries whose dialog is already
// gone. A pointer that is not listed does no harm.
void CQVAppPrograms::RemoveAudioStatusDlg(QWidget* pDialog)
{
    std::erase_if(m_audioStatusDlgs,
                  [pDialog](const QPointer<QWidget>& dialog) { return dialog.isNull() || dialog == pDialog; });
}
