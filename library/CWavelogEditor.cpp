#include "library/CWavelogEditor.h"

#include "audio/CAudioFileHeaderCache.h"
#include "audio/IPlayRotationEngine.h"
#include "core/DateText.h"
#include "core/PathText.h"
#include "platform/CFileFind.h"
#include "platform/PathMap.h"
#include "platform/Processes.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace
{
constexpr const char* kStartTimeDefault = "00:00:00";
constexpr const char* kStopTimeDefault = "23:59:59";
constexpr int kSecondsPerDay = 24 * 60 * 60;

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool IsAllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The number the text begins with, read as atoi reads it (a sign, then digits, at most 18 of
// them); 0 when it begins with neither.
long long LeadingNumber(const std::string& text)
{
    size_t at = 0;
    const bool bNegative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        ++at;
    long long value = 0;
    for (int nDigits = 0; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && nDigits < 18;
         ++at, ++nDigits)
        value = value * 10 + (text[at] - '0');
    return bNegative ? -value : value;
}

// The numbers of "M/D/Y" as typed, read the way the forgiving date parser walks the text;
// -1 stands for a part that was not typed.
struct TypedDate
{
    int month = -1, day = -1, year = -1;
};

TypedDate ReadTypedDate(const std::string& text)
{
    size_t pos = 0;
    auto number = [&]() {
        if (pos >= text.size() || std::isdigit(static_cast<unsigned char>(text[pos])) == 0)
            return -1;
        int value = 0;
        for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) != 0; ++pos)
            value = std::min(value * 10 + (text[pos] - '0'), 100000);
        return value;
    };
    auto skipSlash = [&]() {
        if (pos < text.size() && text[pos] == '/')
            ++pos;
    };
    TypedDate typed;
    typed.month = number();
    skipSlash();
    typed.day = number();
    skipSlash();
    typed.year = number();
    if (typed.year >= 0 && typed.year < 100)
        typed.year += 2000;
    return typed;
}

int DaysInMonth(int month, int year)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bLeap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && bLeap ? 29 : kDays[month - 1];
}

// "M/D/Y" and nothing after it.
bool IsWholeDateText(const std::string& text)
{
    int nSlashes = 0;
    for (const char c : text)
    {
        if (c == '/')
            ++nSlashes;
        else if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return false;
    }
    return nSlashes == 2;
}

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

std::string FormatFileTime(const CTime& time)
{
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}", time.GetMonth(), time.GetDay(), time.GetYear(),
                       time.GetHour(), time.GetMinute());
}

// Case ignored, as the category names are compared.
int FindNoCase(const std::vector<std::string>& names, const std::string& name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (CompareNoCase(names[i], name) == 0)
            return static_cast<int>(i);
    return -1;
}
} // namespace

CWavelogEditor::CWavelogEditor(std::string path, WAVELOG_EDITOR_SETTINGS settings, WAVELOG_EDITOR_HOOKS hooks,
                               WAVELOG_EDITOR_SHARED& shared)
    : m_strPath(std::move(path)), m_settings(std::move(settings)), m_hooks(std::move(hooks)), m_shared(shared)
{
    m_DayParts.fill(1);
    if (!m_hooks.Now)
        m_hooks.Now = [] { return CTime::GetCurrentTime(); };
    if (!m_hooks.FileExists)
        m_hooks.FileExists = [](const std::string& file) {
            // Station paths name files as the station's own file system does: drive letters
            // mapped, letter case as found.
            std::error_code error;
            return std::filesystem::is_regular_file(ResolvePath(file), error);
        };
    if (!m_hooks.Message)
        m_hooks.Message = [](const std::string&, const std::string&) {};
    if (!m_hooks.StartProgram)
        m_hooks.StartProgram = [](const std::vector<std::string>& args) {
            return RunProgramArguments(args).IsValid();
        };
    if (!m_hooks.AskYesNoDefaultNo)
        m_hooks.AskYesNoDefaultNo = [](const std::string&, const std::string&) { return false; };
}

// Opening.

