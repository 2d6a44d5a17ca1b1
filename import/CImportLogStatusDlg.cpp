// The import's phases: Init (the log, the run date and settings, the count), Process (break by
// break) and the timer step that drives them. Records and cart lookups are in
// ImportLogRecords.cpp, the report in ImportLogReport.cpp.
#include "import/CImportLogStatusDlg.h"

#include "audio/CAudioFileHeader.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CScheduledSlotCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CCommandPlayWave.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "core/TimeConversions.h"
#include "import/ImportReportFiles.h"
#include "platform/CFile.h"
#include "platform/LocalTimeMemo.h"

#include <fmt/printf.h>

#include <cstdlib>

// Shared by all instances: a Step called while another one runs, for example out of a message
// shown by that step, returns at once without doing work.
bool CImportLogStatusDlg::s_bInsideStep = false;

namespace
{
constexpr const char* kLogFilter = "Log Files (*.log, *.txt, *.asc, *.01, *.02, *.Sun, *.Mon, *.Tue, *.Wed, *.Thu, "
                                   "*.Fri, *.Sat)|*.log;*.txt;*.asc;*.01;*.02;*.Sun;*.Mon;*.Tue;*.Wed;*.Thu;*.Fri;"
                                   "*.Sat|All Files (*.*)|*.*||";
constexpr const char* kOpenErrorText = "Can't open the selected Import file.";
constexpr int64_t kImportEndTimeRefreshMs = 500000;
constexpr int64_t kNormalEndTimeRefreshMs = 5000;

// A break goes from FindNextBreak to FillByAirTime and AddPlay, or to FillByLength, then through
// AutoFill, perhaps AutoFill2, to CurrentEndTime and back to the search. DoneBreaks follows when
// the search finds no further break. The values also number the marks of the process timers, so a
// change of order shifts those too.
enum
{
    kStateStart,
    kStateFindNextBreak,
    kStateFillByAirTime,
    kStateAddPlay,
    kStateFillByLength,
    kStateAutoFill,
    kStateAutoFill2,
    kStateCurrentEndTime,
    kStateDoneBreaks,
};

// The line types that count as an earlier filling of a break. BeginBreak deletes the unbroken run
// of them after the break line, so a type added here will be removed there as well.
bool IsPlayToReplace(int nType)
{
    return nType == kTypePlayWave || nType == kTypePlayName || nType == kTypePlayRotation ||
           nType == kTypePlayWaveRotation || nType == kTypeScheduleRotation;
}

std::string FileTitle(const std::string& path)
{
    std::string title;
    CFTPFile::SplitPathParts(path, nullptr, &title, nullptr);
    return title;
}

// The file title a Play Wave or Play By Name/Code line plays, as its own lookup resolves it (date
// macros and codes turned into the file); empty for any other line.
std::string PlayedTitle(CPlaylistCommand& line, int nLine)
{
    if (line.GetType() != kTypePlayWave && line.GetType() != kTypePlayName)
        return std::string();
    std::string name;
    line.LookForFileHeader(nullptr, &name, nLine, false, false, true);
    return FileTitle(name);
}
} // namespace

CImportLogStatusDlg::CImportLogStatusDlg(const AUTOMATION_SERVICES& services, IMPORT_LOG_HOOKS hooks)
    : m_services(services), m_hooks(std::move(hooks))
{
    m_settings.strImportFolder = services.UserFolder ? services.UserFolder() + "FILES/" : std::string();
}

CImportLogStatusDlg::~CImportLogStatusDlg()
{
    // A window closed in the middle gives the decks their usual end-time refresh back.
    if (m_nPhase >= kPhaseProcess || m_bLogOpen)
        const_cast<AUTOMATION_SERVICES&>(m_services).nEndTimeRefreshMs = kNormalEndTimeRefreshMs;
}

void CImportLogStatusDlg::LoadSettings(CMallowbyView& deck, int nKind)
{
    LoadSettings(deck.Playlist(), nKind);
}

void CImportLogStatusDlg::LoadSettings(CPlaylist& playlist, int nKind)
{
    // The playlist and the settings are held by pointer and must outlive the import. Without
    // settings m_pIni is null, and Init then ends the run before a log is opened.
    m_pPlaylist = &playlist;
    m_pIni = m_services.pSettings;
    if (!m_pIni)
        return;
    const std::string userFiles = m_services.UserFolder ? m_services.UserFolder() + "FILES/" : std::string();
    LoadImportSettings(*m_pIni, nKind, playlist.m_strName, m_services.GetNow(), userFiles, m_settings);
}

