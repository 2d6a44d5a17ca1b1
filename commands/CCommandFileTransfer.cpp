/*
 * Copies, moves or deletes one file when a playlist reaches the line, and holds the two dialogs
 * that set up its paths. A path is kept as a pattern with its user and password beside it, and
 * BuildTransferPath joins them only while Process runs, so one saved line can yield a new dated
 * name on each run. A confirmed Edit goes into the command and also into one shared record, which
 * the constructor copies into the next new line. The FTP path dialog reads and extends a numbered
 * list in the settings.
 */
#include "commands/CCommandFileTransfer.h"

#include "automation/AutomationServices.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/records/TaggedRecord.h"

#include <fmt/printf.h>

#include <strings.h>

namespace
{



// The values last confirmed in a File Transfer editor during this run; new lines start with them.
struct LAST_FILE_TRANSFER
{
    FILE_TRANSFER_SIDE source;
    FILE_TRANSFER_SIDE destination;
    int32_t nOperation = CCommandFileTransfer::kCopy;
};

// Built on the first call and kept until the program ends, so the constructor and Edit work on the
// same record.
LAST_FILE_TRANSFER& LastFileTransfer()
{
    static LAST_FILE_TRANSFER last;
    return last;
}

// An empty prefix matches any text, so callers that must not match everything have to rule it out
// first.
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// What follows the prefix keeps its own case: replacing "c:\old" by "D:\new" turns "C:\Old\A.wav"
// into "D:\new\A.wav". Without the test for an empty old prefix, the new one would be put in front
// of whatever path came in.
void ReplacePrefix(std::string& text, const std::string& oldPrefix, const std::string& newPrefix)
{
    if (!oldPrefix.empty() && StartsWithNoCase(text, oldPrefix))
        text = newPrefix + text.substr(oldPrefix.size());
}

// The default covers a number outside the enum, which a tagged record can carry. Process transfers
// nothing for such a line and just moves on.
const char* OperationWord(int nOperation)
{
    switch (nOperation)
    {
    case CCommandFileTransfer::kCopy: return "Copy";
    case CCommandFileTransfer::kMove: return "Move";
    case CCommandFileTransfer::kDelete: return "Delete";
    default: return "Unknown";
    }
}

} // namespace

// Expands dates first, then times, and adds the credentials last, so braces inside a user name or
// password are not taken for macros. On 1 May at 07:05:09 the pattern "a{D-1}_{T}.wav" receives
// the date of 30 April and then 070509.
std::string BuildTransferPath(const std::string& pattern, const std::string& user, const std::string& password,
                              const CTime& now)
{
    std::string result = pattern;
    // Date macros left to right; the first "{D" that is not "{D}" or "{D-digits}" ends them.
    for (size_t at = result.find("{D"); at != std::string::npos; at = result.find("{D"))
    {
        size_t i = at + 2;
        // Stays 0 for a plain "{D}", which therefore means today. Digits are gathered from the
        // left, so "{D-30}" goes through 3 to 30. Reading stops once the count reaches 1000000,
        // which keeps a long run of digits from overflowing; in "{D-12345678}" it stops in front
        // of the 8, and the macro is then not accepted.
        int64_t nDays = 0;
        if (i < result.size() && result[i] == '-')
            for (++i; i < result.size() && result[i] >= '0' && result[i] <= '9' && nDays < 1000000; ++i)
                nDays = nDays * 10 + (result[i] - '0');
        // Leaving the loop keeps this macro and the date macros behind it as typed, while the time
        // macros below are still expanded.
        if (i >= result.size() || result[i] != '}')
            break;
        // Noon of today less whole days, so that a change of summer time cannot shift the date.
        const CTime day = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 12, 0, 0) - nDays * 86400;
        // The inserted text holds no brace, so searching again from the start finds the next macro
        // and the loop comes to an end.
        result.replace(at, i - at + 1, fmt::sprintf("%4d%02d%02d", day.GetYear(), day.GetMonth(), day.GetDay()));
    }
    const std::string time = fmt::sprintf("%02d%02d%02d", now.GetHour(), now.GetMinute(), now.GetSecond());
    for (size_t at = result.find("{T}"); at != std::string::npos; at = result.find("{T}"))
        result.replace(at, 3, time);
    // "PATH|ID|PASSWORD|": the bar in front of the user is what the file class splits on.
    if (!user.empty())
        result += fmt::sprintf("|%s|%s|", user, password);
    return result;
}