CWavelogEditor::OpenResult CWavelogEditor::Open()
{
    if (m_nMode != kModeReview && !m_strPath.empty())
    {
        ResolveCutName();
        if (!m_hooks.FileExists(m_strPath))
        {
            m_hooks.Message("The file doesn't exist. Aborting.", "Error");
            return kOpenCancel;
        }
    }
    m_today = m_hooks.Now();
    ResetStart();
    ResetStop();
    // A review without a file (an ingest) keeps the name its caller proposed.
    if (!m_strPath.empty() || (m_nMode != kModeReview && m_nMode != kModeReviewExisting))
    {
        const size_t separator = LastSeparator(m_strPath);
        const std::string name = separator == std::string::npos ? m_strPath : m_strPath.substr(separator + 1);
        m_strFileName = name.substr(0, name.rfind('.'));
    }

    for (std::string* field : {&m_strCategory, &m_strStatus, &m_strDescription, &m_strOutcue, &m_strArtist,
                               &m_strAlbum, &m_strYear, &m_strIsrc, &m_strStart, &m_strStop, &m_strLastPlayed,
                               &m_strTimesPlayed, &m_strSavedBy, &m_strOutroTime, &m_strIntroTime,
                               &m_strOutroFade, &m_strIntroFade, &m_strIsci, &m_strTag1})
        field->clear();
    m_strCategory = m_strStatus = m_strOutroFade = m_strIntroFade = "None";
    if ((m_nMode == kModeEdit || m_nMode == kModeLogPlayed) && !m_strPath.empty())
        TakeHeaderFromCache();
    if (m_pHeader)
        FillFromHeader();

    if (m_nMode == kModeLogPlayed)
        return LogPlayed() ? kOpenDoneOk : kOpenFailed;
    return kOpenShow;
}

// A path whose only point starts it, or without a point, is a cut name: the rotation lookup in the
// default play folder gives its file.
void CWavelogEditor::ResolveCutName()
{
    const size_t point = m_strPath.find('.');
    if ((point != std::string::npos && point != 0) || !m_hooks.pRotation)
        return;
    std::string found;
    std::shared_ptr<CAudioFileHeader> header;
    const std::string rotation = AppendBackslash(m_settings.strDefaultPlayPath) + m_strPath;
    const uint64_t now = m_hooks.Tick ? m_hooks.Tick() : 0;
    // A station that does not obey the dates may look at any cut.
    const bool bIgnoreDates = !m_settings.bObeyStartAndStopDates;
    if (m_hooks.pRotation->GetNextFileForChoice(rotation, bIgnoreDates, now, found, header) != 0 && !found.empty())
        m_strPath = found;
}

// The editor works on its own copy of the cached header: a change the user cancels, or one that
// could not be written, never reaches the header every other window reads.
void CWavelogEditor::TakeHeaderFromCache()
{
    if (!m_hooks.pCache)
        return;
    m_cachedHeader = m_hooks.pCache->GetHeader(m_strPath, 0);
    if (!m_cachedHeader)
        return;
    m_ownHeader = std::make_shared<CAudioFileHeader>();
    CopyHeader(*m_cachedHeader, *m_ownHeader);
    m_pHeader = m_ownHeader.get();
    ReadFileTimes();
}

void CWavelogEditor::CopyHeader(const CAudioFileHeader& from, CAudioFileHeader& to)
{
    to.CopyFrom(from);
    to.Segments = from.Segments;
    to.LengthInMS = from.LengthInMS;
    to.LengthSeconds = from.LengthSeconds;
    to.LengthInSamples = from.LengthInSamples;
    to.FrameRateX1000 = from.FrameRateX1000;
    to.IsCompressed = from.IsCompressed;
    to.Format = from.Format;
}

