#pragma once

#include "newsroomlink/CNewsServiceClient.h"
#include "newsroomlink/CPlaceHolderFile.h"
#include "newsroomlink/NewsroomLists.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What a NewsMaker login sends, from section "NewsMaker" of the user's settings.
struct NEWSMAKER_LOGIN
{
    std::string strServer;  // the endpoint; empty uses the binding's default
    std::string strUser;
    std::string strPassword;
    std::string strDescription;
};

// The event code that reports a NewsMaker item for the placeholder file.
constexpr int kNewsMakerItemEvent = 1018;
// The most events one poll takes from the service.
constexpr int kMaxEventsPerPoll = 100;

// Whether the selection mode admits a NewsMaker item: unassigned = Status empty and Duration
// exactly "0", deleted = Status exactly "DELETED", ready = neither. Mode 0 unassigned, 1 ready,
// 2 deleted, 3 not deleted, 4 every item, any other mode none. An item without ItemId never.
bool NewsMakerItemAdmitted(const NM_PLACE_HOLDER& item, int mode);

// One video file's state as the news service is to keep it. The ID and the description may be
// the newsroom's own XML text (a placeholder's Id and Abstract, also as the ingest keeps them in
// the file's header) or typed here: a reference an XML parser accepts goes in as written, any
// other "&" and a "<" escaped. putObject's ObjectID is the text the ID reads as, since the SOAP
// layer escapes it. The path is escaped whole.
struct NEWSMAKER_OBJECT_STATUS
{
    std::string strFileId;      // the NewsMaker file ID
    std::string strDescription; // becomes the slug
    std::string strTag1;        // the description, inside CDATA
    std::string strPath;        // the file; empty when a placeholder is withdrawn
    int64_t nLengthMs = 0;
    int32_t nFrameRateX1000 = 0;
};

// The object text of a status: "UPDATED" publishes the file as ready, "DELETED" first withdraws
// its media (status "UPDATED", "NOT READY", duration 0, slug "*** DELETED ***" + description).
std::string NewsMakerObjectText(const NEWSMAKER_OBJECT_STATUS& object, const std::string& status);
// The status property the object carries: "READY" for "UPDATED", else the status itself.
std::string NewsMakerStatusProperty(const std::string& status);

// The NewsMaker newsroom over its news service: the login and its handle, the rundown, story and
// item fetches that fill the newsroom lists, and the event poll that keeps the placeholder file.
// The application object keeps one for the whole run. Answers are read as plain text.
class CNewsMakerLink
{
public:
    using TraceLog = std::function<void(const std::string&)>;

    explicit CNewsMakerLink(TraceLog traceLog, NewsServiceTimeouts timeouts = {});

    // Logs out the handle of an earlier login (its failure does not matter), then logs in. A
    // failure is written to the trace log with its status; the handle is then none. Returns the
    // logged-in flag, which a success sets and nothing clears.
    bool Login(const NEWSMAKER_LOGIN& login);

    // Logs in, then refills the rundown list with the answer's rundowns that have a title and
    // sets its received tick to now. False when the list call failed (the list is left empty).
    bool FetchRundowns(const NEWSMAKER_LOGIN& login, CNewsroomLists& lists, uint64_t now);
    // Refills the story list with the rundown's stories that have a title, with the handle of
    // the last login. False when the call failed (the list is left empty).
    bool FetchStories(CNewsroomLists& lists, const std::string& rundownId);
    // Appends the story's media items that have an ItemId and that the mode admits. False when
    // the call failed (nothing appended).
    bool FetchPlaceHolders(CNewsroomLists& lists, const std::string& storyId, int mode);

    // Logs in and puts the object; for "DELETED" a second object with only its ID and the
    // DELETED status follows. True when the last putObject call succeeded.
    bool PutObjectStatus(const NEWSMAKER_LOGIN& login, const NEWSMAKER_OBJECT_STATUS& object,
                         const std::string& status);

    // Logs in and takes the service's events one at a time until none is left (at most
    // kMaxEventsPerPoll; the rest wait for the next poll), writing each item event into the
    // placeholder file. When the file cannot be written (another program holds the folder lock,
    // the file is busy, its folder is missing) the poll stops and keeps that event; the next poll
    // writes it first, so no reported item is lost. The first of a run of such failures is
    // written to the trace log with the file's name.
    void UpdatePlaceHolderFile(const NEWSMAKER_LOGIN& login, const std::string& placeHolderPath);

    bool IsLoggedIn() const { return m_bLoggedIn; }
    const std::optional<std::string>& Handle() const { return m_handle; }
    // The answer of the last story or item fetch.
    const std::string& LastAnswer() const { return m_strLastAnswer; }
    bool HasPendingEvent() const { return m_pendingEvent.has_value(); }
    CNewsServiceClient& Client() { return m_client; }

private:
    const char* HandleText() const { return m_handle ? m_handle->c_str() : nullptr; }
    // Writes the event; false (and the event kept) when the file could not take it.
    bool WriteEvent(CPlaceHolderFile& file, const NM_PLACE_HOLDER_EVENT& event);

    CNewsServiceClient m_client;
    TraceLog m_traceLog;
    std::optional<std::string> m_handle;
    bool m_bLoggedIn = false;
    std::string m_strLastAnswer;
    std::optional<NM_PLACE_HOLDER_EVENT> m_pendingEvent;
    std::optional<PlaceHolderUpdate> m_lastWriteFailure;
};
