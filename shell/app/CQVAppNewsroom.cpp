/*
 * Connects the application to the newsroom system that m_nMosProvider selects. The list methods
 * switch on that provider: NewsMaker and Rundown Creator are asked directly and fill the lists of
 * this object, while a MOS request is only sent and its answer arrives later. The pickers notice
 * new lists by the update ticks. The MOS link and the relay are made on first use from the
 * settings held then, the relay on top of the link, whereas the NewsMaker link exists from
 * construction and is given its settings call by call.
 */
#include "shell/app/CQVAppNewsroom.h"

#include "shell/app/AppStrings.h"
#include "shell/app/CQVApp.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "newsroomlink/CMosLink.h"
#include "newsroomlink/CMosLog.h"
#include "newsroomlink/CMosRelay.h"
#include "newsroomlink/CNewsMakerLink.h"
#include "newsroomlink/CRundownCreatorLink.h"
#include "newsroomlink/NewsroomText.h"

#include <fmt/format.h>

#include <sstream>

namespace
{

// "a, b ,c" -> {"a", "b", "c"}; empty pieces are left out.
std::vector<std::string> SplitAddresses(const std::string& text)
{
    std::vector<std::string> addresses;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, ','))
    {
        // Blanks are cut from the ends only: in " ab " first is 1 and last is 2, so two characters
        // are kept.
        const size_t first = piece.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const size_t last = piece.find_last_not_of(" \t");
        addresses.push_back(piece.substr(first, last - first + 1));
    }
    return addresses;
}

// Takes the settings as they are at this moment, so a link already made does not see later changes
// to them. The message box instead looks its hook up at each call.
MOS_LINK_SETTINGS LinkSettings(CQVApp& app)
{
    MOS_LINK_SETTINGS settings;
    settings.strMosId = app.m_strMosId;
    settings.strNcsId = app.m_strNcsId;
    settings.strNcsAddress = app.m_strNcsAddress;
    settings.nMosPort = app.m_nMosPort;
    settings.nNcsPort = app.m_nNcsPort;
    settings.nAckTimeoutMs = app.m_nMosAckTimeoutMs;
    settings.strMosRevision = app.m_strMosRevision;
    settings.nSocketBufferSize = app.m_nMosSocketBufferSize;
    settings.nHeartbeatMs = app.m_nMosHeartbeatMs;
    settings.nNextHeartbeat = app.m_nNextMosHeartbeat;
    settings.startTime = app.m_mosSettingsTime;
    settings.strVersion = kVersionText;
    settings.MessageBox = [&app](const std::string& text, const std::string& caption) {
        if (app.m_uiHooks.MessageBoxCaptioned)
            app.m_uiHooks.MessageBoxCaptioned(text, caption);
    };
    settings.SocketLog = app.m_socketLog;
    return settings;
}

NewsServiceTimeouts NewsMakerTimeouts(const CQVApp& app)
{
    return {app.m_nNewsMakerConnectTimeout, app.m_nNewsMakerSendTimeout, app.m_nNewsMakerReceiveTimeout};
}

// The values are matched by position, so their order must follow the fields of NEWSMAKER_LOGIN;
// two swapped texts would still compile.
NEWSMAKER_LOGIN NewsMakerLoginSettings(const CQVApp& app)
{
    return {app.m_strNewsMakerServer, app.m_strNewsMakerUser, app.m_strNewsMakerPassword,
            app.m_strNewsMakerDescription};
}

RUNDOWN_CREATOR_SETTINGS RundownCreatorSettings(const CQVApp& app)
{
    RUNDOWN_CREATOR_SETTINGS settings;
    settings.strServer = app.m_strRundownCreatorServer;
    settings.nPort = app.m_nRundownCreatorPort;
    settings.strApiKey = app.m_strRundownCreatorApiKey;
    settings.strApiToken = app.m_strRundownCreatorApiToken;
    settings.strCaFile = app.m_strRundownCreatorCaFile;
    return settings;
}

// The wait cursor through the application's hooks for the life of one list operation.
class CHookedWaitCursor
{
public:
    // Either hook may be unset. The destructor ends the cursor on every way out of a method, so
    // the early returns in the switches need no clean-up of their own.
    explicit CHookedWaitCursor(const CUiHooks& hooks) : m_hooks(hooks)
    {
        if (m_hooks.BeginWaitCursor)
            m_hooks.BeginWaitCursor();
    }
    ~CHookedWaitCursor()
    {
        if (m_hooks.EndWaitCursor)
            m_hooks.EndWaitCursor();
    }
    CHookedWaitCursor(const CHookedWaitCursor&) = delete;
    CHookedWaitCursor& operator=(const CHookedWaitCursor&) = delete;

private:
    const CUiHooks& m_hooks;
};

} // namespace

// The binding is made with the application object and serves every NewsMaker call of the run.
CQVAppNewsroom::CQVAppNewsroom()
    : m_pNewsMakerLink(std::make_unique<CNewsMakerLink>([this](const std::string& line) { App().WriteTraceLog(line); }))
{
}

