/*
 * Turns an aired item into a confirmation append and the outputs that follow it, and keeps the two
 * in order. WriteNowPlaying makes the item, PlanNowPlayingItem has a newly built writer turn it
 * into two callbacks, and QueueNowPlaying runs the confirmation on the as-run writer and posts the
 * outputs back to the thread that owns m_pEncoderTimers. Deck settings and the HD Radio sender are
 * made on first use and kept. At closing, FinishNowPlaying must run on that same thread to deliver
 * the outputs still posted.
 */
#include "shell/app/CQVApp.h"
#include "shell/services/SiteRecord.h"
#include "shell/services/ConfirmLogNames.h"

#include "stationio/CComPort.h"
#include "stationio/CNowPlayingWriter.h"
#include "stationio/EncoderLines.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

bool CIniConfirmationLogSettings::GetConfirmationLogSettings(int32_t nDeck, CONFIRMATION_LOG_SETTINGS& settings)
{
    // Decks count from 1 here, so 1 to 50 pass; 0 or 51 returns false and leaves settings as the
    // caller had them.
    if (nDeck < 1 || nDeck > CQVAppPrograms::kDeckSlots)
        return false;
    settings = ReadConfirmationLogSettings(m_store, nDeck);
    return true;
}

// A QObject belongs to the thread that creates it, so construction here decides where the delayed
// encoder lines and the posted outputs run.
CQVAppNowPlaying::CQVAppNowPlaying() : m_pEncoderTimers(std::make_unique<QObject>()) {}

// Defined here because the class header only forward-declares QObject, and unique_ptr needs the
// complete type to delete it.
CQVAppNowPlaying::~CQVAppNowPlaying() = default;

CQVApp& CQVAppNowPlaying::App()
{
    // The downcast holds only because this object is the base part of a CQVApp; an instance
    // standing alone would make it undefined behaviour.
    return static_cast<CQVApp&>(*this);
}

const NOW_PLAYING_DECK_SETTINGS& CQVAppNowPlaying::GetNowPlayingDeck(int nDeck)
{
    auto found = m_nowPlayingDecks.find(nDeck);
    // A deck already in the map returns at once, so its port is opened and its keep-alive added on
    // the first lookup and not again.
    if (found != m_nowPlayingDecks.end())
        return found->second;
    CQVApp& app = App();
    NOW_PLAYING_DECK_SETTINGS deck =
        ReadNowPlayingDeckSettings(app.m_iniCache, nDeck, app.m_stationConfig.szUserFolder, app.m_strUserName);
    if (deck.bOpenPort)
        app.OpenSharedComPort(deck.nPort, deck.nBaud, kParityNone, kOneStopBit, 8);
    // Does not depend on bOpenPort: an enabled SXM deck with a port number joins the keep-alives
    // even if it did not ask for the port to be opened.
    if (deck.bMasterEnable && deck.nFormat == kEncoderSXM && deck.nPort != 0)
        app.m_encoderKeepAlives.push_back({nDeck, deck.nPort, deck.nBaud});
    // The reference handed out stays valid while other decks are added, as std::map does not move
    // its elements.
    return m_nowPlayingDecks.emplace(nDeck, std::move(deck)).first->second;
}

// Sends the first line at once and leaves the rest to timers, so the caller is never held for the
// gaps between lines.
void CQVAppNowPlaying::SendEncoderLines(const NOW_PLAYING_DECK_SETTINGS& deck, const std::vector<std::string>& lines)
{
    // Only an SXM deck sends through a port it did not open itself.
    if (lines.empty() || (deck.nFormat != kEncoderSXM && !deck.bOpenPort))
        return;
    CQVApp& app = App();
    app.SendToSharedComPort(lines.front(), deck.nPort, deck.nBaud, kParityNone, kOneStopBit, 8);
    for (size_t i = 1; i < lines.size(); ++i)
        QTimer::singleShot(static_cast<int>(i) * kInovonicsGapMs, m_pEncoderTimers.get(),
                           [&app, line = lines[i], port = deck.nPort, baud = deck.nBaud] {
                               app.SendToSharedComPort(line, port, baud, kParityNone, kOneStopBit, 8);
                           });
}

void CQVAppNowPlaying::WriteNowPlaying(int nDeck, const std::string& path, const CAudioFileHeader* pHeader,
                                       const std::string& sourceLine, const std::string& sourceName,
                                       const std::string& errorCode, const std::string& errorStatus)
{
    std::optional<NOW_PLAYING_ITEM> item = CNowPlayingWriter::AiredItem(path, pHeader, sourceLine, sourceName, errorCode,
                                                                        errorStatus, App().m_clock.Now());
    // AiredItem may yield no item, and then nothing is logged or sent.
    if (!item)
        return;
    QueueNowPlaying(PlanNowPlayingItem(nDeck, std::move(*item)));
}

