#pragma once

#include "newsroomlink/NewsroomLists.h"

#include <string>

// What the Rundown Creator requests need, from section "RundownCreator" of the user's settings.
struct RUNDOWN_CREATOR_SETTINGS
{
    std::string strServer; // the API script's address; its host, scheme and port when it names one
    int nPort = 80;        // used only when the address names no port
    std::string strApiKey;
    std::string strApiToken;
    // Certificates to check the server against in place of the system's; empty: the system's.
    std::string strCaFile;
    long nConnectTimeoutSeconds = 10;
    long nTransferTimeoutSeconds = 30;
};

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
// the newsroom lists. Every value put into the query is percent-encoded, certificates are checked
// and the request address (it carries the key) is never written out.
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
