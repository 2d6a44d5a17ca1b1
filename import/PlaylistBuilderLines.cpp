// The playlist builder's lines: macro playlists and their adjustments, the file lookups of radio
// and TV mode, the Play Wave and Play Video lines, and the result log.
#include "import/CBuildPlaylistDlg.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CCommandIf.h"
#include "automation/commands/CCommandLoad.h"
#include "automation/commands/CCommandSetClock.h"
#include "automation/commands/CCommandWaitForHotKey.h"
#include "automation/commands/CCommandWaitUntil.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CScheduledSlotCommand.h"
#include "automation/commands/CTimeMarkerCommand.h"
#include "automation/commands/CommandTypes.h"
#include "commands/CCommandPlayWave.h"
#include "commands/CCommandRecordName.h"
#include "commands/CCommandWaitForChannel.h"
#include "commands/CCommandWaitForClosure.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "core/TimeConversions.h"
#include "import/ImportLogSettings.h"
#include "platform/CFile.h"
#include "video/CCommandPlayVideoFile.h"

#include <fmt/printf.h>

namespace
{
// The not-before of a Play Video line that may play at any time.
const CTime kAnyTime(2000, 1, 1, 0, 0, 0);

// The commands keep their times in fields of different types, while ShiftTime takes int
// references, so the values go through int copies and are cast back. All three fields of one call
// must have the same type.
template <typename T>
void Shift(int nHours, int nMinutes, int nSeconds, T& hour, T& minute, T& second)
{
    int h = hour, m = minute, s = second;
    CBuildPlaylistDlg::ShiftTime(nHours, nMinutes, nSeconds, h, m, s);
    hour = static_cast<T>(h);
    minute = static_cast<T>(m);
    second = static_cast<T>(s);
}

// The date-time with the offset added to its time of day; the date stays.
CTime ShiftedTimeOfDay(const CTime& time, int nHours, int nMinutes, int nSeconds)
{
    int h = time.GetHour(), m = time.GetMinute(), s = time.GetSecond();
    CBuildPlaylistDlg::ShiftTime(nHours, nMinutes, nSeconds, h, m, s);
    // The date is put back unchanged, so a time pushed past midnight lands early on the same day:
    // 23:30:00 plus one hour gives 00:30:00 of that date, not of the next.
    return CTime(time.GetYear(), time.GetMonth(), time.GetDay(), h, m, s);
}

} // namespace

// Adds the offset in place, seconds first, so that each carry reaches the next unit before that
// unit is tested. 23:50:40 plus 0:15:30 gives 70 seconds, so 10 and minute 51; then 66 minutes, so
// 6 and hour 24; and hour 24 wraps to 0: 00:06:10. Each unit is reduced at most once and nothing
// borrows, so both the time and the offset must lie in normal clock ranges, without negative
// parts.
void CBuildPlaylistDlg::ShiftTime(int nOffsetHours, int nOffsetMinutes, int nOffsetSeconds, int& nHour, int& nMinute,
                                  int& nSecond)
{
    nSecond += nOffsetSeconds;
    if (nSecond >= 60)
    {
        nSecond -= 60;
        ++nMinute;
    }
    nMinute += nOffsetMinutes;
    if (nMinute >= 60)
    {
        nMinute -= 60;
        ++nHour;
    }
    nHour += nOffsetHours;
    if (nHour >= 24)
        nHour -= 24;
}

// --- Macros --------------------------------------------------------------------------------------

bool CBuildPlaylistDlg::InsertMacro(const std::string& name, const std::string& breakText)
{
    if (m_bPlaylistFull)
        return false;
    // Load is handed m_nOutput and moves it past the lines it adds, so the first macro line has to
    // be remembered here for the adjustments below.
    const int nStart = m_nOutput;
    // The name test comes ahead of Load, so a name with a folder or ".." is not looked up at all;
    // it ends in the same comment line as a file that does not load.
    if (name.empty() || !IsPlainImportName(name) || !m_pPlaylist->Load(m_services.SharedFilesFolder() + name + ".ply", true, &m_nOutput))
    {
        InsertComment(CompressSpaces(
            fmt::sprintf("Macro file could not be read. Macro Filename: %s Input Line: %s", name, m_strLine)));
        return false;
    }
    for (int nLine = nStart; nLine < m_nOutput; ++nLine)
        AdjustMacroLine(nLine, nStart, breakText);
    return true;
}