bool CImportLogStatusDlg::Step(uint64_t nowMs)
{
    if (s_bInsideStep)
        return IsFinished();
    s_bInsideStep = true;
    m_stepLookups.clear();
    // A step converts dates by the thousand (each record's air time, each placed line's play date
    // and end time): they ask the time zone a few times a day instead of several times a date.
    const CLocalTimeMemo days;
    // The lines a step places are made at one moment: their ids read the clocks once.
    const CCommandIdMoment ids;
    // The budget in milliseconds is half the throttle setting: 80 gives 40 ms. It is compared with
    // GetAppTick, so nowMs has to come from the same clock. The check follows a piece of work, so
    // at least one piece runs and the last one may overrun the budget.
    const uint64_t budgetEnd = nowMs + static_cast<uint64_t>(m_settings.nThrottlePercent / 2);
    m_nStepTick = m_services.GetAppTick();
    do
    {
        switch (m_nPhase)
        {
        case kPhaseInit: Init(); break;
        case kPhaseProcess: Process(); break;
        case kPhaseReport: Report(); break;
        default: break;
        }
    } while (m_nPhase < kPhaseDone && (m_nStepTick = m_services.GetAppTick()) < budgetEnd);
    // Between steps the playlist holds every line placed so far.
    if (!FlushPlays())
        StopOnFullPlaylist(kStateAutoFill);
    if (IsFinished())
        const_cast<AUTOMATION_SERVICES&>(m_services).nEndTimeRefreshMs = kNormalEndTimeRefreshMs;
    s_bInsideStep = false;
    Timing("CImportLogStatusDlg::OnTimer Allowing timer to process.\n");
    return IsFinished();
}

void CImportLogStatusDlg::Message(const std::string& text, const std::string& caption)
{
    if (m_hooks.ShowMessage)
        m_hooks.ShowMessage(text, caption);
    else
        m_services.Message(text, caption);
}

void CImportLogStatusDlg::Timing(const std::string& text) const
{
    if (m_bTiming && m_hooks.TimingLog)
        m_hooks.TimingLog(text);
}

// --- Init ----------------------------------------------------------------------------------------

void CImportLogStatusDlg::Init()
{
    if (!m_pPlaylist || !m_pIni)
    {
        m_nPhase = kPhaseDone;
        return;
    }
    switch (m_nInitStep)
    {
    case 0: InitSetup(); break;
    case 1:
    {
        bool bDone = false;
        m_initTimers.Start();
        ListMusicFolder(&bDone);
        m_initTimers.Mark(0);
        if (bDone)
            m_nInitStep = 2;
        break;
    }
    default: InitCount(); break;
    }
}

// Puts the run's state back to its start, then settles the log's path, the run date, the settings
// and the prefix in that order and opens the log. Cancelling the file dialog or failing to open
// the log ends the run here, before the end-time refresh is raised.
void CImportLogStatusDlg::InitSetup()
{
    // The application's timing log keeps its own master switch.
    m_bTiming = m_pIni->GetBool("Timing Log", "Import Enable", false, true) && m_hooks.TimingLog;
    m_bScheduleOutOfDateCarts = m_pIni->GetBool("Automation", "bScheduleOutOfDateCarts", false, false);
    for (CTimers* pTimers : {&m_initTimers, &m_processTimers, &m_reportTimers, &m_findTimers})
    {
        pTimers->SetEnabled(m_bTiming);
        pTimers->ResetAll();
    }
    m_nFindCalls = 0;
    m_initTimers.Start();

    m_bLogOpen = false;
    for (auto* pList : {&m_missing, &m_invalidDates, &m_outOfRange, &m_breaks, &m_multiPath, &m_failedUpdates})
        pList->clear();
    m_nBreakHour = m_nBreakMinute = m_nBreakSecond = 0;
    m_record.nHour = m_record.nMinute = m_record.nSecond = 0;
    m_run = IMPORT_RUN_SETTINGS();
    // Schedule music reads its tolerance further down; the log kinds keep zero, so a break that is
    // off by one whole second or more is marked in the report.
    m_settings.nBreakTolerance = 0;
    m_nAutoNameCounter = 0;

    const bool bLogKind = m_settings.nKind != kImportScheduleMusic;
    const char* pszPathKey =
        m_settings.nKind == kImportTraffic ? "DefaultImportTrafficPath" : "DefaultImportMusicPath";
    if (bLogKind && m_strLogPath.empty())
    {
        const std::string last = m_pIni->GetString("Automation", pszPathKey, kFirstLogPattern, false);
        std::string folder, extension;
        CFTPFile::SplitPathParts(last, &folder, nullptr, &extension);
        const std::string title = m_settings.nKind == kImportTraffic ? "Import Traffic Log Filename"
                                                                     : "Import Music Log Filename";
        std::string chosen = extension.empty() ? std::string() : "*." + extension;
        m_initTimers.Mark(0);
        const bool bChosen = m_hooks.ChooseLogFile
                                 ? m_hooks.ChooseLogFile(title, kLogFilter, (folder.empty() ? folder : AppendBackslash(folder)), chosen)
                                 : m_services.OpenFileDialog &&
                                       m_services.OpenFileDialog(title, kLogFilter, (folder.empty() ? folder : AppendBackslash(folder)), chosen);
        m_initTimers.Start();
        if (!bChosen || chosen.empty())
        {
            m_nPhase = kPhaseDone;
            return;
        }
        m_strLogPath = chosen;
        const size_t separator = chosen.find_last_of("\\/");
        m_strLogFileName = separator == std::string::npos ? chosen : chosen.substr(separator + 1);
    }
    if (bLogKind)
        m_pIni->PutString("Automation", pszPathKey, m_strLogPath);

    if (m_nYear == 0)
        ProposeRunDate();
    // The fields may come from a caller or a dialog, so they are clamped before CTime takes them.
    // The run year, month and day are read back from the date, which keeps them in step with it.
    int nYear = m_nYear, nMonth = m_nMonth, nDay = m_nDay, nHour = 0, nMinute = 0, nSecond = 0;
    ClampDateTimeFields(&nYear, &nMonth, &nDay, &nHour, &nMinute, &nSecond);
    m_runDate = CTime(nYear, nMonth, nDay, 0, 0, 0);
    m_nRunYear = m_runDate.GetYear();
    m_nRunMonth = m_runDate.GetMonth();
    m_nRunDay = m_runDate.GetDay();
    m_hourStarts.fill(0);

    ReadImportRunSettings(*m_pIni, m_run);
    if (m_settings.nKind == kImportScheduleMusic)
    {
        m_settings.nBreakTolerance = m_pIni->GetInt("Music Schedule", "BreakTolerance", 30, true);
        m_nMaxRetries = m_pIni->GetInt("Music Schedule", "Max Retries For Unusable Cuts", 100, true);
    }
    m_strPromptedPrefix.clear();
    // The prefix is asked for when missing carts are to be scheduled, prompting is switched on and
    // the settings hold an autoname prefix, so m_run must have been read by now. An answer of "AB"
    // is kept as "AB-".
    if (m_run.bScheduleMissing && m_settings.bPromptForPrefix && !m_run.strAutonamePrefix.empty())
    {
        m_initTimers.Mark(0);
        std::string prefix;
        if (m_hooks.PromptPrefix)
            prefix = m_hooks.PromptPrefix();
        else if (m_services.PromptInput)
            m_services.PromptInput("Prefix", "Prefix:", prefix);
        m_initTimers.Start();
        m_strPromptedPrefix = prefix + "-";
    }
    m_customFolders = m_hooks.CustomFolders ? m_hooks.CustomFolders() : std::vector<std::string>();

    if (bLogKind && !OpenLog())
    {
        m_initTimers.Mark(0);
        m_nPhase = kPhaseDone;
        return;
    }
    // Raised after the last step of the setup that can end the run, so an early end leaves the
    // decks' refresh as it was.
    const_cast<AUTOMATION_SERVICES&>(m_services).nEndTimeRefreshMs = kImportEndTimeRefreshMs;
    if (!bLogKind)
    {
        bool bDone = false;
        if (ListMusicFolder(&bDone))
            m_nInitStep = bDone ? 2 : 1;
    }
    else
        m_nInitStep = 2;
    m_initTimers.Mark(0);
}

