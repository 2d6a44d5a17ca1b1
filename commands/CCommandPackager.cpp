/*
 * Scans a folder one entry per Process call, gathers the names that pass the filters and writes
 * them to a text file in that folder. m_nScanState carries the work from start through scanning
 * and writing to finished, and the playlist advances on finished. ResolveFolder takes the folder
 * from the Change Path line above and leaves it in m_strFolder for the later steps. Kind and form
 * share one integer and the filters are bits of another; the records and the dialog unpack and
 * repack them. A confirmed edit is remembered for new lines and puts its folder into the Change
 * Path line.
 */
#include "commands/CCommandPackager.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandChangePath.h"
#include "automation/playlist/CPlaylist.h"
#include "commands/CommandTexts.h"
#include "commands/MessageCommandServices.h"
#include "core/AudioFileTypes.h"
#include "core/records/TaggedRecord.h"
#include "platform/FileLease.h"

#include <fmt/printf.h>

namespace
{

// What the last Packager editor confirmed in this run; new lines start with it.
struct LAST_PACKAGER
{
    // TakeDialog fills this struct with a brace list in member order, so a member moved here must
    // be moved there too.
    int32_t nKindAndForm = 0;
    std::string strOutputName;
    std::string strFileSpec;
    int32_t nOptions = CCommandPackager::kNewerThan;
    uint16_t nSpare = 0;
    int32_t nMinutes = 0;
};

LAST_PACKAGER& LastPackager()
{
    // Created at the first call and shared by the lines of this type.
    static LAST_PACKAGER last;
    return last;
}

void SetBits(int32_t& value, int32_t mask, bool bOn)
{
    // Changes just the masked bits: value 5 with mask 4 turned off gives 1.
    value = bOn ? (value | mask) : (value & ~mask);
}

} // namespace

// m_strReserved is not among the remembered values, so it starts empty.
CCommandPackager::CCommandPackager(const MESSAGE_COMMAND_SERVICES* pServices)
    : m_nKindAndForm(LastPackager().nKindAndForm), m_strOutputName(LastPackager().strOutputName),
      m_strFileSpec(LastPackager().strFileSpec), m_nOptions(LastPackager().nOptions), m_nSpare(LastPackager().nSpare),
      m_nMinutes(LastPackager().nMinutes), m_pMessageServices(pServices)
{
}

// Besides returning the folder it stores it in m_strFolder, which ScanEntry and WriteOutput use.
// GetParameters calls it too, so drawing the text refreshes the folder.
std::string CCommandPackager::ResolveFolder(int nLine)
{
    std::string folder;
    if (const auto* pChangePath = dynamic_cast<const CCommandChangePath*>(PreviousLine(nLine)))
        folder = pChangePath->GetPath();
    // Either separator is accepted at the end: "music" becomes "music/", while "music\" stays.
    // With no Change Path line above, or an empty path in it, the result is "/".
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '/';
    m_strFolder = folder;
    return folder;
}

void CCommandPackager::GetParameters(std::string& text, int nLine)
{
    text.clear();
    if (Services().HideLogicParameters() || PackageKind() != 0)
        return;
    const std::string folder = ResolveFolder(nLine);
    // The form is a two-bit number, so 2 and 3 can occur; they add no phrase.
    const char* pForm = OutputForm() == 0 ? " as attached files" : OutputForm() == 1 ? " as text" : "";
    // The limit is kept in minutes and shown as hours and minutes: 95 gives "01:35".
    const std::string newer =
        (m_nOptions & kNewerThan) ? fmt::sprintf(" newer than %02d:%02d", m_nMinutes / 60, m_nMinutes % 60) : "";
    text = fmt::sprintf("File scan %s to %s in %s%s%s.", m_strFileSpec, m_strOutputName, folder, pForm, newer);
}

// Spreads the scan over many calls. With two files found, the first call opens the search and
// checks file one, the second checks file two, the third meets the empty name and closes the
// search, and the fourth writes the output and advances.
int CCommandPackager::Process(int nLine)
{
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
        // A line rests in kStateFinished, so without this reset it would advance at once and scan
        // nothing.
        m_nScanState = kStateStart;
    }
    if (PackageKind() != 0)
    {
        // Only a playlist file can set these kinds, and they scan nothing: the deck goes on.
        LogEvent(nLine, fmt::sprintf("Packager: package kind %d makes no scan.", PackageKind()), 1);
        m_nScanState = kStateFinished;
    }
    else if (m_nScanState == kStateStart || m_nScanState == kStateScanning)
    {
        if (m_nScanState == kStateStart)
        {
            // Empties the list of the previous run, which would otherwise be written out again
            // with the new one.
            m_strCollected.clear();
            // ResolveFolder must run before ScanEntry, which builds its paths from m_strFolder.
            m_strCurrent = m_scanFile.FindFirst(ResolveFolder(nLine) + m_strFileSpec);
            m_nScanState = kStateScanning;
        }
        ScanEntry();
    }
    else if (m_nScanState == kStateWriting)
    {
        WriteOutput();
        m_nScanState = kStateFinished;
    }
    // Until this state is reached m_bDone stays 0, so the next call carries on instead of starting
    // again.
    if (m_nScanState == kStateFinished)
    {
        m_bDone = 1;
        Advance();
    }
    return 1;
}

