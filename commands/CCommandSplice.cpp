/*
 * Joins two audio files as a playlist step: the first is named directly, the second is picked by
 * the rotation engine, and the result replaces the first. Process does the whole job in one call
 * and moves the playlist on whether or not the join worked, leaving errors to the log. The two
 * names and the silence between the files can be stored in a fixed-size old record or a tagged
 * one. The editor changes them through a dialog, and the last accepted values become the starting
 * values of new lines.
 */
#include "commands/CCommandSplice.h"

#include "audio/CAudioFileHeaderCache.h"
#include "audio/MergeAudioFiles.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CCommandChangePath.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/commands/CommandTypes.h"
#include "commands/PlayCommandServices.h"
#include "core/files/CFTPFile.h"
#include "core/records/TaggedRecord.h"

#include <fmt/printf.h>

#include <cctype>
#include <cstring>

namespace
{

// Values of the last accepted edit, held in memory only; a fresh start of the program gives empty
// names and 100 ms.
struct LAST_SPLICE
{
    std::string strName1;
    std::string strName2;
    int nSilenceMs = 100;
};

LAST_SPLICE& Last()
{
    static LAST_SPLICE last;
    return last;
}

// Only the text is lowered, so pszEnd must be given in lower case.
bool EndsWithNoCase(const std::string& text, const char* pszEnd)
{
    const size_t n = std::strlen(pszEnd);
    if (text.size() < n)
        return false;
    // The cast matters: tolower is undefined for negative char values, which bytes above 127 can
    // be.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != pszEnd[i])
            return false;
    return true;
}

// For example, with C:\Audio replaced by D:\Music, c:\audio\a.wav becomes D:\Music\a.wav. The rest
// of the name keeps its case, and a name that does not match is left alone.
void ReplacePrefixNoCase(std::string& text, const std::string& oldPrefix, const std::string& newPrefix)
{
    // An empty old prefix would match each name and put the new prefix in front of it.
    if (oldPrefix.empty() || text.size() < oldPrefix.size())
        return;
    for (size_t i = 0; i < oldPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(oldPrefix[i])))
            return;
    text = newPrefix + text.substr(oldPrefix.size());
}

// The file name alone, without folder and extension.
std::string BareName(std::string name)
{
    if (name.empty())
        return name;
    if (const size_t n = name.rfind('/'); n != std::string::npos)
        name.erase(0, n + 1);
    if (const size_t n = name.rfind('\\'); n != std::string::npos)
        name.erase(0, n + 1);
    // The extension goes last, after the folders, so a dot in a folder name does no harm:
    // D:\Audio.old\intro gives intro. Only the last dot counts, so a.b.wav gives a.b.
    if (const size_t n = name.rfind('.'); n != std::string::npos)
        name.erase(n);
    return name;
}

// Copies at most nMax bytes and adds no terminator; the bytes behind the text stay as
// ReserveOldRecord left them.
void PutOldText(RecordBuffer& buffer, int nStart, const std::string& text, size_t nMax)
{
    const size_t n = std::min(text.size(), nMax);
    std::memcpy(buffer.data() + nStart, text.data(), n);
}

} // namespace

CCommandSplice::CCommandSplice(const PLAY_COMMAND_SERVICES* pServices)
    : m_strName1(Last().strName1), m_strName2(Last().strName2), m_nSilenceMs(Last().nSilenceMs),
      m_pPlayServices(pServices)
{
}

// Starts with the engine's default play path, but a change path command directly before this line
// takes precedence.
std::string CCommandSplice::Folder(int nLine) const
{
    const AUTOMATION_SERVICES& services = Services();
    std::string folder = services.pRotationEngine ? services.pRotationEngine->m_settings.strDefaultPlayPath : "";
    if (const auto* pChangePath = dynamic_cast<const CCommandChangePath*>(PreviousLine(nLine)))
        folder = pChangePath->GetPath();
    // Names are appended directly to the folder, so it must end in a separator; either kind is
    // accepted.
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/'))
        folder += "/";
    return folder;
}

