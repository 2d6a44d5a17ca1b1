/*
 * Runs a recording as a small state machine driven by repeated Process calls: m_bDone set means
 * nothing is running and the next call tries to start, m_bDone clear means a recorder is being
 * watched. A return of 0 keeps the deck on the line, and Finish is the one way to 1. The fields
 * are loaded and saved in two record layouts, and both readers end in SettleReadFields so that
 * later code sees the same repaired values. Edit copies the line into a dialog, stores it back on
 * confirmation and then updates a template that fills new lines.
 */
#include "commands/CCommandRecordName.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/IInputChannels.h"
#include "commands/PlayCommandServices.h"
#include "core/settings/CIniCache.h"
#include "core/records/TaggedRecord.h"
#include "core/TimeConversions.h"

#include <fmt/printf.h>

#include <chrono>
#include <cstring>

namespace
{
// Turns a stored channel ID into an input index: ID 40 is input index 4.
constexpr int kInputOffset = 36;

// The numbers are stored in records and must stay as they are. The start and stop blocks follow
// the order of the six-element date arrays (year, month, day, hour, minute, second), because
// reader and writer compute the tag from the array index: tag 5 is 5 - 2 = 3, the start hour.
enum : uint16_t
{
    kTagDescription = 0,
    kTagName = 1,
    kTagStartYear = 2, // to kTagStartSecond = 7
    kTagStopYear = 8,  // to kTagStopSecond = 13
    kTagChannel = 14,
    kTagQuality = 15,
    kTagMaxLength = 16,
    kTagMinLength = 17,
    kTagUseEndTime = 18,
    kTagEndHour = 19,
    kTagEndMinute = 20,
    kTagEndSecond = 21,
};

// A new line repeats the last one confirmed in the editor.
struct RECORD_NAME_TEMPLATE
{
    std::string strDescription;
    std::string strFileName;
    std::array<int, 6> start{1980, 1, 1, 0, 0, 0};
    std::array<int, 6> stop{0, 0, 0, 0, 0, 0};
    int nChannelID = CCommandRecordName::kNoChannel;
    std::string strQuality = "P22";
    int nMaxLength = 1;
    int nMinLength = 0;
    bool bUseEndTime = false;
    CTime endTime;
};

// One instance is shared by all lines in the process. It is built on the first call and then keeps
// its values until Edit replaces them.
RECORD_NAME_TEMPLATE& Template()
{
    static RECORD_NAME_TEMPLATE fields;
    return fields;
}

// Only the time of day matters to the callers, so the date is fixed. The clamp runs before the
// CTime is built because the parts may come straight from a record or the dialog.
CTime EndTimeOn2000(int nHour, int nMinute, int nSecond)
{
    int year = 2000, month = 1, day = 1;
    ClampDateTimeFields(&year, &month, &day, &nHour, &nMinute, &nSecond);
    return CTime(2000, 1, 1, nHour, nMinute, nSecond);
}

// Stops at the first zero byte or after nSize - 1 characters, so a field without a terminator
// cannot run into the next one: a 9-byte name field yields at most 8 characters. The caller must
// keep nOffset + nSize inside the record.
std::string OldText(std::span<const uint8_t> record, size_t nOffset, size_t nSize)
{
    const char* p = reinterpret_cast<const char*>(record.data() + nOffset);
    return std::string(p, strnlen(p, nSize - 1));
}

// Writes no terminator and leaves the rest of the field untouched. Callers pass an nMax one below
// the size OldText reads, which keeps the last byte of the field free.
void PutOldText(RecordBuffer& buffer, int nAt, const std::string& text, size_t nMax)
{
    std::memcpy(buffer.data() + nAt, text.data(), std::min(text.size(), nMax));
}

// Raises an early year but leaves month and day alone, so a date of zeros becomes 1980 with month
// 0, which Load later replaces. One bad part of the time resets all three: 12:75:30 becomes
// 00:00:00.
void SettleDate(std::array<int, 6>& date)
{
    if (date[0] < 1980)
        date[0] = 1980;
    if (date[3] < 0 || date[3] > 23 || date[4] < 0 || date[4] > 59 || date[5] < 0 || date[5] > 59)
        date[3] = date[4] = date[5] = 0;
}

// 3725 gives 01:02:05. Hours are not wrapped at 24.
std::string HoursMinutesSeconds(int nSeconds)
{
    return fmt::sprintf("%02d:%02d:%02d", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
}
} // namespace

CCommandRecordName::CCommandRecordName(const PLAY_COMMAND_SERVICES* pServices) : CRecordingLine(pServices, true)
{
    const RECORD_NAME_TEMPLATE& last = Template();
    m_strDescription = last.strDescription;
    m_strFileName = last.strFileName;
    m_start = last.start;
    m_stop = last.stop;
    m_nChannelID = last.nChannelID;
    m_strQuality = last.strQuality;
    m_nMaxLength = last.nMaxLength;
    m_nMinLength = last.nMinLength;
    m_bUseEndOfRecordingTime = last.bUseEndTime;
    m_tEndOfRecordingTime = last.endTime;
}

int CCommandRecordName::Process(int nLine)
{
    if (!m_pPlaylist)
        return 0;
    try
    {
        // Runs on each call that has a playlist, before the paths for starting and watching part.
        DrainRecorderLog(nLine);
        if (!m_bDone)
            return WatchRecorder(nLine);
        if (!CheckCanStart(nLine))
            return 0;
        // A line with no length to record is finished here and the deck moves on, whereas a failed
        // CheckCanStart or PrepareFile returns 0 and keeps the deck on the line.
        if (!PlanLength(nLine))
            return Finish(nLine);
        if (!PrepareFile(nLine))
            return 0;
        StartRecorder(nLine, DeckRecording().bExtraRecordNameLogging, 0);
        // Started at 10:00:00 with a minimum of 30 seconds, the line ignores its stop channel up
        // to and including 10:00:30, since StopChannelWentHi tests for strictly later.
        m_tMinStopTime = Services().GetNow() + m_nMinLength;
        // Cleared only after the recorder has started, so that the following calls go to
        // WatchRecorder.
        m_bDone = 0;
        return 0;
    }
    catch (const std::exception&)
    {
        // The exception ends here and the deck stays on this line; m_bDone is not changed by the
        // handler.
        LogEvent(nLine, "CCommandRecordName::Process Exception Caught: " + RunValues(true, m_nChannelID), 1);
        return 0;
    }
}

// Translates the recorder's state into the result of Process. A recorder that is gone counts as
// finished, so the line cannot wait forever on nothing.
int CCommandRecordName::WatchRecorder(int nLine)
{
    if (!m_pcRecorder)
        return Finish(nLine);
    switch (WatchRecorderState(nLine, "CCommandRecordName"))
    {
    // A recorder that is already stopping is left to get there and is not told to finish again.
    case RecorderWatch::Waiting:
    case RecorderWatch::Stopping:
        return 0;
    case RecorderWatch::Recording:
        if (!StopChannelWentHi())
            return 0;
        // The number logged counts from 1: ID 40 is shown as channel 5, although its input index
        // is 4.
        LogEvent(nLine, fmt::sprintf("Stopping recording because channel %d went Hi.", m_nChannelID - kChannelBase), 1);
        // From here a stop by channel ends just like a stop by time.
        [[fallthrough]];
    case RecorderWatch::EndTimePassed:
        LogEvent(nLine, "CCommandRecordName::Process StopRecording:", 1);
        FinishRecording(nLine);
        return Finish(nLine);
    case RecorderWatch::Stopped:
        // Stopped alone is not enough: the header waits until RecorderDone agrees, and until then
        // each call comes back here.
        if (!RecorderDone(nLine, "CCommandRecordName"))
            return 0;
        WriteFileHeader();
        return Finish(nLine);
    default:
        return Finish(nLine);
    }
}

// The tests run from left to right, so DetectTransition is asked only after the minimum length has
// passed and pInputs is known to be set.
bool CCommandRecordName::StopChannelWentHi()
{
    IInputChannels* pInputs = Services().pInputChannels;
    return !DeckRecording().bPipelinedRecording && m_nChannelID > kChannelBase &&
           Services().GetNow() > m_tMinStopTime && pInputs &&
           pInputs->DetectTransition(m_nChannelID - kChannelBase, true);
}

// The common end of the line. Setting m_bDone makes the next run start a new recording, and the
// constant 1 lets callers return the result directly.
int CCommandRecordName::Finish(int nLine)
{
    LogEvent(nLine, "CCommandRecordName::Process deleting m_pcRecorder: " + RunValues(true, m_nChannelID), 1);
    DeleteRecorder();
    m_bDone = 1;
    Advance();
    return 1;
}

// Ends the recording without going through Finish, so nothing here advances the deck.
void CCommandRecordName::Stop(int nLine)
{
    FinishRecording(nLine);
}

void CCommandRecordName::GetParameters(std::string& text, int)
{
    const std::string name = BuildDisplayName();
    if (Services().HideLogicParameters())
    {
        text = fmt::sprintf("%s Length: %s", name, HoursMinutesSeconds(m_nMaxLength));
        return;
    }
    std::string channel;
    if (const IInputChannels* pInputs = Services().pInputChannels)
    {
        const int nIndex = m_nChannelID - kInputOffset;
        // Only an index outside 0 to 255 is replaced: ID 30 gives -6 and becomes 255, while
        // kNoChannel gives 219 and is passed on as it is.
        const int nSafe = nIndex < 0 || nIndex > 255 ? 255 : nIndex;
        channel = pInputs->GetInputName(nSafe) + " " + pInputs->GetInputAlias(nSafe);
    }
    if (m_bUseEndOfRecordingTime)
        text = fmt::sprintf("%s Until Time: %02d:%02d:%02d Description: %s Quality: %s Stop Channel if HI: %s", name,
                            m_tEndOfRecordingTime.GetHour(), m_tEndOfRecordingTime.GetMinute(),
                            m_tEndOfRecordingTime.GetSecond(), m_strDescription, m_strQuality, channel);
    else
        text = fmt::sprintf("%s Length: %s Description: %s Quality: %s Stop Channel if HI: %s", name,
                            HoursMinutesSeconds(m_nMaxLength), m_strDescription, m_strQuality, channel);
}

// Must run after all fields are read. IDs up to 35 do not name an input and are turned into
// kNoChannel.
void CCommandRecordName::SettleReadFields()
{
    if (m_nChannelID <= kChannelBase)
        m_nChannelID = kNoChannel;
    SettleDate(m_start);
    SettleDate(m_stop);
}

int CCommandRecordName::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // Checked before anything is touched, so a truncated record leaves both the line and position
    // unchanged.
    if (static_cast<size_t>(position) + kOldRecordSize > data.size())
        return 0;
    const std::span<const uint8_t> record = data.subspan(static_cast<size_t>(position), kOldRecordSize);
    // Years are stored as a signed offset from 1900, so byte 124 is 2024. Reading the time parts
    // as signed turns a byte of 0xFF into -1, which SettleDate resets to midnight.
    const auto signedByte = [&](size_t n) { return static_cast<int>(static_cast<int8_t>(record[n])); };
    m_strDescription = OldText(record, 2, 10);
    m_strFileName = OldText(record, 12, 9);
    // The record keeps month and day ahead of the year and the time in a separate block, while the
    // array starts with the year.
    m_start = {signedByte(23) + 1900, record[21], record[22], signedByte(44), signedByte(45), signedByte(46)};
    m_stop = {signedByte(26) + 1900, record[24], record[25], signedByte(47), signedByte(48), signedByte(49)};
    m_nChannelID = record[27];
    m_strQuality = OldText(record, 28, 4);
    // Low byte first: 0x10 followed by 0x0E is 16 + 14 * 256 = 3600 seconds, one hour.
    m_nMaxLength = record[32] | record[33] << 8;
    m_nMinLength = record[50] | record[51] << 8;
    // This layout has no place for the end time, so a value left from an earlier read or from the
    // template must be cleared.
    m_bUseEndOfRecordingTime = false;
    m_tEndOfRecordingTime = CTime(2000, 1, 1, 0, 0, 0);
    SettleReadFields();
    position += kOldRecordSize;
    return 1;
}

