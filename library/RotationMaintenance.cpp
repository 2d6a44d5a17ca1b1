/*
 * Maintains rotation lists, text files in which a bracketed line names an audio cut. One job adds
 * a cut to a list, one checks the cuts a list names and drops lines as the user answers, and one
 * copies cuts to a new folder and points the lists there. Checking and relocation work on the
 * lines in memory and swap in a temporary file only when a line has changed; adding appends to the
 * list in place. The check gets its paths and headers through the lookup object, and the
 * relocation needs PrepareFolders before Run.
 */
#include "library/RotationMaintenance.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/files/CFTPFile.h"
#include "core/PathText.h"
#include "core/TextEncodings.h"
#include "library/FolderEntries.h"
#include "library/MaintenanceFiles.h"
#include "platform/LocalFileCopy.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace
{
std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    // The length test comes first, or the subtraction would wrap for a text shorter than the tail.
    return text.size() >= tail.size() && Lower(text.substr(text.size() - tail.size())) == Lower(tail);
}

// The extension with its dot, or "" when the name has none.
std::string ExtensionOf(const std::string& path)
{
    // The folder part is cut off first, so that a dot in a folder name is not taken for the start
    // of an extension.
    const std::string name = GetFileNameFromPath(path);
    const size_t point = name.rfind('.');
    return point == std::string::npos ? std::string() : name.substr(point);
}

