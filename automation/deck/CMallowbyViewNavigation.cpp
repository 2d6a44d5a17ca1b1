// The deck's run shortcuts (break away, next line, jump), its notes file, its log viewers and
// the texts of its status panes.
#include "automation/deck/CMallowbyView.h"
#include "automation/deck/BulkEditLines.h"
#include "automation/commands/CommandTypes.h"

#include "audio/CAudioObject.h"
#include "automation/deck/IDeckDisplay.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
// Carries out the operator's deck commands: moving through the running playlist, opening notes and
// logs, and filling the status panes. Commands on a line start from the display's first selected
// row, where -1 means no selection or no display. Log and notes commands build a path, check that
// a regular file is there and pass it to the shell hook. The pane functions at the end work from
// the play engine and the deck's flags, and the two free ones get their values as arguments.
// Optional hooks are tested before use, so a deck without them skips that action.
constexpr const char* kLogFilter = "Log Files (*.log)|*.log|All Files (*.*)|*.*||";

bool LocalFileExists(const std::string& path)
{
    // The error_code overload reports a bad path as false instead of throwing. A folder of that
    // name gives false too.
    std::error_code error;
    return std::filesystem::is_regular_file(ResolvePath(path), error);
}

CTime DaysBefore(const CTime& day, int nDays)
{
    // Goes back in fixed days of 86,400 seconds, so 2 days are 172,800. The count is widened to 64
    // bits before multiplying, which keeps large values from overflowing.
    return CTime(day.GetTime() - static_cast<int64_t>(nDays) * 24 * 60 * 60);
}
} // namespace

void CMallowbyView::OnBreakAway()
{
    // A toggle: a second press withdraws the break before the line ends.
    m_Playlist.m_bStopAfterLine = m_Playlist.m_bStopAfterLine ? 0 : 1;
}

void CMallowbyView::OnNextLine()
{
    // Jump flag, target and selection are read before OnStop, so the next line follows from the
    // state at the key press, whatever the stop changes.
    const bool bJump = m_Playlist.m_bJump != 0;
    const int nTarget = m_Playlist.m_nNextCommand;
    const int nSelected = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    OnStop("User pressed F7 Next Line");
    SelectLine(bJump ? nTarget : nSelected + 1);
    OnStart("User pressed F7 Next Line");
}

void CMallowbyView::OnJump()
{
    SetNextLine(FirstSelectedLine(), false);
}

bool CMallowbyView::AudioInfoEnabled() const
{
    const int nFirst = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    // With nothing selected the command stays enabled, and OnAudioInfo then returns without
    // opening the editor.
    if (nFirst < 0)
        return true;
    const CPlaylistCommand* pLine = m_Playlist.GetLine(nFirst);
    return pLine && pLine->GetType() == kTypePlayWave;
}

void CMallowbyView::OnAudioInfo()
{
    const int nFirst = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    CPlaylistCommand* pLine = nFirst < 0 ? nullptr : m_Playlist.GetLine(nFirst);
    // A dynamic_cast of a null pointer gives null, so the cast may stand before the test of pLine.
    auto* pFile = dynamic_cast<IFileNameLine*>(pLine);
    if (!pLine || pLine->GetType() != kTypePlayWave || !pFile || !m_hooks.EditAudioInfo)
        return;
    // The row is redrawn when the hook returns true, as the edited file information may show in
    // it.
    if (m_hooks.EditAudioInfo(pFile->GetFileName()) && m_pDisplay)
        m_pDisplay->RedrawRows(nFirst, nFirst);
}

void CMallowbyView::OnImportLogInfo()
{
    const int nFirst = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    CPlaylistCommand* pLine = nFirst < 0 ? nullptr : m_Playlist.GetLine(nFirst);
    if (pLine && pLine->GetType() == kTypePlayWave && m_hooks.EditImportLogInfo)
        m_hooks.EditImportLogInfo(*pLine);
}

void CMallowbyView::OnPageUp(int nRowsPerPage)
{
    const int nFirst = m_pDisplay ? std::max(m_pDisplay->GetFirstSelectedRow(), 0) : 0;
    // Moves up one row less than a page, so the old row stays in view: row 30 with 20 rows per
    // page goes to 11. Near the top the result is held at 0.
    const int nLine = std::max(nFirst + 1 - nRowsPerPage, 0);
    SelectLineForUser(nLine);
    if (m_pDisplay)
        m_pDisplay->EnsureVisible(nLine);
}

namespace
{
// Two things can be missing, the pointer to the hook and the function inside it; both must be
// there before a call.
bool IsSet(const std::function<void(int)>* pHook)
{
    return pHook && *pHook;
}
} // namespace

void CMallowbyView::OnLiveAssist()
{
    if (IsSet(m_hooks.pShowLiveAssist))
        (*m_hooks.pShowLiveAssist)(m_nDeckIndex);
}

void CMallowbyView::OnMacroCommand()
{
    if (IsSet(m_hooks.pRunMacroCommand))
        (*m_hooks.pRunMacroCommand)(m_nDeckIndex);
}

