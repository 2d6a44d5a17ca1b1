#pragma once

#include "newsroomlink/NewsroomLists.h"

#include <memory>
#include <string>

class CMosLink;
class CMosRelay;
class CMyAsyncSocket;
class CQVApp;

// The newsroom link's part of the application object: the rundown and placeholder lists
// (m_runDowns, m_placeHolders and their update ticks, ClearRundownItems), the MOS link over the
// four connections start-up made, and the relay command port. A base of CQVApp.
class CQVAppNewsroom : public CNewsroomLists
{
public:
    CQVAppNewsroom();
    ~CQVAppNewsroom();
    CQVAppNewsroom(const CQVAppNewsroom&) = delete;
    CQVAppNewsroom& operator=(const CQVAppNewsroom&) = delete;

    // Appends an entry to the daily MOS log of the logs folder when [TraceLog] "App Trace Log
    // MOS Enabled" is on and a connection is given.
    void WriteMosLog(const std::string& text, const CMyAsyncSocket* pSocket, const std::string& message);
    // Asks the newsroom system for one running order (only with the ROSS_MOS provider); without
    // bAllItems the answer keeps only placeholders. True in every case.
    bool RequestMosRunningOrder(const std::string& roId, bool bAllItems);

    // Made on first use from the settings start-up read, so only after start-up.
    CMosLink& MosLink();
    CMosRelay& MosRelay();

private:
    CQVApp& App();

    // The relay refers to the link: it goes first.
    std::unique_ptr<CMosLink> m_pMosLink;
    std::unique_ptr<CMosRelay> m_pMosRelay;
};
