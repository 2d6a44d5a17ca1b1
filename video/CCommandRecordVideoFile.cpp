/*
 * Runs a playlist line that makes a playout server record a file, and handles the line's editing,
 * display and storage. Process is called repeatedly: while m_bDone is set it sends the record
 * command, and after that it watches for a reason to stop. OnServerReply only stores a reply and
 * marks it untaken; the next Process call acts on it. Every ending inside Process goes through
 * Finish, which sets m_bDone and advances the playlist, while Stop sets m_bDone without advancing.
 * Edit copies values to the dialog and back, and an accepted edit also becomes the defaults for
 * lines constructed later.
 */
#include "video/CCommandRecordVideoFile.h"

#include "automation/playlist/CPlaylist.h"
#include "automation/IInputChannels.h"
#include "automation/playlist/IPlaylistView.h"
#include "core/DateText.h"
#include "core/records/TaggedRecord.h"
#include "video/CCommandRecordVideoFileDlg.h"

#include <fmt/printf.h>

// One set shared by all lines of this type: the constructor copies from it and ApplyEditedValues
// replaces it as a whole.
CCommandRecordVideoFile::DEFAULTS CCommandRecordVideoFile::s_defaults;

namespace
{

// Tag numbers as stored in saved lines. The gaps, 1 to 8 and 10, belong to items of older records
// that ReadTaggedRecord still consumes, so they must not be given to new values.
enum : uint16_t
{
    kTagFileName = 0,
    kTagCommandId = 9,
    kTagStartDate = 11,
    kTagStartTime = 12,
    kTagStopDate = 13,
    kTagStopTime = 14,
    kTagMinLength = 15,
    kTagMaxLength = 16,
    kTagUseEndTime = 17,
    kTagEndTime = 18,
    kTagStopChannel = 19,
    kTagDescription = 20,
    kTagMarexChannel = 21,
    kTagMarexPreset = 22,
    kTagFolder = 23,
    // Kept since the editor offers them; older readers keep them as unknown items.
    kTagUseIngestEngine = 24,
    kTagSplitLength = 25,
};

// The size test must come first, because std::equal reads as many characters from b as a has. The
// casts matter too: std::tolower is undefined for a negative char.
bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Makes a folder ready for a file name to be appended: "D:\Clips" becomes "D:\Clips\", while
// "D:/Clips/" stays as it is. An empty folder becomes a lone backslash, so Process substitutes a
// drive root beforehand.
std::string WithBackslash(std::string folder)
{
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/'))
        folder += '\\';
    return folder;
}

} // namespace

// A new line starts with the values of the last accepted edit. m_bZeroChannelIsNone is not among
// them and stays false, which fits the numbering Edit stores.
CCommandRecordVideoFile::CCommandRecordVideoFile(const VIDEO_SERVICES& video) : CVideoCommand(video)
{
    const DEFAULTS& d = s_defaults;
    m_strFileName = d.strFileName;
    m_strStartDate = d.strStartDate;
    m_strStartTime = d.strStartTime;
    m_strStopDate = d.strStopDate;
    m_strStopTime = d.strStopTime;
    m_nMinLengthSec = d.nMinLengthSec;
    m_nMaxLengthSec = d.nMaxLengthSec;
    m_bUseEndTime = d.bUseEndTime;
    m_tEndTime = d.endTime;
    m_nStopChannel = d.nStopChannel;
    m_strDescription = d.strDescription;
    m_strMarexChannel = d.strMarexChannel;
    m_strMarexPreset = d.strMarexPreset;
    m_strFolder = d.strFolder;
    m_bUseIngestEngine = d.bUseIngestEngine;
    m_nSplitLengthSec = d.nSplitLengthSec;
}

void CCommandRecordVideoFile::ApplyEditedValues() const
{
    // The values are matched to DEFAULTS by position, so this list must follow the order of its
    // members. Two swapped strings would still compile.
    s_defaults = {m_strFileName,     m_strStartDate,    m_strStartTime,  m_strStopDate,   m_strStopTime,
                  m_nMinLengthSec,   m_nMaxLengthSec,   m_bUseEndTime,   m_tEndTime,      m_nStopChannel,
                  m_strDescription,  m_strMarexChannel, m_strMarexPreset, m_strFolder,    m_bUseIngestEngine,
                  m_nSplitLengthSec};
}

