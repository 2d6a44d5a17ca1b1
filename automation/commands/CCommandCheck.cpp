/*
 * Tests files and then acts on the outcome with a custom command, a jump or a plain advance.
 * Process is a state machine that keeps its place in m_nState between calls, so a custom command
 * may take many calls while this line waits for it. TestFile judges one path; TestPlaylistFiles
 * reads a legacy playlist, rebuilds its play lines and hands the file each would play to TestFile.
 * All settings sit in m_f, which Edit replaces on confirmation and the two record layouts store.
 */
#include "automation/commands/CCommandCheck.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CCommandChangePath.h"
#include "automation/commands/CCommandCheckDlg.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "core/AudioFileTypes.h"
#include "core/settings/CIniCache.h"
#include "platform/CFileFind.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace
{

constexpr int kTypeCheck = 42;
constexpr int kDayPartHoursPerDay = 24;
// Stored times below this count from 1980 in the legacy record.
constexpr int32_t kLegacyTimeBase = 315550800;
// The blank first entry lets a weekday from 1 to 7 index the table directly.
constexpr std::array<const char*, 8> kDayNames = {"", "Sunday", "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// A path that names its place by itself: a drive or scheme, or a leading separator.
bool IsFullPath(const std::string& path)
{
    // A colon anywhere in the text is enough, so "W:Spot.wav" counts as full and gets no folder
    // put before it.
    return path.find(':') != std::string::npos || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::string FolderPart(const std::string& path)
{
    // The separator stays on, so a file name can be appended directly: "C:\*.log" gives "C:\".
    // Text without a separator gives an empty folder.
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string FormatStamp(const CTime& time)
{
    return fmt::sprintf("%d/%d/%d %02d:%02d:%02d", time.GetMonth(), time.GetDay(), time.GetYear(), time.GetHour(),
                        time.GetMinute(), time.GetSecond());
}

CTime AtTimeOfDay(const CTime& day, const CTime& timeOfDay)
{
    return CTime(day.GetYear(), day.GetMonth(), day.GetDay(), timeOfDay.GetHour(), timeOfDay.GetMinute(),
                 timeOfDay.GetSecond());
}

// The day of the weekday (1 Sunday to 7 Saturday) next after today, a week ahead on that day.
CTime NextWeekday(const CTime& today, int nDayOfWeek)
{
    const int w = today.GetDayOfWeek();
    // On a Wednesday (4), Monday (2) gives -2 + 7 = 5 days ahead, Friday (6) gives 2, and
    // Wednesday itself gives 0 + 7 = 7.
    int offset = nDayOfWeek - w;
    if (w >= nDayOfWeek)
        offset += 7;
    // The day may run past the end of the month, as in 30 + 5 = 35, so this depends on the CTime
    // constructor carrying the excess into the next month.
    return CTime(today.GetYear(), today.GetMonth(), today.GetDay() + offset, 0, 0, 0);
}

std::string SettingText(const AUTOMATION_SERVICES& services, const char* key, const char* defaultText)
{
    return services.pSettings ? services.pSettings->GetString("Automation", key, defaultText, false)
                              : std::string(defaultText);
}

} // namespace

// A new line starts out requiring that the file exists and acting on failure. Both times are 1
// January 1980 at noon, which IsRelative takes as an offset of zero days, so they mean today at
// 12:00.
CCommandCheck::FIELDS CCommandCheck::s_defaults = [] {
    FIELDS f;
    f.bMustExist = 1;
    f.bIfFails = 1;
    f.StartStopTime = CTime(1980, 1, 1, 12, 0, 0);
    f.FileDateTime = CTime(1980, 1, 1, 12, 0, 0);
    return f;
}();

CCommandCheck::CCommandCheck() : m_f(s_defaults)
{
    // s_defaults is public, so the actions are switched off here too and do not depend on Edit
    // having cleared them.
    m_f.bGoto = 0;
    m_f.bExecute = 0;
    m_f.nCustomCommand = 0;
}

CCommandCheck::~CCommandCheck() = default;

bool CCommandCheck::IsRelative(const CTime& time)
{
    return time.GetYear() <= 1980 && time.GetMonth() == 1;
}

CTime CCommandCheck::ReferenceTime(const CTime& stored, bool bBackward) const
{
    if (!IsRelative(stored))
        return stored;
    const CTime now = Services().GetNow();
    // A stored 3 January 1980 08:30 gives 2 days: on 10 May that is 8 May 08:30 going back and 12
    // May 08:30 going ahead.
    const int nDays = stored.GetDay() - 1;
    // Noon is a placeholder that AtTimeOfDay replaces with the stored clock time. The date is read
    // back from this CTime, so a day number outside the month has to be carried by its
    // constructor.
    const CTime day(now.GetYear(), now.GetMonth(), now.GetDay() + (bBackward ? -nDays : nDays), 12, 0, 0);
    return AtTimeOfDay(day, stored);
}

std::string CCommandCheck::MarketronFileName() const
{
    const AUTOMATION_SERVICES& services = Services();
    const CTime date = NextWeekday(services.GetNow(), m_f.nDayOfWeek);
    // Only the folder of the setting counts; its file pattern is dropped. With the default text
    // and a next weekday of 5 March 2001 the result is "C:\03052001.plk".
    const std::string folder = FolderPart(SettingText(services, "DefaultImportMusicPath", "C:\\*.log"));
    return fmt::sprintf("%s%02d%02d%04d.plk", folder, date.GetMonth(), date.GetDay(), date.GetYear());
}

void CCommandCheck::Trace(const std::string& text)
{
    // The event is logged against m_nLine, which Process sets on entry, before any test can trace.
    LogEvent(m_nLine, text, 1);
}

int CCommandCheck::TestFile(std::string path)
{
    // With no test ticked the file passes without being looked up, even if it is missing. As soon
    // as one test is ticked a missing file fails, whether or not bMustExist is set.
    if (!m_f.bMustExist && !m_f.bCheckFileDate && !m_f.bCheckLength && !m_f.bCheckStartStop)
        return 0;
    const AUTOMATION_SERVICES& services = Services();
    if (!IsFullPath(path))
    {
        std::string folder = m_f.bCheckPlaylistFiles ? services.SharedFilesFolder()
                                                      : SettingText(services, "DefaultPlayPath", "");
        if (m_nLine != 0)
            if (CPlaylistCommand* pAbove = PreviousLine(m_nLine); pAbove && pAbove->GetType() == kTypeChangePath)
                folder = static_cast<CCommandChangePath*>(pAbove)->GetPath();
        // No separator is put between the two, so the folder must bring its own; the Change Path
        // editor sees to that for its paths.
        path = folder + path;
    }
    // The first match stands for a path with wildcards.
    CFileFind finder;
    if (!finder.FindFile(path))
    {
        Trace(fmt::sprintf("File %s does not exist.", path));
        return 1;
    }
    // CFileFind gives the time and length of a match only after FindNextFile has stepped onto it,
    // so this must come before the date and size tests.
    finder.FindNextFile();
    bool bFailed = false;
    // Relative dates count back from today. With an offset of zero and 12:00, a file written today
    // at 11:00 fails and one written at 13:00 passes. A failure here skips the later tests, so
    // each file traces only its first fault.
    if (m_f.bCheckFileDate && ReferenceTime(m_f.FileDateTime, true) > finder.GetLastWriteTime())
    {
        // The stored date is printed, not the one worked out from it, so a relative date shows up
        // as a day in January 1980.
        Trace(fmt::sprintf("File %s is older than %s.", path, FormatStamp(m_f.FileDateTime)));
        bFailed = true;
    }
    if (!bFailed && m_f.bCheckLength)
    {
        const double size = static_cast<double>(finder.GetLength());
        // Both limits are inclusive: with 1000 to 2000, files of exactly 1000 or 2000 bytes pass.
        if (size < m_f.dMinLength || size > m_f.dMaxLength)
        {
            Trace(fmt::sprintf("File %s is not the correct size.", path));
            bFailed = true;
        }
    }
    if (!bFailed && m_f.bCheckStartStop)
    {
        // Relative times count ahead here, so the question is whether the file may play at that
        // coming moment, not whether it may play now.
        const CTime reference = ReferenceTime(m_f.StartStopTime, false);
        CAudioFileHeaderCache* pCache = services.playEngine.channel.pHeaderCache;
        const int64_t nAgeMs = services.playEngine.pSettings ? services.playEngine.pSettings->nInfoCachePlayAgeMs : 30;
        const auto header = pCache ? pCache->GetHeader(path, nAgeMs) : nullptr;
        // Having no header cache at all counts as a failure, just like a file whose header can't
        // be had.
        if (!header)
        {
            Trace(fmt::sprintf("Can not get audio information for file %s.", path));
            bFailed = true;
        }
        else
        {
            // The flags run hour by hour from Sunday midnight: Tuesday (3) at 14:00 gives (3 - 1)
            // * 24 + 14 = 62, and Saturday at 23:00 gives the last index, 167.
            const size_t hour = static_cast<size_t>((reference.GetDayOfWeek() - 1) * kDayPartHoursPerDay +
                                                    reference.GetHour());
            // A zero start or stop time means no limit on that side. A moment equal to either
            // limit still passes.
            const bool bBeforeStart = header->StartDateValue.GetTime() != 0 && reference < header->StartDateValue;
            const bool bAfterStop = header->StopDateValue.GetTime() != 0 && reference > header->StopDateValue;
            if (bBeforeStart || bAfterStop || !header->DayPartFlags[hour])
            {
                Trace(fmt::sprintf("File %s fails the Start/Stop date tests.", path));
                bFailed = true;
            }
        }
    }
    return bFailed ? 1 : 0;
}

int CCommandCheck::TestPlaylistFiles()
{
    // Browse stores the whole path; only a bare name lies in the shared files folder.
    const std::string path =
        IsFullPath(m_f.strFileName) ? m_f.strFileName : Services().SharedFilesFolder() + m_f.strFileName;
    std::ifstream file(ResolvePath(path), std::ios::binary);
    if (!file)
        return 1;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // Two bytes are the least that can hold the line count. The upper limit is checked before the
    // buffer is allocated, so an oversized file is never loaded.
    if (size < 2 || size > kMaxPlaylistBytes)
        return 1;
    file.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!file)
        return 1;
    // The legacy layout: a signed 16-bit count, then a type word and 52 bytes per line. The
    // count is held to what the file holds, so a tagged playlist fails here.
    const std::span<const uint8_t> data(bytes);
    int at = 0;
    const int nCount = static_cast<int16_t>(ReadBufferWord(data, at));
    constexpr int kLineSize = 2 + kOldRecordSize;
    // With 52-byte records a line takes 54 bytes, so a count of 3 needs at least 3 * 54 + 2 = 164.
    // Extra bytes at the end are accepted, and a count of 0 passes with nothing tested.
    if (nCount < 0 || static_cast<int64_t>(nCount) * kLineSize + 2 > size)
        return 1;
    for (int n = 0; n < nCount; ++n)
    {
        const int nType = ReadBufferWord(data, at);
        if (!IsAudioPlayType(nType))
        {
            // The type word has already been read, so skipping the record alone lands on the next
            // line's type.
            at += kOldRecordSize;
            continue;
        }
        std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(nType);
        pLine->m_pPlaylist = m_pPlaylist;
        // The next line's place is fixed before the record is read, so the walk stays in step
        // wherever ReadOldRecord leaves its cursor.
        const int next = at + kOldRecordSize;
        pLine->ReadOldRecord(data, at);
        at = next;
        // The line's own lookup applies its date macros, rotation and play folder.
        std::string played;
        // A file may hold more lines than a deck, so the line number passed on is capped at the
        // last deck line.
        pLine->LookForFileHeader(nullptr, &played, std::min(n, kPlaylistLines - 1), false, false, true);
        // A line that yields no file name fails the whole playlist, even with no test ticked. The
        // first failure ends the walk, so later lines are not looked at.
        if (played.empty() || TestFile(played))
            return 1;
    }
    return 0;
}

int CCommandCheck::Process(int nLine)
{
    m_nLine = nLine;
    // m_bDone left over from the last run marks this call as the start of a new one. While it is
    // clear, the call resumes at m_nState.
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
        m_nState = 0;
    }
    // States follow one another within a single call unless the custom command is still busy. A
    // triggered check with both actions passes through 0, 1, 2, 3, 4 and 6; one that isn't
    // triggered goes 0, 1, 5, 6.
    for (;;)
    {
        switch (m_nState)
        {
        case 0:
            m_bTriggered = 0;
            m_bFailed = 0;
            m_nState = 1;
            break;
        case 1:
        {
            if (m_f.bCheckPlaylistFiles)
                m_bFailed = TestPlaylistFiles();
            else
                m_bFailed = TestFile(m_f.nNameMode == 1 ? MarketronFileName() : m_f.strFileName);
            // Triggered means that the outcome is the one chosen: a failure with bIfFails set, or
            // a pass with it clear.
            m_bTriggered = (m_f.bIfFails && m_bFailed) || (!m_f.bIfFails && !m_bFailed);
            std::string text = m_bFailed ? "Tests Failed " : "Tests Passed ";
            if (!m_bTriggered)
                text += "advancing to the next command.";
            else if (m_f.bGoto && m_f.bExecute)
                text += fmt::sprintf("so both executing the custom command and going to %d.", m_f.nGotoLine + 1);
            else if (m_f.bGoto)
                text += fmt::sprintf("so going to %d.", m_f.nGotoLine + 1);
            else if (m_f.bExecute)
                text += "so executing the custom command.";
            else
                text += "but advancing to the next command.";
            Trace(text);
            // A triggered check with neither action ticked advances just like one that isn't
            // triggered.
            if (!m_bTriggered || (!m_f.bGoto && !m_f.bExecute))
                m_nState = 5;
            else
                m_nState = m_f.bExecute ? 2 : 4;
            break;
        }
        case 2:
        {
            Trace("Check: Starting Command.");
            // Custom commands are numbered 1 to 100 here but asked for from 0. A number out of
            // range, or a command that can't be created, goes on to state 4, so a ticked jump
            // still takes place.
            if (m_f.nCustomCommand < 1 || m_f.nCustomCommand > 100)
            {
                m_nState = 4;
                break;
            }
            m_pCustomCommand.reset();
            const AUTOMATION_SERVICES& services = Services();
            if (services.NewCustomCommand)
                m_pCustomCommand = services.NewCustomCommand(m_f.nCustomCommand - 1, m_pPlaylist);
            if (!m_pCustomCommand)
            {
                m_nState = 4;
                break;
            }
            m_pCustomCommand->LogStart(nLine);
            m_nState = 3;
            break;
        }
        case 3:
        {
            // A custom command that reloads the playlist takes this line out with the old ones.
            CPlaylist* const pPlaylist = m_pPlaylist;
            // Whether this line was on the playlist is noted before the command runs. Otherwise a
            // Check that never stood at nLine would look as if it had just been removed.
            const bool bPlaced = pPlaylist && pPlaylist->GetLine(nLine) == this;
            // Run as an event, the custom command must leave the deck where it stands too.
            m_pCustomCommand->m_bRunningAsEvent = m_bRunningAsEvent;
            m_pCustomCommand->Process(nLine);
            // If the line is gone from its place, this object may already be destroyed. Only the
            // locals are used for the test, and the return must come before any member is touched.
            if (bPlaced && pPlaylist->GetLine(nLine) != this)
                return 1;
            // The state stays at 3, so the next call to Process carries on with the same custom
            // command.
            if (!m_pCustomCommand->m_bDone)
                return 1;
            m_pCustomCommand.reset();
            // The custom command may have moved the deck on. Setting the current line back makes
            // the jump or advance that follows start from this Check; when run as an event the
            // deck's position is left alone.
            if (m_pPlaylist && !m_bRunningAsEvent)
                m_pPlaylist->m_nCurrentCommand = nLine;
            m_nState = 4;
            break;
        }
        case 4:
            // Without a playlist there is nowhere to jump, so the check takes the plain advance
            // instead.
            if (m_bTriggered && m_f.bGoto && m_pPlaylist)
            {
                AdvanceToLine(m_f.nGotoLine);
                m_nState = 6;
            }
            else
                m_nState = 5;
            break;
        case 5:
            Advance();
            m_nState = 6;
            break;
        // State 6 ends here, as would any value without a case. Resetting the state together with
        // m_bDone readies the line for its next run.
        default:
            m_nState = 0;
            m_bDone = 1;
            return 1;
        }
    }
}

int CCommandCheck::Edit(int* pLine)
{
    const AUTOMATION_SERVICES& services = Services();
    std::vector<std::string> names;
    // Every number gets an entry, blank if no name can be had, so a position in the list always
    // matches its command number less one.
    for (int n = 0; n < CCommandCheckDlg::kCustomCommandCount; ++n)
        names.push_back(services.CustomCommandName ? services.CustomCommandName(n) : std::string());
    CCommandCheckDlg dialog(m_f, services.GetNow(), std::move(names));
    dialog.m_strPlayFolder = SettingText(services, "DefaultPlayPath", "");
    // The dialog gets its play folder by the same rule as TestFile, so a bare name refers to the
    // same folder in the editor as at run time.
    if (pLine && *pLine > 0)
        if (CPlaylistCommand* pAbove = PreviousLine(*pLine); pAbove && pAbove->GetType() == kTypeChangePath)
            dialog.m_strPlayFolder = static_cast<CCommandChangePath*>(pAbove)->GetPath();
    dialog.m_strSharedFolder = services.SharedFilesFolder();
    dialog.m_strAudioExtensions = kProgramAudioFileTypes;
    const auto* pView = m_pPlaylist ? dynamic_cast<const CMallowbyView*>(m_pPlaylist->m_pView) : nullptr;
    dialog.ChooseFile = [pView](const std::string& prompt, const std::string& extensions, std::string& folder,
                                std::string& file) {
        DECK_AUDIO_FILE_CHOICE choice;
        choice.strPrompt = prompt;
        choice.strSettingsName = "CheckDlg";
        choice.strExtensions = extensions;
        choice.strFolder = folder;
        choice.strName = file;
        // Without a deck view there is no chooser and the browse counts as cancelled. Folder and
        // file are written only after a successful choice.
        if (!pView || !pView->ChooseAudioFile(choice))
            return false;
        folder = choice.strFolder;
        file = choice.strName;
        return true;
    };
    dialog.RunCalculator = services.RunEditor;
    // When the editor is cancelled or can't run, both m_f and s_defaults keep their values.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    const FIELDS chosen = dialog.m_f;
    m_f = chosen;
    s_defaults = chosen;
    s_defaults.bGoto = 0;
    s_defaults.bExecute = 0;
    s_defaults.nCustomCommand = 0;
    return 1;
}

void CCommandCheck::OnLinesMoved(int nFromLine, int nDelta)
{
    // The jump target is a line number, so it has to be adjusted when lines move or it would point
    // at a different command.
    MoveStoredLine(m_f.nGotoLine, nFromLine, nDelta);
}

int CCommandCheck::GetType() const
{
    return kTypeCheck;
}

void CCommandCheck::GetName(std::string& text) const
{
    text = "Check";
}

void CCommandCheck::GetParameters(std::string& text, int)
{
    // The text is emptied before the hiding test, so a caller's old contents don't remain when
    // parameters are hidden.
    text.clear();
    const AUTOMATION_SERVICES& services = Services();
    if (services.HideLogicParameters())
        return;
    if (m_f.nNameMode == 1)
        text = std::string("MarketronName-") +
               (m_f.nDayOfWeek >= 1 && m_f.nDayOfWeek <= 7 ? kDayNames[static_cast<size_t>(m_f.nDayOfWeek)] : "");
    else
        text = m_f.strFileName;
    if (m_f.bMustExist)
        text += " Exists";
    if (m_f.bCheckFileDate)
        text += " File Dates: " + FormatStamp(m_f.FileDateTime);
    if (m_f.bCheckStartStop)
        text += " Start/Stop Dates: " + FormatStamp(m_f.StartStopTime);
    if (m_f.bCheckLength)
        text += fmt::sprintf(" File Length: %.0f To %.0f", m_f.dMinLength, m_f.dMaxLength);
    text += m_f.bIfFails ? " If Fails then " : " If Passes then ";
    // This is the range Process accepts, so a command number that would not be started isn't
    // described either.
    if (m_f.bExecute && m_f.nCustomCommand >= 1 && m_f.nCustomCommand <= 100)
    {
        const std::string name =
            services.CustomCommandName ? services.CustomCommandName(m_f.nCustomCommand - 1) : std::string();
        text += "execute " + name;
        if (m_f.bGoto)
            text += " and";
    }
    if (m_f.bGoto)
        text += fmt::sprintf(" goto %d", m_f.nGotoLine + 1);
}

void CCommandCheck::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    // The length test comes first, so a name shorter than the prefix is left alone; case is
    // ignored in the comparison.
    if (m_f.strFileName.size() >= oldPrefix.size() &&
        ::strncasecmp(m_f.strFileName.c_str(), oldPrefix.c_str(), oldPrefix.size()) == 0)
        m_f.strFileName = newPrefix + m_f.strFileName.substr(oldPrefix.size());
}