// Until an Edit has been confirmed in this run, the paths are empty and the operation is Copy.
CCommandFileTransfer::CCommandFileTransfer()
    : m_strSource(LastFileTransfer().source.strPath), m_strSourceUser(LastFileTransfer().source.strUser),
      m_strSourcePassword(LastFileTransfer().source.strPassword),
      m_strDestination(LastFileTransfer().destination.strPath),
      m_strDestinationUser(LastFileTransfer().destination.strUser),
      m_strDestinationPassword(LastFileTransfer().destination.strPassword),
      m_nOperation(LastFileTransfer().nOperation)
{
}

// Does the whole transfer within one call, so the playlist waits for it. An empty source, or an
// empty destination for Copy and Move, skips the transfer without a log entry. Without a playlist
// nothing is transferred and the line is only marked done.
int CCommandFileTransfer::Process(int nLine)
{
    if (m_pPlaylist && m_bDone)
    {
        LogStart(nLine);
        // Delete works on the source alone, so an empty destination must not stop it.
        const bool bNeedsDestination = m_nOperation == kCopy || m_nOperation == kMove;
        if (!m_strSource.empty() && (!bNeedsDestination || !m_strDestination.empty()))
        {
            // Macros are expanded here and not in Edit, so the date and time are those of the run.
            const std::string source =
                BuildTransferPath(m_strSource, m_strSourceUser, m_strSourcePassword, Services().GetNow());
            const std::string destination = BuildTransferPath(m_strDestination, m_strDestinationUser,
                                                              m_strDestinationPassword, Services().GetNow());
            // Only masked paths reach the log: the credentials travel inside them.
            const std::string shownSource = CFTPFile::MaskCredentials(source);
            const std::string shownDestination = CFTPFile::MaskCredentials(destination);
            CFTPFile file;
            if (bNeedsDestination)
            {
                CFTPFile destinationSide;
                // The two calls report differently: CopyFile gives true on success, DeleteFile
                // gives 0. The delete stands in the else branch so that a Move whose copy failed
                // keeps its source.
                if (!file.CopyFile(source, destination, destinationSide, true, false))
                    LogEvent(nLine,
                             fmt::sprintf("File Transfer: %s of %s to %s failed.", OperationWord(m_nOperation),
                                          shownSource, shownDestination),
                             1);
                else if (m_nOperation == kMove && file.DeleteFile(source) != 0)
                    LogEvent(nLine,
                             fmt::sprintf("File Transfer: %s was copied to %s but could not be deleted.", shownSource,
                                          shownDestination),
                             1);
            }
            else if (m_nOperation == kDelete && file.DeleteFile(source) != 0)
                LogEvent(nLine, fmt::sprintf("File Transfer: Delete of %s failed.", shownSource), 1);
        }
    }
    // Reached after a skipped or failed transfer too, so a bad path cannot hold up the playlist.
    // The flag must be set again because the next run starts only when it is nonzero.
    m_bDone = 1;
    if (m_pPlaylist)
        Advance();
    return 1;
}