// The folder part with its separator ("" when there is none).
std::string FolderOf(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Separators as '/', so that "W:\Audio\" and "w:/audio/" compare alike.
std::string SameSeparators(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string LogStamp(const CTime& now)
{
    return fmt::sprintf("%02d/%02d/%04d %02d:%02d:%02d", now.GetMonth(), now.GetDay(), now.GetYear(), now.GetHour(),
                        now.GetMinute(), now.GetSecond());
}

bool IsAbsoluteEntry(const std::string& entry)
{
    // A colon anywhere counts, so "W:spot.wav" is used as it stands and is not put behind the
    // default folder.
    return entry.find(':') != std::string::npos || (!entry.empty() && (entry[0] == '/' || entry[0] == '\\'));
}
} // namespace

// Builds one path and tests only that one; the reference time and the depth have no effect here.
// The path is filled even when the result is false, so a caller must not take a filled path for a
// found file. True with a null header is possible as well, for instance when there is no cache.
bool CFolderRotationCutLookup::GetAudioFileFast(const std::string& defaultFolder, const std::string& entry,
                                                const CTime& /*reference*/, int /*nDepth*/, std::string& path,
                                                std::shared_ptr<CAudioFileHeader>& header)
{
    path = IsAbsoluteEntry(entry) ? entry : AppendBackslash(defaultFolder) + entry;
    // An entry may leave out its extension: "spot12" is looked up as "spot12.wav".
    if (ExtensionOf(path).empty())
        path += ".wav";
    // Drops a header left from an earlier call, so that a missing file cannot appear with another
    // cut's data.
    header.reset();
    if (!MaintenanceFileExists(path))
        return false;
    if (m_pCache)
        header = m_pCache->GetHeader(path, 0);
    return true;
}

namespace RotationMaintenance
{
bool IsRotationCut(const std::string& path)
{
    // The mark is found by position: in "Promo-R07.wav" the last eight characters are "-R07.wav",
    // and their first two decide. The size test keeps the subtraction from wrapping.
    return path.size() >= 8 && Lower(path.substr(path.size() - 8, 2)) == "-r";
}

std::string RotationCutName(const std::string& base, int n, const std::string& extension)
{
    return fmt::sprintf("%s-R%02d%s", base, n, extension);
}

// Minutes appear only from 60,000 ms on and are not split into hours: 45,200 gives "45.200",
// 83,456 gives "1:23.456" and 3,723,000 gives "62:03.000".
std::string FormatCutLength(int64_t ms)
{
    if (ms >= 60000)
        return fmt::sprintf("%d:%02d.%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
    return fmt::sprintf("%d.%03d", ms / 1000, ms % 1000);
}

// Takes a date alone, a date with hour and minute, or a date with a full time; parts left out stay
// 0, so a date alone means midnight. The output may be overwritten even when the result is false,
// so use it only after true.
bool ParseStopDate(const std::string& text, CTime& when)
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    int consumed = 0;
    const int fields =
        std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &month, &day, &year, &hour, &minute, &second, &consumed);
    if (fields < 3)
        return false;
    // The %n stands last in the format, so consumed is set only when all six fields were read.
    // Blanks may follow the seconds, other text may not.
    if (fields == 6 && static_cast<size_t>(consumed) != text.size())
    {
        const std::string rest = text.substr(static_cast<size_t>(consumed));
        if (rest.find_first_not_of(" \t") != std::string::npos)
            return false;
    }
    // Four fields mean an hour without its minutes, which is no usable time.
    if (fields == 4)
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1900 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return false;
    when = CTime(year, month, day, hour, minute, second);
    // A day that the month does not have (02/30) would roll over into the next month.
    return when.GetDay() == day && when.GetMonth() == month;
}

// The message is set only on a refusal. AddToRotation tests the destination but does not repeat
// these tests on the source, so this check belongs before it.
bool CheckAddSource(const std::string& source, std::string& message)
{
    if (!IsAudioExtension(ExtensionOf(source)))
    {
        message = fmt::sprintf("The selected file %s is not a wave file.", source);
        return false;
    }
    if (IsRotationCut(source))
    {
        message = "The selected file is already in an RPL file.";
        return false;
    }
    return true;
}

// Finds a free cut number, then takes one of two ways. Without a list it writes a new one that
// names the source as it is; with a list it renames the source and its sidecar to the numbered
// name and appends a line. The renames come before the append, so a failed rename never leaves a
// line for a cut that is not there.
bool AddToRotation(const std::string& source, const std::string& rotation, std::string& message)
{
    if (!IsAudioExtension(ExtensionOf(rotation)))
    {
        message = "The destination file is not a wave file.";
        return false;
    }
    if (IsRotationCut(rotation))
    {
        message = "The dest is already in an RPL.";
        return false;
    }
    // Removes the dot and a three-letter extension: "Promo.wav" leaves "Promo", from which
    // "Promo.rpl" and "Promo-R02.wav" are built.
    const std::string base = rotation.size() >= 4 ? rotation.substr(0, rotation.size() - 4) : rotation;
    const std::string extension = ExtensionOf(source);
    int nFree = 0;
    // Stops at the first gap, so a number freed by a deletion is used again: with R02 and R04
    // present the new cut becomes R03. nFree stays 0 when every number from 2 to 99 is taken for
    // this extension.
    for (int n = 2; n <= 99 && nFree == 0; ++n)
        if (!MaintenanceFileExists(RotationCutName(base, n, extension)))
            nFree = n;
    if (nFree == 0)
    {
        message = "Sorry your rotation already has 99 cuts in it, please delete out some old files from the rotation "
                  "and try again later.";
        return false;
    }
    const std::string cut = RotationCutName(base, nFree, extension);
    // An empty name stands for "no sidecar to move" and skips the second rename below.
    const std::string oldSidecar = IsAudioExtensionEx(extension) ? FolderOf(source) + GetFileTitleFromPath(source) + ".mtx"
                                                                 : std::string();
    const std::string newSidecar = fmt::sprintf("%s-R%02d.mtx", base, nFree);

    const std::string list = base + ".rpl";
    // The first cut of a list keeps its own name, so neither it nor its sidecar is renamed. When
    // the new list cannot be written, control goes on to the rename and the append.
    if (!MaintenanceFileExists(list) && WriteTextLines(list, {"[" + source + "]"}))
        return true;

    // The number was free when it was searched for, but another program may have taken it since;
    // the rename then fails and overwrites nothing.
    if (!RenameNoReplace(source, cut))
    {
        message = fmt::sprintf("Rename of %s to %s failed.", source, cut);
        return false;
    }
    if (!oldSidecar.empty() && MaintenanceFileExists(oldSidecar) && !RenameNoReplace(oldSidecar, newSidecar))
    {
        message = fmt::sprintf("Rename of %s to %s failed.", oldSidecar, newSidecar);
        return false;
    }
    std::vector<std::string> lines;
    if (MaintenanceFileExists(list) && !ReadTextLines(list, lines))
    {
        message = "Can't open RPL file.";
        return false;
    }
    const std::string line = "[" + cut + "]";
    // A cut already listed, in whatever letter case, counts as success and gets no second line.
    if (std::any_of(lines.begin(), lines.end(), [&line](const std::string& l) { return CompareNoCase(l, line) == 0; }))
        return true;
    // Append mode leaves the present lines untouched and creates the list when it does not exist.
    std::FILE* pFile = std::fopen(ResolvePath(list).c_str(), "ab");
    if (!pFile)
    {
        message = "Can't open RPL file.";
        return false;
    }
    // A list whose last line has no line break gets one first, so the new line stands alone.
    const bool bOpenLastLine = !lines.empty() && !EndsWithLineBreak(list);
    const std::string text = (bOpenLastLine ? "\r\n" : "") + line + "\r\n";
    const bool bWritten = std::fwrite(text.data(), 1, text.size(), pFile) == text.size();
    // fclose stands first in the condition so that the file is closed after a short write too.
    // Buffered data may reach the disk only at the close, so its result counts as part of the
    // write.
    if (std::fclose(pFile) != 0 || !bWritten)
    {
        message = "Can't open RPL file.";
        return false;
    }
    return true;
}
} // namespace RotationMaintenance

