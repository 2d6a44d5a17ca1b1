// The Play Wave line as data: its records, its editor, its columns and its date macros.
#include "commands/CCommandPlayWave.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "core/DateText.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace
{

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    // The length test comes first, so a text that only begins like the other is not equal;
    // strncasecmp then folds case.
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool EndsWithNoCase(const std::string& text, const char* ending)
{
    const size_t n = std::strlen(ending);
    // The size test must come first: a text shorter than the ending would put the pointer before
    // the start of the string.
    return text.size() >= n && ::strcasecmp(text.c_str() + text.size() - n, ending) == 0;
}

// The text compared for the name column: one extension dropped when only one of the two has one.
bool SameName(const std::string& name, const std::string& resolved)
{
    // "SPOT.wav" against "spot" loses its extension and matches, while "spot.wav" against
    // "spot.mp3" keeps both extensions and does not. A dot at index 0 does not count as an
    // extension.
    const size_t nameDot = name.find_last_of('.');
    const size_t resolvedDot = resolved.find_last_of('.');
    const bool bNameHasDot = nameDot != std::string::npos && nameDot > 0;
    const bool bResolvedHasDot = resolvedDot != std::string::npos && resolvedDot > 0;
    std::string a = name;
    std::string b = resolved;
    if (bNameHasDot && !bResolvedHasDot)
        a.erase(nameDot);
    else if (bResolvedHasDot && !bNameHasDot)
        b.erase(resolvedDot);
    return EqualsNoCase(a, b);
}

} // namespace

// The name without its folder and extension, as "HideAudioPathsExtensions" shows it.
std::string HidePathAndExtension(std::string text)
{
    // Both kinds of separator are cut in turn, so mixed paths work: "D:\Audio/Spots\A.B.wav"
    // becomes "Spots\A.B.wav", then "A.B.wav", then "A.B". The extension goes last because a dot
    // in a folder name could otherwise be taken for it.
    const size_t slash = text.find_last_of('/');
    if (slash != std::string::npos)
        text.erase(0, slash + 1);
    const size_t backslash = text.find_last_of('\\');
    if (backslash != std::string::npos)
        text.erase(0, backslash + 1);
    const size_t dot = text.find_last_of('.');
    if (dot != std::string::npos)
        text.erase(dot);
    return text;
}

std::string PlayoutDisplayName(const std::string& file)
{
    const size_t dot = file.find_last_of('.');
    return (dot == std::string::npos ? std::string() : file.substr(0, dot)) + ".rtf";
}

// The services are held by reference, so the object passed in must outlive the line.
CCommandPlayWave::CCommandPlayWave(const PLAY_COMMAND_SERVICES& play) : m_play(play)
{
    m_bHasTimes = 1;
}

CCommandPlayWave::~CCommandPlayWave() = default;

int CCommandPlayWave::GetType() const
{
    return kTypePlayWave;
}

void CCommandPlayWave::GetName(std::string& text) const
{
    text = "Play Wave";
}

// Stores the path as given, with no macro expansion and no lookup, unlike Edit; the result is true
// for every path.
bool CCommandPlayWave::SetFileName(const std::string& path)
{
    m_strFileName = path;
    return true;
}

void CCommandPlayWave::SetStartOffset(int nMs)
{
    m_nStartOffset = nMs;
}

void CCommandPlayWave::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    // The size test and the comparison ignore case, and the rest of the name keeps its spelling:
    // with "d:\audio\" replaced by "E:\Cuts\", "D:\Audio\Spot.wav" becomes "E:\Cuts\Spot.wav". An
    // empty old prefix matches every name and puts the new prefix in front.
    if (m_strFileName.size() >= oldPrefix.size() && EqualsNoCase(m_strFileName.substr(0, oldPrefix.size()), oldPrefix))
        m_strFileName = newPrefix + m_strFileName.substr(oldPrefix.size());
}

// --- Records ---------------------------------------------------------------------------------

