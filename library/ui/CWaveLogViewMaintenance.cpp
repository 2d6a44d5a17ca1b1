// The media log's maintenance commands: rotation lists, the expired-cut purge, Search And
// Destroy and the bulk metadata updates.
#include "library/ui/CWaveLogView.h"

#include "shell/app/CQVApp.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/PathText.h"
#include "library/BulkMetadata.h"
#include "library/CWavelogEditor.h"
#include "library/ExpiredCutPurge.h"
#include "library/MaintenanceFiles.h"
#include "library/RotationMaintenance.h"
#include "library/tagIndexStruct.h"
#include "library/ui/CFileSelectDlg.h"
#include "library/ui/CWaveLogList.h"
#include "platform/PathMap.h"
#include "ui/dialogs/DialogResult.h"

#include <fmt/printf.h>

#include <cstdio>
#include <fstream>

namespace
{
constexpr const char* kRotationPrompt = "Please select the file that you wish to add it to:";
constexpr int kMaxPath = 260;
} // namespace

// True for an id of this group whatever its handler did; false leaves the command to others.
bool CWaveLogView::OnMaintenanceCommand(int nId)
{
    switch (nId)
    {
    case ID_ADD_TO_ROTATION: OnAddToRotation(); return true;
    case ID_CHECK_ROTATIONS: OnCheckRotations(); return true;
    case ID_RELOCATE_ROTATIONS: OnRelocateRotations(); return true;
    case ID_PURGE_EXPIRED: OnPurgeExpiredCuts(); return true;
    case ID_SEARCH_AND_DESTROY: OnSearchAndDestroy(); return true;
    case ID_MASS_UPDATE: OnMassUpdate(); return true;
    case ID_IMPORT_PATH_INTO_INFO: OnImportPathIntoInfo(); return true;
    case ID_PATH_INTO_INFO_SETUP: OnPathIntoInfoSetup(); return true;
    case ID_EXTRACT_INFO: OnExtractInfoFromFilenames(); return true;
    default: return false;
    }
}

// Returns copies of the names, so the bulk commands can update index records while they walk the
// list. It is empty until the current folder's listing is in, as ListedSelection is.
std::vector<std::string> CWaveLogView::SelectedNames() const
{
    std::vector<std::string> names;
    for (int nRow : ListedSelection())
        if (const tagIndexStruct* pRecord = m_pIndex->GetAt(nRow))
            names.push_back(pRecord->strFileName);
    return names;
}

// Writes the header and, on success, drops the cached copy. The bulk commands go through here, so
// one failed file shows its error and returns false, and the caller can go on with the next.
bool CWaveLogView::WriteHeader(CAudioFileHeader& header, const std::string& path)
{
    CAudioFileHeaderCache& cache = theApp.AudioFileHeaderCache();
    AUDIO_METADATA_SETTINGS settings = cache.GetMetadataSettings();
    std::string failure;
    // Set on a local copy of the settings, so the cache's own stay untouched. It catches the
    // writer's message instead of letting it show; if there are several, the last one is kept. The
    // lambda refers to a local string and must not outlive this call.
    settings.ShowMessage = [&failure](const std::string& text) { failure = text; };
    if (!header.Write(path, true, settings))
    {
        ShowError(failure.empty() ? "Unable to save the file.\n" + path : failure, "Error");
        return false;
    }
    // Without this the next reader would get the old header from the cache, and
    // UpdateRecordFromFile is called right after a successful write. After a failed write the
    // cached header is kept.
    cache.RemoveFile(path);
    return true;
}

// Rotations.

void CWaveLogView::OnAddToRotation()
{
    UpdateSelectedPath();
    if (m_strSelectedPath.empty())
        return;
    const std::string source = m_strSelectedPath;
    std::string message;
    // The source is checked before the chooser opens, so nobody picks a target for a file that
    // cannot be added.
    if (!RotationMaintenance::CheckAddSource(source, message))
    {
        ShowError(message, "Error");
        return;
    }
    CFileSelectDlg chooser(this);
    chooser.m_strPrompt = kRotationPrompt;
    chooser.SetMaxNameLength(kMaxPath);
    chooser.SetHelpTopic("WaveLogViewAddToRotationDlg");
    chooser.SetExtensionFilter("rpl|rot");
    chooser.SetExcludeTextFiles(1);
    chooser.m_strFolder = m_strCurrentFolder;
    // The hook, when set, runs the prepared dialog in place of DoModal, and its result is read the
    // same way.
    const int nResult = m_hooks.RunChooser ? m_hooks.RunChooser(chooser) : chooser.DoModal();
    if (nResult != IDOK)
        return;
    // The folder comes from the chooser and may differ from the current one. It is joined to the
    // name directly, so it has to end in a separator.
    if (!RotationMaintenance::AddToRotation(source, chooser.m_strFolder + chooser.m_strFileName, message))
        ShowError(message, "Error");
}

