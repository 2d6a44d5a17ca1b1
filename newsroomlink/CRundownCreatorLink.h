#pragma once

#include "newsroomlink/NewsroomLists.h"

#include <string>

// What the Rundown Creator requests need, from section "RundownCreator" of the user's settings.
struct RUNDOWN_CREATOR_SETTINGS
{
    std::string strServer; // the API script's https address; its host and port when it names one
    int nPort = 80;        // used only when the address names no port (80: https's own, below)
    std::string strApiKey;
    std::string strApiToken;
    // Certificates to check the server against in place of the system's; empty: the system's.
    std::string strCaFile;
    long nConnectTimeoutSeconds = 10;
    long nTransferTimeoutSeconds = 30;
    // An answer that grows past this is no answer: a rundown answer is far smaller.
    size_t nMaxAnswerBytes = 16 * 1024 * 1024;
};

// The port a request goes to: the one the address names; else "Port", except that the setting's
// default 80 stands for https's own 443, since the API is served over https only. 0 for an
// address that cannot be read.
int RundownCreatorPort(const std::string& server, int port);

// How one exchange ended: no connection could be had, the request went out but no usable answer
// came back, or the answer text arrived.
enum class RundownCreatorExchange
{
    NoConnection,
    NoAnswer,
    Answer,
};

// Whether the selection mode admits a Rundown Creator object by its "Status" text: modes 0 and 2
// "Not Ready", 1 "Ready", 3 anything else, 4 and every other mode everything. Exact comparison.
bool RundownCreatorObjectAdmitted(const std::string& status, int mode);

// The Rundown Creator web API: one HTTPS GET per fetch, the JSON answer read as plain text into
// the newsroom lists. Every value put into the query is percent-encoded, only https is spoken (the
// query carries the key), certificates are checked and the request address is never written out.
class CRundownCreatorLink
{
public:
    explicit CRundownCreatorLink(RUNDOWN_CREATOR_SETTINGS settings) : m_settings(std::move(settings)) {}

    // Each returns false only when no connection could be had; a failed or missing answer leaves
    // the lists unchanged and returns true.
    // Refills the rundown list with one record per top-level object of the answer.
    bool FetchRundowns(CNewsroomLists& lists);
    // Refills the story list with the rows that have a "StorySlug".
    bool FetchStories(CNewsroomLists& lists, const std::string& rundownId);
    // Appends the row's "Objects" object when its "Type" is "Video" and the mode admits it.
    bool FetchPlaceHolders(CNewsroomLists& lists, const std::string& rowId, int mode);

    // The address of one request: "Server?APIKey=..&APIToken=..&Action=.." and the parameters.
    std::string RequestUrl(const std::string& actionAndParameters) const;
    // Percent-encodes everything but letters, digits and "-._~".
    static std::string QueryValue(const std::string& value);

private:
    RundownCreatorExchange Exchange(const std::string& actionAndParameters, std::string& answer) const;

    RUNDOWN_CREATOR_SETTINGS m_settings;
};
