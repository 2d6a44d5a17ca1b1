/*
 * Plays audio by a short stored name, and rotations likewise, on top of CCommandPlayWave. The
 * editors store a name without extension, which the records carry and which ResolveFile turns into
 * a file when the line is looked up. If a rotation of that name yields nothing, the wave of the
 * same name is tried. The column texts call EnsureHeader first and then read the flags for found
 * and valid. A confirmed edit zeroes the cached length and times and remembers the name for new
 * lines of its own type.
 */
#include "commands/CCommandPlayName.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "audio/CPlayEngine.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CCommandChangePath.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

#include <algorithm>
#include <strings.h>

namespace
{

constexpr const char* kShortNamesNote = "Only 8.3 file names are allowed with this command. Longer file names are NOT shown.";
// The chooser lists 8.3 names only.
constexpr int kLongestShortName = 12;

// Drops the last extension alone: "a.b.wav" gives "a.b". A name without a dot comes back
// unchanged.
std::string BeforeLastDot(std::string name)
{
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

CCommandPlayName::CCommandPlayName(const PLAY_COMMAND_SERVICES& play) : CCommandPlayWave(play)
{
    m_style = CartLineStyle();
    m_style.bEndTimeUsesPlayAge = true;
    // Inside this constructor the call reaches this class's LastName(), even while a
    // CCommandPlayRotation is being built.
    m_strFileName = LastName();
}

std::string& CCommandPlayName::LastName()
{
    static std::string name;
    return name;
}

// One look-up, after the cached metadata is marked for re-reading, so that with play age on a
// rotation list is not read twice per line; a running line keeps its file.
void CCommandPlayName::Refresh(int nLine)
{
    m_n64LastRefresh = 0;
    m_n64HeaderCheckTick = 0;
    // The cache is optional; without one the look-up below still runs.
    if (m_play.pHeaderCache)
    {
        if (!m_strResolvedFile.empty())
            m_play.pHeaderCache->InvalidateFile(m_strResolvedFile);
        if (RefreshesName() && !m_strFileName.empty())
            m_play.pHeaderCache->InvalidateFile(m_strFileName);
    }
    LookForFileHeader(nullptr, nullptr, nLine, true, false, true);
}

int CCommandPlayName::GetType() const
{
    return kTypePlayName;
}

void CCommandPlayName::GetName(std::string& text) const
{
    text = "Play By Name/Code";
}

int64_t CCommandPlayName::GetStartTime(int nLine)
{
    // Goes past CCommandPlayWave, the direct base, to the general playlist version.
    return CPlaylistCommand::GetStartTime(nLine);
}

// --- Records ---------------------------------------------------------------------------------

int CCommandPlayName::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // The buffer is zeroed and a terminator is set behind the longest possible name, so a name
    // that fills its field still ends there.
    char record[kOldRecordSize] = {};
    ReadBufferFixed(data, position, kOldRecordSize, record, kOldRecordSize);
    const int nAt = OldNameOffset();
    record[nAt + kNameLength] = '\0';
    m_strFileName = record + nAt;
    return 1;
}

int CCommandPlayName::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int nAt = ReserveOldRecord(buffer, position) + OldNameOffset();
    // A longer name is cut in the record while m_strFileName keeps its length; FitsOldRecord tells
    // beforehand whether that would happen.
    WriteBufferBytes(buffer, nAt, m_strFileName.data(), static_cast<int>(std::min(m_strFileName.size(), kNameLength)));
    return 1;
}

bool CCommandPlayName::FitsOldRecord() const
{
    return m_strFileName.size() <= kNameLength;
}

int CCommandPlayName::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    ReadTextTaggedRecord(data, position, end, kTagName, m_strFileName);
    return 1;
}

int CCommandPlayName::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    WriteTextTaggedRecord(buffer, position, kTagName, m_strFileName);
    return 1;
}

// --- Editor ----------------------------------------------------------------------------------

int CCommandPlayName::Edit(int*)
{
    if (!m_play.ChooseAudioFile)
        return 0;
    PLAY_FILE_CHOICE choice;
    choice.strPrompt = std::string("Please select the name/code to play:\n") + kShortNamesNote;
    choice.strSettingsName = "PlayNameDlg";
    choice.strExtensions = "wav|mp3";
    choice.bHideTextFiles = true;
    choice.bMacrosButton = false;
    // Eight characters, a dot and three more make the 12 allowed.
    choice.nMaxNameLength = kLongestShortName;
    choice.strFolder = LookupFolder(0);
    // The stored name has no extension, so one is added for the chooser.
    choice.strName = m_strFileName + ".wav";
    if (!m_play.ChooseAudioFile(choice))
        return 0;
    // The extension goes before the cut to kNameLength, so "SPOT12.mp3" is stored as "SPOT12" and
    // either file type can be chosen.
    m_strFileName = BeforeLastDot(choice.strName).substr(0, kNameLength);
    // These values belong to the previous file and would otherwise be kept for the new name.
    m_nLength = 0;
    m_n64CachedEndTime = 0;
    m_n64LastRefresh = 0;
    m_n64HeaderCheckTick = 0;
    LastName() = m_strFileName;
    return 1;
}

