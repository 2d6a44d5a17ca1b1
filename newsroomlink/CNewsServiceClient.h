#pragma once

#include "soapNewsServiceBindingProxy.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Time-outs of one news service call, in seconds. A call that waits longer ends with a non-zero
// status instead of holding the user-interface thread.
struct NewsServiceTimeouts
{
    int nConnectSeconds = 10;
    int nSendSeconds = 30;
    int nReceiveSeconds = 30;
};

// A text as it goes to the service, in UTF-8: well-formed UTF-8 stays as it is, and any other
// byte from 0x80 up is taken as the Latin-1 letter of that code (0xE9 travels as "é").
std::string NewsServiceText(std::string_view text);

// The news service client the application keeps for the whole run: a thin layer over the
// generated binding. Texts go in as const char* (null means the element is left out) and come
// back as owned strings, so a kept result (the login handle) never points into the binding's
// memory; the binding's received data is freed after every call so it does not grow for the run.
// A call that fails before its request went out (refused port, failed TLS handshake) leaves the
// caller's variable as it was; once the request went out, a failure leaves a text result null
// and a number 0. Nothing here logs, so arguments such as the password are never written out.
class CNewsServiceClient
{
public:
    explicit CNewsServiceClient(NewsServiceTimeouts timeouts = {});
    CNewsServiceClient(const CNewsServiceClient&) = delete;
    CNewsServiceClient& operator=(const CNewsServiceClient&) = delete;

    // An owned copy of the URL; empty keeps the binding's default endpoint.
    void SetEndpoint(const std::string& url);
    const std::string& Endpoint() const { return m_strEndpoint; }
    void SetTimeouts(NewsServiceTimeouts timeouts);
    NewsServiceTimeouts Timeouts() const { return m_timeouts; }

    int GetServerTime(time_t& result);
    int getVersion(std::optional<std::string>& result);
    int getStatus(int& result);
    int Login(const char* user, const char* password, const char* description, std::optional<std::string>& handle);
    int Logout(const char* handle, int& result);
    int getObjectTypes(const char* handle, std::optional<std::string>& result);
    int getObjectList(const char* handle, const char* rootObjectId, const char* typeList, const char* parameters,
                      std::optional<std::string>& result);
    int getObject(const char* handle, const char* objectId, const char* parameters, std::optional<std::string>& result);
    int getDomainList(const char* handle, std::optional<std::string>& result);
    int setDomain(const char* handle, const char* domain, int& result);
    int putObject(const char* handle, const char* objectId, const char* obj, int& result);
    int getObjectProperties(const char* handle, const char* objectId, std::optional<std::string>& result);
    int getSystemProperties(const char* handle, const char* param, std::optional<std::string>& result);
    int setSystemProperties(const char* handle, const char* properties, int& result);
    int setEventMode(const char* handle, int mode, int& result);
    int getEventCount(const char* handle, int& result);
    int getEvents(const char* handle, int count, std::optional<std::string>& result);
    int executeAction(const char* id, const char* command, const char* action, std::optional<std::string>& result);
    int getRundownList(const char* handle, std::optional<std::string>& result);
    int getStoriesFromRundown(const char* handle, const char* rundownId, const char* parameters,
                              std::optional<std::string>& result);
    int getItemsFromRundown(const char* handle, const char* rundownId, const char* parameters,
                            std::optional<std::string>& result);
    int getItemsFromStory(const char* handle, const char* storyId, const char* parameters, std::optional<std::string>& result);
    int getStory(const char* handle, const char* storyId, std::optional<std::string>& result);
    int putItemStatus(const char* handle, const char* storyId, const char* itemId, const char* status,
                      int& result);

    // The result of setting up TLS for https servers; an https call fails with it, unsent, when
    // it is not 0.
    int TlsSetupStatus() const { return m_nTlsSetupStatus; }

    // The binding underneath, for what this layer does not cover.
    const NewsServiceBindingProxy& Binding() const { return m_binding; }

private:
    template <typename Call>
    int CallForText(Call call, std::optional<std::string>& result);
    template <typename Call, typename Value>
    int CallForValue(Call call, Value& result);
    void FreeReceivedData();
    bool RefusedForTls() const;
    static int SendAndNote(soap* binding, const char* data, size_t length);

    NewsServiceBindingProxy m_binding;
    NewsServiceTimeouts m_timeouts;
    std::string m_strEndpoint;
    int (*m_sendBytes)(soap*, const char*, size_t) = nullptr;
    bool m_bRequestSent = false;
    int m_nTlsSetupStatus = SOAP_OK;
};