void CBuildPlaylistDlg::AdjustMacroLine(int nLine, int nStart, const std::string& breakText)
{
    CPlaylistCommand* pLine = m_pPlaylist->GetLine(nLine);
    const int h = m_nOffsetHours, m = m_nOffsetMinutes, s = m_nOffsetSeconds;
    switch (pLine->GetType())
    {
    case CCommandRecordName::kType:
        if (auto* pRecord = dynamic_cast<CCommandRecordName*>(pLine))
        {
            // Elements 3 to 5 are the time of day. The elements before them are left alone, so a
            // start or stop that passes midnight wraps without a change there.
            Shift(h, m, s, pRecord->m_start[3], pRecord->m_start[4], pRecord->m_start[5]);
            Shift(h, m, s, pRecord->m_stop[3], pRecord->m_stop[4], pRecord->m_stop[5]);
            if (pRecord->m_bUseEndOfRecordingTime)
                pRecord->m_tEndOfRecordingTime = ShiftedTimeOfDay(pRecord->m_tEndOfRecordingTime, h, m, s);
        }
        break;
    case CCommandWaitForClosure::kType:
    case CCommandWaitForChannel::kType:
        if (auto* pWait = dynamic_cast<CInputWaitCommand*>(pLine))
        {
            CInputWaitCommand::WINDOW& window = pWait->m_window;
            if (window.bWindowOn)
            {
                Shift(h, m, s, window.nNotBefore[0], window.nNotBefore[1], window.nNotBefore[2]);
                Shift(h, m, s, window.nIfAfter[0], window.nIfAfter[1], window.nIfAfter[2]);
            }
            // The jump moves even when the window is off and its times stay put, because the line
            // it points to has moved either way.
            window.nGotoLine += nStart;
        }
        break;
    case kTypeWaitForHotKey:
        if (auto* pKey = dynamic_cast<CCommandWaitForHotKey*>(pLine))
        {
            CCommandWaitForHotKey::SETTINGS& settings = pKey->m_settings;
            if (settings.bObeyWindow)
            {
                Shift(h, m, s, settings.nNotBeforeHour, settings.nNotBeforeMinute, settings.nNotBeforeSecond);
                Shift(h, m, s, settings.nIfAfterHour, settings.nIfAfterMinute, settings.nIfAfterSecond);
            }
            settings.nGotoLine += nStart;
        }
        break;
    case kTypeWaitUntil:
        if (auto* pWait = dynamic_cast<CCommandWaitUntil*>(pLine))
            Shift(h, m, s, pWait->m_nHour, pWait->m_nMinute, pWait->m_nSecond);
        break;
    case kTypeSetClock:
        if (auto* pClock = dynamic_cast<CCommandSetClock*>(pLine))
            Shift(h, m, s, pClock->m_nHour, pClock->m_nMinute, pClock->m_nSecond);
        break;
    case kTypeGoto:
        if (auto* pJump = dynamic_cast<CJumpCommand*>(pLine))
            pJump->m_nTarget += nStart;
        break;
    case kTypeLoad:
        if (auto* pLoad = dynamic_cast<CCommandLoad*>(pLine); pLoad && ImportLower(pLoad->m_strName) == "!date.ply")
        {
            int nYear = m_nYear, nMonth = m_nMonth, nDay = m_nDay;
            ClampDateTimeFields(&nYear, &nMonth, &nDay, nullptr, nullptr, nullptr);
            // The load becomes the next day's playlist, named MMDDYYYY.ply. Adding 25 hours to
            // midnight instead of 24 still reaches the next date on a day that a clock change
            // makes 25 hours long; on other days it lands an hour or two into the next day, which
            // the name does not show. For March 31 the name begins with 0401.
            const CTime next = CTime(nYear, nMonth, nDay, 0, 0, 0) + 25 * 3600;
            pLoad->m_strName = fmt::sprintf("%02d%02d%04d.ply", next.GetMonth(), next.GetDay(), next.GetYear());
        }
        break;
    case kTypeIf:
        if (auto* pIf = dynamic_cast<CCommandIf*>(pLine))
        {
            CCommandIf::SETTINGS& settings = pIf->m_settings;
            // An hour-independent test has no fixed hour to move, so its time stays as the macro
            // gives it; the target below moves in every mode.
            if (settings.nMode == CCommandIf::kModeTime && !settings.bHourIndependent)
                Shift(h, m, s, settings.nHour, settings.nMinute, settings.nSecond);
            settings.nTarget += nStart;
        }
        break;
    case kTypeScheduledBreak:
    case kTypeScheduledMusic:
    case kTypeScheduledWebBreak:
        if (auto* pSlot = dynamic_cast<CScheduledSlotCommand*>(pLine))
        {
            Shift(h, m, s, pSlot->m_slot.nHour, pSlot->m_slot.nMinute, pSlot->m_slot.nSecond);
            if (pSlot->m_slot.strDescription.empty())
                pSlot->m_slot.strDescription = breakText;
        }
        break;
    case kTypeBeHereAt:
    case kTypeSetEndTime:
        if (auto* pMarker = dynamic_cast<CTimeMarkerCommand*>(pLine))
            Shift(h, m, s, pMarker->m_wHour, pMarker->m_wMinute, pMarker->m_wSecond);
        break;
    case kTypePlayVideo:
        if (auto* pVideo = dynamic_cast<CCommandPlayVideoFile*>(pLine))
            pVideo->m_NotBefore = kAnyTime;
        break;
    default: break;
    }
}