CRotationCheck::CRotationCheck(IRotationCutLookup& lookup, std::string defaultPlayPath, const CTime& endOfDay,
                               const CTime& warningStart)
    : m_lookup(lookup), m_strDefaultPlayPath(std::move(defaultPlayPath)), m_endOfDay(endOfDay),
      m_warningStart(warningStart)
{
    // The default way to remove a cut. It can be replaced by another function, or left empty, in
    // which case CheckRotationFile deletes no file.
    RemoveFile = [](const std::string& path) { return CFTPFile().Remove(path) == 0; };
}

CTime CRotationCheck::EndOfDay(const CTime& chosenDate)
{
    // The last second of the day, so that no time on the chosen date is later than the limit.
    return CTime(chosenDate.GetYear(), chosenDate.GetMonth(), chosenDate.GetDay(), 23, 59, 59);
}

CTime CRotationCheck::WarningStart(const CTime& endOfDay, int nDays)
{
    // The day can fall below 1 (3 March less 5 days is passed as day -2); this relies on CTime to
    // carry it back into the month before.
    return CTime(endOfDay.GetYear(), endOfDay.GetMonth(), endOfDay.GetDay() - nDays, 0, 0, 0);
}

std::string CRotationCheck::ReportPath(const std::string& logsFolder, const CTime& now)
{
    return fmt::sprintf("%s%04d_%02d_%02d %02d_%02d_%02d CheckRotationsReport.txt", AppendBackslash(logsFolder),
                        now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
}

void CRotationCheck::Log(std::ostream& report, const std::string& path, const std::string& entry,
                         const std::string& text) const
{
    report << fmt::sprintf("%s RPL=%s File=%s ", LogStamp(Now()), path, entry) << text << "\n";
}

// Goes through the list once and gathers the lines to keep; a line is dropped simply by not being
// added to them. The file is rewritten only when a reference was dropped. The result is the last
// answer given, so a caller can see kIgnoreRest or kCancel and act on it for further lists. A path
// that is not an .rpl, or a list that cannot be read, gives kIgnore.
int CRotationCheck::CheckRotationFile(std::ostream& report, const std::string& path, bool bIgnoreAll)
{
    if (!EndsWithNoCase(path, ".rpl"))
        return kIgnore;
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines))
    {
        report << fmt::sprintf("%s Can't open RPL file.\n", path);
        return kIgnore;
    }
    const std::string fileName = GetFileNameFromPath(path);
    std::vector<std::string> kept;
    bool bChanged = false;
    int nResult = kIgnore;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        std::string entry;
        // Lines without a bracketed entry are carried over unchanged, so they survive a rewrite.
        if (!FindBracketedText(line, entry))
        {
            kept.push_back(line);
            continue;
        }
        std::string cutPath;
        std::shared_ptr<CAudioFileHeader> header;
        const bool bFound = m_lookup.GetAudioFileFast(m_strDefaultPlayPath, entry, m_warningStart, kLookupDepth,
                                                      cutPath, header);
        ROTATION_CHECK_ENTRY found;
        found.strEntry = entry;
        found.strRotationPath = path;
        // A file can be found without a header. Its descriptive fields then stay empty, and with
        // no dates to test it is kept without a question.
        if (header)
        {
            found.strDescription = header->Description;
            found.strLength = RotationMaintenance::FormatCutLength(header->LengthInMS);
            found.strIsci = header->ISCII;
            found.strStopDate = header->StopDate;
        }
        const std::string fields = fmt::sprintf("%s, %s, %s, %s, %s, %s", fileName, entry, found.strDescription,
                                                found.strLength, found.strIsci, found.strStopDate);
        // Filled by ParseStopDate inside the conditions below; each holds a usable time only after
        // its call has returned true.
        CTime start, stop;
        if (!bFound)
        {
            report << fmt::sprintf("%s, %s MISSING.\n", fileName, entry);
            found.strStatus = "Missing.";
        }
        else if (header && RotationMaintenance::ParseStopDate(header->StartDate, start) && start > m_endOfDay)
        {
            report << fields << ", EXPIRED.\n";
            found.strStatus = "Expired.";
        }
        else if (header && RotationMaintenance::ParseStopDate(header->StopDate, stop) && stop > m_warningStart &&
                 stop < m_endOfDay)
        {
            // Whole days of 86,400 seconds, with the part of a day dropped: a difference of 2 days
            // and 12 hours gives 2.
            const int64_t nDays = (m_endOfDay - stop) / 86400;
            report << fields << fmt::sprintf(", WITHIN %d DAYS OF EXPIRATION.\n", nDays);
            found.strStatus = fmt::sprintf("Expires withing %d days.", nDays);
        }
        else
        {
            // Nothing to report on this entry: the line stays and the user is not asked.
            kept.push_back(line);
            continue;
        }

        // The finding is already in the report by now; only the question is left out, and the line
        // stays.
        if (bIgnoreAll)
        {
            Log(report, path, entry, "Ignored because User asked us to ignore all.");
            kept.push_back(line);
            nResult = kIgnoreRest;
            continue;
        }
        // With no one to ask, the answer is to ignore, so nothing is removed without a decision.
        nResult = AskDelete ? AskDelete(found) : kIgnore;
        if (nResult == kDeleteRef)
        {
            Log(report, path, entry, "User asked us to delete the reference.");
            bChanged = true;
        }
        else if (nResult == kDeleteFile)
        {
            Log(report, path, entry, "User asked us to delete both the file and the reference.");
            // The path is filled for a missing cut too, so bFound decides whether there is a file
            // to remove. The reference is dropped whatever RemoveFile returns.
            if (bFound && RemoveFile)
                RemoveFile(cutPath);
            bChanged = true;
        }
        else if (nResult == kIgnoreRest || nResult == kCancel)
        {
            Log(report, path, entry,
                nResult == kCancel ? "User Cancelled the operation." : "User asked us to ignore all files from now on.");
            // The lines not yet read stay as they are; removals chosen before still count.
            kept.insert(kept.end(), lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
            break;
        }
        else
        {
            Log(report, path, entry, "User asked us to ignore the fact that the file is missing or expired.");
            kept.push_back(line);
            // Any other answer is turned into kIgnore, so the caller sees only the known values.
            nResult = kIgnore;
        }
    }
    // Without a dropped line neither the list nor its earlier backup is touched.
    if (!bChanged)
        return nResult;
    // The temporary file lies beside the list, because a rename works only within one file system.
    const std::string temporary = path + ".qv";
    if (!WriteTextLines(temporary, kept))
    {
        report << fmt::sprintf("%s Can't open RPL Outputfile.\n", path);
        ::remove(ResolvePath(temporary).c_str());
        return nResult;
    }
    // If the swap fails, the temporary file is removed and the user's answer is still returned;
    // the failure shows only in the report.
    if (!ReplaceKeepingBackup(path, temporary, path + ".bck"))
    {
        report << fmt::sprintf("%s Can't open RPL Outputfile.\n", path);
        ::remove(ResolvePath(temporary).c_str());
    }
    return nResult;
}