int CCommandRecordName::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nAt = ReserveOldRecord(buffer, position);
    // Offsets count from the start of this record, not of the buffer, and match the ones
    // ReadOldRecord uses. Both functions have to change together.
    const auto put = [&](int nOffset, int value) { buffer[static_cast<size_t>(nAt + nOffset)] = static_cast<uint8_t>(value); };
    PutOldText(buffer, nAt + 2, m_strDescription, 9);
    PutOldText(buffer, nAt + 12, m_strFileName, 8);
    put(21, m_start[1]);
    put(22, m_start[2]);
    put(23, m_start[0] - 1900);
    put(24, m_stop[1]);
    put(25, m_stop[2]);
    put(26, m_stop[0] - 1900);
    put(27, m_nChannelID & 0xFF);
    PutOldText(buffer, nAt + 28, m_strQuality, 3);
    // Two bytes hold the length, so the largest value that fits is 65535 seconds.
    put(32, m_nMaxLength & 0xFF);
    put(33, (m_nMaxLength >> 8) & 0xFF);
    // Start and stop times lie one after the other: hour, minute and second of the start at 44 to
    // 46, those of the stop at 47 to 49.
    for (int n = 0; n < 3; ++n)
    {
        put(44 + n, m_start[static_cast<size_t>(3 + n)]);
        put(47 + n, m_stop[static_cast<size_t>(3 + n)]);
    }
    put(50, m_nMinLength & 0xFF);
    put(51, (m_nMinLength >> 8) & 0xFF);
    return 1;
}