// --- Finding files -------------------------------------------------------------------------------

bool CBuildPlaylistDlg::ResolveAudioFile(const std::string& name, std::string& folder, std::string& path)
{
    // Asks the rotation engine for the name, folder by folder. On return, folder is the one that
    // had it, or empty on a miss. path is what the playlist line should hold; it stays the bare
    // name when there is no engine or the file did not come from a rotation.
    CPlayRotationEngine* pEngine = m_services.pRotationEngine;
    CIniCache* pIni = m_services.pSettings;
    folder.clear();
    path = name;
    if (!pEngine)
        return false;
    const bool bObeyDates = pIni && pIni->GetBool("Automation", "ObeyStartAndStopDates", false, false);
    const bool bUseRotations = !pIni || pIni->GetBool("Automation", "UseRotationsInLogs", true, false);
    const bool bResolveRotations = pIni && pIni->GetBool("Automation", "ResolveRotationsInLogs", false, false);
    std::string resolved, listPath, extension;
    CPlayRotationEngine::HeaderPtr pHeader;
    int bFound = 0, bValid = 0, bInvalid = 0;
    bool bFromRotation = false;
    const auto lookIn = [&](const std::string& searchFolder) {
        folder = searchFolder;
        bFound = 0;
        const CFolderNameIndex::NAME_FILES files = FilesInFolder(name, searchFolder);
        if (!files.bAny)
        {
            // What the lookup of a name without files gives.
            listPath.clear();
            // These variables are shared by all the lookups, so what an earlier folder left must
            // be wiped, or a miss here would carry that folder's result into m_strResolvedFile.
            resolved.clear();
            pHeader.reset();
            bValid = bInvalid = 0;
            bFromRotation = false;
            return;
        }
        // Without a list of the name every rotation try fails: the lookup goes straight to the files.
        pEngine->GetNextFile(searchFolder, name, !bObeyDates, &m_buildDate, false, bUseRotations && files.bList,
                             bResolveRotations, &listPath, &resolved, &pHeader, &bFound, &bValid, &bInvalid,
                             &bFromRotation, CPlayRotationEngine::kDefaultDepth, &extension);
    };
    lookIn(DefaultAudioFolder());
    if (!bFound && m_run.bCheckMultiplePaths)
        for (const std::string& searchFolder : m_searchFolders)
        {
            lookIn(searchFolder);
            if (bFound)
                break;
        }
    // PlaceFile reads this later: path may be a rotation's name, while the header update and the
    // RTF check need the actual file.
    m_strResolvedFile = resolved;
    if (bFromRotation && (!bUseRotations || bResolveRotations))
        path = resolved;
    else if (bFromRotation)
    {
        const size_t dot = name.find('.');
        const std::string nameExtension = dot != std::string::npos && dot > 0 ? ImportLower(name.substr(dot)) : "";
        const bool bList = nameExtension == ".rpl" || nameExtension == ".rot" || nameExtension == ".txt";
        std::string title = GetFileNameFromPath(resolved);
        if (const size_t lastDot = title.rfind('.'); lastDot != std::string::npos)
            title.erase(lastDot);
        // A rotation stays in the playlist by name, unless its pick has the very name asked for.
        // "SPOTS.rpl" stays; "1234" that gave B07.wav stays "1234"; "1234" that gave 1234.wav
        // becomes that file's path.
        path = bList || title != name ? name : resolved;
    }
    if (!bFound)
        folder.clear();
    return bFound != 0;
}

