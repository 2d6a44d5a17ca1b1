/*
 * Turns the settings store's entries into the now-playing record of one deck.
 * ReadNowPlayingDeckSettings drives the other functions: stored names become indexes, port text
 * becomes port and baud, offsets become widths, and the master switch is applied after the reads
 * but before the derived flags. Reading has side effects: the output folder, its command and a
 * rejected delimiter are written back, and output folders are created. Only the enable, format,
 * port, output folder and folder command keys carry the deck number; the other [RDS] keys are
 * shared by the decks.
 */
#include "stationio/NowPlayingDeckSettings.h"

#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "stationio/CComPort.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <strings.h>

// The order has to match the kEncoder values, since a stored name becomes its position: "SXM" at
// position 9 is kEncoderSXM. The first entry is also what an unknown name turns into.
const std::vector<std::string> kEncoderFormatNames = {"TBE",       "ANDO",          "AZTEC",
                                                      "FTLTA",     "ABACAST",       "INOVONICS",
                                                      "INOVONICS_DPS", "INOVONICS_TEXTONLY", "ABACAST2",
                                                      "SXM"};
// Ordered like the kUrl values, for the same reason; the file formats below follow the kFile
// values.
const std::vector<std::string> kUrlModeNames = {"Live365", "SAM", "Tune Genie", "Surfer Net", "TUNEIN"};
const std::vector<std::string> kFileFormatNames = {"Offset", "SecureNet", "Orban", "StreamMyStation"};
const std::vector<std::string> kOutputFolderCommands = {"Add", "Replace", "Replace Text Only", "Delete",
                                                        "Add Unique"};
// Indexed by the kOffset values: the position of a key decides which element of offsets it fills.
const std::array<const char*, kOffsetFields> kOffsetKeys = {
    "file-based-output-filename-offset",    "file-based-output-category-offset",
    "file-based-output-duration-offset",    "file-based-output-description-offset",
    "file-based-output-artist-offset",      "file-based-output-album-offset"};

