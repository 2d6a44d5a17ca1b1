#pragma once

#include "stationio/CDropFolderOutput.h"
#include "stationio/ConfirmationLogLines.h"
#include "stationio/NowPlayingDeckSettings.h"
#include "stationio/NowPlayingItem.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CAudioFileHeader;

// An item's writes as WriteItem does them, split in two: the confirmation-log append (written
// and closed, not synced), which may wait for another workstation's lock, and the outputs after
// it. Either may be empty. The settings were read when they were made.
struct NOW_PLAYING_WRITES
{
    // False when the line could not be appended.
    std::function<bool()> confirmation;
    // Given the append's result: a failed one is traced, then the outputs are written.
    std::function<void(bool bConfirmed)> outputs;
};

// What the now-playing writer needs of the application: the decks' settings, the
// confirmation-log names, the serial encoder send, the web request worker and who is on duty.
struct NOW_PLAYING_SERVICES
{
    // The deck's now-playing settings; false when the deck has no window.
    std::function<bool(int32_t nDeck, NOW_PLAYING_DECK_SETTINGS& settings)> GetDeckSettings;
    IConfirmationLogSettings* pConfirmSettings = nullptr;
    // The path of the deck's confirmation log for the day of the item's time.
    std::function<std::string(int32_t nDeck, const CONFIRMATION_LOG_SETTINGS& settings, const std::string& sourceName,
                              const CTime& day)>
        ConfirmationLogPath;
    std::mutex* pConfirmLock = nullptr;
    // [NonAutomation Confirmation Log] "ConfirmationLogEnable": hand-played items use deck 1.
    bool bNonAutomationConfirmLog = false;
    // Writes the encoder texts to the deck's port, one after the other (the INOVONICS gap
    // between them is the sender's).
    std::function<void(const NOW_PLAYING_DECK_SETTINGS& deck, const std::vector<std::string>& lines)> SendEncoderLines;
    std::function<void(const std::string& url)> StartUrlRequest;
    DROP_FOLDER_IDENTITY identity;
    // Told when a confirmation line could not be written (never the URL).
    std::function<void(const std::string& text)> Trace;
};

// Renders an aired item once into every output its deck has configured, in this order: the
// confirmation log, the encoder line, the drop-folder work files, the web request and the
// now-playing file.
class CNowPlayingWriter
{
public:
    explicit CNowPlayingWriter(NOW_PLAYING_SERVICES services) : m_services(std::move(services)) {}

    void WriteNowPlaying(int32_t nDeck, const std::string& path, const CAudioFileHeader* pHeader,
                         const std::string& sourceLine, const std::string& sourceName, const std::string& errorCode,
                         const std::string& errorStatus, const CTime& now = CTime::GetCurrentTime());
    // What WriteNowPlaying writes, made from the header as it is now, so that it can be written
    // later; none for a failed item (an error code), which is written nowhere.
    static std::optional<NOW_PLAYING_ITEM> AiredItem(const std::string& path, const CAudioFileHeader* pHeader,
                                                     const std::string& sourceLine, const std::string& sourceName,
                                                     const std::string& errorCode, const std::string& errorStatus,
                                                     const CTime& now);
    // Writes an item made by AiredItem into the deck's outputs.
    void WriteItem(int32_t nDeck, NOW_PLAYING_ITEM item);
    // The same writes, to be done later, the append on another thread than the outputs.
    NOW_PLAYING_WRITES PlanItem(int32_t nDeck, NOW_PLAYING_ITEM item);

    NOW_PLAYING_SERVICES& Services() { return m_services; }

    // The category filter of the outputs after the confirmation log: an empty or "None"
    // category takes the default; it must then be in the deck's list.
    static bool PassesCategoryFilter(const NOW_PLAYING_DECK_SETTINGS& deck, std::string& category);

private:
    // The append of the item's confirmation line, and its log's path; empty when none is written.
    std::function<bool()> PlanConfirmation(int32_t nDeck, const CONFIRMATION_LOG_SETTINGS& settings,
                                           const NOW_PLAYING_ITEM& item, std::string& logPath);
    void WriteOutputs(const NOW_PLAYING_DECK_SETTINGS& deck, NOW_PLAYING_ITEM item);

    NOW_PLAYING_SERVICES m_services;
};
