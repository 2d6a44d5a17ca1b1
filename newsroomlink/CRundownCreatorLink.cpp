/*
 * Asks a web service for rundowns, stories or placeholders and copies the JSON answer into the
 * newsroom lists. Each fetch hands its action and encoded parameters to Exchange, which adds the
 * server and keys, runs one blocking curl request and sorts the outcome into three results. The
 * fetches parse only a complete answer, so a failed request leaves the lists alone. The rundown
 * and story fetches replace their list, while the placeholder fetch adds to what is there.
 */
#include "newsroomlink/CRundownCreatorLink.h"

#include "newsroomlink/NewsroomText.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace
{

// Passed to curl as a bare pointer and holding a reference to the caller's string, so both must
// outlive curl_easy_perform.
struct ANSWER_BUFFER
{
    std::string& text;
    size_t nLimit;
};

// Returning less than was handed ends the transfer: an answer past the limit is dropped.
size_t AppendAnswer(char* data, size_t size, size_t count, void* pBuffer)
{
    ANSWER_BUFFER& buffer = *static_cast<ANSWER_BUFFER*>(pBuffer);
    const size_t bytes = size * count;
    // An answer of exactly nLimit bytes still passes. Beyond it curl stops with a write error,
    // which IsConnectionFailure does not list, so Exchange reports NoAnswer.
    if (buffer.text.size() + bytes > buffer.nLimit)
        return 0;
    buffer.text.append(data, bytes);
    return bytes;
}

// The address's part, or empty when it has none or cannot be read.
std::string UrlPart(const std::string& url, CURLUPart what, unsigned flags = 0)
{
    // No default scheme or port is requested, so an address without a scheme cannot be read and
    // one without a port gives an empty port.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parts(curl_url(), &curl_url_cleanup);
    char* text = nullptr;
    if (!parts || curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parts.get(), what, &text, flags) != CURLUE_OK)
        return {};
    std::string part = text;
    // The text was allocated by curl and has to go back through curl_free once it is copied.
    curl_free(text);
    return part;
}

// Failures before a trusted connection stood: the only ones the fetches report.
bool IsConnectionFailure(CURLcode code, CURL* curl)
{
    // NoConnection makes a fetch return false, NoAnswer makes it return true, so moving a code in
    // or out of this list changes what the callers of the fetches see.
    switch (code)
    {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return true;
    case CURLE_OPERATION_TIMEDOUT:
    {
        curl_off_t connected = 0;
        // This time stays 0 until the TLS handshake is done. A timeout during the connect or
        // handshake therefore counts as no connection, a timeout while waiting for the answer does
        // not.
        curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &connected);
        return connected == 0;
    }
    default:
        return false;
    }
}

std::string Member(const std::string& members, const char* name)
{
    std::string value;
    GetJsonValue(members, name, &value, nullptr);
    return value;
}

} // namespace

int RundownCreatorPort(const std::string& server, int port)
{
    // With a setting of 80, an https address naming 8443 gives 8443 and one naming no port gives
    // 443; with a setting of 8080 the latter gives 8080.
    const std::string named = UrlPart(server, CURLUPART_PORT);
    if (!named.empty())
        return std::atoi(named.c_str());
    if (UrlPart(server, CURLUPART_SCHEME).empty())
        return 0;
    const bool https = UrlPart(server, CURLUPART_SCHEME) == "https";
    return https && port == 80 ? 443 : port;
}

// An empty status passes mode 3, which excludes one text only, but fails modes 0, 1 and 2.
bool RundownCreatorObjectAdmitted(const std::string& status, int mode)
{
    switch (mode)
    {
    case 0:
    case 2:
        return status == "Not Ready";
    case 1:
        return status == "Ready";
    case 3:
        return status != "Not Ready";
    default:
        return true;
    }
}

std::string CRundownCreatorLink::QueryValue(const std::string& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The byte must be unsigned: as a negative char, c >> 4 would index before kHex. An ampersand,
    // 0x26, becomes %26 and so cannot start a new parameter; the two UTF-8 bytes C3 A9 become
    // %C3%A9.
    for (const unsigned char c : value)
    {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain)
            encoded += static_cast<char>(c);
        else
            encoded += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return encoded;
}

std::string CRundownCreatorLink::RequestUrl(const std::string& actionAndParameters) const
{
    // actionAndParameters is joined as it stands, because its own ampersands separate parameters;
    // the caller must already have put each value through QueryValue.
    return m_settings.strServer + "?APIKey=" + QueryValue(m_settings.strApiKey) +
           "&APIToken=" + QueryValue(m_settings.strApiToken) + "&Action=" + actionAndParameters;
}