int CCommandRecordName::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Everything is cleared first, so an item absent from the record does not keep a value from
    // the template. An absent start date ends as year 0, which SettleReadFields raises to 1980.
    m_strDescription.clear();
    m_strFileName.clear();
    m_strQuality.clear();
    m_start.fill(0);
    m_stop.fill(0);
    m_nChannelID = kNoChannel;
    m_nMaxLength = 0;
    m_nMinLength = 0;
    m_bUseEndOfRecordingTime = false;
    // The parts arrive as separate items, so they are collected here and the CTime is built once,
    // after the last item.
    int endTime[3] = {0, 0, 0};
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [&](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag >= kTagStartYear && tag < kTagStartYear + 6)
            m_start[tag - kTagStartYear] = ReadBufferWord(field, at);
        else if (tag >= kTagStopYear && tag < kTagStopYear + 6)
            m_stop[tag - kTagStopYear] = ReadBufferWord(field, at);
        else if (tag >= kTagEndHour && tag <= kTagEndSecond)
            endTime[tag - kTagEndHour] = ReadBufferWord(field, at);
        else if (tag == kTagDescription)
            m_strDescription = ReadBufferCString(field, at);
        else if (tag == kTagName)
            m_strFileName = ReadBufferCString(field, at);
        else if (tag == kTagChannel)
            m_nChannelID = ReadBufferInt(field, at);
        else if (tag == kTagQuality)
            m_strQuality = ReadBufferCString(field, at);
        else if (tag == kTagMaxLength)
            m_nMaxLength = ReadBufferInt(field, at);
        else if (tag == kTagMinLength)
            m_nMinLength = ReadBufferInt(field, at);
        else if (tag == kTagUseEndTime)
            m_bUseEndOfRecordingTime = ReadBufferWord(field, at) != 0;
        else
            return false;
        // True tells ReadTaggedItems that the item was taken; an unknown tag returns false above.
        return true;
    });
    m_tEndOfRecordingTime = EndTimeOn2000(endTime[0], endTime[1], endTime[2]);
    SettleReadFields();
    return 1;
}

