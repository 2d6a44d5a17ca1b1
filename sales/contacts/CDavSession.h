#pragma once

#include <string>
#include <vector>

// One resource of a collection: where it lies, its version and its text.
struct CDavResource
{
    std::string strUrl;
    std::string strEtag;
    std::string strData;
};

// The answer of one request: 0 and the HTTP status when the transfer ran, else libcurl's error
// code (status 0).
struct CDavResponse
{
    int nTransferError = 0;
    long nStatus = 0;
    std::string strBody;

    bool IsOk() const { return nTransferError == 0 && nStatus >= 200 && nStatus < 300; }
    // The code the user is shown for a failure: the transfer's error, or the HTTP status.
    long ErrorCode() const { return nTransferError != 0 ? nTransferError : nStatus; }
};

// The user's address book (CardDAV) and calendar (CalDAV) collections on their server, reached
// over http or https with the user's login. Certificates are always checked, and the password
// goes only to the server, never into a log or a message.
class CDavSession
{
public:
    CDavSession() = default;
    CDavSession(std::string addressBookUrl, std::string calendarUrl, std::string user, std::string password);

    const std::string& AddressBookUrl() const { return m_strAddressBookUrl; }
    const std::string& CalendarUrl() const { return m_strCalendarUrl; }

    // A request with an optional body and headers ("Name: value").
    CDavResponse Request(const std::string& method, const std::string& url, const std::string& body = {},
                         const std::vector<std::string>& headers = {}) const;
    // Depth 0 PROPFIND: whether the collection answers.
    CDavResponse Probe(const std::string& collectionUrl) const;
    // Every card of the address book, or every calendar object of the calendar; false with the
    // failed response when the collection cannot be listed.
    bool ListCards(std::vector<CDavResource>& cards, CDavResponse& response) const;
    bool ListEvents(std::vector<CDavResource>& events, CDavResponse& response) const;
    // Stores a text: a new resource only when none of that name exists, an existing one only
    // when it is still of the version read.
    CDavResponse Put(const std::string& url, const std::string& contentType, const std::string& data,
                     const std::string& etag) const;
    CDavResponse Delete(const std::string& url, const std::string& etag) const;
    // A new resource's URL in a collection: a fresh unique name with the extension.
    static std::string NewResourceName(const std::string& extension);
    std::string ResourceUrl(const std::string& collectionUrl, const std::string& name) const;

private:
    bool List(const std::string& url, const std::string& report, const char* dataElement,
              std::vector<CDavResource>& resources, CDavResponse& response) const;
    std::string Absolute(const std::string& base, const std::string& href) const;

    std::string m_strAddressBookUrl;
    std::string m_strCalendarUrl;
    std::string m_strUser;
    std::string m_strPassword;
};