// The times the file system keeps for the cut: its birth time where the file system records one,
// else its last change, and its last change.
void CWavelogEditor::ReadFileTimes()
{
    const size_t separator = LastSeparator(m_strPath);
    const std::string name = separator == std::string::npos ? m_strPath : m_strPath.substr(separator + 1);
    CFileFind find;
    if (name.find_first_of("*?") != std::string::npos || !find.FindFile(m_strPath))
        return;
    // The search ignores letter case; a file of exactly the name given is preferred.
    for (bool bMore = true, bTaken = false; bMore;)
    {
        bMore = find.FindNextFile();
        const bool bExact = find.GetFileName() == name;
        if (bTaken && !bExact)
            continue;
        m_strCreated = FormatFileTime(find.GetCreationTime());
        m_strModified = FormatFileTime(find.GetLastWriteTime());
        bTaken = true;
        if (bExact)
            break;
    }
}

void CWavelogEditor::FillFromHeader()
{
    const CAudioFileHeader& header = *m_pHeader;
    m_DayParts = header.DayPartFlags;
    m_strDescription = header.Description;
    m_strOutcue = header.OutCue;
    m_strArtist = header.Artist;
    m_strLastPlayed = header.LastPlayed;
    m_strTimesPlayed = header.TimesPlayed;
    m_strSavedBy = header.SavedBy;
    m_strOutroTime = header.OutroTime;
    m_strIntroTime = header.IntroTime;
    m_strIsci = header.ISCII;
    m_strLoadedIsci = Trimmed(header.ISCII);
    m_strAlbum = header.Album;
    m_strYear = header.Year;
    m_strIsrc = header.ISRC;
    m_strTag1 = StoredTagToText(header.Tag1);
    m_strCategory = header.Category;
    if (m_strCategory.empty())
        m_strCategory = !m_settings.categories.empty() && !m_settings.categories[0].empty()
                            ? m_settings.categories[0]
                            : "Program";
    m_strStatus = header.Status;
    if (m_strStatus.empty())
        m_strStatus = !m_settings.statuses.empty() && !m_settings.statuses[0].empty() ? m_settings.statuses[0]
                                                                                       : "Ready";
    m_strIntroFade = header.IntroFade;
    m_strOutroFade = header.OutroFade;
    SplitDateTime(header.StartDate, true);
    SplitDateTime(header.StopDate, false);
}

// "MM/DD/YYYY HH:MM[:SS]": the date goes to the date edit, the time, completed, to the time edit.
void CWavelogEditor::SplitDateTime(const std::string& text, bool bStart)
{
    std::string& date = bStart ? m_strStartDate : m_strStopDate;
    std::string& time = bStart ? m_strStartTime : m_strStopTime;
    const std::string fallback = bStart ? kStartTimeDefault : kStopTimeDefault;
    const size_t blank = text.find(' ');
    if (blank != std::string::npos && blank >= 2 && blank + 1 < text.size())
    {
        date = text.substr(0, blank);
        std::string part = text.substr(blank + 1);
        if (part.size() == 5)
            part += ":00";
        if (part.size() != 8)
            part = fallback;
        time = part.substr(0, 2) + ":" + part.substr(3, 2) + ":" + part.substr(6, 2);
        return;
    }
    if (text.empty())
        return;
    date = text;
    time = fallback;
}

// Mode 1: the cut is counted as played now and saved without a window.
bool CWavelogEditor::LogPlayed()
{
    const long long played = std::max(0LL, LeadingNumber(Trimmed(m_strTimesPlayed)));
    m_strTimesPlayed = fmt::format("{}", static_cast<unsigned long long>(played) + 1);
    const CTime now = m_hooks.Now();
    m_strLastPlayed = fmt::sprintf("%02u:%02u %02u/%02u/%u", now.GetHour(), now.GetMinute(), now.GetMonth(),
                                   now.GetDay(), now.GetYear());
    return Save() == kSaveDone;
}

// Field states.

bool CWavelogEditor::IsBulk() const
{
    return m_strPath.empty() && (m_nMode == kModeEdit || m_nMode == kModeLogPlayed);
}

bool CWavelogEditor::IsRowShown(int nRow) const
{
    if (nRow < 0 || nRow >= kWavelogEditorRows || !m_settings.bDisplay[static_cast<size_t>(nRow)])
        return false;
    if (nRow == kRowSourcePath || nRow == kRowDestinationPath)
        return m_nMode == kModeReview || m_nMode == kModeReviewExisting;
    if (nRow == kRowFilename)
        return !IsBulk();
    return true;
}