int CCommandRecordName::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagDescription, m_strDescription);
    PutTaggedString(buffer, position, kTagName, m_strFileName);
    for (int n = 0; n < 6; ++n)
        PutTaggedWord(buffer, position, static_cast<uint16_t>(kTagStartYear + n),
                      static_cast<unsigned>(m_start[static_cast<size_t>(n)]));
    for (int n = 0; n < 6; ++n)
        PutTaggedWord(buffer, position, static_cast<uint16_t>(kTagStopYear + n),
                      static_cast<unsigned>(m_stop[static_cast<size_t>(n)]));
    PutTaggedInt(buffer, position, kTagChannel, m_nChannelID);
    PutTaggedString(buffer, position, kTagQuality, m_strQuality);
    PutTaggedInt(buffer, position, kTagMaxLength, m_nMaxLength);
    PutTaggedInt(buffer, position, kTagMinLength, m_nMinLength);
    PutTaggedBool(buffer, position, kTagUseEndTime, m_bUseEndOfRecordingTime);
    // Written even when the option is off, so the chosen time is still there when it is switched
    // on again.
    PutTaggedWord(buffer, position, kTagEndHour, static_cast<unsigned>(m_tEndOfRecordingTime.GetHour()));
    PutTaggedWord(buffer, position, kTagEndMinute, static_cast<unsigned>(m_tEndOfRecordingTime.GetMinute()));
    PutTaggedWord(buffer, position, kTagEndSecond, static_cast<unsigned>(m_tEndOfRecordingTime.GetSecond()));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