// The SMARTS day file is read whole; a line log is opened and read line by line.
bool CImportLogStatusDlg::OpenLog()
{
    if (m_settings.nLogFormat == kLogSmarts)
    {
        CFileString file;
        if (!file.Open(m_strLogPath, CFile::modeRead | CFile::shareDenyWrite))
        {
            Message(kOpenErrorText, "File Open Error");
            return false;
        }
        // One byte more than the day file holds tells a longer file from the right one.
        m_smarts.assign(kSmartsFileSize + 1, 0);
        const unsigned nRead = file.Read(m_smarts.data(), static_cast<unsigned>(m_smarts.size()));
        file.Close();
        if (nRead != kSmartsFileSize)
        {
            m_smarts.clear();
            Message("Error reading the Import file. Wrong length.", "File Read Error");
            return false;
        }
        m_smarts.resize(kSmartsFileSize);
        return true;
    }
    if (!m_log.Open(m_strLogPath, CFile::modeRead | CFile::shareDenyWrite))
    {
        Message(kOpenErrorText, "File Open Error");
        return false;
    }
    m_bLogOpen = true;
    m_nLinesRead = 0;
    return true;
}

// The next day the playlist's Day line names (1 to 7 days ahead), else tomorrow.
void CImportLogStatusDlg::ProposeRunDate()
{
    const CTime today = m_services.GetNow();
    int nAhead = 1;
    bool bDayLine = false;
    for (int nLine = 0; nLine < m_pPlaylist->GetLineCount(); ++nLine)
    {
        CPlaylistCommand* pLine = m_pPlaylist->GetLine(nLine);
        if (!pLine || pLine->GetType() != kTypeDay)
            continue;
        int nDay = 0;
        pLine->GetDayAndHour(&nDay, nullptr, nLine);
        // GetDayOfWeek counts one higher than the Day line, hence the + 1; the + 7 keeps the sum
        // from going negative. With nDay 1 and a day of week of 6 this gives (2 - 6 + 7) % 7 = 3
        // days ahead. A match with today gives 0, which becomes a full week.
        nAhead = ((nDay + 1) - today.GetDayOfWeek() + 7) % 7;
        if (nAhead == 0)
            nAhead = 7;
        bDayLine = true;
        break;
    }
    const CTime proposal = today + static_cast<int64_t>(nAhead) * 86400;
    m_nYear = proposal.GetYear();
    m_nMonth = proposal.GetMonth();
    m_nDay = proposal.GetDay();
    std::string text = "Please enter the date\nthat the playlist is going to run.\nIt is compared against the "
                       "Start\nand Stop dates to validate them.\n";
    text += "Make sure this date matches the date\nfor when this playlist will be RUN !!!\nIf not, change the date "
            "accordingly.\n";
    text += bDayLine ? "Date shown is the date which we think this playlist will be run.\nIf your playlist has a "
                       "DAY= command in it, we show the next\ndate we believe the playlist will be run for "
                       "start/stop date purposes.\nIf the date shown is the correct run date for this playlist, "
                       "just hit ENTER."
                     : "If this playlist will run sometime other than the date shown,\nchange the date to the date "
                       "it will run.\nThis is the only way we can accurately determine if the\nstart stop dates "
                       "are valid for when the playlist is run.";
    if (m_hooks.AskRunDate)
    {
        m_initTimers.Mark(0);
        m_hooks.AskRunDate(m_nYear, m_nMonth, m_nDay, text);
        m_initTimers.Start();
    }
}