bool CCommandRecordVideoFile::HasStopChannel() const
{
    // Negative values and 255 mean none in every line. Only 0 is ambiguous: it names a channel
    // unless the line came from a record without the newer tags.
    if (m_nStopChannel < 0 || m_nStopChannel == kNoStopChannel)
        return false;
    return m_nStopChannel > 0 || !m_bZeroChannelIsNone;
}

namespace
{

// Empty text, or text that yields no month or day, gives a default CTime, which stands for "no
// date" in the dialog.
CTime DateOfText(const std::string& text)
{
    if (text.empty())
        return CTime();
    int nMonth = 0, nDay = 0, nYear = 0;
    ParseDate(text, nMonth, nDay, nYear, 0);
    return nMonth > 0 && nDay > 0 ? CTime(nYear, nMonth, nDay, 0, 0, 0) : CTime();
}

// Only the time of day matters here, so the date is fixed at 2000-01-01. Empty text gives
// midnight.
CTime TimeOfText(const std::string& text)
{
    int nHour = 0, nMinute = 0, nSecond = 0;
    if (!text.empty())
        ParseTime(text, &nHour, &nMinute, &nSecond, nullptr, 0, ':', true);
    return CTime(2000, 1, 1, nHour, nMinute, nSecond);
}

// Month first and zero-padded, the stored form that DateOfText takes apart again: 3 February 2024
// becomes "02/03/2024".
std::string DateText(const CTime& date)
{
    return fmt::sprintf("%02d/%02d/%04d", date.GetMonth(), date.GetDay(), date.GetYear());
}

std::string TimeText(const CTime& time)
{
    return fmt::sprintf("%02d:%02d:%02d", time.GetHour(), time.GetMinute(), time.GetSecond());
}

} // namespace

// Returns 1 when the edit was accepted and 0 when there is no editor or it was cancelled. The
// line's members are not touched until RunEditor has returned true, so cancelling needs no undo.
int CCommandRecordVideoFile::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    if (!services.RunEditor)
        return 0;
    CCommandRecordVideoFileDlg dialog;
    dialog.m_strFileName = m_strFileName;
    dialog.m_strFolder = m_strFolder;
    dialog.m_strDescription = m_strDescription;
    dialog.m_nMinLengthSec = m_nMinLengthSec;
    dialog.m_nMaxLengthSec = m_nMaxLengthSec;
    dialog.m_tStartDate = DateOfText(m_strStartDate);
    dialog.m_tStartTime = TimeOfText(m_strStartTime);
    dialog.m_tStopDate = DateOfText(m_strStopDate);
    dialog.m_tStopTime = TimeOfText(m_strStopTime);
    dialog.m_bUseEndTime = m_bUseEndTime;
    dialog.m_tEndTime = m_tEndTime;
    // Each form of "none" reaches the dialog as 255. An older line's 0 therefore does not turn
    // into channel 0 when m_bZeroChannelIsNone is cleared after OK.
    dialog.m_nStopChannel = HasStopChannel() ? m_nStopChannel : kNoStopChannel;
    dialog.m_bUseMarex = m_bUseIngestEngine;
    dialog.m_strMarexChannel = m_strMarexChannel;
    dialog.m_strMarexPreset = m_strMarexPreset;
    dialog.m_nSplitLengthSec = m_nSplitLengthSec;
    // Names and numbers are pushed in pairs, so the same index in both lists means the same
    // channel.
    if (const IInputChannels* pChannels = services.pInputChannels)
        for (int n = 0; n < pChannels->GetInputListCount(); ++n)
        {
            dialog.m_stopChannelNames.push_back(pChannels->GetInputListText(n));
            dialog.m_stopChannels.push_back(pChannels->GetInputListIndex(n));
        }
    if (m_video.IngestFolders)
        m_video.IngestFolders(dialog.m_aliases, dialog.m_paths);
    // FetchFromEngine stays unset when there is no engine callback or it returns false.
    INGEST_ENGINE_LINK link;
    std::string key;
    if (m_video.IngestEngine && m_video.IngestEngine(link, key))
        dialog.FetchFromEngine = MakeIngestFetch(link, key, true);
    if (!services.RunEditor(dialog))
        return 0;
    m_strFileName = dialog.m_strFileName;
    m_strFolder = dialog.m_strFolder;
    m_strDescription = dialog.m_strDescription;
    m_nMinLengthSec = dialog.m_nMinLengthSec;
    m_nMaxLengthSec = dialog.m_nMaxLengthSec;
    m_strStartDate = DateText(dialog.m_tStartDate);
    m_strStartTime = TimeText(dialog.m_tStartTime);
    m_strStopDate = DateText(dialog.m_tStopDate);
    m_strStopTime = TimeText(dialog.m_tStopTime);
    m_bUseEndTime = dialog.m_bUseEndTime;
    // The date part is replaced by a fixed day, since Process compares only hours, minutes and
    // seconds.
    m_tEndTime = CTime(2000, 1, 1, dialog.m_tEndTime.GetHour(), dialog.m_tEndTime.GetMinute(),
                       dialog.m_tEndTime.GetSecond());
    m_nStopChannel = dialog.m_nStopChannel;
    // The value now follows the editor's list, where 0 is the first channel.
    m_bZeroChannelIsNone = false;
    m_bUseIngestEngine = dialog.m_bUseMarex;
    m_strMarexChannel = dialog.m_strMarexChannel;
    m_strMarexPreset = dialog.m_strMarexPreset;
    m_nSplitLengthSec = dialog.m_nSplitLengthSec;
    // This must come after all members are copied back, as it takes the new defaults from them.
    ApplyEditedValues();
    return 1;
}