// Handles the entry already in m_strCurrent and then fetches the next. An empty name marks the end
// of the search, so an empty folder goes straight to writing.
void CCommandPackager::ScanEntry()
{
    if (m_strCurrent.empty())
    {
        m_scanFile.FindClose();
        m_nScanState = kStateWriting;
        return;
    }
    // Built before m_strCurrent is turned into an output line below.
    const std::string path = m_strFolder + m_strCurrent;
    if (PassesFilters(path, Services().GetNow()))
    {
        // The name is rewritten in place as its line: "a.wav" in "/news/" becomes "[/news/a.wav]"
        // for form 0 and "/news/a.wav" for form 1.
        if (OutputForm() == 0)
            m_strCurrent = fmt::sprintf("[%s%s]\n", m_strFolder, m_strCurrent);
        else if (OutputForm() == 1)
            m_strCurrent = fmt::sprintf("%s%s\n", m_strFolder, m_strCurrent);
        m_strCollected += m_strCurrent;
    }
    // Comes last because it replaces the name, and the search then stands on another file while
    // PassesFilters reads the found time of the current one.
    m_strCurrent = m_scanFile.FindNext();
}

// The chosen filters must all pass. The order matters, since the archive test at the end changes
// the file.
bool CCommandPackager::PassesFilters(const std::string& path, const CTime& now)
{
    if (m_nOptions & (kNewerThan | kOlderThan))
    {
        // Whole minutes, rounded down. With a limit of 90, a file 90 minutes and 59 seconds old
        // still counts as 90 and passes as newer; at 91 it passes as older. With both bits set no
        // age passes.
        const int64_t nAgeMinutes = (now - m_scanFile.GetFoundTime()) / 60;
        if ((m_nOptions & kNewerThan) && nAgeMinutes > m_nMinutes)
            return false;
        // Older than: the other side of the same limit.
        if ((m_nOptions & kOlderThan) && nAgeMinutes <= m_nMinutes)
            return false;
    }
    if ((m_nOptions & kWritable) && !HasNoWriters(path))
        return false;
    // Kept last so that a file refused by another filter keeps its archive attribute for a later
    // scan.
    if (m_nOptions & kUseArchiveBit)
    {
        if (!m_scanFile.IsArchiveSet(path))
            return false;
        // The attribute is cleared so that the next scan passes over the file until it is set
        // again. The file is listed only if this call succeeds.
        return m_scanFile.SetFileStatus(path, false);
    }
    return true;
}

void CCommandPackager::WriteOutput()
{
    const std::string output = m_strFolder + m_strOutputName + ".txt";
    // Removed before the empty check, so a scan that found nothing leaves no list from an earlier
    // run behind.
    m_scanFile.Remove(output);
    if (m_strCollected.empty())
        return;
    if (!m_scanFile.Open(output, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite))
        return;
    m_scanFile.WriteString(m_strCollected);
    m_scanFile.Close();
}

// The folder is not touched here, as it is taken again from the Change Path line when a scan
// starts.
void CCommandPackager::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    ReplacePrefixNoCase(m_strReserved, oldPrefix, newPrefix);
    ReplacePrefixNoCase(m_strOutputName, oldPrefix, newPrefix);
}

int CCommandPackager::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // Checked before any read, because the text fields below are taken through a raw pointer. On
    // failure neither the members nor the position change.
    if (static_cast<size_t>(position) + kOldRecordSize > data.size())
        return 0;
    int at = position;
    m_nKindAndForm = ReadBufferWord(data, at);
    const uint8_t* p = data.data() + position;
    // The layout is a word at 0, texts of 10, 10 and 12 bytes at 2, 12 and 22, then three words
    // from 34 up to 40.
    m_strReserved = FixedFieldText(p + 2, 10);
    m_strOutputName = FixedFieldText(p + 12, 10);
    m_strFileSpec = FixedFieldText(p + 22, 12);
    at = position + 34;
    m_nOptions = ReadBufferWord(data, at);
    m_nMinutes = ReadBufferWord(data, at);
    m_nSpare = ReadBufferWord(data, at);
    position += kOldRecordSize;
    return 1;
}