void CImportLogStatusDlg::InitCount()
{
    m_initTimers.Start();
    if (m_settings.nLogFormat == kLogSmarts)
        m_nCartsTotal = kSmartsRecordCount;
    else if (m_settings.nKind != kImportScheduleMusic)
    {
        // Skipped lines are counted whether empty or not, while the total takes in just the
        // non-empty lines after them: with two to skip, the lines "head", "", "A", "", "B" give 2.
        int nTotal = 0, nLine = 0;
        std::string line;
        while (m_log.ReadString(line))
            if (++nLine > m_run.nSkipFirstNLines && !line.empty())
                ++nTotal;
        // The same open file is read again for the import itself, so the count has to leave it at
        // its start.
        m_log.SeekToBegin();
        m_nCartsTotal = nTotal;
    }
    m_nCartsProduced = 0;
    if (m_settings.nKind == kImportScheduleMusic)
        m_run.bTreatMissingAsComments = true;
    // The filling states look at the current record before they read the next, so one has to be
    // waiting when Process begins. For SMARTS the hour and segment come from the break, so
    // FindNextBreak does that first read.
    if (m_settings.nLogFormat != kLogSmarts)
        ReadNextCart();
    m_nPhase = kPhaseProcess;
    m_nProcessState = kStateStart;
    m_initTimers.Mark(0);
}

// --- Process -------------------------------------------------------------------------------------

void CImportLogStatusDlg::Process()
{
    m_processTimers.Start();
    switch (m_nProcessState)
    {
    case kStateStart:
        m_bStop = false;
        m_nLastLine = kPlaylistLines - 1;
        m_nProcessState = kStateFindNextBreak;
        [[fallthrough]];
    case kStateFindNextBreak: FindNextBreak(); break;
    case kStateFillByAirTime: FillByAirTime(); break;
    case kStateAddPlay: AddPlayWithinBreak(); break;
    case kStateFillByLength: FillByLength(); break;
    case kStateAutoFill: StartAutoFill(); break;
    case kStateAutoFill2: AutoFillStep(); break;
    case kStateCurrentEndTime: ReportBreak(); break;
    case kStateDoneBreaks: DoneBreaks(); break;
    default: break;
    }
}

void CImportLogStatusDlg::FindNextBreak()
{
    const int nBreakType = m_settings.nKind == kImportTraffic ? kTypeScheduledBreak : kTypeScheduledMusic;
    // m_nPosition carries on from the last break's filling, so the search moves down the playlist
    // and does not return to a finished break. m_bStop, set when the playlist is full, ends it
    // early.
    while (m_nPosition < m_pPlaylist->GetLineCount() && !m_bStop)
    {
        m_nLineShown = m_nPosition;
        CPlaylistCommand* pLine = m_pPlaylist->GetLine(m_nPosition);
        auto* pSlot = dynamic_cast<CScheduledSlotCommand*>(pLine);
        if (!pSlot || pLine->GetType() != nBreakType)
        {
            ++m_nPosition;
            continue;
        }
        const SCHEDULED_SLOT& slot = pSlot->m_slot;
        m_nBreakHour = slot.nHour;
        m_nBreakMinute = slot.nMinute;
        m_nBreakSecond = slot.nSecond;
        m_nBreakLength = slot.nLength;
        m_strBreakDescription = slot.strDescription;
        m_bBreakAutoFill = slot.bAutoFill;
        m_bBreakDontAutoFillWhenEmpty = slot.bDontAutoFillWhenEmpty;
        if (m_settings.nKind == kImportScheduleMusic)
            m_record.nHour = 0;
        if (m_settings.nLogFormat == kLogSmarts)
        {
            // "SMhhss": the hour and segment of the day file this break takes.
            const std::string& d = m_strBreakDescription;
            // "SM0703" gives hour 7 and segment 3. A description that is too short, has other
            // characters there, or names an hour above 23 or a segment outside 1 to 12 leaves the
            // break as it is: the search passes on without filling or reporting it.
            const bool bDigits = d.size() >= 6 && std::all_of(d.begin() + 2, d.begin() + 6, [](char c) {
                                     return c >= '0' && c <= '9';
                                 });
            const int nHour = bDigits ? std::atoi(d.substr(2, 2).c_str()) : -1;
            const int nSegment = bDigits ? std::atoi(d.substr(4, 2).c_str()) : -1;
            if (d.compare(0, 2, "SM") != 0 || !bDigits || nHour > 23 || nSegment < 1 || nSegment > 12)
            {
                ++m_nPosition;
                continue;
            }
            m_nSmartsHour = nHour;
            m_nSmartsSegment = nSegment;
            // The entry count starts over for the new segment, and the record starts at the
            // break's own time. The steps that fill by air time take a SMARTS record whose second
            // differs from the break's as the end of the segment.
            m_nSmartsEntry = 0;
            m_record.nHour = m_nBreakHour;
            m_record.nMinute = m_nBreakMinute;
            m_record.nSecond = m_nBreakSecond;
            ReadNextCart();
        }
        BeginBreak(m_nPosition);
        m_processTimers.Mark(kStateFindNextBreak);
        return;
    }
    m_nProcessState = kStateDoneBreaks;
    m_processTimers.Mark(kStateFindNextBreak);
}