namespace
{

constexpr const char* kRds = "RDS";
constexpr const char* kSxm = "SXM";

// Trims spaces, not tabs, and succeeds only when the number uses up the rest of the text, so "3x"
// and "" fail. A failed call may still have changed value ("3x" leaves 3 in it), so callers may
// use it only after true.
bool ParseInt(std::string_view text, int32_t& value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// An empty folder stays empty because that means no output; a separator added to it would name the
// root folder instead.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// Ports of the input/output units; the channel set owns them. Compared as COM numbers, so that
// a unit set up by its legacy address and a deck set up by its number still meet.
bool IsInputOutputPort(CIniCache& store, int32_t port)
{
    // Eight candidates in all, four from [ZIR] and one from each of [PIP1] to [PIP4]. An unset
    // port reads as 0, which the search below skips so that it cannot match.
    std::vector<int32_t> ports = {store.GetInt("ZIR", "Port", 0, false), store.GetInt("ZIR", "Port2", 0, false),
                                  store.GetInt("ZIR", "Port3", 0, false), store.GetInt("ZIR", "Port4", 0, false)};
    for (int pip = 1; pip <= 4; ++pip)
        ports.push_back(store.GetInt(fmt::format("PIP{}", pip), "Port", 0, false));
    const int comNumber = ComNumberFromPort(port);
    return std::any_of(ports.begin(), ports.end(),
                       [comNumber](int32_t unitPort) { return unitPort != 0 && ComNumberFromPort(unitPort) == comNumber; });
}

} // namespace

// The first match wins. Because a missing name gives 0, entry 0 of each name table is its
// fallback.
int32_t IndexOfNameNoCase(const std::vector<std::string>& names, const std::string& name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (::strcasecmp(names[i].c_str(), name.c_str()) == 0)
            return static_cast<int32_t>(i);
    return 0;
}

std::vector<std::string> SplitCommaList(const std::string& text)
{
    std::vector<std::string> list;
    size_t start = 0;
    // The step past each comma takes start to size + 1 after the last entry, which ends the loop.
    // "MUS,,SPT" gives "MUS" and "SPT"; spaces around an entry are kept.
    while (start <= text.size())
    {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            list.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return list;
}

void ParseEncoderPort(const std::string& text, int32_t& port, int32_t& baud)
{
    // Both results are set first, so the early return leaves a complete "no port" answer.
    port = 0;
    baud = 9600;
    const size_t comma = text.find(',');
    int32_t value = 0;
    // Without a comma the count is npos, which takes the whole text.
    if (!ParseInt(std::string_view(text).substr(0, comma), value) || value < 0)
        return;
    port = value;
    // A bad baud rate does not cost the port: "3,abc" gives port 3 at 9600.
    if (comma != std::string::npos && ParseInt(std::string_view(text).substr(comma + 1), value) && value > 0)
        baud = value;
}

// Compares by value, so the fields may lie in any order and equal offsets get equal widths: 1, 5,
// 5, 20, 60, 30 gives 4, 15, 15, 10, 9999, 30.
std::array<int32_t, kOffsetFields> OffsetWidths(const std::array<int32_t, kOffsetFields>& offsets)
{
    std::array<int32_t, kOffsetFields> widths{};
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        int32_t nearest = 0;
        // 0 can stand for "none found yet" because the offsets are not negative, so a larger one
        // is at least 1.
        for (const int32_t other : offsets)
            if (other > offsets[i] && (nearest == 0 || other < nearest))
                nearest = other;
        widths[i] = nearest == 0 ? 9999 : nearest - offsets[i];
    }
    return widths;
}

SXM_SETTINGS ReadSxmSettings(CIniCache& store)
{
    // The initial values of the struct serve as the defaults for the text keys, so they are kept
    // in one place.
    SXM_SETTINGS sxm;
    sxm.strProgramId = store.GetString(kSxm, "Program ID", sxm.strProgramId, false);
    sxm.strChannel = store.GetString(kSxm, "Channel", sxm.strChannel, false);
    sxm.strDefaultArtist = store.GetString(kSxm, "Default Artist", sxm.strDefaultArtist, false);
    sxm.strDefaultSongTitle = store.GetString(kSxm, "Default Song Title", sxm.strDefaultSongTitle, false);
    sxm.strDefaultAlbum = store.GetString(kSxm, "Default Album", sxm.strDefaultAlbum, false);
    sxm.bNewLineTerminator = store.GetBool(kSxm, "Include New Line Terminator", true, false);
    std::string delimiter = store.GetString(kSxm, "Delimiter", "02", false);
    // Checking for exactly two hex digits first means that stoi below cannot throw; "3A" becomes
    // 58, the colon.
    if (delimiter.size() != 2 || !IsHexDigit(delimiter[0]) || !IsHexDigit(delimiter[1]))
    {
        delimiter = "02";
        store.PutString(kSxm, "Delimiter", delimiter);
        store.PutString(kSxm, "Delimiter Comment1",
                        "The delimiter is a single character specified as the hex equivalent of that character.");
        store.PutString(kSxm, "Delimiter Comment2", "STX=02, Colon=3A.");
    }
    sxm.cDelimiter = static_cast<char>(std::stoi(delimiter, nullptr, 16));
    return sxm;
}

NOW_PLAYING_DECK_SETTINGS ReadNowPlayingDeckSettings(CIniCache& store, int32_t nDeck, const std::string& userFolder,
                                                     const std::string& userName)
{
    NOW_PLAYING_DECK_SETTINGS deck;
    deck.nDeck = nDeck;
    deck.bMasterEnable = store.GetBool(kRds, "Master Enable", false, false);
    deck.bPortEnable = store.GetBool(kRds, fmt::format("Enable{}", nDeck), false, false);
    deck.nFormat = IndexOfNameNoCase(kEncoderFormatNames, store.GetString(kRds, fmt::format("Format{}", nDeck), "TBE", false));
    ParseEncoderPort(store.GetString(kRds, fmt::format("Port{}", nDeck), "", false), deck.nPort, deck.nBaud);
    deck.strDefaultCategory = store.GetString(kRds, "DefaultCategory", "MUS", false);
    deck.categories = SplitCommaList(store.GetString(kRds, "Categories", "MUS", false));

    const std::string folderKey = fmt::format("Output Folder {}", nDeck);
    // The deck's own key comes first, then the shared "Output Folder". The write-back below makes
    // a value taken from the shared key the deck's own.
    std::string folder = store.GetString(kRds, folderKey, store.GetString(kRds, "Output Folder", "", false), false);
    deck.strOutputFolder = WithSeparator(folder);
    // Stored before the master switch can clear the field, so a disabled deck does not lose its
    // configured folder.
    store.PutString(kRds, folderKey, deck.strOutputFolder);
    const std::string commandKey = fmt::format("Output Folder Command {}", nDeck);
    deck.strOutputFolderCommand = store.GetString(kRds, commandKey, "Replace Text Only", false);
    store.PutString(kRds, commandKey, deck.strOutputFolderCommand);
    store.PutString(kRds, "Output Folder Command Comment",
                    "Possible Commands are: Add, Replace, Replace Text Only, Delete, Add Unique.");

    deck.bUrlEnable = store.GetBool(kRds, "Url Enable", false, false);
    deck.nUrlMode = IndexOfNameNoCase(kUrlModeNames, store.GetString(kRds, "Url Mode", "Live365", false));
    deck.strUrlUserName = store.GetString(kRds, "Url User Name", "", false);
    deck.strUrlPassword = store.GetString(kRds, "Url Password", "", false);
    deck.strUrlAddress = store.GetString(kRds, "Url Address", "http://127.0.0.1:8181/", false);
    deck.strUrlSource = store.GetString(kRds, "Url Source", "1", false);
    deck.strPartnerId = store.GetString(kRds, "Partner ID", "", false);
    deck.strPartnerKey = store.GetString(kRds, "Partner Key", "", false);
    deck.strAffiliateId = store.GetString(kRds, "AffiliateID", "", false);

    deck.bFileOutput = store.GetBool(kRds, "enable-file-based-output", false, false);
    // The default "OFFSET" finds the entry "Offset" because the lookup ignores case.
    deck.nFileFormat = IndexOfNameNoCase(kFileFormatNames, store.GetString(kRds, "file-based-output-format", "OFFSET", false));
    // Negative offsets are raised to 0 here, before OffsetWidths, which relies on that.
    for (size_t i = 0; i < kOffsetKeys.size(); ++i)
        deck.offsets[i] = std::max(0, store.GetInt(kRds, kOffsetKeys[i], 1, false));
    deck.widths = OffsetWidths(deck.offsets);
    deck.strFilePath = store.GetString(kRds, "file-based-output-path", "", false);
    if (deck.strFilePath.empty())
        deck.strFilePath = userFolder + "RDS/";
    deck.strFilePath = WithSeparator(deck.strFilePath);
    deck.strFileName = store.GetString(kRds, "file-based-output-name", "Output.txt", false);
    if (deck.strFileName.empty())
        deck.strFileName = userName;
    deck.bPrependTime = store.GetBool(kRds, "prepend-time-to-filename", true, false);
    deck.sxm = ReadSxmSettings(store);

    // Clears the outputs in the record only, not in the store. It has to come before the lines
    // below, so that a disabled deck derives no outputs and creates no folders.
    if (!deck.bMasterEnable)
    {
        deck.nPort = 0;
        deck.strOutputFolder.clear();
        deck.bUrlEnable = false;
        deck.bFileOutput = false;
    }
    deck.bNowPlayingEnable = deck.bMasterEnable && (deck.nPort != 0 || !deck.strOutputFolder.empty() ||
                                                    deck.bUrlEnable || deck.bFileOutput);
    // An SXM deck with a port still counts as enabled above, though its port is not opened through
    // this flag. The unit ports are looked up last, only when every other condition holds.
    deck.bOpenPort = deck.bMasterEnable && deck.bPortEnable && deck.nPort != 0 && deck.nFormat != kEncoderSXM &&
                     !IsInputOutputPort(store, deck.nPort);
    CFTPFile folders;
    if (!deck.strOutputFolder.empty())
        folders.CreateDirectoryPath(deck.strOutputFolder);
    // A remote path is left alone; only a local folder is created here.
    if (deck.bFileOutput && !CFTPFile::IsRemotePath(deck.strFilePath))
        folders.CreateDirectoryPath(deck.strFilePath);
    return deck;
}