// What the engine could find for the name in the search folder, as the listing of the folder it
// would look in shows: nothing at all, or no rotation list.
CFolderNameIndex::NAME_FILES CBuildPlaylistDlg::FilesInFolder(const std::string& name, const std::string& searchFolder)
{
    std::string base, extension;
    SplitCutName(name, base, extension);
    if (!IsAbsoluteCutPath(base))
    {
        const bool bSeparated = !searchFolder.empty() && (searchFolder.back() == '/' || searchFolder.back() == '\\');
        base = (bSeparated ? searchFolder : searchFolder + "/") + base;
    }
    const size_t separator = base.find_last_of("\\/");
    // A folder relative to the default play folder or a drive's own current folder: asked as is.
    if (!IsAbsoluteCutPath(base) || separator == std::string::npos)
        return {};
    return m_folderNames.FilesOf(base.substr(0, separator + 1), base.substr(separator + 1));
}

// Splits the name into folder, name and extension, then fills in what is missing from the search
// folders and the configured extensions. On success folder and path describe the file found. When
// the search fails, path is still set, built from the defaults, and folder is empty.
bool CBuildPlaylistDlg::FindVideoFile(std::string name, std::string& folder, std::string& path)
{
    folder.clear();
    std::string extension;
    size_t separator = name.find_last_of('/');
    if (separator == std::string::npos)
        separator = name.find_last_of('\\');
    if (separator != std::string::npos && separator > 0)
    {
        folder = name.substr(0, separator + 1);
        name.erase(0, separator + 1);
    }
    // Four characters with the dot is the longest tail taken as an extension. "PROMO.mpg" is
    // split, while in "PROMO.final" the tail remains part of the name and an extension is still
    // added. A leading dot does not start one.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0 && name.size() - dot <= 4)
    {
        extension = name.substr(dot);
        name.erase(dot);
    }
    CFTPFile files;
    // A name with both its folder and its extension is looked at where it says.
    if (!folder.empty() && !extension.empty())
    {
        path = folder + name + extension;
        return files.FileExists(path);
    }
    const std::string givenFolder = folder;
    for (const std::string& searchFolder : m_searchFolders)
    {
        const std::string base = givenFolder.empty() ? searchFolder : givenFolder;
        // The folder loop is the outer one, so an earlier folder beats an earlier extension: with
        // .avi listed before .mov, X.mov in the first folder wins over X.avi in the second.
        for (const std::string& videoExtension : m_run.videoExtensions)
        {
            // The parts are joined without a separator, so each search folder must end with one; a
            // folder cut from the name already does.
            const std::string candidate = base + name + (extension.empty() ? videoExtension : extension);
            if (files.FileExists(candidate))
            {
                folder = base;
                path = candidate;
                return true;
            }
        }
    }
    path = (givenFolder.empty() ? DefaultAudioFolder() : givenFolder) + name + (extension.empty() ? ".mpg" : extension);
    folder.clear();
    return false;
}