void CImportLogStatusDlg::BeginBreak(int nLine)
{
    // Times are reset from the line before the break, as the start comes from the end time of the
    // break line itself. In milliseconds, a 120-second break starting at 36,900,000 ends at
    // 37,020,000.
    m_pPlaylist->ResetTimesFrom(std::max(nLine - 1, 0));
    m_n64BreakStart = m_pPlaylist->GetLine(nLine)->GetEndTime(nLine);
    m_n64CurrentEnd = m_n64BreakStart;
    m_n64BreakEnd = m_n64BreakStart + static_cast<int64_t>(m_nBreakLength) * 1000;
    m_nMsAdded = 0;
    m_nPosition = nLine + 1;
    m_nFirstPlayLine = m_nPosition;
    // The old placement of this break gives way to the new one.
    int nCount = 0;
    // The run ends at the first line of another type, so plays further down that follow, say, a
    // label are kept.
    while (m_nPosition + nCount < m_pPlaylist->GetLineCount() &&
           IsPlayToReplace(m_pPlaylist->GetLine(m_nPosition + nCount)->GetType()))
        ++nCount;
    if (nCount > 0)
        m_pPlaylist->DeleteLines(m_nPosition, nCount);
    m_nRetries = 0;
    m_nProcessState = m_settings.nFillMode == kFillByAirTime ? kStateFillByAirTime : kStateFillByLength;
}

// Reports the records timed before the break as out of range and drops them, leaving the first one
// at or after the break's start as the current record. For a 10:15:00 break (second 36900), a
// record at 10:14:30 (36870) goes to the list. The log is not rewound, so a record dropped here is
// not offered to a later break.
void CImportLogStatusDlg::FillByAirTime()
{
    const int nBreakSecond = m_nBreakHour * 3600 + m_nBreakMinute * 60 + m_nBreakSecond;
    const auto recordSecond = [this] { return m_record.nHour * 3600 + m_record.nMinute * 60 + m_record.nSecond; };
    const bool bSmarts = m_settings.nLogFormat == kLogSmarts;
    while (!IsLogEnded() && recordSecond() < nBreakSecond && !(bSmarts && m_record.nSecond != m_nBreakSecond))
    {
        m_outOfRange.push_back(
            ImportReportAirTime(m_record.strCart, m_record.nHour, m_record.nMinute, m_record.nSecond));
        ReadNextCart();
    }
    m_nProcessState = bSmarts && m_record.nSecond != m_nBreakSecond ? kStateAutoFill : kStateAddPlay;
    m_processTimers.Mark(kStateFillByAirTime);
}

void CImportLogStatusDlg::AddPlayWithinBreak()
{
    const int nStart = m_nBreakHour * 3600 + m_nBreakMinute * 60 + m_nBreakSecond;
    // The end is exclusive: a 120-second break at 36900 takes records up to 37019, and one at
    // 37020 is outside.
    const int nEnd = nStart + m_nBreakLength;
    const int nRecord = m_record.nHour * 3600 + m_record.nMinute * 60 + m_record.nSecond;
    const bool bSmarts = m_settings.nLogFormat == kLogSmarts;
    const auto readNext = [&] {
        ReadNextCart();
        if (IsLogEnded() || (bSmarts && m_record.nSecond != m_nBreakSecond))
            m_nProcessState = kStateAutoFill;
    };
    // A record outside the window is not used up: it stays current and the next break judges it.
    // Waiting lines go in first, since the auto-fill reads end times from the playlist.
    if (IsLogEnded() || nRecord < nStart || nRecord >= nEnd)
    {
        m_nProcessState = kStateAutoFill;
        if (!FlushPlays())
            StopOnFullPlaylist(kStateAutoFill);
        m_processTimers.Mark(kStateAddPlay);
        return;
    }
    bool bPlace = m_pHeader != nullptr || m_bFound;
    if (!bPlace)
        bPlace = PlaceMissingCart(true);
    if (!bPlace)
    {
        m_missing.push_back(ImportReportCode(m_record.strCart));
        readNext();
        m_processTimers.Mark(kStateAddPlay);
        return;
    }
    if (m_pHeader)
    {
        UpdateHeader();
        if (!m_bValid && !m_bScheduleOutOfDateCarts)
        {
            m_invalidDates.push_back(ImportReportCode(m_record.strCart));
            bPlace = false;
        }
    }
    if (bPlace)
    {
        if (!InsertPlay(true))
        {
            StopOnFullPlaylist(kStateAutoFill);
            m_processTimers.Mark(kStateAddPlay);
            return;
        }
        // Runs before the position moves on, because it looks at the line just above m_nPosition.
        ResetPreviousPlay();
        ++m_nPosition;
    }
    readNext();
    // The break is done: what follows reads the playlist.
    if (m_nProcessState != kStateAddPlay && !FlushPlays())
        StopOnFullPlaylist(kStateAutoFill);
    m_processTimers.Mark(kStateAddPlay);
}

