/*
 * Implements the shared service helpers of the automation engine: the skip-type test, the default
 * services and the two ways to send text to the playout servers. Both sending paths first blank
 * the unconfigured addresses, then call the function supplied in the services.
 */
#include "automation/AutomationServices.h"

bool IsPlayoutServerConfigured(const std::string& address)
{
    // On this system 0.0.0.0 reaches the local host, which is not what the station meant.
    return !address.empty() && address != "0.0.0.0";
}

bool AUTOMATION_SERVICES::IsSkipType(int nType) const
{
    // The range test must precede the array access; a missing table or an unknown type id counts
    // as not skipped.
    return pCommandsToSkip && nType >= 0 && nType < kPlaylistCommandTypeCount &&
           (*pCommandsToSkip)[static_cast<size_t>(nType)];
}

const AUTOMATION_SERVICES& DefaultAutomationServices()
{
    static const AUTOMATION_SERVICES services;
    return services;
}

namespace
{
// Clears the addresses that are not configured; false when none is left.
bool KeepConfiguredServers(PLAYOUT_SERVERS& servers)
{
    if (!IsPlayoutServerConfigured(servers.strPrimaryAddress))
        servers.strPrimaryAddress.clear();
    if (!IsPlayoutServerConfigured(servers.strSecondaryAddress))
        servers.strSecondaryAddress.clear();
    return !servers.strPrimaryAddress.empty() || !servers.strSecondaryAddress.empty();
}
} // namespace

bool SendToPlayoutServers(const AUTOMATION_SERVICES& services, PLAYOUT_SERVERS servers, const std::string& text)
{
    // The servers come by value, so blanking addresses leaves the caller's copy unchanged.
    if (!KeepConfiguredServers(servers) || !services.SendPlayoutServer)
        return false;
    return services.SendPlayoutServer(servers, text);
}

bool PostToPlayoutServers(const AUTOMATION_SERVICES& services, PLAYOUT_SERVERS servers, const std::string& text)
{
    if (!services.PostPlayoutServer)
        return SendToPlayoutServers(services, std::move(servers), text);
    if (!KeepConfiguredServers(servers))
        return false;
    services.PostPlayoutServer(servers, text);
    // True means only that the text was handed over, not that a server received it.
    return true;
}