bool CWavelogEditor::IsUseBoxShown(int nRow) const
{
    return IsBulk() && IsRowShown(nRow) && nRow != kRowFilename;
}

bool CWavelogEditor::IsRowEnabled(int nRow) const
{
    if (!IsRowShown(nRow))
        return false;
    if (nRow == kRowFilename)
        return IsFileNameEnabled();
    return !IsBulk() || m_bUse[static_cast<size_t>(nRow)];
}

bool CWavelogEditor::IsFileNameEnabled() const
{
    return m_nMode != kModeReviewExisting && IsRowShown(kRowFilename);
}

// Buttons.

std::string CWavelogEditor::TodayPlusDays(int nDays) const
{
    // Noon keeps a daylight-saving change from moving the day.
    const CTime noon(m_today.GetYear(), m_today.GetMonth(), m_today.GetDay(), 12, 0, 0);
    const CTime day = noon + static_cast<int64_t>(nDays) * kSecondsPerDay;
    return fmt::format("{:02}/{:02}/{:04}", day.GetMonth(), day.GetDay(), day.GetYear());
}

void CWavelogEditor::ResetStart()
{
    m_strStartDate = TodayPlusDays(0);
    m_strStartTime = kStartTimeDefault;
}

void CWavelogEditor::ResetStop()
{
    m_strStopDate = TodayPlusDays(m_settings.nStopDateIncrement);
    m_strStopTime = kStopTimeDefault;
}

std::string* CWavelogEditor::SavedValueField(WavelogSavedValue nValue)
{
    std::string* fields[kSavedValueCount] = {
        &m_strDescription, &m_strOutcue,    &m_strArtist,     &m_strLastPlayed, &m_strTimesPlayed,
        &m_strSavedBy,     &m_strOutroTime, &m_strIntroTime,  &m_strCategory,   &m_strStatus,
        &m_strIntroFade,   &m_strOutroFade, &m_strStart,      &m_strStop,       &m_strIsci,
        &m_strTag1,        &m_strAlbum,     &m_strYear,       &m_strIsrc};
    return nValue >= 0 && nValue < kSavedValueCount ? fields[nValue] : nullptr;
}

void CWavelogEditor::PasteLast()
{
    for (int i = 0; i < kSavedValueCount; ++i)
        PasteLastValue(static_cast<WavelogSavedValue>(i));
}

void CWavelogEditor::PasteLastValue(WavelogSavedValue nValue)
{
    if (std::string* field = SavedValueField(nValue))
        *field = m_shared.LastSavedValues[static_cast<size_t>(nValue)];
}

bool CWavelogEditor::CommitPlayFromEndText()
{
    const std::string text = m_strPlayFromEnd;
    if (!IsAllDigits(text) || text.size() > 3 || (!text.empty() && std::stoi(text) > kMaxPlayFromEnd))
    {
        m_hooks.Message("Play From End Time needs to be an integer between 0 and 99.", "Error");
        m_strPlayFromEnd = std::to_string(m_nPlayFromEnd);
        return false;
    }
    m_nPlayFromEnd = text.empty() ? 0 : std::stoi(text);
    return true;
}

std::string CWavelogEditor::FormatHundredths(int64_t ms)
{
    if (ms % 10 > 4)
        ms += 10;
    const int64_t hundredths = (ms % 1000) / 10;
    const int64_t seconds = ms / 1000;
    return hundredths == 0 ? fmt::format("{}", seconds) : fmt::format("{}.{:02}", seconds, hundredths);
}

bool CWavelogEditor::SetTimeField(std::string& field, int64_t ms)
{
    if (ms <= 0)
    {
        if (!m_hooks.AskYesNoDefaultNo("Do you wish to set the time to zero?", "Set Time To Zero"))
            return false;
        ms = 0;
    }
    field = FormatHundredths(ms);
    return true;
}