int CCommandPackager::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    // The limits are one less than the field sizes, 9 of 10 and 11 of 12 bytes, so text never
    // fills the last byte of its field. Longer text is cut.
    const auto put = [&buffer](int nAt, const std::string& text, size_t nMax) {
        WriteBufferBytes(buffer, nAt, text.data(), static_cast<int>(std::min(text.size(), nMax)));
    };
    int at = nStart;
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nKindAndForm) & 0xFFFF);
    put(nStart + 2, m_strReserved, kOldReservedLength);
    put(nStart + 12, m_strOutputName, kOldOutputNameLength);
    put(nStart + 22, m_strFileSpec, kOldFileSpecLength);
    at = nStart + 34;
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nOptions) & 0xFFFF);
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_nMinutes) & 0xFFFF);
    WriteBufferWord(buffer, at, m_nSpare);
    return 1;
}

int CCommandPackager::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // The constructor filled these from the last edit. Clearing them makes a missing tag mean 0 or
    // empty.
    m_nKindAndForm = 0;
    m_nOptions = 0;
    m_nSpare = 0;
    m_nMinutes = 0;
    m_strReserved.clear();
    m_strOutputName.clear();
    m_strFileSpec.clear();
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        const auto text = [&] { return ReadBufferString(field, at, static_cast<int>(field.size()) - at); };
        // Replaces one two-bit field and keeps its neighbours. With 0x10 stored, a value of 2 at
        // shift 2 gives 0x18. The mask of 3 keeps larger values out of the next field.
        const auto twoBits = [&](int nShift) {
            const int32_t value = static_cast<uint8_t>(ReadBufferByte(field, at)) & 3;
            m_nKindAndForm = (m_nKindAndForm & ~(3 << nShift)) | (value << nShift);
        };
        // Any word but zero turns the option on.
        const auto flag = [&](int32_t mask) { SetBits(m_nOptions, mask, ReadBufferWord(field, at) != 0); };
        switch (tag)
        {
        case kTagKind: twoBits(0); return true;
        case kTagForm: twoBits(4); return true;
        case kTagCarried: twoBits(2); return true;
        case kTagReserved: m_strReserved = text(); return true;
        case kTagOutputName: m_strOutputName = text(); return true;
        case kTagFileSpec: m_strFileSpec = text(); return true;
        case kTagNewerThan: flag(kNewerThan); return true;
        case kTagOlderThan: flag(kOlderThan); return true;
        case kTagUseArchiveBit: flag(kUseArchiveBit); return true;
        case kTagWritable: flag(kWritable); return true;
        case kTagMinutes: m_nMinutes = ReadBufferWord(field, at); return true;
        default: return false;
        }
    });
    return 1;
}

int CCommandPackager::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    // The packed integer is split into kind in bits 0 and 1, carried in bits 2 and 3, and form in
    // bits 4 and 5. The shifts must match those in ReadTaggedRecord. m_nSpare has no tag and reads
    // back as 0.
    PutTaggedByte(buffer, position, kTagKind, m_nKindAndForm & 3);
    PutTaggedByte(buffer, position, kTagForm, (m_nKindAndForm >> 4) & 3);
    PutTaggedByte(buffer, position, kTagCarried, (m_nKindAndForm >> 2) & 3);
    PutTaggedString(buffer, position, kTagReserved, m_strReserved);
    PutTaggedString(buffer, position, kTagOutputName, m_strOutputName);
    PutTaggedString(buffer, position, kTagFileSpec, m_strFileSpec);
    PutTaggedWord(buffer, position, kTagNewerThan, (m_nOptions & kNewerThan) ? 1u : 0u);
    PutTaggedWord(buffer, position, kTagOlderThan, (m_nOptions & kOlderThan) ? 1u : 0u);
    PutTaggedWord(buffer, position, kTagUseArchiveBit, (m_nOptions & kUseArchiveBit) ? 1u : 0u);
    PutTaggedWord(buffer, position, kTagWritable, (m_nOptions & kWritable) ? 1u : 0u);
    PutTaggedWord(buffer, position, kTagMinutes, static_cast<unsigned>(m_nMinutes) & 0xFFFF);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

int CCommandPackager::Edit(int* pLine)
{
    // The deck edits a copy made from the record, which does not hold the folder: the Change Path
    // line above does.
    if (pLine)
        if (const auto* pChangePath = dynamic_cast<const CCommandChangePath*>(PreviousLine(*pLine)))
            m_strFolder = pChangePath->GetPath();
    CCommandPackagerDlg dialog(m_pMessageServices);
    FillDialog(dialog);
    const AUTOMATION_SERVICES& services = Services();
    // Up to here only the folder may have changed; the settings are taken over after the dialog is
    // confirmed.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    TakeDialog(dialog);
    // Needs both the line number and the playlist, since it may insert a line.
    if (pLine && m_pPlaylist)
        PutChangePathAbove(*pLine);
    return 1;
}