int CCommandRecordName::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandRecordNameDlg dialog;
    const DECK_RECORDING_SETTINGS deck = DeckRecording();
    const bool bNewFormat = services.UseNewPlaylistFileFormat() || (m_pPlaylist && m_pPlaylist->m_bTaggedFormat);
    // Whether the end time is offered decides what the length edits show, so it comes first.
    dialog.m_bNewFormat = bNewFormat && !deck.bPipelinedRecording;
    dialog.Load(*this, services.GetNow());
    dialog.m_bPipelined = deck.bPipelinedRecording;
    // Has to follow Load, which sets the index from the line. Once confirmed, Store turns index 0
    // into channel ID 36.
    if (deck.bPipelinedRecording)
        dialog.m_nChannelIndex = 0;
    // The name limit follows the program setting alone: with the setting off, a tagged playlist
    // still offers the end time on a deck that is not pipelined, but names stay limited to 8
    // characters.
    dialog.m_bOldNameLimit = !services.UseNewPlaylistFileFormat();
    dialog.m_strDefaultPlayPath = services.pRotationEngine ? services.pRotationEngine->m_settings.strDefaultPlayPath : "";
    dialog.m_pSettings = services.pSettings;
    if (const IInputChannels* pInputs = services.pInputChannels)
        for (int n = 0; n < pInputs->GetInputListCount(); ++n)
            dialog.m_channels.emplace_back(pInputs->GetInputListText(n), pInputs->GetInputListIndex(n));
    dialog.MessageBox = services.ShowMessage;
    dialog.ChooseFile = RecordFileChooserFor(CCommandRecordNameDlg::kHelpTopic);
    // Without a confirmed editor neither the line nor the template changes.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    dialog.Store(*this);
    // Taken from the line after Store, so the template gets the adjusted values, such as a raised
    // minimum length. The braces fill the struct by position, so this order must match its
    // members.
    Template() = {m_strDescription, m_strFileName, m_start, m_stop, m_nChannelID, m_strQuality, m_nMaxLength,
                  m_nMinLength, m_bUseEndOfRecordingTime, m_tEndOfRecordingTime};
    return 1;
}

// --- The editor --------------------------------------------------------------------------------

namespace
{
using DlgTime = CCommandRecordNameDlg::TIME;

DlgTime TimeOfSeconds(int nSeconds)
{
    nSeconds = std::max(nSeconds, 0);
    return {nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60};
}

int SecondsOf(const DlgTime& time)
{
    // The parts are not checked: 0 hours and 90 minutes simply gives 5400 seconds.
    return time.nHour * 3600 + time.nMinute * 60 + time.nSecond;
}

bool IsValidDate(int nYear, int nMonth, int nDay)
{
    using namespace std::chrono;
    // The range tests come before the casts because a negative month or day would turn into a
    // large unsigned number. ok() then checks the length of the month, so 29 February passes in
    // 2024 and fails in 2023.
    return nYear > 0 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
           year_month_day{year(nYear), month(static_cast<unsigned>(nMonth)), day(static_cast<unsigned>(nDay))}.ok();
}
} // namespace

CCommandRecordNameDlg::TIME CCommandRecordNameDlg::Shown(TIME time)
{
    if (time == TIME{})
        time.nSecond = 1;
    return time;
}