void CWaveLogView::OnCheckRotations()
{
    // The proposals are a date seven days ahead (7 * 86400 seconds) and seven days of warning. The
    // hook gets all three values by reference and can change them.
    CTime date = CTime::GetCurrentTime() + 7 * 86400;
    int nDays = 7;
    int nScope = 0;
    if (!m_hooks.ChooseRotationCheck || !m_hooks.ChooseRotationCheck(date, nDays, nScope))
        return;
    // The check runs against the end of the chosen day, so a cut that stops during that day is
    // judged by the whole of it. The start of the warning time is worked out from this same moment
    // and nDays.
    const CTime endOfDay = CRotationCheck::EndOfDay(date);
    IRotationCutLookup* pLookup = m_hooks.RotationCutLookup ? m_hooks.RotationCutLookup() : nullptr;
    if (!pLookup)
        return;
    CRotationCheck check(*pLookup, theApp.m_strDefaultPlayPath, endOfDay, CRotationCheck::WarningStart(endOfDay, nDays));
    check.AskDelete = m_hooks.AskDeleteRotationEntry;

    const std::string reportPath = CRotationCheck::ReportPath(theApp.m_strLogsPath, CTime::GetCurrentTime());
    // Opened only after the choice and the lookup are there, so a cancelled check leaves no file
    // behind. An earlier report with the same path is overwritten.
    std::ofstream report(ResolvePath(reportPath), std::ios::binary | std::ios::trunc);
    if (!report)
    {
        ShowError(fmt::sprintf("Can't open report file for write.\n%s", reportPath), "Fatal Error");
        return;
    }
    std::vector<std::string> names;
    // Scope 1 takes the selected files, any other value every row of the index. The names are
    // collected before the check starts, so a question asked during it cannot shift the rows under
    // the loop.
    if (nScope == 1)
        names = SelectedNames();
    else
        for (int nRow = 0; nRow < m_pIndex->GetCount(); ++nRow)
            if (const tagIndexStruct* pRecord = m_pIndex->GetAt(nRow))
                names.push_back(pRecord->strFileName);
    bool bIgnoreAll = false;
    for (const std::string& name : names)
    {
        const int nResult = check.CheckRotationFile(report, m_strCurrentFolder + name, bIgnoreAll);
        // kIgnoreRest is remembered and passed along for the files that follow. kCancel only ends
        // the loop: the report written so far is still closed and opened.
        if (nResult == CRotationCheck::kIgnoreRest)
            bIgnoreAll = true;
        else if (nResult == CRotationCheck::kCancel)
            break;
    }
    // Closed before the hook opens it, so that the text still in the stream's buffer is in the
    // file.
    report.close();
    if (m_hooks.OpenReport)
        m_hooks.OpenReport(reportPath);
}

void CWaveLogView::OnRelocateRotations()
{
    if (m_hooks.RelocateRotations)
        m_hooks.RelocateRotations();
}

