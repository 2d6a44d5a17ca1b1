#include "CNewsServiceClient.h"

#include <algorithm>
#include <deque>

namespace
{

// The length of the well-formed UTF-8 sequence at text[i], or 0 when there is none.
size_t Utf8SequenceLength(const std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned int least = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, least = 0x10000;
    if (length == 0 || i + length > text.size())
        return 0;
    unsigned int code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
    {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code >= least && code <= 0x10FFFF && !surrogate ? length : 0;
}

}  // namespace

std::string NewsServiceText(const std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : Utf8SequenceLength(text, i);
        if (length > 0)
        {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        // A byte that starts no UTF-8 character is the Latin-1 letter of that code.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
        ++i;
    }
    return out;
}

namespace
{

// The request texts of one call in the form the service reads, alive until the call is over.
// The generated operations take char* but only read them.
class RequestTexts
{
public:
    char* operator()(const char* text)
    {
        if (!text)
            return nullptr;
        m_texts.push_back(NewsServiceText(text));
        return m_texts.back().data();
    }

private:
    std::deque<std::string> m_texts;
};

}  // namespace

CNewsServiceClient::CNewsServiceClient(NewsServiceTimeouts timeouts)
{
    // Texts are UTF-8 both ways: they go out as they are and come back as the service sent them,
    // instead of being taken for Latin-1 letters one byte at a time.
    soap_set_mode(&m_binding, SOAP_C_UTFSTRING);
    // A reply's elements are matched by local name, whatever prefix the service gives them: a
    // service may well send its Result qualified ("tns:Result").
    soap_set_imode(&m_binding, SOAP_XML_IGNORENS);
    // Whether a failed call's request went out decides what its result becomes.
    m_binding.user = this;
    m_sendBytes = m_binding.fsend;
    m_binding.fsend = SendAndNote;
    // An https server must show a certificate for the endpoint's host that an authority the
    // system trusts has signed; the login would otherwise hand the password to anyone.
    m_nTlsSetupStatus =
        soap_ssl_client_context(&m_binding, SOAP_SSL_DEFAULT, nullptr, nullptr, nullptr, nullptr, nullptr);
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
    // The socket time-outs bound each single read or write; this bounds a whole message, so a
    // server that trickles a byte now and then cannot hold the call either.
    m_binding.transfer_timeout = std::max(m_binding.send_timeout, m_binding.recv_timeout);
}

void CNewsServiceClient::FreeReceivedData()
{
    m_binding.destroy();
}

bool CNewsServiceClient::RefusedForTls() const
{
    // Without a working TLS set-up an https server's certificate could not be checked.
    return m_nTlsSetupStatus != SOAP_OK && m_strEndpoint.rfind("https:", 0) == 0;
}

int CNewsServiceClient::SendAndNote(soap* binding, const char* data, size_t length)
{
    auto* client = static_cast<CNewsServiceClient*>(binding->user);
    client->m_bRequestSent = true;
    return client->m_sendBytes(binding, data, length);
}

template <typename Call>
int CNewsServiceClient::CallForText(Call call, std::optional<std::string>& result)
{
    char* received = nullptr;
    m_bRequestSent = false;
    const int status = RefusedForTls() ? m_nTlsSetupStatus : call(&received);
    if (status == SOAP_OK)
        result = received ? received : "";
    else if (m_bRequestSent)
        result.reset();
    FreeReceivedData();
    return status;
}

template <typename Call, typename Value>
int CNewsServiceClient::CallForValue(Call call, Value& result)
{
    Value received{};
    m_bRequestSent = false;
    const int status = RefusedForTls() ? m_nTlsSetupStatus : call(&received);
    if (status == SOAP_OK || m_bRequestSent)
        result = status == SOAP_OK ? received : Value{};
    FreeReceivedData();
    return status;
}

int CNewsServiceClient::GetServerTime(time_t& result)
{
    return CallForValue([&](time_t* out) { return m_binding.GetServerTime(out); }, result);
}

int CNewsServiceClient::getVersion(std::optional<std::string>& result)
{
    return CallForText([&](char** out) { return m_binding.getVersion(out); }, result);
}

int CNewsServiceClient::getStatus(int& result)
{
    return CallForValue([&](int* out) { return m_binding.getStatus(out); }, result);
}

int CNewsServiceClient::Login(const char* user, const char* password, const char* description, std::optional<std::string>& handle)
{
    RequestTexts In;
    return CallForText([&](char** out) { return m_binding.Login(In(user), In(password), In(description), out); },
                       handle);
}

int CNewsServiceClient::Logout(const char* handle, int& result)
{
    RequestTexts In;
    return CallForValue([&](int* out) { return m_binding.Logout(In(handle), out); }, result);
}

int CNewsServiceClient::getObjectTypes(const char* handle, std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText([&](char** out) { return m_binding.getObjectTypes(In(handle), out); }, result);
}

int CNewsServiceClient::getObjectList(const char* handle, const char* rootObjectId, const char* typeList,
                                      const char* parameters, std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText(
        [&](char** out) {
            return m_binding.getObjectList(In(handle), In(rootObjectId), In(typeList), In(parameters), out);
        },
        result);
}

int CNewsServiceClient::getObject(const char* handle, const char* objectId, const char* parameters,
                                  std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText(
        [&](char** out) { return m_binding.getObject(In(handle), In(objectId), In(parameters), out); }, result);
}

int CNewsServiceClient::getDomainList(const char* handle, std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText([&](char** out) { return m_binding.getDomainList(In(handle), out); }, result);
}

int CNewsServiceClient::putObject(const char* handle, const char* objectId, const char* obj, int& result)
{
    RequestTexts In;
    return CallForValue([&](int* out) { return m_binding.putObject(In(handle), In(objectId), In(obj), out); },
                        result);
}

int CNewsServiceClient::getObjectProperties(const char* handle, const char* objectId, std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText([&](char** out) { return m_binding.getObjectProperties(In(handle), In(objectId), out); },
                       result);
}

int CNewsServiceClient::getSystemProperties(const char* handle, const char* param, std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText([&](char** out) { return m_binding.getSystemProperties(In(handle), In(param), out); },
                       result);
}

int CNewsServiceClient::setSystemProperties(const char* handle, const char* properties, int& result)
{
    RequestTexts In;
    return CallForValue(
        [&](int* out) { return m_binding.setSystemProperties(In(handle), In(properties), out); }, result);
}

int CNewsServiceClient::setDomain(const char* handle, const char* domain, int& result)
{
    RequestTexts In;
    return CallForValue([&](int* out) { return m_binding.setDomain(In(handle), In(domain), out); }, result);
}

int CNewsServiceClient::setEventMode(const char* handle, int mode, int& result)
{
    RequestTexts In;
    return CallForValue([&](int* out) { return m_binding.setEventMode(In(handle), mode, out); }, result);
}

int CNewsServiceClient::getEventCount(const char* handle, int& result)
{
    RequestTexts In;
    return CallForValue([&](int* out) { return m_binding.getEventCount(In(handle), out); }, result);
}

int CNewsServiceClient::getEvents(const char* handle, int count, std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText([&](char** out) { return m_binding.getEvents(In(handle), count, out); }, result);
}

int CNewsServiceClient::executeAction(const char* id, const char* command, const char* action, std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText([&](char** out) { return m_binding.executeAction(In(id), In(command), In(action), out); },
                       result);
}

int CNewsServiceClient::getRundownList(const char* handle, std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText([&](char** out) { return m_binding.getRundownList(In(handle), out); }, result);
}

int CNewsServiceClient::getStoriesFromRundown(const char* handle, const char* rundownId, const char* parameters,
                                              std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText(
        [&](char** out) { return m_binding.getStoriesFromRundown(In(handle), In(rundownId), In(parameters), out); },
        result);
}

int CNewsServiceClient::getItemsFromRundown(const char* handle, const char* rundownId, const char* parameters,
                                            std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText(
        [&](char** out) { return m_binding.getItemsFromRundown(In(handle), In(rundownId), In(parameters), out); },
        result);
}

int CNewsServiceClient::getItemsFromStory(const char* handle, const char* storyId, const char* parameters,
                                          std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText(
        [&](char** out) { return m_binding.getItemsFromStory(In(handle), In(storyId), In(parameters), out); },
        result);
}

int CNewsServiceClient::getStory(const char* handle, const char* storyId, std::optional<std::string>& result)
{
    RequestTexts In;
    return CallForText([&](char** out) { return m_binding.getStory(In(handle), In(storyId), out); }, result);
}

int CNewsServiceClient::putItemStatus(const char* handle, const char* storyId, const char* itemId,
                                      const char* status, int& result)
{
    RequestTexts In;
    return CallForValue(
        [&](int* out) { return m_binding.putItemStatus(In(handle), In(storyId), In(itemId), In(status), out); },
        result);
}