void CCommandRecordVideoFile::Alert(const std::string& text) const
{
    // The text is appended after formatting, so a percent sign in a server reply is not read as a
    // format specifier.
    SendAlert(fmt::sprintf("Automation Error - Deck %d - ", DeckNumber()) + text);
}

void CCommandRecordVideoFile::SetStatusFromReply(const std::string& reply)
{
    m_strStatusText = RecordReplyStatus(reply);
}

// Any reply, even one too short to carry a status, restarts the silence period that Process
// measures. Clearing m_bReplyTaken hands the text over; a second reply arriving before the next
// Process call replaces the first.
void CCommandRecordVideoFile::OnServerReply(const std::string& lineText, const std::string&, int, int nLine, int64_t,
                                            int)
{
    m_strServerReply = lineText;
    m_ServerReplyTime = Services().GetNow();
    m_bReplyTaken = false;
    if (lineText.size() >= 2)
        SetStatusFromReply(lineText);
    if (m_pPlaylist && m_pPlaylist->m_pView)
        m_pPlaylist->m_pView->RedrawRows(nLine, nLine);
}

// The common ending for completed, failed and timed-out recordings. Setting m_bDone also rearms
// the line, so a later Process call starts a new recording. The 1 it returns is what Process
// passes on to say that the line has ended.
int CCommandRecordVideoFile::Finish(int nLine)
{
    LogEvent(nLine, fmt::sprintf("Finished recording %s. Overlap with next command.", m_strFileName), 1);
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandRecordVideoFile::StopRecording(int nLine)
{
    PLAYOUT_LINE_FIELDS fields = LineFields(nLine);
    // Process has already put the trailing backslash on m_strFolder, so this is the same path the
    // record command carried.
    fields.strFilename = TargetPath();
    SendLine(nLine, PLAYOUT_LINE::kRecordStop, fields, nullptr);
    return Finish(nLine);
}

// Returns 0 while the recording goes on and 1 once the line has ended. The order of the checks
// sets their priority: replies and silence act at any moment, but the length, end time and stop
// channel tests wait for the minimum length.
int CCommandRecordVideoFile::Process(int nLine)
{
    if (!m_pPlaylist)
        return 0;
    const CTime now = Services().GetNow();
    // Here m_bDone means "not running", so the start block is entered once per recording and the
    // same call then falls through to the checks.
    if (m_bDone)
    {
        LogStart(nLine);
        // Clears what an earlier run left, so that an old reply is not taken for an answer to this
        // command.
        m_strStatusText.clear();
        m_strServerReply.clear();
        m_bReplyTaken = true;
        m_ServerReplyTime = now;
        // The adjusted folder is kept in the member because TargetPath simply joins folder and
        // name. "D:\Clips" and "a.mpg" give "D:\Clips\a.mpg"; an empty folder gives "C:\a.mpg".
        m_strFolder = WithBackslash(m_strFolder.empty() ? std::string("C:\\") : m_strFolder);
        if (m_bUseIngestEngine && m_strMarexChannel.empty())
            m_strStatusText = "ERROR: Marex Channel is not set.";
        if (m_bUseIngestEngine && m_strMarexPreset.empty())
            m_strStatusText = "ERROR: Marex Preset is not set.";
        PLAYOUT_LINE_FIELDS fields = LineFields(nLine);
        fields.strFilename = TargetPath();
        fields.strChannel = m_strMarexChannel;
        fields.strPreset = m_strMarexPreset;
        // The LL constant makes the product 64-bit. Thirty days are 2,592,000 seconds, or
        // 2,592,000,000 ms, which is more than an int32_t can hold.
        fields.n64RecordLengthMs = m_nMaxLengthSec * 1000LL;
        fields.n64SplitLengthMs = m_nSplitLengthSec * 1000LL;
        fields.strDescription = m_strDescription;
        fields.strStartDate = m_strStartDate;
        fields.strStopDate = m_strStopDate;
        if (!SendLine(nLine, m_bUseIngestEngine ? PLAYOUT_LINE::kRecord : PLAYOUT_LINE::kRecordFile, fields,
                      &m_strServerReply))
            return Finish(nLine);
        // Reached only when the send succeeded. The silence period starts from now, as no reply
        // has come yet, and the lengths are measured from the tick taken after the send.
        m_bDone = 0;
        m_pPlaylist->ResetTimesFrom(nLine);
        m_ServerReplyTime = now;
        m_n64CommandStartedMS = static_cast<int64_t>(Services().GetTick());
    }

    if (m_strServerReply.size() >= 2 && !m_bReplyTaken)
    {
        // Marked before acting, so that each stored reply is logged and alerted once, however
        // often Process runs.
        m_bReplyTaken = true;
        SetStatusFromReply(m_strServerReply);
        // The second character of the status text selects the action. '0' aborts and '2' ends the
        // line, both without sending RecordStop; '1' is logged; '4' is logged and alerted, but
        // recording continues.
        switch (m_strStatusText[1])
        {
        case '0':
            LogEvent(nLine,
                     fmt::sprintf("Record of %s got an error. Aborting. Error = %s", m_strFileName, m_strStatusText), 1);
            Alert("Record video command got: " + m_strStatusText);
            return Finish(nLine);
        case '1': LogEvent(nLine, m_strStatusText, 1); break;
        case '2': return Finish(nLine);
        case '4':
            LogEvent(nLine, m_strStatusText, 1);
            Alert("Record video command got: " + m_strStatusText);
            break;
        default: break;
        }
    }

    // The comparison is strict: with a last reply at 12:00:00, 12:00:10 still waits and 12:00:11
    // times out.
    if (m_ServerReplyTime + kReplySilenceSeconds < now)
    {
        LogEvent(nLine, fmt::sprintf("Record of %s timed out. Aborting.", m_strFileName), 1);
        Alert("Record video command timed out");
        return StopRecording(nLine);
    }
    const int64_t tick = static_cast<int64_t>(Services().GetTick());
    // Until the minimum has passed, none of the stops below is considered. With a minimum of 60
    // and a maximum of 30 seconds, the recording therefore runs for 60.
    if (tick < m_n64CommandStartedMS + m_nMinLengthSec * 1000LL)
        return 0;
    if (tick > m_n64CommandStartedMS + m_nMaxLengthSec * 1000LL)
        return StopRecording(nLine);
    if (m_bUseEndTime)
    {
        // Both times become seconds since midnight, so the date plays no part: an end time of
        // 14:30:00 is 52200, and the check holds from that second until the day ends.
        const int nNow = now.GetHour() * 3600 + now.GetMinute() * 60 + now.GetSecond();
        const int nEnd = m_tEndTime.GetHour() * 3600 + m_tEndTime.GetMinute() * 60 + m_tEndTime.GetSecond();
        if (nNow >= nEnd)
        {
            LogEvent(nLine,
                     fmt::sprintf("RecordByName - Stopping recording because EndOfRecordingTime expired %02d:%02d:%02d.",
                                  m_tEndTime.GetHour(), m_tEndTime.GetMinute(), m_tEndTime.GetSecond()),
                     1);
            return StopRecording(nLine);
        }
    }
    IInputChannels* pChannels = Services().pInputChannels;
    // DetectTransition is given the stored number plus one, so stop channel 0 asks for 1. The log
    // shows the stored number.
    if (HasStopChannel() && pChannels && pChannels->DetectTransition(m_nStopChannel + 1, true))
    {
        LogEvent(nLine, fmt::sprintf("Stopping recording because channel %d went Hi.", m_nStopChannel), 1);
        return StopRecording(nLine);
    }
    return 0;
}

// Ends the line from outside Process: it sends StopAll instead of RecordStop, and leaves the
// playlist position alone.
void CCommandRecordVideoFile::Stop(int nLine)
{
    SendLine(nLine, PLAYOUT_LINE::kStopAll, LineFields(nLine), nullptr);
    m_bDone = 1;
}

// Skips the fixed-size block without taking any value from it; this line's values live in the
// tagged record. WriteOldRecord reserves that block, and the two must agree on its size.
int CCommandRecordVideoFile::ReadOldRecord(std::span<const uint8_t>, int& position)
{
    position += kOldRecordSize;
    return 1;
}

int CCommandRecordVideoFile::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    ReserveOldRecord(buffer, position);
    return 1;
}

