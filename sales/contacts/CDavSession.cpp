/*
 * Talks to a CardDAV address book and a CalDAV calendar over HTTP with libcurl and reads the
 * answers with pugixml. Every operation ends in Request, which uses a fresh curl handle per call,
 * so no connection or login state is kept between calls. ListCards and ListEvents share List,
 * which turns a multistatus answer into resources with an absolute URL, an etag and the data. That
 * URL and etag are what Put and Delete take to change the same resource later, provided nobody
 * else has changed it meanwhile.
 */
#include "sales/contacts/CDavSession.h"

#include <curl/curl.h>
#include <pugixml.hpp>

#include <cstring>
#include <random>

namespace
{

// Curl may call this several times for one answer, with data that is not null-terminated, so each
// piece is appended by length. Returning anything but the full byte count would make curl abort
// the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The local part of an element's name, without its namespace prefix.
const char* LocalName(const pugi::xml_node& node)
{
    // Servers pick their own prefixes, so names are compared without them: "D:href" and "href"
    // both give "href".
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Searches depth first and returns the first match, or a null node. Pugixml lets a null node be
// read as empty text, so callers can chain on the result without a check.
pugi::xml_node FindDescendant(const pugi::xml_node& node, const char* localName)
{
    return node.find_node([&](const pugi::xml_node& n) { return std::strcmp(LocalName(n), localName) == 0; });
}

const char* const kCardReport =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<C:addressbook-query xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
    "<D:prop><D:getetag/><C:address-data/></D:prop></C:addressbook-query>";

// The nested filter limits the answer to calendar objects that contain an event, leaving out those
// holding only tasks, for instance.
const char* const kEventReport =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<C:calendar-query xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
    "<D:prop><D:getetag/><C:calendar-data/></D:prop>"
    "<C:filter><C:comp-filter name=\"VCALENDAR\"><C:comp-filter name=\"VEVENT\"/></C:comp-filter></C:filter>"
    "</C:calendar-query>";

} // namespace

CDavSession::CDavSession(std::string addressBookUrl, std::string calendarUrl, std::string user, std::string password)
    : m_strAddressBookUrl(std::move(addressBookUrl)), m_strCalendarUrl(std::move(calendarUrl)),
      m_strUser(std::move(user)), m_strPassword(std::move(password))
{
}

// Success has two levels: nTransferError tells whether an answer came at all, nStatus what the
// server said. A 404 or 412 is still CURLE_OK here, because curl is not told to fail on HTTP
// errors. Redirects are not followed, so a 3xx status comes back as it is.
CDavResponse CDavSession::Request(const std::string& method, const std::string& url, const std::string& body,
                                  const std::vector<std::string>& headers) const
{
    CDavResponse response;
    CURL* curl = curl_easy_init();
    if (!curl)
    {
        response.nTransferError = CURLE_FAILED_INIT;
        return response;
    }
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The URL comes from the settings: nothing but the web's two schemes.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Replaces only the method word. Without a body curl otherwise runs the exchange like a GET,
    // with one like a POST.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.strBody);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    // Covers the whole transfer, including the up to 10 seconds for connecting.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!body.empty())
    {
        // Curl keeps this pointer and does not copy the body, which must therefore live until the
        // transfer ends. The explicit size lets the body contain null bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    if (!m_strUser.empty())
    {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_strUser.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_strPassword.c_str());
        // With both methods allowed, curl waits to see what the server offers and prefers Digest
        // to Basic.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
    }
    response.nTransferError = curl_easy_perform(curl);
    if (response.nTransferError == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.nStatus);
    // Curl refers to the header list during the transfer, so it may be freed only after perform.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return response;
}

// Depth 0 asks about the collection itself and not its members. The answer is handed back
// unparsed.
CDavResponse CDavSession::Probe(const std::string& collectionUrl) const
{
    return Request("PROPFIND", collectionUrl,
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/>"
                   "</D:prop></D:propfind>",
                   {"Depth: 0", "Content-Type: application/xml; charset=utf-8"});
}

bool CDavSession::ListCards(std::vector<CDavResource>& cards, CDavResponse& response) const
{
    return List(m_strAddressBookUrl, kCardReport, "address-data", cards, response);
}

bool CDavSession::ListEvents(std::vector<CDavResource>& events, CDavResponse& response) const
{
    return List(m_strCalendarUrl, kEventReport, "calendar-data", events, response);
}

// Returns false for an empty URL, a failed request or a body that is not XML, and resources is
// then empty. True with no resources means the answer held none; that includes XML without a
// multistatus element, whose null node has no children.
bool CDavSession::List(const std::string& url, const std::string& report, const char* dataElement,
                       std::vector<CDavResource>& resources, CDavResponse& response) const
{
    resources.clear();
    if (url.empty())
    {
        // Clears what an earlier call left in response, so that an unset URL does not show an old
        // error.
        response = {};
        return false;
    }
    response = Request("REPORT", url, report, {"Depth: 1", "Content-Type: application/xml; charset=utf-8"});
    if (!response.IsOk())
        return false;
    pugi::xml_document document;
    if (!document.load_buffer(response.strBody.data(), response.strBody.size()))
        return false;
    const pugi::xml_node multistatus = FindDescendant(document, "multistatus");
    for (pugi::xml_node node : multistatus.children())
    {
        if (std::strcmp(LocalName(node), "response") != 0)
            continue;
        CDavResource resource;
        resource.strUrl = Absolute(url, FindDescendant(node, "href").text().as_string());
        resource.strEtag = FindDescendant(node, "getetag").text().as_string();
        resource.strData = FindDescendant(node, dataElement).text().as_string();
        // Entries without card or event data are dropped, such as one describing the collection
        // itself.
        if (!resource.strData.empty())
            resources.push_back(std::move(resource));
    }
    return true;
}

CDavResponse CDavSession::Put(const std::string& url, const std::string& contentType, const std::string& data,
                              const std::string& etag) const
{
    std::vector<std::string> headers{"Content-Type: " + contentType};
    // Without an etag the server may only create the resource; with one it may only replace that
    // very version. If the condition fails it answers 412 and changes nothing. The etag is sent
    // exactly as List received it, quotes included.
    headers.push_back(etag.empty() ? "If-None-Match: *" : "If-Match: " + etag);
    return Request("PUT", url, data, headers);
}

// An empty etag here means deleting whatever version is there, whereas in Put it means creating a
// new resource.
CDavResponse CDavSession::Delete(const std::string& url, const std::string& etag) const
{
    std::vector<std::string> headers;
    if (!etag.empty())
        headers.push_back("If-Match: " + etag);
    return Request("DELETE", url, {}, headers);
}

// Makes 32 random hex digits, 128 bits, so ".vcf" gives a name of 36 characters. The server is not
// asked whether the name is free; Put without an etag refuses to overwrite an existing one.
std::string CDavSession::NewResourceName(const std::string& extension)
{
    std::random_device random;
    std::string name;
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i)
        name += digits[random() % 16];
    return name + extension;
}

// Adds a slash only where the collection lacks one: "dav/book" and "dav/book/" with "a.vcf" both
// give "dav/book/a.vcf". The name is not escaped, which hex digits do not need.
std::string CDavSession::ResourceUrl(const std::string& collectionUrl, const std::string& name) const
{
    return collectionUrl + (!collectionUrl.empty() && collectionUrl.back() == '/' ? "" : "/") + name;
}

// An href is a path on the collection's server (or a whole URL).
std::string CDavSession::Absolute(const std::string& base, const std::string& href) const
{
    if (href.find("://") != std::string::npos)
        return href;
    const size_t scheme = base.find("://");
    // Skips the three characters of the separator so that the slash found is the one ending the
    // host. With "http" the separator is at 4 and the search starts at 7. A base without a path is
    // taken whole as the origin.
    const size_t pathStart = scheme == std::string::npos ? std::string::npos : base.find('/', scheme + 3);
    const std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
    return origin + (href.empty() || href[0] != '/' ? "/" : "") + href;
}
