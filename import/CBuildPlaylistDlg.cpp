/*
 * Builds a deck's playlist from a text log, a slice at a time, so that the caller's timer keeps
 * running. SetDeck binds the playlist and its settings; each Step then runs StartBuild once and
 * ProcessLogLine once per log line until its time is used up. A line is tried as a break, then as
 * a macro, and otherwise handled as a file, which is placed, scheduled although missing, or turned
 * into a comment. Comments and labels go in at m_nOutput, which moves on after each, and a full
 * playlist ends the build early.
 */
#include "import/CBuildPlaylistDlg.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "core/TimeConversions.h"
#include "import/ImportLogSettings.h"
#include "import/ImportReportFiles.h"
#include "platform/CFile.h"

#include <fmt/printf.h>

#include <cstdlib>
#include <string_view>

namespace
{
constexpr const char* kNotUsed = "NOT USED";

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ImportLower(a) == ImportLower(b);
}

// The integer the text begins with, after blanks; 0 when it is not a number.
int IntegerOf(const std::string& text)
{
    // Leading zeros do not make the number octal: "08" gives 8.
    return std::atoi(text.c_str());
}
} // namespace

// Shared by all instances: a Step called from inside a hook, for this deck or another, returns
// false at once and cannot disturb the running build.
bool CBuildPlaylistDlg::s_bInsideStep = false;

CBuildPlaylistDlg::CBuildPlaylistDlg(const AUTOMATION_SERVICES& services, BUILD_PLAYLIST_HOOKS hooks)
    : m_services(services), m_hooks(std::move(hooks))
{
}

CBuildPlaylistDlg::~CBuildPlaylistDlg() = default;

void CBuildPlaylistDlg::SetDeck(CMallowbyView& deck)
{
    // Deck index 0 is deck number 1, which uses the settings section "PlaylistBuilderDeck1".
    SetDeck(deck.Playlist(), deck.GetDeckIndex() + 1);
}

// Keeps a pointer to the playlist, which must therefore outlive its use here. Binding again
// reloads the settings and puts the state back to the start, so the next Step begins a new build.
void CBuildPlaylistDlg::SetDeck(CPlaylist& playlist, int nDeckNumber)
{
    m_pPlaylist = &playlist;
    m_nDeckNumber = nDeckNumber;
    m_strStatus = fmt::sprintf("Build Playlist status for Deck %d", nDeckNumber);
    m_strSection = fmt::sprintf("PlaylistBuilderDeck%d", nDeckNumber);
    m_settings = BUILD_PLAYLIST_SETTINGS();
    if (m_services.pSettings)
        m_settings.Load(*m_services.pSettings, m_strSection);
    ReadChannels();
    m_nState = kStateStart;
}

void CBuildPlaylistDlg::ReadChannels()
{
    // An override replaces the channels from the settings entirely; the two lists are not merged.
    m_channels = SplitBuilderChannels(m_strChannelOverride.empty() ? m_settings.strChannels : m_strChannelOverride);
}

// Returns true once the build is finished, whether it succeeded, was cancelled or could not open
// the log. The caller should then stop: a further call skips the loop but writes the result log
// again.
bool CBuildPlaylistDlg::Step(uint64_t nowMs)
{
    if (s_bInsideStep)
        return false;
    s_bInsideStep = true;
    // At least one unit a tick, so a tick that starts late still moves the build on.
    while (m_nState < kStateFinished)
    {
        if (m_nState == kStateStart)
            StartBuild();
        else
            ProcessLogLine();
        // The budget counts from the caller's nowMs, not from entry, so nowMs has to come from the
        // same clock as GetTick.
        if (m_services.GetTick() - nowMs >= kTickBudgetMs)
            break;
    }
    const bool bClose = m_nState >= kStateFinished;
    if (bClose)
        WriteResultLog();
    s_bInsideStep = false;
    return bClose;
}

std::string CBuildPlaylistDlg::DefaultAudioFolder() const
{
    return m_services.pRotationEngine ? AppendBackslash(m_services.pRotationEngine->m_settings.strDefaultPlayPath)
                                      : std::string();
}

bool CBuildPlaylistDlg::IsVideoMode() const
{
    // Without the callback the build runs in audio mode.
    return m_services.IsVideoMode && m_services.IsVideoMode();
}

// --- Start ---------------------------------------------------------------------------------------