// --- Resolving -------------------------------------------------------------------------------

void CCommandPlayName::ResolveFile(int nLine, const CTime& playDate, bool bUsePlayAge, bool bMoveMarker)
{
    // Only this first attempt passes bMoveMarker on. The retries below pass false, so resolving
    // one line cannot move the marker twice.
    CCommandPlayWave::ResolveFile(nLine, playDate, bUsePlayAge, bMoveMarker);
    // The engine stops at a rotation list of the name even when none of its cuts is valid; the
    // cart's own wave of that name plays then.
    if (m_bFileFound || !m_bThroughRotation || m_strFileName.find('.') != std::string::npos)
        return;
    // For the name "NEWS" this tries "NEWS.wav". A name that already holds a dot has returned
    // above.
    ResolveNamed(nLine, m_strFileName + ".wav", playDate, bUsePlayAge, false);
    // The attempt above has overwritten the result, so the rotation is resolved a second time to
    // bring its answer back.
    if (!m_bFileFound)
    {
        // Neither: what the rotation said stands.
        CCommandPlayWave::ResolveFile(nLine, playDate, bUsePlayAge, false);
    }
}

// --- Run -------------------------------------------------------------------------------------

CCommandPlayWave::STEP_RESULT CCommandPlayName::ReportStarted(int nLine, int nDevice)
{
    // The engine is dereferenced without a test, so the caller must have one before it reports a
    // start.
    CPlayEngine& engine = *Engine();
    tagPLAY_FILE* pFile = engine.FindChannel(m_nPlayId);
    // An engine that does not know m_nPlayId is not playing the file. The failure is reported and
    // kStepDone ends the step instead of going on.
    if (!pFile)
    {
        ReportNowPlaying("P", "ERROR-PLAY FAILURE");
        m_strFailure = "PLAY FAILURE !!!";
        ReportNotPlayed(nLine, fmt::sprintf("Failed to start playing %s on Device: %d %s", m_strResolvedFile, nDevice,
                                            OutputDeviceName(nDevice)));
        m_nStartOffset = 0;
        return kStepDone;
    }
    // A negative slot means no device; the trace then says "Unknown device" and the line still
    // goes on.
    tagPLAY_DEVICE* pDevice = pFile->nDeviceSlot >= 0 ? engine.GetAudioObject(pFile->nDeviceSlot) : nullptr;
    // Devices count from 0 inside and from 1 in the text, so device 0 is shown as 1.
    const std::string device = pDevice && pDevice->pAudio ? fmt::sprintf("%d %s", pDevice->pAudio->GetDevice() + 1,
                                                                         pDevice->pAudio->GetDeviceName())
                                                          : std::string("Unknown device");
    Trace(nLine, fmt::sprintf("Started playing %s on Device: %s", m_strResolvedFile, device));
    return kStepGoOn;
}

// --- Columns ---------------------------------------------------------------------------------

void CCommandPlayName::GetParameters(std::string& text, int nLine)
{
    // Must come first, since the file name and the flags tested below depend on the look-up.
    EnsureHeader(nLine);
    // An empty name is replaced by one space, so the calls below do not get empty text.
    std::string name = m_strFileName.empty() ? " " : m_strFileName;
    std::string resolved = m_strResolvedFile.empty() ? " " : m_strResolvedFile;
    if (PlaySettings().bHideAudioPathsExtensions)
    {
        name = HidePathAndExtension(name);
        resolved = HidePathAndExtension(resolved);
    }
    // Tested before the found flag, so a file outside its dates is not reported as missing.
    if (m_bNotValidForDate)
        text = fmt::sprintf("%s IS NOT VALID FOR THIS DATE/TIME. !!!", name);
    else if (!m_bFileFound)
        text = fmt::sprintf("%s MISSING !!!", name);
    else
    {
        // One extension is dropped when only one of the two has one.
        std::string a = name;
        std::string b = resolved;
        // A dot in first place does not count as the start of an extension.
        const bool bNameDot = a.find_last_of('.') != std::string::npos && a.find_last_of('.') > 0;
        const bool bResolvedDot = b.find_last_of('.') != std::string::npos && b.find_last_of('.') > 0;
        if (bNameDot && !bResolvedDot)
            a = BeforeLastDot(a);
        else if (bResolvedDot && !bNameDot)
            b = BeforeLastDot(b);
        // For "SPOT12" and "spot12.wav" the extension is dropped from the second and case is
        // ignored, so the name appears once. When they differ, the text shows the two as they were
        // before this trimming.
        const bool bSame = a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
        text = bSame ? name : fmt::sprintf("%s %s", name, resolved);
        AppendHeaderInfo(text);
    }
}