int CCommandCheck::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // Offsets count from the start of the record and are read through a copy, so position stays
    // put until the whole record has been taken.
    auto byteAt = [&](int offset) {
        int at = position + offset;
        return static_cast<int>(ReadBufferByte(data, at));
    };
    auto timeAt = [&](int offset) {
        int at = position + offset;
        int32_t seconds = ReadBufferInt(data, at);
        // Smaller values are shifted by the base: 86400 becomes 315637200, while 315550800 itself
        // is kept as it stands.
        if (seconds < kLegacyTimeBase)
            seconds += kLegacyTimeBase;
        return CTime(seconds);
    };
    m_f.bMustExist = byteAt(0);
    m_f.bCheckLength = byteAt(1);
    m_f.bCheckStartStop = byteAt(2);
    m_f.bCheckFileDate = byteAt(3);
    int at = position + 4;
    // The name field covers 13 bytes, offsets 4 to 16: up to 12 characters and one more. The
    // failure flag follows at 17.
    m_f.strFileName = ReadBufferString(data, at, static_cast<int>(kOldNameLength) + 1);
    m_f.bIfFails = byteAt(17);
    at = position + 18;
    m_f.dMinLength = ReadBufferDouble(data, at);
    m_f.dMaxLength = ReadBufferDouble(data, at);
    m_f.StartStopTime = timeAt(34);
    m_f.FileDateTime = timeAt(38);
    at = position + 42;
    m_f.nGotoLine = ReadBufferWord(data, at);
    m_f.bCheckPlaylistFiles = byteAt(44);
    m_f.nNameMode = byteAt(45);
    m_f.nDayOfWeek = byteAt(46);
    position += kOldRecordSize;
    return 1;
}