// Defined here because deleting through unique_ptr needs the full link classes, which the header
// only declares.
CQVAppNewsroom::~CQVAppNewsroom()
{
    m_pMosRelay.reset();
    m_pMosLink.reset();
    m_pNewsMakerLink.reset();
}

CQVApp& CQVAppNewsroom::App()
{
    return static_cast<CQVApp&>(*this);
}

void CQVAppNewsroom::WriteMosLog(const std::string& text, const CMyAsyncSocket* pSocket, const std::string& message)
{
    CQVApp& app = App();
    // A log object made for the one entry takes the folder and the switch as they are now, unlike
    // the link's own log, which MosLink sets up once.
    CMosLog log;
    log.m_strFolder = app.m_strLogsPath;
    log.m_bEnabled = app.m_bAppTraceLogMos;
    log.Now = [&app] { return app.m_clock.Now(); };
    log.WriteMosLog(text, pSocket, message);
}

bool CQVAppNewsroom::RequestMosRunningOrder(std::string roId, bool bAllItems)
{
    // Returning before MosLink() keeps the link from being made for a provider that does not use
    // it.
    if (App().m_nMosProvider != kMosProviderRossMos)
        return true;
    return MosLink().RequestMosRunningOrder(std::move(roId), bAllItems);
}

void CQVAppNewsroom::RequestMosRunningOrderForDeck(const std::string& roId)
{
    MosLink().RequestMosRunningOrderForDeck(roId);
}

bool CQVAppNewsroom::GetRundownList()
{
    CQVApp& app = App();
    CHookedWaitCursor wait(app.m_uiHooks);
    switch (app.m_nMosProvider)
    {
    case kMosProviderNewsMaker:
        // The client lasts for the whole run, so the timeouts are set again before each call and a
        // changed setting works from the next one.
        m_pNewsMakerLink->Client().SetTimeouts(NewsMakerTimeouts(app));
        return m_pNewsMakerLink->FetchRundowns(NewsMakerLoginSettings(app), *this, app.m_clock.Tick());
    case kMosProviderRundownCreator:
    {
        // A temporary link serves this one call, so the settings are read afresh each time.
        const bool bConnected = CRundownCreatorLink(RundownCreatorSettings(app)).FetchRundowns(*this);
        // The rundown picker shows the list once its tick moves, whichever system filled it.
        if (bConnected)
            m_nRunDownsTick = app.m_clock.Tick();
        return bConnected;
    }
    case kMosProviderRossMos:
        MosLink().RequestMosRunningOrderList();
        return true;
    default:
        return true;
    }
}

bool CQVAppNewsroom::GetStoryList(const std::string& rundownId)
{
    CQVApp& app = App();
    CHookedWaitCursor wait(app.m_uiHooks);
    switch (app.m_nMosProvider)
    {
    case kMosProviderNewsMaker:
        m_pNewsMakerLink->Client().SetTimeouts(NewsMakerTimeouts(app));
        return m_pNewsMakerLink->FetchStories(*this, rundownId);
    case kMosProviderRundownCreator:
        return CRundownCreatorLink(RundownCreatorSettings(app)).FetchStories(*this, rundownId);
    // The MOS provider lands here too: the story list is left as it is and the call counts as a
    // success.
    default:
        return true;
    }
}

bool CQVAppNewsroom::GetPlaceHolderList(const std::string& storyId, int mode)
{
    CQVApp& app = App();
    CHookedWaitCursor wait(app.m_uiHooks);
    bool bResult = true;
    switch (app.m_nMosProvider)
    {
    case kMosProviderNewsMaker:
        m_pNewsMakerLink->Client().SetTimeouts(NewsMakerTimeouts(app));
        // The result is kept rather than returned at once, so that the tick below moves whether or
        // not the fetch succeeded. GetRundownList differs: with Rundown Creator its tick moves
        // only after a connection.
        bResult = m_pNewsMakerLink->FetchPlaceHolders(*this, storyId, mode);
        break;
    case kMosProviderRundownCreator:
        bResult = CRundownCreatorLink(RundownCreatorSettings(app)).FetchPlaceHolders(*this, storyId, mode);
        break;
    default:
        return true;
    }
    // The placeholder picker shows the list once its tick moves, as after a MOS answer.
    m_nPlaceHoldersTick = app.m_clock.Tick();
    return bResult;
}

CMosLink& CQVAppNewsroom::MosLink()
{
    if (!m_pMosLink)
    {
        CQVApp& app = App();
        // The link is given this object as the lists to work on, and it reads the time through
        // callbacks, so it follows the application's clock.
        m_pMosLink = std::make_unique<CMosLink>(
            LinkSettings(app),
            MOS_CONNECTIONS{app.m_pMosOutgoing, app.m_pMosIncoming, app.m_pNcsOutgoing, app.m_pNcsIncoming},
            app.m_iniCache, *this,
            CMosLink::Clock{[&app] { return app.m_clock.Tick(); }, [&app] { return app.m_clock.Now(); }});
        m_pMosLink->Log().m_strFolder = app.m_strLogsPath;
        m_pMosLink->Log().m_bEnabled = app.m_bAppTraceLogMos;
    }
    return *m_pMosLink;
}