int CCommandPlayWave::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    char name[kOldRecordSize] = {};
    ReadBufferFixed(data, position, kOldRecordSize, name, kOldRecordSize);
    // The record may fill the whole array without a terminator, so the last byte is forced to zero
    // before the array is read as a C string. Bytes after the first zero are ignored.
    name[kOldRecordSize - 1] = '\0';
    m_strFileName = name;
    return 1;
}

// Holds only the file name, cut to kOldNameLength; FitsOldRecord tells beforehand whether this
// form would lose something.
int CCommandPlayWave::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    WriteOldTextRecord(buffer, position, m_strFileName, kOldNameLength);
    return 1;
}

// A name of exactly 50 characters still fits and one of 51 does not; a single import-log text
// rules the old form out whatever the name's length.
bool CCommandPlayWave::FitsOldRecord() const
{
    // The old record would cut the name or lose the imported event's texts: save tagged instead.
    return m_strFileName.size() <= kOldNameLength && m_strImportLogLine.empty() && m_strImportLogFile.empty();
}

int CCommandPlayWave::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_strFileName.clear();
    ClearUnknownItems();
    // The callback picks the member for each tag and reads the rest of the field into it. The type
    // argument is not needed, since the tags alone decide.
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        std::string* pText = tag == kTagFileName        ? &m_strFileName
                             : tag == kTagImportLogLine ? &m_strImportLogLine
                             : tag == kTagImportLogFile ? &m_strImportLogFile
                                                        : nullptr;
        // False tells the reader that the tag is not one of this line's own.
        if (!pText)
            return false;
        *pText = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
        return true;
    });
    return 1;
}

int CCommandPlayWave::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    // The body's length is known only once the items are written, so the start of the record is
    // remembered and the length is filled in afterwards.
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagFileName, m_strFileName);
    PutTaggedString(buffer, position, kTagImportLogLine, m_strImportLogLine);
    PutTaggedString(buffer, position, kTagImportLogFile, m_strImportLogFile);
    // Items held from reading are written back after the known ones, so loading and saving a list
    // does not drop them.
    WriteBufferChunks(buffer, position, m_unknownItems);
    const int nBody = std::min(position - nHead - kTaggedFieldHeader, kMaxTaggedLength);
    // The length word stands two bytes into the record: with nHead 100 it goes to 102. A cursor of
    // its own leaves position at the record's end, where the next record begins.
    int nLength = nHead + 2;
    WriteBufferWord(buffer, nLength, static_cast<unsigned>(nBody));
    return 1;
}

// --- Date macros -----------------------------------------------------------------------------

std::string CCommandPlayWave::ExpandDateMacros(const std::string& name) const
{
    return ExpandDateMacros(name, Services().GetNow(), m_play.WeekdayName);
}

std::string CCommandPlayWave::ExpandDateMacros(const std::string& name, const CTime& now,
                                               const std::function<std::string(int nDay)>& weekdayName)
{
    // The leading :: is needed: without it the name would find this class's own overload and the
    // function would call itself without end.
    return ::ExpandDateMacros(name, now, weekdayName);
}

// --- Editor ----------------------------------------------------------------------------------