int CCommandCheck::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    int at = nStart;
    WriteBufferByte(buffer, at, m_f.bMustExist);
    WriteBufferByte(buffer, at, m_f.bCheckLength);
    WriteBufferByte(buffer, at, m_f.bCheckStartStop);
    WriteBufferByte(buffer, at, m_f.bCheckFileDate);
    const std::string name = m_f.strFileName.substr(0, kOldNameLength);
    WriteBufferBytes(buffer, at, name.data(), static_cast<int>(name.size()));
    // A name is cut to 12 characters but may be shorter, so the cursor is set to the fixed offset.
    // The writes from here on run without gaps to offset 46 and must keep their order and widths
    // to match ReadOldRecord.
    at = nStart + 17;
    WriteBufferByte(buffer, at, m_f.bIfFails);
    WriteBufferDouble(buffer, at, m_f.dMinLength);
    WriteBufferDouble(buffer, at, m_f.dMaxLength);
    WriteBufferInt(buffer, at, static_cast<int32_t>(m_f.StartStopTime.GetTime()));
    WriteBufferInt(buffer, at, static_cast<int32_t>(m_f.FileDateTime.GetTime()));
    WriteBufferWord(buffer, at, static_cast<unsigned>(m_f.nGotoLine));
    WriteBufferByte(buffer, at, m_f.bCheckPlaylistFiles);
    WriteBufferByte(buffer, at, m_f.nNameMode);
    WriteBufferByte(buffer, at, m_f.nDayOfWeek);
    return 1;
}