std::string CRotationRelocation::ReportPath(const std::string& logsFolder, const CTime& now)
{
    return fmt::sprintf("%s%04d_%02d_%02d %02d_%02d_%02d Move_Rotations_Report.txt", AppendBackslash(logsFolder),
                        now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
}

// Must run before Run: that joins folder and file name without adding a separator, and
// IsInOldFolder compares with a folder text that ends in one. Only the new folder and the backup
// folder are created.
void CRotationRelocation::PrepareFolders()
{
    m_strRotationsFolder = AppendBackslash(m_strRotationsFolder);
    m_strOldFolder = AppendBackslash(m_strOldFolder);
    m_strNewFolder = AppendBackslash(m_strNewFolder);
    m_strBackupFolder = AppendBackslash(m_strBackupFolder);
    CFTPFile files;
    files.CreateDirectoryPath(m_strNewFolder);
    files.CreateDirectoryPath(m_strBackupFolder);
}

void CRotationRelocation::Run(std::ostream& report)
{
    // All names are gathered before the first list is rewritten, since rewriting creates and
    // renames files in this same folder. Sorting makes the order of the report independent of the
    // order on disk.
    CFolderEntries entries(m_strRotationsFolder);
    std::vector<std::string> names;
    FOLDER_ENTRY entry;
    while (entries.Next(entry))
        if (!entry.bDirectory)
            names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string extension = Lower(ExtensionOf(name));
        if (extension != ".txt" && extension != ".rpl" && extension != ".rot" && extension != ".srp")
            continue;
        if (ShowStatus)
            ShowStatus(fmt::sprintf("Checking %s", Lower(name)));
        RewriteRotationFile(report, m_strRotationsFolder + name);
    }
}