void CMallowbyView::CheckSelectionContiguous()
{
    if (!m_pDisplay || IsEditLocked())
        return;
    const std::vector<int> rows = m_pDisplay->GetSelectedRows();
    // Relies on the rows being in ascending order. Rows 3, 4, 6 span 6 - 3 + 1 = 4 but number 3,
    // so they have a gap and the selection is dropped.
    if (rows.empty() || rows.back() - rows.front() + 1 == static_cast<int>(rows.size()))
        return;
    m_services.Message("All selected items must be contiguous.", "Selection Error");
    m_pDisplay->DeselectAll();
}

bool CMallowbyView::HasHook(int nId) const
{
    // Just the commands that depend on an optional hook are looked up; other ids report true.
    switch (nId)
    {
    case 3592: return IsSet(m_hooks.pShowLiveAssist);
    case 4066: return IsSet(m_hooks.pRunMacroCommand);
    default: return true;
    }
}

void CMallowbyView::OnDeckNotes()
{
    // The base ends in the dot, so either extension can be appended. Deck index 0 gives
    // "Deck1Notes.".
    const std::string base = fmt::sprintf("%sDeck%dNotes.", m_services.SharedFilesFolder(), m_nDeckIndex + 1);
    std::string path = base + "rtf";
    // An rtf file wins over a txt file. The txt is used when it alone exists, and with neither a
    // new rtf is started.
    if (!LocalFileExists(path) && LocalFileExists(base + "txt"))
        path = base + "txt";
    else if (!LocalFileExists(path))
    {
        // A new notes file starts with today's date; an existing one is never truncated.
        const std::string local = ResolvePath(path);
        std::error_code error;
        // The error is not examined here: if the folder is still missing, the stream below fails
        // to open and the message appears.
        std::filesystem::create_directories(std::filesystem::path(local).parent_path(), error);
        const CTime now = m_services.GetNow();
        std::ofstream file(local, std::ios::app | std::ios::binary);
        file << fmt::sprintf("%d/%d/%d", now.GetMonth(), now.GetDay(), now.GetYear());
        // A stream that failed to open ignores the write and stays failed, so one test covers both
        // steps.
        if (!file)
        {
            m_services.Message("Can't create the notes file:\n" + path, "Error");
            return;
        }
    }
    if (m_hooks.ShellOpen)
        m_hooks.ShellOpen(path);
}

std::string CMallowbyView::TechLogPath(const CTime& day) const
{
    const std::string folder = m_hooks.ActivityLogFolder ? m_hooks.ActivityLogFolder() : std::string();
    const std::string& name = m_Playlist.m_strName;
    // Month and day are not padded: deck index 0 on 5 March 2024 with an unnamed playlist gives
    // "1_2024_3_5_Playlist_ply.LOG" after the folder.
    return fmt::sprintf("%s%d_%d_%d_%d_", folder, m_nDeckIndex + 1, day.GetYear(), day.GetMonth(), day.GetDay()) +
           (name.empty() ? std::string("Playlist_ply") : name) + ".LOG";
}

void CMallowbyView::OnOpenTechLog(int nDaysAgo)
{
    const std::string path = TechLogPath(DaysBefore(m_services.GetNow(), nDaysAgo));
    if (!LocalFileExists(path))
    {
        m_services.Message(nDaysAgo == 0 ? "Tech log doesn't exist yet.\nUse \"Open A Past Confirm Log\" to select a file."
                                         : "Tech log doesn't exist.\nUse \"Open A Past Confirm Log\" to select a file.",
                           "Error");
        return;
    }
    if (m_hooks.ShellOpen)
        m_hooks.ShellOpen(path);
}

void CMallowbyView::OnOpenConfirmationLog(int nDaysAgo)
{
    const CTime day = DaysBefore(m_services.GetNow(), nDaysAgo);
    const std::string path = m_hooks.ConfirmationLogPath ? m_hooks.ConfirmationLogPath(m_nDeckIndex, day) : std::string();
    // An empty path is the sign that confirmation logging is off; a missing hook is treated alike.
    if (path.empty())
    {
        m_services.Message(
            "Confirmation logging is currently turned off.\nUse \"Open A Past Confirm Log\" to select a file.", "Error");
        return;
    }
    if (!LocalFileExists(path))
    {
        m_services.Message(nDaysAgo == 0
                               ? "Confirmation log doesn't exist yet."
                               : "Confirmation log doesn't exist.\nUse \"Open A Past Confirm Log\" to select a file.",
                           "Error");
        return;
    }
    if (m_hooks.ShellOpen)
        m_hooks.ShellOpen(path);
}

