#pragma once

#include "platform/CTime.h"
#include "video/VideoServices.h"

#include <QPointer>

#include <functional>
#include <memory>

class CMyAsyncSocket;
class CCommandRecordEncoderJammedDlg;
class CVideoIngestHooks;
class CQVApp;
class QWidget;
struct PLAYOUT_SERVERS;

// Where the application meets video playout: the video lines' services (the pooled connections
// and the two-server sender, the media headers, alert mail, the start-up settings), the reading
// of the playout servers' replies on the heartbeat, the About box's version request, and the
// server-alive time the waiting lines compare with.
class CVideoHooks
{
public:
    explicit CVideoHooks(CQVApp& app);
    ~CVideoHooks();
    CVideoHooks(const CVideoHooks&) = delete;
    CVideoHooks& operator=(const CVideoHooks&) = delete;

    // The common file chooser as the video lines run it; main() sets it with the chooser's window.
    static std::function<bool(VIDEO_FILE_CHOICE& choice)>& ChooserWindow();

    // Takes over the start-up settings the video lines follow.
    void ReadSettings();
    // Reads and routes the replies one pooled connection holds.
    void ReadTcpStatus(CMyAsyncSocket& socket);
    // Sends the version request on the first pooled connection; false when there is none.
    bool RequestServerVersions();

    VIDEO_SETTINGS m_settings;
    VIDEO_SERVICES m_services;
    // The last reply for no deck of ours; zero until one came.
    CTime m_ServerAliveTime;
    // The encoder-jammed warning opened last; null once the operator closed it.
    QPointer<CCommandRecordEncoderJammedDlg> m_pEncoderJammed;
    // The ingest command and the index job.
    std::unique_ptr<CVideoIngestHooks> m_pIngest;

private:
    CQVApp& m_app;
};

// Makes the video hooks once, registers the video commands and sets the heartbeat's reply
// reader and the About box's version request. Each call takes the settings over again.
void ConnectVideo(CQVApp& app);