RundownCreatorExchange CRundownCreatorLink::Exchange(const std::string& actionAndParameters,
                                                     std::string& answer) const
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return RundownCreatorExchange::NoConnection;
    const std::string url = RequestUrl(actionAndParameters);
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PORT, static_cast<long>(RundownCreatorPort(m_settings.strServer, m_settings.nPort)));
    // An address with another scheme fails as an unsupported protocol before anything is sent,
    // which counts as NoConnection.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_settings.strCaFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, m_settings.strCaFile.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, m_settings.nConnectTimeoutSeconds);
    // This limit covers the whole request, connecting included: with 30 seconds, a connect that
    // took 8 leaves 22 for the answer.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, m_settings.nTransferTimeoutSeconds);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendAnswer);
    ANSWER_BUFFER buffer{answer, m_settings.nMaxAnswerBytes};
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &buffer);

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK)
        return IsConnectionFailure(code, handle) ? RundownCreatorExchange::NoConnection
                                                 : RundownCreatorExchange::NoAnswer;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Redirects are not followed, so a 3xx status ends here too, as does an error page with text
    // in it. The answer string may then hold text that the caller must not parse.
    if (status != 200 || answer.empty())
        return RundownCreatorExchange::NoAnswer;
    return RundownCreatorExchange::Answer;
}

bool CRundownCreatorLink::FetchRundowns(CNewsroomLists& lists)
{
    std::string answer;
    const RundownCreatorExchange result = Exchange("getRundowns", answer);
    if (result != RundownCreatorExchange::Answer)
        return result != RundownCreatorExchange::NoConnection;
    // Cleared only now that an answer is there. An answer without any object leaves the list
    // empty, and the fetch still returns true.
    lists.ClearRunDowns();
    size_t pos = 0;
    std::string object;
    while (NextJsonObject(answer, pos, object))
        lists.m_runDowns.push_back(
            std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{Member(object, "Title"), Member(object, "RundownID"), ""}));
    return true;
}

bool CRundownCreatorLink::FetchStories(CNewsroomLists& lists, const std::string& rundownId)
{
    std::string answer;
    const RundownCreatorExchange result = Exchange("getRows&RundownID=" + QueryValue(rundownId), answer);
    if (result != RundownCreatorExchange::Answer)
        return result != RundownCreatorExchange::NoConnection;
    lists.ClearStories();
    size_t pos = 0;
    std::string object;
    while (NextJsonObject(answer, pos, object))
    {
        // Rows without a slug are left out; for the others the slug fills both the first and the
        // last field of the record.
        const std::string slug = Member(object, "StorySlug");
        if (!slug.empty())
            lists.m_stories.push_back(
                std::make_unique<NM_STORY>(NM_STORY{slug, Member(object, "RowID"), "", slug}));
    }
    return true;
}

bool CRundownCreatorLink::FetchPlaceHolders(CNewsroomLists& lists, const std::string& rowId, int mode)
{
    std::string answer;
    const RundownCreatorExchange result =
        Exchange("getRows&RowID=" + QueryValue(rowId) + "&GetObjects=True", answer);
    if (result != RundownCreatorExchange::Answer)
        return result != RundownCreatorExchange::NoConnection;
    // Nothing is cleared here, so the placeholders of several rows can be gathered by one call per
    // row; a repeated call for the same row adds its items again.
    size_t pos = 0;
    std::string row;
    while (NextJsonObject(answer, pos, row))
    {
        std::string objects;
        if (!GetJsonValue(row, "Objects", &objects, nullptr))
            continue;
        // The value is one object with its braces: its own members are the candidate's.
        size_t objectPos = 0;
        std::string candidate;
        while (NextJsonObject(objects, objectPos, candidate))
        {
            const std::string status = Member(candidate, "Status");
            // The type is compared exactly, letter case included, before the mode is asked.
            if (Member(candidate, "Type") != "Video" || !RundownCreatorObjectAdmitted(status, mode))
                continue;
            auto item = std::make_unique<NM_PLACE_HOLDER>();
            item->Id = item->ItemId = Member(candidate, "ObjectID");
            item->Slug = Member(candidate, "Slug");
            item->Abstract = item->Description = item->Tag1 = Member(candidate, "Description");
            item->Duration = Member(candidate, "Duration");
            // The story id comes from the row in the answer, not from the rowId argument.
            item->StoryId = Member(row, "RowID");
            item->Media = item->Filename = Member(candidate, "Filename");
            item->SourceFilename = Member(candidate, "Source Filename");
            item->Status = status;
            lists.m_placeHolders.push_back(std::move(item));
        }
    }
    return true;
}
