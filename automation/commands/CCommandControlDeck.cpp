/*
 * Runs one operation on a target deck, which may be the deck that holds this line: starting,
 * stopping, moving, loading, saving, importing, building or exporting. Process resolves the deck,
 * copies what it needs into locals and switches on the operation, with LoadTarget, Import and
 * BuildPlaylist doing the longer work. When the own deck is stopped, restarted or given new lines,
 * Process returns 0 without advancing, since the current line is no longer this one's to move.
 * Otherwise it goes to the next line, or to the fail line after a failed load or save. Edit fills
 * the fields and remembers most of them for new lines; the rest reads and writes the two record
 * forms.
 */
#include "automation/commands/CCommandControlDeck.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandControlDeckDlg.h"
#include "automation/commands/CCommandLoad.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/IDeckLogImport.h"
#include "core/files/CFTPFile.h"
#include "core/CFileName.h"
#include "core/settings/CIniCache.h"
#include "platform/CFileFind.h"

#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <strings.h>

namespace
{

constexpr int kTypeControlDeck = 45;

// Indexed by the operation number, so the order must match the operation constants. Each format
// takes the deck number first, and GetParameters must pass the other arguments in the order and of
// the kind used here.
constexpr std::array<const char*, CCommandControlDeck::kOperations> kParameterFormats = {
    "%d Stop",
    "%d Start At Current Line",
    "%d Stop And Restart at line %d",
    "%d Load %s And Start At First Line",
    "%d Load %s And Start At Line %d",
    "%d Load %s",
    "%d Save %s",
    "%d Clear",
    "%d Import Music %s",
    "%d Import Traffic %s",
    "%d Build PlayList %s",
    "%d Move current line up %d lines",
    "%d Move current line down %d lines",
    "%d Dump Up (Stop and restart up one line)",
    "%d Dump Down (Stop and restart down one line)",
    "%d Fade To Stop",
    "%d Export Playlist To wav file %s",
    "%d Load %s And Start At Label %s",
    "%d Start At Label %s",
};

bool SameText(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

std::string FolderPart(const std::string& path)
{
    const size_t at = path.find_last_of("\\/");
    // The separator stays on the folder, so a file name can be appended directly: "C:\*.log" gives
    // "C:\".
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string SettingText(const AUTOMATION_SERVICES& services, const char* key, const char* defaultText)
{
    return services.pSettings ? services.pSettings->GetString("Automation", key, defaultText, false)
                              : std::string(defaultText);
}

// The label's line, else the line after the current one (2399 at the end).
int LabelOrNextLine(const CPlaylist& target, const std::string& label)
{
    const int nFound = target.FindLabel(label);
    if (nFound >= 0)
        return nFound;
    const int nNext = target.m_nCurrentCommand + 1;
    return nNext >= kPlaylistLines - 1 ? kPlaylistLines - 1 : nNext;
}

} // namespace

// Filled by Edit on OK and copied by the constructor, so a new line starts with the values last
// confirmed. The channel filter is not among them.
CCommandControlDeck::DEFAULTS CCommandControlDeck::s_defaults;

CCommandControlDeck::CCommandControlDeck()
    : m_nTargetDeck(s_defaults.nTargetDeck), m_nOperation(s_defaults.nOperation),
      m_nLineNumber(s_defaults.nLineNumber), m_strPlaylistName(s_defaults.strPlaylistName),
      m_nDayOfWeek(s_defaults.nDayOfWeek), m_nNameMode(s_defaults.nNameMode), m_nFailLine(s_defaults.nFailLine),
      m_strLabelName(s_defaults.strLabelName)
{
}

CTime CCommandControlDeck::NextWeekday(const CTime& today, int nDayOfWeek)
{
    const int w = today.GetDayOfWeek();
    // Picks the coming such day and never today itself: with today 4, day 6 is 2 days ahead, day 2
    // is 2 - 4 + 7 = 5, and day 4 is a full 7.
    int offset = nDayOfWeek - w;
    if (w >= nDayOfWeek)
        offset += 7;
    // The day is passed without a check against the month's length, for example 30 + 5 = 35, so
    // this relies on CTime carrying it into the next month.
    return CTime(today.GetYear(), today.GetMonth(), today.GetDay() + offset, 0, 0, 0);
}

bool CCommandControlDeck::LoadTarget(int nLine, CPlaylist& target, std::string path, int nStartLine, bool bStart)
{
    // The reason is noted before the stop it explains. Decks are counted from 1 here, and 0 stands
    // for a line that is in no playlist.
    target.NoteStopReason(fmt::sprintf("Control Deck Load from deck %d", m_pPlaylist ? m_pPlaylist->m_nDeck + 1 : 0));
    target.Stop();
    const size_t nDot = path.rfind('.');
    const size_t nSlash = path.find_last_of("\\/");
    // Only a dot in the last part of the path counts as an extension: "v1.2/monday" becomes
    // "v1.2/monday.ply", while "monday.dat" stays as it is.
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        path += ".ply";
    // This line may stand in the target: nothing of it is used once the lines are replaced.
    CPlaylistCommand* const pSelf = this;
    const std::string failure = fmt::sprintf("Error trying to Load playlist %s.", path);
    if (target.Load(path, false, nullptr))
    {
        // The current line must be set before the save and the start, as both work from it.
        target.m_nCurrentCommand = std::clamp(nStartLine, 0, kPlaylistLines - 1);
        target.SaveToDefault();
        if (bStart)
            target.Start();
        return true;
    }
    // Logged before Clear, which may remove this very line from the target.
    pSelf->LogEvent(nLine, failure, 1);
    target.Clear();
    target.m_nCurrentCommand = 0;
    target.SaveToDefault();
    return false;
}

// Gives a processed log a new extension so that it is not picked up again, and returns the new
// path, or an empty string if it kept its old name. Names already taken are skipped: "a.plk"
// becomes "a.qv", then "a_1.qv", "a_2.qv" and so on up to kRenameTries names.
std::string CCommandControlDeck::RenameProcessedLog(int nLine, const std::string& logPath, const std::string& ext)
{
    CFTPFile files;
    const size_t nDot = logPath.rfind('.');
    const std::string stem = nDot == std::string::npos ? logPath : logPath.substr(0, nDot);
    for (int n = 0; n < kRenameTries; ++n)
    {
        const std::string name = n == 0 ? stem + "." + ext : fmt::sprintf("%s_%d.%s", stem, n, ext);
        if (files.FileExists(name))
            continue;
        if (files.Rename(logPath, name))
            return name;
        // A rename that fails on a free name ends the search, as the trouble then lies with the
        // log rather than with the name.
        break;
    }
    // Removing the log here would lose the only copy of it.
    if (files.FileExists(logPath))
        LogEvent(nLine, fmt::sprintf("could not rename %s", logPath), 1);
    return std::string();
}

void CCommandControlDeck::RefreshTarget(CMallowbyView& target, int nLine)
{
    CPlaylist& playlist = target.Playlist();
    // The changed lines are brought up to date first and saved last, so that the saved playlist
    // holds the result.
    target.RefreshTimesFromEnd();
    playlist.OnEdited(nLine);
    playlist.SaveToDefault();
}

// Imports a music (nKind 0) or traffic (1) log for the next chosen weekday into the target. If the
// log is not there or no importer is set, it returns without a message, and Process still goes on
// to the next line.
void CCommandControlDeck::Import(int nLine, CMallowbyView& target, int nKind)
{
    const AUTOMATION_SERVICES& services = Services();
    const CTime date = NextWeekday(services.GetNow(), m_nDayOfWeek);
    // The setting is a search pattern; just its folder is used.
    const std::string folder = FolderPart(
        SettingText(services, nKind == 0 ? "DefaultImportMusicPath" : "DefaultImportTrafficPath", "C:\\*.log"));
    // Name mode 1 derives the name from the date, month first: March 5, 2024 gives "03052024.plk".
    // Otherwise the name in the line is used, but the date still goes into the request.
    const std::string logPath =
        m_nNameMode == 1 ? fmt::sprintf("%s%02d%02d%04d.plk", folder, date.GetMonth(), date.GetDay(), date.GetYear())
                         : folder + m_strPlaylistName;
    CFTPFile files;
    if (!files.FileExists(logPath) || !services.pLogImport)
        return;
    LOG_IMPORT_REQUEST request;
    request.nKind = nKind;
    request.nYear = date.GetYear();
    request.nMonth = date.GetMonth();
    request.nDay = date.GetDay();
    request.strLogPath = logPath;
    const std::string userFolder = services.UserFolder ? services.UserFolder() : std::string();
    request.strReportCopyPath =
        fmt::sprintf("%sConfirm\\%s.Confirmation.txt", userFolder, CFileName(logPath).GetFileName());
    services.pLogImport->RunLogImport(target, request);
    // Comes after the import, which reads the log under its original name.
    RenameProcessedLog(nLine, logPath, "qv");
    RefreshTarget(target, nLine);
    if (target.m_bAudit[2])
    {
        target.BackupPlaylist(nKind == 0 ? "Music-Imported" : "Traffic-Imported", "");
        // The second backup is tagged with the log's path, cut after the first slash and then
        // after the first backslash: "C:\logs\a.plk" gives "logs\a.plk".
        std::string tag = logPath;
        if (const size_t nSlash = tag.find('/'); nSlash != std::string::npos)
            tag.erase(0, nSlash + 1);
        if (const size_t nBackslash = tag.find('\\'); nBackslash != std::string::npos)
            tag.erase(0, nBackslash + 1);
        target.BackupPlaylist(tag, logPath);
    }
    target.UpdateTitle();
}

// Builds the target's playlist from a log in the folder that Process copied from the own deck's
// view. Name mode 1 takes the first file with the original extension and reads the date from its
// name; otherwise the line's name and today's date are used. As with Import, a log that is not
// found ends it quietly.
void CCommandControlDeck::BuildPlaylist(int nLine, CMallowbyView& target)
{
    const AUTOMATION_SERVICES& services = Services();
    CTime date = services.GetNow();
    std::string name = m_strPlaylistName;
    if (m_nNameMode == 1)
    {
        CFileFind finder;
        if (!finder.FindFile(fmt::sprintf("%s*.%s", m_strLogPath, m_strOriginalExt)))
            return;
        // CFileFind gives the details of a match only after FindNextFile, so this call fetches the
        // first file and does not skip one.
        finder.FindNextFile();
        name = finder.GetFileName();
        // Eight date digits, a dot and a three-letter extension make 12 characters; the length
        // test also keeps the substr calls below within the name.
        if (name.size() < 12)
            return;
        const auto number = [&](size_t at, size_t count) { return std::atoi(name.substr(at, count).c_str()); };
        // "03052024.log" is read as year 2024, month 3, day 5. Text that is not a number counts as
        // 0 and is raised to the lowest allowed value.
        date = CTime(std::clamp(number(4, 4), 1980, 2037), std::clamp(number(0, 2), 1, 12),
                     std::clamp(number(2, 2), 1, 31), 0, 0, 0);
    }
    const std::string logPath = m_strLogPath + name;
    if (!CFTPFile().FileExists(logPath) || !services.pLogImport)
        return;
    BUILD_PLAYLIST_REQUEST request;
    request.nYear = date.GetYear();
    request.nMonth = date.GetMonth();
    request.nDay = date.GetDay();
    request.strLogPath = logPath;
    request.strChannelFilter = m_strChannelFilter;
    services.pLogImport->RunBuildPlaylistFromLog(target, request);
    // The processed extension differs from the searched one when the deck is set up so, and then
    // the next run finds the next log.
    RenameProcessedLog(nLine, logPath, m_strProcessedExt);
    RefreshTarget(target, nLine);
    target.UpdateTitle();
}

int CCommandControlDeck::Process(int nLine)
{
    const AUTOMATION_SERVICES& services = Services();
    // m_bDone is set at the end of a run, so this block opens a new one: it logs the start once
    // and refreshes the log folder and extensions from the own deck's view. A call that follows a
    // return of 0 skips it while the flag is still 0.
    if (m_bDone)
    {
        LogStart(nLine);
        if (const auto* pOwn = m_pPlaylist ? dynamic_cast<const CMallowbyView*>(m_pPlaylist->m_pView) : nullptr)
        {
            m_strLogPath = pOwn->m_strLogPath;
            m_strOriginalExt = pOwn->m_strFilenameExtensionOriginal;
            m_strProcessedExt = pOwn->m_strFilenameExtensionProcessed;
        }
        m_bDone = 0;
    }
    // The deck table holds 50 decks; any other index names no deck.
    CMallowbyView* pTarget = nullptr;
    // The index is checked before OpenDeck is asked. Without a deck the error is logged and the
    // playlist goes on at the fail line, so a bad deck number does not hold it up.
    if (m_nTargetDeck >= 0 && m_nTargetDeck < kMaxDecks && services.OpenDeck)
        pTarget = services.OpenDeck(m_nTargetDeck);
    if (!pTarget)
    {
        LogEvent(nLine, fmt::sprintf("Bad deck in ControlDeck command: %d.", m_nTargetDeck), 1);
        m_bDone = 1;
        if (m_pPlaylist)
            AdvanceToLine(m_nFailLine);
        return 1;
    }
    CMallowbyView& target = *pTarget;
    CPlaylist& playlist = target.Playlist();
    // A load of the own deck replaces this line: what the rest needs is copied first.
    const bool bOwn = &playlist == m_pPlaylist;
    const int nOperation = m_nOperation;
    const int nLineNumber = m_nLineNumber;
    const int nFailLine = m_nFailLine;
    const int nTargetDeck = m_nTargetDeck;
    std::string name = m_strPlaylistName;
    const std::string label = m_strLabelName;
    const std::string shared = services.SharedFilesFolder();
    bool bAdvance = true;
    bool bSuccess = true;
    // What the target deck's logs say stopped it.
    const int nOwnDeck = m_pPlaylist ? m_pPlaylist->m_nDeck + 1 : 0;
    const auto by = [nOwnDeck](const char* pszOperation) {
        return fmt::sprintf("Control Deck %s from deck %d", pszOperation, nOwnDeck);
    };
    // Shared by the moves and the dumps: stops the deck, shifts its current line within the
    // playlist and saves; a dump also starts it again. Moving up 5 from line index 3 ends at 0.
    auto moveCurrent = [&](int nDelta, bool bStart) {
        target.StopDeck(by(bStart ? "Dump" : "Move"));
        playlist.m_nCurrentCommand = std::clamp(playlist.m_nCurrentCommand + nDelta, 0, kPlaylistLines - 1);
        target.SelectLine(playlist.m_nCurrentCommand);
        playlist.SaveToDefault();
        if (bStart)
            playlist.Start();
    };
    switch (nOperation)
    {
    case kStop:
        target.StopDeck(by("Stop"));
        // A deck that stops itself must stay stopped, so the line does not advance; with another
        // deck as target this playlist runs on.
        bAdvance = !bOwn;
        break;
    case kStartAtCurrent:
        playlist.Start();
        break;
    case kStartAtLine:
        playlist.Stop();
        playlist.m_nCurrentCommand = std::clamp(nLineNumber, 0, kPlaylistLines - 1);
        playlist.SaveToDefault();
        playlist.Start();
        // On the own deck the new current line has just been set, and an advance would move away
        // from it.
        bAdvance = !bOwn;
        break;
    case kLoadAndStartFirst:
    case kLoadAndStartAtLine:
    case kLoad:
        bAdvance = !bOwn;
        // The name is tested before the shared folder is put in front. A refused name leaves the
        // target deck untouched, unlike a load that fails, which empties it.
        if (!CCommandLoad::StaysInFolder(name))
        {
            LogEvent(nLine, fmt::sprintf("Error trying to Load playlist %s.", shared + name), 1);
            bSuccess = false;
            break;
        }
        bSuccess = LoadTarget(nLine, playlist, shared + name, nOperation == kLoadAndStartAtLine ? nLineNumber : 0,
                              nOperation != kLoad);
        break;
    case kSave:
    {
        // A playlist with nothing but skip lines is not written, so an empty deck cannot replace a
        // saved file. This counts as success.
        bool bAnyLine = false;
        for (int n = 0; n < kPlaylistLines && !bAnyLine; ++n)
            bAnyLine = playlist.GetLine(n) && playlist.GetLine(n)->GetType() != kTypeSkip;
        if (!bAnyLine)
            break;
        // "!CURRENT", in any case, stands for the name of the playlist now in the target deck.
        if (SameText(name, "!CURRENT"))
            name = playlist.m_strName;
        if (name.find('.') == std::string::npos)
            name += ".ply";
        if (!CCommandLoad::StaysInFolder(name))
        {
            LogEvent(nLine, fmt::sprintf("Control Deck: %s lies outside the shared files folder.", shared + name), 1);
            bSuccess = false;
            break;
        }
        bSuccess = playlist.Save(shared + name) != 0;
        playlist.m_bModified = 0;
        target.UpdateTitle();
        break;
    }
    case kClear:
        target.StopDeck(by("Clear"));
        playlist.Clear();
        playlist.m_nCurrentCommand = 0;
        playlist.SaveToDefault();
        // The own deck's lines were just cleared, this one with them, so there is nothing to
        // advance from.
        bAdvance = !bOwn;
        break;
    case kImportMusic:
    case kImportTraffic:
        // The difference gives the kind, 0 for music and 1 for traffic, so the two constants must
        // stay next to each other.
        Import(nLine, target, nOperation - kImportMusic);
        break;
    case kBuildPlaylist:
        BuildPlaylist(nLine, target);
        break;
    case kMoveUp:
        moveCurrent(-nLineNumber, false);
        break;
    case kMoveDown:
        moveCurrent(nLineNumber, false);
        break;
    case kDumpUp:
        moveCurrent(-1, true);
        break;
    case kDumpDown:
        moveCurrent(1, true);
        break;
    case kFadeToStop:
        // The deck's setting is in seconds; the fade is asked for in milliseconds.
        playlist.FadeToStop(target.m_nFadeToStopMaxTimeSeconds * 1000, by("Fade To Stop"));
        break;
    case kExportToWave:
        target.SpliceAudio(name);
        break;
    case kLoadAndStartAtLabel:
    {
        bAdvance = !bOwn;
        const std::string oldName = playlist.m_strName;
        if (SameText(name, "!CURRENT"))
            name = playlist.m_strName;
        if (SameText(name, "!VT"))
        {
            // "!VT" names a file in the playlist's folder after the deck's index from 0: index 2
            // gives "$PLAY32B.DAT".
            name = fmt::sprintf("%s$PLAY3%uB.DAT", playlist.m_strFolder, static_cast<unsigned>(nTargetDeck));
            if (!CFTPFile().FileExists(name))
            {
                // Without that file nothing is loaded: the target goes on at the line after this
                // one's number.
                playlist.m_nCurrentCommand = std::clamp(nLine + 1, 0, kPlaylistLines - 1);
                playlist.SaveToDefault();
                playlist.Start();
                break;
            }
        }
        // A name with a folder of its own is used as it stands; a bare name is taken from the
        // shared folder.
        const std::string path = CFileName(name).GetFolder().empty() ? shared + name : name;
        // LoadTarget sets the current line to 0, so the old one is kept for the label search
        // below. The load does not start the deck, because the start line is known only after that
        // search.
        const int nCurrent = playlist.m_nCurrentCommand;
        bSuccess = LoadTarget(nLine, playlist, path, 0, false);
        // If the playlist cannot be loaded, the deck's "$PLAY3" file without the B is tried.
        // bSuccess then tells how this second load went.
        if (!bSuccess)
            bSuccess = LoadTarget(nLine, playlist,
                                  fmt::sprintf("%s$PLAY3%u.DAT", playlist.m_strFolder, static_cast<unsigned>(nTargetDeck)),
                                  0, false);
        // A load from a .DAT file must not leave that file's name as the playlist's name, so the
        // earlier one is put back. The comparison is case-sensitive.
        if (playlist.m_strName.size() >= 4 && playlist.m_strName.compare(playlist.m_strName.size() - 4, 4, ".DAT") == 0)
            playlist.m_strName = oldName;
        // Restored first because LabelOrNextLine counts from it: with 10 as the old line and no
        // such label, the deck starts at 11.
        playlist.m_nCurrentCommand = nCurrent;
        playlist.m_nCurrentCommand = LabelOrNextLine(playlist, label);
        playlist.SaveToDefault();
        playlist.Start();
        break;
    }
    case kStartAtLabel:
        playlist.m_nCurrentCommand = LabelOrNextLine(playlist, label);
        playlist.SaveToDefault();
        playlist.Start();
        bAdvance = !bOwn;
        break;
    default:
        // An unknown operation is logged but not treated as a failure, so the playlist goes to the
        // next line and not to the fail line.
        LogEvent(nLine, fmt::sprintf("Bad operation in ControlDeck command: %d.", nOperation), 1);
        break;
    }
    target.RedrawRows(0, kPlaylistLines - 1);
    // No member is touched on this path, as a load or clear of the own deck may have removed this
    // line. It therefore also leaves m_bDone at 0.
    if (!bAdvance)
        return 0;
    // Only a line of another deck gets here: the own deck's lines are still in place.
    if (!bSuccess && m_pPlaylist)
        AdvanceToLine(nFailLine);
    else
        Advance();
    m_bDone = 1;
    return 1;
}

// Shows the line's values in the dialog and takes them over on OK; on cancel it returns 0 with the
// line and the defaults unchanged.
int CCommandControlDeck::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    // Whatever the setting says, the dialog offers at least one deck and no more than kMaxDecks.
    const int nDecks = std::clamp(
        services.pSettings ? services.pSettings->GetInt("Automation", "MaxAutomates", 8, false) : 8, 1, kMaxDecks);
    std::string name = m_strPlaylistName;
    // An empty name is filled with a search pattern fitting the operation: wave files in the play
    // folder for an export, otherwise the own deck's log files.
    if (name.empty())
    {
        const auto* pOwn = m_pPlaylist ? dynamic_cast<const CMallowbyView*>(m_pPlaylist->m_pView) : nullptr;
        name = m_nOperation == kExportToWave
                   ? SettingText(services, "DefaultPlayPath", "") + "*.wav"
                   : (pOwn ? pOwn->m_strLogPath + "*." + pOwn->m_strFilenameExtensionOriginal : std::string());
    }
    // For the moves the number is a count and is shown unchanged; for the other operations it is a
    // line index and is shown from 1. The same split applies when it is read back.
    const bool bCount = m_nOperation == kMoveUp || m_nOperation == kMoveDown;
    CCommandControlDeckDlg dialog(m_nTargetDeck, m_nOperation, bCount ? m_nLineNumber : m_nLineNumber + 1, name,
                                  m_nDayOfWeek, m_nNameMode, m_nFailLine, m_strChannelFilter, m_strLabelName, nDecks);
    // The function holds references to the dialog and the services, so it may be called only while
    // RunEditor runs.
    dialog.Browse = [&dialog, &services] {
        std::string folder;
        std::string path;
        std::string filter;
        dialog.GetBrowseStart(folder, path, filter, services.SharedFilesFolder(),
                              SettingText(services, "DefaultImportMusicPath", "C:\\*.log"),
                              SettingText(services, "DefaultImportTrafficPath", "C:\\*.log"));
        if (!services.OpenFileDialog || !services.OpenFileDialog("", filter, folder, path))
            return false;
        dialog.OnBrowsed(path);
        return true;
    };
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nOperation = dialog.m_nOperation;
    // Must come before the tests below, which depend on the operation to decide what the other
    // fields mean.
    if (m_nOperation < 0 || m_nOperation >= kOperations)
        m_nOperation = 0;
    const bool bImport = m_nOperation == kImportMusic || m_nOperation == kImportTraffic || m_nOperation == kBuildPlaylist;
    // The name mode and the day belong to the imports and the build; other operations store 0, so
    // leftovers of an earlier choice do not stay in the line.
    m_nNameMode = bImport ? dialog.m_nNameMode : 0;
    m_nDayOfWeek = bImport ? dialog.m_nDayOfWeek : 0;
    m_nTargetDeck = dialog.m_nDeck;
    const int nLineShown = ParseLineField(dialog.m_strLine);
    // "5" is stored as 5 for a move and as 4 for a line to start at.
    m_nLineNumber = m_nOperation == kMoveUp || m_nOperation == kMoveDown ? nLineShown : nLineShown - 1;
    m_nFailLine = ParseLineField(dialog.m_strFailLine) - 1;
    m_strPlaylistName = dialog.m_strName;
    m_strChannelFilter = dialog.m_strChannelFilter;
    m_strLabelName = dialog.m_strLabel;
    // The values are assigned by position, so they must follow the field order of DEFAULTS.
    s_defaults = {m_nTargetDeck, m_nOperation, m_nLineNumber, m_strPlaylistName,
                  m_nDayOfWeek,  m_nNameMode,  m_nFailLine,   m_strLabelName};
    return 1;
}

void CCommandControlDeck::OnLinesMoved(int nFromLine, int nDelta)
{
    // Only the fail line refers to this playlist. m_nLineNumber is a line of the target deck or a
    // count, and is left alone.
    MoveStoredLine(m_nFailLine, nFromLine, nDelta);
}

int CCommandControlDeck::GetType() const
{
    return kTypeControlDeck;
}

void CCommandControlDeck::GetName(std::string& text) const
{
    text = "Control Deck";
}

void CCommandControlDeck::GetParameters(std::string& text, int)
{
    text.clear();
    // A record can hold any operation byte, so the number is checked before it indexes the
    // formats; an unknown one gives empty text.
    if (m_nOperation < 0 || m_nOperation >= kOperations)
        return;
    const int nDeck = m_nTargetDeck + 1;
    const char* pszFormat = kParameterFormats[static_cast<size_t>(m_nOperation)];
    switch (m_nOperation)
    {
    case kStartAtLine:
        text = fmt::sprintf(pszFormat, nDeck, m_nLineNumber + 1);
        break;
    case kLoadAndStartAtLine:
        text = fmt::sprintf(pszFormat, nDeck, m_strPlaylistName, m_nLineNumber + 1);
        break;
    case kMoveUp:
    case kMoveDown:
        text = fmt::sprintf(pszFormat, nDeck, m_nLineNumber);
        break;
    case kBuildPlaylist:
        // In name mode 1 the file is not known until the line runs, so a fixed pattern stands in
        // for its name.
        text = m_nNameMode == 1 ? fmt::sprintf("%d Build PlayList AUTO_MMDDYYYY_EXT", nDeck)
                                : fmt::sprintf(pszFormat, nDeck, m_strPlaylistName);
        break;
    case kLoadAndStartAtLabel:
        text = fmt::sprintf(pszFormat, nDeck, m_strPlaylistName, m_strLabelName);
        break;
    case kStartAtLabel:
        text = fmt::sprintf(pszFormat, nDeck, m_strLabelName);
        break;
    case kLoadAndStartFirst:
    case kLoad:
    case kSave:
    case kImportMusic:
    case kImportTraffic:
    case kExportToWave:
        text = fmt::sprintf(pszFormat, nDeck, m_strPlaylistName);
        break;
    default:
        // The remaining operations have formats that take the deck number alone.
        text = fmt::sprintf(pszFormat, nDeck);
        break;
    }
}

int CCommandControlDeck::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // Fixed layout from the record's start: deck at 0, operation at 1, line at 2, name from 4, day
    // at 17, name mode at 18, fail line at 19. WriteOldRecord must keep the same offsets.
    int at = position;
    m_nTargetDeck = ReadBufferByte(data, at);
    m_nOperation = ReadBufferByte(data, at);
    // The cast restores the sign, so a stored 0xFFFF comes back as -1 and not as 65535.
    m_nLineNumber = static_cast<int16_t>(ReadBufferWord(data, at));
    m_strPlaylistName = ReadBufferString(data, at, static_cast<int>(kOldNameLength) + 1);
    // Set from the record's start, because the place where the name ends says nothing about where
    // the next field begins.
    at = position + 17;
    m_nDayOfWeek = ReadBufferByte(data, at);
    m_nNameMode = ReadBufferByte(data, at);
    m_nFailLine = static_cast<int16_t>(ReadBufferWord(data, at));
    position += kOldRecordSize;
    return 1;
}