void CCommandRecordNameDlg::Load(const CCommandRecordName& line, const CTime& today)
{
    m_strName = line.m_strFileName;
    m_strDescription = line.m_strDescription;
    // Where the end time is not offered its box is clear, and the lengths are the line's own.
    m_bUseEndTime = line.m_bUseEndOfRecordingTime && m_bNewFormat;
    m_minLength = m_bUseEndTime ? TIME{} : TimeOfSeconds(line.m_nMinLength);
    m_maxLength = m_bUseEndTime ? TIME{} : TimeOfSeconds(line.m_nMaxLength);
    const std::array<int, 6>& start = line.m_start;
    // Relative dates are tested apart from real ones because entry 32 is kept as day 32 of January
    // 1980, which IsValidDate rejects.
    const bool bStartRelative = RelativeEntryOf({start[0], start[1], start[2]}) > 0;
    m_startDate = bStartRelative || IsValidDate(start[0], start[1], start[2]) ? DATE{start[0], start[1], start[2]}
                                                                               : DATE{1980, 1, 1};
    // What is shown is also what Store saves, so a start at midnight becomes 00:00:01 once the
    // dialog is confirmed.
    m_startTime = Shown({start[3], start[4], start[5]});
    const std::array<int, 6>& stop = line.m_stop;
    if (RelativeEntryOf({stop[0], stop[1], stop[2]}) > 0 || IsValidDate(stop[0], stop[1], stop[2]))
    {
        m_stopDate = {stop[0], stop[1], stop[2]};
        m_stopTime = {stop[3], stop[4], stop[5]};
    }
    else
    {
        // A stop date that is neither relative nor real, such as the zeros of a new line, becomes
        // the end of the day ten years from today.
        m_stopDate = {today.GetYear() + 10, today.GetMonth(), today.GetDay()};
        if (!IsValidDate(m_stopDate.nYear, m_stopDate.nMonth, m_stopDate.nDay))
            m_stopDate.nDay = 28; // 29 February ten years on
        m_stopTime = {23, 59, 59};
    }
    // An unknown quality code selects the first entry.
    m_nQuality = std::max(FindRecordQuality(line.m_strQuality), 0);
    // With no stop channel this is 255 - 36 = 219, and Store adds the 36 back to reach kNoChannel
    // again.
    m_nChannelIndex = line.m_nChannelID - 36;
    m_endTime = Shown({line.m_tEndOfRecordingTime.GetHour(), line.m_tEndOfRecordingTime.GetMinute(),
                       line.m_tEndOfRecordingTime.GetSecond()});
}

void CCommandRecordNameDlg::Store(CCommandRecordName& line) const
{
    line.m_strFileName = m_strName;
    line.m_strDescription = m_strDescription;
    line.m_start = {m_startDate.nYear, m_startDate.nMonth, m_startDate.nDay, m_startTime.nHour, m_startTime.nMinute,
                    m_startTime.nSecond};
    line.m_stop = {m_stopDate.nYear, m_stopDate.nMonth, m_stopDate.nDay, m_stopTime.nHour, m_stopTime.nMinute,
                   m_stopTime.nSecond};
    // The clamp keeps the array access in bounds if the list has no selection or an odd one.
    line.m_strQuality = kRecordQualityCodes[static_cast<size_t>(std::clamp(m_nQuality, 0, kRecordQualityCount - 1))];
    // A shorter minimum is raised to 3 seconds without a message; the maximum is stored as
    // entered.
    line.m_nMinLength = std::max(SecondsOf(m_minLength), kMinLengthSeconds);
    line.m_nMaxLength = SecondsOf(m_maxLength);
    line.m_nChannelID = m_nChannelIndex + 36;
    line.m_bUseEndOfRecordingTime = m_bUseEndTime;
    line.m_tEndOfRecordingTime = EndTimeOn2000(m_endTime.nHour, m_endTime.nMinute, m_endTime.nSecond);
}

std::vector<std::string> CCommandRecordNameDlg::RelativeDateEntries()
{
    std::vector<std::string> entries = {"Custom", "Same day as recorded", "1 day after recorded"};
    // Each position is one above its number of days, since entry 1 is the same day. The loop ends
    // at 31 days, entry 32, which makes kRelativeDays entries with "Custom".
    for (int n = 2; n < kRelativeDays - 1; ++n)
        entries.push_back(fmt::sprintf("%d days after recorded", n));
    return entries;
}