CMosRelay& CQVAppNewsroom::MosRelay()
{
    if (!m_pMosRelay)
    {
        CQVApp& app = App();
        MOS_RELAY_SETTINGS settings;
        settings.nPort = app.m_nTcpCommandPort;
        settings.nBufferSize = app.m_nTcpCommandBufferSize;
        settings.strListenAddress = app.m_strTcpCommandListenAddress;
        settings.allowedPeers = SplitAddresses(app.m_strTcpCommandAllowedPeers);
        settings.SocketLog = app.m_socketLog;
        // MosLink() makes the link when it does not exist yet, so the relay may be asked for
        // first.
        m_pMosRelay = std::make_unique<CMosRelay>(settings, MosLink());
    }
    return *m_pMosRelay;
}

bool CQVAppNewsroom::NewsMakerLogin()
{
    if (App().m_nMosProvider != kMosProviderNewsMaker)
        return m_pNewsMakerLink->IsLoggedIn();
    m_pNewsMakerLink->Client().SetTimeouts(NewsMakerTimeouts(App()));
    return m_pNewsMakerLink->Login(NewsMakerLoginSettings(App()));
}

// Builds the status object from the file's header or from the placeholder record, hands it to the
// link, then brings the header's own status text into line. A path wins when both are given; with
// neither, the method returns before the wait cursor is shown.
bool CQVAppNewsroom::SendNewsMakerObjectStatus(const std::string& path, const std::string& status,
                                               const NM_PLACE_HOLDER* pPlaceHolder)
{
    CQVApp& app = App();
    if (app.m_nMosProvider != kMosProviderNewsMaker || (path.empty() && !pPlaceHolder))
        return false;
    CHookedWaitCursor wait(app.m_uiHooks);
    const AUDIO_METADATA_SETTINGS metadata = app.AudioFileHeaderCache().GetMetadataSettings();
    CAudioFileHeader header;
    NEWSMAKER_OBJECT_STATUS object;
    if (!path.empty())
    {
        header.Read(path, metadata);
        object = {header.NewsMakerFileID, header.Description, header.Tag1, path, header.LengthInMS,
                  header.FrameRateX1000};
    }
    else
    {
        // A placeholder has no file behind it, so tag and path are empty, the length is 0 and the
        // frame rate is the one a header holds before anything is read into it.
        object = {pPlaceHolder->Id, pPlaceHolder->Abstract, "", "", 0, header.FrameRateX1000};
    }
    // This return comes before the header is touched, so a file without an ID keeps its old
    // status.
    if (object.strFileId.empty())
        return false;
    m_pNewsMakerLink->Client().SetTimeouts(NewsMakerTimeouts(app));
    const bool bSent = m_pNewsMakerLink->PutObjectStatus(NewsMakerLoginSettings(app), object, status);
    const std::string property = NewsMakerStatusProperty(status);
    // The comparison spares the file a rewrite when its header already holds this status. A
    // placeholder has no header to update.
    if (!path.empty() && header.NewsMakerStatus != property)
    {
        header.NewsMakerStatus = property;
        // The service has the new status already; the file's own copy is only noted as stale.
        if (!header.Write(path, false, metadata))
            app.WriteTraceLog(fmt::format("The NewsMaker status {} could not be written to the header of {}.", property,
                                          path));
    }
    return bSent;
}

bool CQVAppNewsroom::UpdatePlaceHolderFile()
{
    CQVApp& app = App();
    if (app.m_nMosProvider != kMosProviderNewsMaker)
        return true;
    m_pNewsMakerLink->Client().SetTimeouts(NewsMakerTimeouts(app));
    m_pNewsMakerLink->UpdatePlaceHolderFile(NewsMakerLoginSettings(app), app.m_strNewsMakerPlaceHolderFile);
    return true;
}

bool CQVAppNewsroom::ExtractBetween(const std::string& text, size_t startPos, const std::string& startMarker,
                                    const std::string& endMarker, std::string* value, std::string* wrapped,
                                    bool escapeLineBreaks, size_t* nextPos)
{
    // The leading :: picks the free function; without it the name would find this member, which
    // would call itself without end. The three methods below rely on the same.
    return ::ExtractBetween(text, startPos, startMarker, endMarker, value, wrapped, escapeLineBreaks, nextPos);
}

bool CQVAppNewsroom::ExtractXmlElement(const std::string& text, size_t startPos, const std::string& tag,
                                       std::string* value, std::string* wrapped, bool escapeLineBreaks,
                                       size_t* nextPos)
{
    return ::ExtractXmlElement(text, startPos, tag, value, wrapped, escapeLineBreaks, nextPos);
}

bool CQVAppNewsroom::NextJsonObject(const std::string& text, size_t& pos, std::string& object)
{
    return ::NextJsonObject(text, pos, object);
}

bool CQVAppNewsroom::GetJsonValue(const std::string& members, const std::string& name, std::string* valueText,
                                  int* valueNumber)
{
    return ::GetJsonValue(members, name, valueText, valueNumber);
}