void CCommandRecordVideoFile::GetParameters(std::string& text, int)
{
    // Shortening works on a copy, so the stored name is unaffected. Folders are removed before the
    // extension; otherwise the dot in "v1.2\clip" would cut the name to "v1".
    std::string name = m_strFileName;
    if (m_video.Settings().bHideAudioPathsExtensions)
    {
        if (const size_t slash = name.rfind('/'); slash != std::string::npos)
            name.erase(0, slash + 1);
        if (const size_t slash = name.rfind('\\'); slash != std::string::npos)
            name.erase(0, slash + 1);
        if (const size_t dot = name.rfind('.'); dot != std::string::npos)
            name.erase(dot);
    }
    text = "Record " + name;
}

void CCommandRecordVideoFile::GetStatusText(int, std::string& text)
{
    text = m_strStatusText;
}

// Changes only m_strFileName, not m_strFolder. With "C:\Old" to "D:\New", "c:\old\a.mpg" becomes
// "D:\New\a.mpg". An empty old prefix is refused because it would match every name.
void CCommandRecordVideoFile::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    if (!oldPrefix.empty() && m_strFileName.size() >= oldPrefix.size() &&
        SameNoCase(m_strFileName.substr(0, oldPrefix.size()), oldPrefix))
        m_strFileName = newPrefix + m_strFileName.substr(oldPrefix.size());
}