int CCommandCheck::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Everything goes back to the plain initial values first, so items absent from the record
    // don't keep what the constructor copied from s_defaults.
    m_f = FIELDS{};
    // A record without a Goto item is thus read as one that jumps; an item that is present
    // overrides this.
    m_f.bGoto = 1;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        // Flags are reduced to 0 or 1 on reading, whatever non-zero byte was stored.
        case kTagMustExist: m_f.bMustExist = ReadBufferByte(field, at) != 0; return true;
        case kTagCheckLength: m_f.bCheckLength = ReadBufferByte(field, at) != 0; return true;
        case kTagCheckStartStop: m_f.bCheckStartStop = ReadBufferByte(field, at) != 0; return true;
        case kTagCheckFileDate: m_f.bCheckFileDate = ReadBufferByte(field, at) != 0; return true;
        case kTagFileName: m_f.strFileName = ReadBufferCString(field, at); return true;
        case kTagIfFails: m_f.bIfFails = ReadBufferByte(field, at) != 0; return true;
        case kTagMinLength: m_f.dMinLength = ReadBufferDouble(field, at); return true;
        case kTagMaxLength: m_f.dMaxLength = ReadBufferDouble(field, at); return true;
        case kTagStartStopTime: m_f.StartStopTime = CTime(ReadBufferInt64(field, at)); return true;
        case kTagFileDateTime: m_f.FileDateTime = CTime(ReadBufferInt64(field, at)); return true;
        case kTagGotoLine: m_f.nGotoLine = ReadBufferWord(field, at); return true;
        case kTagCheckPlaylistFiles: m_f.bCheckPlaylistFiles = ReadBufferByte(field, at) != 0; return true;
        case kTagNameMode: m_f.nNameMode = ReadBufferWord(field, at); return true;
        case kTagDayOfWeek: m_f.nDayOfWeek = ReadBufferWord(field, at); return true;
        case kTagGoto: m_f.bGoto = ReadBufferByte(field, at) != 0; return true;
        case kTagExecute: m_f.bExecute = ReadBufferByte(field, at) != 0; return true;
        case kTagCustomCommand: m_f.nCustomCommand = ReadBufferWord(field, at); return true;
        // False tells ReadTaggedItems that the tag isn't one of this command's.
        default: return false;
        }
    });
    return 1;
}