// Places carts one after another by their length, without looking at the records' own times, until
// the current end reaches the break's end or the next cart runs over too far. In a log import, the
// cart that does not fit stays current for the next break.
void CImportLogStatusDlg::FillByLength()
{
    if (IsLogEnded() || m_n64CurrentEnd >= m_n64BreakEnd)
    {
        m_nProcessState = kStateAutoFill;
        m_processTimers.Mark(kStateFillByLength);
        return;
    }
    if (!m_pHeader && !m_bFound && !PlaceMissingCart(false))
    {
        m_missing.push_back(ImportReportCode(m_record.strCart));
        ReadNextCart();
        m_processTimers.Mark(kStateFillByLength);
        return;
    }
    if (m_pHeader)
    {
        UpdateHeader();
        // An end-of-music outro is taken off the length, so the next cart counts from the start of
        // the outro and not from the end of the file.
        const int64_t nOutro = m_pHeader->OutroType == kFadeEndOfMusic ? m_pHeader->OutroMs : 0;
        const int64_t n64Projected = m_n64CurrentEnd + m_pHeader->LengthInMS - nOutro;
        // The limit is the break's end plus one second plus the tolerance. With an end of
        // 37,020,000 and a tolerance of 30, a projected end of 37,051,000 still fits and
        // 37,051,001 does not.
        if (n64Projected > m_n64BreakEnd + 1000 + static_cast<int64_t>(m_settings.nBreakTolerance) * 1000)
        {
            // Schedule music takes its pick back and tries another until the retries are used up.
            // The log kinds go straight on to the auto-fill.
            if (m_settings.nKind == kImportScheduleMusic && m_nRetries < m_nMaxRetries)
            {
                ++m_nRetries;
                UndoLastPick();
                --m_nCartsProduced; // the pick taken back is counted again when its successor is
                ReadNextCart();
                if (!IsLogEnded())
                    ++m_nRetries;
            }
            else
                m_nProcessState = kStateAutoFill;
            m_processTimers.Mark(kStateFillByLength);
            return;
        }
    }
    if (PlaylistFull())
    {
        m_bStop = true;
        Message(kImportPlaylistFullText, kImportPlaylistFullCaption);
        m_nProcessState = kStateCurrentEndTime;
        m_processTimers.Mark(kStateFillByLength);
        return;
    }
    bool bPlace = true;
    if (m_pHeader && !m_bValid && !m_bScheduleOutOfDateCarts)
    {
        m_invalidDates.push_back(ImportReportCode(m_record.strCart));
        bPlace = false;
    }
    if (bPlace)
    {
        // A placed cart starts the count anew, so the limit applies to refusals in a row.
        m_nRetries = 0;
        // The line has to be in the playlist at once here, because its end time is read back below
        // to decide whether another cart fits.
        if (!InsertPlay())
        {
            StopOnFullPlaylist(kStateCurrentEndTime);
            m_processTimers.Mark(kStateFillByLength);
            return;
        }
        ResetPreviousPlay();
        CPlaylistCommand* pNew = m_pPlaylist->GetLine(m_nPosition);
        const int64_t nOutro = m_pHeader && m_pHeader->OutroType == kFadeEndOfMusic ? m_pHeader->OutroMs : 0;
        m_n64CurrentEnd = pNew->GetEndTime(m_nPosition) - nOutro;
        ++m_nPosition;
    }
    ReadNextCart();
    m_processTimers.Mark(kStateFillByLength);
}

void CImportLogStatusDlg::StartAutoFill()
{
    // Filling by air time leaves the current end at the break start, so whether the break received
    // anything is told by the lines placed after it.
    const bool bNothingPlaced = m_nPosition == m_nFirstPlayLine;
    // Auto-fill needs the permission of both the run and the break, and an import that has not
    // been stopped. An empty break stays empty when either the settings or the break itself ask
    // for that.
    if (m_bStop || !m_run.bAllowAutoFill || !m_bBreakAutoFill ||
        ((m_settings.bDontAutoFillIfEmpty || m_bBreakDontAutoFillWhenEmpty) && bNothingPlaced))
        m_nProcessState = kStateCurrentEndTime;
    else
    {
        // These carry over between calls of AutoFillStep, so they are reset once here and not in
        // the step itself.
        m_nAutoFillSize = -1;
        m_nMsAdded = 0;
        m_nProcessState = kStateAutoFill2;
    }
    m_processTimers.Mark(kStateAutoFill);
}

