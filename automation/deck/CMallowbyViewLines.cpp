// The deck's operations on its playlist files and lines: audit copies, the in-use marker that
// warns other workstations, loading through the open dialog, joining the playlist's audio, the
// find and the choice of the next line.
#include "automation/deck/CMallowbyView.h"

#include "audio/CAudioFileHeader.h"
#include "audio/MergeAudioFiles.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/IDeckDisplay.h"
#include "core/files/CFTPFile.h"
#include "core/CFileName.h"

#include <fmt/printf.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace
{

// A playlist name made safe to stand in a file name: the characters no file name may hold
// become '_'. The name shown stays as it is.
std::string FileSafeName(const std::string& name)
{
    std::string safe = name;
    for (char& c : safe)
        if (static_cast<unsigned char>(c) < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    return safe;
}

// An empty folder stays empty, since a separator added to it would turn a relative path into one
// from the root.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    // The length test must come first: without it, a text shorter than the tail would put the
    // start of the comparison before the text's beginning.
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), text.end() - static_cast<ptrdiff_t>(tail.size()), [](char a, char b) {
               // The casts matter because tolower is undefined for negative values, which a plain
               // char above 127 can have.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string HostName()
{
    // The buffer starts as zeros and gethostname is told it is one byte shorter, so the name ends
    // in a zero even when it is cut off.
    char name[300] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

std::string LocalPath(const std::string& path)
{
    return CFTPFile::NormalizeSlashes(path);
}

} // namespace

// Puts a copy with the time in its name into each audit folder, under a subfolder named after the
// playlist. An empty playlistPath means the playlist's default file; otherwise the named file is
// copied, as the log import does with its log.
void CMallowbyView::BackupPlaylist(const std::string& prefix, const std::string& playlistPath)
{
    std::string user = m_hooks.UserFolder ? m_hooks.UserFolder() : std::string();
    // Trailing separators go first, or the part after the last separator would be empty:
    // "/home/desk1/" becomes "/home/desk1" and then "desk1". A folder without separators is used
    // whole.
    while (!user.empty() && (user.back() == '/' || user.back() == '\\'))
        user.pop_back();
    user = user.substr(user.find_last_of("/\\") == std::string::npos ? 0 : user.find_last_of("/\\") + 1);
    const CTime now = m_services.GetNow();
    const std::string copyName =
        fmt::sprintf("%s-%s-%04d-%02d-%02d----%02d-%02d-%02d.ply", FileSafeName(prefix), FileSafeName(user),
                     now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
    const std::string source = playlistPath.empty() ? m_Playlist.DefaultFileName() : playlistPath;
    // The copy is of the default file as the last save left it.
    if (playlistPath.empty())
        m_Playlist.WaitForPlayState();
    // A playlist called "Day/Night" gets the folder "Day_Night" instead of one folder inside
    // another.
    const std::string playlistName = FileSafeName(m_Playlist.m_strName);
    for (const std::string& folder : m_auditFolders)
    {
        // One folder that cannot be written does not keep the copy from the others.
        const std::string target = WithSeparator(folder) + playlistName + "/";
        CFTPFile files;
        files.CreateDirectoryPath(target);
        CFTPFile destination;
        files.CopyFile(source, target + copyName, destination, false, false);
    }
}

// The marker's name comes from the file title alone, not from the playlist's folder. All callers
// here ask for it in the load folder, so workstations that share that folder meet the same marker.
std::string CMallowbyView::InUseFileName(const std::string& playlistPath, bool bInLoadFolder) const
{
    const std::string name = FileSafeName(CFileName(CFTPFile::NormalizeSlashes(playlistPath)).GetFileTitle()) +
                             "_InUse.Txt";
    return bInLoadFolder ? WithSeparator(m_strPlaylistLoadPath) + name : name;
}

// Writes the marker that ReleaseInUseMarker shows to whoever loads the playlist next. An unnamed
// "New Playlist" gets none, as there is no file for others to open.
void CMallowbyView::WriteInUseWarning(const std::string& playlistPath)
{
    if (!m_bPlaylistInUseProtectionEnable)
        return;
    const CFileName file(CFTPFile::NormalizeSlashes(playlistPath));
    if (file.GetFileTitle() == "New Playlist" || m_Playlist.m_strName == "New Playlist")
        return;
    const std::string marker = LocalPath(InUseFileName(playlistPath, true));
    // The old marker has to go first, because the file is opened further down in a mode that fails
    // if it exists. With the error code passed in, a marker that is not there or cannot be removed
    // does not throw.
    std::error_code error;
    std::filesystem::remove(marker, error);

    CTime saved;
    struct stat status = {};
    // If the playlist file cannot be read, saved keeps its default value and the warning is
    // written all the same.
    if (::stat(LocalPath(playlistPath).c_str(), &status) == 0)
        saved = CTime(static_cast<int64_t>(status.st_mtime));
    const std::string computer = m_hooks.ComputerName ? m_hooks.ComputerName() : HostName();
    const std::string user = m_hooks.UserName ? m_hooks.UserName() : std::string();
    const std::string name = file.GetFileName();
    const std::string folder = file.GetDirectory();
    const CTime now = m_services.GetNow();
    const int nDeck = m_nDeckIndex + 1;
    // The arguments below follow the placeholders one by one, with name, user, computer and nDeck
    // repeated wherever the text repeats them. A change in the wording that moves a placeholder
    // must move its argument too.
    const std::string text = fmt::sprintf(
        "Warning: Playlist %s in path %s was open by user %s on PC %s on %02d/%02d/%04d %02d:%02d:%02d AND WAS LAST "
        "SAVED ON %02d/%02d/%04d %02d:%02d:%02d on that machine's deck %d.\r\n\r\nWe STRONGLY recommend, BEFORE you "
        "make any changes to this playlist, that you first go to PC %s where user %s is likely still running and has "
        "playlist %s open in deck %d and decide to either SAVE/ovewrite what's there, or CLEAR that deck discarding "
        "that session.\r\n\r\nFailure to do this means that user %s on PC %s at anytime might choose to save THAT "
        "version of playlist %s over the original, blowing out any changes you are about to make.\r\n\r\nNote-  if "
        "you find that %s is no longer in use by user %s on PC %s in deck %d then you can disregard this message. If "
        "for example the program is improperly terminated, it is possible this placemarker was not cleared.\r\n\r\nIf "
        "you are seeing this message, we recommend, you CLEAR this deck now BEFORE making any changes. Then seek out "
        "the other copy of this playlist as indicated above, and save and/or clear that deck and then reload this "
        "playlist when it will be safe to do so. Failure to obey this warning means that the copy you just loaded, or "
        "the other copy will not be protected if someone else makes changes before you finish yours or vice versa.",
        name, folder, user, computer, now.GetMonth(), now.GetDay(), now.GetYear(), now.GetHour(), now.GetMinute(),
        now.GetSecond(), saved.GetMonth(), saved.GetDay(), saved.GetYear(), saved.GetHour(), saved.GetMinute(),
        saved.GetSecond(), nDeck, computer, user, name, nDeck, user, computer, name, name, user, computer, nDeck);
    // Created only when absent: a marker another workstation wrote in the meantime stays.
    if (FILE* pFile = std::fopen(marker.c_str(), "wbx"))
    {
        // The extra byte is the string's closing zero, which goes into the file as well.
        std::fwrite(text.c_str(), 1, text.size() + 1, pFile);
        std::fclose(pFile);
    }
}

// An unchanged playlist passes without a question. A changed one needs a yes, and with no hook to
// ask through the answer is no, so the changes are kept.
bool CMallowbyView::AskUnsavedChanges()
{
    return !m_Playlist.m_bModified ||
           (m_hooks.AskYesNo &&
            m_hooks.AskYesNo("Warning, you have not saved your changes, do you want to proceed?", "Clear All"));
}

// Clears the way for this deck's own marker when a playlist is loaded. A marker found here is
// shown to the user first, because it is deleted right afterwards; it is deleted without being
// shown when the protection is off.
void CMallowbyView::ReleaseInUseMarker(const std::string& playlistPath)
{
    const std::string marker = LocalPath(InUseFileName(playlistPath, true));
    std::error_code error;
    if (!std::filesystem::exists(marker, error))
        return;
    if (m_bPlaylistInUseProtectionEnable && m_hooks.ShowFile)
        m_hooks.ShowFile(marker);
    std::filesystem::remove(marker, error);
}

// Replaces the deck's playlist with a file the user picks. A running deck and unsaved changes are
// dealt with before the dialog opens; the markers, default file, play state and audit copy then
// follow in an order that later steps depend on.
void CMallowbyView::LoadPlaylistWithDialog()
{
    if (IsRunning())
        return;
    if (!AskUnsavedChanges())
        return;
    std::error_code error;
    std::filesystem::remove(LocalPath(InUseFileName(m_Playlist.m_strName, true)), error);
    std::string path = "playlist.ply";
    if (!m_services.OpenFileDialog ||
        !m_services.OpenFileDialog("Load Playlist", "Play List Files (*.ply)|*.ply||", m_strPlaylistLoadPath, path))
        return;
    // "morning" becomes "morning.ply", while "MORNING.PLY" is left alone because case is ignored.
    if (!EndsWithNoCase(path, ".ply"))
        path += ".ply";
    // Must run before WriteInUseWarning at the end, which would otherwise remove another
    // workstation's marker before the user has seen it.
    ReleaseInUseMarker(path);
    if (CPlaylistCommand* pLine = m_Playlist.GetLine(0))
        pLine->LogEvent(0, fmt::sprintf("User is Loading playlist %s.", path), 1);
    // Kept to tell after a failed load whether the playlist is still the old one; only then does
    // the old name get its marker back.
    const std::string oldName = m_Playlist.m_strName;
    if (!m_Playlist.Load(path, false, nullptr))
    {
        m_services.Message(fmt::sprintf("Unable to load playlist %s.", path), "Load Playlist");
        // The deck keeps its playlist, so it keeps that playlist's marker and title too.
        if (m_Playlist.m_strName == oldName)
            WriteInUseWarning(oldName);
        return;
    }
    m_strRotationName.clear();
    m_bUserPlaylistLoaded = false;
    if (m_pDisplay)
        m_pDisplay->RedrawAll();
    // The default file must be written before the audit copy below, since BackupPlaylist with an
    // empty path copies that very file.
    m_Playlist.SaveToDefault();
    m_Playlist.SavePlayState();
    std::filesystem::remove(LocalPath(m_Playlist.HandOverFileName()), error);
    if (m_bAudit[0])
        BackupPlaylist("Loaded", "");
    UpdateTitle();
    LogDeckActivity("Loaded");
    WriteInUseWarning(path);
}

// Joins the wave files of the playlist's play lines, in playlist order, into one file. The work is
// done in two temporary files and the target is touched only at the end. The result is false when
// no line gave a usable file, when a merge fails or when the last copy fails.
bool CMallowbyView::SpliceAudio(std::string targetPath)
{
    if (!EndsWithNoCase(targetPath, ".wav"))
        targetPath += ".wav";
    CFTPFile files;
    std::string joined = targetPath;
    std::string next = targetPath;
    // The two names must differ, as each merge reads joined while it writes next. If naming fails
    // or gives the same name twice, next is made from joined, as in "a.tmp" and "a.tmp.next".
    if (!files.MakeTempName(joined) || !files.MakeTempName(next) || joined == next)
        next = joined + ".next";
    files.Remove(joined);
    files.Remove(next);
    bool bAny = false;
    for (int nLine = 0; nLine < m_Playlist.GetLineCount(); ++nLine)
    {
        CPlaylistCommand* pLine = m_Playlist.GetLine(nLine);
        const int nType = pLine->GetType();
        if (nType != kTypePlayName && nType != kTypePlayRotation && nType != kTypePlayWave &&
            nType != kTypePlayWaveRotation)
            continue;
        const std::shared_ptr<CAudioFileHeader> pHeader = pLine->GetAudioInfo(nLine);
        if (!pHeader || pHeader->Path.empty())
            continue;
        std::string file = pHeader->Path;
        // A path without an extension is taken to be a wave file: "spot" becomes "spot.wav". Files
        // with another extension are passed over by the next test.
        if (CFileName(CFTPFile::NormalizeSlashes(file)).GetExtension().empty())
            file += ".wav";
        if (!EndsWithNoCase(file, ".wav") || !files.FileExists(file))
            continue;
        // The first usable file is copied, as there is nothing yet to merge it with. If that copy
        // fails, bAny stays false and the next usable file becomes the start instead.
        if (!bAny)
        {
            CFTPFile destination;
            if (!files.CopyFile(file, joined, destination, false, false))
                continue;
            bAny = true;
            continue;
        }
        std::string mergeError;
        // For files A, B and C, joined holds A, then the merge writes A+B to next, which takes
        // over the name joined; the second round makes A+B+C the same way.
        if (!MergeAudioFiles(files, joined, file, next, 0, mergeError))
        {
            files.Remove(next);
            return false;
        }
        files.Remove(joined);
        files.Rename(next, joined);
    }
    if (!bAny)
        return false;
    // Removed only once all merges have succeeded, so a failure before this point leaves an
    // earlier target file in place.
    files.Remove(targetPath);
    CFTPFile destination;
    const bool bCopied = files.CopyFile(joined, targetPath, destination, false, false);
    files.Remove(joined);
    files.Remove(next);
    return bCopied;
}

// Searches from the line beside the selection to the end of the list in the chosen direction,
// without wrapping round. The selection changes only on a match, so repeating the search goes on
// from the last hit.
void CMallowbyView::FindText()
{
    const int nLast = m_Playlist.GetLineCount() - 1;
    if (nLast < 0)
        return;
    // With no row selected a downward search starts at the first line.
    const int nSelected = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    // With row 7 selected, a downward search starts at 8 and an upward one at 6. The limits keep
    // the start on an existing line when the selection is at the edge.
    int nLine = m_bFindUp ? std::max(nSelected - 1, 0) : std::min(nSelected + 1, nLast);
    const int nEnd = m_bFindUp ? 0 : nLast;
    for (;;)
    {
        CPlaylistCommand* pLine = m_Playlist.GetLine(nLine);
        // The columns are strung together into one text, so a single search covers the whole row.
        std::string joined;
        std::string text;
        pLine->FormatEndTime(text, nLine, false);
        joined += text;
        pLine->GetName(text);
        joined += text;
        pLine->GetDescription(text, nLine);
        joined += text;
        pLine->GetParameters(text, nLine);
        joined += text;
        for (void (CPlaylistCommand::*get)(std::string&, int) :
             {&CPlaylistCommand::GetOutcue, &CPlaylistCommand::GetArtist, &CPlaylistCommand::GetStartDate,
              &CPlaylistCommand::GetStopDate, &CPlaylistCommand::GetIntro, &CPlaylistCommand::GetIntroType,
              &CPlaylistCommand::GetOutro, &CPlaylistCommand::GetOutroType})
        {
            // Cleared before each call, so a getter that leaves the text alone cannot add the
            // previous column a second time.
            text.clear();
            (pLine->*get)(text, nLine);
            joined += text;
        }
        pLine->FormatLength(text, nLine, false);
        joined += text;
        pLine->GetStatusText(nLine, text);
        joined += text;
        std::transform(joined.begin(), joined.end(), joined.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        // An empty search text is found in any string, so the search then stops at the first line
        // it looks at.
        if (joined.find(m_strFindText) != std::string::npos)
        {
            DeselectAll();
            SelectLineForUser(nLine);
            ShowLine(nLine);
            return;
        }
        // Tested after the comparison so that the end line is searched too.
        if (nLine == nEnd)
            return;
        nLine += m_bFindUp ? -1 : 1;
    }
}

void CMallowbyView::SetNextLine(int nLine, bool bForce)
{
    if (!bForce && m_Playlist.m_bLocked)
        return;
    // Worked out before anything changes, because it is the row that was next until now: the jump
    // target, or else the line after the current one.
    const int nRedraw = m_Playlist.m_bJump ? m_Playlist.m_nNextCommand : m_Playlist.m_nCurrentCommand + 1;
    if (m_Playlist.m_bJump && nLine == m_Playlist.m_nNextCommand)
    {
        m_Playlist.m_nNextCommand = m_Playlist.m_nCurrentCommand + 1;
        m_Playlist.m_bJump = 0;
        RedrawRows(nRedraw, nRedraw);
        return;
    }
    m_Playlist.m_nNextCommand = nLine;
    RedrawRows(nRedraw, nRedraw);
    if (m_Playlist.m_nNextCommand == m_Playlist.m_nCurrentCommand)
        m_Playlist.m_nNextCommand = m_Playlist.m_nCurrentCommand + 1;
    m_Playlist.m_bJump = m_Playlist.m_nNextCommand != m_Playlist.m_nCurrentCommand + 1 ? 1 : 0;
}