// The expired-cut purge walks the records the list shows, by their own Stop Date and file name
// fields, so the column order does not matter.
void CWaveLogView::OnPurgeExpiredCuts()
{
    CTime reference = CTime::GetCurrentTime();
    if (!m_hooks.ChooseExpiryMoment || !m_hooks.ChooseExpiryMoment(reference))
        return;
    // However the walk ends, its dialog ends with it.
    struct PurgeEnd
    {
        // Refers to the hook and calls it from the destructor, so every return and break below
        // ends the purge dialog without a call of its own.
        const std::function<void()>& ended;
        ~PurgeEnd()
        {
            if (ended)
                ended();
        }
    } end{m_hooks.PurgeEnded};
    // The folder is copied because the hooks can run dialogs during the walk; each path is built
    // from the folder the purge started in. The loop itself takes no row out of the index, so the
    // row numbers stay good until the refresh at the end.
    const std::string folder = m_strCurrentFolder;
    const int nCount = m_pIndex->GetCount();
    for (int nRow = 0; nRow < nCount; ++nRow)
    {
        const tagIndexStruct* pRecord = m_pIndex->GetAt(nRow);
        if (!pRecord)
            continue;
        if (!ExpiredCutPurge::IsExpired(*pRecord, reference))
            continue;
        const std::string name = pRecord->strFileName;
        const std::string path = folder + name;
        m_pList->MarkRow(nRow);
        const int nAction = m_hooks.PurgeOption ? m_hooks.PurgeOption(folder, name, pRecord->strStopDate) : -1;
        // A negative answer, or no hook to give one, stops the walk but still leads to the
        // refresh. Any answer without a case of its own, such as 0, leaves this cut alone and goes
        // on to the next.
        if (nAction < 0)
            break;
        switch (nAction)
        {
        case 1: std::remove(ResolvePath(path).c_str()); break;
        case 2:
            if (m_hooks.EditInformation && m_hooks.EditInformation(path, 0))
                UpdateRecordFromFile(path);
            break;
        case 3:
        {
            std::string target = folder;
            // Declining the folder ends the whole purge, not just the move of this one cut.
            if (!m_hooks.ChooseMoveFolder || !m_hooks.ChooseMoveFolder(target))
                return;
            std::string sidecarLeft;
            // An empty result means that the cut itself was not moved. A result together with a
            // name in sidecarLeft means that the cut moved but a companion file stayed behind,
            // which gets its own message.
            if (ExpiredCutPurge::MoveCut(folder, name, target, CTime::GetCurrentTime(), &sidecarLeft).empty())
                ShowError(fmt::sprintf("Could not move %s to %s", path, target), "Error");
            else if (!sidecarLeft.empty())
                ShowError(fmt::sprintf("Could not move %s to %s", sidecarLeft, target), "Error");
            break;
        }
        case 4:
        {
            // A copy, because the hook takes the path by reference and may change it.
            std::string everywhere = path;
            if (m_hooks.SearchAndDestroy)
                m_hooks.SearchAndDestroy(everywhere);
            break;
        }
        default: break;
        }
    }
    OnRefresh();
}

void CWaveLogView::OnSearchAndDestroy()
{
    UpdateSelectedPath();
    std::string name = m_strSelectedPath;
    if (!m_hooks.SearchAndDestroy)
        return;
    // The name goes in as the selected path, or empty with nothing selected, and the hook may
    // change it. Only its file name is used afterwards, joined to the current folder, because the
    // record to read again is one of this list.
    m_hooks.SearchAndDestroy(name);
    if (!name.empty())
        UpdateRecordFromFile(m_strCurrentFolder + GetFileNameFromPath(name));
}

// Bulk metadata.

void CWaveLogView::OnMassUpdate()
{
    if (!m_hooks.RunMassUpdateEditor)
        return;
    // Taken before the editor opens, so the update applies to the cuts selected when the command
    // was given.
    const std::vector<std::string> names = SelectedNames();
    bool bNothingEnabled = false;
    // The editor calls this back with the fields the user filled in. It refers to locals of this
    // method, so it has to run before RunMassUpdateEditor returns.
    const bool bOk = m_hooks.RunMassUpdateEditor([this, &names, &bNothingEnabled](const CWavelogEditor& editor) {
        if (!BulkMetadata::AnyFieldEnabled(editor))
        {
            bNothingEnabled = true;
            return;
        }
        const AUDIO_METADATA_SETTINGS settings = theApp.AudioFileHeaderCache().GetMetadataSettings();
        for (const std::string& name : names)
        {
            const std::string path = m_strCurrentFolder + name;
            CAudioFileHeader header;
            if (!header.Read(path, settings))
                continue;
            BulkMetadata::ApplyMassUpdate(editor, header);
            // WriteHeader has already shown the error. The newsroom message and the new record
            // follow only a successful write; the other files still get their turn.
            if (!WriteHeader(header, path))
                continue;
            if (m_hooks.SendObjectStatus)
                m_hooks.SendObjectStatus(path, "UPDATED");
            UpdateRecordFromFile(path);
        }
    });
    // The notice waits until the editor has closed and appears only if it closed with OK.
    if (bOk && bNothingEnabled)
        ShowError("There were no fields enabled, so nothing will be changed.", "NothingTo Change");
}