int CCommandPlayWave::Edit(int* pLine)
{
    const int nLine = pLine ? *pLine : 0;
    const AUTOMATION_SERVICES& services = Services();
    const PLAY_COMMAND_SETTINGS& settings = PlaySettings();
    if (!m_play.ChooseAudioFile)
        return 0;

    // The play date: today at the hour in force at the line, on the line's weekday.
    int nDay = 0;
    int nHour = 0;
    GetDayAndHour(&nDay, &nHour, nLine);
    const CTime now = services.GetNow();
    // Both weekdays are brought to 0 to 6 before they are subtracted. With nDay 1 and GetDayOfWeek
    // 6 the result is 1 - 5 = -4, and adding 7 gives 3 days ahead. The same weekday gives 0, which
    // is today even if the hour has passed.
    int nAhead = ((nDay % 7) + 7) % 7 - (now.GetDayOfWeek() - 1);
    if (nAhead < 0)
        nAhead += 7;
    const CTime playDate(now.GetYear(), now.GetMonth(), now.GetDay() + nAhead, nHour, 0, 0);

    PLAY_FILE_CHOICE choice;
    choice.strPrompt = "Please select the sound file to play:";
    choice.strSettingsName = "PlayWaveDlg";
    choice.strExtensions = settings.bMp3AllowInPlaylist ? settings.strAudioFileTypes : "wav|mp3|rpl|rot";
    choice.bHideTextFiles = true;
    // The folder keeps its trailing separator, so that folder and name can simply be joined again.
    // A separator at index 0 is not split off and the whole text goes in as the name.
    const size_t separator = m_strFileName.find_last_of("\\/");
    if (separator == std::string::npos || separator == 0)
        choice.strName = m_strFileName;
    else
    {
        choice.strFolder = m_strFileName.substr(0, separator + 1);
        choice.strName = m_strFileName.substr(separator + 1);
    }
    if (!m_play.ChooseAudioFile(choice))
        return 0;

    std::string folder = choice.strFolder;
    // The chooser may hand back a folder without a closing separator; the joins and the folder
    // comparison below rely on one.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '/';
    std::string name = ExpandDateMacros(choice.strName);

    std::string resolved;
    std::shared_ptr<CAudioFileHeader> pHeader;
    int nExists = 0;
    int nFound = 0;
    int nInvalid = 0;
    bool bThroughRotation = false;
    // The engine answers through the pointers. Without an engine the flags stay zero, which leads
    // to the message about a missing file below, and the line is still stored.
    if (CPlayRotationEngine* pRotation = services.pRotationEngine)
        pRotation->GetNextFile(folder, name, !settings.bObeyStartAndStopDates, &playDate, true, true,
                               !settings.bPlayWaveNameCodeCanStoreRotations, nullptr, &resolved, &pHeader, &nExists,
                               &nFound, &nInvalid, &bThroughRotation, CPlayRotationEngine::kDefaultDepth, nullptr);
    // The cache's header for the resolved path replaces the engine's. If it is null, the branches
    // below treat the cut as not found, even when nFound is set.
    if (nExists && m_play.pHeaderCache && !resolved.empty())
        pHeader = m_play.pHeaderCache->GetHeader(resolved, 0);

    // When the setting allows rotations to be stored, this branch is skipped and the rotation's
    // own name goes into the line.
    if (!settings.bPlayWaveNameCodeCanStoreRotations && bThroughRotation)
    {
        // This is the one lookup result that refuses the edit, as there is no cut to store; the
        // other branches only warn. No member has been changed yet, so the line keeps its old
        // name.
        if (!nFound || !pHeader)
        {
            services.Message("There is no currently valid cart available in this rotation.\nNothing will be saved.",
                             "Error");
            return 0;
        }
        // A Play Wave line stores the rotation's cut, not the rotation.
        const size_t cut = resolved.find_last_of("\\/");
        const std::string cutFolder = cut == std::string::npos ? std::string() : resolved.substr(0, cut + 1);
        // If the folders differ only in case, the spelling from the chooser is kept.
        if (!EqualsNoCase(cutFolder, folder))
            folder = cutFolder;
        name = cut == std::string::npos ? resolved : resolved.substr(cut + 1);
    }
    else if (nExists && nInvalid)
    {
        std::string text = "Warning - This cut has an invalid start and/or stop date and/or time\nand probably should "
                           "not be played over the air.\n\nPlease use care in playing this cut.\n";
        if (pHeader)
            text += "\nStart date: " + pHeader->StartDate + "\nStop date: " + pHeader->StopDate;
        services.Message(text, "Warning");
    }
    else if (!nFound || !pHeader)
        services.Message("This file doesn't exist.\nWe will place the file but you should\nbe sure to supply the file "
                         "before airtime.",
                         "Error");

    // The old name is needed for this test, so it must run before the assignment below. Confirming
    // the dialog with the same name keeps the texts.
    if (folder + name != m_strFileName)
    {
        // The import-log texts belonged to the imported event.
        m_strImportLogLine.clear();
        m_strImportLogFile.clear();
    }
    m_strFileName = folder + name;
    // The length, end time and ticks belong to the previous file. They are zeroed before
    // PrepareDeadline so that the timing is not worked out from stale values.
    m_nLength = 0;
    m_n64CachedEndTime = 0;
    m_n64LastRefresh = 0;
    m_n64HeaderCheckTick = 0;
    PrepareDeadline(nLine);
    return 1;
}