void CQVAppNowPlaying::QueueNowPlaying(NOW_PLAYING_WRITES writes, std::shared_ptr<CPlayStateWriter> pStates,
                                       uint64_t nState)
{
    if (!writes.confirmation && !writes.outputs)
        return;
    m_asRunWriter.Then([writes = std::move(writes), pReceiver = m_pEncoderTimers.get(), pStates = std::move(pStates),
                        nState] {
        // A deck killed before its state is on disk airs the cut again: no entry may say it aired.
        if (pStates)
            pStates->WaitFor(nState);
        // Without a confirmation callback this is false, and the outputs still run, given that
        // result.
        const bool bConfirmed = writes.confirmation && writes.confirmation();
        if (writes.outputs)
            QMetaObject::invokeMethod(
                pReceiver, [outputs = writes.outputs, bConfirmed] { outputs(bConfirmed); }, Qt::QueuedConnection);
    });
}

void CQVAppNowPlaying::FinishNowPlaying()
{
    // The wait comes first because the as-run jobs post the outputs; delivering before they finish
    // would miss the last ones.
    m_asRunWriter.Wait();
    // Runs the queued calls directly, without needing the event loop to turn again.
    QCoreApplication::sendPostedEvents(m_pEncoderTimers.get(), QEvent::MetaCall);
}

NOW_PLAYING_WRITES CQVAppNowPlaying::PlanNowPlayingItem(int nDeck, NOW_PLAYING_ITEM item)
{
    return MakeWriter().PlanItem(nDeck, std::move(item));
}

// Built anew for each plan, so the site record, user and log flags are those in force when the
// item is planned. The callbacks refer to the application, which must outlive them.
CNowPlayingWriter CQVAppNowPlaying::MakeWriter()
{
    CQVApp& app = App();
    // Kept if already set, so settings supplied from elsewhere through the public member take
    // precedence over the settings file.
    if (!m_pConfirmSettings)
        m_pConfirmSettings = std::make_unique<CIniConfirmationLogSettings>(app.m_iniCache);
    NOW_PLAYING_SERVICES services;
    services.GetDeckSettings = [this](int32_t n, NOW_PLAYING_DECK_SETTINGS& deck) {
        if (n < 1 || n > CQVAppPrograms::kDeckSlots)
            return false;
        deck = GetNowPlayingDeck(n);
        return true;
    };
    services.pConfirmSettings = m_pConfirmSettings.get();
    // Named by the item's own time, so an item at midnight goes to the day its line carries.
    services.ConfirmationLogPath = [&app](int32_t n, const CONFIRMATION_LOG_SETTINGS& settings, const std::string& name,
                                          const CTime& day) {
        return DeckConfirmationLogName(app.m_stationConfig.szUserFolder, n, settings, name, app.m_bAllDecksConfirmLog, day);
    };
    // The lock lives in the application because each plan has its own writer; a lock inside the
    // writer would not be shared between decks.
    services.pConfirmLock = &m_confirmLogLock;
    services.bNonAutomationConfirmLog = app.m_bNonAutomationConfirmLog;
    services.SendEncoderLines = [this](const NOW_PLAYING_DECK_SETTINGS& deck, const std::vector<std::string>& lines) {
        SendEncoderLines(deck, lines);
    };
    // The URL may carry a password: it goes to the worker and nowhere else.
    services.StartUrlRequest = [&app](const std::string& url) {
        // The URL is handed over through the member, which holds it only for the length of the
        // call.
        app.m_strNowPlayingUrl = url;
        app.StartUrlRequest();
        app.m_strNowPlayingUrl.clear();
    };
    const SITE_RECORD site = ReadSiteRecord(app.m_iniCache);
    services.identity.strStationName = site.strName;
    services.identity.nStationNumber = site.nNumber;
    services.identity.strUserName = app.m_strUserName;
    // A user not found in the list leaves nUserNumber at its default.
    if (const USER_ENTRY* pUser = UserListLookup(app.m_stationConfig, app.m_strUserName))
        services.identity.nUserNumber = pUser->nUserNumber;
    services.Trace = [&app](const std::string& text) { app.WriteTraceLog(text); };
    return CNowPlayingWriter(std::move(services));
}

IHdRadioPsdSender* CQVAppNowPlaying::GetPsdSender()
{
    // The settings are copied into the sender once, so later changes to the application's fields
    // do not reach it.
    if (!m_pPsdSender)
    {
        CQVApp& app = App();
        ZEVI_SETTINGS settings;
        settings.bMasterEnable = app.m_bZeviEnable;
        settings.strAddress = app.m_strZeviAddress;
        settings.nPort = app.m_nZeviPort;
        settings.strVersion = app.m_strZeviVersion;
        settings.strCategoriesIncluded = app.m_strZeviCategoriesIncluded;
        settings.strCategoriesExcluded = app.m_strZeviCategoriesExcluded;
        settings.nContentId = app.m_nZeviContentId;
        m_pPsdSender = std::make_unique<CHdRadioPsdSender>(settings, app.LoadCategoryNames(), app.LoadStatusNames());
    }
    return m_pPsdSender.get();
}

void CQVAppNowPlaying::SendHdRadioPsd(const CAudioFileHeader& header)
{
    GetPsdSender()->SendHdRadioPsd(header);
}

void CQVAppNowPlaying::OnRdsStatus()
{
    CQVApp& app = App();
    if (app.m_programHooks.ShowRdsStatus)
        app.m_programHooks.ShowRdsStatus(app.m_pMainWnd);
}