// The strings are cleared because the constructor filled them from the last edit, which must not
// show through where a tag is absent. Numbers, flags and the end time keep their current values in
// that case.
int CCommandRecordVideoFile::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_strFileName.clear();
    m_strStartDate.clear();
    m_strStartTime.clear();
    m_strStopDate.clear();
    m_strStopTime.clear();
    m_strDescription.clear();
    m_strMarexChannel.clear();
    m_strMarexPreset.clear();
    m_strFolder.clear();
    ClearUnknownItems();
    bool bNewTags = false;
    ReadTaggedItems(data, position, end, [&](uint16_t tag, std::span<const uint8_t> field, int& at) {
        const auto text = [&] { return ReadBufferString(field, at, static_cast<int>(field.size()) - at); };
        switch (tag)
        {
        case kTagFileName: m_strFileName = text(); return true;
        case kTagCommandId: m_n64CommandId = ReadBufferInt64(field, at); return true;
        case kTagStartDate: m_strStartDate = text(); return true;
        case kTagStartTime: m_strStartTime = text(); return true;
        case kTagStopDate: m_strStopDate = text(); return true;
        case kTagStopTime: m_strStopTime = text(); return true;
        case kTagMinLength: m_nMinLengthSec = ReadBufferInt(field, at); return true;
        case kTagMaxLength: m_nMaxLengthSec = ReadBufferInt(field, at); return true;
        case kTagUseEndTime: m_bUseEndTime = ReadBufferWord(field, at) != 0; return true;
        case kTagEndTime: m_tEndTime = ReadBufferTime(field, at); return true;
        // Read as an unsigned word, so a negative "none" cannot come back; the writer stores 255
        // for it.
        case kTagStopChannel: m_nStopChannel = ReadBufferWord(field, at); return true;
        case kTagDescription: m_strDescription = text(); return true;
        case kTagMarexChannel: m_strMarexChannel = text(); return true;
        case kTagMarexPreset: m_strMarexPreset = text(); return true;
        case kTagFolder: m_strFolder = text(); return true;
        case kTagUseIngestEngine:
            m_bUseIngestEngine = ReadBufferWord(field, at) != 0;
            bNewTags = true;
            return true;
        case kTagSplitLength:
            m_nSplitLengthSec = ReadBufferInt(field, at);
            bNewTags = true;
            return true;
        // Returning true counts these items as handled, so they are not kept as unknown items.
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 10:
            // Items of older records that mean nothing any more.
            ReadBufferWord(field, at);
            return true;
        default: return false;
        }
    });
    // Either newer tag is enough to show which numbering the record uses. A stop channel of 0 with
    // neither tag means none; with tag 24 or 25 present it means the first channel.
    m_bZeroChannelIsNone = !bNewTags;
    return 1;
}