std::string CCommandSplice::FirstPath(int nLine) const
{
    std::string first = IsAbsoluteCutPath(m_strName1) ? m_strName1 : Folder(nLine) + m_strName1;
    if (!EndsWithNoCase(first, ".wav"))
        first += ".wav";
    return first;
}

int CCommandSplice::Process(int nLine)
{
    // The join is started only when m_bDone is set on entry. With it clear, the call just closes
    // the line and moves on.
    if (!m_bDone)
    {
        LogEvent(nLine, "Splice: Finished.", 1);
        m_bDone = 1;
        Advance();
        return 1;
    }
    LogStart(nLine);
    m_bDone = 0;
    const AUTOMATION_SERVICES& services = Services();
    CAudioFileHeaderCache* pCache = m_pPlayServices ? m_pPlayServices->pHeaderCache : nullptr;
    const std::string folder = Folder(nLine);
    const std::string first = FirstPath(nLine);
    // Without a cache, or if the cache gives no header for the first file, no join is tried and
    // the line simply ends.
    if (pCache && pCache->GetHeader(first, 0))
    {
        CPlayRotationEngine* pEngine = services.pRotationEngine;
        const CTime now = services.GetNow();
        std::string second;
        CPlayRotationEngine::HeaderPtr header;
        int nFound = 0, nValid = 0, nInvalid = 0;
        // The second file is always looked for in the folder, even when the first has an absolute
        // path. The engine hands back the path and the header, and an empty header is what counts
        // as nothing found.
        if (pEngine)
            pEngine->GetNextFile(folder, m_strName2, true, &now, true, true, true, nullptr, &second, &header, &nFound,
                                 &nValid, &nInvalid, nullptr, CPlayRotationEngine::kDefaultDepth, nullptr);
        if (!header)
            LogEvent(nLine, "***** ERROR: Splice: No audio file found.", 1);
        else
        {
            LogEvent(nLine, fmt::sprintf("Splice: Prepending %s to %s, MS Silence=%d", first, second, m_nSilenceMs), 1);
            // The join is written beside the first file and renamed over it only when complete,
            // so a failed join or rename never loses the first file.
            CFTPFile file;
            std::string error;
            // The first path is passed twice, as a source and as the target, so the joined audio
            // takes the place of the first file.
            if (!MergeAudioFiles(file, first, second, first, m_nSilenceMs, error))
                LogEvent(nLine, "***** ERROR: Splice: Prepend failed.", 1);
            else
            {
                // The cached header still describes the file before the join, so it must be
                // dropped or later readers would get the old data.
                pCache->InvalidateFile(first);
                LogEvent(nLine, "Splice: Finished.", 1);
            }
        }
    }
    // Reached after success and failure alike, so a failed join does not hold up the playlist.
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandSplice::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandSpliceDlg dialog;
    dialog.m_strName1 = m_strName1;
    dialog.m_strName2 = m_strName2;
    dialog.m_nSilenceMs = m_nSilenceMs;
    // The dialog gets the silence as text as well, because OnOK parses that text and sets the
    // number from it.
    dialog.m_strSilence = std::to_string(m_nSilenceMs);
    dialog.MessageBox = services.ShowMessage;
    // Without an editor, or after a cancel, the line and the remembered values stay unchanged.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_strName1 = dialog.m_strName1;
    m_strName2 = dialog.m_strName2;
    m_nSilenceMs = dialog.m_nSilenceMs;
    Last() = {m_strName1, m_strName2, m_nSilenceMs};
    return 1;
}

// Without settings the full names are shown.
void CCommandSplice::GetParameters(std::string& text, int)
{
    const PLAY_COMMAND_SETTINGS* pSettings = m_pPlayServices ? m_pPlayServices->pSettings : nullptr;
    const bool bHide = pSettings && pSettings->bHideAudioPathsExtensions;
    text = fmt::sprintf("%s  %s  MS:%d", bHide ? BareName(m_strName1) : m_strName1,
                        bHide ? BareName(m_strName2) : m_strName2, m_nSilenceMs);
}

void CCommandSplice::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    ReplacePrefixNoCase(m_strName1, oldPrefix, newPrefix);
    ReplacePrefixNoCase(m_strName2, oldPrefix, newPrefix);
}