// Kind 0 starts the dialog in the user's Confirm folder, 1 in the activity log folder, and other
// values in the temp folder. A cancelled dialog or a file that is not there ends quietly.
void CMallowbyView::OnOpenPastLog(int nKind)
{
    const std::string userFolder = m_hooks.UserFolder ? m_hooks.UserFolder() : std::string();
    const std::string logsFolder = m_hooks.ActivityLogFolder ? m_hooks.ActivityLogFolder() : std::string();
    // The sync logs are written to the user's temp folder.
    const std::string folder = nKind == 0 ? userFolder + "Confirm/" : nKind == 1 ? logsFolder : userFolder + "temp/";
    std::string path;
    if (!m_services.OpenFileDialog || !m_services.OpenFileDialog("", kLogFilter, folder, path) || path.empty() ||
        !LocalFileExists(path))
        return;
    if (m_hooks.ShellOpen)
        m_hooks.ShellOpen(path);
}

std::string PlayTimePaneText(int nPaneId, bool bPlaying, int nRemainingMs, int nLengthMs, int nOutroMs)
{
    const char* pszCaption = nPaneId == 3536 ? "Outro: " : nPaneId == 3537 ? "Played:" : "Left:";
    if (!bPlaying)
        return pszCaption;
    // With 65,000 ms left, an outro of 5,000 and a length of 200,000, the outro pane counts 60,000
    // ms (00:01:00) and the played pane 135,000 ms (00:02:15). Both differences are held at zero,
    // so a remaining time inside the outro shows 00:00:00.
    const int nMs = nPaneId == 3536   ? std::max(0, nRemainingMs - nOutroMs)
                    : nPaneId == 3537 ? std::max(0, nLengthMs - nRemainingMs)
                                      : nRemainingMs;
    const int nSeconds = nMs / 1000;
    // The hours run on past a day.
    const char* pszFormat = nPaneId == 3536 ? "Outro: %02d:%02d:%02d" : nPaneId == 3537 ? "Played: %02d:%02d:%02d"
                                                                                       : "Left: %02d:%02d:%02d";
    return fmt::sprintf(pszFormat, nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
}

// Keeps one sound card from being listed twice; -1 stands for no card. With {0, 0, 1} slots 0 and
// 2 are shown, and slot 1 is hidden because it shares card 0.
bool DevicePaneShown(int nSlot, const std::array<int, 3>& deviceNumbers)
{
    const auto device = [&deviceNumbers](int n) { return deviceNumbers[static_cast<size_t>(n)]; };
    switch (nSlot)
    {
    case 0: return true;
    case 1: return device(0) >= 0 && device(1) >= 0 && device(1) != device(0);
    case 2: return device(2) >= 0 && device(2) != device(0) && device(2) != device(1);
    default: return false;
    }
}

std::string CMallowbyView::StatusPaneText(int nPaneId, uint64_t n64Tick)
{
    CPlayEngine& engine = m_Playlist.m_PlayEngine;
    if (nPaneId >= 3536 && nPaneId <= 3538)
    {
        // Id 0 means nothing is playing. It leaves pFile null, and the pane then falls back to its
        // bare caption.
        const int nPlayId = engine.IsPlaying() ? engine.GetFirstEndingId() : 0;
        const tagPLAY_FILE* pFile = nPlayId ? engine.FindChannel(nPlayId) : nullptr;
        const int nRemaining = pFile ? engine.GetTimeRemainingMs(nPlayId) : 0;
        return pFile ? PlayTimePaneText(nPaneId, true, nRemaining, pFile->nLengthMS, pFile->nOutroTime)
                     : PlayTimePaneText(nPaneId, false, 0, 0, 0);
    }
    if (nPaneId >= 3542 && nPaneId <= 3544)
    {
        // Numbers from 90 up are no sound card: the first device's line shows all the same (unless
        // it is no device at all), the others only for a card of their own.
        std::array<int, 3> devices{-1, -1, -1};
        for (int n = 0; n < 3; ++n)
            if (CAudioObject* pAudio = engine.GetSlotAudio(n); pAudio && pAudio->GetDevice() < 90)
                devices[static_cast<size_t>(n)] = pAudio->GetDevice();
        // Pane ids map straight to slots, so 3543 is slot 1.
        const int nSlot = nPaneId - 3542;
        CAudioObject* pAudio = engine.GetSlotAudio(nSlot);
        const bool bDevice = pAudio && pAudio->GetDevice() != CAudioObject::kNoDevice;
        return bDevice && DevicePaneShown(nSlot, devices) ? pAudio->GetStatusText(true, false) : std::string();
    }
    // Makes the warnings blink, 200 ticks hidden and 200 shown: tick 500 gives 2, even and hidden;
    // tick 700 gives 3, odd and shown.
    const bool bShown = (n64Tick / 200) % 2 == 1;
    switch (nPaneId)
    {
    case 3535: return m_bLogicLockdown ? "Logic Locked" : "";
    case 3539: return IsRunning() && m_Playlist.m_bStopAfterLine && bShown ? "BREAK AWAY" : "";
    case 4225:
        // The target is kept from zero and shown from one, so command 4 reads "JUMP 5".
        return IsRunning() && m_Playlist.m_bJump && bShown ? fmt::sprintf("JUMP %d", m_Playlist.m_nNextCommand + 1)
                                                            : "";
    default: return {};
    }
}
