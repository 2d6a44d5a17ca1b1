/*
 * Builds the Axia discovery object over the application's own lists and installs the heartbeat
 * hook that polls it once the clock has reached the next poll tick.
 */
#include "shell/app/CQVApp.h"

#include "stationio/CAxiaDiscovery.h"
#include "stationio/CMyAsyncSocket.h"

void CQVApp::StartAxiaDiscovery()
{
    // Lists, locks and request flags go in by address, so discovery works on the application's
    // members themselves and not on copies.
    AXIA_DISCOVERY_LISTS lists;
    lists.pDevices = &m_axiaDevices;
    lists.pDevicesLock = &m_axiaDevicesLock;
    lists.pChannels = &m_axiaChannels;
    lists.pChannelsLock = &m_axiaChannelsLock;
    lists.pRecordChannels = &m_axiaRecordChannels;
    lists.pRecordChannelsLock = &m_axiaRecordChannelsLock;
    lists.pRecordChannelsRequest = &m_bAxiaRecordChannelsRequest;
    lists.pChannelsRequest = &m_bAxiaChannelsRequest;
    AXIA_DISCOVERY_SERVICES services;
    services.GetTcpConnection = [this](const std::string& address, int port) { return GetTcpConnection(address, port); };
    services.ReleaseTcpConnection = [this](CMyAsyncSocket*& pSocket) { CloseSocket(pSocket); };
    services.GetTickCount64Ms = [this] { return GetTickCount64(); };
    m_pAxiaDiscovery = std::make_unique<CAxiaDiscovery>(lists, services, m_iniCache);
    // Installed after the object is made, because the hook goes through m_pAxiaDiscovery on each
    // due tick.
    m_heartbeatHooks.PollAxiaDiscovery = [this](int) {
        if (m_clock.Tick() >= m_nNextAxiaPollTick)
            m_pAxiaDiscovery->PollAxiaChannels();
    };
}
