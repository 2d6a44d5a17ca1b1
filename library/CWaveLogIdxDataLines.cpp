// The lines of "$Wavelog125.idx": reading one into a record, writing one from a record, and
// loading and saving the whole index.
#include "library/CWaveLogIdxData.h"

#include "core/CCommaDelimit.h"
#include "core/files/CFTPFile.h"
#include "core/DateText.h"
#include "core/DescriptorIo.h"
#include "core/TimeConversions.h"
#include "library/IndexFields.h"
#include "library/IndexNumbers.h"
#include "platform/FileShare.h"
#include "platform/LocalTimeMemo.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr size_t kDateTimeLength = 19;

bool IsFixedDateTime(std::string_view text)
{
    return text.size() == kDateTimeLength && text[2] == '/';
}

// The fixed columns of "MM/DD/YYYY HH:MM:SS": year, month, day, hour, minute, second.
using DATE_PARTS = std::array<int, 6>;

DATE_PARTS FixedParts(std::string_view text)
{
    return {DigitsAt(text, 6, 4),  DigitsAt(text, 0, 2),  DigitsAt(text, 3, 2),
            DigitsAt(text, 11, 2), DigitsAt(text, 14, 2), DigitsAt(text, 17, 2)};
}

CTime TimeOf(const DATE_PARTS& parts)
{
    return CTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
}

// Changed: the fixed "MM/DD/YYYY HH:MM:SS" form, or an older line's count of seconds since 1970;
// a count of 0 or -1 shows the current time while the time held stays as it is. True for the
// fixed form.
bool ReadChanged(std::string_view text, tagIndexStruct& record)
{
    if (IsFixedDateTime(text))
    {
        record.changed = TimeOf(FixedParts(text));
        record.strChanged = text;
        return true;
    }
    const int64_t seconds = std::strtoll(std::string(text).c_str(), nullptr, 10);
    record.changed = CTime(seconds);
    record.strChanged = FormatDateTime(seconds == 0 || seconds == -1 ? CTime::GetCurrentTime() : record.changed);
    return false;
}

// MTX Changed Date: the fixed columns, each part held to its range. A cut without a sidecar has
// the text of its fixed-form Changed date here, whose time is then taken as it is.
CTime ReadMtxChanged(std::string_view text, const tagIndexStruct& record, bool bFixedChanged)
{
    const DATE_PARTS parts = FixedParts(text);
    const DATE_PARTS clamped = {Clamp(1970, 2100, parts[0]), Clamp(1, 12, parts[1]), Clamp(1, 31, parts[2]),
                                Clamp(0, 23, parts[3]),      Clamp(0, 59, parts[4]), Clamp(0, 59, parts[5])};
    if (bFixedChanged && clamped == parts && text == record.strChanged)
        return record.changed;
    return TimeOf(clamped);
}

// The fields of a line, as the comma parser cuts them: every comma ends one (there is no quoting),
// the last runs to the end, and past it every field is empty.
class FIELD_CUTTER
{
public:
    explicit FIELD_CUTTER(std::string_view line) : m_rest(line) {}

    std::string_view Next()
    {
        if (m_bDone)
            return {};
        const size_t comma = m_rest.find(',');
        if (comma == std::string_view::npos)
        {
            m_bDone = true;
            return m_rest;
        }
        const std::string_view field = m_rest.substr(0, comma);
        m_rest.remove_prefix(comma + 1);
        return field;
    }

private:
    std::string_view m_rest;
    bool m_bDone = false;
};
} // namespace

tagIndexStruct* CWaveLogIdxData::ParseLine(char* line)
{
    return ParseLine(std::string_view(line), nullptr);
}

tagIndexStruct* CWaveLogIdxData::ParseLine(std::string_view line, DateMemo* pDates)
{
    const int commas = static_cast<int>(std::count(line.begin(), line.end(), ','));
    FIELD_CUTTER parser(line);
    tagIndexStruct& record = *AddRecord();
    m_view.push_back(&record);

    parser.Next();
    record.strFileName = parser.Next();
    record.strLowerName = LowerCaseText(record.strFileName);
    MakeNameKey(record.strLowerName, record.nameKey);
    const bool bFixedChanged = ReadChanged(parser.Next(), record);

    for (std::string tagIndexStruct::*field :
         {&tagIndexStruct::strDescription, &tagIndexStruct::strOutCue, &tagIndexStruct::strLength,
          &tagIndexStruct::strLastPlayed, &tagIndexStruct::strTimesPlayed, &tagIndexStruct::strCreationDate,
          &tagIndexStruct::strFileSize, &tagIndexStruct::strSavedBy, &tagIndexStruct::strCategory,
          &tagIndexStruct::strStatus, &tagIndexStruct::strArtist, &tagIndexStruct::strStartDate,
          &tagIndexStruct::strStopDate, &tagIndexStruct::strIntroLength, &tagIndexStruct::strOutroLength,
          &tagIndexStruct::strIntroFade, &tagIndexStruct::strOutroFade, &tagIndexStruct::strSampleRate,
          &tagIndexStruct::strAttribute})
        record.*field = parser.Next();
    if (commas >= 22)
        record.strAlbum = parser.Next();
    if (commas >= 23)
        record.strYear = parser.Next();
    if (commas >= 24)
        record.strISRC = parser.Next();
    if (commas >= 25)
    {
        record.strMtxChanged = parser.Next();
        record.mtxChanged = ReadMtxChanged(record.strMtxChanged, record, bFixedChanged);
    }
    else
        record.mtxChanged = CTime(2000, 1, 1, 0, 0, 0);

    const auto date = [pDates](const std::string& text) {
        if (!pDates)
            return MetadataDateTime(text, true);
        const auto [found, bNew] = pDates->try_emplace(text);
        if (bNew)
            found->second = MetadataDateTime(text, true);
        return found->second;
    };
    record.startDate = date(record.strStartDate);
    record.stopDate = date(record.strStopDate);
    record.creationDate = date(record.strCreationDate);
    record.nSampleRate = LeadingNumber(record.strSampleRate);
    SetNumbersFromTexts(record);
    return &record;
}