// --- Placing files -------------------------------------------------------------------------------

std::shared_ptr<CAudioFileHeader> CBuildPlaylistDlg::Header(const std::string& path, int64_t maxAgeMs) const
{
    if (!m_services.pRotationEngine || path.empty())
        return nullptr;
    return m_services.pRotationEngine->HeaderCache().GetHeader(path, maxAgeMs);
}

// Adds one line for the file, found or not. A missing one gets a path in the default folder with
// the mode's usual extension, replacing whatever the search left in path, so the playlist still
// shows where the file is expected.
void CBuildPlaylistDlg::PlaceFile(const std::string& line, const std::string& name, int nSegment, bool bFound,
                                  std::string path)
{
    if (!bFound)
        path = DefaultAudioFolder() + name + (IsVideoMode() ? ".mpg" : ".wav");
    if (IsVideoMode())
        PlaceVideo(line, path, nSegment);
    else
        PlaceWave(line, path, bFound ? m_strResolvedFile : std::string());
    // For a found wave the RTF is looked for beside the resolved file, since path may name a
    // rotation.
    if (m_settings.bCheckRtf)
        CheckRtf(bFound && !IsVideoMode() ? m_strResolvedFile : path);
}

void CBuildPlaylistDlg::PlaceVideo(const std::string& line, const std::string& path, int nSegment)
{
    if (!InsertAtOutput(kTypePlayVideo))
        return;
    auto* pVideo = dynamic_cast<CCommandPlayVideoFile*>(m_pPlaylist->GetLine(m_nOutput++));
    if (!pVideo)
        return;
    pVideo->m_nAction = CCommandPlayVideoFile::kActionPlay;
    pVideo->m_strFileName = path;
    pVideo->m_NotBefore = kAnyTime;
    pVideo->m_nExpires = 0;
    pVideo->m_bFixedLength = false;
    pVideo->m_bStartFromEnd = false;
    pVideo->m_nSegment = nSegment;
    const std::shared_ptr<CAudioFileHeader> pHeader = Header(path, 1000);
    // Segment limits apply only to numbers from 1 up to kSegmentCount - 1, and only with a header,
    // because the start and end come from it. Otherwise, segment 0 included, the file plays whole
    // and both offsets are 0.
    const bool bSegment = nSegment > 0 && nSegment < CAudioFileHeader::kSegmentCount && pHeader;
    pVideo->m_bEndAtOffset = pVideo->m_bStartFromBeginning = bSegment;
    pVideo->m_n64CustomStart = bSegment ? pHeader->Segments[static_cast<size_t>(nSegment)].SegmentStartInMS : 0;
    pVideo->m_n64CustomEnd = bSegment ? pHeader->Segments[static_cast<size_t>(nSegment)].SegmentEndInMS : 0;
    pVideo->m_nMode = bSegment ? CCommandPlayVideoFile::kModeSegment : CCommandPlayVideoFile::kModePlayVideo;
    // Either setting at 0 turns the field off. The offset counts columns from 1, and a line too
    // short for it gives an empty text.
    pVideo->m_strDisplayData =
        m_settings.nSkuOffset != 0 && m_settings.nSkuLength != 0
            ? ImportTrim(ImportField(line, m_settings.nSkuOffset, m_settings.nSkuLength))
            : std::string();
}