void CWaveLogView::OnPathIntoInfoSetup()
{
    // Filled with the present choice for the dialog to start from. The program's settings change
    // only once the hook has accepted.
    std::array<int, 3> codes;
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = theApp.m_nImportPathInfoFields[i];
    if (!m_hooks.ChoosePathIntoInfoFields || !m_hooks.ChoosePathIntoInfoFields(codes))
        return;
    for (size_t i = 0; i < codes.size(); ++i)
    {
        theApp.m_nImportPathInfoFields[i] = codes[i];
        // Stored by field name, not by code, under keys counted from 1: index 0 becomes "Import
        // Path Into Info Field 1".
        theApp.m_iniCache.PutString("MediaLog", fmt::sprintf("Import Path Into Info Field %d", i + 1),
                                    BulkMetadata::InfoFieldName(codes[i]));
    }
}

void CWaveLogView::OnImportPathIntoInfo()
{
    std::string path2, path3;
    // path2 and path3 come from the folder and are the same for every file; path1 is the file's
    // own name. A folder with too few levels stops the command before any file is touched.
    if (!BulkMetadata::SplitPathLevels(m_strCurrentFolder, path2, path3))
    {
        ShowError("This path does not have atleast 3 levels\nof directories so it can't be imported.", "Path Too Short");
        return;
    }
    std::array<int, 3> codes;
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = theApp.m_nImportPathInfoFields[i];
    const AUDIO_METADATA_SETTINGS settings = theApp.AudioFileHeaderCache().GetMetadataSettings();
    for (const std::string& name : SelectedNames())
    {
        const std::string path = m_strCurrentFolder + name;
        // Cuts at the last dot only: "AD1.old.wav" gives "AD1.old", and a name without a dot is
        // used whole.
        const size_t point = name.rfind('.');
        const std::string path1 = point == std::string::npos ? name : name.substr(0, point);
        CAudioFileHeader header;
        if (!header.Read(path, settings))
            continue;
        BulkMetadata::ApplyPathIntoInfo(header, codes, path1, path2, path3);
        if (WriteHeader(header, path))
            UpdateRecordFromFile(path);
    }
}

void CWaveLogView::OnExtractInfoFromFilenames()
{
    // Taken once, so that all log lines of one run carry the same time.
    const CTime started = CTime::GetCurrentTime();
    std::FILE* pLog = nullptr;
    // The setting governs only the log. If it is off, has no path or the file cannot be opened,
    // pLog stays null and the cuts are still processed. New lines are added after those of earlier
    // runs.
    if (theApp.m_bEnableExtractInfoFromFilename && !theApp.m_strExtractInfoFromFilenameLog.empty())
        pLog = std::fopen(ResolvePath(theApp.m_strExtractInfoFromFilenameLog).c_str(), "ab");
    const AUDIO_METADATA_SETTINGS settings = theApp.AudioFileHeaderCache().GetMetadataSettings();
    std::vector<std::string> clashes;
    for (const std::string& name : SelectedNames())
    {
        const std::string path = m_strCurrentFolder + name;
        CAudioFileHeader header;
        std::string newName;
        if (!header.Read(path, settings) || !BulkMetadata::ExtractInfoFromName(name, newName, header))
            continue;
        const std::string newPath = m_strCurrentFolder + newName;
        // Never over another cut: a name already taken leaves this one as it is, header and all.
        if (MaintenanceFileExists(newPath))
        {
            clashes.push_back(fmt::sprintf("%s -> %s", name, newName));
            continue;
        }
        // The header is written under the old name, before the rename. A failed write leaves the
        // file with the name it had.
        if (!WriteHeader(header, path))
            continue;
        // A file of the new name can still appear after the check above, and this rename does not
        // replace it. The cut then keeps its old name, though its header has already been updated,
        // and is listed with the clashes.
        if (!RenameNoReplace(path, newPath))
        {
            clashes.push_back(fmt::sprintf("%s -> %s", name, newName));
            continue;
        }
        if (pLog)
        {
            const std::string line = BulkMetadata::ExtractLogLine(path, newPath, started);
            std::fwrite(line.data(), 1, line.size(), pLog);
        }
    }
    if (pLog)
        std::fclose(pLog);
    // All clashes go into one message after the loop, so a large selection does not stop at every
    // name.
    if (!clashes.empty())
    {
        std::string text = "These files could not be renamed (is a file of the new name already there?):\n";
        for (const std::string& clash : clashes)
            text += "\n" + clash;
        ShowError(text, "Extract Info From Filenames");
    }
    RequestRefresh();
}
