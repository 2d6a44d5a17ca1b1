#pragma once

#include "video/VirgoIngest.h"

#include <functional>
#include <string>
#include <vector>

class CIniCache;

// Where the ingest engine answers and how its programs are restarted, for the record editors.
struct INGEST_ENGINE_LINK
{
    std::string strHost = "localhost";  // [Marex] "Marex Ingest Host"
    int32_t nPort = 3210;               // [Marex] "Marex Ingest Port"
    // Restarts the engine's programs (true: only those not running); none: nothing is restarted.
    std::function<void(bool bOnlyStartMissing)> RestartApps;
    // The pause between tries; none: no pause.
    std::function<void(int nMs)> Pause;
};

// The Record editor's connect sequence: a 2000 ms connect and a series of up to 11 pings; when
// that fails, a restart of the missing programs, a 5000 ms connect and a second series; then a
// restart of all programs, a connect and a third series. True when a ping series succeeded.
bool ConnectToIngestEngine(Virgo::vIngestCtrl& control, const INGEST_ENGINE_LINK& link);
// The engine's channel names after connecting (none when either fails).
std::vector<std::string> FetchChannelNames(Virgo::vIngestCtrl& control, const std::function<bool()>& connect);
// The names of the encoder presets of the selected channel: up to nTries requests, pausing 50 ms
// after each that gives none, until one gives some.
std::vector<std::string> FetchPresetNames(Virgo::vIngestCtrl& control, const INGEST_ENGINE_LINK& link,
                                          int nTries = 101);

// Asks the engine off the user-interface thread for its channels and the presets of a channel
// (empty or unlisted: the first listed), and hands back the channels, the channel used and its
// presets on the worker. The engine's programs are restarted at most once per fetch (one opening
// of an editor), and only one worker talks to the engine at a time; bOneAttempt makes a single
// 2000 ms connect instead of the full sequence.
using INGEST_FETCH_DONE =
    std::function<void(std::vector<std::string> channels, std::string used, std::vector<std::string> presets)>;
using INGEST_FETCH = std::function<void(const std::string& channel, INGEST_FETCH_DONE done)>;
INGEST_FETCH MakeIngestFetch(const INGEST_ENGINE_LINK& link, const std::string& key, bool bOneAttempt);
// Waits for the engine workers still running, starting no program and skipping pauses meanwhile;
// the application calls it before it closes, while its event loop's objects still exist.
void JoinIngestWorkers();

// The channels and presets of the engine last seen by a deck's Record editors: kept in memory
// for the deck and in the default settings file.
struct INGEST_DECK_CACHE
{
    std::string strCurrentChannel;
    std::vector<std::string> channels;
    std::string strPresetChannel;
    std::string strCurrentPreset;
    std::vector<std::string> presets;
};
// The deck's cache in memory (decks from 1); it lives as long as the program.
INGEST_DECK_CACHE& IngestDeckCache(int nDeck);
// [Automation Deck %d Marex Channel List]: "Currently Selected Channel" and "Channel Name %d".
void ReadIngestChannelSection(CIniCache& ini, int nDeck, INGEST_DECK_CACHE& cache);
void WriteIngestChannelSection(CIniCache& ini, int nDeck, const std::string& current,
                               const std::vector<std::string>& names);
// [Automation Deck %d Marex Preset List]: "Channel Used For Presets", and, only when that is the
// cache's current channel, "Currently Selected Preset" and "Preset Name %d".
void ReadIngestPresetSection(CIniCache& ini, int nDeck, INGEST_DECK_CACHE& cache);
void WriteIngestPresetSection(CIniCache& ini, int nDeck, const std::string& channel, const std::string& current,
                              const std::vector<std::string>& names);