bool CCommandControlDeck::FitsOldRecord() const
{
    // The old record has no room for the channel filter or the label, so a line using either needs
    // the tagged form, as does one with a long name.
    return m_strPlaylistName.size() <= kOldNameLength && m_strChannelFilter.empty() && m_strLabelName.empty();
}

int CCommandControlDeck::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    int at = nStart;
    WriteBufferByte(buffer, at, m_nTargetDeck);
    WriteBufferByte(buffer, at, m_nOperation);
    // The mask keeps the low 16 bits, so -1 is written as 0xFFFF, which ReadOldRecord turns back
    // into -1.
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nLineNumber) & 0xFFFF);
    // Cut to the field's length so that the name cannot run into the day at offset 17.
    const std::string name = m_strPlaylistName.substr(0, kOldNameLength);
    WriteBufferBytes(buffer, at, name.data(), static_cast<int>(name.size()));
    at = nStart + 17;
    WriteBufferByte(buffer, at, m_nDayOfWeek);
    WriteBufferByte(buffer, at, m_nNameMode);
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nFailLine) & 0xFFFF);
    return 1;
}

int CCommandControlDeck::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Everything is cleared first, because a record need not hold every tag and a missing one must
    // not keep the constructor's remembered default.
    m_nTargetDeck = m_nOperation = m_nLineNumber = m_nDayOfWeek = m_nNameMode = m_nFailLine = 0;
    m_strPlaylistName.clear();
    m_strChannelFilter.clear();
    m_strLabelName.clear();
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagTargetDeck: m_nTargetDeck = ReadBufferByte(field, at); return true;
        case kTagOperation: m_nOperation = ReadBufferByte(field, at); return true;
        case kTagLineNumber: m_nLineNumber = ReadBufferWord(field, at); return true;
        case kTagPlaylistName: m_strPlaylistName = ReadBufferCString(field, at); return true;
        case kTagDayOfWeek: m_nDayOfWeek = ReadBufferByte(field, at); return true;
        case kTagNameMode: m_nNameMode = ReadBufferByte(field, at); return true;
        case kTagFailLine: m_nFailLine = ReadBufferWord(field, at); return true;
        case kTagChannelFilter: m_strChannelFilter = ReadBufferCString(field, at); return true;
        case kTagLabelName: m_strLabelName = ReadBufferCString(field, at); return true;
        // False tells ReadTaggedItems that this class does not know the tag.
        default: return false;
        }
    });
    return 1;
}

int CCommandControlDeck::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // The returned head must reach EndTaggedRecord, which closes the record after the last item.
    // Each tag and its width, byte, word or string, must match the reader above.
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedByte(buffer, position, kTagTargetDeck, m_nTargetDeck);
    PutTaggedByte(buffer, position, kTagOperation, m_nOperation);
    PutTaggedWord(buffer, position, kTagLineNumber, static_cast<unsigned>(m_nLineNumber));
    PutTaggedString(buffer, position, kTagPlaylistName, m_strPlaylistName);
    PutTaggedByte(buffer, position, kTagDayOfWeek, m_nDayOfWeek);
    PutTaggedByte(buffer, position, kTagNameMode, m_nNameMode);
    PutTaggedWord(buffer, position, kTagFailLine, static_cast<unsigned>(m_nFailLine));
    PutTaggedString(buffer, position, kTagChannelFilter, m_strChannelFilter);
    PutTaggedString(buffer, position, kTagLabelName, m_strLabelName);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