// --- Play Rotation ---------------------------------------------------------------------------

CCommandPlayRotation::CCommandPlayRotation(const PLAY_COMMAND_SERVICES& play) : CCommandPlayName(play)
{
    // Replaces the name the base constructor took from Play By Name/Code with the last rotation.
    m_strFileName = LastName();
}

std::string& CCommandPlayRotation::LastName()
{
    // A separate static, so the two commands remember their names apart.
    static std::string name;
    return name;
}

int CCommandPlayRotation::GetType() const
{
    return kTypePlayRotation;
}

void CCommandPlayRotation::GetName(std::string& text) const
{
    text = "Play Rotation";
}

int CCommandPlayRotation::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    // The open playlist holds what the file holds.
    if (m_strFileName.size() > kNameLength)
        m_strFileName.resize(kNameLength);
    // The member has been shortened by now, so the base has nothing left to cut.
    return CCommandPlayName::WriteOldRecord(buffer, position);
}

std::string CCommandPlayRotation::LookupFolder(int nLine) const
{
    if (nLine > 0 && m_pPlaylist)
        if (const auto* pChangePath = dynamic_cast<const CCommandChangePath*>(PreviousLine(nLine)))
            return pChangePath->GetPath();
    return CCommandPlayName::LookupFolder(nLine);
}

int CCommandPlayRotation::Edit(int*)
{
    if (!m_play.ChooseAudioFile)
        return 0;
    PLAY_FILE_CHOICE choice;
    choice.strPrompt = std::string("Please select the rotation to play:\n") + kShortNamesNote;
    choice.strSettingsName = "PlayRotationDlg";
    choice.strExtensions = "rpl|rot";
    choice.bHideTextFiles = true;
    choice.bMacrosButton = false;
    choice.nMaxNameLength = kLongestShortName;
    // Names the base version outright, so the chooser does not open on the folder of a Change Path
    // line.
    choice.strFolder = CCommandPlayName::LookupFolder(0);
    choice.strName = m_strFileName;
    if (!m_play.ChooseAudioFile(choice))
        return 0;
    // "MORNING1.rpl" has exactly 12 characters and loses its extension here, before the cut to
    // kNameLength.
    m_strFileName = BeforeLastDot(choice.strName.substr(0, kLongestShortName)).substr(0, kNameLength);
    // As in the base editor, the cached values of the former choice are dropped.
    m_nLength = 0;
    m_n64CachedEndTime = 0;
    m_n64LastRefresh = 0;
    m_n64HeaderCheckTick = 0;
    LastName() = m_strFileName;
    return 1;
}

CCommandPlayWave::STEP_RESULT CCommandPlayRotation::ReportStarted(int nLine, int nDevice)
{
    // Unlike the base, this does not ask the engine for the play; it reports the device it was
    // given and goes on.
    Trace(nLine, fmt::sprintf("Started playing %s on Device: %d %s", m_strResolvedFile, nDevice,
                              OutputDeviceName(nDevice)));
    return kStepGoOn;
}

void CCommandPlayRotation::GetParameters(std::string& text, int nLine)
{
    EnsureHeader(nLine);
    std::string name = m_strFileName;
    std::string resolved = m_strResolvedFile;
    if (PlaySettings().bHideAudioPathsExtensions)
    {
        // Empty text stays empty here, where the base puts in a space.
        if (!name.empty())
            name = HidePathAndExtension(name);
        if (!resolved.empty())
            resolved = HidePathAndExtension(resolved);
    }
    if (m_bNotValidForDate)
        text = fmt::sprintf("%s IS NOT VALID FOR THIS DATE/TIME. !!!", name);
    else if (!m_bFileFound)
        text = fmt::sprintf("%s MISSING !!!", name);
    else if (!PlaySettings().bMulticolumnAudioInfo && m_pHeader)
    {
        // An exact comparison, so a difference in case or extension shows both names. The header
        // details follow just when a header is loaded and the multicolumn display is off.
        text = name == resolved ? resolved : fmt::sprintf("%s %s", name, resolved);
        AppendHeaderInfo(text);
    }
    else
        text = name == resolved ? name : fmt::sprintf("%s %s", name, resolved);
}