// The picker opens on the typed date only when it is a real one: a day the month does not have is
// refused rather than moved to the nearest day.
bool CWavelogEditor::DateToPick(bool bStart, int& month, int& day, int& year) const
{
    const std::string text = Trimmed(bStart ? m_strStartDate : m_strStopDate);
    month = m_today.GetMonth();
    day = m_today.GetDay();
    year = m_today.GetYear();
    if (text.empty())
        return true;
    const TypedDate typed = ReadTypedDate(text);
    const bool bInRange = typed.year >= 1980 && typed.year <= 2036 && typed.month >= 1 && typed.month <= 12 &&
                          typed.day >= 1 && typed.day <= 31;
    if (!bInRange)
    {
        m_hooks.Message(bStart ? "The Start Date must be between 1-1-1980 and 12-31-2036"
                               : "The Stop Date must be between 1-1-1980 and 12-31-2036",
                        "Error");
        return false;
    }
    if (typed.day > DaysInMonth(typed.month, typed.year) || !IsWholeDateText(text))
    {
        m_hooks.Message(fmt::format("The {} Date \"{}\" is not a valid date. Enter it as mm/dd/yyyy.",
                                    bStart ? "Start" : "Stop", text),
                        "Error");
        return false;
    }
    month = typed.month;
    day = typed.day;
    year = typed.year;
    return true;
}

void CWavelogEditor::SetPickedDate(bool bStart, int month, int day, int year)
{
    (bStart ? m_strStartDate : m_strStopDate) = fmt::format("{:02}/{:02}/{:04}", month, day, year);
}

void CWavelogEditor::OnCategoryChosen(uint64_t now)
{
    if (!m_settings.bZeviMasterEnable)
        return;
    m_bCategoryTimer = true;
    m_nCategoryDue = now + kCategoryDelayMs;
}

bool CWavelogEditor::OnCategoryTimer(uint64_t now)
{
    if (!m_bCategoryTimer || now < m_nCategoryDue)
        return false;
    m_bCategoryTimer = false;
    const int position = FindNoCase(m_settings.categories, Trimmed(m_strCategory));
    if (position >= 0 && position < static_cast<int>(m_settings.statuses.size()))
        m_strStatus = m_settings.statuses[static_cast<size_t>(position)];
    return true;
}

std::array<uint8_t, CAudioFileHeader::kDayPartHours>& CWavelogEditor::DayPartsToEdit()
{
    // The editor's own copy: in review the header is the caller's, and a Cancel must leave it alone.
    return m_DayParts;
}

// The address goes inside a quoted attribute and the text between tags: a quote in the one or
// markup in the other would change the link, so both are escaped.
std::string CWavelogEditor::BuildHyperlink(const std::string& address, const std::string& text) const
{
    std::string safeAddress = address;
    std::replace(safeAddress.begin(), safeAddress.end(), '\\', '/');
    ReplaceAll(safeAddress, "\"", "&quot;");
    std::string safeText = text;
    ReplaceAll(safeText, "&", "&amp;");
    ReplaceAll(safeText, "<", "&lt;");
    ReplaceAll(safeText, ">", "&gt;");
    return m_settings.strHyperLinkOpen + safeAddress + m_settings.strHyperLinkMiddle + safeText +
           m_settings.strHyperLinkEnd;
}

// Tag 1 keeps its line breaks as "<BR>" in the header.
std::string CWavelogEditor::TagTextToStored(const std::string& text)
{
    std::string stored = text;
    ReplaceAll(stored, "\r\n", "<BR>");
    ReplaceAll(stored, "\r", "<BR>");
    ReplaceAll(stored, "\n", "<BR>");
    return stored;
}

std::string CWavelogEditor::StoredTagToText(const std::string& stored)
{
    std::string text = stored;
    ReplaceAll(text, "<BR>", "\r\n");
    return text;
}

int64_t CWavelogEditor::TrimEndPointMs(int64_t lengthMs, const std::string& outroText)
{
    return std::max<int64_t>(1, lengthMs - SecondsTextToMs(outroText));
}

std::string CWavelogEditor::FormatTrimEndPoint(int64_t ms)
{
    return fmt::format("{}.{:03}", ms / 1000, ms % 1000);
}