int CCommandRecordVideoFile::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagFileName, m_strFileName);
    PutTaggedInt64(buffer, position, kTagCommandId, m_n64CommandId);
    PutTaggedString(buffer, position, kTagStartDate, m_strStartDate);
    PutTaggedString(buffer, position, kTagStartTime, m_strStartTime);
    PutTaggedString(buffer, position, kTagStopDate, m_strStopDate);
    PutTaggedString(buffer, position, kTagStopTime, m_strStopTime);
    PutTaggedInt(buffer, position, kTagMinLength, m_nMinLengthSec);
    PutTaggedInt(buffer, position, kTagMaxLength, m_nMaxLengthSec);
    PutTaggedBool(buffer, position, kTagUseEndTime, m_bUseEndTime);
    PutTaggedTime(buffer, position, kTagEndTime, m_tEndTime);
    // "None" (or a negative value) is stored as 255, so that it survives the unsigned field.
    PutTaggedWord(buffer, position, kTagStopChannel,
                  static_cast<unsigned>(HasStopChannel() ? m_nStopChannel : kNoStopChannel));
    PutTaggedString(buffer, position, kTagDescription, m_strDescription);
    PutTaggedString(buffer, position, kTagMarexChannel, m_strMarexChannel);
    PutTaggedString(buffer, position, kTagMarexPreset, m_strMarexPreset);
    PutTaggedString(buffer, position, kTagFolder, m_strFolder);
    // This tag and the next are written even when false or 0, because their presence makes a
    // reader treat stop channel 0 as real. That is why an older line's 0 has to be turned into 255
    // above.
    PutTaggedBool(buffer, position, kTagUseIngestEngine, m_bUseIngestEngine);
    PutTaggedInt(buffer, position, kTagSplitLength, m_nSplitLengthSec);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