void CWaveLogIdxData::SetNumbersFromTexts(tagIndexStruct& record)
{
    record.nLength = LengthInHundredths(record.strLength);
    record.nTimesPlayed = LeadingNumber(record.strTimesPlayed);
    record.nYear = LeadingNumber(record.strYear);
    record.nIntroLength = ParseSecondsToMs(record.strIntroLength);
    record.nOutroLength = ParseSecondsToMs(record.strOutroLength);
    record.nFileSize = ParseIndexFileSize(record.strFileSize);
}

namespace
{
void AppendLine(std::string& text, const tagIndexStruct& r)
{
    text += '1';
    for (const std::string* field :
         {&r.strFileName, &r.strChanged, &r.strDescription, &r.strOutCue, &r.strLength, &r.strLastPlayed,
          &r.strTimesPlayed, &r.strCreationDate, &r.strFileSize, &r.strSavedBy, &r.strCategory, &r.strStatus,
          &r.strArtist, &r.strStartDate, &r.strStopDate, &r.strIntroLength, &r.strOutroLength, &r.strIntroFade,
          &r.strOutroFade, &r.strSampleRate, &r.strAttribute, &r.strAlbum, &r.strYear, &r.strISRC,
          &r.strMtxChanged})
    {
        text += ',';
        text += *field;
    }
}
} // namespace

std::string CWaveLogIdxData::FormatLine(const tagIndexStruct& r)
{
    std::string line;
    AppendLine(line, r);
    return line;
}

bool CWaveLogIdxData::LoadIndex(const std::string& path)
{
    const CLocalTimeMemo days;
    ForgetLastSort();
    if (m_bRecordsAsRead && m_readFile && path == m_strReadPath && FILE_IDENTITY::Of(path) == m_readFile)
    {
        // As a new read would leave them: unmarked, all in the view in file order.
        m_bLoadFailed = false;
        m_scanStatus = ScanStatus::NotRun;
        m_view.clear();
        for (const auto& record : m_records)
        {
            record->mark = 0;
            m_view.push_back(record.get());
        }
        m_nLastFound = -1;
        return true;
    }
    CCommaDelimit loader;
    loader.SetFileName(path);
    loader.SetMessageHandler([this](const std::string& text) { ShowMessage(text); });
    if (m_loaderTick && m_loaderSleep)
        loader.SetClock(m_loaderTick, m_loaderSleep);
    m_bLoadFailed = loader.Load() == 0;
    if (m_bLoadFailed)
        return false;

    m_view.clear();
    m_records.clear();
    RecordsRemoved();
    m_scanStatus = ScanStatus::NotRun;
    m_records.reserve(static_cast<size_t>(loader.GetCount()));
    DateMemo dates;
    for (int i = 0; i < loader.GetCount(); ++i)
    {
        const char* text = loader.GetLine(i);
        const std::string_view line(text, strnlen(text, kMaxLineLength));
        if (std::count(line.begin(), line.end(), ',') >= kMinCommas)
            ParseLine(line, &dates);
    }
    m_strReadPath = path;
    m_readFile = loader.GetLoadedFile();
    m_strReadText = loader.TakeLoadedText();
    m_bRecordsAsRead = true;
    return true;
}

// The new index goes beside the old one and then takes its name, so that a reader on another
// workstation finds either the old index or the new one, never a part of one. The new file stays
// open (and so refused to everyone else) until it has its name: another workstation's save
// cannot cut it short in between.
bool CWaveLogIdxData::SaveIndex(const std::string& path)
{
    if (m_scanStatus == ScanStatus::FolderUnreadable || m_bLoadFailed)
        return false;
    const std::string text = MarkedLines();
    // Rewriting the same text would only make every other workstation read it again.
    if (m_readFile && path == m_strReadPath && text == m_strReadText && FILE_IDENTITY::Of(path) == m_readFile)
        return true;
    CFTPFile files;
    const bool bReplace = files.FileExists(path);
    const std::string target = bReplace ? path + "2" : path;
    const int fd = OpenShared(target, O_RDWR | O_CREAT | O_TRUNC, FileShare::Exclusive);
    if (fd < 0)
        return false;
    // False when a write failed: an unfinished file must not take the old index's place.
    bool bSaved = WriteAll(fd, text.data(), text.size()) == text.size();
    if (bSaved && bReplace && std::rename(ResolvePath(target).c_str(), ResolvePath(path).c_str()) != 0)
    {
        ShowMessage(fmt::sprintf(kCouldNotUpdate, path));
        bSaved = false;
    }
    return ::close(fd) == 0 && bSaved;
}

std::string CWaveLogIdxData::MarkedLines() const
{
    std::string text;
    text.reserve(m_records.size() * 200);
    for (const auto& record : m_records)
    {
        if (record->mark == 0)
            continue;
        AppendLine(text, *record);
        text += '\n';
    }
    return text;
}