void CCommandPlayWave::EditLogLineInfo()
{
    if (!m_play.EditImportLogLine)
        return;
    // The dialog works on copies, so cancelling leaves the line untouched. The file name is passed
    // along but not taken back.
    IMPORT_LOG_LINE texts{m_strImportLogLine, m_strImportLogFile, m_strFileName};
    if (!m_play.EditImportLogLine(texts))
        return;
    m_strImportLogLine = texts.strLine;
    m_strImportLogFile = texts.strFile;
}

// --- Columns ---------------------------------------------------------------------------------

void CCommandPlayWave::EnsureHeader(int nLine)
{
    // While m_bDone is false the line keeps the file and header it has, so drawing a column does
    // not look them up again.
    if (!m_bDone)
        return;
    // The lookup also runs when both names are empty. Only a line without a name that still has a
    // resolved file takes the other branch, which drops the leftover header and flags.
    if (!m_strFileName.empty() || m_strResolvedFile.empty())
        LookForFileHeader(nullptr, nullptr, nLine, false, false, true);
    else
    {
        m_pHeader.reset();
        m_bFileFound = false;
        m_bNotValidForDate = false;
    }
}

int64_t CCommandPlayWave::HeaderLength() const
{
    return m_pHeader ? m_pHeader->LengthInMS : 0;
}

int64_t CCommandPlayWave::GetLengthMs(int nLine)
{
    EnsureHeader(nLine);
    return HeaderLength();
}

std::shared_ptr<CAudioFileHeader> CCommandPlayWave::GetAudioInfo(int nLine)
{
    EnsureHeader(nLine);
    std::shared_ptr<CAudioFileHeader> pHeader;
    std::string name;
    // EnsureHeader does nothing while m_bDone is false, so this second call, which has no such
    // test, is the one that fills the returned header. The name it reports is not used.
    LookForFileHeader(&pHeader, &name, nLine, false, false, true);
    return pHeader;
}

void CCommandPlayWave::Refresh(int nLine)
{
    m_n64LastRefresh = 0;
    m_n64HeaderCheckTick = 0;
    // The first lookup settles which file the line resolves to now, so that the right cache entry
    // is dropped below; the last one then reads the metadata anew. Invalidating after the last
    // lookup would leave the old header in place.
    LookForFileHeader(nullptr, nullptr, nLine, true, false, true);
    if (m_play.pHeaderCache)
    {
        // The two names can differ: for a rotation line the stored name is the list and the
        // resolved one is the cut.
        if (!m_strResolvedFile.empty())
            m_play.pHeaderCache->InvalidateFile(m_strResolvedFile);
        if (!m_strFileName.empty())
            m_play.pHeaderCache->InvalidateFile(m_strFileName);
    }
    // A line that is not done keeps its resolved file, since its run may still refer to it.
    if (m_bDone)
        m_strResolvedFile.clear();
    LookForFileHeader(nullptr, nullptr, nLine, true, false, true);
}

// Each getter empties the text first, so a line without a header shows a blank cell. With the
// multicolumn setting off the cells stay blank too, and AppendHeaderInfo puts its details in the
// Parameters column instead.
#define PLAY_WAVE_COLUMN(Operation, expression)                                                                        \
    void CCommandPlayWave::Operation(std::string& text, int nLine)                                                     \
    {                                                                                                                  \
        EnsureHeader(nLine);                                                                                           \
        text.clear();                                                                                                  \
        if (PlaySettings().bMulticolumnAudioInfo && m_pHeader)                                                         \
            text = m_pHeader->expression;                                                                              \
    }
