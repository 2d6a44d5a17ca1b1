#pragma once

#include "stationio/NowPlayingItem.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CIniCache;

// Confirmation (as-run) log formats, in their stored order.
enum : int32_t
{
    kConfirmFormatNone = 0,
    kConfirmFormatOld = 1,
    kConfirmFormatNew = 2,
    kConfirmFormatVT = 3,
    kConfirmFormatCounterPoint = 4,
    kConfirmFormatDeltaflex = 5,
    kConfirmFormatSiriusXM = 6,
    kConfirmFormatRadioTraffic = 7,
};
extern const std::vector<std::string> kConfirmLogFormatNames;

// What a deck's playlist knows of its confirmation log.
struct CONFIRMATION_LOG_SETTINGS
{
    bool bConfirm = true; // [Confirm]: off means the deck writes nothing at all
    int32_t nFormat = kConfirmFormatNone;
    int32_t nFilenameWidth = 8;
    bool bIncludeIscii = false;
    bool bIncludeArtist = false;
    std::string strStationNumber = "01";
    std::string strSiriusType = "C";
    std::string strSiriusCompany = "Company Name";
    std::string strSiriusChannel = "Channel Name";
    std::vector<std::string> directLicenseCategories;
    std::vector<std::string> radioTextCategories;
    std::string strPlaylistName;
};

// The confirmation settings of a deck as its playlist holds them. The automation playlist
// implements it; a settings-backed stand-in serves until then.
class IConfirmationLogSettings
{
public:
    virtual ~IConfirmationLogSettings() = default;
    // False when there is no such deck.
    virtual bool GetConfirmationLogSettings(int32_t nDeck, CONFIRMATION_LOG_SETTINGS& settings) = 0;
};

// The settings as a deck's playlist reads them from the user's settings file: [Confirm] and
// [Confirmation Log] (the "AllDecks" format before the deck's own), [DeltaFlex], [SiriusXM].
CONFIRMATION_LOG_SETTINGS ReadConfirmationLogSettings(CIniCache& store, int32_t nDeck);

// The line of the item in the deck's format, each line ended by LF (the file layer writes
// CR LF); empty for None.
std::string RenderConfirmationLine(const CONFIRMATION_LOG_SETTINGS& settings, const NOW_PLAYING_ITEM& item);
// The first line of a new Deltaflex file; its record count stands at byte 33.
std::string DeltaflexHeader(const CTime& day, const std::string& stationNumber);
extern const char kSiriusXmHeader[];
constexpr uint64_t kDeltaflexCountOffset = 33;

// Appends the line to the log at path (or, when that will not open, to path + "_2") under the
// application's mutex and an fcntl lock of the file, so that the decks of this program and
// other workstations writing one file neither interleave nor lose the Deltaflex count. A new
// SiriusXM or Deltaflex file gets its header first. False when nothing could be written.
bool AppendConfirmationLine(const std::string& path, int32_t nFormat, const std::string& line, const CTime& day,
                            const std::string& stationNumber, std::mutex& appLock);