int CCommandCheck::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // The returned head must be handed to EndTaggedRecord once all items are written. Reading goes
    // by tag, so the order of the items is free, but the tag numbers are stored and must keep
    // their meaning.
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedBool(buffer, position, kTagMustExist, m_f.bMustExist);
    PutTaggedBool(buffer, position, kTagCheckLength, m_f.bCheckLength);
    PutTaggedBool(buffer, position, kTagCheckStartStop, m_f.bCheckStartStop);
    PutTaggedBool(buffer, position, kTagCheckFileDate, m_f.bCheckFileDate);
    PutTaggedString(buffer, position, kTagFileName, m_f.strFileName);
    PutTaggedBool(buffer, position, kTagIfFails, m_f.bIfFails);
    PutTaggedDouble(buffer, position, kTagMinLength, m_f.dMinLength);
    PutTaggedDouble(buffer, position, kTagMaxLength, m_f.dMaxLength);
    PutTaggedInt64(buffer, position, kTagStartStopTime, m_f.StartStopTime.GetTime());
    PutTaggedInt64(buffer, position, kTagFileDateTime, m_f.FileDateTime.GetTime());
    PutTaggedWord(buffer, position, kTagGotoLine, static_cast<unsigned>(m_f.nGotoLine));
    PutTaggedBool(buffer, position, kTagCheckPlaylistFiles, m_f.bCheckPlaylistFiles);
    PutTaggedWord(buffer, position, kTagNameMode, static_cast<unsigned>(m_f.nNameMode));
    PutTaggedWord(buffer, position, kTagDayOfWeek, static_cast<unsigned>(m_f.nDayOfWeek));
    PutTaggedBool(buffer, position, kTagGoto, m_f.bGoto);
    PutTaggedBool(buffer, position, kTagExecute, m_f.bExecute);
    PutTaggedWord(buffer, position, kTagCustomCommand, static_cast<unsigned>(m_f.nCustomCommand));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
