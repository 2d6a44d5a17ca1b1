// Where the import's records come from and how their carts resolve: the next log line, SMARTS
// entry or super-rotator list entry, the cart lookup through the rotation engine's directory
// cache, the rules for missing carts, and the log's metadata written into a cart's header.
#include "import/CImportLogStatusDlg.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "core/files/CFTPFile.h"
#include "core/DateText.h"
#include "core/PathText.h"
#include "core/TextEncodings.h"
#include "core/TimeConversions.h"
#include "platform/CFile.h"

#include <fmt/printf.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <type_traits>
#include <unordered_set>

namespace
{
bool HasTwoColons(const std::string& text)
{
    return std::count(text.begin(), text.end(), ':') >= 2;
}

bool IsSeparatorChar(char c)
{
    return c == '\\' || c == '/';
}

// A ".." component would lead the lookup out of the folders the station gave.
bool ClimbsOut(const std::string& cart)
{
    size_t start = 0;
    for (;;)
    {
        const size_t end = cart.find_first_of("\\/", start);
        if (cart.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

// Takes a cart's own folder (up to its last separator) off its name; empty when it names none.
std::string TakeOwnFolder(std::string& cart)
{
    const size_t separator = LastSeparator(cart);
    if (separator == std::string::npos || separator == 0)
        return std::string();
    std::string folder = cart.substr(0, separator + 1);
    cart.erase(0, separator + 1);
    return folder;
}

// Headers read ahead at a time: a few milliseconds of reading on local disks.
constexpr size_t kReadAheadBatch = 128;

int64_t ElapsedMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

CTime ParsedDate(const std::string& text, int mode)
{
    int nMonth = 1, nDay = 1, nYear = 1980, nHour = 0, nMinute = 0, nSecond = 0;
    ParseDateTime(text, nMonth, nDay, nYear, nHour, nMinute, nSecond, mode, ':');
    ClampDateTimeFields(&nYear, &nMonth, &nDay, &nHour, &nMinute, &nSecond);
    return CTime(nYear, nMonth, nDay, nHour, nMinute, nSecond);
}
} // namespace

// The run date at the record's time. Every record needs it, and the calendar conversion asks the
// time zone several times, so it runs once per hour of the day: within an hour whose last second
// lies 3599 seconds after its first (the zone's offset stays), a time is its hour's first second
// plus its minutes and seconds.
void CImportLogStatusDlg::LineTimeFromRecord(int nHour, int nMinute, int nSecond)
{
    int nYear = m_nRunYear, nMonth = m_nRunMonth, nDay = m_nRunDay;
    ClampDateTimeFields(&nYear, &nMonth, &nDay, &nHour, &nMinute, &nSecond);
    int64_t& n64HourStart = m_hourStarts[static_cast<size_t>(nHour)];
    if (n64HourStart == 0)
    {
        const CTime first(nYear, nMonth, nDay, nHour, 0, 0);
        const CTime last(nYear, nMonth, nDay, nHour, 59, 59);
        n64HourStart = last - first == 3599 && first.GetTime() > 0 ? first.GetTime() : -1;
    }
    m_record.lineTime = n64HourStart > 0 ? CTime(n64HourStart + nMinute * 60 + nSecond)
                                         : CTime(nYear, nMonth, nDay, nHour, nMinute, nSecond);
}

void CImportLogStatusDlg::ReadNextCart()
{
    if (m_settings.nLogFormat == kLogSmarts)
    {
        ReadSmartsEntry();
        return;
    }
    if (m_settings.nKind == kImportScheduleMusic)
    {
        LineTimeFromRecord(m_nBreakHour, m_nBreakMinute, m_nBreakSecond);
        if (PickNextCart())
            ++m_nCartsProduced;
        else
            m_record.nHour = kEndOfLogHour;
        return;
    }
    for (;;)
    {
        if (m_bListMode && ReadSuperRotatorLine())
            return;
        if (!ReadLogRecord())
        {
            m_record.nHour = kEndOfLogHour;
            return;
        }
        if (OpenSuperRotatorList())
            continue;
        if (m_bListMode)
            continue; // a list that cannot be read swallows its line
        if (FindLogFile())
        {
            ++m_nCartsProduced;
            return;
        }
        if (IsScheduledAtReading(m_record.strCart))
        {
            m_scheduled.push_back(m_record.strCart);
            ++m_nCartsProduced;
            return;
        }
        if (!m_run.bTreatMissingAsComments)
        {
            ++m_nCartsProduced;
            return;
        }
    }
}

// The next record of the log; false at its end. Damaged lines are passed over and named in the
// timing log.
bool CImportLogStatusDlg::ReadLogRecord()
{
    if (!m_bLogOpen)
        return false;
    std::string line;
    while (m_log.ReadString(line))
    {
        ++m_nLinesRead;
        if (m_nLinesRead <= m_run.nSkipFirstNLines)
            continue;
        const LOG_LINE_RESULT result = ReadLogLine(line, m_settings, m_run.cTimeDelimiter, m_record);
        if (result == LOG_LINE_RESULT::kDamaged)
            Timing("CImportLogStatusDlg::ReadNextCart Passed over damaged line %d.\n", m_nLinesRead);
        if (result != LOG_LINE_RESULT::kRecord)
            continue;
        LineTimeFromRecord(m_record.nHour, m_record.nMinute, m_record.nSecond);
        return true;
    }
    return false;
}

// One entry of the open super-rotator list; false when the list has ended (it is closed).
bool CImportLogStatusDlg::ReadSuperRotatorLine()
{
    std::string line;
    while (m_list.ReadString(line))
    {
        std::string cart;
        if (!FindBracketedText(line, cart) || HasTwoColons(cart))
            continue;
        m_record.strCart = cart;
        if (FindLogFile())
        {
            ++m_nCartsProduced;
            return true;
        }
        if (IsScheduledAtReading(cart))
        {
            m_scheduled.push_back(cart);
            ++m_nCartsProduced;
            return true;
        }
        if (!m_run.bTreatMissingAsComments)
        {
            ++m_nCartsProduced;
            return true;
        }
    }
    m_list.Close();
    m_bListMode = false;
    return false;
}

// True when the record's cart names a super-rotator list that could be opened (list mode on).
// A list that exists but cannot be opened leaves list mode on and the list closed, so that its
// log line yields nothing.
bool CImportLogStatusDlg::OpenSuperRotatorList()
{
    m_bListMode = false;
    const SUPER_ROTATOR_SETTINGS& sr = m_settings.superRotator;
    const std::string& cart = m_record.strCart;
    if (!sr.bEnable || std::any_of(cart.begin(), cart.end(), IsSeparatorChar) || ClimbsOut(cart))
        return false;
    const bool bByPrefix = sr.bUsePrefix && (sr.strPrefix.empty() ||
                                             (cart.size() > sr.strPrefix.size() && ImportStartsWith(cart, sr.strPrefix)));
    const int nNumber = CartNumber(cart);
    const bool bByNumber = sr.bUseNumericRange && !cart.empty() && cart[0] >= '0' && cart[0] <= '9' &&
                           nNumber >= sr.nMin && nNumber <= sr.nMax;
    if (!bByPrefix && !bByNumber)
        return false;
    CFTPFile files;
    const std::string playFolder =
        m_services.pRotationEngine ? m_services.pRotationEngine->m_settings.strDefaultPlayPath : std::string();
    std::string listPath = AppendBackslash(playFolder) + cart + ".srp";
    if (!files.FileExists(listPath))
    {
        listPath.clear();
        for (const std::string& folder : m_customFolders)
            if (const std::string path = AppendBackslash(folder) + cart + ".srp"; files.FileExists(path))
            {
                listPath = path;
                break;
            }
        if (listPath.empty())
            return false;
    }
    m_bListMode = true;
    if (!m_list.Open(listPath, CFile::modeRead | CFile::shareDenyNone))
    {
        m_strResolvedPath = listPath;
        m_pHeader.reset();
        m_bFound = m_bValid = m_bRejected = 0;
        return false;
    }
    return true;
}

bool CImportLogStatusDlg::ReadSmartsEntry()
{
    LineTimeFromRecord(m_nBreakHour, m_nBreakMinute, m_nBreakSecond);
    while (m_nSmartsEntry < 10)
    {
        const std::string entry = SmartsEntry(m_smarts, m_nSmartsHour, m_nSmartsSegment, m_nSmartsEntry++);
        if (entry.empty() || IsEmptySmartsEntry(entry))
            continue;
        m_record.strCart = ImportTrim(entry);
        m_record.strRawLine = entry;
        FindLogFile();
        ++m_nCartsProduced;
        return true;
    }
    m_record.strCart.clear();
    m_strResolvedPath.clear();
    ++m_record.nSecond;
    return false;
}

bool CImportLogStatusDlg::IsScheduledAtReading(const std::string& cart) const
{
    if (!m_run.bScheduleMissing)
        return false;
    const int nNumber = CartNumber(cart);
    return (m_run.bScheduleRange && nNumber > m_run.nScheduleMin && nNumber < m_run.nScheduleMax) ||
           (m_run.bSchedulePrefix && ImportStartsWith(cart, m_run.strSchedulePrefix));
}

// Whether a cart that was not found is placed all the same, under its own or a generated name.
bool CImportLogStatusDlg::PlaceMissingCart(bool bByAirTime)
{
    const std::string& cart = m_record.strCart;
    bool bPlace = bByAirTime && std::any_of(m_run.forcedPrefixes.begin(), m_run.forcedPrefixes.end(),
                                            [&cart](const std::string& prefix) { return ImportStartsWith(cart, prefix); });
    if (!m_run.bScheduleMissing)
        return bPlace;
    const int nNumber = CartNumber(cart);
    if ((m_run.bScheduleRange && nNumber > m_run.nScheduleMin && nNumber < m_run.nScheduleMax) ||
        (m_run.bSchedulePrefix && ImportStartsWith(cart, m_run.strSchedulePrefix)) ||
        (!m_run.bScheduleRange && !m_run.bSchedulePrefix))
        bPlace = true;
    if (!bPlace)
        return false;
    if (!m_run.strAutonamePrefix.empty() && ImportLower(cart) == ImportLower(m_run.strAutonamePrefix))
    {
        ++m_nAutoNameCounter;
        m_strResolvedPath = fmt::sprintf("%s%s-%s%04d%02d%02d-%04d.wav", m_run.strAutonameFolder, cart,
                                         m_strPromptedPrefix, m_runDate.GetYear(), m_runDate.GetMonth(),
                                         m_runDate.GetDay(), m_nAutoNameCounter);
    }
    m_scheduled.push_back(cart);
    return true;
}

bool CImportLogStatusDlg::Lookup(const std::string& folder, const std::string& cart)
{
    m_pHeader.reset();
    m_bFound = m_bValid = m_bRejected = 0;
    m_strResolvedName.clear();
    m_strResolvedPath.clear();
    m_strExtension.clear();
    CPlayRotationEngine* pEngine = m_services.pRotationEngine;
    if (!pEngine)
        return false;
    if (TakeStepLookup(*pEngine, folder, cart))
        return true;
    bool bFromRotation = false;
    std::string listPath;
    const int32_t nHeadersAdded = pEngine->HeaderCache().GetStatistics().nFilesAddedToCache;
    pEngine->GetAudioFileFast(folder, cart, !m_run.bObeyStartAndStopDates, &m_record.lineTime, true,
                              m_run.bUseRotationsInLogs, !pEngine->m_settings.bPlayWaveNameCodeCanStoreRotations,
                              &listPath, &m_strResolvedPath, &m_pHeader, &m_bFound, &m_bValid, &m_bRejected,
                              &bFromRotation, CPlayRotationEngine::kDefaultDepth, &m_strExtension);
    if (bFromRotation)
        m_strResolvedName = m_strResolvedPath;
    // A rotation moves on at every lookup, and a file not usable now may be at another line's
    // time, or its alternate in its place: only a usable plain file is kept, named in full as a
    // held header must be (see CPlayRotationEngine::ResolveHeldCut), and only when it is the
    // first file the listing names for the cart: a rotation list ahead of it, passed over because
    // it could not be read just then, answers again at the next line that reads it.
    if (m_stepLookups.empty())
        m_strStepLookupFolder = folder;
    if (m_bFound && m_bValid && !m_bRejected && !bFromRotation && m_pHeader && folder == m_strStepLookupFolder &&
        IsAbsoluteCutPath(m_strResolvedPath) &&
        pEngine->ListedCutPath(folder, cart, m_run.bUseRotationsInLogs) == m_strResolvedPath)
        m_stepLookups.insert_or_assign(cart, STEP_LOOKUP{m_strResolvedPath, m_pHeader, m_strExtension});
    if (pEngine->HeaderCache().GetStatistics().nFilesAddedToCache != nHeadersAdded)
        ReadAheadLogCarts(*pEngine);
    return m_bFound != 0;
}

bool CImportLogStatusDlg::TakeStepLookup(const CPlayRotationEngine& engine, const std::string& folder,
                                         const std::string& cart)
{
    const auto found = m_stepLookups.find(cart);
    if (found == m_stepLookups.end() || folder != m_strStepLookupFolder)
        return false;
    // What a held header's resolution asks besides the time was settled when the entry was
    // made: its lookup took the file's own audio type.
    const STEP_LOOKUP& held = found->second;
    if (held.pHeader->LengthInMS == 0 ||
        (m_run.bObeyStartAndStopDates && !engine.IsValidAt(*held.pHeader, m_record.lineTime)))
        return false;
    m_strResolvedPath = held.strPath;
    m_pHeader = held.pHeader;
    m_bFound = m_bValid = 1;
    m_bRejected = 0;
    m_strExtension = held.strExtension;
    return true;
}

const std::string& CImportLogStatusDlg::ImportFolder()
{
    if (m_strImportFolder.empty() || m_strImportFolderSetting != m_settings.strImportFolder)
    {
        m_strImportFolderSetting = m_settings.strImportFolder;
        m_strImportFolder = AppendBackslash(m_settings.strImportFolder);
    }
    return m_strImportFolder;
}

void CImportLogStatusDlg::ReadAheadLogCarts(CPlayRotationEngine& engine)
{
    if (!m_bLogCartsListed)
    {
        m_bLogCartsListed = true;
        ListLogCarts(engine);
    }
    if (m_nReadAheadNext >= m_logCartPaths.size())
        return;
    const size_t nCount = std::min(kReadAheadBatch, m_logCartPaths.size() - m_nReadAheadNext);
    engine.HeaderCache().ReadAhead(std::span<const std::string>(m_logCartPaths).subspan(m_nReadAheadNext, nCount));
    m_nReadAheadNext += nCount;
}

void CImportLogStatusDlg::ListLogCarts(CPlayRotationEngine& engine)
{
    // A log's lines only: the other kinds name their carts as they go.
    if (m_settings.nLogFormat == kLogSmarts || m_settings.nKind == kImportScheduleMusic || !m_bLogOpen)
        return;
    CFileString log;
    if (!log.Open(m_strLogPath, CFile::modeRead | CFile::shareDenyNone))
        return;
    // Each cart once, in the folder its lookup starts in; the custom folders are searched only
    // for the carts not found there, as they come.
    const std::string importFolder = AppendBackslash(m_settings.strImportFolder);
    std::unordered_set<std::string> carts;
    std::string line;
    for (int nLine = 1; log.ReadString(line); ++nLine)
    {
        if (nLine <= m_run.nSkipFirstNLines)
            continue;
        std::string cart = LogLineCart(line, m_settings);
        if (cart.empty() || HasTwoColons(cart) || ClimbsOut(cart) || !carts.insert(cart).second)
            continue;
        const std::string ownFolder = TakeOwnFolder(cart);
        if (std::string path = engine.ListedCutPath(ownFolder.empty() ? importFolder : ownFolder, cart,
                                                    m_run.bUseRotationsInLogs);
            !path.empty())
            m_logCartPaths.push_back(std::move(path));
    }
}

bool CImportLogStatusDlg::FindLogFile()
{
    m_findTimers.Start();
    ++m_nFindCalls;
    Timing("CImportLogStatusDlg::FindLogFile called %d.\n", m_nFindCalls);
    std::string cart = m_record.strCart;
    const auto notFound = [this](const std::string& folder, const std::string& name) {
        m_pHeader.reset();
        m_bFound = m_bValid = m_bRejected = 0;
        m_strResolvedName.clear();
        m_strResolvedPath = folder + name;
        m_findTimers.Mark(0);
        return false;
    };
    const std::string& importFolder = ImportFolder();
    if (HasTwoColons(cart))
        return notFound(importFolder, cart);
    if (ClimbsOut(cart))
    {
        Timing("CImportLogStatusDlg::FindLogFile Refused cart %s: it leaves its folder.\n", cart);
        return notFound(importFolder, cart);
    }
    const std::string ownFolder = TakeOwnFolder(cart);
    if (!ownFolder.empty())
        Timing("CImportLogStatusDlg::FindLogFile Cart %s names its own folder %s.\n", cart, ownFolder);
    const std::string* pSearchFolder = ownFolder.empty() ? &importFolder : &ownFolder;
    std::string customFolder;
    m_findTimers.Mark(0);
    // The clock is read only for the timing log: the lookups run once per cart.
    auto start = m_bTiming ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    Lookup(*pSearchFolder, cart);
    if (m_bTiming)
        Timing("CImportLogStatusDlg::FindLogFile Search for specified filename %s took %d ms.\n", cart,
               ElapsedMs(start));
    m_findTimers.Mark(1);
    if ((!m_bFound || m_bRejected) && m_run.bCheckMultiplePaths && ownFolder.empty())
        for (const std::string& custom : m_customFolders)
        {
            if (m_bTiming)
                start = std::chrono::steady_clock::now();
            customFolder = AppendBackslash(custom);
            Lookup(customFolder, cart);
            if (m_bTiming)
                Timing("CImportLogStatusDlg::FindLogFile Search cusdir for specified filename %s took %d ms.\n", cart,
                       ElapsedMs(start));
            if (m_bFound && !m_bRejected)
            {
                pSearchFolder = &customFolder;
                m_multiPath.push_back(ImportReportCode(cart));
                break;
            }
        }
    m_findTimers.Mark(2);
    if (m_bFound && !m_bValid)
    {
        std::string extension;
        CFTPFile::SplitPathParts(cart, nullptr, nullptr, &extension);
        // The lookup gives the extension with its dot.
        m_strResolvedPath = *pSearchFolder + cart + (extension.empty() ? m_strExtension : std::string());
    }
    else if (!m_bFound)
        m_strResolvedPath = (ownFolder.empty() ? importFolder : ownFolder) + cart;
    else if (m_bValid && m_run.bUseRotationsInLogs && m_services.pRotationEngine &&
             m_services.pRotationEngine->m_settings.bPlayWaveNameCodeCanStoreRotations && !m_strResolvedName.empty())
    {
        // The placed line keeps the rotation itself.
        m_strResolvedPath = *pSearchFolder + cart;
        m_record.strCart = m_strResolvedPath;
    }
    m_findTimers.Mark(0);
    return m_bFound != 0;
}

// Writes the log's enabled, non-empty fields into the cart's header; true when it wrote it. A
// header that already holds every value is left alone: the same cart comes back many times a day.
bool CImportLogStatusDlg::UpdateHeader()
{
    CAudioFileHeader& h = *m_pHeader;
    m_bHeaderWriteFailed = false;
    bool bChanged = false;
    const auto set = [&bChanged](auto& field, const auto& value) {
        using FIELD = std::decay_t<decltype(field)>;
        const FIELD converted = static_cast<FIELD>(value);
        if (field == converted)
            return;
        field = converted;
        bChanged = true;
    };
    for (size_t n = 0; n < m_settings.fields.size(); ++n)
    {
        const IMPORT_UPDATE_FIELD& field = m_settings.fields[n];
        if (!field.bEnabled || field.strValue.empty())
            continue;
        const std::string& value = field.strValue;
        switch (static_cast<int>(n))
        {
        case kFieldDescription: set(h.Description, value); break;
        case kFieldArtist: set(h.Artist, value); break;
        case kFieldStartDate:
            set(h.StartDate, value);
            set(h.StartDateValue, ParsedDate(value, fillEarliest));
            break;
        case kFieldStopDate:
            set(h.StopDate, value);
            set(h.StopDateValue, ParsedDate(value, fillLatest));
            break;
        case kFieldAlbum: set(h.Album, value); break;
        case kFieldYear: set(h.Year, value); break;
        case kFieldISCII: set(h.ISCII, value); break;
        case kFieldTag1: set(h.Tag1, value); break;
        case kFieldOutCue: set(h.OutCue, value); break;
        case kFieldCategory: set(h.Category, value); break;
        case kFieldStatus: set(h.Status, value); break;
        case kFieldIntroTime:
            set(h.IntroTime, value);
            set(h.IntroMs, std::min<int64_t>(SecondsTextToMs(value), h.LengthInMS));
            break;
        case kFieldOutroTime:
            set(h.OutroTime, value);
            set(h.OutroMs, std::min<int64_t>(SecondsTextToMs(value), h.LengthInMS - h.IntroMs));
            break;
        case kFieldIntroFade:
            set(h.IntroFade, value);
            set(h.IntroType, FadeTypeFromName(value));
            break;
        case kFieldOutroFade:
            set(h.OutroFade, value);
            set(h.OutroType, FadeTypeFromName(value));
            break;
        default: break;
        }
    }
    if (!bChanged)
        return false;
    // The file and its cache entry change: the next lookups ask the cache again.
    m_stepLookups.clear();
    CPlayRotationEngine* pEngine = m_services.pRotationEngine;
    const std::string path = h.Path.empty() ? m_strResolvedPath : h.Path;
    if (!pEngine || !h.Write(path, false, pEngine->HeaderCache().GetMetadataSettings()))
    {
        m_failedUpdates.push_back(ImportReportCode(m_record.strCart));
        m_bHeaderWriteFailed = true;
        // The new values never reached the file, and the file's time has not moved, so only
        // dropping the entry makes the next lookup read what the file really holds.
        if (pEngine)
            pEngine->HeaderCache().RemoveFile(path);
        return false;
    }
    pEngine->HeaderCache().InvalidateFile(path);
    return true;
}