void CImportLogStatusDlg::AutoFillStep()
{
    // The fill time is the current record's time on the run date: 14:30:10 adds 52,210 seconds.
    // From hour 23 on it is set to 23:59:59, so an hour past the day's end cannot move it into the
    // next day.
    CTime fillTime = m_record.nHour >= 23 ? m_runDate + (23 * 3600 + 59 * 60 + 59)
                                          : m_runDate + (m_record.nHour * 3600 + m_record.nMinute * 60 +
                                                         m_record.nSecond);
    // Read afresh from the last line in place, since filling by air time does not keep the current
    // end up to date.
    if (m_nPosition > 0)
        m_n64CurrentEnd = m_pPlaylist->GetLine(m_nPosition - 1)->GetEndTime(m_nPosition - 1);
    bool bDone = false;
    int nFound = 1;
    std::string sizeText, path;
    // AutoFill gets pointers to the members, so the position, the added time and the size carry
    // over. Unless it reports the end or a size it could not find, the state stays and the next
    // turn calls it again.
    const bool bFilled = m_pPlaylist->AutoFill(&m_nPosition, m_n64BreakEnd, &m_nMsAdded, &m_nAutoFillSize, &fillTime,
                                               &bDone, &nFound, &sizeText, &path);
    if (bFilled && !nFound)
    {
        m_missing.push_back(ImportReportCode(sizeText));
        m_nProcessState = kStateCurrentEndTime;
    }
    else if (bDone)
        m_nProcessState = kStateCurrentEndTime;
    m_processTimers.Mark(kStateAutoFill2);
}

void CImportLogStatusDlg::ReportBreak()
{
    const int nLast = std::max(m_nPosition - 1, 0);
    const int64_t n64LastEnd = m_pPlaylist->GetLine(nLast)->GetEndTime(nLast);
    // Positive means the break is short, negative that it runs over; the report prints the sign
    // turned round. With the break ending at 37,020,000, the last line at 37,025,500 and nothing
    // added, -5500 ms becomes -5 whole seconds and is printed as 5.
    const int64_t n64Remaining = m_n64BreakEnd - (n64LastEnd + m_nMsAdded);
    const int64_t nSecondsOff = n64Remaining / 1000;
    // Five seconds off stays unmarked with a tolerance of 30 and is marked Y with 0.
    const std::string mark = std::llabs(nSecondsOff) > m_settings.nBreakTolerance ? "Y" : " ";
    const std::string length = fmt::format("{:02}:{:02}", m_nBreakLength / 60, m_nBreakLength % 60);
    const int64_t n64EndSeconds = n64LastEnd / 1000;
    m_breaks.push_back(fmt::format("{:02}:{:02}:{:02} {:<21} {:>7}   {:>5}      {}     {:02}:{:02}:{:02}", m_nBreakHour,
                                   m_nBreakMinute, m_nBreakSecond, m_strBreakDescription, length, -nSecondsOff, mark,
                                   n64EndSeconds / 3600, n64EndSeconds / 60 % 60, n64EndSeconds % 60));
    m_nProcessState = kStateFindNextBreak;
    m_processTimers.Mark(kStateCurrentEndTime);
}

void CImportLogStatusDlg::DoneBreaks()
{
    // Leftover records are listed as out of range when the search came to the playlist's end.
    // After a stop higher up, the position is still inside the playlist and they are not listed.
    if (m_settings.nKind != kImportScheduleMusic && m_settings.nLogFormat != kLogSmarts &&
        m_nPosition >= m_pPlaylist->GetLineCount())
        while (!IsLogEnded())
        {
            m_outOfRange.push_back(
                ImportReportAirTime(m_record.strCart, m_record.nHour, m_record.nMinute, m_record.nSecond));
            ReadNextCart();
        }
    // The voice tracks come after the breaks, since the lines they add would shift the positions
    // the filling works with. A stopped import leaves them out.
    if (!m_bStop)
        VoiceTrackPass();
    m_nPhase = kPhaseReport;
    m_processTimers.Mark(kStateDoneBreaks);
}

// A label naming a voice track gets the line that plays it, unless the Play Wave or Play By
// Name/Code line before it already plays that track.
void CImportLogStatusDlg::VoiceTrackPass()
{
    if (!m_hooks.IsValidVoiceTrackName)
        return;
    for (int nLine = 0; nLine < m_pPlaylist->GetLineCount() && !m_bStop; ++nLine)
    {
        CPlaylistCommand* pLine = m_pPlaylist->GetLine(nLine);
        if (pLine->GetType() != kTypeLabel)
            continue;
        auto* pLabel = dynamic_cast<CCommandLabel*>(pLine);
        const std::string label = pLabel ? pLabel->m_strName : std::string();
        if (label.empty() || !m_hooks.IsValidVoiceTrackName(label))
            continue;
        // ImportLower makes the comparison ignore letter case. With the play standing right above
        // its label, a second import finds it and adds no other.
        if (nLine > 0 && ImportLower(PlayedTitle(*m_pPlaylist->GetLine(nLine - 1), nLine - 1)) == ImportLower(label))
            continue;
        if (PlaylistFull())
        {
            m_bStop = true;
            Message(kImportPlaylistFullText, kImportPlaylistFullCaption);
            break;
        }
        // The label moves down only when its line went in; a refused name leaves the next line
        // to be looked at as it is.
        if (m_hooks.SetVoiceTrackLine && m_hooks.SetVoiceTrackLine(*m_pPlaylist, nLine, label))
            ++nLine;
    }
}

// A line inserted into the playlist pushes the last one off, so there is room while that one is a
// Skip line. Having no last line counts as full.
bool CImportLogStatusDlg::PlaylistFull() const
{
    const CPlaylistCommand* pLast = m_pPlaylist->GetLine(m_pPlaylist->GetLineCount() - 1);
    return !pLast || pLast->GetType() != kTypeSkip;
}