void CBuildPlaylistDlg::PlaceWave(const std::string& line, const std::string& path, const std::string& resolvedFile)
{
    if (!InsertAtOutput(kTypePlayWave))
        return;
    if (auto* pPlay = dynamic_cast<CCommandPlayWave*>(m_pPlaylist->GetLine(m_nOutput)))
    {
        pPlay->m_strFileName = path;
        pPlay->m_strImportLogLine = line;
        const size_t separator = m_strLogPath.find_last_of("\\/");
        pPlay->m_strImportLogFile = separator == std::string::npos ? m_strLogPath : m_strLogPath.substr(separator);
    }
    ++m_nOutput;
    const std::shared_ptr<CAudioFileHeader> pHeader = Header(resolvedFile, 9999);
    if (!pHeader)
        return;
    bool bChanged = false;
    const auto update = [&](bool bEnabled, int nOffset, int nLength, std::string& value) {
        // Blank columns do not clear a header text, and an equal text does not count as a change,
        // so a log imported again with the same values writes nothing to the file.
        const std::string text = ImportTrim(ImportField(line, nOffset, nLength));
        if (bEnabled && !text.empty() && text != value)
        {
            value = text;
            bChanged = true;
        }
    };
    CAudioFileHeader& header = *pHeader;
    update(m_settings.bUpdateArtist, m_settings.nArtistOffset, m_settings.nArtistLength, header.Artist);
    update(m_settings.bUpdateDescription, m_settings.nDescriptionOffset, m_settings.nDescriptionLength,
           header.Description);
    if (!bChanged)
        return;
    // The cached header holds the new texts now: a write that fails drops it, so the next lookup
    // reads what the file really holds.
    CAudioFileHeaderCache& cache = m_services.pRotationEngine->HeaderCache();
    if (header.Write(resolvedFile, false, cache.GetMetadataSettings()))
        cache.InvalidateFile(resolvedFile);
    else
        cache.RemoveFile(resolvedFile);
}

void CBuildPlaylistDlg::CheckRtf(const std::string& path)
{
    const std::shared_ptr<CAudioFileHeader> pHeader = Header(path, 9999);
    if (!pHeader)
        return;
    if (!m_settings.strRtfCategory.empty() && ImportLower(m_settings.strRtfCategory) != ImportLower(pHeader->Category))
        return;
    // Only the part after the last dot is replaced: "SPOT1.wav" looks for "SPOT1.rtf", and a path
    // without a dot just gets the ending added.
    const size_t dot = path.rfind('.');
    const std::string rtf = (dot == std::string::npos ? path : path.substr(0, dot)) + ".rtf";
    if (!CFTPFile().FileExists(rtf))
        AddUniqueName(m_missingRtf, rtf);
}

// --- Result log ----------------------------------------------------------------------------------

void CBuildPlaylistDlg::WriteResultLog()
{
    if (m_settings.strResultLog.empty())
        return;
    // One reading of the clock serves both the file name and the heading, so the two agree.
    const CTime now = m_services.GetNow();
    const std::string path =
        fmt::sprintf("%s_%02d-%02d-%04d_%02d-%02d-%02d.txt", m_settings.strResultLog, now.GetMonth(), now.GetDay(),
                     now.GetYear(), now.GetHour(), now.GetMinute(), now.GetSecond());
    std::string text =
        fmt::sprintf("Playlist Builder Result Log for Input Log: %s\nPlaylist Built At: %02d/%02d/%04d %02d:%02d:%02d\n\n",
                     m_strLogPath, now.GetMonth(), now.GetDay(), now.GetYear(), now.GetHour(), now.GetMinute(),
                     now.GetSecond());
    // Writes a heading only when there is something under it, then empties the list, so that a
    // later log does not repeat these entries.
    const auto section = [&text](const char* heading, std::vector<std::string>& list) {
        if (list.empty())
            return;
        text += heading;
        for (const std::string& entry : list)
            text += entry + "\n";
        text += "\n";
        list.clear();
    };
    if (m_settings.bCheckRtf)
        section("Missing RTF Files:\n", m_missingRtf);
    section("Missing Files That Were Scheduled:\n", m_scheduled);
    section("Missing Files That Were Not Scheduled:\n", m_notScheduled);
    std::string bytes;
    for (const char c : text)
    {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    CFTPFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return;
    file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    file.Close();
}