// The dialog works on copies of the fields. Returning 0, when no editor is available or the user
// cancels, leaves both the line and the remembered values as they were.
int CCommandFileTransfer::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandFileTransferDlg dialog(services.pSettings, {m_strSource, m_strSourceUser, m_strSourcePassword},
                                   {m_strDestination, m_strDestinationUser, m_strDestinationPassword}, m_nOperation);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_strSource = dialog.m_source.strPath;
    m_strSourceUser = dialog.m_source.strUser;
    m_strSourcePassword = dialog.m_source.strPassword;
    m_strDestination = dialog.m_destination.strPath;
    m_strDestinationUser = dialog.m_destination.strUser;
    m_strDestinationPassword = dialog.m_destination.strPassword;
    m_nOperation = dialog.m_nOperation;
    LastFileTransfer() = {dialog.m_source, dialog.m_destination, m_nOperation};
    ClearUnknownItems();
    return 1;
}

// Shows the patterns as typed, with macros unexpanded, and leaves out the users and passwords.
void CCommandFileTransfer::GetParameters(std::string& text, int)
{
    text = fmt::sprintf("%s %s To %s", OperationWord(m_nOperation), m_strSource, m_strDestination);
}

void CCommandFileTransfer::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    ReplacePrefix(m_strSource, oldPrefix, newPrefix);
    ReplacePrefix(m_strDestination, oldPrefix, newPrefix);
}

// Returns 0 and leaves the position alone, since there is nothing to read.
int CCommandFileTransfer::ReadOldRecord(std::span<const uint8_t>, int&)
{
    return 0;
}

// Overwrites the type already written for this line, so that a reader of the old layout meets a
// Skip line instead of a transfer without paths.
int CCommandFileTransfer::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    // The type word stands just in front of the record.
    if (position >= 2)
    {
        // A separate variable, so that writing the type word does not disturb the position at
        // which the record itself is reserved.
        int nTypeWord = position - 2;
        WriteBufferWord(buffer, nTypeWord, static_cast<unsigned>(kTypeSkip));
    }
    ReserveOldRecord(buffer, position);
    return 1;
}

// Fields go back to blank first, because a tag absent from the record would otherwise leave the
// value the constructor copied from the last edit.
int CCommandFileTransfer::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_strSource.clear();
    m_strSourceUser.clear();
    m_strSourcePassword.clear();
    m_strDestination.clear();
    m_strDestinationUser.clear();
    m_strDestinationPassword.clear();
    m_nOperation = kCopy;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        // Takes the rest of the field as the string, so the field's own size sets the length.
        const auto text = [&] { return ReadBufferString(field, at, static_cast<int>(field.size()) - at); };
        switch (tag)
        {
        case kTagSource: m_strSource = text(); return true;
        case kTagSourceUser: m_strSourceUser = text(); return true;
        case kTagSourcePassword: m_strSourcePassword = text(); return true;
        case kTagDestination: m_strDestination = text(); return true;
        case kTagDestinationUser: m_strDestinationUser = text(); return true;
        case kTagDestinationPassword: m_strDestinationPassword = text(); return true;
        case kTagOperation: m_nOperation = ReadBufferWord(field, at); return true;
        default: return false;
        }
    });
    return 1;
}

// The value from BeginTaggedRecord has to reach EndTaggedRecord, so the items belong between the
// two calls. Their order is free, since reading goes by tag, but a tag number must keep its
// meaning for saved playlists to load.
int CCommandFileTransfer::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagSource, m_strSource);
    PutTaggedString(buffer, position, kTagSourceUser, m_strSourceUser);
    PutTaggedString(buffer, position, kTagSourcePassword, m_strSourcePassword);
    PutTaggedString(buffer, position, kTagDestination, m_strDestination);
    PutTaggedString(buffer, position, kTagDestinationUser, m_strDestinationUser);
    PutTaggedString(buffer, position, kTagDestinationPassword, m_strDestinationPassword);
    PutTaggedWord(buffer, position, kTagOperation, static_cast<unsigned>(m_nOperation));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