// Tells whether an old record can hold the line without loss: the names have limited room, and the
// silence has two bytes, so at most 65535.
bool CCommandSplice::FitsOldRecord() const
{
    return m_strName1.size() <= kOldNameLength && m_strName2.size() <= kOldNameLength && m_nSilenceMs >= 0 &&
           m_nSilenceMs <= 0xFFFF;
}

int CCommandSplice::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // A cut-off record is refused before any field or the position changes.
    if (static_cast<size_t>(position) + kOldRecordSize > data.size())
        return 0;
    const uint8_t* p = data.data() + position;
    // The limit of 20 stops a name that fills its field, and so has no terminator, from running
    // into the next one.
    m_strName1.assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 20));
    m_strName2.assign(reinterpret_cast<const char*>(p + 21), strnlen(reinterpret_cast<const char*>(p + 21), 20));
    // Low byte first: 500 ms is stored as 0xF4, 0x01, which reads back as 244 + 256.
    m_nSilenceMs = p[42] | p[43] << 8;
    position += kOldRecordSize;
    return 1;
}

// Uses the same offsets as ReadOldRecord. Values that do not fit are cut, not refused: long names
// lose their end and 65541 ms would be stored as 5, which is why FitsOldRecord exists.
int CCommandSplice::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    PutOldText(buffer, nStart, m_strName1, kOldNameLength);
    PutOldText(buffer, nStart + 21, m_strName2, kOldNameLength);
    buffer[static_cast<size_t>(nStart + 42)] = static_cast<uint8_t>(m_nSilenceMs & 0xFF);
    buffer[static_cast<size_t>(nStart + 43)] = static_cast<uint8_t>((m_nSilenceMs >> 8) & 0xFF);
    return 1;
}

int CCommandSplice::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Clears what the constructor copied from the last edit, so an item absent from the record
    // reads as empty or 0.
    m_strName1.clear();
    m_strName2.clear();
    m_nSilenceMs = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagName1:
            m_strName1 = ReadBufferCString(field, at);
            return true;
        case kTagName2:
            m_strName2 = ReadBufferCString(field, at);
            return true;
        case kTagSilence:
            m_nSilenceMs = ReadBufferInt(field, at);
            return true;
        default:
            return false;
        }
    });
    return 1;
}

int CCommandSplice::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // nHead ties the two ends of the record together, so all items must be written before
    // EndTaggedRecord.
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagName1, m_strName1);
    PutTaggedString(buffer, position, kTagName2, m_strName2);
    PutTaggedInt(buffer, position, kTagSilence, m_nSilenceMs);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

bool CCommandSpliceDlg::OnOK()
{
    // Returns false so that a check can show its message and reject the input in one statement.
    // The input is rejected even when no message callback is set.
    const auto Refuse = [this](const std::string& text) {
        if (MessageBox)
            MessageBox(text, "Error");
        return false;
    };
    if (m_strName1.size() > static_cast<size_t>(kMaxName) || m_strName2.size() > static_cast<size_t>(kMaxName))
        return Refuse(fmt::sprintf("Please enter no more than %d characters.", kMaxName));
    // The -1 matters for input of blanks only: stoi throws, the loop below then skips all the
    // blanks, and just the negative value still causes the refusal.
    int nValue = -1;
    size_t nUsed = 0;
    try
    {
        // stoi stops at the first character that is not part of the number and reports how far it
        // got; it throws for text without a number and for numbers too large for int.
        nValue = std::stoi(m_strSilence, &nUsed);
    }
    catch (...)
    {
        nUsed = 0;
    }
    // Trailing blanks are allowed: for "250 " nUsed moves from 3 to 4 and matches the size, while
    // for "25x" it stays at 2 of 3 and the text is refused.
    while (nUsed < m_strSilence.size() && std::isspace(static_cast<unsigned char>(m_strSilence[nUsed])))
        ++nUsed;
    if (nUsed == 0 || nUsed != m_strSilence.size() || nValue < 0 || nValue > kMaxSilenceMs)
        return Refuse(fmt::sprintf("Please enter an integer between 0 and %d.", kMaxSilenceMs));
    // Set only after all checks, so refused input leaves the earlier number in place.
    m_nSilenceMs = nValue;
    return true;
}
