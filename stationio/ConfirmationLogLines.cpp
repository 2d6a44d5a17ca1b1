/*
 * Turns a played item into one line of an as-run log and appends it to a file that several writers
 * may share. ReadConfirmationLogSettings collects a deck's choices, RenderConfirmationLine picks
 * the layout by format number, and AppendConfirmationLine writes the result. Rendering keeps no
 * state between calls: the helpers build each line in a local string. Neither rendering nor
 * appending looks at bConfirm, so the caller has to test it first.
 */
#include "stationio/ConfirmationLogLines.h"

#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "platform/FileShare.h"
#include "stationio/NowPlayingDeckSettings.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <strings.h>

// The position in this list is the format number, so the order must match the kConfirmFormat
// values: VT stands at 3, as kConfirmFormatVT does.
const std::vector<std::string> kConfirmLogFormatNames = {"None", "Old", "New", "VT", "CounterPoint", "Deltaflex",
                                                         "SiriusXM", "RadioTraffic"};
const char kSiriusXmHeader[] =
    "Channel,Artist,Song,Album,Label,Catalog#,Year,ISRC,Duration,Date,Time,Direct_License,Radio_Text\n";

namespace
{

// Columns of the fixed layouts start blank; every field is copied over them.
void Place(std::string& buffer, size_t column, const std::string& text, size_t count)
{
    const std::string field = text.substr(0, std::min(text.size(), count));
    // The buffer grows with blanks when the field ends past it, while count holds the field to its
    // own columns.
    if (buffer.size() < column + field.size())
        buffer.resize(column + field.size(), ' ');
    buffer.replace(column, field.size(), field);
}

std::string Padded(const std::string& text, size_t width)
{
    std::string field = text.substr(0, std::min(text.size(), width));
    field.resize(width, ' ');
    return field;
}

std::string LastComponent(const std::string& path)
{
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Before the first dot, and before the last.
std::string NameA(const std::string& path)
{
    // For A12.new.wav this gives A12 and NameB gives A12.new. Both return a name without a dot
    // whole, as substr takes npos for the full length.
    const std::string name = LastComponent(path);
    return name.substr(0, name.find('.'));
}
std::string NameB(const std::string& path)
{
    const std::string name = LastComponent(path);
    return name.substr(0, name.rfind('.'));
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// Where a resumed item's line carries kNowPlayingResumedStatus: past the last field of the
// Old, New and RadioTraffic layouts, and in the columns that VT and Deltaflex leave blank.
constexpr size_t kResumedColumnOldNew = 120;
// The artist field ends at column 158 here (109 plus 50 characters) and at 118 in Old and New, so
// one blank column stays before the mark.
constexpr size_t kResumedColumnRadioTraffic = 160;
// Columns 90 to 105 lie between the bars at 89 and 106.
constexpr size_t kResumedColumnVt = 90;

void PlaceResumedMark(std::string& line, const NOW_PLAYING_ITEM& item, size_t column)
{
    const std::string mark = kNowPlayingResumedStatus;
    if (item.bResumed)
        Place(line, column, mark, mark.size());
}

std::string OldNewLine(const CONFIRMATION_LOG_SETTINGS& settings, const NOW_PLAYING_ITEM& item, bool bRadioTraffic)
{
    const CTime& t = item.time;
    std::string line(bRadioTraffic ? 300 : 160, ' ');
    Place(line, 0, fmt::sprintf("%02d:%02d:%02d", t.GetHour(), t.GetMinute(), t.GetSecond()), 8);
    // Clamped again because the settings may not come from ReadConfirmationLogSettings, and a
    // negative width would become a huge size_t.
    const size_t width = static_cast<size_t>(std::clamp(settings.nFilenameWidth, 0, 260));
    std::string name = StripControlCharacters(NameA(item.strPath));
    name = name.substr(0, std::min(name.size(), width));
    // Right-aligned by leading blanks: with width 8, A12 gets five of them and stands in columns
    // 14 to 16. The cut above keeps the name within width, so the subtraction cannot wrap.
    Place(line, 9, std::string(width - name.size(), ' ') + name, width);
    Place(line, 20, StripControlCharacters(item.strTitle), bRadioTraffic ? 60 : 20);
    // RadioTraffic gives the title 40 more columns, and the later fields move right by the same
    // 40. An omitted ISCII or artist leaves its columns blank, so the others keep their places.
    Place(line, bRadioTraffic ? 82 : 42, StripControlCharacters(settings.strPlaylistName), 8);
    if (settings.bIncludeIscii)
        Place(line, bRadioTraffic ? 92 : 52, StripControlCharacters(item.strIscii), 12);
    if (settings.bIncludeArtist)
        Place(line, bRadioTraffic ? 109 : 69, StripControlCharacters(item.strArtist), 50);
    PlaceResumedMark(line, item, bRadioTraffic ? kResumedColumnRadioTraffic : kResumedColumnOldNew);
    return TrimRight(line) + "\n";
}

std::string VtLine(const NOW_PLAYING_ITEM& item, bool bDeltaflex)
{
    const CTime& t = item.time;
    std::string line(112, ' ');
    for (const size_t column : {6, 9, 39, 52, 65, 69, 73, 82, 86, 89, 106, 111})
        line[column] = '|';
    // Deltaflex has the time as HHMM, so its first bar moves from column 6 to column 4; the field
    // columns after it are the same in both.
    if (bDeltaflex)
    {
        line[6] = ' ';
        line[4] = '|';
        Place(line, 0, fmt::sprintf("%02d%02d", t.GetHour(), t.GetMinute()), 4);
    }
    else
        Place(line, 0, fmt::sprintf("%02d%02d%02d", t.GetHour(), t.GetMinute(), t.GetSecond()), 6);
    Place(line, 10, Padded(StripControlCharacters(item.strTitle), 29), 29);
    Place(line, 40, Padded(StripControlCharacters(NameB(item.strPath)), 12), 12);
    Place(line, 66, fmt::sprintf("%03d", item.nLengthSeconds), 3);
    Place(line, 83, Padded(StripControlCharacters(item.strCategory), 3), 3);
    PlaceResumedMark(line, item, kResumedColumnVt);
    return line + "\n";
}

std::string CounterPointLine(const NOW_PLAYING_ITEM& item)
{
    const CTime& t = item.time;
    std::string line(108, ' ');
    // The item's source record is used when it has at least 108 characters, else 108 blanks, so
    // the date stands at column 108 and the time at 116 either way.
    if (item.strSourceLine.size() >= 108)
    {
        line = item.strSourceLine.substr(0, 108);
        // A control character in the record would break it; the columns stay.
        std::replace_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    }
    line += fmt::sprintf("%02d/%02d/%02d", t.GetMonth(), t.GetDay(), t.GetYear() % 100);
    line += fmt::sprintf("%02d:%02d:%02d", t.GetHour(), t.GetMinute(), t.GetSecond());
    return line + "1\r\n";
}

// A CSV field: quotes doubled; quoted when asked, or when it holds a comma or a quote.
std::string CsvField(const std::string& text, bool bQuote)
{
    const std::string clean = StripControlCharacters(text);
    if (!bQuote && clean.find_first_of(",\"") == std::string::npos)
        return clean;
    std::string field = "\"";
    // A quote is written twice, so a reader can tell it from the closing one. Empty text gives a
    // pair of quotes when bQuote is set and nothing at all otherwise.
    for (const char c : clean)
    {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + "\"";
}

std::string SiriusXmLine(const CONFIRMATION_LOG_SETTINGS& settings, const NOW_PLAYING_ITEM& item)
{
    const CTime& t = item.time;
    const int seconds = item.nLengthSeconds;
    std::string title;
    CFTPFile::SplitPathParts(item.strPath, nullptr, &title, nullptr);
    // The whole category is compared without regard to case; an empty list gives N.
    auto yesNo = [&item](const std::vector<std::string>& list) {
        for (const std::string& entry : list)
            if (::strcasecmp(entry.c_str(), item.strCategory.c_str()) == 0)
                return "Y";
        return "N";
    };
    // Values are matched to kSiriusXmHeader by position, so strOutCue lands under Label and
    // strIscii under Catalog#. A duration of 3725 seconds reads 01:02:05.
    const std::vector<std::string> fields = {
        CsvField(settings.strSiriusChannel, false),
        CsvField(item.strArtist, true),
        CsvField(item.strTitle, true),
        CsvField(item.strAlbum, true),
        CsvField(item.strOutCue, true),
        CsvField(item.strIscii, false),
        CsvField(item.strYear, false),
        CsvField(item.strIsrc, false),
        fmt::sprintf("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60),
        fmt::sprintf("%04d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay()),
        fmt::sprintf("%02d:%02d:%02d", t.GetHour(), t.GetMinute(), t.GetSecond()),
        yesNo(settings.directLicenseCategories),
        yesNo(settings.radioTextCategories),
        CsvField(title, false),
    };
    std::string line = fields.front();
    for (size_t i = 1; i < fields.size(); ++i)
        line += "," + fields[i];
    return line + "\n";
}

} // namespace

CONFIRMATION_LOG_SETTINGS ReadConfirmationLogSettings(CIniCache& store, int32_t nDeck)
{
    // strPlaylistName is not filled here, yet OldNewLine prints it, so the caller has to supply
    // it.
    CONFIRMATION_LOG_SETTINGS settings;
    const std::string deckKey = std::to_string(nDeck);
    settings.bConfirm = store.GetBool("Confirm", deckKey, true, false);
    // A format named under AllDecks, even None, wins over the deck's own key.
    std::string format = store.GetString("Confirmation Log", "AllDecks", "", false);
    if (format.empty())
        format = store.GetString("Confirmation Log", deckKey, "None", false);
    settings.nFormat = IndexOfNameNoCase(kConfirmLogFormatNames, format);
    settings.nFilenameWidth = std::clamp(store.GetInt("Confirmation Log", "FilenameWidth", 8, false), 0, 260);
    settings.bIncludeIscii = store.GetBool("Confirmation Log", "Include-ISCII", false, false);
    settings.bIncludeArtist = store.GetBool("Confirmation Log", "Include-Artist", false, false);
    settings.strStationNumber = store.GetString("DeltaFlex", "stationnumber", "01", false);
    settings.strSiriusType = store.GetString("SiriusXM", "Type", "C", false);
    settings.strSiriusCompany = store.GetString("SiriusXM", "Company", "Company Name", false);
    settings.strSiriusChannel = store.GetString("SiriusXM", "ChannelName", "Channel Name", false);
    settings.directLicenseCategories =
        SplitCommaList(store.GetString("SiriusXM", "Direct_license_Categories", "cat,cat,cat", false));
    settings.radioTextCategories = SplitCommaList(store.GetString("SiriusXM", "Radio_Text_Categories", "cat,cat,cat", false));
    return settings;
}

std::string RenderConfirmationLine(const CONFIRMATION_LOG_SETTINGS& settings, const NOW_PLAYING_ITEM& item)
{
    switch (settings.nFormat)
    {
    case kConfirmFormatOld:
    case kConfirmFormatNew:
        return OldNewLine(settings, item, false);
    case kConfirmFormatRadioTraffic:
        return OldNewLine(settings, item, true);
    case kConfirmFormatVT:
        return VtLine(item, false);
    case kConfirmFormatDeltaflex:
        return VtLine(item, true);
    case kConfirmFormatCounterPoint:
        return CounterPointLine(item);
    case kConfirmFormatSiriusXM:
        return SiriusXmLine(settings, item);
    // None and unknown numbers give an empty line, which AppendConfirmationLine refuses.
    default:
        return std::string();
    }
}

std::string DeltaflexHeader(const CTime& day, const std::string& stationNumber)
{
    // The fixed text and the date take 25 bytes, which leaves 8 for the station number before the
    // count at byte 33. The resize pads a shorter number and cuts a longer one, as
    // IncrementDeltaflexCount looks only at that offset.
    std::string header = fmt::sprintf("DELTAFLEX %02d%02d%02d STATION %s", day.GetYear() % 100, day.GetMonth(),
                                      day.GetDay(), StripControlCharacters(stationNumber));
    header.resize(kDeltaflexCountOffset, ' ');
    return header + "00000\n";
}

namespace
{

// Another workstation holds its append for milliseconds; this bounds a stuck one.
constexpr std::chrono::milliseconds kFileLockWait{10000};
// Reaches far past the end of the file, so the bytes about to be appended lie inside the locked
// region too.
constexpr uint64_t kWholeFile = uint64_t{1} << 60;

bool OpenLog(CFileString& file, const std::string& path)
{
    // modeNoTruncate keeps the existing lines; modeCreate alone would empty the file.
    if (file.Open(path, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate))
        return true;
    return file.Open(path + "_2", CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate);
}

// Adds one to the five-digit count; bytes that are not a count are left alone.
void IncrementDeltaflexCount(CFileString& file)
{
    char digits[6] = {};
    if (file.GetLength() < kDeltaflexCountOffset + 5 || file.Seek(kDeltaflexCountOffset, CFile::begin) == CFileString::kSeekFailed ||
        file.Read(digits, 5) != 5 || !std::all_of(digits, digits + 5, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return;
    // Five digits replace five, so no later byte moves: 00041 becomes 00042, and 99999 goes back
    // to 00000.
    const std::string count = fmt::sprintf("%05d", (std::atoi(digits) + 1) % 100000);
    file.Seek(kDeltaflexCountOffset, CFile::begin);
    file.Write(count.data(), 5);
}

} // namespace

bool AppendConfirmationLine(const std::string& path, int32_t nFormat, const std::string& line, const CTime& day,
                            const std::string& stationNumber, std::mutex& appLock)
{
    if (path.empty() || line.empty())
        return false;
    // An fcntl lock belongs to the whole process and does not hold off its other threads, so the
    // decks need this mutex as well. It is held until the file is closed, so a wait for the file
    // lock delays the other decks too.
    std::lock_guard lock(appLock);
    CFileString file;
    if (!OpenLog(file, path))
        return false;
    if (LockFileRegionWaiting(file.m_hFile, 0, kWholeFile, kFileLockWait) != 0)
    {
        file.Close();
        return false;
    }
    bool bWritten = false;
    try
    {
        // Measured under the lock, since another workstation may have written the header after
        // this one opened the file.
        const bool bNew = file.GetLength() < 10;
        if (bNew && nFormat == kConfirmFormatSiriusXM)
        {
            file.SeekToEnd();
            file.WriteString(kSiriusXmHeader);
        }
        if (nFormat == kConfirmFormatDeltaflex)
        {
            if (bNew)
            {
                file.SeekToEnd();
                file.WriteString(DeltaflexHeader(day, stationNumber));
            }
            IncrementDeltaflexCount(file);
        }
        // IncrementDeltaflexCount leaves the position just behind the count, so without this seek
        // the line would overwrite the first records.
        file.SeekToEnd();
        file.WriteString(line);
        // Flushed before the lock goes, so the next writer finds the full length. An exception in
        // any step up to here leaves bWritten false.
        file.Flush();
        bWritten = true;
    }
    catch (...)
    {
        // A full disk or a lost share: the line is lost, the lock still goes.
    }
    UnlockFileRegion(file.m_hFile, 0, kWholeFile);
    file.Close();
    return bWritten;
}