CCommandFileTransferDlg::CCommandFileTransferDlg(CIniCache* pSettings, FILE_TRANSFER_SIDE source,
                                                 FILE_TRANSFER_SIDE destination, int nOperation)
    : CCommandDlg(IDD, "File Transfer"), m_pSettings(pSettings), m_source(std::move(source)),
      m_destination(std::move(destination)), m_nOperation(nOperation)
{
}

// Clearing the user matters: BuildTransferPath appends credentials whenever a user is present, and
// a local path would then end in "|user|password|".
void CCommandFileTransferDlg::ChooseLocal(FILE_TRANSFER_SIDE& side, const std::string& path)
{
    side = {path, {}, {}};
}

bool CCommandFileTransferDlg::IsFtpPath(const std::string& path)
{
    return StartsWithNoCase(path, "ftp:");
}

CCommandFileTransferFTPPathDlg::CCommandFileTransferFTPPathDlg(CIniCache* pSettings, const FILE_TRANSFER_SIDE& side)
    : CCommandDlg(IDD, "Select FTP path"), m_pSettings(pSettings)
{
    // The first empty number ends the list: with Path1, Path2 and Path4 set, two entries are
    // shown. Without settings the list stays empty.
    for (int n = 1; n <= kListed && m_pSettings; ++n)
    {
        std::string path = m_pSettings->GetString(kSection, fmt::sprintf("Path%d", n), "", false);
        if (path.empty())
            break;
        m_predefined.push_back(std::move(path));
    }
    if (CCommandFileTransferDlg::IsFtpPath(side.strPath))
        m_side = side;
    else if (!m_predefined.empty())
        m_nSelected = 0;
}

// An entry outside the list changes nothing. The three values are read from the settings again,
// because the list holds paths only.
void CCommandFileTransferFTPPathDlg::SelectPredefined(int nEntry)
{
    if (nEntry < 0 || nEntry >= static_cast<int>(m_predefined.size()) || !m_pSettings)
        return;
    m_nSelected = nEntry;
    // List entries count from 0 and stored numbers from 1, so entry 0 reads Path1, Un1 and Pw1.
    m_side.strPath = m_pSettings->GetString(kSection, fmt::sprintf("Path%d", nEntry + 1), "", false);
    m_side.strUser = m_pSettings->GetString(kSection, fmt::sprintf("Un%d", nEntry + 1), "", false);
    m_side.strPassword = m_pSettings->GetString(kSection, fmt::sprintf("Pw%d", nEntry + 1), "", false);
}

std::string CCommandFileTransferFTPPathDlg::MakeFtpUrl(const std::string& path)
{
    if (StartsWithNoCase(path, "ftp:"))
        return path;
    if (path.rfind("//", 0) == 0)
        return "ftp:" + path;
    if (path.rfind('/', 0) == 0)
        return "ftp:/" + path;
    return "ftp://" + path;
}

bool CCommandFileTransferFTPPathDlg::OnOK()
{
    // An empty path stays empty rather than becoming a bare "ftp://".
    if (m_side.strPath.empty())
        return true;
    m_side.strPath = MakeFtpUrl(m_side.strPath);
    if (!m_pSettings)
        return true;
    // Stops at the first number that is empty or holds the same path in any case. If 1 to 98 all
    // hold other paths, the loop runs out at 99 and that entry is overwritten.
    int n = 1;
    for (; n < kStored; ++n)
    {
        const std::string stored = m_pSettings->GetString(kSection, fmt::sprintf("Path%d", n), "", false);
        if (stored.empty() || strcasecmp(stored.c_str(), m_side.strPath.c_str()) == 0)
            break;
    }
    // Written for a known path too, so a changed user or password replaces the stored one.
    m_pSettings->PutString(kSection, fmt::sprintf("Path%d", n), m_side.strPath);
    m_pSettings->PutString(kSection, fmt::sprintf("Un%d", n), m_side.strUser);
    m_pSettings->PutString(kSection, fmt::sprintf("Pw%d", n), m_side.strPassword);
    return true;
}
