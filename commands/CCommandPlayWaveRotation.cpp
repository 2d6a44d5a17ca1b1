/*
 * Plays one cut out of a rotation list by hooking into the steps of CCommandPlayWave instead of
 * running steps of its own. Two names carry the state: m_strFileName is the rotation and
 * m_strAssignedFile the cut. On a schedule line an assigned name that is empty or equal to the
 * rotation's means that no cut is chosen yet, and the editor, the old record, the lookup and the
 * refresh depend on that convention. For a lookup, LookupName gives the name to resolve,
 * ResolveFile notes whether the pick is for air, and AfterResolve decides whether the resolved cut
 * is kept.
 */
#include "commands/CCommandPlayWaveRotation.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

#include <algorithm>
#include <strings.h>

// Any type other than kTypeScheduleRotation becomes kTypePlayWaveRotation, so the tests of m_nType
// have just two cases to tell apart.
CCommandPlayWaveRotation::CCommandPlayWaveRotation(const PLAY_COMMAND_SERVICES& play, int nType)
    : CCommandPlayWave(play), m_nType(nType == kTypeScheduleRotation ? kTypeScheduleRotation : kTypePlayWaveRotation)
{
    m_style = CartLineStyle();
}

void CCommandPlayWaveRotation::GetName(std::string& text) const
{
    text = m_nType == kTypeScheduleRotation ? "Schedule Rotation" : "Play Wave Rotation";
}

// Both forms count: Edit and AfterResolve store the rotation's own name, while ReadOldRecord
// leaves the assigned name empty.
bool CCommandPlayWaveRotation::IsUnassigned() const
{
    return m_strAssignedFile.empty() || m_strAssignedFile == m_strFileName;
}

// --- Records ---------------------------------------------------------------------------------

int CCommandPlayWaveRotation::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    char name[kOldRecordSize] = {};
    ReadBufferFixed(data, position, kOldRecordSize, name, kOldRecordSize);
    // The forced terminator ends the text inside the buffer whatever bytes the record holds.
    name[kOldNameLength + 1] = '\0';
    m_strFileName = name;
    m_strAssignedFile.clear();
    return 1;
}

int CCommandPlayWaveRotation::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    WriteOldTextRecord(buffer, position, m_strFileName, kOldNameLength);
    return 1;
}

bool CCommandPlayWaveRotation::FitsOldRecord() const
{
    // The old record has no room for an assigned cut.
    return m_strFileName.size() <= kOldNameLength && (m_nType != kTypeScheduleRotation || IsUnassigned());
}

int CCommandPlayWaveRotation::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Cleared first, because a record may leave a tag out and the old text would then survive the
    // read.
    m_strFileName.clear();
    m_strAssignedFile.clear();
    ClearUnknownItems();
    // The callback answers false for a tag it does not know. A known text runs to the end of its
    // field: 20 bytes read from offset 4 give 16.
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        std::string* pText = tag == kTagRotationFile   ? &m_strFileName
                             : tag == kTagAssignedFile ? &m_strAssignedFile
                                                       : nullptr;
        if (!pText)
            return false;
        *pText = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
        return true;
    });
    return 1;
}

int CCommandPlayWaveRotation::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagRotationFile, m_strFileName);
    PutTaggedString(buffer, position, kTagAssignedFile, m_strAssignedFile);
    WriteBufferChunks(buffer, position, m_unknownItems);
    // The length is known only after the items are written, so it is patched into the head through
    // a separate index, and position stays at the end of the record.
    const int nBody = std::min(position - nHead - kTaggedFieldHeader, kMaxTaggedLength);
    int nLength = nHead + 2;
    WriteBufferWord(buffer, nLength, static_cast<unsigned>(nBody));
    return 1;
}

// --- Editor ----------------------------------------------------------------------------------

int CCommandPlayWaveRotation::Edit(int*)
{
    // Without a chooser, or when the user cancels it, the result is 0 and the line keeps its old
    // names.
    if (!m_play.ChooseAudioFile)
        return 0;
    PLAY_FILE_CHOICE choice;
    choice.strPrompt = "Please select the rotation to play:";
    choice.strSettingsName = "PlayRotationDlg";
    choice.strExtensions = "rpl|rot";
    choice.bHideTextFiles = true;
    choice.bMacrosButton = false;
    // Only the old record limits the name, so the chooser is held to that length just while the
    // old format is in use.
    if (!Services().UseNewPlaylistFileFormat())
        choice.nMaxNameLength = static_cast<int>(kOldNameLength);
    if (m_nType == kTypeScheduleRotation)
    {
        choice.bSecondField = true;
        choice.strSecondLabel = "Filename in rotation:";
        choice.strSecondField = IsUnassigned() ? kUnassigned : m_strAssignedFile;
        choice.strItemClickText = kUnassigned;
        choice.ViewRotation = m_play.ChooseRotationEntry;
    }
    // "D:\Rot\a.rpl" opens with folder "D:\Rot\" and name "a.rpl". A name with no separator, or
    // with its only one in front, is passed whole.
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
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '/';
    m_strFileName = folder + choice.strName;
    // The word UNASSIGNED is for the dialog only. The line stores the rotation's name in its
    // place, which IsUnassigned recognises, so m_strFileName must be set before this.
    if (m_nType == kTypeScheduleRotation)
        m_strAssignedFile = choice.strSecondField == kUnassigned ? m_strFileName : choice.strSecondField;
    // The length, the end time and the check ticks belong to the former choice and would otherwise
    // describe the wrong file.
    m_nLength = 0;
    m_n64CachedEndTime = 0;
    m_n64LastRefresh = 0;
    m_n64HeaderCheckTick = 0;
    return 1;
}

// --- Resolving -------------------------------------------------------------------------------