std::vector<std::string> CWavelogEditor::TrimArguments(const std::string& trimmer, const std::string& input,
                                                       const std::string& output, const std::string& introText,
                                                       int64_t endPointMs, int nThrottle)
{
    return {trimmer, input, output, introText, FormatTrimEndPoint(endPointMs), std::to_string(nThrottle * 500),
            "1000000"};
}

std::string CWavelogEditor::FindTrimmer(const std::string& programFolder) const
{
    const std::string trimmer = ResolvePath(AppendBackslash(programFolder) + kTrimmerName);
    std::error_code error;
    if (std::filesystem::is_regular_file(trimmer, error))
        return trimmer;
    m_hooks.Message(fmt::format("This function needs the wave trimmer program {}, which is not installed in {}.",
                                kTrimmerName, programFolder),
                    "Error");
    return "";
}

bool CWavelogEditor::StartTrimmer(const std::string& trimmer, const std::string& input, const std::string& output,
                                  int nThrottle)
{
    const std::shared_ptr<CAudioFileHeader> header = m_hooks.pCache ? m_hooks.pCache->GetHeader(m_strPath, 0) : nullptr;
    if (!header)
    {
        m_hooks.Message("We can't open the specified filename.", "Error");
        return false;
    }
    const int64_t endPoint = TrimEndPointMs(header->LengthInMS, m_strOutroTime);
    if (!m_hooks.StartProgram(TrimArguments(trimmer, input, output, m_strIntroTime, endPoint, nThrottle)))
    {
        m_hooks.Message("Unable to spawn QVWaveTrim.exe", "Error");
        return false;
    }
    return true;
}

// Saving.

// The shared parser limits what it reads (a month of 13 becomes 12), which suits texts from
// files; a date a person typed must be refused instead, so the typed numbers are compared with
// what the parser kept and the day must exist in its month.
std::string CWavelogEditor::DateTimeProblem(const std::string& text, bool bStart) const
{
    const char* name = bStart ? "Start" : "Stop";
    int month = -1, day = -1, year = -1, hour = -1, minute = -1, second = -1;
    ParseDateTime(text, month, day, year, hour, minute, second, bStart ? fillEarliest : fillLatest, ':');
    const TypedDate typed = ReadTypedDate(text.substr(0, text.find(' ')));
    if ((typed.year != -1 && typed.year != year) || year < 1980 || year > 2036)
        return fmt::format("The {} Date must be between 1-1-1980 00:00:00 and 12-31-2036 23:59:59", name);
    const bool bRealDate = (typed.month == -1 || typed.month == month) && (typed.day == -1 || typed.day == day) &&
                           month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
    const bool bRealTime = hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    if (bRealDate && bRealTime)
        return "";
    return fmt::format("The {} Date \"{}\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss.", name,
                       text);
}

// Commas separate the fields of the index files that carry album, year and ISRC as empty, so a
// station that does not write them keeps commas out of every field but Tag 1.
void CWavelogEditor::ApplyCommaRule()
{
    if (m_settings.bWriteAlbumYearIsrcToIdxNull)
        return;
    for (int i = 0; i < kSavedValueCount; ++i)
        if (i != kSavedTag1)
            std::replace(SavedValueField(static_cast<WavelogSavedValue>(i))->begin(),
                         SavedValueField(static_cast<WavelogSavedValue>(i))->end(), ',', '_');
}

void CWavelogEditor::WriteIntoHeader()
{
    CAudioFileHeader& header = *m_pHeader;
    header.Description = m_strDescription;
    header.OutCue = m_strOutcue;
    header.Artist = m_strArtist;
    header.LastPlayed = m_strLastPlayed;
    header.TimesPlayed = m_strTimesPlayed;
    header.SavedBy = m_strSavedBy;
    header.OutroTime = m_strOutroTime;
    header.IntroTime = m_strIntroTime;
    header.Category = m_strCategory;
    header.Status = m_strStatus;
    header.IntroFade = m_strIntroFade;
    header.OutroFade = m_strOutroFade;
    header.StartDate = m_strStart;
    header.StopDate = m_strStop;
    header.ISCII = m_strIsci;
    header.Tag1 = TagTextToStored(m_strTag1);
    header.Album = m_strAlbum;
    header.Year = m_strYear;
    header.ISRC = m_strIsrc;
    // The flags are what the day-part dialog changed; the text follows them.
    header.DayPartFlags = m_DayParts;
    header.EncodeDayParts();
    header.Normalize();
    header.Path = (m_nMode == kModeReview || m_nMode == kModeReviewExisting) ? m_strDestinationPath + m_strPath
                                                                               : m_strPath;
}