PLAY_WAVE_COLUMN(GetDescription, Description)
PLAY_WAVE_COLUMN(GetOutcue, OutCue)
PLAY_WAVE_COLUMN(GetArtist, Artist)
PLAY_WAVE_COLUMN(GetStartDate, StartDate)
PLAY_WAVE_COLUMN(GetStopDate, StopDate)
PLAY_WAVE_COLUMN(GetIntro, IntroTime)
PLAY_WAVE_COLUMN(GetIntroType, IntroFade)
PLAY_WAVE_COLUMN(GetOutro, OutroTime)
PLAY_WAVE_COLUMN(GetOutroType, OutroFade)
#undef PLAY_WAVE_COLUMN

void CCommandPlayWave::GetParameters(std::string& text, int nLine)
{
    // This comes first because the tests below read the flags that the lookup sets.
    EnsureHeader(nLine);
    const PLAY_COMMAND_SETTINGS& settings = PlaySettings();
    std::string name = m_strFileName.empty() ? " " : m_strFileName;
    std::string resolved = m_strResolvedFile.empty() ? " " : m_strResolvedFile;
    // Tested on the stored name, because the display copy may lose its extension in the next step.
    const bool bRotation = EndsWithNoCase(m_strFileName, ".rpl") || EndsWithNoCase(m_strFileName, ".rot");
    if (settings.bHideAudioPathsExtensions)
    {
        name = HidePathAndExtension(name);
        resolved = HidePathAndExtension(resolved);
    }
    // The order of the tests matters. A rotation reports a missing list first, then a list without
    // a cut, then cuts that are all outside their dates. For a single cut the date test precedes
    // the missing test, because a cut refused for its date may also have m_bFileFound false.
    if (bRotation && !m_bFileExists)
        text = fmt::sprintf("%s RPL NOT FOUND. !!!", name);
    else if (bRotation && !m_bFileFound && !m_bNotValidForDate)
        text = fmt::sprintf("%s WAV NOT FOUND. !!!", name);
    else if (bRotation && !m_bFileFound)
        text = fmt::sprintf("%s NO WAV IS VALID FOR THIS DATE/TIME. !!!", name);
    else if (!bRotation && m_bNotValidForDate)
        text = fmt::sprintf("%s IS NOT VALID FOR THIS DATE/TIME. !!!", name);
    else if (!bRotation && !m_bFileFound)
        text = fmt::sprintf("%s MISSING !!!", name);
    else
        text = SameName(name, resolved) ? name : fmt::sprintf("%s %s", name, resolved);
    // Runs after the error texts as well, so a line marked with "!!!" still shows the details of a
    // header it holds.
    AppendHeaderInfo(text);
}

void CCommandPlayWave::AppendHeaderInfo(std::string& text) const
{
    const PLAY_COMMAND_SETTINGS& settings = PlaySettings();
    if (settings.bMulticolumnAudioInfo || !m_pHeader)
        return;
    // fmt takes the width of each number from its argument, so %02d is right for the 64-bit values
    // here; the C printf would need a length modifier.
    text += fmt::sprintf(" D:%s A:%s O:%s L: ", m_pHeader->Description, m_pHeader->Artist, m_pHeader->OutroTime);
    const int64_t ms = m_pHeader->LengthInMS;
    // With 3725678 ms this gives 01:02:05.67. The last digit is cut off, not rounded, and the
    // hours are not wrapped at 24.
    if (settings.bDisplayHundredthsInParameterColumn)
        text += fmt::sprintf("%02d:%02d:%02d.%02d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms / 10 % 100);
    else
    {
        const int64_t seconds = ms / 1000;
        text += fmt::sprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
}
