#pragma once

#include "automation/playlist/CPlayStateWriter.h"
#include "stationio/CHdRadioPsdSender.h"
#include "stationio/CNowPlayingWriter.h"
#include "stationio/ConfirmationLogLines.h"
#include "stationio/NowPlayingDeckSettings.h"
#include "stationio/NowPlayingItem.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class CAudioFileHeader;
class CIniCache;
class CQVApp;
class QObject;

// The decks' confirmation settings straight from the user's settings file, while no deck
// windows answer for their playlists.
class CIniConfirmationLogSettings : public IConfirmationLogSettings
{
public:
    explicit CIniConfirmationLogSettings(CIniCache& store) : m_store(store) {}
    bool GetConfirmationLogSettings(int32_t nDeck, CONFIRMATION_LOG_SETTINGS& settings) override;

private:
    CIniCache& m_store;
};

// The application's now-playing output: every aired item passes through WriteNowPlaying once,
// and every file an audio channel opens through the HD Radio sender. A base of CQVApp; the work
// is done by the station I/O engines.
class CQVAppNowPlaying
{
public:
    CQVAppNowPlaying();
    ~CQVAppNowPlaying();
    CQVAppNowPlaying(const CQVAppNowPlaying&) = delete;
    CQVAppNowPlaying& operator=(const CQVAppNowPlaying&) = delete;

    // The deck's confirmation log, encoder line, drop-folder files, web request and
    // now-playing file for the item; see CNowPlayingWriter. Called on the user-interface thread:
    // the append is queued on the program's writer, the outputs follow it here.
    void WriteNowPlaying(int nDeck, const std::string& path, const CAudioFileHeader* pHeader,
                         const std::string& sourceLine, const std::string& sourceName, const std::string& errorCode,
                         const std::string& errorStatus);
    // The writes of an item made from its header (CNowPlayingWriter::AiredItem), the settings
    // read now: an automation deck holds them until its play state is on disk.
    NOW_PLAYING_WRITES PlanNowPlayingItem(int nDeck, NOW_PLAYING_ITEM item);
    // The append on the program's as-run writer, after everything queued there before it and
    // once pStates, the writer that numbered it, has the play state numbered nState on disk
    // (none: no wait); the outputs then on this thread, given its result.
    void QueueNowPlaying(NOW_PLAYING_WRITES writes, std::shared_ptr<CPlayStateWriter> pStates = nullptr,
                         uint64_t nState = 0);
    // Waits until the writer has written every entry queued so far, then writes the outputs that
    // followed them: the program closes.
    void FinishNowPlaying();
    // The deck's now-playing settings, read on first use; the deck's port is opened then and an
    // SXM deck joins the heartbeat's keep-alives.
    const NOW_PLAYING_DECK_SETTINGS& GetNowPlayingDeck(int nDeck);
    // The HD Radio sender the audio channels are given, made from [ZEVI] on first use.
    IHdRadioPsdSender* GetPsdSender();
    void SendHdRadioPsd(const CAudioFileHeader& header);
    // "RDS Status...": the view-only sheet of the decks' now-playing settings, modal.
    void OnRdsStatus();

    // Serialises the confirmation-log appends of all decks.
    std::mutex m_confirmLogLock;
    std::unique_ptr<IConfirmationLogSettings> m_pConfirmSettings; // the playlist's, or the stand-in

private:
    CQVApp& App();
    CNowPlayingWriter MakeWriter();
    void SendEncoderLines(const NOW_PLAYING_DECK_SETTINGS& deck, const std::vector<std::string>& lines);

    std::map<int, NOW_PLAYING_DECK_SETTINGS> m_nowPlayingDecks;
    std::unique_ptr<CHdRadioPsdSender> m_pPsdSender;
    // Owns the pending INOVONICS second lines and the outputs that wait for their entry: they go
    // with the application.
    std::unique_ptr<QObject> m_pEncoderTimers;

public:
    // The writer of the decks' play states and files: no as-run lock can hold it. It goes after
    // the as-run writer, whose entries wait for it.
    CPlayStateWriter m_playStateWriter;
    // The one writer of every as-run entry, decks' and players' alike, so that no window waits for
    // another workstation's lock and a shared log gets its entries in airing order. It goes
    // before the receiver its jobs post to.
    CPlayStateWriter m_asRunWriter;
};