void CCommandPackager::FillDialog(CCommandPackagerDlg& dialog) const
{
    dialog.m_strPath = m_strFolder;
    dialog.m_strOutputName = m_strOutputName;
    dialog.m_strFileSpec = m_strFileSpec;
    dialog.m_bAddBrackets = OutputForm() == 0;
    dialog.m_bNewerThan = (m_nOptions & kNewerThan) != 0;
    dialog.m_bOlderThan = (m_nOptions & kOlderThan) != 0;
    dialog.m_bUseArchiveBit = (m_nOptions & kUseArchiveBit) != 0;
    dialog.m_bWritable = (m_nOptions & kWritable) != 0;
    // Splits the limit for the two dialog fields, 95 minutes into 1 and 35; TakeDialog joins them
    // again.
    dialog.m_nHours = m_nMinutes / 60;
    dialog.m_nMinutes = m_nMinutes % 60;
}

void CCommandPackager::TakeDialog(const CCommandPackagerDlg& dialog)
{
    m_strFolder = dialog.m_strPath;
    m_strOutputName = dialog.m_strOutputName;
    m_strFileSpec = dialog.m_strFileSpec;
    // Replaces the form bits alone, with 0 for brackets and 1 for plain. A stored 0x25 with
    // brackets off becomes 0x15, so kind and carried bits survive.
    m_nKindAndForm = (m_nKindAndForm & ~(3 << 4)) | ((dialog.m_bAddBrackets ? 0 : 1) << 4);
    SetBits(m_nOptions, kNewerThan, dialog.m_bNewerThan);
    SetBits(m_nOptions, kOlderThan, dialog.m_bOlderThan);
    SetBits(m_nOptions, kUseArchiveBit, dialog.m_bUseArchiveBit);
    SetBits(m_nOptions, kWritable, dialog.m_bWritable);
    m_nMinutes = dialog.m_nHours * 60 + dialog.m_nMinutes;
    LastPackager() = {m_nKindAndForm, m_strOutputName, m_strFileSpec, m_nOptions, m_nSpare, m_nMinutes};
}

void CCommandPackager::PutChangePathAbove(int& nLine)
{
    if (nLine == 0 || !dynamic_cast<CCommandChangePath*>(PreviousLine(nLine)))
    {
        if (!m_pPlaylist->InsertLine(nLine, kTypeChangePath, true, true))
            return;
        // The insertion pushed the edited line down by one. Counting up makes PreviousLine find
        // the new line, and the caller sees the new number through the reference.
        ++nLine;
    }
    // Looked up again so that one piece of code serves both a line that was there and one just
    // inserted.
    if (auto* pChangePath = dynamic_cast<CCommandChangePath*>(PreviousLine(nLine)))
        pChangePath->SetPath(m_strFolder);
}

CCommandPackagerDlg::CCommandPackagerDlg(const MESSAGE_COMMAND_SERVICES* pServices)
    : CCommandDlg(IDD, "Packager"), m_pServices(pServices)
{
}

bool CCommandPackagerDlg::OnOK()
{
    // The refusals here hold even when no MessageBox function is set; then just the message is
    // left out.
    if (m_strPath.empty())
    {
        if (MessageBox)
            MessageBox("You must specify a path.", "ERROR");
        return false;
    }
    // '/' is this system's own separator beside the stored '\'.
    if (m_strOutputName.find_first_of("\\/") != std::string::npos ||
        m_strFileSpec.find_first_of("\\/") != std::string::npos)
    {
        if (MessageBox)
            MessageBox("No paths are allowed in the filenames.", "ERROR");
        return false;
    }
    // By now both names are free of separators, which matters because the scan and the output put
    // the folder directly in front of them.
    return true;
}

void CCommandPackagerDlg::OnBrowse()
{
    if (!m_pServices || !m_pServices->ChooseFile)
        return;
    COMMAND_FILE_CHOICE choice;
    choice.strPrompt = "Please select the folder to check:";
    choice.strSettingsName = "PackagePathBrowseDlg";
    choice.bSharedFolder = true;
    choice.strExtensions = kProgramAudioFileTypes;
    choice.nMaxNameLength = kMaxPath;
    // The current path goes in as the name, and the answer comes back in strFolder. Cancelling
    // leaves m_strPath alone.
    choice.strName = m_strPath;
    if (m_pServices->ChooseFile(choice))
        m_strPath = choice.strFolder;
}