CWavelogEditor::SaveResult CWavelogEditor::Save()
{
    for (int i = 0; i < kSavedValueCount; ++i)
    {
        std::string* field = SavedValueField(static_cast<WavelogSavedValue>(i));
        *field = Trimmed(*field);
    }
    m_strPath = Trimmed(m_strPath);
    m_strDestinationPath = Trimmed(m_strDestinationPath);
    if (m_nMode == kModeReview || m_nMode == kModeReviewExisting)
    {
        const size_t separator = LastSeparator(m_strPath);
        const size_t point = m_strPath.rfind('.');
        const std::string folder = separator == std::string::npos ? "" : m_strPath.substr(0, separator + 1);
        const std::string extension =
            point == std::string::npos || (separator != std::string::npos && point < separator) ? ""
                                                                                               : m_strPath.substr(point);
        m_strPath = folder + m_strFileName + extension;
    }

    m_strStart = Trimmed(m_strStartDate) + " " + Trimmed(m_strStartTime);
    m_strStop = Trimmed(m_strStopDate) + " " + Trimmed(m_strStopTime);
    for (const bool bStart : {true, false})
    {
        const std::string problem = DateTimeProblem(bStart ? m_strStart : m_strStop, bStart);
        if (!problem.empty())
        {
            m_hooks.Message(problem, "Error");
            return kSaveRefused;
        }
    }

    if (m_strIsci.size() > static_cast<size_t>(kMaxIsciLength) && m_strIsci != m_strLoadedIsci)
    {
        m_hooks.Message(fmt::format("The ISCI code can not be more than {} characters long.", kMaxIsciLength),
                        "Error");
        return kSaveRefused;
    }

    ApplyCommaRule();
    if (m_pHeader)
        WriteIntoHeader();

    if (IsBulk() || m_nMode == kModeReview || m_nMode == kModeReviewExisting)
        return SavedValuesKept();
    if (!m_pHeader)
    {
        m_hooks.Message("Unable to save the file.", "Error");
        return kSaveFailed;
    }
    if (!WriteHeaderToFile())
        return kSaveRefused;
    if (!m_bNoMosStatus && m_hooks.SendMosObjectStatus)
        m_hooks.SendMosObjectStatus(m_strPath, "UPDATED");
    return SavedValuesKept();
}

CWavelogEditor::SaveResult CWavelogEditor::SavedValuesKept()
{
    for (int i = 0; i < kSavedValueCount; ++i)
        m_shared.LastSavedValues[static_cast<size_t>(i)] = *SavedValueField(static_cast<WavelogSavedValue>(i));
    return kSaveDone;
}

// Writes the editor's header into the cut; the cache takes the new values only once they are in
// the file. A failure is shown, and the window stays open with the values as the user left them.
bool CWavelogEditor::WriteHeaderToFile()
{
    AUDIO_METADATA_SETTINGS settings =
        m_hooks.pCache ? m_hooks.pCache->GetMetadataSettings() : AUDIO_METADATA_SETTINGS{};
    std::string failure;
    settings.ShowMessage = [&failure](const std::string& text) { failure = text; };
    if (!m_pHeader->Write(m_strPath, true, settings))
    {
        m_hooks.Message(failure.empty() ? "Unable to save the file.\n" + m_strPath : failure, "Error");
        return false;
    }
    // A channel may still hold the cached header and read it on its own thread, so the cache
    // takes a new header read from the written file; the one the channel holds stays as it was.
    if (m_hooks.pCache)
    {
        m_hooks.pCache->RemoveFile(m_strPath);
        m_cachedHeader = m_hooks.pCache->GetHeader(m_strPath, 0);
    }
    return true;
}