std::vector<std::string> CCommandRecordNameDlg::TimePresetEntries()
{
    return {"Custom", "Beginning of the day", "End of the day"};
}

std::vector<std::string> CCommandRecordNameDlg::MacroEntries() const
{
    static constexpr const char* kMissing = "!QV No Value Specified";
    std::vector<std::string> entries = {"None", "AUTO!! - AUTOTIME", "!D - AUTODATE", "!U - UNIX TIME",
                                        "!L - LENGTH"};
    // Macros without a stored value come back as kMissing and are left out, so a position in the
    // list does not equal a macro number. Macro 0 has a different default and is therefore listed
    // even when it was never set.
    for (int n = 0; n < kRecordNameMacroCount; ++n)
    {
        const std::string key = fmt::sprintf("!%02d", n);
        const std::string text =
            m_pSettings ? m_pSettings->GetString("RecordByNameMacros", key, n == 0 ? "" : kMissing, n == 0)
                        : std::string(n == 0 ? "" : kMissing);
        if (text != kMissing)
            entries.push_back(key + " - " + text);
    }
    return entries;
}

int CCommandRecordNameDlg::RelativeEntryOf(const DATE& date)
{
    // Day 5 of January 1980 is entry 5, "4 days after recorded", so that real date cannot be told
    // from the relative one. Years below 1980 count as well, in line with SettleDate raising them
    // to 1980.
    if (date.nYear <= 1980 && date.nMonth == 1 && date.nDay >= 1 && date.nDay < kRelativeDays)
        return date.nDay;
    return 0;
}

CCommandRecordNameDlg::DATE CCommandRecordNameDlg::DateOfRelativeEntry(int nEntry)
{
    return {1980, 1, nEntry};
}

CCommandRecordNameDlg::TIME CCommandRecordNameDlg::TimeOfPreset(int nEntry)
{
    // Any entry but 1 gives the end of the day, so the caller has to handle 0, "Custom", itself.
    return nEntry == 1 ? TIME{0, 0, 1} : TIME{23, 59, 59};
}

int CCommandRecordNameDlg::PresetOf(const TIME& time)
{
    if (time == TIME{})
        return 1;
    return time == TIME{23, 59, 59} ? 2 : 0;
}

// The limit equals the 8 characters WriteOldRecord stores; a longer name would be cut there.
bool CCommandRecordNameDlg::NameFits(const std::string& name) const
{
    return !m_bOldNameLimit || name.size() <= static_cast<size_t>(kOldFormatNameLength);
}

bool CCommandRecordNameDlg::OnNameChanged()
{
    // A name that is too long is reported but not shortened, and the caller acts on the result.
    if (NameFits(m_strName))
        return true;
    if (MessageBox)
        MessageBox(kNameTooLong, "ERROR");
    return false;
}

bool CCommandRecordNameDlg::AppendMacro(int nEntry)
{
    const std::vector<std::string> entries = MacroEntries();
    // "None" and positions outside the list append nothing but still count as success.
    if (nEntry <= 0 || nEntry >= static_cast<int>(entries.size()))
        return true;
    const std::string& entry = entries[static_cast<size_t>(nEntry)];
    // The token is the text before the first separator, so "!L - LENGTH" appends "!L", and a
    // separator inside a macro's own value does no harm.
    const std::string token = entry.substr(0, entry.find(" - "));
    // The joined name is tested before it is changed. Under the limit, "NEWS12" with "!L" makes 8
    // characters and fits, while "!07" would make 9 and is refused.
    if (!NameFits(m_strName + token))
    {
        if (MessageBox)
            MessageBox(kNameTooLong, "ERROR");
        return false;
    }
    m_strName += token;
    return true;
}

bool CCommandRecordNameDlg::OnOK()
{
    // Tested again because OnBrowse works on the name without a NameFits check of its own. The
    // minimum length is not tested here; Store raises it.
    if (!NameFits(m_strName))
    {
        if (MessageBox)
            MessageBox(kNameTooLongOnOk, "ERROR");
        return false;
    }
    return true;
}

void CCommandRecordNameDlg::OnBrowse()
{
    BrowseRecordName(m_strName, m_strDefaultPlayPath, ChooseFile);
}