std::string CCommandPlayWaveRotation::LookupName() const
{
    // The rotation's path stands as it is: no date macros.
    if (m_nType == kTypeScheduleRotation && !m_strAssignedFile.empty())
        return m_strAssignedFile;
    return m_strFileName;
}

void CCommandPlayWaveRotation::ResolveFile(int nLine, const CTime& playDate, bool bUsePlayAge, bool bMoveMarker)
{
    // Nothing is resolved here, yet m_bFileFound is set, since GetParameters would otherwise show
    // the line as MISSING.
    if (m_nType == kTypeScheduleRotation && !bUsePlayAge && IsUnassigned())
    {
        // An unassigned line shows its rotation until air time picks the cut.
        m_bResolvedForAir = false;
        ClearResolution();
        m_bFileFound = true;
        return;
    }
    // AfterResolve reads this flag and clears it, so one air pick cannot mark a later lookup.
    m_bResolvedForAir = bMoveMarker;
    CCommandPlayWave::ResolveFile(nLine, playDate, bUsePlayAge, bMoveMarker);
}

std::string CCommandPlayWaveRotation::UnresolvedName() const
{
    // A missing assigned cut stays assigned: the line reports it missing rather than forget it.
    if (m_nType == kTypeScheduleRotation && !IsUnassigned())
        return m_strAssignedFile;
    return m_strFileName;
}

void CCommandPlayWaveRotation::AfterResolve()
{
    const bool bAirPick = m_bResolvedForAir;
    m_bResolvedForAir = false;
    // A type 41 line follows each resolution. A type 71 line takes the cut only from an air pick
    // that found a header, so a failed pick leaves its assignment alone.
    if (m_nType != kTypeScheduleRotation)
        m_strAssignedFile = m_strResolvedFile;
    // An unassigned line keeps the cut that air time picked; a look before that only peeks.
    else if (bAirPick && m_pHeader)
        m_strAssignedFile = m_strResolvedFile;
    else if (m_strAssignedFile.empty())
        m_strAssignedFile = m_strFileName;
}

CCommandPlayWave::STEP_RESULT CCommandPlayWaveRotation::ReportStarted(int nLine, int nDevice)
{
    Trace(nLine, fmt::sprintf("Started playing %s on Device: %d %s", m_strResolvedFile, nDevice,
                              OutputDeviceName(nDevice)));
    return kStepGoOn;
}

// --- Columns ---------------------------------------------------------------------------------

void CCommandPlayWaveRotation::EnsureHeader(int nLine)
{
    // A running line gets its header from Watch, so a redraw must not start another lookup.
    if (!m_bDone)
        return;
    if (!m_strFileName.empty())
        LookForFileHeader(nullptr, nullptr, nLine, false, false, true);
    else
    {
        m_pHeader.reset();
        m_bFileFound = false;
        m_bNotValidForDate = false;
    }
}

void CCommandPlayWaveRotation::GetParameters(std::string& text, int nLine)
{
    // Must come first: the two flags tested below are results of this lookup.
    EnsureHeader(nLine);
    std::string rotation = m_strFileName;
    std::string assigned = m_strAssignedFile;
    if (PlaySettings().bHideAudioPathsExtensions)
    {
        rotation = HidePathAndExtension(rotation);
        assigned = HidePathAndExtension(assigned);
    }
    if (m_bNotValidForDate)
        text = fmt::sprintf("%s %s IS NOT VALID FOR THIS DATE/TIME. !!!", rotation, assigned);
    else if (!m_bFileFound)
        text = fmt::sprintf("%s MISSING !!!", rotation);
    else
    {
        // The names are compared after any path and extension are hidden, so an unassigned line
        // shows its rotation once and not twice.
        text = rotation == assigned ? rotation : fmt::sprintf("%s %s", rotation, assigned);
        AppendHeaderInfo(text);
    }
}

void CCommandPlayWaveRotation::ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix)
{
    // Case is ignored: with "D:\Cuts\" replaced by "E:\New\", "d:\cuts\x.wav" becomes
    // "E:\New\x.wav".
    if (m_strAssignedFile.size() >= oldPrefix.size() &&
        ::strncasecmp(m_strAssignedFile.c_str(), oldPrefix.c_str(), oldPrefix.size()) == 0)
        m_strAssignedFile = newPrefix + m_strAssignedFile.substr(oldPrefix.size());
}

void CCommandPlayWaveRotation::Refresh(int nLine)
{
    m_n64LastRefresh = 0;
    m_n64HeaderCheckTick = 0;
    // A schedule line whose assigned name is the rotation itself has no cut to look up.
    if (m_nType != kTypeScheduleRotation || m_strAssignedFile != m_strFileName)
    {
        LookForFileHeader(nullptr, nullptr, nLine, true, false, true);
        if (m_play.pHeaderCache && !m_strAssignedFile.empty())
            m_play.pHeaderCache->InvalidateFile(m_strAssignedFile);
    }
    // Done last, because the cache entry above is found by this name. An idle type 41 line then no
    // longer shows its previous cut.
    if (m_bDone && m_nType != kTypeScheduleRotation)
        m_strAssignedFile.clear();
}

int64_t CCommandPlayWaveRotation::GetStartTime(int nLine)
{
    // Names CPlaylistCommand explicitly, which passes over any version in CCommandPlayWave.
    return CPlaylistCommand::GetStartTime(nLine);
}

bool CCommandPlayWaveRotation::SetFileName(const std::string& path)
{
    // An unassigned line stays unassigned under its new rotation.
    const bool bUnassigned = m_nType == kTypeScheduleRotation && !m_strAssignedFile.empty() && IsUnassigned();
    m_strFileName = path;
    if (bUnassigned)
        m_strAssignedFile = path;
    return true;
}