// The flag ends the search for breaks and keeps the auto-fill and the voice-track pass from
// running, while the current break is still reported. The next state may be AutoFill, as
// StartAutoFill passes straight on when the flag is set.
void CImportLogStatusDlg::StopOnFullPlaylist(int nNextState)
{
    m_bStop = true;
    Message(kImportPlaylistFullText, kImportPlaylistFullCaption);
    m_nProcessState = nNextState;
}

// Puts a Play Wave line at m_nPosition, either at once or in a list of waiting lines that go in
// together later. The caller moves the position on after a success, so with lines waiting the
// position runs ahead of the playlist, and FlushPlays has to come before code that reads those
// lines.
bool CImportLogStatusDlg::InsertPlay(bool bMayWait)
{
    const int nWaiting = static_cast<int>(m_waitingPlays.size());
    const bool bJoinsRun = nWaiting == 0 || m_nWaitingAt + nWaiting == m_nPosition;
    const int nRunStart = nWaiting == 0 ? m_nPosition : m_nWaitingAt;
    // A line that may need the operator's answer (the playlist is full) goes in on its own.
    if (!bMayWait || !bJoinsRun || !HasRoomForNextWaiting(nRunStart, nWaiting))
    {
        // The earlier lines have to go in first, as m_nPosition already counts them.
        if (!FlushPlays())
            return false;
        // A refused insert (the last line is not a Skip and the operator said No) leaves the line
        // at the position as it was: it is not ours to fill.
        if (!m_pPlaylist->InsertLine(m_nPosition, kTypePlayWave, false, true))
            return false;
        auto* pPlay = dynamic_cast<CCommandPlayWave*>(m_pPlaylist->GetLine(m_nPosition));
        if (!pPlay)
            return false;
        FillPlay(*pPlay);
        return true;
    }
    std::unique_ptr<CPlaylistCommand> pLine = m_pPlaylist->MakeLine(kTypePlayWave);
    auto* pPlay = dynamic_cast<CCommandPlayWave*>(pLine.get());
    if (!pPlay)
        return false;
    FillPlay(*pPlay);
    m_nWaitingAt = nRunStart;
    m_waitingPlays.push_back(std::move(pLine));
    return true;
}

void CImportLogStatusDlg::FillPlay(CCommandPlayWave& play)
{
    play.m_strFileName = m_strResolvedPath;
    play.m_strImportLogLine = m_record.strRawLine;
    play.m_strImportLogFile = m_strLogFileName;
    play.m_nLength = 0;
    play.m_n64HeaderCheckTick = 0;
    // The cart's lookup has just given this file's header: the line takes it instead of reading
    // it again when it works out its length.
    if (m_pHeader && m_bValid && !m_bRejected && !m_bHeaderWriteFailed && m_strResolvedName.empty())
        play.HoldLookup(m_pHeader, m_nStepTick);
    play.ResetTimes();
}

bool CImportLogStatusDlg::HasRoomForNextWaiting(int nRunStart, int nWaiting) const
{
    // The line one further from the end than the waiting ones is pushed off when this one goes
    // in: it alone must be a Skip line, the others were checked as their lines came.
    const int nPushedOff = m_pPlaylist->GetLineCount() - nWaiting - 1;
    // With 100 lines and three waiting, this line would push off index 96; 97 to 99 were checked
    // for the three before it.
    const CPlaylistCommand* pPushedOff = m_pPlaylist->GetLine(nPushedOff);
    return m_pPlaylist->HasRoomFor(nRunStart, 0) && nRunStart <= nPushedOff && pPushedOff &&
           pPushedOff->GetType() == kTypeSkip;
}

bool CImportLogStatusDlg::FlushPlays()
{
    if (m_waitingPlays.empty())
        return true;
    const int nWaiting = static_cast<int>(m_waitingPlays.size());
    const int nInserted = m_pPlaylist->InsertLines(m_nWaitingAt, m_waitingPlays);
    // Only a playlist changed while the lines waited refuses some: the position stays after the
    // last line that went in.
    m_nPosition -= nWaiting - nInserted;
    // With five waiting and three taken, the position has gone back by two, and false tells the
    // caller to stop the import as full.
    return nInserted == nWaiting;
}

void CImportLogStatusDlg::ResetPreviousPlay()
{
    if (m_nPosition <= 0)
        return;
    const int nWaitingIndex = m_nPosition - 1 - m_nWaitingAt;
    if (nWaitingIndex >= 0 && nWaitingIndex < static_cast<int>(m_waitingPlays.size()))
        m_waitingPlays[static_cast<size_t>(nWaitingIndex)]->ResetTimes();
    else if (CPlaylistCommand* pBefore = m_pPlaylist->GetLine(m_nPosition - 1); pBefore->GetType() == kTypePlayWave)
        pBefore->ResetTimes();
}

// --- Schedule music ------------------------------------------------------------------------------

bool CImportLogStatusDlg::ListMusicFolder(bool* pDone)
{
    *pDone = true;
    return true;
}

bool CImportLogStatusDlg::PickNextCart()
{
    return false;
}