void CBuildPlaylistDlg::StartBuild()
{
    m_bLogOpen = false;
    m_strLine.clear();
    m_nOffsetHours = m_nOffsetMinutes = m_nOffsetSeconds = 0;
    m_bPlaylistFull = false;
    // A channel filter given after the deck was bound counts too.
    ReadChannels();
    // Run settings are read afresh for each build, whereas m_settings stays as SetDeck loaded it.
    m_run = BUILD_PLAYLIST_RUN_SETTINGS();
    if (m_services.pSettings)
        m_run.Load(*m_services.pSettings, m_strSection);
    else
        m_run.videoExtensions = SplitVideoExtensions("");
    // A path that is already set skips the file dialog. Without a playlist, or when no log is
    // chosen, the state goes straight to finished and Step reports the end.
    if (!m_pPlaylist || (m_strLogPath.empty() && !ChooseLog()))
    {
        m_nState = kStateFinished;
        return;
    }
    // Year 0 stands for a date not given yet.
    if (m_nYear == 0)
        AskDate();
    int nYear = m_nYear, nMonth = m_nMonth, nDay = m_nDay;
    ClampDateTimeFields(&nYear, &nMonth, &nDay, nullptr, nullptr, nullptr);
    m_buildDate = CTime(nYear, nMonth, nDay, 0, 0, 0);
    // Stored before the log is opened, so the next file dialog starts from this path even if
    // opening fails.
    if (m_services.pSettings)
        m_services.pSettings->PutString(m_strSection, "InputLogPath", m_strLogPath);
    if (!m_log.Open(m_strLogPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
    {
        if (m_hooks.ShowMessage)
            m_hooks.ShowMessage("Can't open the selected Import file.", "File Open Error");
        m_nState = kStateFinished;
        return;
    }
    m_bLogOpen = true;
    m_nLogLines = 0;
    // Cleared only now that the log is open, so a cancelled choice or a failed open leaves the
    // deck's playlist as it was.
    m_pPlaylist->Clear();
    // Month, day and year: 5 March 2024 gives "03052024".
    m_pPlaylist->m_strName = fmt::sprintf("%02d%02d%04d", m_nMonth, m_nDay, m_nYear);
    m_nOutput = 0;
    m_nState = kStateBuilding;
    ReadSearchFolders();
    if (m_settings.bIncludeStartMacro)
        InsertMacro(m_settings.strMacroPrefix + "Start", "");
}

bool CBuildPlaylistDlg::ChooseLog()
{
    const std::string last =
        m_services.pSettings ? m_services.pSettings->GetString(m_strSection, "InputLogPath", kFirstLogPattern, false)
                             : std::string(kFirstLogPattern);
    return ChooseImportLogFile(m_hooks.ChooseLogFile, "Input Log Filename", last, m_strLogPath);
}

void CBuildPlaylistDlg::AskDate()
{
    // Tomorrow is the proposal, 86400 seconds being one day; without the AskDate hook it is used
    // unasked.
    const CTime tomorrow = m_services.GetNow() + 86400;
    m_nYear = tomorrow.GetYear();
    m_nMonth = tomorrow.GetMonth();
    m_nDay = tomorrow.GetDay();
    if (m_hooks.AskDate)
        m_hooks.AskDate(m_nYear, m_nMonth, m_nDay, "Please enter the date\nthat the playlist is going to run.\n",
                        "Make sure this date matches the date\nfor when this playlist will be RUN !!!\nIf not, "
                        "change the date accordingly.\n");
}

void CBuildPlaylistDlg::ReadSearchFolders()
{
    // The index starts empty for each build, so folder names gathered for an earlier one are not
    // carried over. The default audio folder goes in first, then the custom folders in the order
    // the hook gives them.
    m_folderNames = CFolderNameIndex();
    m_searchFolders.clear();
    m_searchFolders.push_back(DefaultAudioFolder());
    if (m_hooks.CustomFolders)
        for (const std::string& folder : m_hooks.CustomFolders())
            m_searchFolders.push_back(AppendBackslash(folder));
}

// --- One log line --------------------------------------------------------------------------------

void CBuildPlaylistDlg::FinishLog()
{
    // Also reached with the log still open when the playlist filled up; no end macro is tried
    // then, as there is no room for it.
    if (m_bLogOpen)
        m_log.Close();
    m_bLogOpen = false;
    if (m_settings.bIncludeEndMacro && !m_bPlaylistFull)
        InsertMacro(m_settings.strMacroPrefix + "End", m_strBreakText);
    m_nState = kStateFinished;
}

void CBuildPlaylistDlg::ProcessLogLine()
{
    // A playlist filled by the previous line is noticed here, before another line is read.
    if (m_bPlaylistFull || !m_bLogOpen || !m_log.ReadString(m_strLine))
    {
        FinishLog();
        return;
    }
    if (!m_strLine.empty() && m_strLine.back() == '\r')
        m_strLine.pop_back();
    ++m_nLogLines;
    // The break test reads fixed columns, and substr throws when its start lies beyond the end of
    // the string. The padding makes short lines read as blanks there, so kLinePadding must be at
    // least 129.
    m_strLine.append(kLinePadding, ' ');
    std::string macro;
    if (IsBreakLine(m_strLine, macro))
    {
        // An empty macro means that the break was only a label, which IsBreakLine has already
        // inserted.
        if (!macro.empty())
            InsertMacro(macro, m_strBreakText);
        return;
    }
    if (IsMacroLine(m_strLine, macro))
    {
        InsertMacro(macro, m_strBreakText);
        return;
    }
    // macro is empty here unless IsMacroLine recognised the name but refused the channel.
    ProcessFileLine(m_strLine, macro);
}

// An "ef" line or a line with the break indicator: a Label and/or the break macro (macro set).
bool CBuildPlaylistDlg::IsBreakLine(const std::string& line, std::string& macro)
{
    if (m_settings.bEnableEFBreaks && SameIgnoringCase(line.substr(129, 2), "ef"))
    {
        // Fewer than eight characters in this field mean that the line carries no time, so it only
        // gives a label. Its text stays in m_strBreakText and goes along with every later macro
        // until another label replaces it.
        if (ImportTrim(line.substr(70, 8)).size() < 8)
        {
            m_strBreakText = ImportTrim(line.substr(14, 24));
            InsertLabel(m_strBreakText);
            return true;
        }
        macro = m_settings.strMacroPrefix + "EF";
        m_nOffsetHours = IntegerOf(line.substr(69, 2));
        m_nOffsetMinutes = IntegerOf(line.substr(72, 2));
        m_nOffsetSeconds = IntegerOf(line.substr(75, 2));
        return true;
    }
    const BUILD_PLAYLIST_SETTINGS& s = m_settings;
    if (!s.bEnableManualBreakOffsets ||
        !SameIgnoringCase(ImportField(line, s.nBreakIndicatorOffset, s.nBreakIndicatorLength), s.strBreakIndicator))
        return false;
    // The label goes in here and the caller inserts the macro afterwards, so the label stands
    // directly before its macro.
    if (s.bBreakAddLabel)
    {
        m_strBreakText = ImportTrim(ImportField(line, s.nBreakDescriptionOffset, s.nBreakDescriptionLength));
        InsertLabel(m_strBreakText);
    }
    macro = s.strMacroPrefix + "EF";
    m_nOffsetHours = IntegerOf(ImportField(line, s.nBreakHourOffset, s.nBreakHourLength));
    m_nOffsetMinutes = IntegerOf(ImportField(line, s.nBreakMinuteOffset, s.nBreakMinuteLength));
    m_nOffsetSeconds = IntegerOf(ImportField(line, s.nBreakSecondOffset, s.nBreakSecondLength));
    return true;
}

// A line whose file name starts with the macro prefix; macro is its name even when the line's
// channel is not this deck's (the Comment of a missing file then carries it).
bool CBuildPlaylistDlg::IsMacroLine(const std::string& line, std::string& macro) const
{
    const std::string& prefix = m_settings.strMacroPrefix;
    // An empty prefix would match the start of any name, so it switches macro lines off.
    if (prefix.empty() ||
        !SameIgnoringCase(ImportField(line, m_settings.nFilenameOffset, static_cast<int>(prefix.size())), prefix))
        return false;
    macro = ImportTrim(ImportField(line, m_settings.nFilenameOffset, m_settings.nFilenameLength));
    return IsChannelTaken(line);
}

// TV mode with a channel field: whether the line's channel is one of this deck's.
bool CBuildPlaylistDlg::IsChannelTaken(const std::string& line) const
{
    // Any one of these turns the filter off and accepts every line: audio mode, no channel field,
    // no channels, or "NOT USED" as the first channel.
    if (!IsVideoMode() || m_settings.nChannelLength <= 0 || m_channels.empty() || m_channels.front() == kNotUsed)
        return true;
    const std::string channel = ImportTrim(ImportField(line, m_settings.nChannelOffset, m_settings.nChannelLength));
    for (const std::string& name : m_channels)
        if (SameIgnoringCase(name, channel))
            return true;
    return false;
}

void CBuildPlaylistDlg::ProcessFileLine(const std::string& line, const std::string& macro)
{
    int nSegment = 0;
    std::string name = ImportField(line, m_settings.nFilenameOffset, m_settings.nFilenameLength);
    // Replaced before the name is used in a file search, where * and ? could act as wildcards:
    // "AB*12" becomes "AB_12".
    for (char& c : name)
        if (std::string_view(",'\"*?|;").find(c) != std::string_view::npos)
            c = '_';
    name = ImportTrim(name);
    const bool bVideo = IsVideoMode();
    const std::string& segmentPrefix = m_run.strSegmentPrefix;
    if (bVideo && !segmentPrefix.empty() && ImportStartsWith(name, segmentPrefix))
    {
        // Behind the prefix come five characters of name and then up to two digits of segment.
        // With the prefix "SP", "SP1234503" gives the name "12345" and segment 3; the digits are
        // read before name is cut.
        const size_t n = segmentPrefix.size();
        if (name.size() > n + 5 && name[n + 5] >= '0' && name[n + 5] <= '9')
            nSegment = IntegerOf(name.substr(n + 5, 2));
        name = name.substr(n, 5);
    }
    // A configured segment field overrides the number taken from the name, even when it is blank
    // and reads as 0.
    if (bVideo && m_settings.nSegmentLength > 0)
        nSegment = IntegerOf(ImportField(line, m_settings.nSegmentOffset, m_settings.nSegmentLength));
    // An empty name keeps another channel's line from being searched for or listed as missing; at
    // most it becomes a comment.
    if (!IsChannelTaken(line))
        name.clear();

    std::string folder, path;
    const bool bFound = !name.empty() && (bVideo ? FindVideoFile(name, folder, path) : ResolveAudioFile(name, folder, path));
    // ScheduleMissing also records the name in a list, so it must run only for files that were not
    // found; the short-circuit sees to that.
    if (!name.empty() && (bFound || ScheduleMissing(name)))
    {
        PlaceFile(line, name, nSegment, bFound, path);
        return;
    }
    if (m_run.bTreatMissingAsComments)
        InsertComment(CompressSpaces(macro + line));
}

bool CBuildPlaylistDlg::ScheduleMissing(const std::string& name)
{
    // Forced prefixes win even when scheduling of missing files is off, and such names enter
    // neither list.
    for (const std::string& prefix : m_run.forcedPrefixes)
        if (ImportStartsWith(name, prefix))
            return true;
    if (!m_run.bScheduleMissing)
        return false;
    // With neither restriction set, every missing file is scheduled; with both, meeting either one
    // is enough.
    bool bScheduled = !m_run.bScheduleRange && !m_run.bSchedulePrefix;
    if (!bScheduled && m_run.bScheduleRange)
    {
        const int nValue = IntegerOf(name);
        // Both limits are exclusive: with 100 and 200, the names 101 to 199 pass. A name that does
        // not begin with a number counts as 0.
        bScheduled = nValue > m_run.nScheduleMin && nValue < m_run.nScheduleMax;
    }
    if (!bScheduled && m_run.bSchedulePrefix)
        bScheduled = ImportStartsWith(name, m_run.strSchedulePrefix);
    AddUniqueName(bScheduled ? m_scheduled : m_notScheduled, name);
    return bScheduled;
}

void CBuildPlaylistDlg::AddUniqueName(std::vector<std::string>& list, const std::string& name)
{
    // Names differing only in letter case count as one, and the first spelling is kept.
    for (const std::string& entry : list)
        if (SameIgnoringCase(entry, name))
            return;
    list.push_back(name);
}

std::string CBuildPlaylistDlg::CompressSpaces(const std::string& text)
{
    std::string result;
    for (size_t n = 0; n < text.size();)
    {
        // A single space stays, while a run of two or more becomes an arrow: "A B   C" gives "A
        // B->C".
        if (text[n] == ' ' && n + 1 < text.size() && text[n + 1] == ' ')
        {
            result += "->";
            while (n < text.size() && text[n] == ' ')
                ++n;
            continue;
        }
        result += text[n++];
    }
    return ImportTrim(result);
}

// --- Lines put in --------------------------------------------------------------------------------

// Every line goes in at the output position, which then moves on; a playlist that takes no
// more lines ends the build, and the user is told once that the rest of the log was left out.
bool CBuildPlaylistDlg::InsertAtOutput(int nType)
{
    // This early return is what keeps the message from appearing again for later insertions.
    if (m_bPlaylistFull)
        return false;
    if (m_pPlaylist->InsertLine(m_nOutput, nType, false, true))
        return true;
    m_bPlaylistFull = true;
    if (m_hooks.ShowMessage)
        m_hooks.ShowMessage(kImportPlaylistFullText, kImportPlaylistFullCaption);
    return false;
}

void CBuildPlaylistDlg::InsertComment(const std::string& text)
{
    if (!InsertAtOutput(kTypeComment))
        return;
    // The new line sits at m_nOutput until the increment below, so it must be filled in first. The
    // position moves on even if the cast fails, because the line is already in the playlist.
    if (auto* pComment = dynamic_cast<CCommandComment*>(m_pPlaylist->GetLine(m_nOutput)))
        pComment->m_strText = text;
    ++m_nOutput;
}

void CBuildPlaylistDlg::InsertLabel(const std::string& name)
{
    if (!InsertAtOutput(kTypeLabel))
        return;
    if (auto* pLabel = dynamic_cast<CCommandLabel*>(m_pPlaylist->GetLine(m_nOutput)))
        pLabel->m_strName = name;
    // Moving on only after a successful insertion keeps m_nOutput just behind the last line put
    // in.
    ++m_nOutput;
}