// Compares the whole folder part, so subfolders do not match: with "W:\Audio\" as the old folder,
// "w:/audio/a.wav" is inside but "W:\Audio\Spots\a.wav" is not. Entries without a full path are
// left as they are.
bool CRotationRelocation::IsInOldFolder(const std::string& entry) const
{
    const std::string folder = FolderOf(entry);
    // A full path: a drive (":" after its first character) or this system's root.
    const bool bFullPath = folder.find(':', 1) != std::string::npos || (!folder.empty() && folder[0] == '/');
    return bFullPath && CompareNoCase(SameSeparators(folder), SameSeparators(m_strOldFolder)) == 0;
}

// Decides for each entry by which of the two files exist: copy the cut, accept one already in the
// new folder, or leave the line as it is and report why. One entry that cannot be moved does not
// stop the others. The list is written once, after all its entries have been handled.
void CRotationRelocation::RewriteRotationFile(std::ostream& report, const std::string& path)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines))
    {
        report << fmt::sprintf("%s Can't open RPL file.\n", path);
        return;
    }
    bool bChanged = false;
    for (std::string& line : lines)
    {
        std::string entry;
        if (!FindBracketedText(line, entry) || !IsInOldFolder(entry))
            continue;
        const std::string target = m_strNewFolder + GetFileNameFromPath(entry);
        const bool bSourceThere = MaintenanceFileExists(entry);
        const bool bTargetThere = MaintenanceFileExists(target);
        // The new folder names the old one: the cut is already where it belongs, and removing
        // the "copy" would remove the only file.
        if (bSourceThere && SameFile(entry, target))
        {
            report << fmt::sprintf("%s -- %s Not moved: it is already in %s.\n", path, entry, m_strNewFolder);
            continue;
        }
        // Same name but another size or time means a different recording, so both files and the
        // line stay as they are.
        if (bSourceThere && bTargetThere && !SameSizeAndTime(entry, target))
        {
            report << fmt::sprintf("%s -- %s Not moved: %s is another file of that name.\n", path, entry, target);
            continue;
        }
        // A target that is already there has passed the comparison above and counts as the
        // finished copy, so it is not copied again.
        if (bSourceThere && !bTargetThere && !CopyLocalFile(ResolvePath(entry), ResolvePath(target), true))
        {
            report << fmt::sprintf("%s -- %s Copy failed.\n", path, entry);
            continue;
        }
        // Only a cut missing from both folders ends here. When two lists name one cut, the first
        // moves it and the second finds just the target, yet its line is still changed below.
        if (!bSourceThere && !bTargetThere)
        {
            report << fmt::sprintf("%s -- %s Not found.\n", path, entry);
            continue;
        }
        // Only a copy that is in place lets the old file go.
        if (bSourceThere && SameSizeAndTime(entry, target))
            CFTPFile().Remove(entry);
        report << fmt::sprintf("%s -- %s Copied.\n", path, entry);
        line = "[" + target + "]";
        bChanged = true;
    }
    if (!bChanged)
        return;
    // The list itself stays whole until the rename at the end, so a failed write costs only the
    // temporary file.
    const std::string temporary = path + ".qv";
    if (!WriteTextLines(temporary, lines))
    {
        report << fmt::sprintf("%s Can't open RPL Outputfile.\n", path);
        ::remove(ResolvePath(temporary).c_str());
        return;
    }
    const std::string fileName = GetFileNameFromPath(path);
    // The time comes from m_stamp and not from the clock, and the list's own name follows it, so
    // lists handled under one stamp get separate backups, such as "2024_03_05-14_07_09_Promo.rpl".
    const std::string backup = fmt::sprintf("%s%04d_%02d_%02d-%02d_%02d_%02d_%s", m_strBackupFolder, m_stamp.GetYear(),
                                            m_stamp.GetMonth(), m_stamp.GetDay(), m_stamp.GetHour(),
                                            m_stamp.GetMinute(), m_stamp.GetSecond(), fileName);
    // The backup has to be taken before the rename, which replaces the old list. A failed backup
    // is reported and the replacement goes on.
    if (!CopyLocalFile(ResolvePath(path), ResolvePath(backup), true))
        report << fmt::sprintf("%s Could not keep the backup %s.\n", path, backup);
    if (::rename(ResolvePath(temporary).c_str(), ResolvePath(path).c_str()) != 0)
    {
        report << fmt::sprintf("%s Can't open RPL Outputfile.\n", path);
        ::remove(ResolvePath(temporary).c_str());
    }
}
