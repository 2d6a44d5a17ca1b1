#include "CNewsServiceClient.h"

#include <algorithm>

namespace
{

// The generated operations take char*; they only read the request texts.
char* In(const char* text)
{
    return const_cast<char*>(text);
}

}  // namespace

CNewsServiceClient::CNewsServiceClient(NewsServiceTimeouts timeouts)
{
    SetTimeouts(timeouts);
}

void CNewsServiceClient::SetEndpoint(const std::string& url)
{
    m_strEndpoint = url;
    // The binding keeps only the pointer: it points at our own copy, which lives as long as we do.
    m_binding.soap_endpoint = m_strEndpoint.empty() ? nullptr : m_strEndpoint.c_str();
}

void CNewsServiceClient::SetTimeouts(NewsServiceTimeouts timeouts)
{
    m_timeouts = timeouts;
    // gSOAP: a positive value is seconds, zero waits for ever; a setting below 1 is taken as 1 so
    // that no call can hang.
    m_binding.connect_timeout = std::max(1, timeouts.nConnectSeconds);
    m_binding.send_timeout = std::max(1, timeouts.nSendSeconds);
    m_binding.recv_timeout = std::max(1, timeouts.nReceiveSeconds);
}

void CNewsServiceClient::FreeReceivedData()
{
    m_binding.destroy();
}

template <typename Call>
int CNewsServiceClient::CallForText(Call call, std::string& result)
{
    char* received = nullptr;
    const int status = call(&received);
    if (status == SOAP_OK)
        result = received ? received : "";
    FreeReceivedData();
    return status;
}

template <typename Call, typename Value>
int CNewsServiceClient::CallForValue(Call call, Value& result)
{
    Value received{};
    const int status = call(&received);
    if (status == SOAP_OK)
        result = received;
    FreeReceivedData();
    return status;
}

int CNewsServiceClient::GetServerTime(time_t& result)
{
    return CallForValue([&](time_t* out) { return m_binding.GetServerTime(out); }, result);
}

int CNewsServiceClient::getVersion(std::string& result)
{
    return CallForText([&](char** out) { return m_binding.getVersion(out); }, result);
}

int CNewsServiceClient::getStatus(int& result)
{
    return CallForValue([&](int* out) { return m_binding.getStatus(out); }, result);
}

int CNewsServiceClient::Login(const char* user, const char* password, const char* description, std::string& handle)
{
    return CallForText([&](char** out) { return m_binding.Login(In(user), In(password), In(description), out); },
                       handle);
}

int CNewsServiceClient::Logout(const char* handle, int& result)
{
    return CallForValue([&](int* out) { return m_binding.Logout(In(handle), out); }, result);
}

int CNewsServiceClient::setDomain(const char* handle, const char* domain, int& result)
{
    return CallForValue([&](int* out) { return m_binding.setDomain(In(handle), In(domain), out); }, result);
}

int CNewsServiceClient::setEventMode(const char* handle, int mode, int& result)
{
    return CallForValue([&](int* out) { return m_binding.setEventMode(In(handle), mode, out); }, result);
}

int CNewsServiceClient::getEventCount(const char* handle, int& result)
{
    return CallForValue([&](int* out) { return m_binding.getEventCount(In(handle), out); }, result);
}

int CNewsServiceClient::getEvents(const char* handle, int count, std::string& result)
{
    return CallForText([&](char** out) { return m_binding.getEvents(In(handle), count, out); }, result);
}

int CNewsServiceClient::executeAction(const char* id, const char* command, const char* action, std::string& result)
{
    return CallForText([&](char** out) { return m_binding.executeAction(In(id), In(command), In(action), out); },
                       result);
}

int CNewsServiceClient::getRundownList(const char* handle, std::string& result)
{
    return CallForText([&](char** out) { return m_binding.getRundownList(In(handle), out); }, result);
}

int CNewsServiceClient::getStoriesFromRundown(const char* handle, const char* rundownId, const char* parameters,
                                              std::string& result)
{
    return CallForText(
        [&](char** out) { return m_binding.getStoriesFromRundown(In(handle), In(rundownId), In(parameters), out); },
        result);
}

int CNewsServiceClient::getItemsFromRundown(const char* handle, const char* rundownId, const char* parameters,
                                            std::string& result)
{
    return CallForText(
        [&](char** out) { return m_binding.getItemsFromRundown(In(handle), In(rundownId), In(parameters), out); },
        result);
}

int CNewsServiceClient::getItemsFromStory(const char* handle, const char* storyId, const char* parameters,
                                          std::string& result)
{
    return CallForText(
        [&](char** out) { return m_binding.getItemsFromStory(In(handle), In(storyId), In(parameters), out); },
        result);
}

int CNewsServiceClient::getStory(const char* handle, const char* storyId, std::string& result)
{
    return CallForText([&](char** out) { return m_binding.getStory(In(handle), In(storyId), out); }, result);
}

int CNewsServiceClient::putItemStatus(const char* handle, const char* storyId, const char* itemId,
                                      const char* status, int& result)
{
    return CallForValue(
        [&](int* out) { return m_binding.putItemStatus(In(handle), In(storyId), In(itemId), In(status), out); },
        result);
}
